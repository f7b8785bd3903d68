// The mixer kernels four samples a step with SSE2.
#include <emmintrin.h>

#include "sound/HalfBandUpsampler.h"
#include "sound/MixKernels.h"

namespace {

using F = __m128;
using I = __m128i;
constexpr uint32_t kLanes = 4;
constexpr const char* kName = "sse2";

inline F LoadF(const float* p) { return _mm_loadu_ps(p); }
inline void StoreF(float* p, F v) { _mm_storeu_ps(p, v); }
inline F SetF(float v) { return _mm_set1_ps(v); }
inline F AddF(F a, F b) { return _mm_add_ps(a, b); }
inline F SubF(F a, F b) { return _mm_sub_ps(a, b); }
inline F MulF(F a, F b) { return _mm_mul_ps(a, b); }
inline F MinF(F a, F b) { return _mm_min_ps(a, b); }
inline F MaxF(F a, F b) { return _mm_max_ps(a, b); }
// Each lane becomes all ones or all zeros, reinterpreted rather than converted: as an integer, a
// true lane is -1.
inline I CmpGeF(F a, F b) { return _mm_castps_si128(_mm_cmpge_ps(a, b)); }
inline I CmpLeF(F a, F b) { return _mm_castps_si128(_mm_cmple_ps(a, b)); }
// Drops the fraction towards zero whatever the rounding mode: 2.7 gives 2 and -2.7 gives -2.
inline I TruncI(F a) { return _mm_cvttps_epi32(a); }
inline F ToF(I a) { return _mm_cvtepi32_ps(a); }
inline I LoadI(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void StoreI(int32_t* p, I v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline I SetI(int32_t v) { return _mm_set1_epi32(v); }
inline I AddI(I a, I b) { return _mm_add_epi32(a, b); }
inline I SubI(I a, I b) { return _mm_sub_epi32(a, b); }
inline I OrI(I a, I b) { return _mm_or_si128(a, b); }
// A zero lane compares to four 0xFF bytes, so the 16-bit mask is full only when all four lanes are
// zero.
inline bool AllZero(I a) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF; }
// Without SSE4.1: the even and the odd lanes multiplied apart (the low half of an unsigned
// product is that of the signed one), then put back in order.
inline I MulLo32(I a, I b) {
    const I even = _mm_mul_epu32(a, b);
    // The multiply reads lanes 0 and 2 only; shifting by four bytes brings lanes 1 and 3 into
    // those places.
    const I odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
    // The shuffles gather the low halves as {0, 2} and {1, 3}, and the unpack restores the order
    // 0, 1, 2, 3.
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
template <int N> inline I Slli32(I v) { return _mm_slli_epi32(v, N); }
template <int N> inline I Srai32(I v) { return _mm_srai_epi32(v, N); }
inline I LoadMono(const int16_t* p) {
    // Loads eight bytes, exactly four samples, so nothing beyond them is read.
    const I v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    // Each sample fills both halves of its lane, and the arithmetic shift leaves it sign-extended:
    // 0xFFFE becomes 0xFFFEFFFE, then -2.
    return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
}
// Four stereo frames, one per 32-bit lane, with the first channel in the low half.
inline I LoadFrames(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// From a0..a3 and b0..b3, lo gets a0 b0 a1 b1 and hi gets a2 b2 a3 b3.
inline void Interleave(I a, I b, I& lo, I& hi) {
    lo = _mm_unpacklo_epi32(a, b);
    hi = _mm_unpackhi_epi32(a, b);
}

#include "sound/MixKernelsSimd.inc"

}  // namespace

const MixKernels& GetMixKernelsSse2() { return kTable; }
