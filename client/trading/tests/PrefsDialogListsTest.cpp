// The trading preferences dialog's list pages: groups of equal setting
// keys, the automatic stops with their rows, checks and trade-log records,
// the default volumes and hedge flags, the reset of all entries, the rows'
// colours, the order shortcuts and the option-shortcut editor.
#include <gtest/gtest.h>

#include "platform/win/windows.h"
#include "trading/tests/PrefsDialogFixture.h"

namespace {

using namespace trading_test;

// Drives the dialog's list pages through their click handlers and compares three places that have
// to agree: the rows shown, the entries of ContractTable and the sections of the investor's file.
// Select and Type stand for the user's hand, Section reads the file afresh, and RowColour draws a
// single row into a bitmap. Message boxes do not wait for anyone: an answer is queued before the
// click that asks, and the texts are read afterwards.
class PrefsDialogLists : public PrefsDialogFixture {
 protected:
  // The text between "[section]" and the next section.
  static std::string Section(const std::string &section) {
    const std::string text = InvestorText();
    const size_t at = text.find("[" + section + "]");
    if (at == std::string::npos) return {};
    // Any '[' ends the section, so this works only while no value in it contains a bracket. A
    // missing section gives an empty string, which the tests use to show that nothing was written.
    const size_t end = text.find('[', at + 1);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  static int Count(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  void Select(TListBox *list, int row) {
    list->SetItemIndex(row);
    if (list == dialog_->XPListBox1) dialog_->XPListBox1Click(list);
    else dialog_->XPListBox2Click(list);
  }
  // The colour a row is drawn in, at its left edge.
  // The text as the user's typing leaves it in the field's window.
  static void Type(TWinControl *field, const char *text) {
    // SendMessage returns only after the window has dealt with the text, so a correction or a
    // message box raised by the field is already there on the next line.
    SendMessageA(field->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  COLORREF RowColour(TListBox *list, int row, TOwnerDrawState state = {}) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT rect{0, 0, 200, 20};
    if (list == dialog_->XPListBox1) dialog_->XPListBox1DrawItem(dc, row, rect, state);
    else dialog_->XPListBox2DrawItem(dc, row, rect, state);
    // The pixel at 1,1 lies near the corner of the row, so it shows the background and not a
    // letter.
    const COLORREF colour = GetPixel(dc, 1, 1);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return colour;
  }
};

TEST_F(PrefsDialogLists, AGroupOfEqualKeysIsOneRowAndOneWriteForEveryEntry) {
  Settings(0, 1, true);
  Contracts({"cu1501", "cu1502", "cu1503", "a1501"});
  TOptionDlg &d = Open();
  ShowPage(4);
  // The three cu contracts share one key and become one row. Keys are padded on the left to two
  // characters, which is where the space before "a" comes from.
  EXPECT_EQ(Rows(d.XPListBox1), (std::vector<std::string>{"cu : 1", " a : 1"}));
  EXPECT_EQ(d.XPListBox1->ItemHeight(), 20);
  Select(d.XPListBox1, 0);
  EXPECT_EQ(d.XPEdit16->Text(), "1");
  d.XPEdit16->SetText("3");
  d.XPButton34Click(d.XPButton34);
  // One line for the key although three entries of the table change with it.
  EXPECT_EQ(Section("DefVol"), "[DefVol]\r\ncu=3\r\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ContractTable[i].DefaultVolume, 3) << i;
  EXPECT_EQ(ContractTable[3].DefaultVolume, 1);
  EXPECT_EQ(Rows(d.XPListBox1)[0], "cu : 3");
  EXPECT_EQ(RowColour(d.XPListBox1, 0), RGB(185, 218, 255)) << "a default above 1";
  EXPECT_EQ(RowColour(d.XPListBox1, 1), RGB(255, 255, 255));
  // Page 5 takes 0 and above; an unchanged value writes nothing.
  ShowPage(5);
  EXPECT_EQ(Rows(d.XPListBox1), (std::vector<std::string>{"cu : 0", " a : 0"}));
  Select(d.XPListBox1, 1);
  // The row already stands at 0, so applying 0 again must not even create the section.
  d.XPEdit16->SetText("0");
  d.XPButton34Click(d.XPButton34);
  EXPECT_EQ(Section("DefCloseVol"), "");
  d.XPEdit16->SetText("99999");
  d.XPButton34Click(d.XPButton34);
  // The typed 99999 is cut to 32767, the largest signed 16-bit number, and the cut value is the
  // one stored.
  EXPECT_EQ(Section("DefCloseVol"), "[DefCloseVol]\r\na=32767\r\n");
  // Reset all: every entry's value and one write per entry.
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  ShowPage(4);
  d.XPButton5Click(d.XPButton5);
  ASSERT_EQ(Texts(), std::vector<std::string>{"将所有品种的默认开仓手数恢复为 1，是否确认？  "});
  EXPECT_EQ(Boxes()[0].caption, "确认");
  // The mask tests only the warning icon and the yes/no buttons, so further flags in the type do
  // not matter.
  EXPECT_EQ(Boxes()[0].type & (MB_ICONWARNING | MB_YESNO), MB_ICONWARNING | MB_YESNO);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ContractTable[i].DefaultVolume, 1);
  // cu is written once for each of its three contracts, yet the key stands in the file once, since
  // a repeated write replaces the line.
  EXPECT_EQ(Section("DefVol"), "[DefVol]\r\ncu=1\r\na=1\r\n");
  EXPECT_EQ(Rows(d.XPListBox1), (std::vector<std::string>{"cu : 1", " a : 1"}));
}

TEST_F(PrefsDialogLists, TheAutomaticStopRowsTheirApplyAndTheTradeLog) {
  Settings(0, 1, true);
  Contracts({"cu1501", "cu1502", "a1501"});
  TOptionDlg &d = Open();
  ShowPage(3);
  // Each key takes four rows: buy, sell and two empty ones. Row 5 is therefore the second key's
  // sell side: 5 / 4 = 1 and 5 % 4 = 1.
  const std::vector<std::string> rows = {
      " cu    买  : 损   0     盈   0     浮   0", " cu      卖: 损   0     盈   0     浮   0", "", "",
      "  a    买  : 损   0     盈   0     浮   0", "  a      卖: 损   0     盈   0     浮   0", "", ""};
  EXPECT_EQ(Rows(d.XPListBox2), rows);
  EXPECT_EQ(d.Label52->Caption(), "------");
  EXPECT_EQ(d.Label53->Caption(), "--");
  // Nothing or an empty row chosen.
  d.XPButton37Click(d.XPButton37);
  Select(d.XPListBox2, 2);
  d.XPButton37Click(d.XPButton37);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"请先选择商品。  ", "请先选择商品。  "}));
  // A buy row: its side, values, and the change into every entry of the key.
  Select(d.XPListBox2, 0);
  EXPECT_EQ(d.Label52->Caption(), "cu");
  EXPECT_EQ(d.Label53->Caption(), "买");
  // The three fields are stop-loss, take-profit and trailing stop, and they are stored in this
  // order as "10,20,5".
  d.XPEdit20->SetText("10");
  d.XPEdit22->SetText("20");
  d.XPEdit23->SetText("5");
  d.XPButton37Click(d.XPButton37);
  EXPECT_EQ(Section("AutoBuyStop"), "[AutoBuyStop]\r\ncu=10,20,5\r\n");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ContractTable[i].BuyStopLoss, 10u);
    EXPECT_EQ(ContractTable[i].BuyTakeProfit, 20u);
    EXPECT_EQ(ContractTable[i].BuyTrailingStop, 5u);
  }
  EXPECT_EQ(ContractTable[2].BuyStopLoss, 0u);
  EXPECT_EQ(Rows(d.XPListBox2)[0], " cu    买  : 损  10     盈  20     浮   5");
  EXPECT_EQ(RowColour(d.XPListBox2, 0), RGB(185, 218, 255));
  EXPECT_EQ(RowColour(d.XPListBox2, 1), RGB(255, 255, 255)) << "the sell side has none";
  EXPECT_EQ(RowColour(d.XPListBox2, 2), RGB(255, 255, 255));
  // A sell row of a key held once is logged too.
  Select(d.XPListBox2, 5);
  EXPECT_EQ(d.Label53->Caption(), "卖");
  d.XPEdit20->SetText("3");
  d.XPButton37Click(d.XPButton37);
  // A record holds the code, the key, the side with 2 for buy and 3 for sell, and the three
  // values. cu appears once although two contracts were changed.
  EXPECT_EQ(log, (std::vector<std::string>{"3018|cu|2|10|20|5", "3018|a|3|3|0|0"}));
  // A trailing stop needs a stop-loss.
  d.XPEdit20->SetText("0");
  d.XPEdit23->SetText("4");
  d.XPButton37Click(d.XPButton37);
  EXPECT_EQ(Texts().back(), "浮动止损必须与止损配合使用，请填写止损数值。  ");
  EXPECT_EQ(Boxes().back().caption, "错误");
  // The refused apply changed nothing: the stop-loss of 3 from the step before is still in the
  // table, while the fields show 0 and 4.
  EXPECT_EQ(ContractTable[2].SellStopLoss, 3u);
  EXPECT_EQ(d.XPEdit23->Text(), "4") << "the typed values stay";
  // OK on this page applies it silently; then reset all keeps the rows' sides.
  d.XPEdit20->SetText("6");
  // Emptied here so that the next check covers only the boxes raised by OK.
  platform::HeadlessMessageBoxes().Clear();
  d.XPButton1Click(d.XPButton1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ContractTable[2].SellStopLoss, 6u);
  EXPECT_EQ(ContractTable[2].SellTrailingStop, 4u);
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  d.XPButton5Click(d.XPButton5);
  EXPECT_EQ(Texts(), std::vector<std::string>{"删除所有品种的自动止损止盈设置，是否确认？  "});
  EXPECT_EQ(Rows(d.XPListBox2), rows);
  EXPECT_EQ(Section("AutoBuyStop"), "[AutoBuyStop]\r\ncu=0,0,0\r\na=0,0,0\r\n");
  // The sell section starts with "a" because that key was written earlier in this test, and the
  // reset adds "cu" behind it. In the buy section it is the other way round.
  EXPECT_EQ(Section("AutoSellStop"), "[AutoSellStop]\r\na=0,0,0\r\ncu=0,0,0\r\n");
  EXPECT_EQ(ContractTable[2].SellStopLoss, 0u);
  // Only the last four records belong to the reset: one for each key and side, in row order, with
  // cu1501 and cu1502 sharing theirs.
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
            (std::vector<std::string>{"3018|cu|2|0|0|0", "3018|cu|3|0|0|0", "3018|a|2|0|0|0", "3018|a|3|0|0|0"}));
}

