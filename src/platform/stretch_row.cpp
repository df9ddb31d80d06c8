/*
 * Stretches picture rows: NearestTaps and LinearTaps turn a source and destination width into
 * per-pixel source indices (and filter weights) in 16.16 fixed point, and StretchRow and LinearRow
 * then read `in` through those indices. MixRows blends two whole rows, which can serve to mix two
 * filtered rows. The row functions check WideBlendWidth at each call, run AVX-512 or AVX2 steps
 * when it allows, and finish any remainder with SSE2 or per-pixel loops doing the same sums. The
 * wide steps rely on tap indices that never decrease and lie inside `in`, as the tap functions
 * produce them.
 */
#include "platform/stretch_row.h"

#include <algorithm>

#include "platform/raster_wide.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Set only for GCC or Clang on x86, where target attributes compile AVX2 and AVX-512 bodies
// without build-wide flags; WideBlendWidth decides at run time whether they are used.
#define KELP_WIDE_STRETCH 1
#endif

namespace platform::internal {

namespace {

// The fallback when no wide width is reported: one pixel per iteration.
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
    // The last step may be partial: n = 5 gives mask 0x1F, so no index past `count` is loaded and
    // no output past it is stored.
    const __mmask16 lanes = __mmask16(n == 16 ? 0xFFFFu : (1u << n) - 1u);
    const __m512i at = _mm512_maskz_loadu_epi32(lanes, src + x);
    // Because `src` never decreases, the first and last index of a step bound every index in it:
    // indices 10 to 13 across sixteen outputs give span 4.
    const int first = src[x], span = src[x + n - 1] - first + 1;
    __m512i pixels;
    if (span <= 16) {
      const __mmask16 reach = __mmask16(span == 16 ? 0xFFFFu : (1u << span) - 1u);
      const __m512i run = _mm512_maskz_loadu_epi32(reach, in + first);
      // Active lanes get indices 0 to span - 1 into the loaded run; masked-off lanes pick some
      // pixel but are never stored.
      pixels = _mm512_permutexvar_epi32(_mm512_sub_epi32(at, _mm512_set1_epi32(first)), run);
    } else {
      // A scale of 4 steps the byte offsets one uint32_t per index.
      pixels = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, at, in, 4);
    }
    _mm512_mask_storeu_epi32(out + x, lanes, pixels);
  }
}

