#include "indicators/VxIndexManager.h"

#include <strings.h>

#include <chrono>
#include <thread>

#include "foundation/UserPath.h"
#include "indicators/DesEnc.h"
#include "indicators/IndexLibraryFile.h"
#include "indicators/IndexPassword.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinMessageBox.h"

CVxIndexManager IndexManager;

CVxIndexManager::CVxIndexManager() { InitializeCriticalSection(&lock); }

CVxIndexManager::~CVxIndexManager() {
  // A save still running reads the library: the process waits for it.
  for (int i = 0; i < 500 && running_ > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Clear();
  DeleteCriticalSection(&lock);
}

CVxIndex *CVxIndexManager::FindIndex(const char *name) const {
  if (!name || !name[0]) return nullptr;
  for (const Group &g : groups_)
    for (CVxIndex *i : g.indexes)
      if (IndexNameIs(i, name)) return i;
  return nullptr;
}

bool CVxIndexManager::CopyIndex(const char *name, CVxIndex *index) {
  if (!index) return false;
  const CVxIndex *found = FindIndex(name);
  if (!found) {
    index->SetError("指标未定义", 0, 0);
    return false;
  }
  index->AssignAndCompile(*found);
  return true;
}

CVxIndex *CVxIndexManager::GetIndexAt(size_t n) const {
  for (const Group &g : groups_) {
    if (n < g.indexes.size()) return g.indexes[n];
    n -= g.indexes.size();
  }
  return nullptr;
}

CVxIndexManager::Group *CVxIndexManager::FindGroup(const char *name) {
  if (!name) return nullptr;
  for (Group &g : groups_)
    if (strcasecmp(g.name.c_str(), name) == 0) return &g;
  return nullptr;
}

void CVxIndexManager::AddGroup(Group group) { groups_.push_back(std::move(group)); }

// The thread holds the library's section for the whole save, so a save
// asked for while a dialog holds it waits for the dialog to close.
bool CVxIndexManager::SaveInBackground() {
  ++saves_;
  SaveProc save = save_;
  if (!save && loaded_) save = [](CVxIndexManager &m) { m.SaveIndexFiles(); };
  if (!save) return false;
  ++running_;
  std::thread([this, save] {
    EnterCriticalSection(&lock);
    save(*this);
    LeaveCriticalSection(&lock);
    --running_;
  }).detach();
  return true;
}

namespace {

constexpr const char *kSystemFile = "..\\cfg\\VxIndexS.dat";
// The name the save writes: the same file whatever the case of its name.
constexpr const char *kSystemFileSaved = "..\\cfg\\vxindexs.dat";

std::string UserFile() { return platform::HostPath(std::string(UserPath) + "vxindexu.dat"); }

void Fail(const char *text) { MessageBoxA(nullptr, text, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST); }

bool Exists(const std::string &path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// Once in the program; a second load (a test's second main window) reads
// the files again in place of what the first read.
int CVxIndexManager::Load() {
  Clear();
  const int both = LoadIndexFiles();
  loaded_ = true;
  return both;
}

// A system file that cannot be read still lets the user file be read:
// otherwise the next save would write the user's file without its
// indicators.
int CVxIndexManager::LoadIndexFiles() {
  // Without the installation's key nothing can be read; the key's absence
  // reads as a damaged installation.
  const std::string key = IndexLibraryKey();
  const CDesEnc cipher(key.c_str());
  int notCompiled = 0;
  std::string bytes, plain;
  bool both = true;
  const std::string system = platform::HostPath(kSystemFile);
  if (key.empty() || !platform::ReadWholeFile(system, bytes) || !cipher.Decrypt(bytes, plain)) {
    backupDue_[kSystemIndexFile] = Exists(system);
    Fail("读取系统指标配置文件时出现错误，请重新安装本软件。  ");
    both = false;
  } else {
    const IndexFileRead read = ReadIndexLibrary(plain, *this, kSystemIndexFile, notCompiled);
    if (read != IndexFileRead::kRead) backupDue_[kSystemIndexFile] = true;
    if (read == IndexFileRead::kBadHeader) {
      Fail("系统指标配置文件出错，请重新安装本软件。  ");
      both = false;
    }
  }
  const std::string user = UserFile();
  // A user file that does not exist yet is no error.
  if (key.empty() || !platform::ReadWholeFile(user, bytes) || !cipher.Decrypt(bytes, plain)) {
    backupDue_[kUserIndexFile] = Exists(user);
    both = false;
  } else {
    const IndexFileRead read = ReadIndexLibrary(plain, *this, kUserIndexFile, notCompiled);
    if (read != IndexFileRead::kRead) backupDue_[kUserIndexFile] = true;
    if (read == IndexFileRead::kBadHeader) both = false;
  }
  // Typed passwords of older files are held as hashes from now on, and so
  // written at the next save.
  for (Group &g : groups_)
    for (CVxIndex *ix : g.indexes) HashIndexPassword(ix->password);
  if (notCompiled > 0) {
    MessageBoxA(nullptr, "部分技术分析指标未能导入，这些指标可能是由较新版本的软件所生成。  ", "提示",
                MB_OK | MB_ICONWARNING | MB_TOPMOST);
  }
  return both ? 1 : 0;
}

int CVxIndexManager::SaveIndexFiles() {
  // A file written under another key would be lost to the next start.
  const std::string key = IndexLibraryKey();
  if (key.empty()) {
    Fail("保存指标时出现错误：打开文件失败。  ");
    return 0;
  }
  const CDesEnc cipher(key.c_str());
  const std::string paths[2] = {platform::HostPath(kSystemFileSaved), UserFile()};
  for (int f : {kSystemIndexFile, kUserIndexFile}) {
    // What was not read whole is kept beside before it is replaced.
    if (backupDue_[f] && Exists(paths[f])) {
      if (!platform::CopyFileAtomic(paths[f], paths[f] + ".bak")) {
        Fail("保存指标时出现错误：打开文件失败。  ");
        return 0;
      }
    }
    backupDue_[f] = false;
    const std::string plain = WriteIndexLibrary(*this, static_cast<IndexLibraryFileKind>(f));
    if (!platform::WriteFileAtomic(paths[f], cipher.Encrypt(plain))) {
      Fail("保存指标时出现错误：打开文件失败。  ");
      return 0;
    }
  }
  return 1;
}

void CVxIndexManager::AddIndex(const char *group, CVxIndex *index) {
  for (Group &g : groups_)
    if (g.name == group) {
      g.indexes.push_back(index);
      return;
    }
  Group g;
  g.name = group;
  g.indexes.push_back(index);
  groups_.push_back(std::move(g));
}

void CVxIndexManager::Clear() {
  for (Group &g : groups_)
    for (CVxIndex *i : g.indexes) delete i;
  groups_.clear();
  tails_[0].clear();
  tails_[1].clear();
}
