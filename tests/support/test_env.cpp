/*
 * Gives the shared test helpers their bodies. The temporary folder comes from mkdtemp and goes
 * with all its contents, the fake clock routes platform time through a lambda reading its own
 * field, and the writers create missing parent folders first.
 */
#include "test_env.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/image.h"

namespace testenv {

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "kelp-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside templ's buffer, so templ then names the created folder;
  // failing ends the whole run.
  if (mkdtemp(templ.data()) == nullptr) std::abort();
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

FakeClock::FakeClock(int start) : now(start) {
  // The lambda captures this, and the destructor clears the source.
  platform::SetMillisecsSource([this] { return now; });
}

FakeClock::~FakeClock() { platform::SetMillisecsSource(nullptr); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WritePng(const std::string& path, int w, int h, uint32_t argb) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  platform::Pixmap p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.WritePixel(x, y, argb);
  ASSERT_TRUE(platform::SavePixmapPNG(p, path)) << path;
}

std::string ReadUntilClosed(int fd) {
  std::string text;
  char buf[4096];
  // read returns 0 once every writer has closed, or -1 on error; either one ends the loop.
  for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(got));
  return text;
}

bool DropRootsFileOverride() {
  // A process that is not root counts as having nothing to give up.
  if (geteuid() != 0) return true;
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &head, caps) != 0) return false;
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    // Capabilities are kept in 32-bit words, so capability 34 would be bit 2 of word 1.
    const uint32_t bit = 1u << (cap % 32);
    caps[cap / 32].effective &= ~bit;
    caps[cap / 32].permitted &= ~bit;
    caps[cap / 32].inheritable &= ~bit;
  }
  return syscall(SYS_capset, &head, caps) == 0;
}

}  // namespace testenv
