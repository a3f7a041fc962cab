// The indicator library: groups of indicator definitions in library order,
// and the lock that keeps its dialogs and its background save apart.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "indicators/VxIndex.h"
#include "platform/win/WinSync.h"

class CVxIndexManager {
 public:
  struct Group {
    std::string name;
    std::vector<CVxIndex *> indexes;  // owned
  };
  // What the save thread runs, under the library's lock.
  using SaveProc = std::function<void(CVxIndexManager &)>;

  CVxIndexManager();
  ~CVxIndexManager();
  CVxIndexManager(const CVxIndexManager &) = delete;
  CVxIndexManager &operator=(const CVxIndexManager &) = delete;

  // The first library indicator of that name (case ignored), earlier groups
  // first; null when absent.
  CVxIndex *FindIndex(const char *name) const;
  // The named definition into `index` (its chain link kept), compiled; true
  // also when the formula does not compile (the copy is then cleared).
  // False, with the error "指标未定义" in `index`, when the library lacks it.
  bool CopyIndex(const char *name, CVxIndex *index);
  // The n-th indicator through all groups in order, or null.
  CVxIndex *GetIndexAt(size_t n) const;
  // The first group of that name (case ignored), or null.
  Group *FindGroup(const char *name);
  void AddGroup(Group group);
  // Starts the save thread when a save is installed; counts every request.
  bool SaveInBackground();
  void SetSaveProc(SaveProc save) { save_ = std::move(save); }

  // Takes the definition into the group (made when absent).
  void AddIndex(const char *group, CVxIndex *index);
  void Clear();

  const std::vector<Group> &Groups() const { return groups_; }
  int SaveRequests() const { return saves_; }

  CRITICAL_SECTION lock;

 private:
  std::vector<Group> groups_;
  SaveProc save_;
  int saves_ = 0;
};

extern CVxIndexManager IndexManager;
