// A whole profile file: any bytes are either a save that writes back byte for
// byte and reads back the same, or refused without touching the record; a
// file larger than any save is refused, and only a version text is taken
// for another version.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/profile.h"
#include "frontend/profile_file.h"
#include "fuzz_check.h"

using fuzz::Check;

KELP_FUZZ_MAX_LEN(kelp::MaxProfileFileSize + 1);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kelp::ProfileFileContent content;
  kelp::TGameData record;
  record.Level = -7;  // a mark: a refused file leaves the record as it was
  std::string why;
  const kelp::ProfileRead read = kelp::ReadProfileFile(bytes, "ver. 1.35", content, record, why);
  if (read == kelp::ProfileRead::OtherVersion) Check(kelp::LooksLikeVersion(content.version));
  if (read == kelp::ProfileRead::Ok) Check(size <= static_cast<size_t>(kelp::MaxProfileFileSize));
  if (read != kelp::ProfileRead::Ok || !content.hasData) {
    Check(record.Level == -7);
    Check(read == kelp::ProfileRead::Ok || !why.empty());
    return 0;
  }
  Check(kelp::CheckVillageBlock(record.VillageBlock));
  const std::string again = kelp::ProfileFileBytes(content.version, content.name, &record);
  Check(again == bytes);
  return 0;
}
