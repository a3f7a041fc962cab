#include "indicators/VxIndexManager.h"

#include <strings.h>

#include <thread>

CVxIndexManager IndexManager;

CVxIndexManager::CVxIndexManager() { InitializeCriticalSection(&lock); }

CVxIndexManager::~CVxIndexManager() {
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
  if (!save_) return false;
  std::thread([this, save = save_] {
    EnterCriticalSection(&lock);
    save(*this);
    LeaveCriticalSection(&lock);
  }).detach();
  return true;
}

void CVxIndexManager::AddIndex(const char *group, CVxIndex *index) {
  for (Group &g : groups_)
    if (g.name == group) {
      g.indexes.push_back(index);
      return;
    }
  groups_.push_back(Group{group, {index}});
}

void CVxIndexManager::Clear() {
  for (Group &g : groups_)
    for (CVxIndex *i : g.indexes) delete i;
  groups_.clear();
}
