// The trading preferences dialog's per-contract pages: the automatic stops
// (page 3), the default open and close volumes (pages 4 and 5) and the
// default hedge flag (page 6), each change written at once under the
// contracts' setting key and copied into every entry of the group; the
// reset of all entries; the two lists' drawing.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "platform/win/windows.h"
#include "trading/TradeCommon.h"
#include "trading/TradingPrefsDialog.h"
#include "trading/TradingPrefsDialogCommand.h"

using namespace vexon::controls;

namespace {

constexpr COLORREF kHighlighted = RGB(185, 218, 255);
const char *const kHedgeWords[] = {"投机", "保值", "套利"};

// The name under which a contract's settings are stored. Contracts with equal keys form a group
// and share one set of values.
std::string Key(int32_t entry) { return ContractSettingKey(ContractTable[entry]); }

// The group of `entry`: it and the entries after it with the same key.
template <typename F>
void ForGroup(int32_t entry, F &&apply) {
  const std::string key = Key(entry);
  // The walk goes forward and stops at the first different key, so `entry` must be the first of
  // its group and equal keys must stand next to each other in the table. The list rows carry such
  // first entries.
  for (int32_t i = entry; i < ContractCount && Key(i) == key; ++i) apply(ContractTable[i]);
}

// The first entry of each group, in table order.
template <typename F>
void ForGroups(F &&visit) {
  // Comparing with the entry before is enough while equal keys are adjacent: keys cu, cu, al visit
  // entries 0 and 2.
  for (int32_t i = 0; i < ContractCount; ++i)
    if (i == 0 || Key(i) != Key(i - 1)) visit(i);
}

void WriteInvestorKey(const char *section, const std::string &key, const std::string &value) {
  const std::string path = InvestorFile("Consign.ini");
  // With no investor path nothing is written, yet the callers still change the contract table, so
  // the change then holds in memory alone.
  if (!path.empty()) WritePrivateProfileStringA(section, key.c_str(), value.c_str(), path.c_str());
}

// The three distances of one side, counted in price steps; 0 means that the stop is not used.
struct Stops {
  uint32_t loss, profit, trailing;
};
// Side 0 is buy and any other value sell, the same rule as in SetSideStops and LogAutoStopEntry.
Stops SideStops(const CContractInfo &c, int side) {
  return side == 0 ? Stops{c.BuyStopLoss, c.BuyTakeProfit, c.BuyTrailingStop}
                   : Stops{c.SellStopLoss, c.SellTakeProfit, c.SellTrailingStop};
}
void SetSideStops(CContractInfo &c, int side, const Stops &s) {
  (side == 0 ? c.BuyStopLoss : c.SellStopLoss) = s.loss;
  (side == 0 ? c.BuyTakeProfit : c.SellTakeProfit) = s.profit;
  (side == 0 ? c.BuyTrailingStop : c.SellTrailingStop) = s.trailing;
}

// The text is built from the contract table, so a changed row must be rebuilt after the table is
// updated. The numbers are padded to four places to keep the columns aligned.
std::string StopRowText(int32_t entry, int side) {
  const Stops s = SideStops(ContractTable[entry], side);
  char text[128];
  std::snprintf(text, sizeof text, " %2s    %s: 损%4u     盈%4u     浮%4u", Key(entry).c_str(),
                side == 0 ? "买  " : "  卖", s.loss, s.profit, s.trailing);
  return text;
}

// Page 4 is the open volume, page 5 the close volume, and any other page falls to the hedge flag,
// so callers must let only pages 4 to 6 through. SetPageValue and PageSection choose by the same
// rule and must change together with it.
int32_t PageValue(const CContractInfo &c, int page) {
  return page == 4 ? c.DefaultVolume : page == 5 ? c.DefaultCloseVolume : c.DefaultHedge;
}
void SetPageValue(CContractInfo &c, int page, int32_t value) {
  (page == 4 ? c.DefaultVolume : page == 5 ? c.DefaultCloseVolume : c.DefaultHedge) = value;
}
// These names are part of the stored file's format, "DefaultHeage" included: another spelling
// would no longer find the values already written.
const char *PageSection(int page) { return page == 4 ? "DefVol" : page == 5 ? "DefCloseVol" : "DefaultHeage"; }

std::string GroupRowText(int32_t entry, int page) {
  const CContractInfo &c = ContractTable[entry];
  char text[128];
  if (page == 6) {
    // A flag other than 1 or 2 is shown as the first word, which also keeps the index inside
    // kHedgeWords.
    const int flag = c.DefaultHedge == 1 || c.DefaultHedge == 2 ? c.DefaultHedge : 0;
    std::snprintf(text, sizeof text, "%2s : %s", Key(entry).c_str(), kHedgeWords[flag]);
  } else {
    std::snprintf(text, sizeof text, "%2s : %i", Key(entry).c_str(), PageValue(c, page));
  }
  return text;
}

// The object slot holds a number, not a pointer. In XPListBox2 it is the entry plus 1, with 0 for
// a blank row; in XPListBox1 it is the entry itself, where 0 is a real entry. The row must exist.
int32_t RowEntry(TListBox *list, int row) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(list->Items()->Objects(row)));
}