TEST_F(PrefsDialogLists, TheHedgePageOffersArbitrageForTheIndexAndBondFutures) {
  Settings(0, 1, true);
  Contracts({"IF1501", "if1502", "TF1503", "cu1501"});
  // 7 is not one of the flags 0 to 2. The row is expected to show it as 投机, the same as 0.
  ContractTable[3].DefaultHedge = 7;
  TOptionDlg &d = Open();
  ShowPage(6);
  EXPECT_EQ(Rows(d.XPListBox1), (std::vector<std::string>{"IF : 投机", "if : 投机", "TF : 投机", "cu : 投机"}));
  struct {
    int row;
    std::vector<std::string> items;
  } cases[] = {{0, {"投机", "保值", "套利"}}, {1, {"投机", "保值", "套利"}}, {2, {"投机", "保值", "套利"}},
               {3, {"投机", "保值"}}};
  for (const auto &c : cases) {
    // The choices are refilled on each selection, so they have to be read after the click and not
    // once for the page.
    Select(d.XPListBox1, c.row);
    std::vector<std::string> items;
    for (int i = 0; i < d.XPComboBox9->Items()->Count(); ++i) items.push_back(d.XPComboBox9->Items()->Strings(i));
    EXPECT_EQ(items, c.items) << c.row;
    EXPECT_EQ(d.XPComboBox9->ItemIndex(), 0);
  }
  Select(d.XPListBox1, 0);
  d.XPComboBox9->SetItemIndex(2);
  d.XPButton34Click(d.XPButton34);
  // The position in the combo is the stored number: the third entry, 套利, is index 2.
  EXPECT_EQ(Section("DefaultHeage"), "[DefaultHeage]\r\nIF=2\r\n");
  EXPECT_EQ(Rows(d.XPListBox1)[0], "IF : 套利");
  EXPECT_EQ(ContractTable[1].DefaultHedge, 0) << "\"if\" is a key of its own";
  EXPECT_FALSE(OffersArbitrageHedge("IF", true));
  EXPECT_FALSE(OffersArbitrageHedge("IF1501", false));
}

