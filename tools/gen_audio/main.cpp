// gen_audio: synthesises the game's sound effects (WAV) and writes their
// manifest (id, kind, file, loop) for the resource-list assembler. The music
// comes from gen_music.
#include <cstdio>
#include <filesystem>

#include "jobs.h"
#include "sounds.h"
#include "tool_args.h"

namespace fs = std::filesystem;
using namespace kelp::audio;

const tool_args::Tool kTool{
    "gen_audio",
    "usage: gen_audio <program folder> <manifest>\n"
    "\n"
    "Synthesises the game's sound effects into <program folder>/data/snd/ (WAV) and\n"
    "writes their manifest (id, kind, file, loop) for the resource-list assembler.\n",
    {}};

int main(int argc, char** argv) {
  tool_args::Args parsed;
  // A non-negative result from Parse is an exit code to return at once; only a negative one goes
  // on to the operands.
  if (const int rc = tool_args::Parse(argc, argv, kTool, parsed); rc >= 0) return rc;
  const std::vector<std::string>& a = parsed.Operands();
  if (a.size() != 2) return tool_args::Refuse(kTool, "wants a program folder and a manifest");
  const fs::path root = a[0];
  std::error_code ec;
  // Errors land in ec and are not checked here.
  fs::create_directories(root / "data" / "snd", ec);
  std::vector<Job> jobs;
  for (const SoundSpec& s : AllSounds()) {
    const std::string rel = std::string("data/snd/") + s.file + ".wav";
    // Each sound becomes a tab-separated manifest line of id, kind, relative path and loop flag,
    // plus a lambda capturing root, rel and the spec by value, since RunJobs calls it after this
    // loop ends.
    jobs.push_back({std::string(s.id) + "\tsound\t" + rel + "\t" + std::to_string(s.loop),
                    [root, rel, s] { return WriteWav((root / rel).string(), s.make()); }});
  }
  return RunJobs(jobs, a[1], "gen_audio");
}
