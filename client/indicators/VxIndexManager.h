// The indicator library: groups of indicator definitions in library order,
// and the lock that keeps its dialogs and its background save apart.
#pragma once

#include <atomic>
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
    // Records of the system [0] and user [1] file that did not compile, as
    // read: written back unchanged.
    std::vector<std::string> kept[2];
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
  // Reads the system file "..\cfg\VxIndexS.dat" and the user's
  // "vxindexu.dat", once, at the main window's creation; 1 when both were
  // read. From then on a save writes both files.
  int Load();
  int LoadIndexFiles();
  // Both files, each replaced whole; the first save after a file was read
  // in part keeps the old one beside it (".bak"). 1 or 0.
  int SaveIndexFiles();
  // Starts the save thread, which runs the installed save or, once the
  // library was loaded, SaveIndexFiles; a library never loaded is never
  // saved. Counts every request.
  bool SaveInBackground();
  void SetSaveProc(SaveProc save) { save_ = std::move(save); }
  bool Loaded() const { return loaded_; }

  // The rest of a damaged file from the record that fell short, with its
  // group's name in front: written back at the end of that file.
  const std::string &DamagedTail(int file) const { return tails_[file & 1]; }
  void SetDamagedTail(int file, std::string bytes) { tails_[file & 1] = std::move(bytes); }

  // Takes the definition into the group (made when absent).
  void AddIndex(const char *group, CVxIndex *index);
  // Unlinks the indicator from its group; the caller owns it then. False
  // when the library does not hold it.
  bool TakeIndex(const CVxIndex *index);
  // The group of that name (case ignored) and what it holds go; false when
  // absent.
  bool DeleteGroup(const char *name);
  // The group that holds the indicator, or null.
  Group *GroupOf(const CVxIndex *index);
  void Clear();

  const std::vector<Group> &Groups() const { return groups_; }
  int SaveRequests() const { return saves_; }

  CRITICAL_SECTION lock;

 private:
  std::vector<Group> groups_;
  SaveProc save_;
  int saves_ = 0;
  bool loaded_ = false;
  std::string tails_[2];
  bool backupDue_[2] = {};  // the file on disk was read in part or not at all
  std::atomic<int> running_{0};
};

extern CVxIndexManager IndexManager;