TEST_F(PrefsDialogLists, OrderShortcutsAreAddedChangedAndDeletedWithoutCase) {
  TOptionDlg &d = Open();
  ShowPage(7);
  EXPECT_EQ(d.XPButton34->Caption(), "添加");
  EXPECT_EQ(d.XPButton34->Left(), 262);
  // The two fields are checked in order. With both empty only the key is asked for; with the key
  // filled in, the text is asked for.
  d.XPButton34Click(d.XPButton34);
  d.XPEdit17->SetText("x");
  d.XPButton34Click(d.XPButton34);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"请输入快捷键。  ", "请输入被代表的字符串。  "}));
  d.XPEdit18->SetText("cu1501");
  d.XPButton34Click(d.XPButton34);
  EXPECT_EQ(Rows(d.XPListBox1), std::vector<std::string>{"x = cu1501"});
  EXPECT_EQ(d.XPEdit17->Text(), "");
  // "X" finds the stored "x", so the button turns from adding to changing. The row keeps the
  // spelling under which it was first added.
  d.XPEdit17->SetText("X");
  EXPECT_EQ(d.XPButton34->Caption(), "修改");
  d.XPEdit18->SetText("cu1502");
  d.XPButton34Click(d.XPButton34);
  EXPECT_EQ(Rows(d.XPListBox1), std::vector<std::string>{"x = cu1502"});
  d.XPEdit17->SetText("ma");
  d.XPEdit18->SetText("MA505");
  d.XPButton34Click(d.XPButton34);
  // Entries are numbered from 1 in list order, with the key before the comma and the text behind
  // it.
  EXPECT_EQ(Section("ShortCut"), "[ShortCut]\r\nsc1=x,cu1502\r\nsc2=ma,MA505\r\n");
  // Deleting the row whose key is in the field empties both fields.
  Select(d.XPListBox1, 0);
  EXPECT_EQ(d.XPEdit17->Text(), "x");
  EXPECT_EQ(d.XPEdit18->Text(), "cu1502");
  platform::HeadlessMessageBoxes().Clear();
  // The first answer is no and has to leave both shortcuts in place. The second click then asks
  // the same question again.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  d.XPButton35Click(d.XPButton35);
  EXPECT_EQ(OrderShortcuts.GetCount(), 2);
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  d.XPButton35Click(d.XPButton35);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"删除选中的快捷键?  ", "删除选中的快捷键?  "}));
  EXPECT_EQ(Rows(d.XPListBox1), std::vector<std::string>{"ma = MA505"});
  EXPECT_EQ(d.XPEdit17->Text(), "");
  EXPECT_EQ(d.XPButton34->Caption(), "添加");
  // The section is renumbered after a deletion: ma moves from sc2 to sc1 and no old sc2 line stays
  // behind.
  EXPECT_EQ(Section("ShortCut"), "[ShortCut]\r\nsc1=ma,MA505\r\n");
}

