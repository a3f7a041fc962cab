// The trading area's keys through the application hook: for each focus,
// key, entry mode, trading page and lock, where the focus goes, which
// handler runs and whether the key was swallowed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "mainwindow/tests/AppHookFixture.h"

namespace {

using hooktest::HookTest;

// One row of the key tables: the state to set up, the key to press and the three results to
// compare, namely the focus, the handlers run and whether the key was swallowed. The helpers below
// fill it by position, so a field added in the middle shifts their values. Page 12 unlocked is the
// logged-in order entry state that they take as default.
struct Case {
  int mode;
  const char *focus;
  WORD key;
  const char *then;  // the focus afterwards
  const char *log;   // the handlers run, "; " between
  bool swallowed;
  const char *disabled;  // controls disabled first, "," between
  const char *hidden;
  int page;
  bool locked;
};

// The key is swallowed and only the focus changes; the empty log also demands that no handler
// runs. Controls named in disabled let a row show which target is taken when the usual one is
// unavailable.
Case Move(int mode, const char *focus, WORD key, const char *then, const char *disabled = "") {
  return {mode, focus, key, then, "", true, disabled, "", 12, false};
}
// The handler runs and the focus must stay where it was.
Case Calls(int mode, const char *focus, WORD key, const char *log) {
  return {mode, focus, key, focus, log, true, "", "", 12, false};
}
// Swallowed without any effect, as at the end of a row of buttons. This differs from Passes, where
// the focused control still gets the key.
Case Stays(int mode, const char *focus, WORD key, const char *disabled = "") {
  return {mode, focus, key, focus, "", true, disabled, "", 12, false};
}
Case Passes(int mode, const char *focus, WORD key) { return {mode, focus, key, focus, "", false, "", "", 12, false}; }
// Takes a copy and overrides the page and lock the inner helper filled in, so it must be wrapped
// around the outside of a row: OnPage(Passes(1, "XPEdit1", U), 11, false) tests page 11, not 12.
Case OnPage(Case c, int page, bool locked) {
  c.page = page;
  c.locked = locked;
  return c;
}
Case Hidden(Case c, const char *hidden) {
  c.hidden = hidden;
  return c;
}

// Empty parts are dropped, so the default "" gives no names and no control is looked up for it.
// "XPEdit2,XPButton39" gives two.
std::vector<std::string> Split(const std::string &text, char by) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, by);)
    if (!part.empty()) out.push_back(part);
  return out;
}

// The separator goes in only before the second and later entries, so an empty log gives "" and
// matches the rows that expect no handler.
std::string Joined(const std::vector<std::string> &log) {
  std::string out;
  for (const std::string &s : log) out += (out.empty() ? "" : "; ") + s;
  return out;
}

class TradingKeys : public HookTest {
 protected:
  // Sets up one row, presses its key and compares the results. The rows of a test share one
  // fixture, so whatever a row may change here is set anew. Combo box selections are not reset and
  // carry over from row to row, which matters where a handler runs only on a change.
  void Run(const Case &c) {
    // Undoes the disabling and hiding done by the row before, which would otherwise send later
    // moves to the wrong control.
    for (auto &[name, control] : area_->byName) {
      control->SetEnabled(true);
      control->SetVisible(true);
    }
    for (const std::string &name : Split(c.disabled, ',')) area_->Named(name)->SetEnabled(false);
    for (const std::string &name : Split(c.hidden, ',')) area_->Named(name)->SetVisible(false);
    area_->mode = c.mode;
    area_->Panel11->Tag = c.page;
    // With this box checked in mode 2, keys pressed outside the trading area are swallowed by the
    // fast panel's block, which would blur what the rows test.
    area_->XPCheckBoxF4->SetChecked(false);
    host_.locked = c.locked;
    Focus(c.focus);
    // Cleared only after the focus is set, so that anything logged on the way there does not count
    // as the key's work.
    area_->log.clear();
    host_.commands.clear();
    Press(c.key);
    const std::string what = std::string(c.focus) + " key " + std::to_string(c.key) + " mode " +
                             std::to_string(c.mode) + " page " + std::to_string(c.page);
    EXPECT_EQ(FocusName(), c.then) << what;
    EXPECT_EQ(Joined(area_->log), c.log) << what;
    EXPECT_EQ(Swallowed(c.key), c.swallowed) << what;
    // A key meant for the trading area must not run a hot key as well, whether it was swallowed or
    // passed on.
    EXPECT_TRUE(host_.commands.empty()) << what;
  }
  template <size_t N>
  void RunAll(const Case (&cases)[N]) {
    for (const Case &c : cases) Run(c);
  }
};

