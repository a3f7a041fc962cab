/*
 * Edits the stop-loss, trailing-stop and take-profit records of one position in a modal dialog and
 * writes them to the position list on saving. ShowStopOrderDialog gives a dialog its tick and
 * default lots, binds it with SetPosition and publishes it through g_open while the modal loop
 * runs; RefreshStopOrderDialog finds it there when a fill changes the position. Until saving,
 * edits touch only working_, so cancelling leaves the shared list as it was. FillRows shows lots
 * without a record as empty rows, and XPButton4Click purges before it checks and stores the rest.
 */
#include "autoorders/StopOrderDialog.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "autoorders/PositionStops.h"
#include "autoorders/TradeLog.h"
#include "foundation/ConfigureMgr.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TradingPrefs.h"

namespace {

// Does not own the dialog: it points to the local variable of ShowStopOrderDialog, or is null when
// none is open.
TSetStopOrderDlg *g_open = nullptr;

bool SamePosition(uint32_t key, char direction, char hedge, const InvestorPosition_Lite &row) {
  const STKPTR a(key), b(row.Key);
  return a.market == b.market && a.index == b.index && row.Direction == direction && row.HedgeFlag == hedge;
}

// Folds the preference to 0 or 1, since the result serves both as an index into the two-item
// expiry box and as the kind given to Merge.
int ExpiryKindDefault() { return Prefs.StopExpiredDefault == 0 ? 0 : 1; }

}  // namespace

// Codes 1 to 5 come from XPEdit1Exit when it refuses a price, 6 and 8 from RefreshList.
const char *StopDialogWarningText(LPARAM code) {
  switch (code) {
    case 1: return "止损价必须低于该商品的最新价，请重新设置。  ";
    case 2: return "止损价必须高于该商品的最新价，请重新设置。  ";
    case 3: return "止盈价必须高于该商品的最新价，请重新设置。  ";
    case 4: return "止盈价必须低于该商品的最新价，请重新设置。  ";
    case 5: return "最新价为 0 时，浮动止损无效。  ";
    case 6: return "转让成交导致持仓数量变化，最接近现价的止损止盈已被修改数量或删除。  ";
    case 8: return "订立成交，已自动添加止损止盈设置。  ";
    default: return nullptr;
  }
}

TSetStopOrderDlg::TSetStopOrderDlg(TComponent *AOwner) : TForm(AOwner), working_(new StopOrderPointer) { Build(); }

TSetStopOrderDlg::~TSetStopOrderDlg() {
  if (g_open == this) g_open = nullptr;
  delete working_;
}

void TSetStopOrderDlg::SetPosition(const InvestorPosition_Lite &row) {
  key_ = row.Key;
  direction_ = row.Direction;
  hedge_ = row.HedgeFlag;
  // Copies one byte less than the buffer holds; the buffer starts zeroed, so the last byte remains
  // the terminator.
  std::memcpy(contract_, row.ContractId, sizeof contract_ - 1);
  working_->Assign(row.Stops);
  const char *side = row.Direction == '2' ? "买入" : "卖出";
  char title[160];
  if (ConfigureMgr::Instance()->ReadInt(7, "Trade", "OnlySpeculation", 0) != 0)
    std::snprintf(title, sizeof title, "为 %s （%s）设置止损止盈。", contract_, side);
  else
    std::snprintf(title, sizeof title, "为 %s （%s,%s）设置止损止盈。", contract_, side, HedgeFlagName(row.HedgeFlag));
  Label1->SetCaption(title);
  XPComboBox1->SetItemIndex(ExpiryKindDefault());
  XPRadioButton1->SetChecked(true);
  XPRadioButton1Click(XPRadioButton1);
}

// Several rows can match one position, so their lots are added in 64 bits and capped only at the
// end.
int32_t TSetStopOrderDlg::HeldVolume() const {
  int64_t held = 0;
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    const InvestorPosition_Lite &r = PositionList.GetAt(i);
    if (r.Volume > 0 && SamePosition(key_, direction_, hedge_, r)) held += r.Volume;
  }
  return static_cast<int32_t>(std::min<int64_t>(held, INT32_MAX));
}

// Returns 0 when the instrument or its quote is not there, and callers take 0 as "no price to
// compare with". The quote is a scaled integer: 35120 with a priceScale of 10 is 3512.0, and a
// scale of 0 counts as 1.
double TSetStopOrderDlg::LastPrice() const {
  const STKPTR ptr(key_);
  const STKINFO *info = GetStockInfo(ptr);
  const STKREAL *real = GetStockRealData(ptr);
  if (!info || !real) return 0;
  return static_cast<double>(real->last) / (info->priceScale ? info->priceScale : 1);
}

