#include "modes/config/FontList.h"

#include <array>
#include <cstring>
#include <vector>

#include "modes/config/ConfigRecord.h"
#include "platform/PathSplit.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "savedata/Settings.h"

namespace {

using Entry = std::array<char, kFontFaceEntrySize>;

struct FontFaceTable {
    std::vector<Entry> entries;
    int count = 0;
};
FontFaceTable g_FontFaceTable;


std::string_view EntryName(const Entry& e) { return {e.data(), strnlen(e.data(), e.size())}; }

}  // namespace

int EnumFontProc(const platform::FontFaceInfo& face) {
    const std::string_view name = face.nameSjis;
    // A name the settings could only keep cut short would not find its face again.
    if (name.empty() || name.size() >= static_cast<size_t>(kFontFaceSize) || name[0] == '@') return 1;
    if (!face.outline || !face.japanese) return 1;
    static const std::string meiryo = platform::Utf8ToCp932("メイリオ");
    if (!face.fixedPitch && !platform::EqualsNoCaseAscii(name, meiryo)) return 1;
    FontFaceTable& t = g_FontFaceTable;
    // Sizes the table when a face arrives without EnumerateFonts having run, for example after
    // ClearFontList; the indexing below needs all the entries in place.
    if (t.entries.size() != static_cast<size_t>(kFontFaceEntries)) t.entries.assign(kFontFaceEntries, Entry{});
    Entry& e = t.entries[static_cast<size_t>(t.count)];
    // The last slot can be written repeatedly, and a shorter name must not keep the tail of a
    // longer one.
    e.fill(0);
    std::memcpy(e.data(), name.data(), name.size());
    if (t.count < kFontFaceEntries - 1) ++t.count;
    return 1;
}

void EnumerateFonts() {
    g_FontFaceTable.entries.assign(kFontFaceEntries, Entry{});
    g_FontFaceTable.count = 0;
    platform::IFontEngine* engine = platform::GetServices().fonts;
    if (!engine) return;
    // The settings' default face comes first, as the systems the game was made for list it: the
    // font engine stands in for it with an installed face, and without an entry it could be
    // chosen again only by resetting every setting.
    const ConfigRecord defaults = DefaultConfigRecord();
    const std::string standIn(defaults.m_szFontFace, strnlen(defaults.m_szFontFace, sizeof defaults.m_szFontFace));
    EnumFontProc({standIn, true, true, true});
    for (const platform::FontFaceInfo& face : engine->ListFaces())
        if (face.nameSjis != standIn) EnumFontProc(face);
}

int FindFontIndex(std::string_view nameSjis) {
    for (int i = 0; i < g_FontFaceTable.count; ++i)
        if (EntryName(g_FontFaceTable.entries[static_cast<size_t>(i)]) == nameSjis) return i;
    return -1;
}

// The view points into the table itself, so it must not be used after EnumerateFonts or
// ClearFontList.
int GetFontName(int index, std::string_view& dst) {
    if (index < 0 || index >= g_FontFaceTable.count) return 0;
    dst = EntryName(g_FontFaceTable.entries[static_cast<size_t>(index)]);
    return 1;
}

int FontCount() { return g_FontFaceTable.count; }

void ClearFontList() { g_FontFaceTable = {}; }
