/*
 * Loads a named picture into a GrpImage record so that a failed load leaves the record as it was.
 * LoadGraphic fetches the file's bytes, Prepare checks them and makes the large allocations beside
 * the record in a Decoded, and Commit moves or decodes the result into the record; the name and
 * the colour filter follow. CGraphicBatch wraps this and answers repeated loads by copying an
 * earlier record. LoadGrpFile and ReadGraphicRaw stop at the bytes and decode no picture. The work
 * planes are shared by all loads, so two loads must not overlap.
 */
#include "graphics/engine/LoadGraphic.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "graphics/AbmCoding.h"
#include "graphics/AbmFormat.h"
#include "graphics/AbmParts.h"
#include "graphics/AbmStrip.h"
#include "graphics/BmpDecode.h"
#include "graphics/RuleImage.h"
#include "graphics/engine/GrpFileRead.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/GraphicsSeams.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/FileSystem.h"

namespace {

// "不正なグラフィック指定：", "ファイルオープンエラー", "ファイルリードエラー" (Shift-JIS).
constexpr std::string_view kBadGraphic =
    "\x95\x73\x90\xB3\x82\xC8\x83\x4F\x83\x89\x83\x74\x83\x42\x83\x62\x83\x4E\x8E\x77\x92\xE8\x81\x46";
constexpr std::string_view kOpenError = "\x83\x74\x83\x40\x83\x43\x83\x8B\x83\x49\x81\x5B\x83\x76\x83\x93\x83\x47\x83\x89\x81\x5B";
constexpr std::string_view kReadError = "\x83\x74\x83\x40\x83\x43\x83\x8B\x83\x8A\x81\x5B\x83\x68\x83\x47\x83\x89\x81\x5B";
// "LastErrorコード No.%d" with the code of an allocation that failed.
constexpr std::string_view kLastError = "LastError\x83\x52\x81\x5B\x83\x68 No.";
// The Windows code ERROR_NOT_ENOUGH_MEMORY. std::bad_alloc carries no system code, so the message
// uses this constant.
constexpr int kNotEnoughMemory = 8;

void ShowBox(std::string_view caption, std::string_view text, unsigned flags = platform::MB_OK) {
    platform::MessageBox().Show(caption, text, flags);
}

// Open and read errors share the same body prefix; only the caption tells them apart.
void ShowOpenError(std::string_view name) { ShowBox(kOpenError, std::string(kBadGraphic) + std::string(name)); }
void ShowReadError(std::string_view where) { ShowBox(kReadError, std::string(kBadGraphic) + std::string(where)); }
void ShowAllocError() {
    ShowBox("IXA", std::string(kLastError) + std::to_string(kNotEnoughMemory), platform::MB_ICONEXCLAMATION);
}

// Finds and reads the picture, unpacking a packed one; shows the messages of a failure.
bool FetchGraphic(std::string_view name, CArc* archive, bool withPacked, GrpFileData* data) {
    // A missing picture is reported under the requested name, a read failure under data->where,
    // which the reader fills in.
    switch (ReadGraphicFile(name, archive, withPacked, data)) {
        case GrpReadResult::kNotFound:
            ShowOpenError(name);
            return false;
        case GrpReadResult::kReadError:
            ShowReadError(data->where);
            return false;
        case GrpReadResult::kOk:
            break;
    }
    if (data->packed) {
        // Unpacks into a separate vector because data->bytes is the input; it is replaced only
        // once unpacking has succeeded.
        std::vector<std::byte> plain;
        if (!UnpackGraphic(data->bytes, &plain)) {
            ShowReadError(data->where);
            return false;
        }
        data->bytes = std::move(plain);
    }
    return true;
}

// What a load will put into the record, built beside it so that a failure changes nothing.
struct Decoded {
    // The format the record will have, which can differ from the file's: an 8-bit file loaded as
    // true colour has ABM_RGB24 here. Commit needs both to choose a decoder.
    int format = 0;
    int32_t width = 0;
    uint32_t rows = 0;
    bool reuse = false;  // decode into the record's own buffers
    std::vector<uint8_t> pixels, alpha, palette;
    bool setPalette = false;
    bool coded = false;  // a run-coded picture, decoded already (into the work planes when reused)
    AbmStrip strip;
    AbmPartImage parts;
};

// The planes a run-coded picture is decoded into before it replaces the pixels of a record that
// keeps its buffers: the coding is checked by the one decode pass, and a file that ends early
// leaves the record as it was. Main thread only, like every load.
struct WorkPlanes {
    std::vector<uint8_t> pixels, alpha;
};
// Kept between loads, so repeated run-coded loads of one size reuse the memory instead of
// allocating it again.
WorkPlanes s_work;

bool RunCoded(int format) { return format == ABM_RGBA32 || format == ABM_PAL8_ALPHA; }

enum class Outcome { kOk, kMalformed, kNoMemory };

std::span<const std::byte> PixelData(std::span<const std::byte> file, const AbmHeader& h) {
    // The offset comes from the file, and subspan with an offset past the end is undefined. Such a
    // file gets an empty span instead, which the decoder then has to judge.
    return h.offBits <= file.size() ? file.subspan(h.offBits) : std::span<const std::byte>{};
}

// Checks that the file decodes completely before any buffer of the record is touched (the
// run-coded pictures by decoding them beside the record).
bool Validate(std::span<const std::byte> file, const AbmHeader& h, int fileFormat, bool rule, Decoded& d) {
    bool paletteOk = true;
    // Called only for its validity flag; Commit reads the palette again when it stores it.
    if (fileFormat == ABM_PAL8 || fileFormat == ABM_PAL8_ALPHA) BmpPalette(file, &paletteOk);
    switch (fileFormat) {
        case ABM_PAL8:
            // The offset is compared before the subtraction because the sizes are unsigned: with a
            // 1000-byte file and an offset of 1078 the difference would wrap to a huge number and
            // pass as enough data.
            return paletteOk && BmpRowsLength(h, 1) != 0 && h.offBits <= file.size() &&
                   file.size() - h.offBits >= BmpRowsLength(h, 1);
        case ABM_PAL8_ALPHA:
            return paletteOk;  // the coding is checked by its one decode pass (Prepare)
        case ABM_RGB24:
            return h.offBits <= file.size() && file.size() - h.offBits >= BmpRowsLength(h, 3);
        case ABM_RGBA32:
            // Nothing to check yet: Prepare's decode pass refuses a bad channel coding.
            return true;
        case ABM_STRIP1:
        case ABM_STRIP3: {
            // A rule image is a single mask, so the strip and part formats are refused for it. For
            // other kinds only the strip's tables are read here; its frames are decoded at the end
            // of Prepare.
            if (rule) return false;
            auto strip = ReadAbmStrip(file, h);
            if (!strip) return false;
            d.strip = std::move(*strip);
            return true;
        }
        case ABM_PARTS:
            // The product is taken in 64 bits so that large dimensions cannot wrap below the pixel
            // limit.
            return !rule && DecodeAbmParts(file, d.parts) &&
                   static_cast<uint64_t>(h.width) * h.rows() <= kAbmMaxPixels;
        default:
            return false;  // a format no decoder knows: refused rather than left undecoded
    }
}

// Does all the work that may refuse the file. The record is const here and is read only to decide
// whether its buffers can be reused; results go into d or the work planes.
Outcome Prepare(const GrpImage& image, std::span<const std::byte> file, int kind, int trueColour, Decoded& d) {
    auto h0 = ReadAbmHeader(file);
    if (!h0) return Outcome::kMalformed;
    const AbmHeader h = *h0;
    const bool rule = kind == kGrpKindRule;
    const int fileFormat = h.format;
    if (!AbmPictureSizeOk(h.width, h.rows())) return Outcome::kMalformed;
    if (!Validate(file, h, fileFormat, rule, d)) return Outcome::kMalformed;

    d.format = fileFormat;
    d.width = h.width;
    d.rows = h.rows();
    if (rule) {
        // Masks are 1280x720; an 8-bit mask of another size is stretched, other formats must
        // already have that size.
        if (fileFormat != ABM_PAL8 && (h.width != kRuleWidth || h.rows() != kRuleHeight)) return Outcome::kMalformed;
        // The record takes the mask's size, not the file's: an 800x600 8-bit file still gets
        // 1280x720 = 921600 pixels, and DecodeRuleImage stretches into them.
        d.width = kRuleWidth;
        d.rows = kRuleHeight;
    } else if (trueColour && fileFormat == ABM_PAL8) {
        d.format = ABM_RGB24;
    }
    // Decided by the record's format: an 8-bit file loaded as true colour has its colours written
    // into the pixels, so the record's palette is left alone.
    d.setPalette = d.format == ABM_PAL8 || d.format == ABM_PAL8_ALPHA;

    const size_t pixels = static_cast<size_t>(d.width) * d.rows;
    const bool strip = d.format == ABM_STRIP1 || d.format == ABM_STRIP3 || d.format == ABM_PARTS;
    // Strips and part pictures never reuse buffers, since equal width and height do not imply an
    // equal number of frames.
    d.reuse = !strip && d.format == image.format && d.width == image.width && d.rows == static_cast<uint32_t>(image.height);
    const bool indexed = d.format == ABM_PAL8 || d.format == ABM_PAL8_ALPHA;
    // Matching header fields do not prove that the buffers match, so their sizes are checked too:
    // one byte a pixel plus an equal alpha plane for indexed formats, four bytes a pixel for the
    // others. On a mismatch new buffers are made.
    if (d.reuse && (image.pixels.size() != pixels * (indexed ? 1 : 4) || (indexed && image.alpha.size() != pixels)))
        d.reuse = false;
    try {
        // Allocated only when the record's palette has the wrong size. An empty d.palette tells
        // Commit to write into the existing one.
        if (d.setPalette && image.palette.size() != kAbmPaletteSize) d.palette.assign(kAbmPaletteSize, 0);
        if (!d.reuse) {
            if (indexed) {
                d.pixels.assign(pixels, 0);
                d.alpha.assign(pixels, 0);
            } else {
                // The frames of a strip lie in one block: 3 frames of 100x50 take 100 x 50 x 3 x 4
                // = 60000 bytes. A part picture gets a single zeroed plane here, and its blocks go
                // to partBuffers.
                const size_t frames = (d.format == ABM_STRIP1 || d.format == ABM_STRIP3) ? d.strip.table.frameCount : 1;
                d.pixels.assign(pixels * frames * 4, 0);
            }
        }

        if (d.reuse && RunCoded(d.format)) {
            s_work.pixels.resize(image.pixels.size());
            if (indexed) s_work.alpha.resize(pixels);
        }
    } catch (const std::bad_alloc&) {
        return Outcome::kNoMemory;
    }
    if (RunCoded(d.format)) {
        // One pass decodes and checks: into the new buffers, or beside the record's own.
        uint8_t* px = d.reuse ? s_work.pixels.data() : d.pixels.data();
        const auto data = PixelData(file, h);
        const bool ok = d.format == ABM_RGBA32
                            ? DecodeChannelCoding(data, px, pixels)
                            : DecodeIndexCoding(data, px, d.reuse ? s_work.alpha.data() : d.alpha.data(), pixels);
        // A decode that stopped halfway has written only to d or the work planes, so the record is
        // still intact.
        if (!ok) return Outcome::kMalformed;
        d.coded = true;
    }
    // Strips always get new pixels: their frames are decoded here, where a frame that does not
    // fit can still refuse the file.
    if ((d.format == ABM_STRIP1 || d.format == ABM_STRIP3) && !DecodeAbmStrip(file, h, d.strip, d.pixels.data()))
        return Outcome::kMalformed;
    return Outcome::kOk;
}

void StorePartPicture(GrpImage& image, Decoded& d) {
    AbmPartImage& p = d.parts;
    // The old part states and buffers are released before the new ones are stored, so parts of two
    // pictures never mix.
    FreePartStates(image);
    FreePartPixels(image);
    image.partStates.resize(p.partCount);
    for (size_t n = 0; n < p.partCount; ++n) {
        GrpPartState& s = image.partStates[n];
        s.frameCount = static_cast<uint16_t>(p.sequences[n].frames.size());
        s.step = 0;
        // Parts in ANIM_VOICE mode start with animation off; the others start with it on.
        s.animate = p.sequences[n].mode == ANIM_VOICE ? 0 : 1;
        s.rect = p.partRects[n];
    }
    // The order matters to anything indexing this list: the blocks come first, then the rest
    // pictures. The buffers are moved, so d.parts is spent afterwards.
    image.partBuffers.reserve(p.blocks.size() + p.restPictures.size());
    for (auto& b : p.blocks) image.partBuffers.push_back(std::move(b.pixels));
    for (auto& r : p.restPictures) image.partBuffers.push_back(std::move(r));
    image.sequenceTable.assign(reinterpret_cast<const uint8_t*>(p.sequenceTable.data()),
                               reinterpret_cast<const uint8_t*>(p.sequenceTable.data()) + p.sequenceTable.size());
    image.frameCount = p.blockCount;
    image.sequenceCount = p.partCount;
}

// Decodes into the record. Everything was checked, so nothing here can fail.
void Commit(GrpImage& image, std::span<const std::byte> file, int kind, Decoded& d) {
    // Dereferenced without a test because Prepare has already read a header from these same bytes.
    // Commit must only follow a Prepare that returned kOk for this record and file.
    const AbmHeader h = *ReadAbmHeader(file);
    if (!d.reuse) {
        // The swap leaves the old pixels in d, which frees them when LoadGraphic returns.
        image.pixels.swap(d.pixels);
        if (d.format == ABM_PAL8 || d.format == ABM_PAL8_ALPHA) image.alpha.swap(d.alpha);
    } else if (d.coded) {
        std::memcpy(image.pixels.data(), s_work.pixels.data(), image.pixels.size());
        if (d.format == ABM_PAL8_ALPHA) std::memcpy(image.alpha.data(), s_work.alpha.data(), image.alpha.size());
    }
    // Must come before the copy below, which writes kAbmPaletteSize bytes and needs a palette of
    // that size.
    if (!d.palette.empty()) image.palette.swap(d.palette);
    if (d.setPalette) {
        bool ok = false;
        const auto pal = BmpPalette(file, &ok);
        std::memcpy(image.palette.data(), pal.data(), kAbmPaletteSize);
    }
    image.cellRowsMinus1 = 0;
    image.currentCell = 0;
    image.width = static_cast<int16_t>(d.width);
    image.height = static_cast<int16_t>(d.rows);
    image.format = static_cast<int8_t>(d.format);

    uint8_t* px = image.pixels.data();
    // Only 8-bit masks take this path. A rule image in another format already has the mask's size
    // and goes through the switch like an ordinary picture.
    if (kind == kGrpKindRule && h.format == ABM_PAL8) {
        DecodeRuleImage(file, h, px, kRuleWidth, kRuleHeight);
        std::fill(image.alpha.begin(), image.alpha.end(), 0);
        return;
    }
    // Switches on the file's format, since that decides how the bytes are read; d.format only
    // selects the output for 8-bit files.
    switch (h.format) {
        case ABM_PAL8:
            if (d.format == ABM_RGB24) {
                DecodeBmp8ToBgra(file, h, px);
            } else {
                DecodeBmp8(file, h, px);
                // An 8-bit file brings no alpha, and a reused plane may still hold values from
                // before, so it is cleared.
                std::fill(image.alpha.begin(), image.alpha.end(), 0);
            }
            break;
        case ABM_PAL8_ALPHA:
        case ABM_RGBA32:
            break;  // decoded by Prepare
        case ABM_RGB24:
            DecodeBmp24(file, h, px);
            break;
        case ABM_STRIP1:
        // The frames arrived with the pixel swap above; only the tables and the playback position
        // remain to be set.
        case ABM_STRIP3: {
            const auto t = d.strip.table.sequenceTable;
            image.sequenceTable.assign(reinterpret_cast<const uint8_t*>(t.data()),
                                       reinterpret_cast<const uint8_t*>(t.data()) + t.size());
            image.frameCount = d.strip.table.frameCount;
            image.sequenceCount = d.strip.table.sequenceCount;
            image.currentSequence = 0;
            image.step = 0;
            break;
        }
        case ABM_PARTS:
            StorePartPicture(image, d);
            break;
        default:
            break;
    }
}

void CopyName(GrpImage& image, std::string_view name) {
    // A name too long for the field is cut so that at least one zero byte follows it, and the tail
    // is cleared so nothing of a longer previous name remains.
    const size_t n = std::min(name.size(), sizeof image.name - 1);
    std::memcpy(image.name, name.data(), n);
    std::memset(image.name + n, 0, sizeof image.name - n);
}

// What Commit and CopyName leave in a record, from a record Commit filled from the same file:
// the fields each format's load sets, and no other (the copies reuse the buffers that are large
// enough).
void CopyCommitted(GrpImage& to, const GrpImage& from) {
    to.cellRowsMinus1 = 0;
    to.currentCell = 0;
    to.width = from.width;
    to.height = from.height;
    to.format = from.format;
    // Vector assignment copies the contents, so the two records share no buffer and filtering one
    // leaves the other unchanged.
    to.pixels = from.pixels;
    switch (from.format) {
        case ABM_PAL8:
        case ABM_PAL8_ALPHA:
            to.alpha = from.alpha;
            to.palette = from.palette;
            break;
        case ABM_STRIP1:
        case ABM_STRIP3:
            to.sequenceTable = from.sequenceTable;
            to.frameCount = from.frameCount;
            to.sequenceCount = from.sequenceCount;
            to.currentSequence = 0;
            to.step = 0;
            break;
        case ABM_PARTS:
            to.partStates = from.partStates;
            to.partBuffers = from.partBuffers;
            to.sequenceTable = from.sequenceTable;
            to.frameCount = from.frameCount;
            to.sequenceCount = from.sequenceCount;
            break;
        default:
            break;
    }
    std::memcpy(to.name, from.name, sizeof to.name);
}

bool FilterRuns(int applyFilter) { return applyFilter == 1 && SeamSpriteLayers().ColorFilterMode() != 0; }

}  // namespace

