/*
 * Replaces the global operator new and delete, except under AddressSanitizer, with versions that
 * check one process-wide byte bound kept in atomics. An AllocationLimit sets that bound when
 * built, after zeroing the refused count and largest request, and puts it back to zero when
 * destroyed. While the bound is zero, each request goes straight to malloc. A request over the
 * bound is counted, its size is folded into the largest seen, and it is answered with
 * std::bad_alloc. LimitAddressSpaceGrowth reads VmSize through StatusKiB and caps RLIMIT_AS at
 * that size plus the given growth.
 */
#include "alloc_limit.h"

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELP_NO_ALLOC_LIMIT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KELP_NO_ALLOC_LIMIT 1
#endif

namespace testenv {
namespace {
std::atomic<size_t> g_limit{0};  // 0: no limit
std::atomic<int> g_refused{0};
std::atomic<size_t> g_largest{0};
}  // namespace

AllocationLimit::AllocationLimit(size_t max_bytes) {
  g_refused = 0;
  g_largest = 0;
  g_limit = max_bytes;
}
AllocationLimit::~AllocationLimit() { g_limit = 0; }
int AllocationLimit::Refused() const { return g_refused; }
size_t AllocationLimit::Largest() const { return g_largest; }

#ifdef KELP_NO_ALLOC_LIMIT
bool AllocationLimit::Available() { return false; }
#else
bool AllocationLimit::Available() { return true; }
#endif

long StatusKiB(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  char line[256];
  long kib = -1;
  while (f && std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, std::strlen(field)) == 0) kib = std::atol(line + std::strlen(field));
  if (f) std::fclose(f);
  return kib;
}

bool LimitAddressSpaceGrowth(long mib) {
  const long kib = StatusKiB("VmSize:");
  if (!AllocationLimit::Available() || kib < 0) return false;
  rlimit limit{};
  // Example: a VmSize of 100000 KiB and mib 64 give (100000 + 65536) KiB, and the outer * 1024
  // turns that into bytes for both the soft and hard limit.
  limit.rlim_cur = limit.rlim_max = rlim_t(kib + mib * 1024) * 1024;
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace testenv

#ifndef KELP_NO_ALLOC_LIMIT
namespace {
void* Allocate(std::size_t n) {
  if (const size_t limit = testenv::g_limit.load(std::memory_order_relaxed); limit && n > limit) {
    ++testenv::g_refused;
    size_t seen = testenv::g_largest;
    // On failure compare_exchange_weak reloads seen, so the loop stops once the stored largest is
    // at least n.
    while (n > seen && !testenv::g_largest.compare_exchange_weak(seen, n)) {
    }
    throw std::bad_alloc();
  }
  // A zero-byte new asks malloc for one byte, so a null result from malloc(0) cannot be mistaken
  // for failure.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
