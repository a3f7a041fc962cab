// The indicator library: groups of indicator definitions in library order,
// and the lock that keeps its dialogs and its background save apart.
#pragma once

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

  CVxIndexManager();
  ~CVxIndexManager();
  CVxIndexManager(const CVxIndexManager &) = delete;
  CVxIndexManager &operator=(const CVxIndexManager &) = delete;

  // The library indicator of that name (case ignored), or null.
  CVxIndex *FindIndex(const char *name) const;
  // The named definition into `index` (its chain link kept), compiled;
  // false, with the error "指标未定义", when the library lacks it.
  bool CopyIndex(const char *name, CVxIndex *index);
  void SaveInBackground();

  // Takes the definition into the group (made when absent).
  void AddIndex(const char *group, CVxIndex *index);
  void Clear();

  const std::vector<Group> &Groups() const { return groups_; }
  const std::string &LastError() const { return lastError_; }
  int SaveRequests() const { return saves_; }

  CRITICAL_SECTION lock;

 private:
  std::vector<Group> groups_;
  std::string lastError_;
  int saves_ = 0;
};

extern CVxIndexManager IndexManager;
