#pragma once
// Eight floats side by side on the compiler's vectors, for the parts of the
// step that make the same sums for many particles at once.
// The code is written once and inlined where it is used: a caller compiled
// for AVX (a function with __attribute__((target("avx")))) gets eight lanes
// an instruction, any other x86-64 caller four, others one. Every lane's sums
// are the scalar ones, bit for bit (no contraction, IEEE square root).
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
#define KELP_LANES_INLINE [[gnu::always_inline]] inline
#else
#define KELP_LANES_INLINE inline
#endif

namespace kelp::vec8 {

typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));

// Whether this processor runs the eight-lane kind (and it is not turned off).
bool Wide();
// Turns the eight-lane kind off (tests compare the two kinds).
void ForceNarrow(bool narrow);

#if defined(__SSE2__)
// In halves of four: the compiler's vectors have no square root, and an AVX
// caller joins the halves in a register.
KELP_LANES_INLINE void Sqrt(F8& v) {
  const __m128 lo = _mm_sqrt_ps(__builtin_shufflevector(v, v, 0, 1, 2, 3));
  const __m128 hi = _mm_sqrt_ps(__builtin_shufflevector(v, v, 4, 5, 6, 7));
  v = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
}
// Bit q: lane q of the mask is set.
KELP_LANES_INLINE uint32_t MoveMask(const I8& m) {
  const F8 f = (F8)m;
  return static_cast<uint32_t>(_mm_movemask_ps(__builtin_shufflevector(f, f, 0, 1, 2, 3)) |
                               _mm_movemask_ps(__builtin_shufflevector(f, f, 4, 5, 6, 7)) << 4);
}
#else
void Sqrt(F8& v);
KELP_LANES_INLINE uint32_t MoveMask(const I8& m) {
  uint32_t bits = 0;
  for (int q = 0; q < 8; ++q) bits |= static_cast<uint32_t>(m[q] != 0) << q;
  return bits;
}
#endif

}  // namespace kelp::vec8