void ReplaceRow(TListBox *list, int row, const std::string &text) {
  // The object and the selection are read first because deleting the row loses both. Without the
  // object the new row would no longer lead back to its contract.
  void *object = list->Items()->Objects(row);
  const bool selected = list->ItemIndex() == row;
  list->Items()->Delete(row);
  list->Items()->Insert(row, text);
  list->Items()->SetObjects(row, object);
  if (selected) list->SetItemIndex(row);
}

// One row of either list: white, or the highlight of a row with settings;
// the selection in the system colours while the list has the focus.
void DrawRow(TListBox *list, HDC dc, const RECT &rect, TOwnerDrawState state, const std::string &text,
             bool highlighted, bool withText) {
  const bool selected = state.count(odSelected) != 0;
  const bool focused = list->Focused();
  COLORREF back = highlighted ? kHighlighted : RGB(255, 255, 255);
  // The selection covers the highlight of a row with settings. Without the focus it takes the
  // button face colour, so the chosen row stays visible while the user types in the fields.
  if (selected) back = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &rect, brush);
  // The brush is made anew for every drawn row and must be released here, or GDI objects would
  // pile up with each repaint.
  DeleteObject(brush);
  // The background is already painted, so blank rows are still erased; they get neither text nor a
  // focus frame.
  if (!withText) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, selected && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
  // DrawTextA takes a rectangle it may write to, so it gets a copy and the focus frame keeps the
  // original one.
  RECT box = rect;
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (selected && focused) DrawFocusRect(dc, &rect);
}

TXPListBox *OwnerDrawnList(TComponent *owner, TWinControl *parent, int left, int top, int width, int height) {
  auto *list = Put(new TXPListBox(owner), parent, left, top, width, height);
  // In this style the rows are painted by the OnDrawItem2 handlers, which the caller must set.
  list->SetStyle(lbOwnerDrawFixed);
  list->Font()->SetName("宋体");
  // A negative height sets the character height, without the internal leading, rather than the
  // cell height.
  list->Font()->SetHeight(-15);
  // A starting value: FillListPages adds 8 to it, giving rows of 20.
  list->SetItemHeight(12);
  return list;
}

}  // namespace