struct CGraphicBatch::Picture {
    std::string name;
    int kind;
    CArc* archive;
    bool trueColour;
    // Stays valid when m_pictures grows: moving a Picture moves the unique_ptr, not the GrpImage
    // it owns. A caller's record is not owned and must outlive the batch's use of it.
    const GrpImage* source;           // the record it was loaded into, or `kept`
    std::unique_ptr<GrpImage> kept;   // the picture before the colour filter changed its record
};

// The constructor and destructor are defined here because the vector needs the complete Picture
// type to destroy its elements.
CGraphicBatch::CGraphicBatch() = default;
CGraphicBatch::~CGraphicBatch() = default;

int CGraphicBatch::Load(GrpImage& image, std::string_view name, int kind, CArc* archive, int applyFilter,
                        int trueColour) {
    // Kinds other than the rule image load alike.
    const int loadKind = kind == kGrpKindRule ? kGrpKindRule : 0;
    for (const Picture& p : m_pictures) {
        // trueColour is compared as a yes or no, so 1 and 2 match. applyFilter is not part of the
        // key, because the source is always the unfiltered picture and the filter runs on each
        // copy.
        if (p.name != name || p.kind != loadKind || p.archive != archive || p.trueColour != (trueColour != 0)) continue;
        CopyCommitted(image, *p.source);
        if (FilterRuns(applyFilter)) SeamSpriteLayers().ApplySpriteColorFilter(image);
        return 1;
    }
    // Loads with the filter off so that the plain picture can be kept before the filter changes
    // the record.
    if (!LoadGraphic(image, name, kind, archive, 0, trueColour)) return 0;
    Picture p{std::string(name), loadKind, archive, trueColour != 0, &image, nullptr};
    if (FilterRuns(applyFilter)) {
        // The extra copy is made only when the filter will run; otherwise the record itself serves
        // as the source.
        p.kept = std::make_unique<GrpImage>(image);
        p.source = p.kept.get();
        SeamSpriteLayers().ApplySpriteColorFilter(image);
    }
    m_pictures.push_back(std::move(p));
    return 1;
}

