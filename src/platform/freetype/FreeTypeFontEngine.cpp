#include "platform/freetype/FreeTypeFontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H
#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <future>
#include <system_error>
#include <vector>

#include "platform/TextCodec.h"
#include "platform/freetype/FaceNameMap.h"

namespace platform {

struct FreeTypeFontEngine::Shared {
    FT_Library library = nullptr;
    iconv_t toUtf32 = reinterpret_cast<iconv_t>(-1);

    Shared() {
        // Reading the font configuration and its caches takes a while: it runs on its own thread
        // from here on (while the window is made) and is waited for where a face is first looked up.
        try {
            m_config = std::async(std::launch::async, [] { return FcInitLoadConfigAndFonts(); }).share();
        } catch (const std::system_error&) {
            std::promise<FcConfig*> now;
            now.set_value(FcInitLoadConfigAndFonts());
            m_config = now.get_future().share();
        }
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
        toUtf32 = iconv_open("UTF-32LE", "CP932");
    }
    ~Shared() {
        if (toUtf32 != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf32);
        if (FcConfig* config = Config()) FcConfigDestroy(config);
        if (library) FT_Done_FreeType(library);
    }
    FcConfig* Config() const { return m_config.get(); }

    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    // The Unicode character of a Shift-JIS code, or 0 when it has none. Each code is converted
    // once and remembered: a page of text asks for the same few thousand codes again and again.
    char32_t ToUnicode(uint32_t code) {
        if (code > 0xFFFF) return 0;
        if (m_unicode.empty()) m_unicode.assign(0x10000, kUnknown);
        char32_t& known = m_unicode[code];
        if (known == kUnknown) known = Convert(code);
        return known;
    }

private:
    static constexpr char32_t kUnknown = 0xFFFFFFFF;

    char32_t Convert(uint32_t code) {
        if (toUtf32 == reinterpret_cast<iconv_t>(-1)) return 0;
        char in[2];
        size_t inLeft = 0;
        if (code > 0xFF) {
            in[0] = static_cast<char>(code >> 8);
            in[1] = static_cast<char>(code & 0xFF);
            inLeft = 2;
        } else {
            in[0] = static_cast<char>(code);
            inLeft = 1;
        }
        unsigned char out[8] = {};
        char* src = in;
        char* dst = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        iconv(toUtf32, nullptr, nullptr, nullptr, nullptr);
        if (iconv(toUtf32, &src, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            sizeof out - outLeft != 4)
            return 0;
        return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    }

    std::vector<char32_t> m_unicode;  // by Shift-JIS code, kUnknown until first asked
    std::shared_future<FcConfig*> m_config;
};

namespace {

// The em size in pixels for a LOGFONT height: negative is the em height, positive the cell
// height (ascent plus descent of the Windows metrics).
int EmPixelsFor(FT_Face face, int32_t lfHeight) {
    if (lfHeight < 0) return -lfHeight;
    if (lfHeight == 0) return 16;
    int cellUnits = 0;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
        cellUnits = os2->usWinAscent + os2->usWinDescent;
    if (cellUnits <= 0) cellUnits = face->ascender - face->descender;
    if (cellUnits <= 0) return lfHeight;
    int em = static_cast<int>((static_cast<long long>(lfHeight) * face->units_per_EM + cellUnits / 2) / cellUnits);
    return em > 0 ? em : 1;
}

// Eight 0/1 bytes for each byte of a monochrome bitmap row, leftmost pixel first.
struct BitBytesTable {
    uint64_t table[256];
    BitBytesTable() {
        for (int v = 0; v < 256; ++v) {
            uint8_t bytes[8];
            for (int k = 0; k < 8; ++k) bytes[k] = (v >> (7 - k)) & 1;
            std::memcpy(&table[v], bytes, 8);
        }
    }
};
const BitBytesTable& BitBytes() {
    static const BitBytesTable t;
    return t;
}

class FreeTypeFont final : public IFont {
public:
    FreeTypeFont(std::shared_ptr<FreeTypeFontEngine::Shared> shared, FT_Face face, int em)
        : m_shared(std::move(shared)), m_face(face) {
        FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(em));
        const FT_Size_Metrics& sm = m_face->size->metrics;
        m_metrics.ascent = static_cast<int>((sm.ascender + 63) >> 6);
        m_metrics.descent = static_cast<int>((-sm.descender + 63) >> 6);
        m_metrics.height = m_metrics.ascent + m_metrics.descent;
    }
    ~FreeTypeFont() override { FT_Done_Face(m_face); }
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    FontMetrics Metrics() const override { return m_metrics; }

