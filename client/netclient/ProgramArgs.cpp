/*
 * Keeps the parameter list behind one lock; the first reader fills it from the running process
 * unless a setter came earlier, and readers get a copy.
 */
#include "netclient/ProgramArgs.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace {

std::mutex g_mutex;
bool g_set = false;
std::vector<std::string> g_args;

std::vector<std::string> ReadOwnArgs() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  // Each argument ends in a zero byte, so "prog\0-a\0\0" gives prog, -a and an empty parameter,
  // which is kept.
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());  // the program itself
  return args;
}

}  // namespace

std::vector<std::string> ProgramArgs() {
  std::lock_guard lock(g_mutex);
  if (!g_set) {
    g_args = ReadOwnArgs();
    g_set = true;
  }
  return g_args;
}

void SetProgramArgs(std::vector<std::string> args) {
  std::lock_guard lock(g_mutex);
  g_args = std::move(args);
  g_set = true;
}
