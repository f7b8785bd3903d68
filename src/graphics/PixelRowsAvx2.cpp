// The row kernels eight pixels a step with AVX2, compiled for that processor only and chosen
// at run time. Every library header comes before the target switch, so no shared inline
// function is ever compiled for AVX2.
#include <immintrin.h>

#include "graphics/PixelOps.h"
#include "graphics/PixelRows.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

using V = __m256i;
constexpr int kPixels = 8;
constexpr unsigned kAllBits = 0xFFFFFFFFu;
constexpr const char* kName = "avx2";

inline V Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void Store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline V Zero() { return _mm256_setzero_si256(); }
inline V Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
inline V And(V a, V b) { return _mm256_and_si256(a, b); }
inline V Or(V a, V b) { return _mm256_or_si256(a, b); }
inline V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
inline V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
inline V CmpEq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
inline unsigned MaskBits(V v) { return static_cast<unsigned>(_mm256_movemask_epi8(v)); }
inline V Add8(V a, V b) { return _mm256_add_epi8(a, b); }
inline V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
inline V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
inline V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
inline V MulHi16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
inline V AddSat8(V a, V b) { return _mm256_adds_epu8(a, b); }
inline V SubSat8(V a, V b) { return _mm256_subs_epu8(a, b); }
inline V Avg8(V a, V b) { return _mm256_avg_epu8(a, b); }
// Interleaving and packing act within each 128-bit half, so a widen-then-pack round trip keeps
// the pixel order.
inline V Lo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
inline V Hi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
inline V Pack(V a, V b) { return _mm256_packus_epi16(a, b); }
inline V Lo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
inline V Hi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
template <int N> inline V Srli32(V v) { return _mm256_srli_epi32(v, N); }
template <int N> inline V Slli32(V v) { return _mm256_slli_epi32(v, N); }
template <int N> inline V Srli16(V v) { return _mm256_srli_epi16(v, N); }
template <int N> inline V Srai16(V v) { return _mm256_srai_epi16(v, N); }
template <int N> inline V Slli16(V v) { return _mm256_slli_epi16(v, N); }

#include "graphics/PixelRowsSimd.inc"

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const PixelRows* GetPixelRowsAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &kTable : nullptr;
}