    bool GetCharABCWidths(uint32_t code, CharABC& out) override {
        out = {};
        if (!RenderMonoPacked(code, m_scratch)) return false;
        out.abcA = m_scratch.left;
        out.abcB = m_scratch.width;
        out.abcC = m_scratch.advance - m_scratch.left - m_scratch.width;
        return true;
    }

    bool RenderMono(uint32_t code, MonoGlyph& out) override {
        const FT_Bitmap* bm = Load(code, out);
        if (!bm) return false;
        out.bits.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.rows));
        for (int y = 0; y < out.rows; ++y) {
            const unsigned char* row = bm->buffer + static_cast<ptrdiff_t>(y) * bm->pitch;
            uint8_t* dst = out.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width);
            if (bm->pixel_mode == FT_PIXEL_MODE_MONO) {
                int x = 0;
                for (; x + 8 <= out.width; x += 8) std::memcpy(dst + x, &BitBytes().table[row[x >> 3]], 8);
                for (; x < out.width; ++x) dst[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
            } else {  // an embedded grey bitmap: threshold it
                for (int x = 0; x < out.width; ++x) dst[x] = row[x] >= 128 ? 1 : 0;
            }
        }
        return true;
    }

    // An outline is rasterised straight into out's packed rows: FreeType's own render of it would
    // allocate a bitmap of the same size and place, which we would then copy.
    bool RenderMonoPacked(uint32_t code, MonoGlyph& out) override {
        const FT_GlyphSlot slot = LoadSlot(code, out, kPacked);
        if (!slot) return false;
        // FreeType renders no box reaching past 512 pixels from the origin (a broken font).
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE &&
            (out.left < -512 || out.left + out.width > 511 || out.top > 511 || out.top - out.rows < -512)) {
            out = MonoGlyph{};
            return false;
        }
        out.pitch = (out.width + 7) / 8;
        out.packed.assign(static_cast<size_t>(out.pitch) * static_cast<size_t>(out.rows), 0);
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (out.rows <= 0 || out.pitch <= 0) return true;
            // Where FreeType's render would put the outline: its preset box's bottom-left at the
            // bitmap's origin.
            FT_Outline_Translate(&slot->outline, -out.left * 64, (out.rows - out.top) * 64);
            FT_Bitmap target{};
            target.rows = static_cast<unsigned>(out.rows);
            target.width = static_cast<unsigned>(out.width);
            target.pitch = out.pitch;
            target.buffer = out.packed.data();
            target.num_grays = 2;
            target.pixel_mode = FT_PIXEL_MODE_MONO;
            if (FT_Outline_Get_Bitmap(m_shared->library, &slot->outline, &target) != 0) {
                out.width = out.rows = out.left = out.top = out.advance = out.pitch = 0;
                out.packed.clear();
                return false;
            }
            return true;
        }
        const FT_Bitmap* bm = &slot->bitmap;
        const uint8_t lastMask = static_cast<uint8_t>(0xFF00 >> (((out.width + 7) & 7) + 1));
        for (int y = 0; y < out.rows; ++y) {
            const unsigned char* row = bm->buffer + static_cast<ptrdiff_t>(y) * bm->pitch;
            uint8_t* dst = out.packed.data() + static_cast<size_t>(y) * static_cast<size_t>(out.pitch);
            if (bm->pixel_mode == FT_PIXEL_MODE_MONO) {
                std::memcpy(dst, row, static_cast<size_t>(out.pitch));
                if (out.pitch > 0) dst[out.pitch - 1] &= lastMask;  // no stray ink past the width
            } else {  // an embedded grey bitmap: threshold it
                std::memset(dst, 0, static_cast<size_t>(out.pitch));
                for (int x = 0; x < out.width; ++x)
                    if (row[x] >= 128) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
        }
        return true;
    }

