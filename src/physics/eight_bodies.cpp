// The moves of Verlet and of the relaxation's corrections, eight bodies at a
// time, where the processor has AVX and the step's bodies stand in list order
// (and, for Verlet, the world has no forces and nothing sleeps): each body's
// fields are read side by side (eight cache lines, turned into one register a
// field), the velocities and short moves made for all eight at once, and
// written back the same way. A body whose move the short test does not settle
// makes its swept move as before, one at a time and in order. The sums are
// those of one body after another, bit for bit.
#include "physics/engine.h"
#include "physics/step_arrays.h"
#include "physics/vec8.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KELP_EIGHT_BODIES 1
#endif

namespace kelp {

#if defined(KELP_EIGHT_BODIES)
namespace {

#define KELP_AVX __attribute__((target("avx"), always_inline)) inline

// The four floats at `at` of eight records `stride` floats apart, each as a
// register of eight lanes (record q in lane q).
KELP_AVX void Fields(const float* at, size_t stride, __m256& f0, __m256& f1, __m256& f2, __m256& f3) {
#define KELP_ROWS(q) _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(at + (q) * stride)), \
                                          _mm_load_ps(at + ((q) + 4) * stride), 1)
  const __m256 r0 = KELP_ROWS(0), r1 = KELP_ROWS(1), r2 = KELP_ROWS(2), r3 = KELP_ROWS(3);
#undef KELP_ROWS
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
  const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
  f0 = _mm256_shuffle_ps(t0, t2, 0x44);
  f1 = _mm256_shuffle_ps(t0, t2, 0xee);
  f2 = _mm256_shuffle_ps(t1, t3, 0x44);
  f3 = _mm256_shuffle_ps(t1, t3, 0xee);
}

// The inverse: four floats at `at` of eight records from four registers.
KELP_AVX void Put(float* at, size_t stride, __m256 f0, __m256 f1, __m256 f2, __m256 f3) {
  const __m256 t0 = _mm256_unpacklo_ps(f0, f1), t1 = _mm256_unpackhi_ps(f0, f1);
  const __m256 t2 = _mm256_unpacklo_ps(f2, f3), t3 = _mm256_unpackhi_ps(f2, f3);
  const __m256 r0 = _mm256_shuffle_ps(t0, t2, 0x44), r1 = _mm256_shuffle_ps(t0, t2, 0xee);
  const __m256 r2 = _mm256_shuffle_ps(t1, t3, 0x44), r3 = _mm256_shuffle_ps(t1, t3, 0xee);
#define KELP_PUT(q, r)                                                   \
  _mm_store_ps(at + (q) * stride, _mm256_castps256_ps128(r));            \
  _mm_store_ps(at + ((q) + 4) * stride, _mm256_extractf128_ps(r, 1))
  KELP_PUT(0, r0);
  KELP_PUT(1, r1);
  KELP_PUT(2, r2);
  KELP_PUT(3, r3);
#undef KELP_PUT
}

KELP_AVX __m256 Lanes(float v) { return _mm256_set1_ps(v); }
// All bits set where the lane, read as a whole number, is 0 (in halves:
// AVX compares whole numbers four at a time).
KELP_AVX __m256 IsZero(__m256 v) {
  const __m128i z = _mm_setzero_si128();
  const __m128i lo = _mm_cmpeq_epi32(_mm_castps_si128(_mm256_castps256_ps128(v)), z);
  const __m128i hi = _mm_cmpeq_epi32(_mm_castps_si128(_mm256_extractf128_ps(v, 1)), z);
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_castsi128_ps(lo)), _mm_castsi128_ps(hi), 1);
}
// Where the mask (whole lanes set or clear) is set, a; else b. (Not blendv:
// GCC takes its sign-bit test apart lane by lane without AVX2.)
KELP_AVX __m256 Select(__m256 mask, __m256 a, __m256 b) {
  return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}
KELP_AVX __m256 Between(__m256 lo, __m256 v, __m256 hi) {  // lo < v < hi
  return _mm256_and_ps(_mm256_cmp_ps(lo, v, _CMP_LT_OQ), _mm256_cmp_ps(v, hi, _CMP_LT_OQ));
}

