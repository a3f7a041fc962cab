// A private folder for one test that becomes the current folder while the
// test runs, so that relative Windows paths ("..\cfg\x.ini") land inside it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::testing {

class TempDir {
 public:
  // `subfolder` is made inside the root and entered, so that "..\" stays
  // inside the root too.
  explicit TempDir(const std::string &subfolder = "bin") {
    char pattern[] = "/tmp/vexon-test-XXXXXX";
    root_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::path work = root_ / subfolder;
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(root_, ec);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::filesystem::path &Root() const { return root_; }

  // Writes bytes to a path relative to the current folder, making folders.
  static void Write(const std::filesystem::path &path, const std::string &bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The bytes of a file, or an empty string when it is missing.
  static std::string Read(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static bool Exists(const std::filesystem::path &path) { return std::filesystem::exists(path); }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

}  // namespace platform::testing