void TOptionDlg::BuildListPages() {
  // Both panels take the same rectangle and start hidden; ShowListPage decides which one is seen.
  Panel20 = Put(new TPanel(this), XPTabControl1, 4, 28, 624, 362);
  Panel19 = Put(new TPanel(this), XPTabControl1, 4, 28, 624, 362);
  for (TPanel *p : {Panel20, Panel19}) {
    p->BevelOuter = bvNone;
    p->SetColor(clWhite);
    p->SetVisible(false);
  }
  TPanel *p = Panel20;
  Put(new TLabel(this), p, 8, 10, 130, 14, "开仓后，以成交价调整");
  Put(new TLabel(this), p, 196, 10, 88, 14, "价位止损，调整");
  Put(new TLabel(this), p, 348, 10, 124, 14, "价位止盈。浮动止损为");
  Put(new TLabel(this), p, 536, 10, 40, 14, "价位。");
  const int lefts[3] = {132, 284, 472};
  // Addresses of the dialog's members, so that the loop can create each control and store it where
  // the handlers look for it. The three arrays run in step: loss, profit, trailing.
  TXPEdit **edits[3] = {&XPEdit20, &XPEdit22, &XPEdit23};
  TXPUpDown **upDowns[3] = {&XPUpDown10, &XPUpDown11, &XPUpDown12};
  for (int i = 0; i < 3; ++i) {
    *edits[i] = Put(new TXPEdit(this), p, lefts[i], 6, 44, 20);
    *upDowns[i] = Put(new TXPUpDown(this), p, lefts[i] + 44, 6, 16, 20);
    (*upDowns[i])->SetMin(0);
    (*upDowns[i])->SetMax(32767);
    (*upDowns[i])->SetWrap(false);
    (*upDowns[i])->SetThousands(false);
    (*upDowns[i])->SetAssociate(*edits[i]);
  }
  Label52 = Put(new TLabel(this), p, 8, 40, 80, 14);
  Label53 = Put(new TLabel(this), p, 92, 40, 30, 14);
  Label53->Font()->SetColor(clRed);
  XPButton37 = Put(new TXPButton(this), p, 130, 35, 60, 23, "修改");
  XPButton37->OnClick = [this](TObject *s) { XPButton37Click(s); };
  Put(new TLabel(this), p, 200, 40, 420, 14, "请先选择商品。数值填写完毕请按“修改”按钮。填 0 表示不使用此功能。");
  XPListBox2 = OwnerDrawnList(this, p, 8, 64, 608, 292);
  XPListBox2->OnClick = [this](TObject *s) { XPListBox2Click(s); };
  XPListBox2->OnDrawItem2 = [this](TObject *, HDC dc, int i, const RECT &r, TOwnerDrawState st) {
    XPListBox2DrawItem(dc, i, r, st);
  };

  p = Panel19;
  // Controls for different pages overlap on this panel, such as XPEdit16 at 76, XPComboBox9 at 80
  // and XPEdit17 at 56. ShowListPage must hide the ones that do not belong to the page.
  Label36 = Put(new TLabel(this), p, 8, 12, 66, 14, "默认手数:");
  XPEdit16 = Put(new TXPEdit(this), p, 76, 8, 60, 20);
  XPUpDown8 = Put(new TXPUpDown(this), p, 136, 8, 16, 20);
  XPUpDown8->SetMax(32767);
  XPUpDown8->SetWrap(false);
  XPUpDown8->SetThousands(false);
  XPUpDown8->SetAssociate(XPEdit16);
  XPUpDown8->OnClick = [this](TObject *, TUDBtnType) {
    // An arrow click moves the focus to the number beside it. The check comes first because a
    // hidden or disabled control cannot take the focus.
    if (XPEdit16->CanFocus()) XPEdit16->SetFocus();
  };
  XPComboBox9 = Put(new TXPComboBox(this), p, 80, 8, 80, 20);
  XPComboBox9->SetStyle(csDropDownList);
  Label44 = Put(new TLabel(this), p, 8, 12, 48, 14, "快捷健:");
  XPEdit17 = Put(new TXPEdit(this), p, 56, 8, 70, 20);
  XPEdit17->SetMaxLength(6);
  XPEdit17->OnChange = [this](TObject *s) { XPEdit17Change(s); };
  Label45 = Put(new TLabel(this), p, 132, 12, 36, 14, "代表:");
  XPEdit18 = Put(new TXPEdit(this), p, 166, 8, 90, 20);
  XPEdit18->SetMaxLength(20);
  XPButton34 = Put(new TXPButton(this), p, 192, 6, 60, 23, "修改");
  XPButton34->OnClick = [this](TObject *s) { XPButton34Click(s); };
  XPButton35 = Put(new TXPButton(this), p, 330, 6, 60, 23, "删除");
  XPButton35->OnClick = [this](TObject *s) { XPButton35Click(s); };
  XPListBox1 = OwnerDrawnList(this, p, 8, 36, 608, 320);
  XPListBox1->SetColumns(4);
  XPListBox1->OnClick = [this](TObject *s) { XPListBox1Click(s); };
  XPListBox1->OnDrawItem2 = [this](TObject *, HDC dc, int i, const RECT &r, TOwnerDrawState st) {
    XPListBox1DrawItem(dc, i, r, st);
  };
}

