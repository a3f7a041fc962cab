// The stop-order dialog's list and its in-place editors: a clicked cell
// gets its editor, leaving the editor stores the value (a price that
// contradicts the last price refused with a warning), the arrows and the
// wheel step prices on the tick grid.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "autoorders/StopOrderDialog.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/windows.h"
#include "trading/TradeLists.h"

namespace {

// The number typed, 0 for anything that is not a finite number.
double Number(const std::string &text) {
  // strtod reads the longest numeric start, so "12.5x" gives 12.5, while "" and "abc" give 0. The
  // finite test turns "inf", "nan" and an overflow such as "1e999" into 0.
  const double v = std::strtod(text.c_str(), nullptr);
  return std::isfinite(v) ? v : 0;
}

std::string Price(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

// Rebuilds the list one item per record, in record order. Other methods rely on item and record
// having the same index, so a change to the order or number of records needs a refill before the
// next click.
void TSetStopOrderDlg::FillList() {
  TListItems *items = XPListView1->Items();
  items->Clear();
  const int decimals = Decimals();
  for (size_t i = 0; i < working_->records.size(); ++i) {
    const StopOrder &r = working_->records[i];
    TListItem *item = items->Add();
    char text[64];
    std::snprintf(text, sizeof text, "%u-%02u-%02u %02u:%02u", r.setTime.Year(), r.setTime.Month(), r.setTime.Day(),
                  r.setTime.Hour(), r.setTime.Minute());
    item->SetCaption(text);
    std::snprintf(text, sizeof text, "%i", r.volume);
    item->SubItems()->Add(text);
    const bool stop = PriceSet(r.stopPrice);
    item->SubItems()->Add(stop ? Price(r.stopPrice, decimals) : "");
    // A trail is shown only beside a stop price. Without one it may still be in the record, but
    // the cell stays empty.
    item->SubItems()->Add(stop && PriceSet(r.trailDistance) ? Price(r.trailDistance, decimals) : "");
    item->SubItems()->Add(PriceSet(r.profitPrice) ? Price(r.profitPrice, decimals) : "");
    item->SubItems()->Add(r.expiryDate != 0 ? "当日" : "永久");
    item->Data = reinterpret_cast<void *>(static_cast<intptr_t>(i));
  }
}

void TSetStopOrderDlg::HideEditors() {
  // Cleared before the controls are hidden: if hiding the focused editor raises its exit event,
  // XPEdit1Exit finds no record and stores nothing.
  editing_ = -1;
  for (TControl *c : std::initializer_list<TControl *>{XPEdit1, XPUpDown4, XPPriceEdit1, XPUpDown1, XPPriceEdit2,
                                                       XPUpDown2, XPPriceEdit3, XPUpDown3, XPComboBox1})
    c->SetVisible(false);
}

// The record's own lots are added back only if it has a stop or profit price. With 10 lots held
// and an ActiveVolume of 7, a priced row of 3 lots may grow to 3 + 10 - 7 = 6, and an unpriced row
// to 3. The result is kept within 0 to 32767.
int TSetStopOrderDlg::LotsMaximum(int index) const {
  if (index < 0 || index >= static_cast<int>(working_->records.size())) return 0;
  const StopOrder &r = working_->records[static_cast<size_t>(index)];
  const int64_t own = PriceSet(r.stopPrice) || PriceSet(r.profitPrice) ? r.volume : 0;
  const int64_t most = own + HeldVolume() - working_->ActiveVolume();
  return static_cast<int>(std::clamp<int64_t>(most, 0, 32767));
}

// XPEdit1Exit resets editing_ once it has stored a value, so the check inside the loop lets at
// most one editor commit.
void TSetStopOrderDlg::CommitEditor() {
  for (TWinControl *editor : std::initializer_list<TWinControl *>{XPEdit1, XPPriceEdit1, XPPriceEdit2, XPPriceEdit3,
                                                                  XPComboBox1})
    if (editing_ >= 0 && editor->Visible()) XPEdit1Exit(editor);
  HideEditors();
}

void TSetStopOrderDlg::XPListView1MouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  // Comes before the hit test, because committing a lots value refills the list and an item found
  // earlier would be gone.
  CommitEditor();
  if (Button != mbLeft) return;
  TListItem *item = XPListView1->GetItemAt(X, Y);
  if (!item) return;
  const int index = static_cast<int>(reinterpret_cast<intptr_t>(item->Data));
  if (index < 0 || index >= static_cast<int>(working_->records.size())) return;
  const HWND list = XPListView1->Handle();
  const auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  // The zeroed left field is also an input: LVM_GETITEMRECT reads it as the part wanted, and 0
  // asks for the bounds of the whole row.
  RECT row{};
  if (!header || !SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(item->Index()), reinterpret_cast<LPARAM>(&row)))
    return;
  // Header items are in the scrolled list's coordinates.
  const int scroll = GetScrollPos(list, SB_HORZ);
  // With the list scrolled by 50, a click at X = 100 lies at 150 in the header, inside the second
  // column's 110 to 166, so column becomes 1. The editor's left edge is then 110 - 50 = 60. A
  // right edge belongs to the next column.
  int column = -1;
  RECT cell{};
  for (int c = 0; c < XPListView1->Columns()->Count() && column < 0; ++c) {
    RECT r{};
    if (SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&r)) &&
        X + scroll >= r.left && X + scroll < r.right)
      column = c, cell = r;
  }
  if (column < 1) return;  // the time is not edited
  const int left = static_cast<int>(cell.left) - scroll, top = static_cast<int>(row.top);
  const int width = static_cast<int>(cell.right - cell.left), height = static_cast<int>(row.bottom - row.top);
  // Sub-items start after the caption, so column 1 is string 0. The expiry column has a box
  // instead of text.
  const std::string text = column == 5 ? "" : item->SubItems()->Strings(column - 1);
  // The arrows take 14 pixels from the cell, so an 80 pixel column gives a 66 pixel editor. The
  // focus set at the end is what later makes leaving the editor raise its exit event.
  const auto place = [&](TWinControl *editor, TControl *arrows) {
    const int arrowWidth = arrows ? 14 : 0;
    editor->SetBounds(left, top, width - arrowWidth, std::max(height, 18));
    if (arrows) {
      arrows->SetBounds(left + width - arrowWidth, top, arrowWidth, std::max(height, 18));
      arrows->SetVisible(true);
    }
    editor->SetVisible(true);
    editor->SetFocus();
  };
  // Must be set before the editor is used, since XPEdit1Exit ignores events without a valid index.
  editing_ = index;
  switch (column) {
    case 1:
      XPUpDown4->SetMax(LotsMaximum(index));
      XPEdit1->SetText(text);
      place(XPEdit1, XPUpDown4);
      break;
    case 2:
      XPPriceEdit1->SetText(text);
      place(XPPriceEdit1, XPUpDown1);
      break;
    case 3:
      XPPriceEdit2->SetText(text);
      place(XPPriceEdit2, XPUpDown2);
      break;
    case 4:
      XPPriceEdit3->SetText(text);
      place(XPPriceEdit3, XPUpDown3);
      break;
    default:
      XPComboBox1->SetItemIndex(item->SubItems()->Strings(4) == "当日" ? 1 : 0);
      place(XPComboBox1, nullptr);
      break;
  }
}

