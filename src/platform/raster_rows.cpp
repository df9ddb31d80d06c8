/*
 * Works out, for up to 64 canvas rows of one sorted triangle, each row's clipped pixel range and
 * the 16.16 texel at its first drawn pixel. FindRowStarts does this in doubles one row at a time.
 * FindRowStartsWide gives the same results four rows per step with AVX2, and returns false when
 * the processor lacks AVX2 so the caller can use the scalar path. Both clamp every double before
 * turning it into an integer.
 */
#include "platform/raster_rows.h"

#include <algorithm>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Only marks builds that compile the AVX2 path; whether it runs is still decided by the processor
// check in FindRowStartsWide.
#define KELP_WIDE_ROWS 1
#endif

namespace platform::internal {

namespace {

// One texel in 16.16 fixed point, so a texel coordinate of 1.0 becomes 65536.
constexpr double kOne = 65536.0;
// Multiplied by kOne, these bounds reach about 6.6e10, well inside int64_t and below the 2^51 that
// WholeToInt64 needs.
constexpr double kTexelLimit = 1e6;

// ceil and floor of finite values within the integer's range, without libm's calls.
inline int CeilInt(double x) {
  // int() truncates toward zero, so one is added only when that lands below x: 2.3 gives 2 then 3,
  // while -2.3 gives -2 and stays -2.
  const int i = int(x);
  return i + (double(i) < x);
}
inline int64_t Floor64(double x) {
  // The mirror of CeilInt: -2.3 truncates to -2, which lies above x, so the result is -3.
  const int64_t i = int64_t(x);
  return i - (double(i) > x);
}

}  // namespace

// A pixel is drawn when its centre x + 0.5 lies at or right of the left edge and left of the right
// edge, hence ceil(edge - 0.5) at both ends. For example, a left edge at 3.6 gives ceil(3.1) = 4,
// whose centre is 4.5. Triangles sharing an edge therefore split its pixels without overlap.
void FindRowStarts(const RowSetup& t, int y, int count, RowStarts& out) {
  for (int i = 0; i < count; ++i) {
    const double py = (y + i) + 0.5;
    const double x_long = t.ax + (py - t.ay) * t.long_step;
    // Above the middle corner the short side is a-b, and from b down it is b-c.
    const double x_short = py < t.by ? t.ax + (py - t.ay) * t.top_step : t.bx + (py - t.by) * t.bottom_step;
    const double left = t.short_left ? x_short : x_long, right = t.short_left ? x_long : x_short;
    // clip_left lies one left of the clip, so after the clamp the max with clip_x still bounds x0.
    const int x0 = std::max(t.clip_x, CeilInt(std::clamp(left - 0.5, t.clip_left, t.clip_right)));
    // The unclipped start of the row. The texel is taken there and stepped by su per pixel up to
    // x0: with first = 2 and x0 = 10, fu = floor(u * 65536) + 8 * su.
    const int first = CeilInt(std::clamp(left - 0.5, t.edge_left, t.edge_right));
    out.x0[i] = x0;
    out.x1[i] = CeilInt(std::clamp(right - 0.5, t.clip_left, t.clip_right));
    const double px = first + 0.5;
    const double u = std::clamp(t.au + t.dudx * (px - t.ax) + t.dudy * (py - t.ay), -kTexelLimit, kTexelLimit);
    const double v = std::clamp(t.av + t.dvdx * (px - t.ax) + t.dvdy * (py - t.ay), -kTexelLimit, kTexelLimit);
    out.fu[i] = Floor64(u * kOne) + t.su * (x0 - first);
    out.fv[i] = Floor64(v * kOne) + t.sv * (x0 - first);
  }
}

#if defined(KELP_WIDE_ROWS)

namespace {

#define KELP_AVX2 __attribute__((target("avx2")))

// v held to [lo, hi] as std::clamp does for the finite values here.
KELP_AVX2 inline __m256d Clamp(__m256d v, __m256d lo, __m256d hi) { return _mm256_min_pd(_mm256_max_pd(v, lo), hi); }

// Whole numbers below 2^51 in size to 64-bit integers: added to 1.5 * 2^52
// they sit in the low bits of the mantissa.
KELP_AVX2 inline __m256i WholeToInt64(__m256d whole) {
  const __m256d magic = _mm256_set1_pd(6755399441055744.0);
  return _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(whole, magic)), _mm256_castpd_si256(magic));
}