constexpr WORD L = VK_LEFT, R = VK_RIGHT, U = VK_UP, D = VK_DOWN, E = VK_RETURN;
// The numeric keypad codes follow one another, so Num(5) is VK_NUMPAD5. The argument must be 0 to
// 9.
constexpr WORD Num(int d) { return static_cast<WORD>(VK_NUMPAD0 + d); }

// The focus gives a digit its meaning. On a button of mode 1 it presses another button or runs a
// command, so '4' on XPButton33 presses that button itself; on a combo box it picks an entry; on
// the buttons of mode 0 it only moves the focus. Plus jumps between the fields and the buttons,
// falling back to XPButton38 when XPButton39 is disabled. ComboBox5 gets '1' only once here,
// because a repeat would change nothing and log nothing.
TEST_F(TradingKeys, OrderPanelDigitsAndSigns) {
  const Case cases[] = {
      Calls(1, "XPButton33", '0', "cancel all"),
      Calls(1, "XPButton37", Num(0), "cancel all"),
      Calls(1, "ComboBox5", '1', "ComboBox5Change"),
      Calls(0, "ComboBox1005", Num(1), "ComboBox1005Change"),
      Calls(0, "ComboBox1002", '1', "ApplyOffsetSelection"),
      Move(0, "XPButton1033", '1', "XPButton1032"),
      Calls(1, "XPButton34", '1', "press XPButton32"),
      Calls(1, "XPButton38", Num(1), "press XPButton32"),
      Calls(0, "ComboBox1002", '2', "ApplyOffsetSelection"),
      Calls(1, "XPButton33", '2', "press XPButton2"),
      Stays(1, "ComboBox5", '3'),
      Stays(0, "ComboBox1005", Num(3)),
      Calls(0, "ComboBox1002", '3', "ApplyOffsetSelection"),
      Move(0, "XPButton1032", '3', "XPButton1033"),
      Calls(1, "XPButton33", '3', "press XPButton35"),
      Calls(1, "XPButton33", '4', "press XPButton33"),
      Calls(1, "XPButton33", Num(5), "press XPButton34"),
      Calls(1, "XPButton33", '6', "press XPButton37"),
      Calls(1, "XPButton33", '8', "condition order XPButton58"),
      Move(1, "XPButton35", VK_ADD, "ComboBox1"),
      Move(1, "XPEdit1", VK_OEM_PLUS, "XPButton39"),
      Move(1, "XPEdit1", VK_ADD, "XPButton38", "XPButton39"),
      Passes(0, "XPEdit1001", VK_ADD),
      Calls(1, "XPButton32", VK_DECIMAL, "query openable"),
      Calls(1, "XPButton32", VK_OEM_PERIOD, "query openable"),
      // Outside keyboard order entry the group's digits are the control's.
      Passes(0, "XPButton33", '1'),
      Passes(1, "XPButton33", 'A'),
  };
  RunAll(cases);
}