TEST_F(PrefsDialogLists, TheOptionShortcutFields) {
  LoadOptionShortcuts();  // the nine defaults
  TOptionDlg &d = Open();
  TOptionDlg::TXPEdit *const *f = d.OptionFields;
  // The first nine fields show the defaults and the last six are empty. Equal keys such as the "1"
  // in fields 0 and 2 are allowed, because these fields belong to different groups.
  const std::vector<std::string> filled = {"1", "3", "1", "3", "2", "1", "2", "3", "4", "", "", "", "", "", ""};
  for (int a = 0; a < 15; ++a) EXPECT_EQ(f[a]->Text(), filled[static_cast<size_t>(a)]) << a;
  EXPECT_TRUE(Boxes().empty()) << "the defaults hold no conflict";
  // One upper-case letter or digit stays.
  Type(f[9], "a");
  EXPECT_EQ(f[9]->Text(), "A");
  // Of two characters the last one stays, so typing over a filled field replaces its key.
  Type(f[9], "Ab");
  EXPECT_EQ(f[9]->Text(), "B");
  // A refused character is dropped with a message, and the key that was there before stays.
  Type(f[9], "B#");
  EXPECT_EQ(f[9]->Text(), "B");
  EXPECT_EQ(Texts(), std::vector<std::string>{"快捷键只能为字母或数字。  "});
  platform::HeadlessMessageBoxes().Clear();
  // The conflict groups: 5 to 14, 0 and 1, 2 to 4 (named by the field hit).
  struct {
    int action;
    const char *key, *message;
    // The cases share one dialog and build on each other. The case for field 2 leaves that field
    // empty, so the last case gives it "5" before field 4 tries the same key.
    int before = -1;  // a field given a free key first
    const char *beforeKey = "";
  } cases[] = {{10, "B", "指定的快捷键与其它快捷键冲突，请重新指定。  "},
               {12, "4", "指定的快捷键与其它快捷键冲突，请重新指定。  "},
               {1, "1", "买入、卖出快捷键冲突。  "},
               {2, "3", "指定的快捷键与转让快捷键有冲突。  "},
               {3, "2", "指定的快捷键与转今快捷键有冲突。  "},
               {4, "5", "指定的快捷键与开仓快捷键有冲突。  ", 2, "5"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.action);
    if (c.before >= 0) Type(f[c.before], c.beforeKey);
    // Cleared after the preparing key, so that only the messages of the tested field are compared.
    platform::HeadlessMessageBoxes().Clear();
    Type(f[c.action], c.key);
    // The field typed into last loses its key; the field it collided with keeps its own.
    EXPECT_EQ(f[c.action]->Text(), "");
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(Boxes()[0].caption, "提示");
  }
  platform::HeadlessMessageBoxes().Clear();
  Type(f[2], "7");
  Type(f[0], "7");
  EXPECT_EQ(f[2]->Text(), "7");
  EXPECT_EQ(f[0]->Text(), "7") << "an order key may equal a buy key";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PrefsDialogLists, OkStoresTheOptionShortcutsWithTheirAmounts) {
  LoadOptionShortcuts();
  // The dialog shows only the key of a shortcut. The amount 4 has to pass through OK although no
  // field for it is touched here.
  SetOptionShortcut(6, '2', 4);
  SetOptionShortcut(12, 'Q', 9);
  TOptionDlg &d = Open();
  // An emptied field is stored as choice 0, which is what action 3 is expected to return.
  d.OptionFields[3]->SetText("");
  Type(d.OptionFields[10], "k");
  d.XPButton1Click(d.XPButton1);
  // Emptied so that the values checked below can come only from loading the file that OK wrote.
  OptionShortcuts.Clear();
  LoadOptionShortcuts();
  const std::string file = TempDir::Read("../user/8001/OptionShortcut.dat");
  // The file holds a fixed record for each of the 15 actions, including those without a key.
  EXPECT_EQ(file.size(), 15u * sizeof(OptionShortcut));
  // The amounts after the round trip: the 4 given to action 6 comes back, while the 9 given to
  // action 12 comes back as 0.
  struct {
    int action;
    char choice;
    int32_t amount;
  } cases[] = {{0, '1', 0}, {3, 0, 0}, {6, '2', 4}, {8, '4', 0}, {9, 0, 1}, {10, 'K', 1}, {11, 0, 1}, {12, 'Q', 0},
               {14, 0, 0}};
  for (const auto &c : cases) {
    // Neither start value appears in the table, so an output that the lookup leaves unwritten
    // fails the comparison.
    char choice = 'z';
    int32_t amount = -1;
    FindOptionShortcut(static_cast<uint8_t>(c.action), &choice, &amount);
    EXPECT_EQ(choice, c.choice) << c.action;
    EXPECT_EQ(amount, c.amount) << c.action;
  }
}

}  // namespace
