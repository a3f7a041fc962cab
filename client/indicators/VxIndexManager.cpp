#include "indicators/VxIndexManager.h"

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
  const CVxIndex *found = FindIndex(name);
  if (!found || !index) {
    lastError_ = "指标未定义";
    return false;
  }
  index->Assign(*found);
  index->Compile(index->formula.c_str());
  return true;
}

// The library's files come with the formula engine; the request is counted.
void CVxIndexManager::SaveInBackground() { ++saves_; }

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
  lastError_.clear();
}