int LoadGraphic(GrpImage& image, std::string_view name, int kind, CArc* archive, int applyFilter, int trueColour) {
    GrpFileData file;
    if (!FetchGraphic(name, archive, true, &file)) return 0;
    Decoded d;
    switch (Prepare(image, file.bytes, kind, trueColour, d)) {
        case Outcome::kMalformed:
            ShowReadError(file.where);
            return 0;
        case Outcome::kNoMemory:
            ShowAllocError();
            return 0;
        case Outcome::kOk:
            break;
    }
    Commit(image, file.bytes, kind, d);
    // Set only after Commit, so a failed load also keeps the record's old name.
    CopyName(image, name);
    if (FilterRuns(applyFilter)) SeamSpriteLayers().ApplySpriteColorFilter(image);
    return 1;
}

void ShowGraphicOpenError(std::string_view name) { ShowOpenError(name); }

std::optional<std::vector<std::byte>> LoadGrpFile(std::string_view name) {
    if (auto loose = platform::FileSystem().ReadAll(GrpLoosePath(name))) {
        // A loose file that is empty or over the cap ends the search; the archive is not tried in
        // its place.
        if (!loose->empty() && loose->size() <= kGraphicFileCap) return loose;
        return std::nullopt;
    }
    CArc* arc = g_pArcGrp;
    if (arc == nullptr) return std::nullopt;
    auto readEntry = [&](std::string_view entry) -> std::optional<std::vector<std::byte>> {
        const int64_t size = arc->GetSize(entry);
        if (size <= 0 || static_cast<uint64_t>(size) > kGraphicFileCap) return std::nullopt;
        try {
            std::vector<std::byte> data(static_cast<size_t>(size));
            // A read that returns fewer bytes than the entry's size counts as a failure, so no
            // partly filled buffer is handed out.
            if (arc->ReadEntry(entry, data) != size) return std::nullopt;
            return data;
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    };
    // An entry found under its own name is final: if it cannot be read, the packed one is not
    // tried.
    if (arc->Find(name) != CArc::kNotFound) return readEntry(name);
    std::string packedName(name);
    // Only the last extension is replaced: "a.b.abm" becomes "a.b.cmp", and a name without a dot
    // simply gains ".cmp".
    const size_t dot = packedName.rfind('.');
    if (dot != std::string::npos) packedName.resize(dot);
    packedName += ".cmp";
    auto packed = readEntry(packedName);
    if (!packed) return std::nullopt;
    std::vector<std::byte> plain;
    if (!UnpackGraphic(*packed, &plain)) return std::nullopt;
    return plain;
}

int ReadGraphicRaw(std::string_view name, CArc* archive) {
    GrpFileData file;
    if (!FetchGraphic(name, archive, false, &file)) return 0;
    // The bytes go out undecoded, so a file that LoadGraphic would refuse as malformed can still
    // be handed on here.
    SeamSpriteLayers().WriteBmpFile(file.fileName, file.bytes);
    return 1;
}