// Stores the value of the editor being left. Events for a hidden control or without a current
// record are dropped, so a late exit event cannot write twice.
void TSetStopOrderDlg::XPEdit1Exit(TObject *Sender) {
  const int index = editing_;
  if (index < 0 || index >= static_cast<int>(working_->records.size())) return;
  auto *control = dynamic_cast<TWinControl *>(Sender);
  if (!control || !control->Visible()) return;
  StopOrder &r = working_->records[static_cast<size_t>(index)];
  TListItem *item = XPListView1->Items()->Item(index);
  const double last = LastPrice();
  if (Sender == XPEdit1) {
    const long lots = std::strtol(XPEdit1->Text().c_str(), nullptr, 10);
    r.volume = static_cast<int32_t>(std::clamp<long>(lots, 0, 32767));
    HideEditors();
    // Purges here with the edited row's index while that row still has lots, so FillRows is told
    // not to run its own Purge(-1). Both calls can change the records and items, so r and item
    // must not be used afterwards.
    working_->Purge(r.volume > 0 ? index : -1);
    FillRows(false);
    return;
  }
  if (Sender == XPComboBox1) {
    // "当日" holds the trade date, so that the record lives through this
    // trade day's readings of the stop files and not beyond.
    if (XPComboBox1->ItemIndex() == 1) {
      const uint32_t date = CurrentTradeDate();
      // A nonzero date is what marks "当日", so 1 stands in when no trade date is known.
      r.expiryDate = date != 0 ? date : 1;
    } else {
      r.expiryDate = 0;
    }
    item->SubItems()->SetStrings(4, r.expiryDate != 0 ? "当日" : "永久");
    HideEditors();
    return;
  }
  auto *editor = static_cast<TEdit *>(control);
  const std::string typed = editor->Text();
  double value = Number(typed);
  bool refused = false;
  // A price equal to the last one is refused too. A refused price is stored as 0 and its cell
  // emptied, so the earlier value is not restored. Without a last price the check is skipped.
  if (Sender == XPPriceEdit1) {
    if (PriceSet(value) && last != 0) {
      if (direction_ == '2' && value >= last) Warn(1), refused = true;
      else if (direction_ == '3' && value <= last) Warn(2), refused = true;
    }
    r.stopPrice = refused ? 0 : value;
    item->SubItems()->SetStrings(1, refused ? "" : typed);
  } else if (Sender == XPPriceEdit2) {
    // A trail needs a price to start from, so unlike the other two prices it is refused when there
    // is no last price.
    if (PriceSet(value)) {
      if (last != 0) r.trailReference = last;
      else Warn(5), refused = true;
    }
    r.trailDistance = refused ? 0 : value;
    item->SubItems()->SetStrings(2, refused ? "" : typed);
  } else if (Sender == XPPriceEdit3) {
    if (PriceSet(value) && last != 0) {
      if (direction_ == '2' && value <= last) Warn(3), refused = true;
      else if (direction_ == '3' && value >= last) Warn(4), refused = true;
    }
    r.profitPrice = refused ? 0 : value;
    item->SubItems()->SetStrings(3, refused ? "" : typed);
  }
  HideEditors();
}

