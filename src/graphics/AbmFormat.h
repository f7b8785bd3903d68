#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The family of graphic files (.abm, .bmp, the unpacked .cmp, .msk): a BITMAPFILEHEADER and a
// BITMAPINFOHEADER of which only bfOffBits, biWidth, biHeight and the low byte of biBitCount
// (the format code, signed) are read. Strips and part images follow with their own table at 54.
//
// Every reader here knows the length of its input and the size of its output and refuses what
// does not fit: an offset, run, frame number, sequence index or key group beyond what the file
// or the picture holds makes the decoder fail.

enum AbmFormat : int {
    ABM_PAL8 = 8,        // palette picture, rows bottom-up (biHeight > 0) or top-down
    ABM_PAL8_ALPHA = -8, // palette picture with alpha: the index coding, top-down
    ABM_RGB24 = 24,      // B, G, R rows, bottom-up or top-down
    ABM_RGBA32 = 32,     // the channel coding, top-down
    ABM_STRIP1 = 1,      // frames: frame 0 raw B, G, R rows, then channel-coded frames
    ABM_PARTS = 2,       // part picture of blocks with keys
    ABM_STRIP3 = 3,      // frames: every frame channel-coded
};

inline constexpr size_t kAbmFileHeaderSize = 14;
inline constexpr size_t kAbmInfoHeaderSize = 40;
inline constexpr size_t kAbmPaletteOffset = 54;
inline constexpr size_t kAbmPaletteSize = 1024;
inline constexpr size_t kAbmTableOffset = 66;  // strips and part images: the frame offsets

// Largest picture any decoder accepts (pixels of one frame or picture), and largest file the
// loaders read.
inline constexpr uint64_t kAbmMaxPixels = 1ull << 26;
inline constexpr uint64_t kGraphicFileCap = 235931648;

struct AbmHeader {
    uint32_t offBits = 0;
    int32_t width = 0;
    int32_t height = 0;  // as stored: > 0 bottom-up for formats 8 and 24
    int format = 0;      // signed low byte of biBitCount
    uint32_t rows() const { return height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height); }
    bool bottomUp() const { return height > 0; }
};

// The two headers; nullopt when the data is shorter than 54 bytes.
std::optional<AbmHeader> ReadAbmHeader(std::span<const std::byte> file);

// The size check every decoder applies: width and |height| at least 1 and the picture within
// kAbmMaxPixels.
bool AbmSizeOk(int32_t width, uint32_t rows);
// AbmSizeOk within the 16-bit sides of a loaded picture: the largest picture the screens use.
bool AbmPictureSizeOk(int32_t width, uint32_t rows);

// One record of the sequence table: u8 not read, u8 mode (GrpAnimMode), u16 count, count u16.
enum GrpAnimMode : int { ANIM_CONTINUOUS = 0, ANIM_BLINK = 1, ANIM_VOICE = 2 };

struct GrpSequence {
    uint8_t mode = 0;
    std::vector<uint16_t> frames;
};

// The table of strips and part images: S, F, the F offsets and the L bytes of the sequence table.
struct AbmFrameTable {
    uint16_t sequenceCount = 0;  // S (part images: the number of parts)
    uint16_t frameCount = 0;     // F (part images: the number of blocks)
    std::vector<uint32_t> offsets;
    std::span<const std::byte> sequenceTable;  // inside the file
};

// Reads S, F, L, the offsets and the sequence table; nullopt when any of them lies past the end.
std::optional<AbmFrameTable> ReadAbmFrameTable(std::span<const std::byte> file);

// The first `count` records of a sequence table, each frame index checked against limit
// (frames or blocks); nullopt when the table is too short or an index is out of range.
std::optional<std::vector<GrpSequence>> ReadSequences(std::span<const std::byte> table, size_t count,
                                                      uint32_t limit);

// Count of sequence n in a raw table (skipping n records), or nullopt when it lies past the end.
std::optional<uint16_t> SequenceCountAt(std::span<const std::byte> table, size_t n);
