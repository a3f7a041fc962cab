// Screenshots are kept beside the test program in the build folder, not in
// a test's own folder, which goes when the test ends.
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path BesideTheProgram(const std::string &name) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(name) : exe.parent_path() / name;
}