// MoveBody's short move that meets no static: whole lanes set where (x, y)
// moved by (dx, dy) needs no more than the move.
KELP_AVX __m256 ShortMove(__m256 x, __m256 y, __m256 dx, __m256 dy, __m256 radius, const StaticFree* free) {
  __m256 x0, x1, y0, y1;
  Fields(reinterpret_cast<const float*>(free), sizeof(StaticFree) / sizeof(float), x0, x1, y0, y1);
  const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy));
  const __m256 nx = _mm256_add_ps(x, dx), ny = _mm256_add_ps(y, dy);
  __m256 fits = _mm256_and_ps(Between(Lanes(1e-12f), d2, Lanes(200.0f)), _mm256_cmp_ps(radius, Lanes(1e6f), _CMP_LT_OQ));
  fits = _mm256_and_ps(fits, _mm256_cmp_ps(d2, _mm256_mul_ps(_mm256_mul_ps(Lanes(0.98f), radius), radius), _CMP_LT_OQ));
  const __m256 inBox =
      _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(x0, nx, _CMP_LE_OQ), _mm256_cmp_ps(nx, x1, _CMP_LE_OQ)),
                    _mm256_and_ps(_mm256_cmp_ps(y0, ny, _CMP_LE_OQ), _mm256_cmp_ps(ny, y1, _CMP_LE_OQ)));
  return _mm256_and_ps(fits, inBox);
}

// Lanes of `movable` whose move is neither short (`moved`) nor nothing.
KELP_AVX int Swept(__m256 movable, __m256 moved, __m256 dx, __m256 dy) {
  const __m256 zero = _mm256_setzero_ps();
  const __m256 still = _mm256_and_ps(_mm256_cmp_ps(dx, zero, _CMP_EQ_OQ), _mm256_cmp_ps(dy, zero, _CMP_EQ_OQ));
  return _mm256_movemask_ps(_mm256_andnot_ps(_mm256_or_ps(moved, still), movable));
}

}  // namespace

struct VerletPass {
  // Bodies [0, count) of the step's copy, count a multiple of eight.
  __attribute__((target("avx"))) static void Run(TPhysEngine& e, size_t count, float dt2) {
    StepBody* const bodies = e.step_->bodies.data();
    const StaticFree* const free = e.step_->free.data();
    const __m256 stop = Lanes(e.STOPLIMIT), colStop = Lanes(e.COLSTOPLIMIT);
    const __m256 negStop = Lanes(-e.STOPLIMIT), negColStop = Lanes(-e.COLSTOPLIMIT);
    const __m256 gravityX = Lanes(e.GRAVITYX), gravity = Lanes(e.GRAVITY), gravityY = Lanes(e.GRAVITYY);
    const __m256 step2 = Lanes(dt2), zero = _mm256_setzero_ps(), half = Lanes(0.5f);
    for (size_t at = 0; at < count; at += 8) {
      StepBody* const p = bodies + at;
      float* const f = reinterpret_cast<float*>(p);
      constexpr size_t kBody = sizeof(StepBody) / sizeof(float);
      static_assert(offsetof(StepBody, mass) == 24 && offsetof(StepBody, friction) == 32 &&
                    offsetof(StepBody, static_) == 40 && offsetof(StepBody, inactive) == 48 &&
                    offsetof(StepBody, col_occured) == 52 && sizeof(StaticFree) == 8 * sizeof(float));
      __m256 x, y, ox, oy, tx, ty, mass, radius, friction, colFriction, pinned, underwater, inactive, colOccured, flags,
          unused;
      Fields(f, kBody, x, y, ox, oy);
      Fields(f + 4, kBody, tx, ty, mass, radius);
      Fields(f + 8, kBody, friction, colFriction, pinned, underwater);
      Fields(f + 12, kBody, inactive, colOccured, flags, unused);
      const __m256 calm = IsZero(colOccured);  // no contact with a static in the last step
      // The velocity, damped after a contact with a static, else stopped when slow.
      __m256 vx = _mm256_sub_ps(x, ox), vy = _mm256_sub_ps(y, oy);
      const __m256 k = _mm256_mul_ps(_mm256_add_ps(colFriction, friction), half);
      const __m256 cvx = _mm256_andnot_ps(Between(negColStop, vx, colStop), _mm256_mul_ps(k, vx));
      const __m256 cvy = _mm256_andnot_ps(Between(negColStop, vy, colStop), _mm256_mul_ps(k, vy));
      vx = Select(calm, _mm256_andnot_ps(Between(negStop, vx, stop), vx), cvx);
      vy = Select(calm, _mm256_andnot_ps(Between(negStop, vy, stop), vy), cvy);
      // The move (no forces: their sums are 0), as Verlet hands it to MoveBody.
      const __m256 movable = _mm256_and_ps(_mm256_cmp_ps(mass, zero, _CMP_GT_OQ), IsZero(pinned));
      const __m256 km = _mm256_div_ps(step2, mass);
      const __m256 none = _mm256_mul_ps(zero, km);
      const __m256 dx = _mm256_add_ps(_mm256_add_ps(vx, none), _mm256_mul_ps(gravityX, km));
      const __m256 dy = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(vy, none), _mm256_mul_ps(gravity, km)),
                                      _mm256_mul_ps(gravityY, km));
      const __m256 moved = _mm256_and_ps(movable, ShortMove(x, y, dx, dy, radius, free + at));
      const int swept = Swept(movable, moved, dx, dy);
      // Positions and previous positions back, four fields a body.
      Put(f, kBody, Select(moved, _mm256_add_ps(x, dx), x), Select(moved, _mm256_add_ps(y, dy), y),
          x, y);
      // After a contact its friction was used up; every body is awake.
      for (int bits = ~_mm256_movemask_ps(calm) & 0xff; bits; bits &= bits - 1) {
        StepBody& b = p[__builtin_ctz(bits)];
        b.col_friction = 0;
        b.col_occured = 0;
      }
      if (_mm256_movemask_ps(IsZero(inactive)) != 0xff)
        for (int q = 0; q < 8; ++q) p[q].inactive = 0;
      if (swept) {
        alignas(32) float mx[8], my[8];
        _mm256_store_ps(mx, dx);
        _mm256_store_ps(my, dy);
        for (int bits = swept; bits; bits &= bits - 1) {
          const int q = __builtin_ctz(bits);
          const float cx = p[q].x, cy = p[q].y;
          e.step_->freeStale[at + q] = 1;
          e.MoveBodyTested(static_cast<uint32_t>(at + q), mx[q], my[q]);
          p[q].ox = cx;
          p[q].oy = cy;
        }
      }
    }
  }
};

