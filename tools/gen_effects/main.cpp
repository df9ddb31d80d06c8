// gen_effects: writes the particle effect descriptions and the particle
// pictures they name, plus a manifest for the resource-list assembler
// (pictures first: an effect resolves its pictures when it loads).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "effects.h"
#include "tool_args.h"

namespace fs = std::filesystem;
using namespace kelp::fx;

const tool_args::Tool kTool{
    "gen_effects",
    "usage: gen_effects <program folder> <manifest>\n"
    "\n"
    "Writes the particle effect descriptions (data/fx/) and the particle pictures\n"
    "they name (data/img/fx/) into the program folder, and their manifest.\n",
    {}};

int main(int argc, char** argv) {
  tool_args::Args parsed;
  // A non-negative result from Parse is returned at once as the exit code; only a negative one
  // lets generation go on.
  if (const int rc = tool_args::Parse(argc, argv, kTool, parsed); rc >= 0) return rc;
  const std::vector<std::string>& a = parsed.Operands();
  if (a.size() != 2) return tool_args::Refuse(kTool, "wants a program folder and a manifest");
  const fs::path root = a[0], manifest = a[1];
  std::error_code ec;
  // Directory errors land in ec and are ignored here; a folder that could not be made shows up as
  // a failed write below.
  fs::create_directories(root / "data" / "img" / "fx", ec);
  fs::create_directories(root / "data" / "fx", ec);
  fs::create_directories(manifest.parent_path(), ec);

  // Rows go to a side file that is renamed over the manifest only after every file is written, so
  // a failing run leaves any earlier manifest in place.
  std::ofstream list(manifest.string() + ".part");
  for (const ParticleImage& img : ParticleImages()) {
    const std::string rel = std::string("data/img/fx/") + img.file + ".png";
    if (!WriteParticleImage(img, (root / rel).string())) {
      std::fprintf(stderr, "gen_effects: cannot write %s\n", rel.c_str());
      return 1;
    }
    list << img.id << "\timage\t" << rel << "\tmid\n";
  }
  std::set<std::string> seen;
  for (const Fx& fx : AllEffects()) {
    // insert reports false for an id already seen, and the run stops at that second occurrence
    // before its file is written.
    if (!seen.insert(fx.id).second) {
      std::fprintf(stderr, "gen_effects: %s is described twice\n", fx.id.c_str());
      return 1;
    }
    const std::string rel = "data/fx/" + EffectFileName(fx.id) + ".xml";
    std::ofstream out(root / rel);
    out << EffectXml(fx);
    if (!out) {
      std::fprintf(stderr, "gen_effects: cannot write %s\n", rel.c_str());
      return 1;
    }
    list << fx.id << "\teffect\t" << rel << "\t-\n";
  }
  list.close();
  // Closing flushes the rows; if the flush fails, the side file is never renamed.
  if (!list) return 1;
  fs::rename(manifest.string() + ".part", manifest, ec);
  return ec ? 1 : 0;
}
