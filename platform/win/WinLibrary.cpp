#include "platform/win/WinLibrary.h"

#include <dirent.h>
#include <dlfcn.h>

#include <string>
#include <vector>

#include "platform/win/Encoding.h"
#include "platform/win/GbkText.h"
#include "platform/win/Path.h"

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && platform::EqualNoCaseGbk(text.substr(text.size() - tail.size()), tail);
}

// The host path of the shared library a Windows library name stands for,
// or empty when the folder holds none.
std::string FindLibrary(std::string_view winName) {
  size_t slash = winName.find_last_of("\\/");
  std::string folder = slash == std::string_view::npos ? "." : platform::HostPath(winName.substr(0, slash + 1));
  std::string name = platform::GbkToUtf8(slash == std::string_view::npos ? winName : winName.substr(slash + 1));
  if (name.empty()) return {};

  std::string stem = EndsWithNoCase(name, ".dll") ? name.substr(0, name.size() - 4) : name;
  std::vector<std::string> wanted{stem + ".so", "lib" + stem + ".so"};
  if (!EndsWithNoCase(name, ".dll")) wanted.insert(wanted.begin(), name);

  DIR *dir = opendir(folder.c_str());
  if (!dir) return {};
  std::string best;
  size_t bestRank = wanted.size();
  while (dirent *entry = readdir(dir)) {
    for (size_t rank = 0; rank < bestRank; ++rank) {
      if (platform::EqualNoCaseGbk(entry->d_name, wanted[rank])) {
        best = entry->d_name;
        bestRank = rank;
        break;
      }
    }
  }
  closedir(dir);
  if (best.empty()) return {};
  // dlopen takes a name without a folder as a search on the library path.
  if (folder.back() != '/') folder += '/';
  return folder + best;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
  std::string path = fileName ? FindLibrary(fileName) : std::string();
  void *handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void *symbol = dlsym(module, name);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  if (!module || dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR fileName) {
  void *handle;
  if (!fileName) {
    handle = dlopen(nullptr, RTLD_NOW);
    // The program's own handle needs no reference count: it is never unloaded.
    if (handle) dlclose(handle);
  } else {
    std::string path = FindLibrary(fileName);
    handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);  // RTLD_NOLOAD still counts a reference; GetModuleHandle takes none
  }
  if (!handle) SetLastError(ERROR_MOD_NOT_FOUND);
  return static_cast<HMODULE>(handle);
}
