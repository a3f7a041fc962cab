// The alert engine's windows: the fired-alerts window (made, refreshed and
// shown on an alert, closed at shutdown), newest fire first, and the alert
// list window, which adds, edits and deletes alerts through the alert
// editor and writes the store after each change.
#pragma once

#include <string>

#include "news/TAlarm.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/vcl.h"

class TAlarmWin : public TForm {
 public:
  TAlarmWin();
  // Refills the grid: one row per fired alert, newest first.
  void RefreshList();
  int Refreshes = 0;
  TStringGrid *Grid = nullptr;
};

class TAlartfm : public TForm {
 public:
  explicit TAlartfm(TComponent *owner);
  // Refills the grid from the alert engine, one row per alert.
  void RefreshList();
  // "添加": an alert on the instrument whose code is in CodeEdit, or else
  // the selected row's.
  void AddClick(TObject *sender);
  // "修改" (or a double click on a row): the selected row's alert.
  void EditClick(TObject *sender);
  // "删除": the selected row's alert.
  void DeleteClick(TObject *sender);
  // The alert of the grid's selected row, -1 for none.
  int SelectedAlert() const;

  int Refreshes = 0;
  TStringGrid *Grid = nullptr;
  TEdit *CodeEdit = nullptr;
  TButton *AddButton = nullptr;
  TButton *EditButton = nullptr;
  TButton *DeleteButton = nullptr;

 private:
  // The editor on the record; true with `alert` edited after OK.
  bool RunEditor(AlarmData &alert);
};

extern TAlarmWin *AlarmWin;
extern TAlartfm *Alartfm;

// A fired alert's condition as a trader reads it: "价格高于或等于 10.50".
std::string AlertFiredText(const AlarmData &alert);
