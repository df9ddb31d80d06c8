#pragma once
// Where the soak's resident memory goes: the program's own live heap (as the
// allocator counts it) beside what the allocator holds from the system, and
// the resident set split into anonymous and file-backed pages.
#include <string>

namespace soak {

struct HeapStats {
  long live_kib = 0;  // bytes the program has allocated and not freed
  long heap_kib = 0;  // what the allocator holds for its heap (0 when unknown)
  long anon_kib = 0;  // RssAnon
  long file_kib = 0;  // RssFile
};

HeapStats ReadHeap();
// The process's resident set (VmRSS) in KiB; 0 when unknown.
long ResidentKiB();
// The process's peak resident set (VmHWM) in KiB; 0 when unknown.
long PeakResidentKiB();
// Hands what the allocator keeps of freed memory back to the system (under
// the sanitizer its quarantine too), so that a reading of the resident set
// right after counts what the program holds, not the allocator's leftovers.
void HandBackFreed();
// The sanitizer's own figures (its stack depot among them) to stderr.
void PrintAllocatorStats();
// "live L heap H anon A file F", KiB.
std::string HeapText(const HeapStats& h);

}  // namespace soak