// The relaxation's corrections: each body not pinned moves by them, and
// they start again from 0.
struct CorrectionPass {
  __attribute__((target("avx"))) static void Run(TPhysEngine& e, size_t count) {
    StepBody* const bodies = e.step_->bodies.data();
    const StaticFree* const free = e.step_->free.data();
    constexpr size_t kBody = sizeof(StepBody) / sizeof(float);
    const __m256 zero = _mm256_setzero_ps();
    for (size_t at = 0; at < count; at += 8) {
      StepBody* const p = bodies + at;
      float* const f = reinterpret_cast<float*>(p);
      __m256 x, y, ox, oy, tx, ty, mass, radius, friction, colFriction, pinned, underwater;
      Fields(f, kBody, x, y, ox, oy);
      Fields(f + 4, kBody, tx, ty, mass, radius);
      Fields(f + 8, kBody, friction, colFriction, pinned, underwater);
      const __m256 movable = IsZero(pinned);
      const __m256 moved = _mm256_and_ps(movable, ShortMove(x, y, tx, ty, radius, free + at));
      const int swept = Swept(movable, moved, tx, ty);
      Put(f, kBody, Select(moved, _mm256_add_ps(x, tx), x), Select(moved, _mm256_add_ps(y, ty), y), ox, oy);
      Put(f + 4, kBody, zero, zero, mass, radius);
      if (swept) {
        alignas(32) float mx[8], my[8];
        _mm256_store_ps(mx, tx);
        _mm256_store_ps(my, ty);
        for (int bits = swept; bits; bits &= bits - 1) {
          const int q = __builtin_ctz(bits);
          e.step_->freeStale[at + q] = 1;
          e.MoveBodyTested(static_cast<uint32_t>(at + q), mx[q], my[q]);
        }
      }
    }
  }
};

#undef KELP_AVX
#endif

size_t TPhysEngine::VerletByEights(float dt2) {
#if defined(KELP_EIGHT_BODIES)
  const StepArrays& s = *step_;
  if (!s.ordered || !vec8::Wide()) return 0;
  const size_t count = s.order.size() & ~size_t{7};
  VerletPass::Run(*this, count, dt2);
  return count;
#else
  (void)dt2;
  return 0;
#endif
}

size_t TPhysEngine::CorrectByEights() {
#if defined(KELP_EIGHT_BODIES)
  const StepArrays& s = *step_;
  if (!s.ordered || !vec8::Wide()) return 0;
  const size_t count = s.order.size() & ~size_t{7};
  CorrectionPass::Run(*this, count);
  return count;
#else
  return 0;
#endif
}

}  // namespace kelp
