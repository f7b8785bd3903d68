/*
 * Turns a whole graphic file into 32-bit pixels plus the frame, part and sequence data that belong
 * to them. Decode runs in three stages: it checks the file by the rules of its format, writes the
 * pixels into the present image or a fresh one, then replaces the members that describe the
 * result. Every return of 0 comes before the first write to a member, so a failed call leaves the
 * previous picture intact. SequenceLength and PartHeader answer from the stored tables, without
 * the file.
 */
#include "graphics/FrameImage.h"

#include "graphics/AbmCoding.h"
#include "graphics/AbmFormat.h"
#include "graphics/AbmStrip.h"
#include "graphics/BmpDecode.h"

namespace {

// An offset past the end gives an empty span, because subspan must not start beyond the data.
std::span<const std::byte> PixelData(std::span<const std::byte> file, const AbmHeader& h) {
    return h.offBits <= file.size() ? file.subspan(h.offBits) : std::span<const std::byte>{};
}

bool RowsFit(std::span<const std::byte> file, const AbmHeader& h, unsigned bpp) {
    const uint64_t len = BmpRowsLength(h, bpp);
    // The offset is compared before it is subtracted, since the unsigned difference would
    // otherwise wrap to a huge size. A row length of 0 counts as not fitting.
    return len != 0 && h.offBits <= file.size() && file.size() - h.offBits >= len;
}

}  // namespace

void CFrameImage::FreeParts() {
    // Swapping with a temporary gives the memory back at once, whereas clear would keep the
    // capacity.
    std::vector<std::vector<uint8_t>>().swap(m_PartPixels);
    std::vector<AbmRect>().swap(m_PartRects);
}

void CFrameImage::Release() {
    m_Image.Release();
    FreeParts();
    std::vector<uint8_t>().swap(m_SequenceTable);
}

uint16_t CFrameImage::SequenceLength(size_t n) const {
    if (m_SequenceTable.empty()) return 1;
    const auto count = SequenceCountAt(std::as_bytes(std::span(m_SequenceTable)), n);
    return count ? *count : 0;
}

const AbmRect* CFrameImage::PartHeader(size_t n) const {
    // Release frees the rectangles but leaves the format and count standing, so the test against
    // the vector's own size is what yields null afterwards.
    if (m_nFormat != ABM_PARTS || n >= m_wSequenceCount || n >= m_PartRects.size()) return nullptr;
    return &m_PartRects[n];
}

int CFrameImage::Decode(std::vector<std::byte> fileBytes, const int* pbUseMMX) {
    const std::span<const std::byte> file(fileBytes);
    const auto h0 = ReadAbmHeader(file);
    if (!h0) return 0;
    const AbmHeader h = *h0;
    if (!AbmSizeOk(h.width, h.rows())) return 0;
    const size_t pixels = static_cast<size_t>(h.width) * h.rows();
    const auto data = PixelData(file, h);
    // The palette is read for every format, but its result decides only for the two indexed ones.
    bool paletteOk = true;
    const auto palette = BmpPalette(file, &paletteOk);

    // Check everything before the image is touched.
    AbmStrip strip;
    AbmPartImage parts;
    switch (h.format) {
        case ABM_PAL8:
            if (!paletteOk || !RowsFit(file, h, 1)) return 0;
            break;
        case ABM_RGB24:
            if (!RowsFit(file, h, 3)) return 0;
            break;
        case ABM_PAL8_ALPHA:
            if (!paletteOk || !CheckIndexCoding(data, pixels)) return 0;
            break;
        case ABM_RGBA32:
            if (!CheckChannelCoding(data, pixels)) return 0;
            break;
        case ABM_STRIP1:
        case ABM_STRIP3: {
            auto s = ReadAbmStrip(file, h);
            if (!s) return 0;
            strip = std::move(*s);
            break;
        }
        case ABM_PARTS:
            if (!DecodeAbmParts(file, parts)) return 0;
            break;
        default:
            break;
    }

    CBuffer fresh;
    CBuffer* target = &m_Image;
    // The frames are stacked, so 5 frames of 100 rows need an image 500 high. Strip decoding can
    // still fail here, which is why it writes to a separate buffer and never to m_Image.
    if (h.format == ABM_STRIP1 || h.format == ABM_STRIP3) {
        if (fresh.Create(CBuffer::kKindHeap, h.width, static_cast<int>(h.rows() * strip.table.frameCount), pbUseMMX) !=
                CBuffer::kOk ||
            !DecodeAbmStrip(file, h, strip, fresh.Pixels()))
            return 0;
        target = &fresh;
    } else if (m_Image.Width() != h.width || m_Image.Height() != static_cast<int64_t>(h.rows()) || !m_Image.Is32()) {
        if (fresh.Create(CBuffer::kKindHeap, h.width, static_cast<int>(h.rows()), pbUseMMX) != CBuffer::kOk) return 0;
        target = &fresh;
    }

    // From here on nothing reports failure: an image of matching size is overwritten in place and
    // could not be restored.
    uint8_t* px = target->Pixels();
    switch (h.format) {
        case ABM_PAL8:
            DecodeBmp8ToBgra(file, h, px);
            break;
        case ABM_RGB24:
            DecodeBmp24(file, h, px);
            break;
        case ABM_PAL8_ALPHA:
            DecodeIndexCodingBgra(data, palette, px, pixels);
            break;
        case ABM_RGBA32:
            DecodeChannelCoding(data, px, pixels);
            break;
        default:
            break;
    }
    if (target == &fresh) {
        m_Image.Release();
        m_Image = std::move(fresh);
    }

    switch (h.format) {
        case ABM_PAL8:
        case ABM_RGB24:
        case ABM_PAL8_ALPHA:
        case ABM_RGBA32:
            FreeParts();
            m_SequenceTable.clear();
            // Palette pixels have already been expanded to colours, so the picture is recorded as
            // format 24 from here on.
            m_nFormat = h.format == ABM_PAL8 ? ABM_RGB24 : h.format;
            m_wFrameCount = 1;
            m_wSequenceCount = 1;
            break;
        case ABM_STRIP1:
        case ABM_STRIP3:
            FreeParts();
            m_nFormat = h.format;
            m_SequenceTable.assign(reinterpret_cast<const uint8_t*>(strip.table.sequenceTable.data()),
                                   reinterpret_cast<const uint8_t*>(strip.table.sequenceTable.data()) +
                                       strip.table.sequenceTable.size());
            m_wFrameCount = strip.table.frameCount;
            m_wSequenceCount = strip.table.sequenceCount;
            break;
        case ABM_PARTS:
            FreeParts();
            m_nFormat = ABM_PARTS;
            // Blocks go in before the rest pictures, so with 3 blocks the first rest picture sits
            // at index 3. The pixel vectors are moved, not copied, as parts is discarded on
            // return.
            for (auto& b : parts.blocks) m_PartPixels.push_back(std::move(b.pixels));
            for (auto& r : parts.restPictures) m_PartPixels.push_back(std::move(r));
            m_PartRects = parts.partRects;
            m_SequenceTable.assign(reinterpret_cast<const uint8_t*>(parts.sequenceTable.data()),
                                   reinterpret_cast<const uint8_t*>(parts.sequenceTable.data()) +
                                       parts.sequenceTable.size());
            m_wFrameCount = parts.blockCount;
            m_wSequenceCount = parts.partCount;
            break;
        default:
            break;
    }
    return 1;
}