// Texel coordinates within +-1e6 to 16.16, rounded down.
KELP_AVX2 inline __m256i Fixed(__m256d texel) {
  return WholeToInt64(
      _mm256_round_pd(_mm256_mul_pd(texel, _mm256_set1_pd(kOne)), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
}

KELP_AVX2 void Wide(const RowSetup& t, int y, int count, RowStarts& out) {
  // Everything read from the set-up is read once: stores to `out` could
  // otherwise alias it and bring the loads back into the loop.
  const __m256d half = _mm256_set1_pd(0.5), four = _mm256_set1_pd(4.0);
  const __m256d ax = _mm256_set1_pd(t.ax), ay = _mm256_set1_pd(t.ay), bx = _mm256_set1_pd(t.bx),
                by = _mm256_set1_pd(t.by);
  const __m256d long_step = _mm256_set1_pd(t.long_step), top_step = _mm256_set1_pd(t.top_step),
                bottom_step = _mm256_set1_pd(t.bottom_step);
  // All-ones or all-zero lanes, so that blendv picks the short or the long edge just as the scalar
  // ternary does.
  const __m256d short_left = _mm256_castsi256_pd(_mm256_set1_epi64x(t.short_left ? -1 : 0));
  const __m256d au = _mm256_set1_pd(t.au), dudx = _mm256_set1_pd(t.dudx), dudy = _mm256_set1_pd(t.dudy);
  const __m256d av = _mm256_set1_pd(t.av), dvdx = _mm256_set1_pd(t.dvdx), dvdy = _mm256_set1_pd(t.dvdy);
  const __m256d clip_left = _mm256_set1_pd(t.clip_left), clip_right = _mm256_set1_pd(t.clip_right);
  const __m256d edge_left = _mm256_set1_pd(t.edge_left), edge_right = _mm256_set1_pd(t.edge_right);
  const __m256i su = _mm256_set1_epi64x(t.su), sv = _mm256_set1_epi64x(t.sv);
  const __m256d low = _mm256_set1_pd(-kTexelLimit), high = _mm256_set1_pd(kTexelLimit);
  const __m128i clip_x = _mm_set1_epi32(t.clip_x);
  // Row centres: whole numbers and halves, so stepping them is exact.
  __m256d py = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3))), half);
  // Each step stores four rows, so when count is not a multiple of four the last step fills rows
  // past count. The cap at kRows, itself a multiple of four, keeps those stores inside the arrays.
  for (int i = 0; i < count; i += 4, py = _mm256_add_pd(py, four)) {
    const __m256d from_a = _mm256_sub_pd(py, ay);
    const __m256d x_long = _mm256_add_pd(ax, _mm256_mul_pd(from_a, long_step));
    const __m256d x_top = _mm256_add_pd(ax, _mm256_mul_pd(from_a, top_step));
    const __m256d x_bottom = _mm256_add_pd(bx, _mm256_mul_pd(_mm256_sub_pd(py, by), bottom_step));
    const __m256d x_short = _mm256_blendv_pd(x_bottom, x_top, _mm256_cmp_pd(py, by, _CMP_LT_OQ));
    const __m256d left = _mm256_blendv_pd(x_long, x_short, short_left);
    const __m256d right = _mm256_blendv_pd(x_short, x_long, short_left);
    // Rounding up after the clamp is the scalar CeilInt(clamp(...)).
    const __m256d left_edge = _mm256_round_pd(Clamp(_mm256_sub_pd(left, half), clip_left, clip_right),
                                              _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    const __m256d right_edge = _mm256_round_pd(Clamp(_mm256_sub_pd(right, half), clip_left, clip_right),
                                               _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    const __m256d first_edge = _mm256_round_pd(Clamp(_mm256_sub_pd(left, half), edge_left, edge_right),
                                               _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    // The values are already whole, so the truncating conversion is exact.
    const __m128i x0 = _mm_max_epi32(clip_x, _mm256_cvttpd_epi32(left_edge));
    const __m128i first = _mm256_cvttpd_epi32(first_edge);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.x0 + i), x0);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.x1 + i), _mm256_cvttpd_epi32(right_edge));
    const __m256d from_left = _mm256_sub_pd(_mm256_add_pd(_mm256_cvtepi32_pd(first), half), ax);
    const __m256d u = _mm256_add_pd(_mm256_add_pd(au, _mm256_mul_pd(dudx, from_left)), _mm256_mul_pd(dudy, from_a));
    const __m256d v = _mm256_add_pd(_mm256_add_pd(av, _mm256_mul_pd(dvdx, from_left)), _mm256_mul_pd(dvdy, from_a));
    // Steps in 32 bits (|su|, |sv| < 2^31 and |x0 - first| < 2^31) to 64-bit products.
    const __m256i skipped = _mm256_cvtepi32_epi64(_mm_sub_epi32(x0, first));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.fu + i),
                       _mm256_add_epi64(Fixed(Clamp(u, low, high)), _mm256_mul_epi32(su, skipped)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.fv + i),
                       _mm256_add_epi64(Fixed(Clamp(v, low, high)), _mm256_mul_epi32(sv, skipped)));
  }
}

}  // namespace

bool FindRowStartsWide(const RowSetup& t, int y, int count, RowStarts& out) {
  // The processor is asked only once, on the first call.
  static const bool ready = __builtin_cpu_supports("avx2");
  if (!ready) return false;
  // count is capped here so that Wide never writes beyond the RowStarts arrays.
  Wide(t, y, std::min(count, RowStarts::kRows), out);
  return true;
}

#else

// Builds without the x86 path always report false, and callers then use FindRowStarts.
bool FindRowStartsWide(const RowSetup&, int, int, RowStarts&) { return false; }

#endif

}  // namespace platform::internal
