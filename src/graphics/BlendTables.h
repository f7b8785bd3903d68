#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The blend tables every screen reads, built once and read-only afterwards.
//   multiply table: mul[a][v] = v x (a + 1) >> 8, index a x 256 + v (64 KB);
//   blend table:    blend[a][s][d] = min(255, mul[a][s] + mul[255 - a][d]),
//                   index a x 65536 + s x 256 + d (16 MB); slice a is the table of
//                   BlendThroughTable8 for level a;
//   mul-div rows:   g_apMulDivRows[a][b] = a x b / 255, truncated.

inline constexpr size_t kMulTableSize = 256 * 256;
inline constexpr size_t kBlendTableSize = 256 * 256 * 256;

void BuildMulTable(std::span<uint8_t, kMulTableSize> mul);
void BuildBlendTable(std::span<const uint8_t, kMulTableSize> mul, std::span<uint8_t, kBlendTableSize> blend);
void BuildMulDivTable(std::span<uint8_t* const, 256> rows);

// The shared multiply table (built on first use, thread-safe).
std::span<const uint8_t, kMulTableSize> MulTable();
// The shared 16 MB blend table (built on first use, thread-safe).
std::span<const uint8_t, kBlendTableSize> BlendTable();
// Slice a (0..255) of the blend table: 64 KB indexed s x 256 + d.
const uint8_t* BlendSlice(int a);

// 256 pointers to 256-byte rows; null until InitMulDivTable and after FreeMulDivTable (global
// initialisation and shutdown; tests reset with FreeMulDivTable).
extern const uint8_t* g_apMulDivRows[256];
void InitMulDivTable();
void FreeMulDivTable();
