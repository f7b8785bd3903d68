/*
 * Finds sound names by their first letters in fixed tables, two for voices and one for music loop
 * points. The lookups share one linear search that ignores ASCII case and stops at the first row
 * that fits. For voices the position of the row is the result, while for music it only leads to
 * the row's loop points.
 */
#include <array>

#include "sound/SoundOpener.h"

namespace {

// The position of a row carries meaning, as it stands for setting 4 + position: HB012 lands on
// position 2 and so on setting 6. Inserting or reordering rows would shift the settings of the
// voices behind them.
constexpr std::array<VoicePrefix, 8> kVoiceTableA = {{{"ga", 38, 39},
                                                      {"ha", 40, 41},
                                                      {"hb", 40, 41},
                                                      {"hc", 40, 41},
                                                      {"hd", 40, 41},
                                                      {"he", 40, 41},
                                                      {"hf", 40, 41},
                                                      {"hg", 40, 41}}};
// Positions 0 to 3 are settings 0 to 3; a fifth row would run into setting 4, the first of table
// A.
constexpr std::array<VoicePrefix, 4> kVoiceTableB = {{{"aa", 36, 37}, {"vaa", 36, 37}, {"da", 40, 41}, {"db", 40, 41}}};

struct BgmLoop {
    const char* prefix;
    int32_t start;
    int32_t end;
};

constexpr std::array<BgmLoop, 14> kBgmLoopTable = {{{"bgm01", 0, 0},
                                                    {"bgm02", 0, 0},
                                                    {"bgm03", 0, 0},
                                                    {"bgm04", 0, 0},
                                                    {"bgm05", 0, 0},
                                                    {"bgm06", 0, 0},
                                                    {"bgm07", 0, 0},
                                                    {"bgm08", 0, 0},
                                                    {"bgm09", 0, 0},
                                                    {"bgm10", 0, 0},
                                                    {"bgm11", 0, 0},
                                                    {"bgm12", 0, 0},
                                                    {"bgm13", 0, 0},
                                                    {"bgm14", 0, 0}}};

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view name, std::string_view prefix) {
    // Keeps name[i] in bounds below.
    if (name.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Fold(name[i]) != Fold(prefix[i])) return false;
    return true;
}

template <typename Table>
int FindPrefix(const Table& table, std::string_view name, uint32_t* index) {
    // Where one prefix begins another, the longer one has to stand first or it is never reached.
    for (uint32_t i = 0; i < table.size(); ++i) {
        if (StartsWithNoCase(name, table[i].prefix)) {
            if (index) *index = i;
            return 1;
        }
    }
    if (index) *index = 65535;
    return 0;
}

}  // namespace

std::span<const VoicePrefix> VoicePrefixTableA() { return kVoiceTableA; }
std::span<const VoicePrefix> VoicePrefixTableB() { return kVoiceTableB; }

int FindVoicePrefixA(std::string_view name, uint32_t* index) { return FindPrefix(kVoiceTableA, name, index); }
int FindVoicePrefixB(std::string_view name, uint32_t* index) { return FindPrefix(kVoiceTableB, name, index); }

int GetBgmLoopPoints(std::string_view name, int32_t* start, int32_t* end) {
    uint32_t i = 0;
    // BGM03_a finds position 2 and yields 0 and -1. Unlike index, start and end are written
    // without a null test.
    if (!FindPrefix(kBgmLoopTable, name, &i)) {
        *start = *end = -1;
        return 0;
    }
    const BgmLoop& e = kBgmLoopTable[i];
    *start = e.start;
    // An end of 0, or one not past the start, means the end of the file.
    *end = e.end == 0 || e.end <= e.start ? -1 : e.end;
    return 1;
}
