// The mixer kernels eight samples a step with AVX2, compiled for that processor only and
// chosen at run time. Every library header comes before the target switch, so no shared
// inline function is ever compiled for AVX2.
#include <immintrin.h>

#include "sound/HalfBandUpsampler.h"
#include "sound/MixKernels.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

using F = __m256;
using I = __m256i;
constexpr uint32_t kLanes = 8;
constexpr const char* kName = "avx2";

inline F LoadF(const float* p) { return _mm256_loadu_ps(p); }
inline void StoreF(float* p, F v) { _mm256_storeu_ps(p, v); }
inline F SetF(float v) { return _mm256_set1_ps(v); }
inline F AddF(F a, F b) { return _mm256_add_ps(a, b); }
inline F SubF(F a, F b) { return _mm256_sub_ps(a, b); }
inline F MulF(F a, F b) { return _mm256_mul_ps(a, b); }
inline F MinF(F a, F b) { return _mm256_min_ps(a, b); }
inline F MaxF(F a, F b) { return _mm256_max_ps(a, b); }
inline I CmpGeF(F a, F b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_GE_OQ)); }
inline I CmpLeF(F a, F b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_LE_OQ)); }
inline I TruncI(F a) { return _mm256_cvttps_epi32(a); }
inline F ToF(I a) { return _mm256_cvtepi32_ps(a); }
inline I LoadI(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void StoreI(int32_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline I SetI(int32_t v) { return _mm256_set1_epi32(v); }
inline I AddI(I a, I b) { return _mm256_add_epi32(a, b); }
inline I SubI(I a, I b) { return _mm256_sub_epi32(a, b); }
inline I OrI(I a, I b) { return _mm256_or_si256(a, b); }
inline bool AllZero(I a) { return _mm256_testz_si256(a, a) != 0; }
inline I MulLo32(I a, I b) { return _mm256_mullo_epi32(a, b); }
template <int N> inline I Slli32(I v) { return _mm256_slli_epi32(v, N); }
template <int N> inline I Srai32(I v) { return _mm256_srai_epi32(v, N); }
inline I LoadMono(const int16_t* p) { return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
inline I LoadFrames(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
// Interleaving acts within each 128-bit half; the halves are then put in order.
inline void Interleave(I a, I b, I& lo, I& hi) {
    const I l = _mm256_unpacklo_epi32(a, b), h = _mm256_unpackhi_epi32(a, b);
    lo = _mm256_permute2x128_si256(l, h, 0x20);
    hi = _mm256_permute2x128_si256(l, h, 0x31);
}

#include "sound/MixKernelsSimd.inc"

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const MixKernels* GetMixKernelsAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &kTable : nullptr;
}
