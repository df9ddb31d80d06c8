/*
 * Decides at run time whether eight-lane code runs: AVX support, probed once, unless a test forced
 * the narrow kind; without SSE2, square roots go lane by lane.
 */
#include "physics/vec8.h"

#include <cmath>

namespace kelp::vec8 {

namespace {
bool narrow = false;
}  // namespace

bool Wide() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool wide = __builtin_cpu_supports("avx");
  return wide && !narrow;
#else
  return false;
#endif
}

void ForceNarrow(bool on) { narrow = on; }

#if !defined(__SSE2__)
void Sqrt(F8& v) {
  for (int q = 0; q < 8; ++q) v[q] = std::sqrt(v[q]);
}
#endif

}  // namespace kelp::vec8
