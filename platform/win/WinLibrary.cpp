#include "platform/win/WinLibrary.h"

#include <dirent.h>
#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/Encoding.h"
#include "platform/win/GbkText.h"
#include "platform/win/LayerServices.h"
#include "platform/win/Path.h"
#include "platform/win/WinGdi.h"

namespace {

// Libraries of the system that this layer itself provides: loading one by
// its name, with or without a folder, gives the layer's own functions.
struct BuiltinExport {
  const char *name;
  FARPROC proc;
};
struct BuiltinModule {
  const char *name;
  const BuiltinExport *exports;
  size_t count;
};

template <class F>
FARPROC AsProc(F *f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(f));
}

const BuiltinExport kMsimg32[] = {
    {"GradientFill", AsProc(&GradientFill)},
    {"AlphaBlend", AsProc(&AlphaBlend)},
    {"TransparentBlt", AsProc(&TransparentBlt)},
};
const BuiltinModule kBuiltins[] = {{"msimg32.dll", kMsimg32, std::size(kMsimg32)}};

// The handle of a built-in module: its entry in the table, which no shared
// library's handle can equal.
HMODULE BuiltinHandle(const BuiltinModule &m) { return reinterpret_cast<HMODULE>(const_cast<BuiltinModule *>(&m)); }

const BuiltinModule *FindBuiltin(std::string_view winName) {
  const size_t slash = winName.find_last_of("\\/");
  std::string_view base = slash == std::string_view::npos ? winName : winName.substr(slash + 1);
  for (const BuiltinModule &m : kBuiltins) {
    std::string_view name = m.name;
    if (platform::EqualNoCaseGbk(base, name) || platform::EqualNoCaseGbk(base, name.substr(0, name.size() - 4)))
      return &m;
  }
  return nullptr;
}

const BuiltinModule *BuiltinOf(HMODULE module) {
  for (const BuiltinModule &m : kBuiltins)
    if (BuiltinHandle(m) == module) return &m;
  return nullptr;
}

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

// LoadLibraryA's references of each library it opened, so that FreeLibrary
// knows when the last goes and the library's detach hook is due.
std::mutex &LoadCountLock() {
  static std::mutex lock;
  return lock;
}
std::map<void *, int> &LoadCounts() {
  static std::map<void *, int> counts;
  return counts;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (const BuiltinModule *m = fileName ? FindBuiltin(fileName) : nullptr) return BuiltinHandle(*m);
  std::string path = fileName ? FindLibrary(fileName) : std::string();
  void *handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // A library of the layer's own takes the layer's services, as a DLL would
  // bind to the system's.
  if (void *attach = dlsym(handle, "VexonLayerAttach"))
    reinterpret_cast<VexonLayerAttachProc>(attach)(&platform::LayerServices());
  {
    std::lock_guard<std::mutex> guard(LoadCountLock());
    ++LoadCounts()[handle];
  }
  return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (const BuiltinModule *m = BuiltinOf(module)) {
    for (size_t i = 0; i < m->count; ++i)
      if (std::string_view(m->exports[i].name) == name) return m->exports[i].proc;
    SetLastError(ERROR_PROC_NOT_FOUND);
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
  if (BuiltinOf(module)) return TRUE;  // never unloaded
  bool last = false;
  if (module) {
    std::lock_guard<std::mutex> guard(LoadCountLock());
    auto it = LoadCounts().find(module);
    if (it != LoadCounts().end() && --it->second == 0) {
      LoadCounts().erase(it);
      last = true;
    }
  }
  if (last)
    if (void *detach = dlsym(module, "VexonLayerDetach")) reinterpret_cast<VexonLayerDetachProc>(detach)();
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
  } else if (const BuiltinModule *m = FindBuiltin(fileName)) {
    handle = BuiltinHandle(*m);
  } else {
    std::string path = FindLibrary(fileName);
    handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);  // RTLD_NOLOAD still counts a reference; GetModuleHandle takes none
  }
  if (!handle) SetLastError(ERROR_MOD_NOT_FOUND);
  return static_cast<HMODULE>(handle);
}

namespace platform {

std::vector<HMODULE> LoadedLibraries() {
  std::lock_guard<std::mutex> guard(LoadCountLock());
  std::vector<HMODULE> modules;
  for (const auto &[handle, count] : LoadCounts()) modules.push_back(static_cast<HMODULE>(handle));
  return modules;
}

}  // namespace platform