void TOptionDlg::FillListPages() {
  for (TXPListBox *list : {XPListBox1, XPListBox2}) {
    list->Clear();
    // The height grows from its current value, so this is meant to run once for each dialog: 12
    // becomes 20, and a second call would make it 28.
    list->SetItemHeight(list->ItemHeight() + 8);
  }
  XPUpDown8->SetPosition(1);
  XPEdit16->SetText("");
  Label52->SetCaption("------");
  Label53->SetCaption("--");
  for (auto [edit, upDown] : {std::pair{XPEdit20, XPUpDown10}, {XPEdit22, XPUpDown11}, {XPEdit23, XPUpDown12}})
    SetField(edit, upDown, 0);
  // The other list stays empty here, as its rows depend on the page; ShowListPage fills it.
  FillStopList();
}

void TOptionDlg::FillStopList() {
  XPListBox2->Clear();
  ForGroups([this](int32_t first) {
    // The entry is stored plus 1 so that entry 0 differs from the blank rows' null.
    void *object = reinterpret_cast<void *>(static_cast<intptr_t>(first + 1));
    // Four rows a group, buy, sell and two blanks, keep buy on even and sell on odd rows, and the
    // handlers take the side from row % 2. If the second group starts at entry 5, its rows are 4
    // and 5, both holding 6. Another row count must stay even.
    XPListBox2->Items()->AddObject(StopRowText(first, 0), object);
    XPListBox2->Items()->AddObject(StopRowText(first, 1), object);
    XPListBox2->Items()->AddObject("", nullptr);
    XPListBox2->Items()->AddObject("", nullptr);
  });
}

void TOptionDlg::FillGroupList(int page) {
  XPListBox1->Clear();
  ForGroups([this, page](int32_t first) {
    // No blank rows here, so the entry is stored as it is, without the plus 1 of the stop list.
    XPListBox1->Items()->AddObject(GroupRowText(first, page), reinterpret_cast<void *>(static_cast<intptr_t>(first)));
  });
}

void TOptionDlg::ShowListPage(int page) {
  if (page == 3) {
    SetShown({Panel10, Panel4, Panel19, PanelF1}, false);
    Panel20->SetVisible(true);
    XPButton5->SetVisible(true);
    return;
  }
  if (page == 7) {
    // The reset button is hidden along with the volume controls, because ResetAll has no reset for
    // this page.
    SetShown({XPComboBox9, Panel10, Panel4, Panel20, PanelF1, XPButton5, Label36, XPEdit16, XPUpDown8}, false);
    SetShown({Label44, XPEdit17, Label45, XPEdit18, XPButton35}, true);
    // XPEdit18 ends at 256, so the button moves right of it; the other pages put it back.
    XPButton34->SetLeft(262);
    XPButton34->SetCaption("添加");
    XPButton34->SetVisible(true);
    ShortcutCaptionRule();
    Panel19->SetVisible(true);
    FillShortcutList();
    return;
  }
  if (page == 4 || page == 5) {
    // Opening needs at least one lot, while a close volume of 0 is allowed. The limit is set
    // before the position so that the position falls within it.
    XPUpDown8->SetMin(page == 4 ? 1 : 0);
    XPUpDown8->SetPosition(page == 4 ? 1 : 0);
    XPComboBox9->SetVisible(false);
    Label36->SetCaption("默认手数:");
  }
  // Pages 4, 5 and 6 share this part. It undoes what page 7 changed: its fields are hidden, and
  // the button gets back its place and caption.
  SetShown({Panel10, Panel4, Panel20, PanelF1, Label44, XPEdit17, Label45, XPEdit18, XPButton35}, false);
  XPButton5->SetVisible(true);
  XPButton34->SetLeft(192);
  XPButton34->SetCaption("修改");
  SetShown({Label36, XPEdit16, XPUpDown8, Panel19}, true);
  XPListBox1->Clear();
  if (page == 6) {
    // Page 6 chooses from a list instead of a number, so the volume controls just shown are hidden
    // again. The combo box and the button are then placed one after the other, 6 apart, starting
    // from the label with its new caption.
    SetShown({XPUpDown8, XPEdit16}, false);
    Label36->SetCaption("投保标记:");
    XPComboBox9->SetLeft(Label36->Left() + Label36->Width() + 6);
    XPComboBox9->SetVisible(true);
    XPButton34->SetLeft(XPComboBox9->Left() + XPComboBox9->Width() + 6);
  }
  FillGroupList(page);
}

