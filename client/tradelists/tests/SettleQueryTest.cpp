// The query page's tabs (each page's inputs, captions and default dates,
// on this trade system and on WXBXG), the statement modes, the daily
// reports of WXBXG, the trade-record tabs and the key-order price word.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tradelists/SettleQuery.h"
#include "tradelists/tests/SettleFixture.h"

namespace {

using settle_test::TempDir;

// The index in this array is the item number used by Open and by the cases. SetUp writes entry i
// to the settings as Item i+1, so index 6, the password page, is Item7.
const char *const kItems[] = {"资金状况", "结算单", "持仓明细", "历史成交", "成交统计", "出入金", "修改密码"};
// Requests as "date/kind/wait". It stands outside the fixture because a lambda used as a plug-in
// callback can capture nothing.
std::vector<std::string> sent;

class SettleQuery : public settle_test::SettleFixture {
 protected:
  // The base SetUp has to run first: it resets TraderApi to an empty table, so callbacks installed
  // before it would be lost.
  void SetUp() override {
    SettleFixture::SetUp();
    std::string ini = "[chaxun]\r\n";
    for (int i = 0; i < 7; ++i) ini += "Item" + std::to_string(i + 1) + "=" + kItems[i] + "\r\n";
    TempDir::Write("../cfg/usersetting.ini", ini);
    // The default dates are counted back from this day: 20240224 is 6 days before it and 20240131
    // is 30 days before it, both across the 29 February of 2024.
    TraderApi.GetTradeDate = [](char *date) -> int32_t {
      std::strcpy(date, "20240301");
      return 0;
    };
    sent.clear();
    // Replaces the fixture's recorder, which keeps only the date, because these tests check the
    // kind and the wait argument too.
    TraderApi.QuerySettlementInfo = [](const char *date, int32_t kind, int32_t wait) -> int32_t {
      sent.push_back(std::string(date) + "/" + std::to_string(kind) + "/" + std::to_string(wait));
      return 0;
    };
    host_ = new TForm(nullptr);
    tabs_ = new TTabControl(host_);
    tabs_->SetBounds(0, 0, 640, 360);
    tabs_->SetParent(host_);
    // In another order than the items: the caption, not the place, tells.
    for (int i : {6, 0, 1, 2, 3, 4, 5}) tabs_->Tabs()->Add(kItems[i]);
    page_ = new SettleQueryPage(tabs_);
  }
  // The page goes before the host, whose tab control it was built on. The tab control has host_ as
  // its owner and gets no delete of its own. The base clears the plug-in table last.
  void TearDown() override {
    delete page_;
    delete host_;
    SettleFixture::TearDown();
  }
  // The tab chosen, as a click on it does (setting the index tells no one).
  void Open(int item) {
    // Looks the tab up by caption, since the places are shifted: item 0 sits at place 1 and item 6
    // at place 0.
    for (int i = 0; i < tabs_->Tabs()->Count(); ++i)
      if (tabs_->Tabs()->Strings(i) == kItems[item]) tabs_->SetTabIndex(i);
    page_->XPTabControl2Change(tabs_);
  }
  // The shown inputs of Panel17, in a fixed order.
  std::string Shown() {
    const SettleQueryPage &p = *page_;
    std::string s;
    // The names come out in the order of this table, so an expected string must list them in the
    // same order, with one space between them.
    const std::pair<const char *, TControl *> all[] = {
        {"L6", p.Label6},      {"E3", p.XPEdit3},         {"L16", p.Label16},       {"E11", p.XPEdit11},
        {"R6", p.XPRadioButton6}, {"R7", p.XPRadioButton7}, {"List", p.XPComboBoxSettle}, {"Print", p.XPButton36},
        {"CFMMC", p.XPButtonCFMMC}, {"P17", p.Panel17},     {"P15", p.Panel15}};
    for (auto [name, c] : all) {
      // An input keeps its own visible flag when its panel is hidden, so it counts only while
      // Panel17 is visible as well. The two panels count by their own flag.
      const bool inPanel17 = c != p.Panel17 && c != p.Panel15;
      if (c->Visible() && (!inPanel17 || p.Panel17->Visible())) s += std::string(s.empty() ? "" : " ") + name;
    }
    return s;
  }

