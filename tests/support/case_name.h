#pragma once
// A table case's words as a test name gtest accepts: "the paving, too dear"
// becomes "ThePavingTooDear".
#include <cctype>
#include <string>

namespace kelp::testing_support {

inline std::string CaseName(const char* words) {
  std::string name;
  bool up = true;
  for (const char* c = words; *c; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      up = true;
      continue;
    }
    name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    up = false;
  }
  return name;
}

}  // namespace kelp::testing_support