void TOptionDlg::XPListBox2Click(TObject *) {
  const int row = XPListBox2->ItemIndex();
  // A click on a blank row leaves the fields and labels as they were. XPButton37Click rejects such
  // a row too, so the values shown cannot be stored by way of it.
  if (row >= 0 && RowEntry(XPListBox2, row) != 0) {
    const int32_t entry = RowEntry(XPListBox2, row) - 1;
    const int side = row % 2;
    Label52->SetCaption(Key(entry));
    Label53->SetCaption(side == 0 ? "买" : "卖");
    Label53->Font()->SetColor(side == 0 ? clRed : TColor(RGB(0, 128, 0)));
    const Stops s = SideStops(ContractTable[entry], side);
    SetField(XPEdit20, XPUpDown10, static_cast<int>(s.loss));
    SetField(XPEdit22, XPUpDown11, static_cast<int>(s.profit));
    SetField(XPEdit23, XPUpDown12, static_cast<int>(s.trailing));
  }
  // Row colours depend on the selection and the focus, so the whole list is drawn again.
  XPListBox2->Invalidate();
}

void TOptionDlg::XPButton37Click(TObject *sender) {
  const int row = XPListBox2->ItemIndex();
  if (row < 0 || row >= XPListBox2->Items()->Count() || RowEntry(XPListBox2, row) == 0) {
    // A call with a null sender makes the same checks but shows no message.
    if (sender) MessageBoxA(Handle(), "请先选择商品。  ", "提示", MB_ICONINFORMATION | MB_TOPMOST);
    return;
  }
  // Row 5 holding 6 means entry 5 and, being odd, the sell side.
  const int32_t entry = RowEntry(XPListBox2, row) - 1;
  if (entry < 0 || entry >= ContractCount) return;
  const int side = row % 2;
  const Stops s{static_cast<uint32_t>(FieldValue(XPEdit20, XPUpDown10)),
                static_cast<uint32_t>(FieldValue(XPEdit22, XPUpDown11)),
                static_cast<uint32_t>(FieldValue(XPEdit23, XPUpDown12))};
  // The values read are written back, so the fields show exactly what will be stored.
  SetField(XPEdit20, XPUpDown10, static_cast<int>(s.loss));
  SetField(XPEdit22, XPUpDown11, static_cast<int>(s.profit));
  SetField(XPEdit23, XPUpDown12, static_cast<int>(s.trailing));
  // A trailing stop needs a stop-loss: 0, 20, 5 is refused, while 10, 0, 5 passes. Nothing has
  // been stored at this point.
  if (s.loss == 0 && s.trailing != 0) {
    if (sender)
      MessageBoxA(Handle(), "浮动止损必须与止损配合使用，请填写止损数值。  ", "错误", MB_ICONERROR | MB_TOPMOST);
    return;
  }
  const Stops old = SideStops(ContractTable[entry], side);
  // Unchanged values end here, with no write to the file and no record in the trade log.
  if (old.loss == s.loss && old.profit == s.profit && old.trailing == s.trailing) return;
  char value[48];
  // The order loss, profit, trailing is the stored format, for example "10,20,5"; ResetAll writes
  // the same three fields.
  std::snprintf(value, sizeof value, "%u,%u,%u", s.loss, s.profit, s.trailing);
  const std::string key = Key(entry);
  WriteInvestorKey(side == 0 ? "AutoBuyStop" : "AutoSellStop", key, value);
  ForGroup(entry, [&](CContractInfo &c) { SetSideStops(c, side, s); });
  // The row text is read from the table, so this must come after ForGroup.
  ReplaceRow(XPListBox2, row, StopRowText(entry, side));
  // Every change reaches the trade log, whether or not the key is shared.
  LogAutoStopEntry(key.c_str(), side, s.loss, s.profit, s.trailing);
}

