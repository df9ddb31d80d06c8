#pragma once
// The fuzz targets' own assertion: a promise of the reader under test that
// does not hold stops the run with a crash libFuzzer keeps the input of, in
// every build (NDEBUG leaves it in).
#include <cstddef>
#include <cstdlib>

namespace fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace fuzz

// A target whose reader refuses inputs past a size defines this with the
// first size it must refuse (KELP_FUZZ_MAX_LEN(n) at file scope): its
// libFuzzer binary then grows inputs up to that size (-max_len), so that
// faults of size stay within reach. Unset, libFuzzer's own default holds.
extern "C" const size_t KelpFuzzMaxLen;
#define KELP_FUZZ_MAX_LEN(n) extern "C" const size_t KelpFuzzMaxLen = (n)
