#include "platform/stretch_row.h"

#include "platform/raster_wide.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KELP_WIDE_STRETCH 1
#endif

namespace platform::internal {

namespace {

void Plain(uint32_t* out, const uint32_t* in, const int* src, int count) {
  for (int i = 0; i < count; ++i) out[i] = in[src[i]];
}

#if defined(KELP_WIDE_STRETCH)

// A step's source pixels lie within one load of the first (a stretch up, or
// a mild one down): one load and a shuffle. Further apart: a gather. Loads
// never reach past the last source pixel named.
#define KELP_AVX2 __attribute__((target("avx2")))
#define KELP_AVX512 __attribute__((target("avx2,avx512f")))

KELP_AVX512 void Stretch16(uint32_t* out, const uint32_t* in, const int* src, int count) {
  for (int x = 0; x < count; x += 16) {
    const int n = count - x < 16 ? count - x : 16;
    const __mmask16 lanes = __mmask16(n == 16 ? 0xFFFFu : (1u << n) - 1u);
    const __m512i at = _mm512_maskz_loadu_epi32(lanes, src + x);
    const int first = src[x], span = src[x + n - 1] - first + 1;
    __m512i pixels;
    if (span <= 16) {
      const __mmask16 reach = __mmask16(span == 16 ? 0xFFFFu : (1u << span) - 1u);
      const __m512i run = _mm512_maskz_loadu_epi32(reach, in + first);
      pixels = _mm512_permutexvar_epi32(_mm512_sub_epi32(at, _mm512_set1_epi32(first)), run);
    } else {
      pixels = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, at, in, 4);
    }
    _mm512_mask_storeu_epi32(out + x, lanes, pixels);
  }
}

KELP_AVX2 void Stretch8(uint32_t* out, const uint32_t* in, const int* src, int count) {
  const __m256i order = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int x = 0; x < count; x += 8) {
    const int n = count - x < 8 ? count - x : 8;
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), order);
    const __m256i at = _mm256_maskload_epi32(src + x, lanes);
    const int first = src[x], span = src[x + n - 1] - first + 1;
    __m256i pixels;
    if (span <= 8) {
      const __m256i reach = _mm256_cmpgt_epi32(_mm256_set1_epi32(span), order);
      const __m256i run = _mm256_maskload_epi32(reinterpret_cast<const int*>(in + first), reach);
      pixels = _mm256_permutevar8x32_epi32(run, _mm256_sub_epi32(at, _mm256_set1_epi32(first)));
    } else {
      pixels = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(in), at, lanes, 4);
    }
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out + x), lanes, pixels);
  }
}

#endif

}  // namespace

void StretchRow(uint32_t* out, const uint32_t* in, const int* src, int count) {
#if defined(KELP_WIDE_STRETCH)
  switch (WideBlendWidth()) {
    case 16:
      Stretch16(out, in, src, count);
      return;
    case 8:
      Stretch8(out, in, src, count);
      return;
    default:
      break;
  }
#endif
  Plain(out, in, src, count);
}

}  // namespace platform::internal
