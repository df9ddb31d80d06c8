#pragma once
// An archive's entries found in its bytes (an archive inside another one
// too, as a level pack in "data/data.pak"), and an entry damaged, named away
// or moved outside its archive in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/files/pak.h"

namespace pakbytes {

inline int32_t ReadInt(const std::string& bytes, int64_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[static_cast<size_t>(at + i)]);
  return static_cast<int32_t>(v);
}

// Where an entry's directory line and its contents lie in the bytes.
struct Entry {
  int64_t dir = -1, at = 0, size = 0;
};

// The entry `name` of the archive that begins at `base`; a test failure when there is none.
inline Entry Find(const std::string& bytes, int64_t base, const std::string& name) {
  const int32_t count = ReadInt(bytes, base);
  for (int32_t i = 0; i < count; ++i) {
    const int64_t dir = base + 4 + int64_t{i} * kelp::PakEntrySize;
    std::string stored;
    for (int k = 0; k < kelp::PakNameLength; ++k)
      stored += static_cast<char>(static_cast<unsigned char>(bytes[static_cast<size_t>(dir + k)]) - 3);
    if (kelp::PakKey(stored) == name)
      return {dir, base + ReadInt(bytes, dir + kelp::PakNameLength + 4), ReadInt(bytes, dir + kelp::PakNameLength)};
  }
  ADD_FAILURE() << name << " is not in the archive";
  return {};
}

// Up to 200 bytes in the middle of the entry changed.
inline void Damage(std::string& bytes, const Entry& e) {
  const int64_t from = e.at + e.size / 2 - (e.size < 200 ? e.size / 2 : 100);
  for (int64_t i = from; i < from + (e.size < 200 ? e.size : 200); ++i)
    bytes[static_cast<size_t>(i)] = static_cast<char>(~bytes[static_cast<size_t>(i)]);
}

// The entry named `other` instead: the archive no longer holds its file.
inline void Rename(std::string& bytes, const Entry& e, const std::string& other) {
  for (int k = 0; k < kelp::PakNameLength; ++k)
    bytes[static_cast<size_t>(e.dir + k)] =
        static_cast<char>((k < static_cast<int>(other.size()) ? other[static_cast<size_t>(k)] : ' ') + 3);
}

// The entry's offset put past the end of the archive that holds it
// (`archiveSize` bytes): its directory lies.
inline void PointPastEnd(std::string& bytes, const Entry& e, int64_t archiveSize) {
  const uint32_t offset = static_cast<uint32_t>(archiveSize + 1000);
  for (int i = 0; i < 4; ++i)
    bytes[static_cast<size_t>(e.dir + kelp::PakNameLength + 4 + i)] = static_cast<char>(offset >> (8 * i) & 0xFF);
}

}  // namespace pakbytes
