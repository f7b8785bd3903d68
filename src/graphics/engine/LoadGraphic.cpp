/*
 * Loads a named picture into a GrpImage record in two phases, so that a failed load leaves the
 * record as it was. FetchGraphic brings the plain file bytes, Prepare checks them and builds what
 * is new in a Decoded beside the record, and Commit then swaps that in and decodes. Commit has no
 * way to report an error, so whatever could make a decoder fail has to be refused in Prepare.
 * LoadGrpFile and ReadGraphicRaw stop at the bytes and touch no record.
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
// ERROR_NOT_ENOUGH_MEMORY of Windows, shown as a fixed number because std::bad_alloc carries no
// code of its own.
constexpr int kNotEnoughMemory = 8;

void ShowBox(std::string_view caption, std::string_view text, unsigned flags = platform::MB_OK) {
    platform::MessageBox().Show(caption, text, flags);
}

void ShowOpenError(std::string_view name) { ShowBox(kOpenError, std::string(kBadGraphic) + std::string(name)); }
void ShowReadError(std::string_view where) { ShowBox(kReadError, std::string(kBadGraphic) + std::string(where)); }
void ShowAllocError() {
    ShowBox("IXA", std::string(kLastError) + std::to_string(kNotEnoughMemory), platform::MB_ICONEXCLAMATION);
}

// Finds and reads the picture, unpacking a packed one; shows the messages of a failure.
bool FetchGraphic(std::string_view name, CArc* archive, bool withPacked, GrpFileData* data) {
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
        std::vector<std::byte> plain;
        // A packed file that does not unpack is reported as a read error, not as a missing file.
        if (!UnpackGraphic(data->bytes, &plain)) {
            ShowReadError(data->where);
            return false;
        }
        // The plain bytes take the place of the packed ones, so callers handle both kinds of file
        // alike.
        data->bytes = std::move(plain);
    }
    return true;
}

// What a load will put into the record, built beside it so that a failure changes nothing.
struct Decoded {
    // The record's format after the load, which may differ from the one in the file header (see
    // Prepare).
    int format = 0;
    // Width and rows are also the record's: 1280x720 for a rule image, whatever size the file has.
    int32_t width = 0;
    uint32_t rows = 0;
    bool reuse = false;  // decode into the record's own buffers
    // Buffers for the record. An empty palette means that the record keeps the palette block it
    // has.
    std::vector<uint8_t> pixels, alpha, palette;
    bool setPalette = false;
    // Validate fills in the strip's table; the frames are decoded at the end of Prepare, once
    // their pixel buffer exists.
    AbmStrip strip;
    AbmPartImage parts;
};

enum class Outcome { kOk, kMalformed, kNoMemory };

// An offset past the end gives an empty span, because subspan is undefined there; the coding
// checks then see no data.
std::span<const std::byte> PixelData(std::span<const std::byte> file, const AbmHeader& h) {
    return h.offBits <= file.size() ? file.subspan(h.offBits) : std::span<const std::byte>{};
}

// Checks that the file decodes completely before any buffer is touched.
bool Validate(std::span<const std::byte> file, const AbmHeader& h, int fileFormat, bool rule, Decoded& d) {
    // The cast comes first so that the product is formed in size_t. Prepare has already passed the
    // size through AbmPictureSizeOk.
    const size_t pixels = static_cast<size_t>(h.width) * h.rows();
    bool paletteOk = true;
    if (fileFormat == ABM_PAL8 || fileFormat == ABM_PAL8_ALPHA) BmpPalette(file, &paletteOk);
    switch (fileFormat) {
        case ABM_PAL8:
            // A row length of 0 refuses the file. The offset is compared before the subtraction,
            // which would otherwise wrap: with 1000 bytes and an offset of 1200 the unsigned
            // difference would be huge and pass as enough data.
            return paletteOk && BmpRowsLength(h, 1) != 0 && h.offBits <= file.size() &&
                   file.size() - h.offBits >= BmpRowsLength(h, 1);
        case ABM_PAL8_ALPHA:
            return paletteOk && CheckIndexCoding(PixelData(file, h), pixels);
        case ABM_RGB24:
            return h.offBits <= file.size() && file.size() - h.offBits >= BmpRowsLength(h, 3);
        case ABM_RGBA32:
            return CheckChannelCoding(PixelData(file, h), pixels);
        case ABM_STRIP1:
        case ABM_STRIP3: {
            // A rule is one single mask, so strips are refused for it, as is the parts format
            // below.
            if (rule) return false;
            auto strip = ReadAbmStrip(file, h);
            if (!strip) return false;
            d.strip = std::move(*strip);
            return true;
        }
        case ABM_PARTS:
            // The parts are decoded in full here, which leaves Commit nothing but moves. The pixel
            // limit matters because Prepare also allocates a picture of width x rows x 4 bytes for
            // this format.
            return !rule && DecodeAbmParts(file, d.parts) &&
                   static_cast<uint64_t>(h.width) * h.rows() <= kAbmMaxPixels;
        default:
            return false;  // a format no decoder knows: refused rather than left undecoded
    }
}

Outcome Prepare(const GrpImage& image, std::span<const std::byte> file, int kind, int trueColour, Decoded& d) {
    auto h0 = ReadAbmHeader(file);
    if (!h0) return Outcome::kMalformed;
    const AbmHeader h = *h0;
    const bool rule = kind == kGrpKindRule;
    const int fileFormat = h.format;
    // The size is checked before Validate, which multiplies width by rows.
    if (!AbmPictureSizeOk(h.width, h.rows())) return Outcome::kMalformed;
    if (!Validate(file, h, fileFormat, rule, d)) return Outcome::kMalformed;

    d.format = fileFormat;
    d.width = h.width;
    d.rows = h.rows();
    if (rule) {
        // Masks are 1280x720; an 8-bit mask of another size is stretched, other formats must
        // already have that size.
        if (fileFormat != ABM_PAL8 && (h.width != kRuleWidth || h.rows() != kRuleHeight)) return Outcome::kMalformed;
        // The record takes the mask's size even when the file is smaller or larger;
        // DecodeRuleImage stretches to it in Commit.
        d.width = kRuleWidth;
        d.rows = kRuleHeight;
    } else if (trueColour && fileFormat == ABM_PAL8) {
        // The record becomes a 4-byte-per-pixel picture without palette, while Commit still picks
        // the decoder by the file's own format. A rule image never gets here, so trueColour has no
        // effect on it.
        d.format = ABM_RGB24;
    }
    d.setPalette = d.format == ABM_PAL8 || d.format == ABM_PAL8_ALPHA;

    const size_t pixels = static_cast<size_t>(d.width) * d.rows;
    const bool strip = d.format == ABM_STRIP1 || d.format == ABM_STRIP3 || d.format == ABM_PARTS;
    // Strips and parts are left out because their buffers depend on more than width and height,
    // such as the number of frames.
    d.reuse = !strip && d.format == image.format && d.width == image.width && d.rows == static_cast<uint32_t>(image.height);
    const bool indexed = d.format == ABM_PAL8 || d.format == ABM_PAL8_ALPHA;
    // Matching format and size do not prove that the buffers fit: a new slot starts with 1-byte
    // blocks. At 1280x720 an indexed picture needs 921,600 bytes in both pixels and alpha, the
    // other formats 3,686,400 in pixels.
    if (d.reuse && (image.pixels.size() != pixels * (indexed ? 1 : 4) || (indexed && image.alpha.size() != pixels)))
        d.reuse = false;
    // The picture buffers are allocated here, before the record changes, so running out of memory
    // costs the old picture nothing.
    try {
        if (d.setPalette && image.palette.size() != kAbmPaletteSize) d.palette.assign(kAbmPaletteSize, 0);
        if (!d.reuse) {
            if (indexed) {
                d.pixels.assign(pixels, 0);
                d.alpha.assign(pixels, 0);
            } else {
                // A strip keeps all its frames in one buffer: 6 frames of 100x50 take 100 x 50 x 6
                // x 4 = 120,000 bytes. The other formats count as one frame.
                const size_t frames = (d.format == ABM_STRIP1 || d.format == ABM_STRIP3) ? d.strip.table.frameCount : 1;
                d.pixels.assign(pixels * frames * 4, 0);
            }
        }

    } catch (const std::bad_alloc&) {
        return Outcome::kNoMemory;
    }
    // Strips always get new pixels: their frames are decoded here, where a frame that does not
    // fit can still refuse the file.
    if ((d.format == ABM_STRIP1 || d.format == ABM_STRIP3) && !DecodeAbmStrip(file, h, d.strip, d.pixels.data()))
        return Outcome::kMalformed;
    return Outcome::kOk;
}

// Moves the decoded parts into the record. The old part states and pixels are freed first, since
// partBuffers is appended to below and would otherwise mix two pictures.
void StorePartPicture(GrpImage& image, Decoded& d) {
    AbmPartImage& p = d.parts;
    FreePartStates(image);
    FreePartPixels(image);
    image.partStates.resize(p.partCount);
    for (size_t n = 0; n < p.partCount; ++n) {
        GrpPartState& s = image.partStates[n];
        s.frameCount = static_cast<uint16_t>(p.sequences[n].frames.size());
        s.step = 0;
        // Sequences in ANIM_VOICE mode start with animate off; those of other modes start with it
        // on.
        s.animate = p.sequences[n].mode == ANIM_VOICE ? 0 : 1;
        s.rect = p.partRects[n];
    }
    image.partBuffers.reserve(p.blocks.size() + p.restPictures.size());
    // The order is fixed: blocks first, then the rest pictures, so rest picture n is found at
    // index blocks.size() + n.
    for (auto& b : p.blocks) image.partBuffers.push_back(std::move(b.pixels));
    for (auto& r : p.restPictures) image.partBuffers.push_back(std::move(r));
    image.sequenceTable.assign(reinterpret_cast<const uint8_t*>(p.sequenceTable.data()),
                               reinterpret_cast<const uint8_t*>(p.sequenceTable.data()) + p.sequenceTable.size());
    image.frameCount = p.blockCount;
    image.sequenceCount = p.partCount;
}

// Decodes into the record. Everything was checked, so nothing here can fail.
void Commit(GrpImage& image, std::span<const std::byte> file, int kind, Decoded& d) {
    // The dereference holds because Prepare has already read a header from these same bytes.
    const AbmHeader h = *ReadAbmHeader(file);
    // After the swap the old buffers belong to d and are freed with it when LoadGraphic returns.
    // For formats without indices the record's alpha block stays as it was.
    if (!d.reuse) {
        image.pixels.swap(d.pixels);
        if (d.format == ABM_PAL8 || d.format == ABM_PAL8_ALPHA) image.alpha.swap(d.alpha);
    }
    if (!d.palette.empty()) image.palette.swap(d.palette);
    // The result in ok needs no second look: both formats that set a palette had it checked in
    // Validate.
    if (d.setPalette) {
        bool ok = false;
        const auto pal = BmpPalette(file, &ok);
        std::memcpy(image.palette.data(), pal.data(), kAbmPaletteSize);
    }
    // The cell state goes back to the start, since it referred to the previous picture.
    image.cellRowsMinus1 = 0;
    image.currentCell = 0;
    image.width = static_cast<int16_t>(d.width);
    image.height = static_cast<int16_t>(d.rows);
    image.format = static_cast<int8_t>(d.format);

    // Counted from the file header, not from d, because the decoders below run over the file's own
    // pixels.
    const size_t pixels = static_cast<size_t>(h.width) * h.rows();
    const auto data = PixelData(file, h);
    uint8_t* px = image.pixels.data();
    // An 8-bit rule leaves early: it is stretched to the mask size instead of being decoded row
    // for row as in the switch.
    if (kind == kGrpKindRule && h.format == ABM_PAL8) {
        DecodeRuleImage(file, h, px, kRuleWidth, kRuleHeight);
        std::fill(image.alpha.begin(), image.alpha.end(), 0);
        return;
    }
    // The file's format chooses the decoder; d.format only says how the record stores the result.
    switch (h.format) {
        case ABM_PAL8:
            if (d.format == ABM_RGB24) {
                DecodeBmp8ToBgra(file, h, px);
            } else {
                DecodeBmp8(file, h, px);
                std::fill(image.alpha.begin(), image.alpha.end(), 0);
            }
            break;
        case ABM_PAL8_ALPHA:
            DecodeIndexCoding(data, px, image.alpha.data(), pixels);
            break;
        case ABM_RGB24:
            DecodeBmp24(file, h, px);
            break;
        case ABM_RGBA32:
            DecodeChannelCoding(data, px, pixels);
            break;
        case ABM_STRIP1:
        case ABM_STRIP3: {
            // The frames came in with the pixel swap above, decoded by Prepare. What is left is
            // the sequence table, copied so that it outlives d, and the animation position.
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

// Cuts a long name to fit and zeroes the rest of the field, so at least one terminating zero
// remains and no tail of an older name is left.
void CopyName(GrpImage& image, std::string_view name) {
    const size_t n = std::min(name.size(), sizeof image.name - 1);
    std::memcpy(image.name, name.data(), n);
    std::memset(image.name + n, 0, sizeof image.name - n);
}

}  // namespace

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
    // The name is written only after a successful load, so a failed one also keeps the old name.
    CopyName(image, name);
    // The filter works on the record itself, so it has to follow Commit. It needs both applyFilter
    // 1 and a colour filter mode other than 0.
    if (applyFilter == 1 && SeamSpriteLayers().ColorFilterMode() != 0) SeamSpriteLayers().ApplySpriteColorFilter(image);
    return 1;
}

void ShowGraphicOpenError(std::string_view name) { ShowOpenError(name); }

std::optional<std::vector<std::byte>> LoadGrpFile(std::string_view name) {
    if (auto loose = platform::FileSystem().ReadAll(GrpLoosePath(name))) {
        // A loose file ends the search even when it is empty or above the cap; the archive is not
        // tried in its place.
        if (!loose->empty() && loose->size() <= kGraphicFileCap) return loose;
        return std::nullopt;
    }
    CArc* arc = g_pArcGrp;
    if (arc == nullptr) return std::nullopt;
    auto readEntry = [&](std::string_view entry) -> std::optional<std::vector<std::byte>> {
        const int64_t size = arc->GetSize(entry);
        // The size is checked before it is used for an allocation; zero and negative sizes count
        // as unreadable.
        if (size <= 0 || static_cast<uint64_t>(size) > kGraphicFileCap) return std::nullopt;
        try {
            std::vector<std::byte> data(static_cast<size_t>(size));
            // A read that returns fewer bytes than the entry's size is a failure, not a shorter
            // file.
            if (arc->ReadEntry(entry, data) != size) return std::nullopt;
            return data;
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    };
    // An entry under the plain name decides the result: if it cannot be read, the packed one is
    // not tried.
    if (arc->Find(name) != CArc::kNotFound) return readEntry(name);
    std::string packedName(name);
    // Only the last extension goes: "a.b.bmp" becomes "a.b.cmp", and a name without a dot just
    // gains ".cmp".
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
    // Passes on the file name that the search filled in, not the name the caller gave.
    SeamSpriteLayers().WriteBmpFile(file.fileName, file.bytes);
    return 1;
}
