/*
 * Decodes a single picture into an existing 32-bit buffer. The header picks the coding, then the
 * sizes, the palette if there is one and the whole data stream are checked before the first pixel
 * is written, so a failure leaves the buffer as it was.
 */
#include "graphics/AbmDecode.h"

#include "graphics/AbmCoding.h"
#include "graphics/AbmFormat.h"
#include "graphics/BmpDecode.h"
#include "graphics/CBuffer.h"

int DecodeAbm(std::span<const std::byte> file, CBuffer& destination) {
    const auto h = ReadAbmHeader(file);
    if (!h) return 0;
    if (h->format != ABM_RGBA32 && h->format != ABM_PAL8_ALPHA) return 1;
    // The decoders write pixels without gaps between rows, so the stride must be exactly four
    // bytes per pixel. The size check comes first and bounds the width, so width * 4 cannot
    // overflow.
    if (!AbmSizeOk(h->width, h->rows()) || !destination.Is32() || destination.Width() != h->width ||
        destination.Height() < static_cast<int64_t>(h->rows()) || destination.Stride() != h->width * 4)
        return 0;
    const size_t pixels = static_cast<size_t>(h->width) * h->rows();
    const auto data = h->offBits <= file.size() ? file.subspan(h->offBits) : std::span<const std::byte>{};
    if (h->format == ABM_RGBA32) {
        if (!CheckChannelCoding(data, pixels)) return 0;
        DecodeChannelCoding(data, destination.Pixels(), pixels);
        return 1;
    }
    bool paletteOk = false;
    const auto palette = BmpPalette(file, &paletteOk);
    if (!paletteOk || !CheckIndexCoding(data, pixels)) return 0;
    DecodeIndexCodingBgra(data, palette, destination.Pixels(), pixels);
    return 1;
}
