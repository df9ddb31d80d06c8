// Packs a folder into a pak archive and lists an archive's directory (the
// usage is in kTool's help below).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "framework/core/debug_output.h"
#include "framework/core/numbers.h"
#include "framework/files/pak.h"
#include "tool_args.h"

namespace fs = std::filesystem;
using namespace kelp;

namespace {

const tool_args::Tool kTool{"pak_tool",
                            "usage: pak_tool build <folder> <out.pak> [--prefix <name prefix>]\n"
                            "       pak_tool list <pak>\n"
                            "\n"
                            "build packs every file under <folder> into <out.pak>, each named by its path\n"
                            "below the folder ('/' separators, lower-cased) after the prefix, in sorted\n"
                            "order. list prints the archive's directory: offset, size and name a line.\n",
                            {{"prefix", true}}};

int Build(const std::string& folder, const std::string& out, const std::string& prefix) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::fprintf(stderr, "pak_tool: %s is not a folder\n", folder.c_str());
    return 1;
  }
  // weakly_canonical also works for an output file that does not exist yet, so the comparison
  // below can spot an older copy inside the folder.
  const fs::path outAbs = fs::weakly_canonical(fs::absolute(out), ec);
  std::vector<std::pair<std::string, std::string>> files;  // name, source path
  // The walk stops at the first error. weakly_canonical and relative set the same ec, so their
  // failures also end it and are reported below.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    if (fs::weakly_canonical(it->path(), ec) == outAbs) continue;  // an older copy of the output
    const std::string rel = fs::relative(it->path(), folder, ec).generic_string();
    // The prefix is joined with no separator: the prefix "data/" and the file "a/b.png" give
    // "data/a/b.png".
    files.emplace_back(prefix + rel, it->path().string());
  }
  if (ec) {
    std::fprintf(stderr, "pak_tool: cannot read %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());
  std::set<std::string> keys;
  for (const auto& [name, src] : files) {
    // Names are compared by their PakKey, so "A.png" and "a.png" collide and the build is refused
    // before anything is added for that name.
    if (!keys.insert(PakKey(name)).second) {
      std::fprintf(stderr, "pak_tool: two files share the name %s once lower-cased\n", Lower(name).c_str());
      return 1;
    }
    if (!TFile::AddFile(src, name)) {
      std::fprintf(stderr, "pak_tool: cannot add %s as %s\n", src.c_str(), name.c_str());
      return 1;
    }
  }
  // A failed Pack returns 1 without a message of its own here.
  if (!TFile::Pack(out)) return 1;
  std::printf("%s: %zu files\n", out.c_str(), files.size());
  return 0;
}

int List(const std::string& pak) {
  if (!fs::is_regular_file(pak)) {
    std::fprintf(stderr, "pak_tool: %s not found\n", pak.c_str());
    return 1;
  }
  // ReadPakDirectory reads the archive named by the global PakPath, so PakPath has to be set
  // first.
  PakPath = pak;
  ReadPakDirectory();
  std::printf("%zu entries\n", PakDirectory.Count());
  for (const auto& f : PakDirectory)
    std::printf("%10d %10d  %s\n", f->Offset, f->Size, PakKey(f->FileName).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool damaged = false;
  // Any debug output is echoed and marks the run as damaged. Only list turns this into exit code 1
  // when it would otherwise have returned 0.
  SetDebugOutputHook([&damaged](const std::string& m) {
    std::fprintf(stderr, "%s\n", m.c_str());
    damaged = true;
  });
  tool_args::Args parsed;
  if (const int rc = tool_args::Parse(argc, argv, kTool, parsed); rc >= 0) return rc;
  const std::vector<std::string>& args = parsed.Operands();
  // list refuses --prefix: with it, the call falls through to Refuse.
  if (args.size() == 2 && args[0] == "list" && !parsed.Has("prefix")) {
    const int rc = List(args[1]);
    return rc != 0 ? rc : (damaged ? 1 : 0);
  }
  if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2], parsed.Get("prefix"));
  return tool_args::Refuse(kTool, "wants build <folder> <out.pak> or list <pak>");
}