private:
    enum LoadMode { kRendered, kPacked };

    // "―" as the Windows faces the story's text was set in draw it: a bar across its whole cell,
    // so that "――" is one line. Faces that leave room on either side of it get the bar stretched
    // to the advance: rendered into the slot (kRendered), or left an outline with its bitmap's
    // place preset anew, from 0 to the advance (kPacked, rasterised within its bounds later).
    static constexpr char32_t kHorizontalBar = 0x2015;
    bool StretchAcrossAdvance(FT_GlyphSlot slot, LoadMode mode) {
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        const FT_Pos width = box.xMax - box.xMin, advance = slot->advance.x;
        if (width <= 0 || advance <= 0) return mode == kPacked || FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0;
        FT_Outline_Translate(&slot->outline, -box.xMin, 0);
        const FT_Matrix stretch{static_cast<FT_Fixed>((advance << 16) / width), 0, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &stretch);
        if (mode == kRendered) return FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0;
        slot->bitmap_left = 0;
        slot->bitmap.width = static_cast<unsigned>((advance + 63) >> 6);
        return true;
    }
    // Loads a character and fills out's metrics (both forms of the pixels emptied); null when it
    // cannot be drawn. kRendered has FreeType render the glyph into the slot's bitmap; kPacked
    // leaves an outline in the slot, with the bitmap's size and place preset as its render would
    // make them (an embedded bitmap is loaded as it is either way).
    FT_GlyphSlot LoadSlot(uint32_t code, MonoGlyph& out, LoadMode mode) {
        out.width = out.rows = out.left = out.top = out.advance = out.pitch = 0;
        out.bits.clear();
        out.packed.clear();
        char32_t ch = m_shared->ToUnicode(code);
        if (ch == 0) return nullptr;
        FT_UInt index = FT_Get_Char_Index(m_face, ch);
        if (index == 0) return nullptr;
        const bool bar = ch == kHorizontalBar;
        // Unhinted: the glyphs are drawn large and averaged down, where hinting only distorts.
        const FT_Int32 flags =
            FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING | (mode == kRendered && !bar ? FT_LOAD_RENDER : 0);
        if (FT_Load_Glyph(m_face, index, flags) != 0) return nullptr;
        const FT_GlyphSlot slot = m_face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
        if (bar && slot->format == FT_GLYPH_FORMAT_OUTLINE && !StretchAcrossAdvance(slot, mode)) return nullptr;
        const FT_Bitmap& bm = slot->bitmap;
        out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        out.width = static_cast<int>(bm.width);
        out.rows = static_cast<int>(bm.rows);
        return slot;
    }
    const FT_Bitmap* Load(uint32_t code, MonoGlyph& out) {
        const FT_GlyphSlot slot = LoadSlot(code, out, kRendered);
        return slot ? &slot->bitmap : nullptr;
    }

    std::shared_ptr<FreeTypeFontEngine::Shared> m_shared;
    FT_Face m_face;
    FontMetrics m_metrics;
    MonoGlyph m_scratch;
};

// The best match for a family (or for any Japanese face when family is null).
FreeTypeFontEngine::FaceFile Match(FcConfig* config, const char* family, bool* familyMatched) {
    FreeTypeFontEngine::FaceFile result;
    if (familyMatched) *familyMatched = false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return result;
    if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &res);
    FcPatternDestroy(pattern);
    if (!match) return result;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        result.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (i == 0) result.family = reinterpret_cast<const char*>(name);
            if (family && familyMatched && strcasecmp(reinterpret_cast<const char*>(name), family) == 0)
                *familyMatched = true;
        }
    }
    FcPatternDestroy(match);
    return result;
}

// The family as fontconfig spells it for a name written with composed kana (the face list
// offers names composed, ComposeKanaSoundMarks), or empty when no family spells it otherwise.
std::string FamilySpelledApart(FcConfig* config, const std::string& composedUtf8) {
    std::string found;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    if (!set) return found;
    for (int i = 0; i < set->nfont && found.empty(); ++i) {
        FcChar8* name = nullptr;
        for (int k = 0; found.empty() && FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k) {
            const std::string raw = reinterpret_cast<const char*>(name);
            if (raw != composedUtf8 && ComposeKanaSoundMarks(raw) == composedUtf8) found = raw;
        }
    }
    FcFontSetDestroy(set);
    return found;
}

}  // namespace