int TSetStopOrderDlg::Decimals() const {
  const STKINFO *info = GetStockInfo(STKPTR(key_));
  return info ? std::min<int>(info->decimals, 8) : 2;
}

// Posted, not shown at once, so that the message box opens after the calling handler has finished
// with the records and editors.
void TSetStopOrderDlg::Warn(int code) { PostMessageA(Handle(), WM_STOPDIALOG_WARNING, 0, code); }

void TSetStopOrderDlg::WndProc(TMessage &message) {
  if (message.Msg == WM_STOPDIALOG_WARNING) {
    if (const char *text = StopDialogWarningText(message.LParam))
      MessageBoxA(Handle(), text, "警告", MB_ICONWARNING);
    message.Result = 0;
    return;
  }
  TForm::WndProc(message);
}

void TSetStopOrderDlg::FillRows(bool purge) {
  if (purge) working_->Purge(-1);
  // Lots held but in no record. A negative result, possible after the position has shrunk, adds no
  // rows.
  int64_t unassigned = static_cast<int64_t>(HeldVolume()) - working_->TotalVolume();
  // The default is settled on the first pass only: if none was given it becomes the lots
  // unassigned at that moment, and later passes keep it.
  if (!defaultTaken_) {
    defaultTaken_ = true;
    if (DefaultVolume <= 0) DefaultVolume = static_cast<int32_t>(std::max<int64_t>(unassigned, 0));
  }
  // A row per lot stops at a screenful of rows: the rest is one more row.
  constexpr int kMostEmptyRows = 500;
  // With 10 unassigned lots and a default of 4, the passes take 4, 4 and 2. With 600 lots at one
  // per row, 500 passes take one lot and the next takes the remaining 100. A failed Merge has to
  // end the loop, because unassigned would no longer shrink.
  for (int rows = 0; unassigned > 0; ++rows) {
    int64_t unit = unassigned;
    if (XPRadioButton2->Checked()) unit = 1;
    else if (XPRadioButton3->Checked() && DefaultVolume > 0) unit = DefaultVolume;
    if (rows >= kMostEmptyRows) unit = unassigned;
    const int64_t take = std::min(unit, unassigned);
    if (!working_->Merge(key_, static_cast<int32_t>(take), 0, 0, 0, 0, ExpiryKindDefault())) break;
    unassigned -= take;
  }
  FillList();
}

// The cases are tried in order, from a trimmed list to a mere change of the editor's limit.
// Editors are hidden before FillRows because a rebuild can renumber the records, which would leave
// editing_ pointing at the wrong one.
bool TSetStopOrderDlg::RefreshList(const InvestorPosition_Lite &row, const StopOrder *attached) {
  if (!SamePosition(key_, direction_, hedge_, row)) return false;
  if (working_->TrimToPosition(key_, direction_, hedge_)) {
    if (!working_->records.empty()) {
      HideEditors();
      FillRows(true);
      Warn(6);
    } else {
      PostMessageA(Handle(), WM_CLOSE, 0, 0);
    }
    return true;
  }
  const int32_t held = HeldVolume();
  if (held == 0) {
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
  } else if (held < working_->TotalVolume()) {
    HideEditors();
    FillRows(true);
  } else if (attached && attached->volume > 0) {
    const int kind = attached->expiryDate != 0 ? 1 : 0;
    working_->Merge(key_, attached->volume, attached->stopPrice, attached->trailDistance, attached->profitPrice,
                    attached->trailReference, kind);
    working_->Sort(direction_);
    // Trimmed again because the merged lots were not in the list at the first trim.
    working_->TrimToPosition(key_, direction_, hedge_);
    HideEditors();
    FillRows(true);
    Warn(8);
  } else if (XPEdit1->Visible() && editing_ >= 0) {
    // Only the limit of the open lots editor moves here. The list is not rebuilt, so typing in
    // progress survives unless it exceeds the new maximum.
    const int most = LotsMaximum(editing_);
    XPUpDown4->SetMax(most);
    if (std::atoi(XPEdit1->Text().c_str()) > most) XPEdit1->SetText(std::to_string(most));
  }
  return true;
}

