// Linked into every binary of the sanitizer build here, the fuzzers and the
// corpus runners: the leaks of the system's libraries, not the game's, listed
// in fuzz/lsan.supp (the list scripts/test hands to the tests).
// LSAN_OPTIONS=suppressions=... adds to it.
extern "C" const char* __lsan_default_suppressions() {
  return
#include "lsan_supp.inc"
      ;
}
