// The trader seats of "TraderSeat.ini" (settings file code 10): each names
// the plug-in file to load and the trading configuration that becomes
// "..\cfg\consign.ini" while the seat is chosen. One list for the process;
// GUI thread only.
#pragma once

#include <string>
#include <vector>

class ConfigureMgr;

class TraderSeatMgr {
 public:
  struct SeatBaseCfg {
    std::string key;          // stored as the selected seat
    std::string displayName;  // shown in the seat box
    std::string traderDll;    // the plug-in's file name
    std::string consignFile;  // a file of "..\cfg\"; may be empty
    std::string fifth;        // always empty
  };

  static TraderSeatMgr *Instance();
  // Tests give a settings manager of their own; null is the program's.
  explicit TraderSeatMgr(ConfigureMgr *settings = nullptr) : settings_(settings) {}

  // Clear, then Load; 1.
  int Reload();
  void Clear() { seats_.clear(); }
  // Appends the seats of [SeatList] of the shipped copy, in key order: a
  // value of fewer than three items is skipped.
  void Load();

  int Count() const { return static_cast<int>(seats_.size()); }
  const std::vector<SeatBaseCfg> &Seats() const { return seats_; }
  std::vector<std::string> GetSeatNames() const;
  // "Traxil.dll" for an index outside the list.
  std::string GetTraderDll(int index) const;
  // Copies the seat's consign file over "..\cfg\consign.ini"; 1, or 0 for
  // an index outside the list. A seat that names a file that is missing (or
  // is no plain file name) deletes "..\cfg\consign.ini" instead, so that no
  // plug-in reads another seat's servers.
  int ApplyConsignFile(int index) const;
  void DeleteConsignFile() const;
  // The first seat whose key equals [User] "SelectSeat" (case counts), or -1.
  int GetSelectedSeat() const;
  // false for an index outside the list.
  bool SaveSelectedSeat(int index) const;

 private:
  ConfigureMgr &Settings() const;

  ConfigureMgr *settings_;
  std::vector<SeatBaseCfg> seats_;
};

// The shared trading configuration the plug-in reads.
inline constexpr const char *kSharedConsignFile = "..\\cfg\\consign.ini";
