/*
 * Builds two grid windows over the alert list held by Alarm: one shows the fired alerts, the other
 * shows every alert and lets the user change them. Neither keeps a copy of the list; RefreshList
 * reads Alarm again and rewrites the cells, and a null Alarm gives an empty grid. In the list
 * window grid row r stands for alert r - 1, and the click handlers rely on that to find their
 * alert. An accepted change goes from the modal editor to Alarm, then to Save, then to
 * RefreshList, so the store and the grid both follow the list.
 */
#include "news/AlarmWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "controls/XPButton.h"
#include "marketdata/StockLookup.h"
#include "news/TModifyAlert.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"

TAlarmWin *AlarmWin = nullptr;
TAlartfm *Alartfm = nullptr;

namespace {

// In the order of AlarmThreshold, since AlertFiredText uses the bit number as the index.
const char *const kConditionNames[kAlarmThresholds] = {"价格高于或等于", "价格低于或等于", "涨幅达到", "跌幅达到",
                                                       "成交量达到"};

// The form owns the grid and frees it. Row 0 holds the titles and stays fixed; two rows are the
// least that leaves one below it.
TStringGrid *MakeGrid(TForm *form, const std::vector<std::pair<const char *, int>> &columns, int height) {
  auto *grid = new TStringGrid(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, form->ClientWidth(), height);
  grid->SetColCount(static_cast<int>(columns.size()));
  grid->SetFixedCols(0);
  grid->SetRowCount(2);
  grid->SetFixedRows(1);
  grid->SetCol(0);
  grid->SetLeftCol(0);
  grid->SetDefaultRowHeight(20);
  grid->Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect;
  for (size_t c = 0; c < columns.size(); ++c) {
    grid->SetColWidths(static_cast<int>(c), columns[c].second);
    grid->SetCells(static_cast<int>(c), 0, columns[c].first);
  }
  return grid;
}

// Rows below the title for `count` items; an empty list keeps one blank row.
void SizeRows(TStringGrid *grid, int count) {
  grid->SetRowCount(std::max(count, 1) + 1);
  // Cells are blanked up front, so a list that fills fewer rows than before leaves no old text.
  // Three items give four rows, none gives two.
  for (int r = 1; r < grid->RowCount(); ++r)
    for (int c = 0; c < grid->ColCount(); ++c) grid->SetCells(c, r, "");
}

std::string FireTimeText(const AlarmData &alert) {
  SYSTEMTIME at;
  // fireTime is a byte array in a packed record, so it is copied into a SYSTEMTIME instead of
  // being read through a cast.
  std::memcpy(&at, alert.fireTime, sizeof at);
  char text[16];
  // The bytes may come from the store file, so the remainders hold each field to two digits and
  // the text to eight characters, whatever was read.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", at.wHour % 24u, at.wMinute % 60u, at.wSecond % 60u);
  return text;
}

// The fire time as one sortable number.
uint64_t FireOrder(const AlarmData &alert) {
  SYSTEMTIME at;
  std::memcpy(&at, alert.fireTime, sizeof at);
  // Each multiplier exceeds the largest value of the field added next (12 months under 13, 31 days
  // under 32), so a later field cannot outweigh an earlier one. Seconds and milliseconds reach
  // 59999 at most, below the 60000 of one minute. The sum needs 64 bits.
  return ((((uint64_t{at.wYear} * 13 + at.wMonth) * 32 + at.wDay) * 24 + at.wHour) * 60 + at.wMinute) * 60000 +
         at.wSecond * 1000u + at.wMilliseconds;
}

}  // namespace

std::string AlertFiredText(const AlarmData &alert) {
  // Only the lowest set bit is described: with fired = 17 (bits 0 and 4) the text names the price
  // condition, not the volume. No bit set gives an empty text.
  for (int i = 0; i < kAlarmThresholds; ++i) {
    if (!(alert.fired & 1u << i)) continue;
    const bool percent = i == kAlarmRiseAbove || i == kAlarmFallAbove;
    return std::string(kConditionNames[i]) + " " + AlertThresholdText(alert, i) + (percent ? "%" : "");
  }
  return {};
}

TAlarmWin::TAlarmWin() : TForm(nullptr) {
  SetCaption("预警提示");
  // Beside the alert list, which opens at the top left.
  SetBounds(720, 120, 476, 240);
  SetClientSize(460, 200);
  Grid = MakeGrid(this, {{"时间", 70}, {"商品", 150}, {"条件", 210}}, ClientHeight());
  Grid->SetAlign(alClient);
}

void TAlarmWin::RefreshList() {
  ++Refreshes;
  std::vector<const AlarmData *> fired;
  if (Alarm)
    for (const AlarmData &alert : Alarm->Alerts)
      if (alert.fired) fired.push_back(&alert);
  // The pointers lead into Alarm->Alerts, so the list must not change before the rows are filled.
  // The stable sort keeps alerts with equal fire times in list order.
  std::stable_sort(fired.begin(), fired.end(),
                   [](const AlarmData *a, const AlarmData *b) { return FireOrder(*a) > FireOrder(*b); });
  SizeRows(Grid, static_cast<int>(fired.size()));
  for (size_t i = 0; i < fired.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    Grid->SetCells(0, row, FireTimeText(*fired[i]));
    Grid->SetCells(1, row, AlertInstrumentLabel(fired[i]->key));
    Grid->SetCells(2, row, AlertFiredText(*fired[i]));
  }
  Grid->Invalidate();
}