KELP_AVX2 void Stretch8(uint32_t* out, const uint32_t* in, const int* src, int count) {
  const __m256i order = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int x = 0; x < count; x += 8) {
    const int n = count - x < 8 ? count - x : 8;
    // All ones in each lane whose position is below n, so n = 3 enables lanes 0 to 2.
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), order);
    const __m256i at = _mm256_maskload_epi32(src + x, lanes);
    const int first = src[x], span = src[x + n - 1] - first + 1;
    __m256i pixels;
    if (span <= 8) {
      const __m256i reach = _mm256_cmpgt_epi32(_mm256_set1_epi32(span), order);
      const __m256i run = _mm256_maskload_epi32(reinterpret_cast<const int*>(in + first), reach);
      // The same run-and-shuffle as Stretch16, eight lanes wide.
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

void NearestTaps(int src, int dst, int first, int count, int* out) {
  if (src <= 0 || dst <= 0) return;
  // Worked case: src 320 over dst 640 gives step 0x8000; outputs 0, 1 and 2 land at 0x4000, 0xC000
  // and 0x14000, that is source pixels 0, 0 and 1.
  const uint64_t step = (uint64_t(src) << 16) / uint64_t(dst);
  uint64_t at = step / 2 + step * uint64_t(first);
  // The clamp keeps accumulated rounding at the right end inside the source row.
  for (int i = 0; i < count; ++i, at += step) out[i] = std::min(int(at >> 16), src - 1);
}

void LinearTaps(int src, int dst, int first, int count, int* left, int* right, uint64_t* weight) {
  if (src <= 0 || dst <= 0) return;
  constexpr int64_t kOne = int64_t(1) << 16;
  const int64_t step = (int64_t(src) << 16) / dst;
  // The first output centre, half a pixel in, in source pixels from the first source centre.
  const int64_t start = kOne / 2 * src / dst - kOne / 2;
  int64_t at = start + step * first;
  for (int i = 0; i < count; ++i, at += step) {
    int l = 0, w = 0;
    // Positions left of the first centre keep l = 0 and w = 0, holding the first pixel.
    if (at >= 0) {
      l = int(at >> 16);
      // The top seven bits of the fraction, in 128ths: at = 0x18000 gives l = 1, w = 64, halfway
      // between pixels 1 and 2.
      w = int(at >> 9) & 127;
      // Past the last pair of centres the last pixel is held, so no tap reaches index src.
      if (l > src - 2) l = src - 1, w = 0;
    }
    left[i] = l;
    // With zero weight the right tap equals the left, so it never names a pixel the weight would
    // ignore.
    right[i] = w > 0 ? l + 1 : l;
    // w = 64 becomes 0x0040004000400040, one copy per 16-bit channel lane.
    weight[i] = uint64_t(w) * 0x0001000100010001ull;
  }
}

namespace {

// Mixes each 8-bit channel separately; w must lie in 0 to 128, and 255 * 128 fits easily before
// the shift rounds down.
inline uint32_t MixPixel(uint32_t a, uint32_t b, uint32_t w) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= ((((a >> shift) & 255) * (128 - w) + ((b >> shift) & 255) * w) >> 7) << shift;
  return out;
}

#if defined(KELP_WIDE_STRETCH)
// Eight pixels a step, the same sums as below. Both taps of a step lie within
// eight source pixels of its first (a stretch up, or a mild one down): one
// load, reaching no further than the last tap, and two shuffles. Further
// apart: gathered.
KELP_AVX2 int LinearRow8(uint32_t* out, const uint32_t* in, const int* left, const int* right,
                         const uint64_t* weight, int count) {
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(128);
  const __m256i order = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const int* base = reinterpret_cast<const int*>(in);
  int i = 0;
  // Only whole groups of eight; the returned index tells LinearRow where to continue.
  for (; i + 8 <= count; i += 8) {
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + i));
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + i));
    // Relies on LinearTaps' taps never decreasing, so left[i] and right[i + 7] bound all sixteen
    // taps.
    const int first = left[i], span = right[i + 7] - first + 1;
    __m256i a, b;
    if (span <= 8) {
      const __m256i reach = _mm256_cmpgt_epi32(_mm256_set1_epi32(span), order);
      const __m256i run = _mm256_maskload_epi32(base + first, reach);
      const __m256i from = _mm256_set1_epi32(first);
      a = _mm256_permutevar8x32_epi32(run, _mm256_sub_epi32(l, from));
      b = _mm256_permutevar8x32_epi32(run, _mm256_sub_epi32(r, from));
    } else {
      a = _mm256_i32gather_epi32(base, l, 4);
      b = _mm256_i32gather_epi32(base, r, 4);
    }
    // Unpacking works within each half: pixels 0, 1, 4, 5 low, 2, 3, 6, 7 high.
    const __m256i w03 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i));
    const __m256i w47 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i + 4));
    // Each uint64_t weight is one pixel's four channel lanes: w_lo pairs pixels 0, 1 with 4, 5 and
    // w_hi pixels 2, 3 with 6, 7, matching the unpack order.
    const __m256i w_lo = _mm256_permute2x128_si256(w03, w47, 0x20), w_hi = _mm256_permute2x128_si256(w03, w47, 0x31);
    // 16-bit lanes hold at most 255 * 128 = 32640, and the shift rounds down exactly as MixPixel
    // does.
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_sub_epi16(full, w_lo)),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), w_lo)),
        7);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_sub_epi16(full, w_hi)),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), w_hi)),
        7);
    // Packing each half puts pixels 0 to 3 in the low half and 4 to 7 in the high, back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}
#endif

}  // namespace

void LinearRow(uint32_t* out, const uint32_t* in, const int* left, const int* right, const uint64_t* weight,
               int count) {
  int i = 0;
#if defined(KELP_WIDE_STRETCH)
  // LinearRow8 leaves the remainder, fewer than eight pixels, for the loops below.
  if (WideBlendWidth() >= 8) i = LinearRow8(out, in, left, right, weight, count);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(128);
  for (; i + 4 <= count; i += 4) {
    // SSE2 has no gather, so the four taps are read one by one.
    const __m128i a = _mm_set_epi32(int(in[left[i + 3]]), int(in[left[i + 2]]), int(in[left[i + 1]]), int(in[left[i]]));
    const __m128i b =
        _mm_set_epi32(int(in[right[i + 3]]), int(in[right[i + 2]]), int(in[right[i + 1]]), int(in[right[i]]));
    const __m128i w_lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + i));
    // weight + i + 2 covers pixels 2 and 3, the pair unpackhi works on.
    const __m128i w_hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + i + 2));
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(full, w_lo)),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w_lo)),
                                      7);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(full, w_hi)),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w_hi)),
                                      7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  // The per-pixel tail uses only the low 16 bits, the single copy of w.
  for (; i < count; ++i) out[i] = MixPixel(in[left[i]], in[right[i]], uint32_t(weight[i] & 0xFFFF));
}

void MixRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int weight, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Both weights are broadcast once; `weight` must lie in 0 to 128 for the 16-bit sums to stay in
  // range.
  const __m128i zero = _mm_setzero_si128(), wb = _mm_set1_epi16(short(weight)), wa = _mm_set1_epi16(short(128 - weight));
  for (; i + 4 <= count; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa), _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wb)), 7);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa), _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wb)), 7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  // Each pixel is read before its own output is written, which lets `out` be `a` or `b`.
  for (; i < count; ++i) out[i] = MixPixel(a[i], b[i], uint32_t(weight));
}

}  // namespace platform::internal
