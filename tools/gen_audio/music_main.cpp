// gen_music: composes and renders the game's music pieces into
// data/music/*.ogg (44.1 kHz stereo Vorbis), writes the credits as an XM
// module, data/music/credits.xm, and writes their manifest lines.
#include <cstdio>
#include <filesystem>

#include "credits_module.h"
#include "jobs.h"
#include "music.h"
#include "tool_args.h"

namespace fs = std::filesystem;
using namespace kelp::audio;

const tool_args::Tool kTool{
    "gen_music",
    "usage: gen_music <program folder> <manifest> [<folder for WAV copies>]\n"
    "\n"
    "Composes and renders the game's music into <program folder>/data/music/*.ogg\n"
    "(44.1 kHz stereo Vorbis), writes the credits as an XM module (credits.xm) and\n"
    "their manifest lines; with a third folder, a WAV copy of each piece too.\n",
    {}};

int main(int argc, char** argv) {
  tool_args::Args parsed;
  if (const int rc = tool_args::Parse(argc, argv, kTool, parsed); rc >= 0) return rc;
  const std::vector<std::string>& a = parsed.Operands();
  // Two operands, or three when WAV copies are wanted.
  if (a.size() != 2 && a.size() != 3) return tool_args::Refuse(kTool, "wants a program folder and a manifest");
  const fs::path root = a[0];
  // An empty path means no WAV copies; the job lambdas test for it.
  const fs::path wavs = a.size() == 3 ? fs::path(a[2]) : fs::path();
  std::error_code ec;
  fs::create_directories(root / "data" / "music", ec);
  // Folder creation errors go into ec and are not checked.
  if (!wavs.empty()) fs::create_directories(wavs, ec);
  std::vector<Job> jobs;
  for (const MusicSpec& m : AllMusic()) {
    const std::string rel = std::string("data/music/") + m.file + ".ogg";
    // The loop flag comes from the song as 1 or 0; the lambda copies the spec and both paths
    // because it runs after this loop.
    jobs.push_back({std::string(m.id) + "\tmusic\t" + rel + "\t" + (m.song.loops ? "1" : "0"), [root, rel, m, wavs] {
                      const Buffer pcm = RenderSong(m.song);
                      // The song is rendered once per job; a failed WAV copy ends the job before
                      // the OGG is written.
                      if (!wavs.empty() && !WriteWavStereo((wavs / (std::string(m.file) + ".wav")).string(), pcm))
                        return false;
                      return WriteOgg((root / rel).string(), pcm, 0.4f, m.song.title);
                    }});
  }
  // The credits module is always listed with loop 1, and its bytes are written straight through
  // stdio.
  jobs.push_back({"MUSIC_CREDITS\tmusic\tdata/music/credits.xm\t1", [root] {
                    const std::string bytes = kelp::modwrite::WriteXm(CreditsModule());
                    std::FILE* f = std::fopen((root / "data/music/credits.xm").string().c_str(), "wb");
                    if (!f) return false;
                    // Success needs a full write and a successful close; fclose still runs after a
                    // short write, so the file is not left open.
                    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
                    return std::fclose(f) == 0 && ok;
                  }});
  return RunJobs(jobs, a[1], "gen_music");
}