void TOptionDlg::XPListBox1Click(TObject *) {
  const int page = CurrentPage();
  const int row = XPListBox1->ItemIndex();
  if (page >= 4 && page <= 6 && row >= 0) {
    const int32_t entry = RowEntry(XPListBox1, row);
    if (entry >= 0 && entry < ContractCount) {
      const CContractInfo &c = ContractTable[entry];
      if (page == 6) {
        TControlItems &items = *XPComboBox9->Items();
        // The choices differ between contracts, so they are rebuilt at each click. The position
        // chosen here is what XPButton34Click stores as the hedge flag.
        items.Clear();
        items.Add(kHedgeWords[0]);
        if (!onlySpeculation_) items.Add(kHedgeWords[1]);
        if (OffersArbitrageHedge(Key(entry).c_str(), onlySpeculation_)) items.Add(kHedgeWords[2]);
        // A flag with no matching position selects the first word: 2 with two items offered gives
        // 0. The table keeps its value until the button is pressed.
        XPComboBox9->SetItemIndex(c.DefaultHedge >= 0 && c.DefaultHedge < items.Count() ? c.DefaultHedge : 0);
      } else {
        int value = PageValue(c, page);
        // The limits apply to the shown number alone: on page 4 a stored 0 appears as 1, and the
        // table is not touched.
        if (value < XPUpDown8->Min()) value = XPUpDown8->Min();
        if (value > XPUpDown8->Max()) value = XPUpDown8->Max();
        SetField(XPEdit16, XPUpDown8, value);
      }
    }
  } else if (page == 7 && row >= 0 && row < OrderShortcuts.GetCount()) {
    const ShortContractName &s = OrderShortcuts.GetAt(row);
    // The fixed arrays may be full with no terminating zero, so the length is bounded by their
    // size.
    XPEdit17->SetText(std::string(s.ShortCode, strnlen(s.ShortCode, sizeof s.ShortCode)));
    XPEdit18->SetText(std::string(s.ContractId, strnlen(s.ContractId, sizeof s.ContractId)));
    ShortcutCaptionRule();
  }
  XPListBox1->Invalidate();
}

void TOptionDlg::XPButton34Click(TObject *) {
  const int page = CurrentPage();
  if (page == 7) {
    AddOrModifyShortcut();
    return;
  }
  if (page < 4 || page > 6) return;
  int32_t value;
  if (page == 6) {
    value = XPComboBox9->ItemIndex();
    // Nothing is chosen until a click on a row has filled the combo box, and -1 must not be stored
    // as a flag.
    if (value < 0) return;
  } else {
    value = FieldValue(XPEdit16, XPUpDown8);
    SetField(XPEdit16, XPUpDown8, value);
  }
  const int row = XPListBox1->ItemIndex();
  if (row < 0 || row >= XPListBox1->Items()->Count()) return;
  const int32_t entry = RowEntry(XPListBox1, row);
  // An equal value is neither written nor drawn again. The table value is compared, not the one
  // the fields show, so a number raised to the minimum on display still counts as a change.
  if (entry < 0 || entry >= ContractCount || PageValue(ContractTable[entry], page) == value) return;
  WriteInvestorKey(PageSection(page), Key(entry), std::to_string(value));
  ForGroup(entry, [&](CContractInfo &c) { SetPageValue(c, page, value); });
  // Drawn from the table, so it follows the group's update. These pages write no trade log record.
  ReplaceRow(XPListBox1, row, GroupRowText(entry, page));
}

