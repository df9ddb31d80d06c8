/*
 * Builds the folder a soak run plays from, out of this program and the game data beside it.
 * GameInWorkFolder links the data and hard-links or copies the program. DamagedCopy copies
 * everything, then harms one data file by cutting it short, scrambling bytes or removing it, with
 * every choice drawn from the caller's rng. Both empty `into` first. DamagedCopy returns the
 * copied program's path with a line that names the damage for the report.
 */
#include "soak_damage.h"

#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace soak {

namespace {

// What the game reads beside its program.
constexpr const char* kBeside[] = {"res.xml", "data", "screenbranding", "Kelp.png", "Kelp.ico"};

}  // namespace

fs::path GameInWorkFolder(const fs::path& self, const fs::path& into) {
  const fs::path from = self.parent_path();
  // Emptied first because create_symlink and copy_file, with their default options, throw when the
  // name already exists.
  fs::remove_all(into);
  fs::create_directories(into);
  for (const char* name : kBeside) {
    // Symbolic links, so the data is shared with the build folder rather than copied; a name
    // missing beside the program is simply left out.
    if (fs::exists(from / name)) fs::create_symlink(from / name, into / name);
  }
  // A hard link when the work folder is on the program's file system: the
  // kernel then names the program by the link, so its folder is `into`.
  std::error_code ec;
  fs::create_hard_link(self, into / "soak", ec);
  // Reached when the hard link fails, for instance across file systems; copy_file throws if the
  // copy fails too.
  if (ec) fs::copy_file(self, into / "soak");
  return into / "soak";
}

DamagedGame DamagedCopy(const fs::path& self, const fs::path& into, std::mt19937& rng) {
  const fs::path from = self.parent_path();
  fs::remove_all(into);
  fs::create_directories(into);
  for (const char* name : kBeside) {
    if (fs::exists(from / name)) fs::copy(from / name, into / name, fs::copy_options::recursive);
  }
  fs::copy_file(self, into / "soak");

  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(into)) {
    // Any file named soak, at any depth, is excluded, so the program itself is never the one
    // damaged.
    if (e.is_regular_file() && e.path().filename() != "soak") files.push_back(e.path());
  }
  DamagedGame out{into / "soak", "nothing"};
  // With no data beside the program, the copy runs undamaged and `what` stays "nothing".
  if (files.empty()) return out;
  // A quarter of the time one of the files every start reads.
  fs::path victim = files[std::uniform_int_distribution<size_t>(0, files.size() - 1)(rng)];
  // One draw in four (a 0 from 0..3) swaps the random pick for one of the listed files. If that
  // file was not copied, the first pick stands.
  if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
    static const char* kVital[] = {"res.xml", "data/lang/String.dat", "data/lang/Dialogs.dat", "screenbranding/config.xml"};
    const fs::path vital = into / kVital[std::uniform_int_distribution<size_t>(0, std::size(kVital) - 1)(rng)];
    if (fs::exists(vital)) victim = vital;
  }
  const auto size = fs::file_size(victim);
  const std::string rel = fs::relative(victim, into).string();
  switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
    case 0: {
      // keep is drawn from 0..size-1, so the file always ends up shorter: a 100-byte file keeps 0
      // to 99 bytes. An empty file stays at 0.
      const auto keep = size ? std::uniform_int_distribution<uintmax_t>(0, size - 1)(rng) : 0;
      fs::resize_file(victim, keep);
      out.what = rel + " cut to " + std::to_string(keep) + " of " + std::to_string(size) + " bytes";
      break;
    }
    case 1: {
      std::fstream f(victim, std::ios::in | std::ios::out | std::ios::binary);
      // The count is of writes, not of changed bytes: an offset can repeat, and a byte can be
      // rewritten with its own value. An empty file gets no writes, so size - 1 below is never
      // computed from 0.
      const int flips = size ? std::uniform_int_distribution<int>(1, 64)(rng) : 0;
      for (int i = 0; i < flips; ++i) {
        f.seekp(static_cast<std::streamoff>(std::uniform_int_distribution<uintmax_t>(0, size - 1)(rng)));
        f.put(static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)));
      }
      out.what = rel + " with " + std::to_string(flips) + " bytes scrambled";
      break;
    }
    default:
      fs::remove(victim);
      out.what = rel + " removed";
  }
  return out;
}

}  // namespace soak
