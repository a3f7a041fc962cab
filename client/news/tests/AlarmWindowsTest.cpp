// The alert editor's fields and checks, the alert list window's add, edit
// and delete written through to "ALARM.SET", and the fired-alerts window.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "controls/TXPPriceEdit.h"
#include "news/AlarmWindows.h"
#include "news/TModifyAlert.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinSound.h"
#include "views/tests/PaneFixture.h"
#include "views/tests/SearchMarkets.h"

namespace {

// Two stocks to set alerts on, and the global windows and engine, which a test makes as it needs
// them and TearDown frees.
class AlarmWindowsTest : public panetest::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    std::filesystem::create_directories("../user");
    TMarketData *stocks = markets_.Add(1000, 0, {{"600001", "股一", ""}, {"600002", "股二", ""}});
    for (int i = 0; i < 2; ++i) {
      // With a scale of 100 and two decimals, a stored price of 1050 shows as "10.50".
      stocks->stockInfo[i].priceScale = 100;
      stocks->stockInfo[i].decimals = 2;
    }
    // The record of message boxes is shared by the tests, so one left by an earlier test could
    // pass for this test's in LastBox.
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    // The windows go before the engine whose alerts they show. Deleting null is harmless, so a
    // test need not make all three, and the reset keeps the next test from deleting them again.
    delete Alartfm;
    Alartfm = nullptr;
    delete AlarmWin;
    AlarmWin = nullptr;
    delete Alarm;
    Alarm = nullptr;
    PaneTest::TearDown();
  }
  // A record with no threshold set, so that a test states just the ones it is about.
  static AlarmData Unset(const STKPTR &key) {
    AlarmData alert;
    alert.key = key;
    for (uint32_t &t : alert.thresholds) t = kAlarmUnset;
    return alert;
  }
  static std::string Store() {
    std::string bytes;
    // The result is ignored: a missing store and an empty one both read as "" here.
    platform::ReadWholeFile(platform::HostPath("..\\user\\ALARM.SET"), bytes);
    return bytes;
  }
  // The list window owns the editor it opens, so the editor is found among the window's
  // components; null when there is none.
  static TModifyAlert *Editor(TComponent *owner) {
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto *editor = dynamic_cast<TModifyAlert *>(owner->Components(i))) return editor;
    return nullptr;
  }
  std::string LastBox() {
    const auto boxes = platform::HeadlessMessageBoxes().Boxes();
    return boxes.empty() ? "" : boxes.back().text;
  }

  searchtest::SearchMarkets markets_;
  const STKPTR stock_{0, 0, 0};
};

