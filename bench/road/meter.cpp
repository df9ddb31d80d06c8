/*
 * Measures one process for the road benchmark: the steady clock, the CPU time of the process and
 * of the calling thread, and the process's age from the kernel's record of it. Meter::Begin clears
 * the frame list and stamps the wall and CPU clocks, Frame keeps work times only between Begin and
 * End, and End turns them into the CPU share and the median and 99th-percentile frame. Flag, Emit
 * and Fixed read arguments and write tab-separated result lines.
 */
#include "meter.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "platform/present_path.h"

namespace road {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double SinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last ')' is used because the command name inside the parentheses may hold spaces or ')'
  // itself; the fields after ") " start with the state.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // Field 22, counted from the state (field 3).
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  // Field 22 counts clock ticks from boot, so it is set against the boot-time clock rather than
  // the steady one.
  const double started = std::stod(field) / double(sysconf(_SC_CLK_TCK));
  return double(boot.tv_sec) + double(boot.tv_nsec) * 1e-9 - started;
}

void Meter::Begin() {
  running_ = true;
  work_.clear();
  excluded_ = 0;
  t0_ = Now();
  cpu0_ = ProcessCpuSeconds();
}

void Meter::Frame(double work_ms) {
  if (running_) work_.push_back(work_ms);
}

void Meter::End() {
  running_ = false;
  wall_s = Now() - t0_;
  // With several threads this can pass 100: 3 s of CPU over 2 s of wall gives 150.
  cpu_percent = wall_s > 0 ? 100.0 * (ProcessCpuSeconds() - cpu0_ - excluded_) / wall_s : 0;
  frames = static_cast<long>(work_.size());
  median_ms = p99_ms = 0;
  if (work_.empty()) return;
  std::sort(work_.begin(), work_.end());
  // An even count takes the upper middle: 4 frames give index 2.
  median_ms = work_[work_.size() / 2];
  // 50 frames give index 49, the slowest; the min keeps one frame at index 0.
  p99_ms = work_[std::min(work_.size() - 1, work_.size() * 99 / 100)];
}

std::vector<std::string> PathFields(const std::string& who) { return {"path", who, platform::PresentPath()}; }

std::string Flag(int argc, char** argv, const std::string& name, const std::string& fallback) {
  const std::string key = "--" + name;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == key && i + 1 < argc) return argv[i + 1];
    // A prefix test: "--name=" must open the argument.
    if (a.rfind(key + "=", 0) == 0) return a.substr(key.size() + 1);
  }
  return fallback;
}

void Emit(const std::string& path, const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + f;
  line += "\n";
  if (path.empty()) {
    std::cout << line << std::flush;
    return;
  }
  std::ofstream out(path, std::ios::app);
  out << line << std::flush;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace road