void TSetStopOrderDlg::XPButton4Click(TObject *) {
  CommitEditor();
  working_->Purge(-1);
  const double last = LastPrice();
  bool wrong = false;
  // Without a last price nothing can be compared and the records pass as entered. Equality counts
  // as wrong: for direction '2' at a last price of 3500, a stop of 3500 is refused and 3499
  // passes.
  if (last != 0) {
    for (StopOrder &r : working_->records) {
      const bool stop = PriceSet(r.stopPrice), profit = PriceSet(r.profitPrice);
      if (direction_ == '2') wrong |= (stop && last <= r.stopPrice) || (profit && last >= r.profitPrice);
      else if (direction_ == '3') wrong |= (stop && last >= r.stopPrice) || (profit && last <= r.profitPrice);
      // A trail is measured anew from the price at saving; one without a stop price is dropped.
      if (PriceSet(r.trailDistance)) {
        if (stop) r.trailReference = last;
        else r.trailDistance = 0;
      }
    }
  }
  if (wrong) {
    ModalResult = mrNone;
    MessageBoxA(Handle(),
                direction_ == '2'
                    ? "止损止盈设置有误：\n\n止损价必须低于该商品的最新价，止盈价必须高于该商品的最新价。  "
                    : "止损止盈设置有误：\n\n止损价必须高于该商品的最新价，止盈价必须低于该商品的最新价。  ",
                "警告", MB_ICONWARNING);
    FillList();
    return;
  }
  // Looked up again by identity, because the dialog keeps no pointer to its row and fills may have
  // changed the list meanwhile.
  InvestorPosition_Lite *row = nullptr;
  for (int32_t i = 0; i < PositionList.GetCount() && !row; ++i)
    if (SamePosition(key_, direction_, hedge_, PositionList.GetAt(i))) row = &PositionList.GetAt(i);
  // Rows of the same contract, direction and hedge share one list, so a new list also goes to the
  // matching rows that have none, with one reference added for each.
  if (row && !row->Stops) {
    row->Stops = new (std::nothrow) StopOrderPointer;
    for (int32_t i = 0; row->Stops && i < PositionList.GetCount(); ++i) {
      InvestorPosition_Lite &other = PositionList.GetAt(i);
      if (&other == row || other.Direction != row->Direction || other.HedgeFlag != row->HedgeFlag ||
          strcasecmp(other.ContractId, row->ContractId) != 0 || other.Stops)
        continue;
      other.Stops = row->Stops;
      row->Stops->AddRef();
    }
  }
  if (row && row->Stops) {
    row->Stops->Assign(working_);
    working_->records.clear();
    WriteTradeLog(3009, "1|");
    SortPositionStops(*row);
    TrimPositionStops(*row);
    SavePositionStops(row, true);
  }
  ModalResult = mrOk;
}

void TSetStopOrderDlg::XPButton1Click(TObject *) {
  HideEditors();
  if (MessageBoxA(Handle(), "删除所有的止损止盈设置？  ", "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  working_->records.clear();
  FillRows(false);
}

void TSetStopOrderDlg::FormClose(TObject *, TCloseAction &) {
  HideEditors();
  working_->records.clear();
}

void TSetStopOrderDlg::Label9Click(TObject *) {
  if (StopDialogHelp) {
    StopDialogHelp(Handle());
    return;
  }
  MessageBoxA(Handle(), "无法启动浏览器。  ", "错误", MB_ICONERROR);
}

TSetStopOrderDlg *OpenStopOrderDialog() { return g_open; }

bool StopDialogOpenFor(uint32_t key, char direction, char hedge) {
  if (!g_open) return false;
  const STKPTR a(key), b(g_open->Key());
  return a.market == b.market && a.index == b.index && direction == g_open->Direction() && hedge == g_open->Hedge();
}

// PriceTick and DefaultVolume must be set before SetPosition, whose FillRows call reads the
// default lots. g_open is set once the dialog is bound, and its earlier value is put back before
// the local dialog is destroyed.
void ShowStopOrderDialog(InvestorPosition_Lite &row, double tick, int32_t volume) {
  TSetStopOrderDlg dialog(nullptr);
  dialog.PriceTick = tick;
  dialog.DefaultVolume = volume;
  dialog.SetPosition(row);
  TSetStopOrderDlg *before = g_open;
  g_open = &dialog;
  dialog.ShowModal();
  g_open = before;
}

void RefreshStopOrderDialog(const InvestorPosition_Lite &row, const StopOrder *attached) {
  if (g_open) g_open->RefreshList(row, attached);
}
