#pragma once
// Runs code under an allocation limit instead of a clock: while an
// AllocationLimit is alive, any single operator new larger than its bound
// throws std::bad_alloc and is counted. Shows that a reader never sizes a
// buffer by a number it read from a file. Not available under AddressSanitizer,
// which owns operator new there; tests skip when Available() is false.
#include <cstddef>

namespace testenv {

class AllocationLimit {
 public:
  explicit AllocationLimit(size_t max_bytes);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;

  // Allocations refused so far, and the largest one asked for.
  int Refused() const;
  size_t Largest() const;

  static bool Available();
};

// This process's figure of /proc/self/status ("VmSize:", "VmPeak:"), in KiB;
// -1 when it has none.
long StatusKiB(const char* field);

// Limits this process's address space (RLIMIT_AS) to its present size plus
// `mib` MiB, so that even malloc, which AllocationLimit does not see, fails
// past it: for a child process that ends after the test. False when the
// sanitizers reserve address space of their own, or the limit cannot be set.
bool LimitAddressSpaceGrowth(long mib);

}  // namespace testenv