  TForm *host_ = nullptr;
  TTabControl *tabs_ = nullptr;
  SettleQueryPage *page_ = nullptr;
};

TEST_F(SettleQuery, EachTabPreparesItsPage) {
  // An empty label6, edit3 or label16 means that the text is not checked. An empty edit11 or hint
  // is a real expectation: the text must be empty.
  struct Case {
    int item;
    bool wxbxg;
    std::string shown, label6, edit3, label16, edit11, hint;
  } cases[] = {
      {0, false, "L6 E3 Print P17", "查询日期:", "20240301", "", "", ""},
      {0, true, "P17", "", "", "", "", ""},
      {1, false, "L16 E11 R6 R7 Print P17", "", "", "查询日期:", "", "日期格式为YYYYMMDD，如20070801。"},
      {1, true, "L16 E11 List P17", "", "", "查询日期:", "", "日期格式为YYYYMMDD，如20070801。"},
      {2, false, "Print P17", "", "", "", "", ""},
      // A trade date of 1 March in a leap year.
      {3, false, "L6 E3 L16 E11 Print P17", "起始日期:", "20240224", "结束日期:", "20240301", "日期格式为YYYYMMDD，如20070801。"},
      {4, false, "L6 E3 L16 E11 Print P17", "起始日期:", "20240131", "结束日期:", "20240301", "日期格式为YYYYMMDD，如20070801。"},
      {5, false, "L6 E3 L16 E11 Print P17", "起始日期:", "20240131", "结束日期:", "20240301", "日期格式为YYYYMMDD，如20070801。"},
      {6, false, "P15", "", "", "", "", ""},
  };
  // Both trade systems run on the same page object, so a case also shows that nothing of the case
  // before it shines through.
  for (const Case &c : cases) {
    page_->Wxbxg = c.wxbxg;
    // Text left in the memo beforehand makes the empty memo below a result of changing tabs.
    page_->XPMemo3->SetText("前一页");
    // Enters the page from a different one: item 0 is reached from item 1, the others from item 0.
    Open(c.item == 0 ? 1 : 0);
    Open(c.item);
    const std::string name = std::string(kItems[c.item]) + (c.wxbxg ? " WXBXG" : "");
    EXPECT_EQ(Shown(), c.shown) << name;
    EXPECT_EQ(page_->XPMemo3->Text(), "") << name;
    EXPECT_FALSE(page_->CppWebBrowser1->Visible()) << name;
    if (!c.label6.empty()) {
      EXPECT_EQ(page_->Label6->Caption(), c.label6) << name;
    }
    if (!c.edit3.empty()) {
      EXPECT_EQ(page_->XPEdit3->Text(), c.edit3) << name;
    }
    if (!c.label16.empty()) {
      EXPECT_EQ(page_->Label16->Caption(), c.label16) << name;
    }
    // Holds for items 1, 3, 4 and 5. The statement page must start with an empty date, the three
    // range pages with the trade date as their end.
    if (c.item >= 1 && c.item != 2 && c.item != 6) {
      EXPECT_EQ(page_->XPEdit11->Text(), c.edit11) << name;
    }
    if (c.item != 6) {
      EXPECT_EQ(page_->Label22->Caption(), c.hint) << name;
    }
    EXPECT_EQ(page_->Label22->Font()->Color(), clBlue) << name;
  }
  // The statement page: daily mode chosen, the radios at the top.
  page_->Wxbxg = false;
  Open(1);
  EXPECT_TRUE(page_->XPRadioButton6->Checked());
  EXPECT_FALSE(page_->XPRadioButton7->Checked());
  EXPECT_EQ(page_->XPRadioButton7->Top(), 6);
  EXPECT_TRUE(page_->XPEdit3->Enabled());
}

// The setting is written after the page has been built, so the test passes only if opening the tab
// looks it up.
TEST_F(SettleQuery, FundsDateGreyAndFixedWhenTheSettingSaysSo) {
  TempDir::Write("../cfg/consign.ini", "[UI]\r\nQueryDate=0\r\n");
  Open(0);
  EXPECT_EQ(page_->XPEdit3->Text(), "20240301");
  EXPECT_FALSE(page_->XPEdit3->Enabled());
  EXPECT_EQ(page_->XPEdit3->Color(), clSilver);
  // Nothing here enables it again.
  Open(3);
  Open(0);
  EXPECT_FALSE(page_->XPEdit3->Enabled());
}

TEST_F(SettleQuery, StatementModesAndTheDailyReportsOfWxbxg) {
  Open(1);
  page_->XPRadioButton7->SetChecked(true);
  // Both radios share this one handler. The test checks the radio first and then calls the handler
  // with that radio as sender.
  page_->XPRadioButton6Click(page_->XPRadioButton7);
  EXPECT_EQ(page_->Label16->Caption(), "查询月份:");
  EXPECT_EQ(page_->Label22->Caption(), "月份格式为YYYYMM，如200708。");
  page_->XPRadioButton6->SetChecked(true);
  page_->XPRadioButton6Click(page_->XPRadioButton6);
  EXPECT_EQ(page_->Label16->Caption(), "查询日期:");

  // Event 42: a name prefix of 16 bytes, then the files; in table order.
  char block[576] = {};
  std::strcpy(block, "20240301");
  std::strcpy(block + 16, "20240301_JS.html;20240301_JY.html;20240229_JY-ZB.html;20240301_MMPB.htm");
  page_->Wxbxg = true;
  Open(1);
  // The whole block size is passed, not a string length, because zero bytes lie between the prefix
  // and the list at offset 16. Four names give two captions: one name carries the date 20240229,
  // another ends in .htm.
  page_->FillDailyReports(block, sizeof block);
  std::vector<std::string> names;
  for (int i = 0; i < page_->XPComboBoxSettle->Items()->Count(); ++i) names.push_back(page_->XPComboBoxSettle->Items()->Strings(i));
  EXPECT_EQ(names, (std::vector<std::string>{"成交日报-逐日", "交收日报"}));

  page_->XPEdit11->SetText("20240301");
  // A choice of the list; typed texts that name no kind send nothing.
  page_->XPComboBoxSettle->SetItemIndex(1);  // tells the list's OnChange
  // The date comes from XPEdit11, 13 is the kind of the second caption and 0 the wait argument.
  EXPECT_EQ(sent, std::vector<std::string>{"20240301/13/0"});
  sent.clear();
  // A trailing space or a shortened name is enough to miss: the text must equal a caption exactly.
  for (const char *typed : {"交收日报 ", "日报"}) {
    page_->XPComboBoxSettle->SetText(typed);
    page_->XPComboBoxSettleChange(page_->XPComboBoxSettle);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(SettleQuery, TradeRecordTabsShowTheDaysFiles) {
  TTabControl *tabs = new TTabControl(host_);
  tabs->SetBounds(0, 0, 500, 300);
  tabs->SetParent(host_);
  // The page is a local, so it is destroyed before TearDown deletes the host that owns its tab
  // control. It is given an empty tab control and adds the four tabs itself.
  TradeRecordPage records(tabs);
  ASSERT_EQ(tabs->Tabs()->Count(), 4);
  EXPECT_EQ(tabs->Tabs()->Strings(3), "条件单");
  // Tab 0 reads the traderec file and tab n the one numbered n-1, so tab 3 belongs to tradere2,
  // which is not written.
  const char *const files[] = {"20240301traderec.txt", "20240301tradere0.txt", "20240301tradere1.txt", "20240301tradere2.txt"};
  for (int tab = 0; tab < 3; ++tab) TempDir::Write(std::string("../user/8001/tradelog/") + files[tab], "记录" + std::to_string(tab));
  // Tab 3 comes last, when the memo still holds the text of tab 0, so an empty memo means it was
  // cleared. The memo ends the line with CRLF although the file has none.
  for (int tab : {1, 2, 0, 3}) {
    tabs->SetTabIndex(tab);
    records.XPTabControl5Change(tabs);
    // The last file is missing: an empty memo, no message.
    EXPECT_EQ(records.XPMemo2->Text(), tab == 3 ? "" : "记录" + std::to_string(tab) + "\r\n") << tab;
  }
  EXPECT_EQ(TradeRecordPage::RecordFile(2, "8001", "20240301"), "..\\user\\8001\\tradelog\\20240301tradere1.txt");
  // An investor id with a path in it gives an empty name, not a file outside the user folder.
  EXPECT_EQ(TradeRecordPage::RecordFile(0, "..\\8001", "20240301"), "");
  tabs->SetBounds(0, 0, 414, 236);
  records.XPTabControl5Resize(tabs);
  // The memo is 14 narrower and 36 lower than the tab control: 414 gives 400 and 236 gives 200.
  EXPECT_EQ(records.XPMemo2->Width(), 400);
  EXPECT_EQ(records.XPMemo2->Height(), 200);
}

// A text that reads as a usable price stays. Otherwise, with market set, the kind picks the word,
// and 0.00001 counts as no price. With market false the "0" becomes an empty text.
TEST(KeyPriceWord, LeftWithoutAPriceTheEditShowsTheWordOfThePriceKind) {
  struct Case {
    const char *text;
    int kind;
    bool market;
    const char *shown;
  } cases[] = {
      {"3512", 0, true, "3512"}, {"0", 0, true, "对手价"}, {"挂单价", 1, true, "挂单价"}, {"", 3, true, "涨停价"},
      {"0.00001", 4, true, "跌停价"}, {"x", 2, true, "最新价"}, {"0", 1, false, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(KeyPriceWord(c.text, c.kind, c.market), c.shown) << c.text << " " << c.kind;
}

}  // namespace
