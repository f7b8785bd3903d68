#include "savedata/SystemData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "savedata/DataFiles.h"
#include "savedata/Settings.h"

namespace {

constexpr size_t kFaceOffset = 44;  // byte of the face, after words 0..10
constexpr size_t kWords = kSystemDataSize / 4;

// One 32-bit setting of the file with the values the program can hold.
struct Field {
    int32_t LiveSettings::*member;
    int32_t lo;
    int32_t hi;
};

constexpr Field Switch(int32_t LiveSettings::*m) { return {m, 0, 1}; }
constexpr Field Volume(int32_t LiveSettings::*m) { return {m, 0, 100}; }

// Words 0 to 10.
constexpr Field kHead[] = {
    {&LiveSettings::m_nScreenMode, 0, 2},  Switch(&LiveSettings::m_bBgmOn),        Switch(&LiveSettings::m_bVoiceOn),
    Switch(&LiveSettings::m_bSeOn),        Switch(&LiveSettings::m_bEffectsOff),   Volume(&LiveSettings::m_nBgmVolume),
    Volume(&LiveSettings::m_nVoiceVolume), Volume(&LiveSettings::m_nSeVolume),     {&LiveSettings::m_nTextSpeed, 0, 3},
    Switch(&LiveSettings::m_bAntiAlias),   Switch(&LiveSettings::m_bSkipReadOnly),
};

// Words 11 + s to 23 + s, after the face.
constexpr Field kTail[] = {
    {&LiveSettings::m_nFontHeight, 1, 64},      Switch(&LiveSettings::m_bSoundFades),
    Switch(&LiveSettings::m_bVoiceDucking),     Switch(&LiveSettings::m_bVoiceStopOnClick),
    {&LiveSettings::m_nVoiceGroupBits, 0, 3},   Switch(&LiveSettings::m_bAutoMode),
    {&LiveSettings::m_nAutoMsPerChar, 0, 200},  {&LiveSettings::m_nAutoBaseSec, 0, 4},
    {&LiveSettings::m_nAutoMinSec, 0, 60},      Switch(&LiveSettings::m_bAutoNoWait),
    Volume(&LiveSettings::m_nWindowOpacity),    Switch(&LiveSettings::m_bCursorGlide),
    Switch(&LiveSettings::m_nMode01),
};

// Words of the face field for a face of len bytes: its NUL and padding to a word boundary.
constexpr size_t FaceWords(size_t len) { return (len + 4) / 4; }

void Put32(std::vector<std::byte>& b, size_t word, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[word * 4 + i] = static_cast<std::byte>((u >> (8 * i)) & 0xFF);
}

int32_t Word(std::span<const std::byte> data, size_t word) {
    return static_cast<int32_t>(platform::ByteReader::U32At(data, word * 4).value_or(0));
}

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Where the face of a file ends: its length (bytes up to the NUL), or nullopt when the field
// holds no NUL or its padding is not zero.
std::optional<size_t> FaceLength(std::span<const std::byte> data) {
    const auto field = data.subspan(kFaceOffset, kFontFaceSize);
    const auto nul = std::find(field.begin(), field.end(), std::byte{0});
    if (nul == field.end()) return std::nullopt;
    const size_t len = static_cast<size_t>(nul - field.begin());
    for (size_t i = len; i < FaceWords(len) * 4; ++i)
        if (field[i] != std::byte{0}) return std::nullopt;
    return len;
}

// Whether the file's first 1,292 bytes are a file the program writes: every word in its range.
bool IsWholeSystemData(std::span<const std::byte> data) {
    if (data.size() < kSystemDataSize) return false;
    size_t w = 0;
    for (const Field& f : kHead)
        if (!InRange(Word(data, w++), f.lo, f.hi)) return false;
    const auto len = FaceLength(data);
    if (!len) return false;
    w += FaceWords(*len);
    for (const Field& f : kTail)
        if (!InRange(Word(data, w++), f.lo, f.hi)) return false;
    for (int i = 0; i < kCharVoiceCount; ++i)
        if (!InRange(Word(data, w++), 0, 100)) return false;
    for (int i = 0; i < kCharVoiceCount; ++i)
        if (!InRange(Word(data, w++), 0, 1)) return false;
    for (; w < kWords; ++w)
        if (Word(data, w) != 0) return false;
    return true;
}

bool WriteSystemFile() {
    return platform::FileSystem().WriteAll(DataFilePath(DataFile::System), BuildSystemData());
}

void ShowBox(const char* captionUtf8, const char* textUtf8) {
    platform::MessageBox().Show(platform::Utf8ToCp932(captionUtf8), platform::Utf8ToCp932(textUtf8), platform::MB_OK);
}

void ShowLoadFailed() { ShowBox("エラー", "システム情報のロードに失敗しました。"); }

}  // namespace

std::vector<std::byte> BuildSystemData() {
    std::vector<std::byte> b(kSystemDataSize);
    const LiveSettings& s = g_LiveSettings;
    size_t w = 0;
    for (const Field& f : kHead) Put32(b, w++, std::clamp(s.*f.member, f.lo, f.hi));
    std::string_view face = FontFace();
    std::memcpy(b.data() + kFaceOffset, face.data(), face.size());
    w += FaceWords(face.size());
    for (const Field& f : kTail) Put32(b, w++, std::clamp(s.*f.member, f.lo, f.hi));
    for (int32_t v : s.m_anCharVoiceVolume) Put32(b, w++, std::clamp(v, 0, 100));
    for (int32_t v : s.m_abCharVoiceOn) Put32(b, w++, std::clamp(v, 0, 1));
    return b;
}

bool ParseSystemData(std::span<const std::byte> data) {
    if (!IsWholeSystemData(data)) return false;
    LiveSettings& s = g_LiveSettings;
    size_t w = 0;
    for (const Field& f : kHead) s.*f.member = Word(data, w++);
    const size_t len = *FaceLength(data);
    // An empty face keeps the face there was.
    if (len > 0) SetFontFace(std::string_view(reinterpret_cast<const char*>(data.data()) + kFaceOffset, len));
    w += FaceWords(len);
    for (const Field& f : kTail) s.*f.member = Word(data, w++);
    for (auto& v : s.m_anCharVoiceVolume) v = Word(data, w++);
    for (auto& v : s.m_abCharVoiceOn) v = Word(data, w++);
    return true;
}

void LoadSystemData() {
    if (!MayWriteDataFile(DataFile::System)) return;  // told already; the settings stay
    SetDefaultSettings();
    const auto data = ReadDataFileToLoad(DataFile::System, WriteSystemFile, ShowLoadFailed);
    if (!data) return;
    if (ParseSystemData(*data)) {
        g_nFontWidth = g_nFontHeight;
        return;
    }
    // Damaged: the defaults stand, and the fresh file follows once the player has been told.
    if (!KeepDamagedDataFile(DataFile::System, [] { SaveSystemData(); })) ShowLoadFailed();
}

void SaveSystemData() {
    if (!MayWriteDataFile(DataFile::System)) return;
    if (!WriteSystemFile()) ShowBox("確認", "システム情報のセーブに失敗しました。");
}

void SaveSystemDataIfChanged(std::span<const std::byte> before) {
    const std::vector<std::byte> now = BuildSystemData();
    if (!std::equal(now.begin(), now.end(), before.begin(), before.end())) SaveSystemData();
}