TEST_F(AlarmWindowsTest, TheEditorShowsTheRecordAndRefusesWhatCannotBeAnAlert) {
  AlarmData given = Unset(stock_);
  // Prices are stored in the instrument's scale and percents in hundredths: 1050 shows as "10.50",
  // 250 as "2.50".
  given.thresholds[kAlarmPriceAbove] = 1050;
  given.thresholds[kAlarmRiseAbove] = 250;
  std::strcpy(given.sound, "ding.wav");
  TModifyAlert shown(nullptr, given);
  EXPECT_TRUE(shown.Checks[kAlarmPriceAbove]->Checked());
  EXPECT_EQ(shown.Edits[kAlarmPriceAbove]->Text(), "10.50");
  EXPECT_EQ(shown.Edits[kAlarmRiseAbove]->Text(), "2.50");
  EXPECT_FALSE(shown.Checks[kAlarmPriceBelow]->Checked());
  EXPECT_FALSE(shown.Edits[kAlarmPriceBelow]->Enabled());
  EXPECT_EQ(shown.SoundEdit->Text(), "ding.wav");

  // Each case types one value into one field. "9.999" times 100 is 999.9 and is stored rounded as
  // 1000; volume is stored unscaled. 100 percent is the last rise or fall accepted. "99999999"
  // times 100 is 9999999900, more than the 4294967295 a uint32_t can hold.
  struct Case {
    int threshold;
    const char *text;
    uint32_t stored;       // kAlarmUnset: refused
    const char *refusal;
  } cases[] = {
      {kAlarmPriceAbove, "10.5", 1050, ""},
      {kAlarmPriceBelow, "9.999", 1000, ""},
      {kAlarmRiseAbove, "5", 500, ""},
      {kAlarmFallAbove, "100", 10000, ""},
      {kAlarmVolumeAbove, "2000", 2000, ""},
      {kAlarmPriceAbove, "0", kAlarmUnset, "价格高于或等于必须是大于0的数。  "},
      {kAlarmPriceBelow, "-3", kAlarmUnset, "价格低于或等于必须是大于0的数。  "},
      {kAlarmVolumeAbove, "", kAlarmUnset, "成交量达到必须是大于0的数。  "},
      {kAlarmRiseAbove, "100.01", kAlarmUnset, "涨幅达到(%)不能超过100%。  "},
      {kAlarmFallAbove, "1e9", kAlarmUnset, "跌幅达到(%)不能超过100%。  "},
      {kAlarmPriceAbove, "99999999", kAlarmUnset, "价格高于或等于超出范围。  "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TModifyAlert editor(nullptr, Unset(stock_));
    // The field starts unchecked, so the toggle checks it, and that must also enable its edit.
    editor.Checks[c.threshold]->SetChecked(!editor.Checks[c.threshold]->Checked());
    EXPECT_TRUE(editor.Edits[c.threshold]->Enabled());
    editor.Edits[c.threshold]->SetText(c.text);
    // A value in a field left unchecked is no threshold.
    editor.Edits[(c.threshold + 1) % kAlarmThresholds]->SetText("7");
    // Cleared so that LastBox can only give the text of this case's refusal.
    platform::HeadlessMessageBoxes().Clear();
    editor.OkButton->Click();
    if (c.stored == kAlarmUnset) {
      EXPECT_EQ(editor.ModalResult, 0) << "the editor stays open";
      EXPECT_EQ(LastBox(), c.refusal);
      continue;
    }
    EXPECT_EQ(editor.ModalResult, mrOk);
    // All thresholds are compared, which also proves that the "7" in the unchecked neighbour was
    // not taken. The unary plus hands the macro a copy instead of a reference to the record's
    // field.
    for (int t = 0; t < kAlarmThresholds; ++t)
      EXPECT_EQ(+editor.Alert.thresholds[t], t == c.threshold ? c.stored : kAlarmUnset) << t;
  }
  // A refused OK leaves the editor usable, so the same one goes on to the sound checks and is
  // accepted at the end.
  TModifyAlert none(nullptr, Unset(stock_));
  none.OkButton->Click();
  EXPECT_EQ(none.ModalResult, 0);
  EXPECT_EQ(LastBox(), "请至少设定一个预警条件。  ");

  // The sound file: browsed for, played, kept in the record.
  platform::testing::TempDir::Write("../sounds/ding.wav", "not a sound");
  // Queued before the click, because the dialog takes its answer while the click is being handled.
  platform::HeadlessDialogs().QueueFileName("..\\sounds\\ding.wav", 1);
  none.BrowseButton->Click();
  // Only the last eight characters, the file name, are compared, as the folder part may have been
  // rewritten.
  EXPECT_EQ(none.SoundEdit->Text().substr(none.SoundEdit->Text().size() - 8), "ding.wav");
  // Eight bytes are the four characters in GBK, two bytes each.
  EXPECT_EQ(platform::HeadlessDialogs().FileRequests().back().filters.at(0).first.substr(0, 8), "声音文件");
  // The count is compared before and after, since sounds may already have been taken earlier in
  // the process.
  const unsigned played = platform::SoundsTaken();
  none.PlayButton->Click();  // no sound file: nothing taken
  EXPECT_EQ(platform::SoundsTaken(), played);
  none.Checks[kAlarmVolumeAbove]->SetChecked(true);
  none.Edits[kAlarmVolumeAbove]->SetText("10");
  none.OkButton->Click();
  EXPECT_EQ(none.ModalResult, mrOk);
  EXPECT_EQ(std::string(none.Alert.sound).substr(std::string(none.Alert.sound).size() - 8), "ding.wav");
}

// Follows one alert from adding through editing to deletion, checking the store on disk as well as
// the grid after the changes.
TEST_F(AlarmWindowsTest, TheListAddsEditsAndDeletesThroughTheEditorIntoTheStore) {
  Alarm = new TAlarm;
  Alartfm = new TAlartfm(nullptr);
  Alartfm->Show();
  Alartfm->RefreshList();
  platform::testing::ModalScript script(Application);
  std::string label;

  // Added on a code typed in the list.
  Alartfm->CodeEdit->SetText("600001");
  // The click opens the editor modally and returns only once it is closed, so the fields are
  // filled by a step that runs inside that modal loop.
  script.Run(Alartfm->Handle(), {[&] {
               TModifyAlert *editor = Editor(Alartfm);
               // A failed ASSERT leaves only this lambda, not the test; it is here to keep the
               // lines below from using a null editor.
               ASSERT_NE(editor, nullptr);
               // Copied out while the editor exists, to be checked after it has closed.
               label = editor->Label5->Caption();
               editor->Checks[kAlarmPriceAbove]->SetChecked(!editor->Checks[kAlarmPriceAbove]->Checked());
               editor->Edits[kAlarmPriceAbove]->SetText("10.50");
               editor->SoundEdit->SetText("..\\sounds\\ding.wav");
               editor->OkButton->Click();
             }},
             [&] { Alartfm->AddButton->Click(); });
  EXPECT_EQ(label, "股一(600001)");
  ASSERT_EQ(Store().size(), sizeof(AlarmData));
  {
    // A second engine reads the file afresh, so these checks see what was written and not what
    // Alarm holds in memory. The block ends it before the next change to the store.
    TAlarm reread;
    ASSERT_EQ(reread.Alerts.size(), 1u);
    EXPECT_EQ(+reread.Alerts[0].key.index, 0);
    EXPECT_EQ(+reread.Alerts[0].thresholds[kAlarmPriceAbove], 1050u);
    EXPECT_STREQ(reread.Alerts[0].sound, "..\\sounds\\ding.wav");
  }
  // Row 0 holds the headings, so the first alert is in row 1.
  EXPECT_EQ(Alartfm->Grid->Cells(0, 1), "股一(600001)");
  EXPECT_EQ(Alartfm->Grid->Cells(1, 1), "10.50");
  EXPECT_EQ(Alartfm->Grid->Cells(6, 1), "监视中");

  // Edited: a fired alert comes back watching, with its new threshold.
  Alarm->Alerts[0].fired = 1;
  // Edit works on the selected row.
  Alartfm->Grid->SetRow(1);
  script.Run(Alartfm->Handle(), {[&] {
               TModifyAlert *editor = Editor(Alartfm);
               ASSERT_NE(editor, nullptr);
               EXPECT_EQ(editor->Edits[kAlarmPriceAbove]->Text(), "10.50");
               // Price was set and is cleared by its toggle, fall was unset and is set by its own:
               // the alert ends up with the fall threshold alone.
               editor->Checks[kAlarmPriceAbove]->SetChecked(!editor->Checks[kAlarmPriceAbove]->Checked());
               editor->Checks[kAlarmFallAbove]->SetChecked(!editor->Checks[kAlarmFallAbove]->Checked());
               editor->Edits[kAlarmFallAbove]->SetText("3");
               editor->OkButton->Click();
             }},
             [&] { Alartfm->EditButton->Click(); });
  {
    TAlarm reread;
    ASSERT_EQ(reread.Alerts.size(), 1u);
    EXPECT_EQ(+reread.Alerts[0].thresholds[kAlarmPriceAbove], kAlarmUnset);
    // 3 percent in hundredths.
    EXPECT_EQ(+reread.Alerts[0].thresholds[kAlarmFallAbove], 300u);
    // The mark set in memory above must not survive the edit, or the alert would count as already
    // fired.
    EXPECT_EQ(+reread.Alerts[0].fired, 0u);
  }
  EXPECT_EQ(Alartfm->Grid->Cells(4, 1), "3.00");

  // A code that names nothing opens no editor.
  Alartfm->CodeEdit->SetText("999999");
  // Clicked without a script, because no editor may open; the alert count below confirms that
  // nothing was added.
  Alartfm->AddButton->Click();
  EXPECT_EQ(LastBox(), "找不到商品代码 999999。  ");
  EXPECT_EQ(Alarm->Alerts.size(), 1u);

  // Deleted after yes.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  Alartfm->DeleteButton->Click();
  EXPECT_EQ(Alarm->Alerts.size(), 1u);
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  Alartfm->DeleteButton->Click();
  EXPECT_TRUE(Alarm->Alerts.empty());
  // Deleting the last alert is written through too, leaving no record behind.
  EXPECT_EQ(Store(), "");
}

TEST_F(AlarmWindowsTest, TheFiredAlertsWindowListsTheFiredNewestFirst) {
  Alarm = new TAlarm;
  // Takes the alert by value, so the templates below stay unfired.
  auto fired = [](AlarmData alert, uint32_t bits, WORD hour, WORD minute) {
    alert.fired = bits;
    SYSTEMTIME at{2024, 3, 5, 15, hour, minute, 0, 0};
    // The record keeps the time as the raw bytes of a SYSTEMTIME, hence the copy.
    std::memcpy(alert.fireTime, &at, sizeof at);
    return alert;
  };
  AlarmData price = Unset(stock_);
  price.thresholds[kAlarmPriceAbove] = 1050;
  AlarmData rise = Unset(STKPTR(0, 0, 1));
  rise.thresholds[kAlarmRiseAbove] = 500;
  // Stored oldest first with an unfired alert between, so the list has to reverse the order and
  // leave one out.
  Alarm->Alerts = {fired(price, 1u << kAlarmPriceAbove, 9, 45), Unset(stock_),
                   fired(rise, 1u << kAlarmRiseAbove, 10, 5)};
  AlarmWin = new TAlarmWin;
  AlarmWin->RefreshList();
  // The heading row and the two fired alerts.
  ASSERT_EQ(AlarmWin->Grid->RowCount(), 3);
  EXPECT_EQ(AlarmWin->Grid->Cells(0, 1), "10:05:00");
  EXPECT_EQ(AlarmWin->Grid->Cells(1, 1), "股二(600002)");
  // The reason names the threshold that fired with its set value: 500 as "5.00%", and in the older
  // row below 1050 as the price "10.50" without a percent sign.
  EXPECT_EQ(AlarmWin->Grid->Cells(2, 1), "涨幅达到 5.00%");
  EXPECT_EQ(AlarmWin->Grid->Cells(2, 2), "价格高于或等于 10.50");
}

}  // namespace
