// The row kernels four pixels a step with SSE2.
#include <emmintrin.h>

#include "graphics/PixelOps.h"
#include "graphics/PixelRows.h"

namespace {

using V = __m128i;
// The names from here to Slli16 match those of the AVX2 table, so PixelRowsSimd.inc can be
// included for either register width.
constexpr int kPixels = 4;
// MaskBits yields one bit per byte, so 16 bytes that all compared equal give sixteen set bits.
constexpr unsigned kAllBits = 0xFFFFu;
constexpr const char* kName = "sse2";

// Unaligned access: rows may start at any pixel.
inline V Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline V Zero() { return _mm_setzero_si128(); }
inline V Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
inline V And(V a, V b) { return _mm_and_si128(a, b); }
inline V Or(V a, V b) { return _mm_or_si128(a, b); }
// Computes ~a & b; the first operand is the inverted one, so the arguments cannot be swapped.
inline V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
inline V Xor(V a, V b) { return _mm_xor_si128(a, b); }
inline V CmpEq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
inline unsigned MaskBits(V v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
inline V Add8(V a, V b) { return _mm_add_epi8(a, b); }
inline V Add16(V a, V b) { return _mm_add_epi16(a, b); }
inline V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
inline V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
// Upper half of the signed 32-bit product; a lane of 0x8000 or more counts as negative.
inline V MulHi16(V a, V b) { return _mm_mulhi_epi16(a, b); }
inline V AddSat8(V a, V b) { return _mm_adds_epu8(a, b); }
inline V SubSat8(V a, V b) { return _mm_subs_epu8(a, b); }
// Rounds up: 1 and 2 give 2.
inline V Avg8(V a, V b) { return _mm_avg_epu8(a, b); }
inline V Lo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
inline V Hi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
// Reads signed words and saturates to bytes: -1 becomes 0 and 300 becomes 255.
inline V Pack(V a, V b) { return _mm_packus_epi16(a, b); }
inline V Lo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
inline V Hi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
template <int N> inline V Srli32(V v) { return _mm_srli_epi32(v, N); }
template <int N> inline V Slli32(V v) { return _mm_slli_epi32(v, N); }
template <int N> inline V Srli16(V v) { return _mm_srli_epi16(v, N); }
template <int N> inline V Srai16(V v) { return _mm_srai_epi16(v, N); }
template <int N> inline V Slli16(V v) { return _mm_slli_epi16(v, N); }

#include "graphics/PixelRowsSimd.inc"

}  // namespace

// kTable has internal linkage, so it does not clash with the AVX2 table of the same name.
const PixelRows& GetPixelRowsSse2() { return kTable; }
