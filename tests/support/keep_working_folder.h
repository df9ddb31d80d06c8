#pragma once
// Puts the process's working folder back as the scope ends, however it ends:
// for tests that open the data set from its own folder (a failed assertion
// returns early and would leave the next test in the wrong folder).
#include <gtest/gtest.h>

#include <filesystem>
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