FreeTypeFontEngine::FreeTypeFontEngine() : m_shared(std::make_shared<Shared>()) {}
FreeTypeFontEngine::~FreeTypeFontEngine() = default;

FreeTypeFontEngine::FaceFile FreeTypeFontEngine::ResolveFace(std::string_view faceSjis) {
    std::string key(faceSjis);
    if (auto it = m_resolved.find(key); it != m_resolved.end()) return it->second;
    FaceFile found;
    if (FcConfig* config = m_shared->Config()) {
        std::string utf8 = Cp932ToUtf8(faceSjis);
        bool matched = false;
        if (!utf8.empty()) found = Match(config, utf8.c_str(), &matched);
        if (!matched && !utf8.empty()) {
            const std::string apart = FamilySpelledApart(config, utf8);
            if (!apart.empty()) found = Match(config, apart.c_str(), &matched);
        }
        if (!matched) {
            std::string fallback(FallbackFamilyFor(utf8));
            found = Match(config, fallback.c_str(), &matched);
            if (!matched) found = Match(config, nullptr, nullptr);
        }
    }
    m_resolved.emplace(std::move(key), found);
    return found;
}

std::unique_ptr<IFont> FreeTypeFontEngine::CreateFont(const LOGFONT& lf) {
    if (!m_shared->library) return nullptr;
    size_t len = strnlen(lf.lfFaceName, sizeof lf.lfFaceName);
    FaceFile file = ResolveFace(std::string_view(lf.lfFaceName, len));
    if (file.path.empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(m_shared->library, file.path.c_str(), file.index, &face) != 0) return nullptr;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return std::make_unique<FreeTypeFont>(m_shared, face, EmPixelsFor(face, lf.lfHeight));
}

}  // namespace platform

namespace platform {

namespace {

// The family name a face list shows: the one tagged Japanese when the family has one, else the
// first name fontconfig reports.
std::string ListedFamilyName(FcPattern* font) {
    FcChar8* name = nullptr;
    FcChar8* lang = nullptr;
    std::string first;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (i == 0) first = reinterpret_cast<const char*>(name);
        if (FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(lang), "ja") == 0)
            return reinterpret_cast<const char*>(name);
    }
    return first;
}

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::vector<FontFaceInfo> FreeTypeFontEngine::ListFaces() {
    std::vector<FontFaceInfo> faces;
    FcConfig* config = m_shared->Config();
    if (!config) return faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_OUTLINE, FC_SPACING, FC_LANG, nullptr);
    FcFontSet* set = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    if (!set) return faces;
    std::vector<std::pair<std::string, FontFaceInfo>> found;  // UTF-8 name, the face
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        // Names are offered composed: a kana and a sound mark after it as the one kana.
        const std::string utf8 = ComposeKanaSoundMarks(ListedFamilyName(font));
        if (utf8.empty()) continue;
        FontFaceInfo info;
        info.nameSjis = Utf8ToCp932(utf8);
        // A name Shift-JIS cannot spell would not find its face again.
        if (Cp932ToUtf8(info.nameSjis) != utf8) continue;
        FcBool outline = FcFalse;
        info.outline = FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
        int spacing = FC_PROPORTIONAL;
        // Japanese monospaced faces report "dual": full-width characters take two cells.
        info.fixedPitch = FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_DUAL;
        FcLangSet* langs = nullptr;
        info.japanese = FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs &&
                        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
        auto same = std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first == utf8; });
        if (same == found.end()) {
            found.emplace_back(utf8, std::move(info));
        } else {
            // One family, several styles: it counts as what any of its faces offers.
            same->second.outline = same->second.outline || info.outline;
            same->second.japanese = same->second.japanese || info.japanese;
            same->second.fixedPitch = same->second.fixedPitch || info.fixedPitch;
        }
    }
    FcFontSetDestroy(set);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        const bool aJa = !IsAscii(a.first), bJa = !IsAscii(b.first);
        if (aJa != bJa) return aJa;
        return a.first < b.first;
    });
    faces.reserve(found.size());
    for (auto& f : found) faces.push_back(std::move(f.second));
    return faces;
}

}  // namespace platform
