#pragma once
// The tools' command lines, read alike: long options ("--name value",
// "--name=value" or a flag "--name") among the operands, as getopt_long reads
// them. Every tool answers --help (or -h) with its usage on the standard
// output and exit code 0, and refuses an option it does not know, or one
// without its value, on the standard error with exit code 2: both before the
// tool does any work.
#include <map>
#include <string>
#include <vector>

namespace tool_args {

struct Option {
  const char* name;  // without the dashes
  bool takes_value = false;
};

// A tool's name (for its messages), its help text (the first lines, up to the
// first empty one, are the synopsis) and the options it reads, including
// those it only passes to its own child processes.
struct Tool {
  const char* name;
  const char* help;
  std::vector<Option> options;
};

class Args {
 public:
  bool Has(const std::string& name) const { return values_.count(name) > 0; }
  // The option's value (the last one given), or `fallback` when it is absent.
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  // The operands, in the order given.
  const std::vector<std::string>& Operands() const { return operands_; }

 private:
  friend int Parse(int argc, char** argv, const Tool& tool, Args& out);
  std::map<std::string, std::string> values_;
  std::vector<std::string> operands_;
};

// Reads argv into `out`. Returns -1 when the tool is to go on; otherwise the
// exit code to end with at once: 0 after the help, 2 after a refused option.
// (argv's order may change: getopt_long moves the operands behind the options.)
int Parse(int argc, char** argv, const Tool& tool, Args& out);

// For operands a tool cannot use: "<tool>: <why>" and the synopsis on the
// standard error; returns 2, the exit code to end with.
int Refuse(const Tool& tool, const std::string& why);

}  // namespace tool_args