TEdit *TSetStopOrderDlg::EditorOf(TObject *upDown) const {
  if (upDown == XPUpDown1) return XPPriceEdit1;
  if (upDown == XPUpDown2) return XPPriceEdit2;
  if (upDown == XPUpDown3) return XPPriceEdit3;
  return nullptr;
}

void TSetStopOrderDlg::XPUpDown1ChangingEx(TObject *Sender, bool &AllowChange, int, TUpDownDirection Direction) {
  // The arrows' own position must not move; the click serves only as a direction for StepPrice.
  AllowChange = false;
  if (TEdit *editor = EditorOf(Sender); editor && Direction != updNone) StepPrice(editor, Direction == updUp);
}

void TSetStopOrderDlg::XPUpDown2ChangingEx(TObject *Sender, bool &AllowChange, int NewValue,
                                           TUpDownDirection Direction) {
  XPUpDown1ChangingEx(Sender, AllowChange, NewValue, Direction);
}

// Changes only the editor's text. The record gets the value when the editor is left or committed.
void TSetStopOrderDlg::StepPrice(TEdit *editor, bool up) {
  const int decimals = Decimals();
  // A contract without a usable tick steps by its last decimal place.
  double tick = PriceTick;
  // The negated comparison also catches a tick that is not a number. With 2 decimals the
  // substitute tick is 0.01.
  if (!(tick > 0) || !std::isfinite(tick)) tick = std::pow(10.0, -decimals);
  double value = Number(editor->Text());
  // An empty stop or profit editor starts one tick short of the last price, so its first step in
  // either direction lands on that price. The trail is a distance and starts from 0.
  if (editor != XPPriceEdit2 && value < 0.01) {
    const double last = LastPrice();
    value = last == 0 ? 0 : up ? last - tick : last + tick;
  }
  // Cuts to whole ticks, which pulls an off-grid price onto the grid: 3512.3 stepped up by 0.2
  // gives 17562.5 ticks, cut to 17562, or 3512.4. The small addend rescues quotients that rounding
  // left just under a whole number. It also holds a downward step from 0 at 0, as -0.999999 is cut
  // to 0.
  const double steps = std::trunc(((up ? value + tick : value - tick) / tick) + 0.000001);
  value = std::clamp(steps, -1e12, 1e12) * tick;
  editor->SetText(Price(value + 0.00001, decimals));
  // Returns the focus after a click on the arrows, so that leaving the editor still raises the
  // exit event that stores the value.
  editor->SetFocus();
}
