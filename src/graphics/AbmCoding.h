#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The two run codings of the .abm pictures. Each decoder reads only inside src, writes only the
// pixelCount pixels of its destination, and returns false when src ends before the picture is
// complete (the destination may then be partly written; the Check functions make the same walk
// without writing, so a caller can refuse a file before touching its buffers).

// The channel coding: the colour bytes B, G, R of each pixel in order, 3 x pixelCount in all.
//   0x00 n          n colour bytes of value 0; a pixel completed by it gets alpha 0
//   0xFF n, n bytes n literal colour bytes; alpha 255
//   a c (1..254)    one colour byte c; alpha a
// The position inside the pixel carries from code to code; decoding stops once the picture is
// complete. dst holds pixelCount B, G, R, A pixels.
bool DecodeChannelCoding(std::span<const std::byte> src, uint8_t* dst, size_t pixelCount);
bool CheckChannelCoding(std::span<const std::byte> src, size_t pixelCount);

// The index coding, in pixels:
//   0x00 n          n transparent pixels (index 0, alpha 0)
//   0xFF n, n bytes n pixels of the given indices, alpha 255
//   a i (1..254)    one pixel of index i, alpha a
// Into an index plane and an alpha plane of pixelCount bytes each ...
bool DecodeIndexCoding(std::span<const std::byte> src, uint8_t* indices, uint8_t* alpha, size_t pixelCount);
// ... or into B, G, R, A pixels through a palette of 256 B, G, R, - entries (transparent pixels
// take the colour of entry 0 with alpha 0).
bool DecodeIndexCodingBgra(std::span<const std::byte> src, std::span<const uint8_t, 1024> palette, uint8_t* dst,
                           size_t pixelCount);
bool CheckIndexCoding(std::span<const std::byte> src, size_t pixelCount);
