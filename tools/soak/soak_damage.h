#pragma once
// The game (this program, res.xml and the data folders beside it) set up in
// the soak's work folder: as it is for every run, or copied with one data file
// damaged for the --damage runs.
#include <filesystem>
#include <random>
#include <string>

namespace soak {

struct DamagedGame {
  std::filesystem::path executable;  // the copied soak program, run from there
  std::string what;                  // the file and what was done to it
};

// The game found beside `self` in `into` (emptied first): this program linked
// or copied, its data linked. Run from there, the game writes what it keeps
// beside itself (screenshots) into the work folder. Gives the program's path.
std::filesystem::path GameInWorkFolder(const std::filesystem::path& self, const std::filesystem::path& into);

// Copies the game found beside `self` to `into` (emptied first) and damages
// one file of it, chosen and harmed by `rng`.
DamagedGame DamagedCopy(const std::filesystem::path& self, const std::filesystem::path& into, std::mt19937& rng);

}  // namespace soak