// The buttons of mode 1 form rows 33-34-37, 32-2-35 and 38-39. Left and Right move within a row
// and are swallowed at its ends; Up and Down keep the column. A disabled target is passed over:
// Down from ComboBox5 goes to XPEdit2, then XPButton39, then XPButton38. On a price edit Left and
// Right step the price instead. Enter moves on from a field as Down does, but on a button it is
// passed through so that the button can take it.
TEST_F(TradingKeys, OrderPanelArrowsAndEnter) {
  const Case cases[] = {
      Calls(1, "XPEdit2", L, "price 3 down -1"),
      Calls(0, "XPEdit1002", R, "price 1003 up 1"),
      Move(1, "XPButton37", L, "XPButton34"),
      Move(1, "XPButton34", L, "XPButton33"),
      Move(1, "XPButton35", L, "XPButton2"),
      Move(1, "XPButton2", L, "XPButton32"),
      Move(1, "XPButton39", L, "XPButton38"),
      Stays(1, "XPButton33", L),
      Stays(1, "XPButton32", L),
      Stays(1, "XPButton38", L),
      Move(1, "XPButton33", R, "XPButton34"),
      Move(1, "XPButton34", R, "XPButton37"),
      Move(1, "XPButton32", R, "XPButton2"),
      Move(1, "XPButton2", R, "XPButton35"),
      Move(1, "XPButton38", R, "XPButton39"),
      Stays(1, "XPButton38", R, "XPButton39"),
      Stays(1, "XPButton37", R),
      Stays(1, "XPEdit6", L),
      Passes(1, "ComboBox1", R),

      Stays(1, "ComboBox1", U),
      Move(1, "XPEdit1", U, "ComboBox1"),
      Move(1, "XPEdit2", U, "XPEdit1"),
      Move(1, "ComboBox5", U, "XPEdit1"),
      Move(1, "XPButton33", U, "XPEdit2"),
      Move(1, "XPButton34", U, "XPEdit2"),
      Move(1, "XPButton37", U, "ComboBox5", "XPEdit2"),
      Move(1, "XPButton32", U, "XPButton33"),
      Move(1, "XPButton2", U, "XPButton34"),
      Move(1, "XPButton35", U, "XPButton37"),
      Move(1, "XPButton38", U, "XPButton32"),
      Move(1, "XPButton39", U, "XPButton2"),
      Move(1, "XPEdit6", U, "ComboBox1"),
      Stays(0, "ComboBox1001", U),
      Move(0, "ComboBox1002", U, "ComboBox1001"),
      Move(0, "XPEdit1001", U, "ComboBox1002"),
      Move(0, "ComboBox1005", U, "XPEdit1001"),
      Move(0, "XPEdit1002", U, "ComboBox1005"),
      Move(0, "XPButton1032", U, "XPEdit1002"),
      Move(0, "XPButton1032", U, "ComboBox1005", "XPEdit1002"),
      Move(0, "XPButton1033", U, "XPButton1032"),
      Stays(1, "XPButton58", U),

      Move(1, "ComboBox1", D, "XPEdit1"),
      Move(1, "XPEdit1", D, "XPEdit2"),
      Move(1, "XPEdit1", D, "ComboBox5", "XPEdit2"),
      Move(1, "ComboBox5", D, "XPEdit2"),
      Move(1, "ComboBox5", D, "XPButton39", "XPEdit2"),
      Move(1, "ComboBox5", D, "XPButton38", "XPEdit2,XPButton39"),
      Move(1, "XPEdit2", D, "XPButton39"),
      Move(1, "XPEdit2", D, "XPButton38", "XPButton39"),
      Move(1, "XPButton33", D, "XPButton32"),
      Move(1, "XPButton34", D, "XPButton2"),
      Move(1, "XPButton37", D, "XPButton35"),
      Move(1, "XPButton32", D, "XPButton38"),
      Move(1, "XPButton2", D, "XPButton39"),
      Move(1, "XPButton35", D, "XPButton38", "XPButton39"),
      Move(1, "XPEdit6", D, "ComboBox1"),
      Move(0, "ComboBox1001", D, "ComboBox1002"),
      Move(0, "ComboBox1002", D, "XPEdit1001"),
      Move(0, "XPEdit1001", D, "ComboBox1005"),
      Move(0, "ComboBox1005", D, "XPEdit1002"),
      Move(0, "ComboBox1005", D, "XPButton1032", "XPEdit1002"),
      Move(0, "XPEdit1002", D, "XPButton1032"),
      Move(0, "XPButton1032", D, "XPButton1033"),
      Stays(0, "XPButton1033", D),

      Move(1, "ComboBox1", E, "XPEdit1"),
      Move(1, "XPEdit1", E, "XPEdit2"),
      Move(1, "ComboBox5", E, "XPEdit2"),
      Move(1, "XPEdit2", E, "XPButton39"),
      Move(1, "XPEdit6", E, "ComboBox1"),
      Move(0, "ComboBox1001", E, "ComboBox1002"),
      Move(0, "ComboBox1002", E, "XPEdit1001"),
      Move(0, "XPEdit1001", E, "ComboBox1005"),
      Move(0, "ComboBox1005", E, "XPEdit1002"),
      Move(0, "XPEdit1002", E, "XPButton1032"),
      Passes(1, "XPButton33", E),
      Passes(0, "XPButton1032", E),
  };
  RunAll(cases);
}

