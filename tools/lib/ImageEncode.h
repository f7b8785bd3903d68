#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Writers of the graphic file family the engine reads: plain BMP 8 and 24, the index coding
// (format -8), the channel coding (format 32), strips (formats 1 and 3) with their sequence
// tables, part images (format 2), rule images and packed DIBs for the program resources.
// Pictures come in as top-down rows: B, G, R, A pixels or index bytes. These writers use no
// engine code, so the build can run them before the engine exists.
namespace tools {

struct SequenceSpec {
    uint8_t mode = 0;              // 1 blink, 2 voice-synchronised, other continuous
    std::vector<uint16_t> frames;  // frame numbers (strips) or block numbers (part images)
};

struct PartBlockSpec {
    int32_t x = 0, y = 0, w = 0, h = 0;
    uint8_t key = 0;
    std::vector<uint8_t> bgra;  // w x h pixels
};

// The channel coding of pixelCount pixels. The alpha of a pixel is carried by the code that
// supplies its red byte: 0 by a zero run (the pixel is written as 0, 0, 0, 0), 255 by a literal
// run, 1 to 254 by a single code; the blue and green bytes join whatever run is open.
std::vector<std::byte> EncodeChannelCoding(std::span<const uint8_t> bgra);
// The index coding: alpha 0 as transparent runs (index 0), 255 as literal runs, others as single
// codes.
std::vector<std::byte> EncodeIndexCoding(std::span<const uint8_t> indices, std::span<const uint8_t> alpha);

// Plain BMP files; rows bottom-up (biHeight > 0) unless topDown, padded to 4 bytes.
std::vector<std::byte> EncodeBmp8(int32_t w, int32_t h, std::span<const uint8_t> indices,
                                  std::span<const uint8_t, 1024> palette, bool topDown = false);
std::vector<std::byte> EncodeBmp24(int32_t w, int32_t h, std::span<const uint8_t> bgra, bool topDown = false);
// Format 32: the channel coding at 54.
std::vector<std::byte> EncodeAbm32(int32_t w, int32_t h, std::span<const uint8_t> bgra);
// Format -8: the palette at 54, the index coding at 1078.
std::vector<std::byte> EncodeAbmIndexed(int32_t w, int32_t h, std::span<const uint8_t> indices,
                                        std::span<const uint8_t> alpha, std::span<const uint8_t, 1024> palette);
// Formats 1 and 3: frames of w x h B, G, R, A pixels (format 1 keeps only B, G, R of frame 0).
std::vector<std::byte> EncodeStrip(int format, int32_t w, int32_t h, const std::vector<std::vector<uint8_t>>& frames,
                                   const std::vector<SequenceSpec>& sequences);
// Format 2 of a w x h picture: the blocks in order (the part count follows from their keys,
// at least one sequence per part is expected in sequences).
std::vector<std::byte> EncodePartImage(int32_t w, int32_t h, const std::vector<PartBlockSpec>& blocks,
                                       const std::vector<SequenceSpec>& sequences);
// A rule image: 8-bit grey levels with a grey palette, bottom-up.
std::vector<std::byte> EncodeRuleImage(int32_t w, int32_t h, std::span<const uint8_t> values);
// A packed DIB (info header, 256-entry palette, rows with the top row first, biHeight < 0): the
// form of a bitmap resource.
std::vector<std::byte> EncodePackedDib8(int32_t w, int32_t h, std::span<const uint8_t> indices,
                                        std::span<const uint8_t, 1024> palette);
// The sequence table records back to back.
std::vector<std::byte> EncodeSequenceTable(const std::vector<SequenceSpec>& sequences);
// A grey palette: entry i = (i, i, i).
std::vector<uint8_t> GreyPalette();

}  // namespace tools
