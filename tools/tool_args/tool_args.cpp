/*
 * Parse turns each Tool option into a getopt_long entry and appends --help. It stores each
 * option's last value (empty for flags) in Args, then collects the operands. An unknown option, a
 * missing value, or a value given to a flag goes through Refuse, which prints the reason and the
 * help's first paragraph.
 */
#include "tool_args.h"

#include <getopt.h>

#include <cstdio>

namespace tool_args {

namespace {

// The help's first paragraph.
std::string Synopsis(const Tool& tool) {
  const std::string help = tool.help;
  const size_t end = help.find("\n\n");
  // The cut ends after the first newline of "\n\n", so the synopsis keeps its trailing newline.
  // Help with no blank line is returned whole.
  return end == std::string::npos ? help : help.substr(0, end + 1);
}

}  // namespace

std::string Args::Get(const std::string& name, const std::string& fallback) const {
  const auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

int Refuse(const Tool& tool, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n%s(%s --help tells more)\n", tool.name, why.c_str(), Synopsis(tool).c_str(),
               tool.name);
  return 2;
}

int Parse(int argc, char** argv, const Tool& tool, Args& out) {
  std::vector<option> table;
  for (const Option& o : tool.options)
    table.push_back({o.name, o.takes_value ? required_argument : no_argument, nullptr, 0});
  // --help sits right after the tool's own options, so its position is their count.
  const int help = static_cast<int>(table.size());
  table.push_back({"help", no_argument, nullptr, 0});
  table.push_back({nullptr, 0, nullptr, 0});

  // ':' first: a missing value comes back as ':', and getopt prints nothing.
  opterr = 0;
  // Zero makes glibc's getopt start afresh rather than continue from an earlier scan.
  optind = 0;
  for (;;) {
    int index = -1;
    const int c = getopt_long(argc, argv, ":h", table.data(), &index);
    if (c == -1) break;
    if (c == 'h' || (c == 0 && index == help)) {
      std::fputs(tool.help, stdout);
      return 0;
    }
    if (c == ':') return Refuse(tool, std::string(argv[optind - 1]) + " wants a value");
    if (c == '?') {
      // A nonzero optopt means an unknown short option, since -h is the only known one.
      if (optopt > 0) return Refuse(tool, std::string("unknown option -") + static_cast<char>(optopt));
      const std::string given = argv[optind - 1];
      // This strips "=value" so that "--nodes=1" can be matched against the tool's flags.
      const std::string name = given.substr(0, given.find('='));
      for (const Option& o : tool.options)
        if (name == std::string("--") + o.name && !o.takes_value) return Refuse(tool, name + " takes no value");
      return Refuse(tool, "unknown option " + given);
    }
    // A repeated option overwrites the earlier value, so the last one wins.
    out.values_[table[static_cast<size_t>(index)].name] = optarg ? optarg : "";
  }
  // getopt_long has permuted the operands behind the options, starting at optind.
  for (int i = optind; i < argc; ++i) out.operands_.push_back(argv[i]);
  return -1;
}

}  // namespace tool_args