// Up in XPEdit1 moves to ComboBox1 in mode 1 on page 12 unlocked. These rows change the page, the
// lock or the mode, or use a field of the other mode, and the key must then reach the control
// untouched.
TEST_F(TradingKeys, OrderPanelOnlyForTheModeLoggedInAndUnlocked) {
  const Case cases[] = {
      OnPage(Passes(1, "XPEdit1", U), 11, false),
      OnPage(Passes(1, "XPEdit1", U), 12, true),
      Passes(0, "XPEdit1", U),
      Passes(1, "XPEdit1001", U),
      Passes(3, "XPEdit1", U),
  };
  RunAll(cases);
}

// The controls form one chain from XPComboBoxF1 to XPButtonF54, walked by Right and back by Left.
// Unlike in the order panel, Right at the last button is passed on. Left from that button goes to
// XPButtonF55 instead of XPButtonF53 when PanelF24 is hidden. Up and Down on the price step it,
// and Enter follows the chain until it reaches a button, which gets the key itself.
TEST_F(TradingKeys, FastPanel) {
  const Case cases[] = {
      Move(2, "XPComboBoxF1", R, "XPComboBoxF9"),
      Move(2, "XPComboBoxF9", R, "XPComboBoxF10"),
      Move(2, "XPComboBoxF10", R, "XPPriceEditF7"),
      Move(2, "XPPriceEditF7", R, "XPEditF19"),
      Move(2, "XPEditF19", R, "XPButtonF53"),
      Move(2, "XPButtonF53", R, "XPButtonF54"),
      Passes(2, "XPButtonF54", R),
      Move(2, "XPButtonF54", L, "XPButtonF53"),
      Hidden(Move(2, "XPButtonF54", L, "XPButtonF55"), "PanelF24"),
      Move(2, "XPButtonF53", L, "XPEditF19"),
      Move(2, "XPEditF19", L, "XPPriceEditF7"),
      Move(2, "XPPriceEditF7", L, "XPComboBoxF10"),
      Move(2, "XPComboBoxF10", L, "XPComboBoxF9"),
      Move(2, "XPComboBoxF9", L, "XPComboBoxF1"),
      Calls(2, "XPPriceEditF7", U, "price F12 up 1"),
      Calls(2, "XPPriceEditF7", D, "price F12 down -1"),
      Move(2, "XPEditF19", E, "XPButtonF53"),
      Move(2, "XPPriceEditF7", E, "XPEditF19"),
      Move(2, "XPComboBoxF10", E, "XPPriceEditF7"),
      Move(2, "XPComboBoxF9", E, "XPComboBoxF10"),
      Move(2, "XPComboBoxF1", E, "XPComboBoxF9"),
      Passes(2, "XPButtonF53", E),
      Passes(2, "XPEditF19", 'A'),
  };
  RunAll(cases);
}

// Up and Down walk XPComboBox1, XPEdit5 and XPEditSK1 and are swallowed at both ends. Enter in
// XPEdit5 depends on the state: on page 0 it moves on to XPEditSK1, while on page 12 locked it
// runs the login and is still passed on. That row is written out in full because no helper covers
// a handler that runs without the key being swallowed.
TEST_F(TradingKeys, LoginFields) {
  const Case cases[] = {
      OnPage(Move(1, "XPEditSK1", U, "XPEdit5"), 0, false),
      OnPage(Move(1, "XPEdit5", U, "XPComboBox1"), 0, false),
      OnPage(Stays(1, "XPComboBox1", U), 0, false),
      OnPage(Move(1, "XPComboBox1", D, "XPEdit5"), 0, false),
      OnPage(Move(1, "XPEdit5", D, "XPEditSK1"), 0, false),
      OnPage(Stays(1, "XPEditSK1", D), 0, false),
      // Locked after login: Enter in the password logs in and goes on.
      OnPage({1, "XPEdit5", E, "XPEdit5", "login", false, "", "", 0, false}, 12, true),
      OnPage(Move(1, "XPEdit5", E, "XPEditSK1"), 0, false),
      OnPage(Passes(1, "XPComboBox1", E), 0, false),
      OnPage(Passes(1, "XPEdit5", L), 0, false),
  };
  RunAll(cases);
}