void TOptionDlg::XPButton5Click(TObject *) { ResetAll(CurrentPage()); }

void TOptionDlg::ResetAll(int page) {
  const char *question = page == 4   ? "将所有品种的默认开仓手数恢复为 1，是否确认？  "
                         : page == 5 ? "将所有品种的默认转让手数恢复为 0，是否确认？  "
                         : page == 6 ? "将所有品种的默认投保标记恢复为 投机，是否确认？  "
                         : page == 3 ? "删除所有品种的自动止损止盈设置，是否确认？  "
                                     : nullptr;
  // A page without a question has nothing to reset and ends silently. Any answer but yes leaves
  // the table and the file unchanged.
  if (!question || MessageBoxA(Handle(), question, "确认", MB_ICONWARNING | MB_YESNO | MB_TOPMOST) != IDYES) return;
  // One write per entry: a shared key is written as often as it is held.
  for (int32_t i = 0; i < ContractCount; ++i) {
    CContractInfo &c = ContractTable[i];
    const std::string key = Key(i);
    if (page == 3) {
      // Both sides are cleared in memory and in the file together, so the two agree when the lists
      // are filled again.
      SetSideStops(c, 0, {0, 0, 0});
      SetSideStops(c, 1, {0, 0, 0});
      WriteInvestorKey("AutoBuyStop", key, "0,0,0");
      WriteInvestorKey("AutoSellStop", key, "0,0,0");
    } else {
      // The value must match the question asked above: 1 for opening, 0 for closing and for the
      // hedge flag.
      const int32_t value = page == 4 ? 1 : 0;
      SetPageValue(c, page, value);
      WriteInvestorKey(PageSection(page), key, std::to_string(value));
    }
  }
  // The lists are rebuilt after the loop because their rows are made from the table.
  if (page != 3) return FillGroupList(page);
  FillStopList();
  // The cleared stops reach the trade log as every other change, once a key.
  ForGroups([](int32_t first) {
    // Two records a key, buy and sell, even for stops that were already 0: three keys give six
    // records.
    for (int side = 0; side < 2; ++side) LogAutoStopEntry(Key(first).c_str(), side, 0, 0, 0);
  });
}

void TOptionDlg::XPListBox2DrawItem(HDC dc, int index, const RECT &rect, TOwnerDrawState state) {
  const int32_t object = index >= 0 && index < XPListBox2->Items()->Count() ? RowEntry(XPListBox2, index) : 0;
  // Valid objects run from 1 to ContractCount, since they are entries plus 1. Anything else is
  // painted as an empty row, which also erases what was there.
  if (object <= 0 || object > ContractCount) {
    DrawRow(XPListBox2, dc, rect, state, "", false, false);
    return;
  }
  const Stops s = SideStops(ContractTable[object - 1], index % 2);
  // The trailing stop is not tested for the highlight: XPButton37Click accepts one only together
  // with a stop-loss.
  DrawRow(XPListBox2, dc, rect, state, StopRowText(object - 1, index % 2), s.loss != 0 || s.profit != 0, true);
}

void TOptionDlg::XPListBox1DrawItem(HDC dc, int index, const RECT &rect, TOwnerDrawState state) {
  if (index < 0 || index >= XPListBox1->Items()->Count()) return;
  // Pages other than 4 draw the text stored in the row. This also suits page 7, whose rows are
  // shortcuts and do not lead to contract entries.
  std::string text = XPListBox1->Items()->Strings(index).substr(0, 127);
  bool highlighted = false;
  if (CurrentPage() == 4) {
    const int32_t entry = RowEntry(XPListBox1, index);
    if (entry >= 0 && entry < ContractCount) {
      text = GroupRowText(entry, 4);
      // An open volume of 1 is the default that ResetAll restores, so larger volumes stand out.
      highlighted = ContractTable[entry].DefaultVolume > 1;
    }
  }
  DrawRow(XPListBox1, dc, rect, state, text, highlighted, true);
}
