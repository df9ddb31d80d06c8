#pragma once
// Shared test helpers: a temporary folder that is removed afterwards, a
// settable millisecond counter, and files written and read in one call.
#include <cstdint>
#include <string>

namespace testenv {

// A fresh, empty folder under the system's temporary folder.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// While alive, platform::Millisecs() returns `now`, which the test moves.
class FakeClock {
 public:
  explicit FakeClock(int start = 100000000);
  ~FakeClock();
  void Advance(int ms) { now += ms; }
  int now;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// A w x h PNG of one colour (0xAARRGGBB), its folders made; fails the test when it cannot be written.
void WritePng(const std::string& path, int w, int h, uint32_t argb);
// Everything read from `fd` until its writer closes it (a child's pipe).
std::string ReadUntilClosed(int fd);
// For a child process: when it runs as root, it gives up the capabilities
// that pass over file permissions, so a read-only folder holds for it too
// while it still reaches every folder it owns (wherever TMPDIR lies, with
// whatever modes). False when they could not be given up.
bool DropRootsFileOverride();

}  // namespace testenv