// Digits 1 to 6 pick the buttons in the order 42, 45, 47, 43, 44, 46, the same order the arrows
// walk, but in an edit they are left as typed text. A disabled price edit is skipped in both
// directions. Stepping the price acts on the order panel's price of the current mode: 1003 in mode
// 0 and 3 in mode 1. Page 0 is used throughout, so the bar works without the order page showing.
TEST_F(TradingKeys, QuickDealBar) {
  const Case cases[] = {
      OnPage(Stays(1, "XPButton42", '1'), 0, false),
      OnPage(Move(1, "XPButton42", '2', "XPButton45"), 0, false),
      OnPage(Move(0, "XPButton46", '3', "XPButton47"), 0, false),
      OnPage(Move(1, "XPButton42", Num(4), "XPButton43"), 0, false),
      OnPage(Move(1, "XPButton42", '5', "XPButton44"), 0, false),
      OnPage(Move(1, "XPButton42", Num(6), "XPButton46"), 0, false),
      OnPage(Passes(1, "XPEdit12", '2'), 0, false),
      OnPage(Move(1, "XPComboBox8", R, "XPEdit12"), 0, false),
      OnPage(Move(1, "XPEdit12", R, "XPPriceEdit2"), 0, false),
      OnPage(Move(1, "XPEdit12", R, "XPButton42", "XPPriceEdit2"), 0, false),
      OnPage(Move(1, "XPPriceEdit2", R, "XPButton42"), 0, false),
      OnPage(Move(1, "XPButton42", R, "XPButton45"), 0, false),
      OnPage(Move(1, "XPButton45", R, "XPButton47"), 0, false),
      OnPage(Move(1, "XPButton47", R, "XPButton43"), 0, false),
      OnPage(Move(1, "XPButton43", R, "XPButton44"), 0, false),
      OnPage(Move(1, "XPButton44", R, "XPButton46"), 0, false),
      OnPage(Stays(1, "XPButton46", R), 0, false),
      OnPage(Move(1, "XPButton46", L, "XPButton44"), 0, false),
      OnPage(Move(1, "XPButton44", L, "XPButton43"), 0, false),
      OnPage(Move(1, "XPButton43", L, "XPButton47"), 0, false),
      OnPage(Move(1, "XPButton47", L, "XPButton45"), 0, false),
      OnPage(Move(1, "XPButton45", L, "XPButton42"), 0, false),
      OnPage(Move(1, "XPButton42", L, "XPPriceEdit2"), 0, false),
      OnPage(Move(1, "XPButton42", L, "XPEdit12", "XPPriceEdit2"), 0, false),
      OnPage(Move(1, "XPPriceEdit2", L, "XPEdit12"), 0, false),
      OnPage(Move(1, "XPEdit12", L, "XPComboBox8"), 0, false),
      OnPage(Stays(1, "XPComboBox8", L), 0, false),
      OnPage(Calls(0, "XPPriceEdit2", U, "price 1003 up 1"), 0, false),
      OnPage(Calls(1, "XPPriceEdit2", D, "price 3 down -1"), 0, false),
      OnPage(Passes(1, "XPComboBox8", D), 0, false),
      OnPage(Stays(1, "XPButton42", U), 0, false),
      OnPage(Move(1, "XPPriceEdit2", E, "XPButton42"), 0, false),
      OnPage(Move(1, "XPEdit12", E, "XPPriceEdit2"), 0, false),
      OnPage(Move(1, "XPEdit12", E, "XPButton42", "XPPriceEdit2"), 0, false),
      OnPage(Move(1, "XPComboBox8", E, "XPEdit12"), 0, false),
      // Not while locked, nor for the fast panel.
      OnPage(Passes(1, "XPButton42", U), 0, true),
      OnPage(Passes(2, "XPButton42", U), 0, false),
  };
  RunAll(cases);
}

