// gen_nodes: converts a village's text graph into the node file the game reads.
// Every line that cannot be read is reported and fails the conversion, so a
// broken graph never reaches the data set.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "village/node_source.h"
#include "tool_args.h"

const tool_args::Tool kTool{
    "gen_nodes",
    "usage: gen_nodes <graph.txt> <nodes.dat>\n"
    "\n"
    "Converts a village's text graph into the node file the game reads. Every line\n"
    "that cannot be read is reported and fails the conversion.\n",
    {}};

int main(int argc, char** argv) {
  tool_args::Args parsed;
  if (const int rc = tool_args::Parse(argc, argv, kTool, parsed); rc >= 0) return rc;
  const std::vector<std::string>& a = parsed.Operands();
  if (a.size() != 2) return tool_args::Refuse(kTool, "wants a graph and a node file");
  std::ifstream in(a[0].c_str(), std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gen_nodes: cannot read %s\n", a[0].c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const kelp::NodeSource graph = kelp::ParseNodeSource(text.str());
  for (const std::string& e : graph.errors) std::fprintf(stderr, "%s: %s\n", a[0].c_str(), e.c_str());
  if (!graph.errors.empty()) return 1;
  if (graph.nodes.empty() || graph.nodes.size() > 254) {
    std::fprintf(stderr, "%s: %zu nodes; a graph holds 1 to 254\n", a[0].c_str(), graph.nodes.size());
    return 1;
  }
  const std::vector<uint8_t> bytes = kelp::NodeFileBytes(graph);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(a[1]).parent_path(), ec);
  std::ofstream out(a[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "gen_nodes: cannot write %s\n", a[1].c_str());
    return 1;
  }
  return 0;
}