TAlartfm::TAlartfm(TComponent *owner) : TForm(owner) {
  SetCaption("预警");
  SetBounds(60, 100, 620, 320);
  SetClientSize(604, 290);
  // Columns 1 to 5 follow AlarmThreshold and column 6 is the state; RefreshList writes by these
  // numbers. With a client height of 290 the grid ends at 250 and the controls below start at 258.
  Grid = MakeGrid(this, {{"商品", 140}, {"价格高于", 64}, {"价格低于", 64}, {"涨幅%", 54}, {"跌幅%", 54},
                         {"成交量", 64}, {"状态", 120}},
                  ClientHeight() - 40);
  Grid->OnDblClick = [this](TObject *sender) { EditClick(sender); };
  const int y = ClientHeight() - 32;
  auto *label = new TLabel(this);
  label->SetParent(this);
  label->SetBounds(8, y + 4, 36, 16);
  label->SetCaption("代码:");
  CodeEdit = new TEdit(this);
  CodeEdit->SetParent(this);
  CodeEdit->SetBounds(44, y, 110, 22);
  CodeEdit->SetMaxLength(20);
  // Opened to add an alert: the code is typed first.
  SetActiveControl(CodeEdit);
  auto button = [this, y](int x, const char *caption, void (TAlartfm::*handler)(TObject *)) {
    auto *b = new vexon::controls::TXPButton(this);
    b->SetParent(this);
    b->SetBounds(x, y, 70, 23);
    b->SetCaption(caption);
    b->OnClick = [this, handler](TObject *sender) { (this->*handler)(sender); };
    return b;
  };
  AddButton = button(164, "添加", &TAlartfm::AddClick);
  EditButton = button(240, "修改", &TAlartfm::EditClick);
  DeleteButton = button(316, "删除", &TAlartfm::DeleteClick);
}

void TAlartfm::RefreshList() {
  ++Refreshes;
  const int count = Alarm ? static_cast<int>(Alarm->Alerts.size()) : 0;
  const int row = Grid->Row();
  SizeRows(Grid, count);
  for (int i = 0; i < count; ++i) {
    const AlarmData &alert = Alarm->Alerts[static_cast<size_t>(i)];
    Grid->SetCells(0, i + 1, AlertInstrumentLabel(alert.key));
    for (int t = 0; t < kAlarmThresholds; ++t) Grid->SetCells(t + 1, i + 1, AlertThresholdText(alert, t));
    Grid->SetCells(6, i + 1, alert.fired ? "已触发 " + FireTimeText(alert) : "监视中");
  }
  // The selection keeps its row number while that row exists. After the third of three alerts is
  // deleted, row 3 becomes row 2; an empty list selects the blank row 1.
  Grid->SetRow(std::clamp(row, 1, Grid->RowCount() - 1));
  Grid->Invalidate();
}

int TAlartfm::SelectedAlert() const {
  const int i = Grid->Row() - 1;
  // An empty list still shows a blank row 1, which gives i = 0 and fails the size test.
  return Alarm && i >= 0 && static_cast<size_t>(i) < Alarm->Alerts.size() ? i : -1;
}

// The editor works on its own copy, so the caller's record is unchanged unless the dialog ends
// with mrOk.
bool TAlartfm::RunEditor(AlarmData &alert) {
  TModifyAlert editor(this, alert);
  editor.Label5->SetCaption(AlertInstrumentLabel(alert.key));
  if (editor.ShowModal() != mrOk) return false;
  alert = editor.Alert;
  return true;
}

void TAlartfm::AddClick(TObject *) {
  if (!Alarm) return;
  // Tested before the editor opens, so the user does not fill in an alert that AddAlert would
  // refuse.
  if (Alarm->Alerts.size() >= static_cast<size_t>(kMaxAlarms)) {
    MessageBoxA(Handle(), "预警已达100条，不能再添加。  ", "提示", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  AlarmData alert;
  // The constructor leaves the thresholds at 0, which counts as a set value: a lower price limit
  // of 0 would be met by the first trade.
  for (uint32_t &t : alert.thresholds) t = kAlarmUnset;
  const std::string code = CodeEdit->Text();
  // A typed code wins over the selected row, and an unknown one ends the action instead of falling
  // back to that row.
  if (!code.empty()) {
    int market = -1;
    const STKINFO *entry = FindStockInMarkets(code.c_str(), market);
    if (!entry) {
      MessageBoxA(Handle(), ("找不到商品代码 " + code + "。  ").c_str(), "提示", MB_ICONWARNING | MB_TOPMOST);
      return;
    }
    alert.key = STKPTR(entry);
  } else if (const int i = SelectedAlert(); i >= 0) {
    alert.key = Alarm->Alerts[static_cast<size_t>(i)].key;
  } else {
    MessageBoxA(Handle(), "请先输入商品代码。  ", "提示", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  if (!RunEditor(alert)) return;
  const int added = Alarm->AddAlert(alert);
  if (added < 0) return;
  Alarm->Save();
  RefreshList();
  // The new alert is last in the list; its row exists only after RefreshList has resized the grid.
  Grid->SetRow(added + 1);
}

void TAlartfm::EditClick(TObject *) {
  const int i = SelectedAlert();
  if (i < 0) return;
  // A copy, so a cancelled edit leaves the alert and its fired state alone. After OK, ReplaceAlert
  // clears that state, so the alert may fire again even if nothing was altered.
  AlarmData alert = Alarm->Alerts[static_cast<size_t>(i)];
  if (!RunEditor(alert)) return;
  Alarm->ReplaceAlert(i, alert);
  Alarm->Save();
  RefreshList();
}

void TAlartfm::DeleteClick(TObject *) {
  const int i = SelectedAlert();
  if (i < 0) return;
  if (MessageBoxA(Handle(), "确实要删除选中的预警吗？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES)
    return;
  // Later alerts move up by one, so after the refresh the same row selects the alert that followed
  // the deleted one.
  Alarm->RemoveAlert(i);
  Alarm->Save();
  RefreshList();
}