// Volume steps by the up-down's increment within its minimum and maximum,
// written into the edit and the up-down.
TEST_F(TradingKeys, VolumeSteps) {
  // The rows cover both limits: 99 + 5 stops at 100, and 5 - 10 stops at 1. Text is read up to its
  // number, so "3 手" steps to 4, and text without a number ends at the minimum.
  struct Step {
    int mode, page;
    const char *edit;
    WORD key;
    const char *text;
    int increment, min, max;
    const char *result;  // of the stepped edit
    const char *copy;    // XPEdit12 afterwards (quick deal)
  } steps[] = {
      {1, 12, "XPEdit1", L, "1", 1, 1, 100, "1", ""},
      {1, 12, "XPEdit1", R, "5", 2, 1, 100, "7", ""},
      {1, 12, "XPEdit1", R, "99", 5, 1, 100, "100", ""},
      {0, 12, "XPEdit1001", L, "abc", 1, 1, 100, "1", ""},
      {0, 12, "XPEdit1001", R, "3 手", 1, 1, 100, "4", ""},
      {2, 12, "XPEditF19", U, "10", 10, 1, 1000, "20", ""},
      {2, 12, "XPEditF19", D, "5", 10, 1, 1000, "1", ""},
      {0, 0, "XPEdit12", U, "8", 1, 1, 100, "9", "9"},
      {1, 0, "XPEdit12", D, "8", 2, 1, 100, "6", "6"},
  };
  for (const Step &s : steps) {
    area_->mode = s.mode;
    area_->Panel11->Tag = s.page;
    // On the quick deal bar the focus is in XPEdit12, but the volume is read from and stepped in
    // the order panel's edit of the current mode, then copied back. The start text therefore goes
    // into XPEdit1001 or XPEdit1.
    const bool quick = std::string(s.edit) == "XPEdit12";
    TWinControl *edit = quick ? (s.mode == 0 ? area_->XPEdit1001 : area_->XPEdit1) : area_->Named(s.edit);
    // Must be the up-down that belongs to the stepped edit, since its limits and increment govern
    // the step and its position is checked afterwards.
    TUpDown *upDown = std::string(s.edit) == "XPEditF19" ? area_->XPUpDownF13
                      : edit == area_->XPEdit1001        ? area_->UpDown1001
                                                         : area_->UpDown1;
    upDown->SetMin(s.min);
    upDown->SetMax(s.max);
    upDown->SetIncrement(s.increment);
    edit->SetText(s.text);
    Focus(s.edit);
    Press(s.key);
    EXPECT_EQ(edit->Text(), s.result) << s.edit << " " << s.text;
    EXPECT_EQ(upDown->Position(), std::stoi(s.result)) << s.edit << " " << s.text;
    EXPECT_TRUE(Swallowed(s.key));
    // Only the quick deal rows have a copy to compare; the others hold "", which std::stoi would
    // reject with an exception.
    if (quick) {
      EXPECT_EQ(area_->XPEdit12->Text(), s.copy);
      EXPECT_EQ(area_->XPUpDown1->Position(), std::stoi(s.copy));
    }
  }
}

// A digit selects the entry one below it, so '1' gives index 0. The second '1' finds it already
// selected and '3' has no entry to pick in ComboBox5, so the handler is logged once for three
// presses.
TEST_F(TradingKeys, PriceKindAppliedOnlyWhenItChanges) {
  auto *kind = static_cast<TComboBox *>(area_->ComboBox5);
  area_->Panel11->Tag = 12;
  Focus("ComboBox5");
  Press('1');
  EXPECT_EQ(kind->ItemIndex(), 0);
  Press('1');
  Press('3');
  EXPECT_EQ(kind->ItemIndex(), 0);
  EXPECT_EQ(area_->log, (std::vector<std::string>{"ComboBox5Change"}));
  // ComboBox1002 belongs to the fields of mode 0, so the mode must change before its digits are
  // answered. There '3' is a valid choice, giving index 2, and the keypad digit works the same
  // way.
  area_->mode = 0;
  auto *offset = static_cast<TComboBox *>(area_->ComboBox1002);
  Focus("ComboBox1002");
  Press('3');
  EXPECT_EQ(offset->ItemIndex(), 2);
  Press(Num(2));
  EXPECT_EQ(offset->ItemIndex(), 1);
}

}  // namespace
