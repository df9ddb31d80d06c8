#pragma once
// Puts the process's working folder back as the scope ends, however it ends:
// for tests that open the data set from its own folder (a failed assertion
// returns early and would leave the next test in the wrong folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

class KeepWorkingFolder {
 public:
  KeepWorkingFolder() : path_(std::filesystem::current_path()) {}
  ~KeepWorkingFolder() {
    std::error_code error;
    std::filesystem::current_path(path_, error);
    EXPECT_FALSE(error) << "could not go back to " << path_ << ": " << error.message();
  }
  KeepWorkingFolder(const KeepWorkingFolder&) = delete;
  KeepWorkingFolder& operator=(const KeepWorkingFolder&) = delete;

 private:
  std::filesystem::path path_;
};

// Works in `folder` for the scope, then goes back: for names given relative
// to a test's temporary folder, whose own path may hold a dot (a TMPDIR such
// as "tmp.x2Yz"), which a path's "has no extension" test would see.
class WorkInFolder : public KeepWorkingFolder {
 public:
  explicit WorkInFolder(const std::string& folder) { std::filesystem::current_path(folder); }
};
