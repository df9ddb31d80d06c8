// "records.dat": any bytes are either whole records, which write and read
// back the same, or refused without adding a record; nothing larger than the
// largest file the game writes is taken.
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/level_record.h"
#include "fuzz_check.h"
#include "platform/stream.h"

// Not grown to the size bound (400 KB): at that size an input took 16 ms,
// nearly all of it converting names, and the fuzzer ran 60 inputs a second.
// The largest file the game writes, one a byte past it and the most records
// under the bound are seeds that the corpus runner reads whole.
KELP_FUZZ_MAX_LEN(16 << 10);

namespace {

using fuzz::Check;

std::vector<std::string> Dump() {
  std::vector<std::string> out;
  for (const auto& r : kelp::LevelRecords) {
    std::string s = std::to_string(r->id) + "/" + std::to_string(r->GameType);
    for (int i = 0; i < 3; ++i) s += "/" + r->name[i] + "=" + std::to_string(r->scores[i]);
    out.push_back(s);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelp::LevelRecords.Clear();
  platform::MemoryStream in(std::vector<uint8_t>(data, data + size));
  if (!kelp::TLevelRecord::Load(in)) {
    Check(kelp::LevelRecords.IsEmpty());
    return 0;
  }
  Check(size <= kelp::MaxRecordsFileSize);
  // One record per level byte and mode byte: a key met again is never read.
  std::bitset<256 * 256> keys;
  for (const auto& r : kelp::LevelRecords) {
    const size_t key = static_cast<size_t>(r->id) * 256 + static_cast<size_t>(r->GameType);
    Check(!keys.test(key));
    keys.set(key);
  }
  const std::vector<std::string> before = Dump();
  platform::MemoryStream out;
  Check(kelp::TLevelRecord::Write(out));
  out.Seek(0);
  kelp::LevelRecords.Clear();
  Check(kelp::TLevelRecord::Load(out));
  Check(Dump() == before);
  kelp::LevelRecords.Clear();
  return 0;
}
