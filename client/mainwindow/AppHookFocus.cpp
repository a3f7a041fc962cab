/*
 * Turns a key press into a focus move, a volume or price step, or a handler call by looking it up
 * in constant tables. The public key functions pass a KeyContext and the key to RunTable, which
 * tests rows from the top with Matches and carries out the first fit. Row order is therefore part
 * of the behaviour: a row for one control must stand above an At::Any row for the same key, or it
 * is never reached. No state is kept here between keys; focus, mode and lock come from the
 * context. The bool returned tells the key-down step whether to drop the key.
 */
#include "mainwindow/AppHookFocus.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/win/windows.h"

namespace apphook {
namespace {

using A = TradingArea;
using Field = TWinControl *TradingArea::*;
using UpDownField = TUpDown *TradingArea::*;

// Where the focus must be for a row.
enum class At : uint8_t {
  Field,         // inside the row's control
  Group,         // inside the button group, keyboard order entry on
  OrderPanel,    // anywhere in Panel12, keyboard order entry on
  QuickButtons,  // on one of the quick-deal bar's six buttons
  Any,
};
// A further condition, tested before the focus. Locked and Unlocked look at KeyContext::locked;
// F24Shown looks at PanelF24 at the moment of the key.
enum class If : uint8_t { Always, Locked, Unlocked, F24Shown };
// Pass and CallKeep make RunTable return false. The other actions return true even if nothing
// changed, for example a Focus row whose targets all refuse the focus.
enum class Do : uint8_t {
  Focus,        // the first target that can take the focus; else it stays
  Consume,
  Pass,         // the key goes on to the focused control
  Volume,       // step the row's edit by its up-down
  Price,        // one price step through the handler
  Select,       // select the combo item and apply it unless selected
  Press,        // the order buttons' handler with the target as sender
  Call,         // a handler, the key swallowed
  CallKeep,     // a handler, the key passed on
  QuickVolume,  // the mode's order volume, copied into the quick-deal bar
  QuickPrice,   // the mode's order price, copied into the quick-deal bar
};
// Three functions read this, each for its own values: StepPrice the Price ones, SelectItem the
// Kind ones and Offset, RunHandler the rest. A value handed to the wrong function lands in its
// default branch and does nothing.
enum class Run : uint8_t {
  None, CancelAll, Query, Condition, Login, Price3, Price1003, PriceF12, Kind5, Kind1005, Offset,
};

// One table entry. A key2 of 0 means there is no second key. An At::Field row must have a field,
// because Matches applies that member pointer without testing it. The helpers below fill the
// members by position, so reordering them here means changing each helper too.
struct Row {
  WORD key1, key2;
  At at;
  Field field;
  If when;
  Do what;
  Field to[3];
  Run run;
  UpDownField upDown;
  const char *item;
};

// The targets are listed by preference. From ComboBox5, Down tries XPEdit2, then XPButton39, then
// XPButton38. Unused places stay null and must come last, since MoveFocus stops at the first null
// one.
constexpr Row Move(WORD k1, WORD k2, Field from, Field a, Field b = nullptr, Field c = nullptr) {
  return {k1, k2, At::Field, from, If::Always, Do::Focus, {a, b, c}, Run::None, nullptr, nullptr};
}
constexpr Row MoveIf(WORD k1, Field from, If when, Field a) {
  return {k1, 0, At::Field, from, when, Do::Focus, {a, nullptr, nullptr}, Run::None, nullptr, nullptr};
}
// For places that are not a single control. Matches does not read the field for these, so it can
// stay null.
constexpr Row GroupMove(WORD k1, WORD k2, At at, Field a, Field b = nullptr) {
  return {k1, k2, at, nullptr, If::Always, Do::Focus, {a, b, nullptr}, Run::None, nullptr, nullptr};
}
// For actions that need neither a target nor a handler. The from control may be null only if at is
// something other than At::Field.
constexpr Row Plain(WORD k1, WORD k2, At at, Field from, Do what) {
  return {k1, k2, at, from, If::Always, what, {}, Run::None, nullptr, nullptr};
}
// The sender travels in to[0]; RunHandler reads it for Run::Condition alone.
constexpr Row Call(WORD k1, WORD k2, At at, Field from, If when, Do what, Run run, Field sender = nullptr) {
  return {k1, k2, at, from, when, what, {sender, nullptr, nullptr}, run, nullptr, nullptr};
}
// Fixed to At::Group, so these rows work only in mode 1 with the focus inside OwnerDrawPanel1.
constexpr Row Press(WORD k1, WORD k2, Field button) {
  return {k1, k2, At::Group, nullptr, If::Always, Do::Press, {button, nullptr, nullptr}, Run::None, nullptr, nullptr};
}
// The item text is looked up in the combo's list at the time of the key, so it has to match an
// entry there; otherwise the key is swallowed without effect.
constexpr Row Select(WORD k1, WORD k2, Field box, const char *item, Run apply) {
  return {k1, k2, At::Field, box, If::Always, Do::Select, {}, apply, nullptr, item};
}
constexpr Row Volume(WORD k1, WORD k2, Field edit, UpDownField upDown) {
  return {k1, k2, At::Field, edit, If::Always, Do::Volume, {}, Run::None, upDown, nullptr};
}
// The step must be one of the values StepPrice knows: Price3, Price1003 or PriceF12.
constexpr Row Price(WORD k1, WORD k2, Field edit, Run step) {
  return {k1, k2, At::Field, edit, If::Always, Do::Price, {}, step, nullptr, nullptr};
}

// Takes 0 to 9 only; the keypad codes are consecutive, so kNum(3) is 0x60 + 3 = 0x63. Windows
// sends these codes with Num Lock on; with it off the keypad sends arrow and navigation keys,
// which then meet the arrow rows.
constexpr WORD kNum(int digit) { return static_cast<WORD>(VK_NUMPAD0 + digit); }
// The virtual key of a main-row digit equals its character code, so kDigit(3) is 0x33.
constexpr WORD kDigit(int digit) { return static_cast<WORD>('0' + digit); }
constexpr WORD L = VK_LEFT, R = VK_RIGHT, U = VK_UP, D = VK_DOWN, E = VK_RETURN;

// The order panels. The button group is laid out like a keypad:
// 卖订立 33, 买转今 34, 买转让 37 / 买订立 32, 卖转今 2, 卖转让 35 /
// 全部撤单 38, 查可开 39. Enter makes the same moves as Down from the
// edits and boxes; on a button it goes to the button.
const Row kOrderPanel[] = {
    Call(kDigit(0), kNum(0), At::Group, nullptr, If::Always, Do::Call, Run::CancelAll),
    Select(kDigit(1), kNum(1), &A::ComboBox5, "1.限价", Run::Kind5),
    Select(kDigit(1), kNum(1), &A::ComboBox1005, "限价", Run::Kind1005),
    Select(kDigit(1), kNum(1), &A::ComboBox1002, "1.订立", Run::Offset),
    Move(kDigit(1), kNum(1), &A::XPButton1033, &A::XPButton1032),
    Press(kDigit(1), kNum(1), &A::XPButton32),
    Select(kDigit(2), kNum(2), &A::ComboBox1002, "2.转今", Run::Offset),
    Press(kDigit(2), kNum(2), &A::XPButton2),
    Plain(kDigit(3), kNum(3), At::Field, &A::ComboBox5, Do::Consume),
    Plain(kDigit(3), kNum(3), At::Field, &A::ComboBox1005, Do::Consume),
    Select(kDigit(3), kNum(3), &A::ComboBox1002, "3.转让", Run::Offset),
    Move(kDigit(3), kNum(3), &A::XPButton1032, &A::XPButton1033),
    Press(kDigit(3), kNum(3), &A::XPButton35),
    Press(kDigit(4), kNum(4), &A::XPButton33),
    Press(kDigit(5), kNum(5), &A::XPButton34),
    Press(kDigit(6), kNum(6), &A::XPButton37),
    Call(kDigit(8), kNum(8), At::Group, nullptr, If::Always, Do::Call, Run::Condition, &A::XPButton58),
    GroupMove(VK_ADD, VK_OEM_PLUS, At::Group, &A::ComboBox1),
    GroupMove(VK_ADD, VK_OEM_PLUS, At::OrderPanel, &A::XPButton39, &A::XPButton38),
    Call(VK_DECIMAL, VK_OEM_PERIOD, At::Group, nullptr, If::Always, Do::Call, Run::Query),

    Volume(L, R, &A::XPEdit1, &A::UpDown1),
    Volume(L, R, &A::XPEdit1001, &A::UpDown1001),
    Price(L, R, &A::XPEdit2, Run::Price3),
    Price(L, R, &A::XPEdit1002, Run::Price1003),
    Move(L, 0, &A::XPButton37, &A::XPButton34),
    Move(L, 0, &A::XPButton34, &A::XPButton33),
    Move(L, 0, &A::XPButton35, &A::XPButton2),
    Move(L, 0, &A::XPButton2, &A::XPButton32),
    Move(L, 0, &A::XPButton39, &A::XPButton38),
    Move(R, 0, &A::XPButton33, &A::XPButton34),
    Move(R, 0, &A::XPButton34, &A::XPButton37),
    Move(R, 0, &A::XPButton32, &A::XPButton2),
    Move(R, 0, &A::XPButton2, &A::XPButton35),
    Move(R, 0, &A::XPButton38, &A::XPButton39),
    Plain(L, R, At::Field, &A::ComboBox1, Do::Pass),
    Plain(L, R, At::Any, nullptr, Do::Consume),

    Plain(U, 0, At::Field, &A::ComboBox1, Do::Consume),
    Move(U, 0, &A::XPEdit1, &A::ComboBox1),
    Move(U, 0, &A::XPEdit2, &A::XPEdit1),
    Move(U, 0, &A::ComboBox5, &A::XPEdit1),
    Move(U, 0, &A::XPButton33, &A::XPEdit2, &A::ComboBox5),
    Move(U, 0, &A::XPButton34, &A::XPEdit2, &A::ComboBox5),
    Move(U, 0, &A::XPButton37, &A::XPEdit2, &A::ComboBox5),
    Move(U, 0, &A::XPButton32, &A::XPButton33),
    Move(U, 0, &A::XPButton2, &A::XPButton34),
    Move(U, 0, &A::XPButton35, &A::XPButton37),
    Move(U, 0, &A::XPButton38, &A::XPButton32),
    Move(U, 0, &A::XPButton39, &A::XPButton2),
    Move(U, 0, &A::XPEdit6, &A::ComboBox1),
    Plain(U, 0, At::Field, &A::ComboBox1001, Do::Consume),
    Move(U, 0, &A::ComboBox1002, &A::ComboBox1001),
    Move(U, 0, &A::XPEdit1001, &A::ComboBox1002),
    Move(U, 0, &A::ComboBox1005, &A::XPEdit1001),
    Move(U, 0, &A::XPEdit1002, &A::ComboBox1005),
    Move(U, 0, &A::XPButton1032, &A::XPEdit1002, &A::ComboBox1005),
    Move(U, 0, &A::XPButton1033, &A::XPButton1032),
    Plain(U, 0, At::Any, nullptr, Do::Consume),

    Move(D, E, &A::ComboBox1, &A::XPEdit1),
    Move(D, E, &A::XPEdit1, &A::XPEdit2, &A::ComboBox5),
    Move(D, E, &A::ComboBox5, &A::XPEdit2, &A::XPButton39, &A::XPButton38),
    Move(D, E, &A::XPEdit2, &A::XPButton39, &A::XPButton38),
    Move(D, 0, &A::XPButton33, &A::XPButton32),
    Move(D, 0, &A::XPButton34, &A::XPButton2),
    Move(D, 0, &A::XPButton37, &A::XPButton35),
    Move(D, 0, &A::XPButton32, &A::XPButton38),
    Move(D, 0, &A::XPButton2, &A::XPButton39, &A::XPButton38),
    Move(D, 0, &A::XPButton35, &A::XPButton39, &A::XPButton38),
    Move(D, E, &A::XPEdit6, &A::ComboBox1),
    Move(D, E, &A::ComboBox1001, &A::ComboBox1002),
    Move(D, E, &A::ComboBox1002, &A::XPEdit1001),
    Move(D, E, &A::XPEdit1001, &A::ComboBox1005),
    Move(D, E, &A::ComboBox1005, &A::XPEdit1002, &A::XPButton1032),
    Move(D, E, &A::XPEdit1002, &A::XPButton1032),
    Move(D, 0, &A::XPButton1032, &A::XPButton1033),
    Plain(D, 0, At::Any, nullptr, Do::Consume),
};

// The fast panel, left to right: contract, direction, offset, price,
// volume, "下单", "查询".
const Row kFastPanel[] = {
    Move(R, 0, &A::XPComboBoxF1, &A::XPComboBoxF9),
    Move(R, 0, &A::XPComboBoxF9, &A::XPComboBoxF10),
    Move(R, 0, &A::XPComboBoxF10, &A::XPPriceEditF7),
    Move(R, 0, &A::XPPriceEditF7, &A::XPEditF19),
    Move(R, 0, &A::XPEditF19, &A::XPButtonF53),
    Move(R, 0, &A::XPButtonF53, &A::XPButtonF54),
    MoveIf(L, &A::XPButtonF54, If::F24Shown, &A::XPButtonF53),
    Move(L, 0, &A::XPButtonF54, &A::XPButtonF55),
    Move(L, 0, &A::XPButtonF53, &A::XPEditF19),
    Move(L, 0, &A::XPEditF19, &A::XPPriceEditF7),
    Move(L, 0, &A::XPPriceEditF7, &A::XPComboBoxF10),
    Move(L, 0, &A::XPComboBoxF10, &A::XPComboBoxF9),
    Move(L, 0, &A::XPComboBoxF9, &A::XPComboBoxF1),
    Volume(U, D, &A::XPEditF19, &A::XPUpDownF13),
    Price(U, D, &A::XPPriceEditF7, Run::PriceF12),
    Move(E, 0, &A::XPEditF19, &A::XPButtonF53),
    Move(E, 0, &A::XPPriceEditF7, &A::XPEditF19),
    Move(E, 0, &A::XPComboBoxF10, &A::XPPriceEditF7),
    Move(E, 0, &A::XPComboBoxF9, &A::XPComboBoxF10),
    Move(E, 0, &A::XPComboBoxF1, &A::XPComboBoxF9),
};

// The login fields: customer number, trading password, security code.
const Row kLogin[] = {
    Move(U, 0, &A::XPEditSK1, &A::XPEdit5),
    Move(U, 0, &A::XPEdit5, &A::XPComboBox1),
    Plain(U, 0, At::Any, nullptr, Do::Consume),
    Move(D, 0, &A::XPComboBox1, &A::XPEdit5),
    Move(D, 0, &A::XPEdit5, &A::XPEditSK1),
    Plain(D, 0, At::Any, nullptr, Do::Consume),
    Call(E, 0, At::Field, &A::XPEdit5, If::Locked, Do::CallKeep, Run::Login),
    MoveIf(E, &A::XPEdit5, If::Unlocked, &A::XPEditSK1),
};

// The quick-deal bar, left to right: contract, volume, price, then
// 买订立 42, 卖转今 45, 卖转让 47, 卖订立 43, 买转今 44, 买转让 46.
const Row kQuickDeal[] = {
    GroupMove(kDigit(1), kNum(1), At::QuickButtons, &A::XPButton42),
    GroupMove(kDigit(2), kNum(2), At::QuickButtons, &A::XPButton45),
    GroupMove(kDigit(3), kNum(3), At::QuickButtons, &A::XPButton47),
    GroupMove(kDigit(4), kNum(4), At::QuickButtons, &A::XPButton43),
    GroupMove(kDigit(5), kNum(5), At::QuickButtons, &A::XPButton44),
    GroupMove(kDigit(6), kNum(6), At::QuickButtons, &A::XPButton46),
    Move(R, 0, &A::XPComboBox8, &A::XPEdit12),
    Move(R, 0, &A::XPEdit12, &A::XPPriceEdit2, &A::XPButton42),
    Move(R, 0, &A::XPPriceEdit2, &A::XPButton42),
    Move(R, 0, &A::XPButton42, &A::XPButton45),
    Move(R, 0, &A::XPButton45, &A::XPButton47),
    Move(R, 0, &A::XPButton47, &A::XPButton43),
    Move(R, 0, &A::XPButton43, &A::XPButton44),
    Move(R, 0, &A::XPButton44, &A::XPButton46),
    Move(L, 0, &A::XPButton46, &A::XPButton44),
    Move(L, 0, &A::XPButton44, &A::XPButton43),
    Move(L, 0, &A::XPButton43, &A::XPButton47),
    Move(L, 0, &A::XPButton47, &A::XPButton45),
    Move(L, 0, &A::XPButton45, &A::XPButton42),
    Move(L, 0, &A::XPButton42, &A::XPPriceEdit2, &A::XPEdit12),
    Move(L, 0, &A::XPPriceEdit2, &A::XPEdit12),
    Move(L, 0, &A::XPEdit12, &A::XPComboBox8),
    Plain(L, R, At::Any, nullptr, Do::Consume),
    Plain(U, D, At::Field, &A::XPEdit12, Do::QuickVolume),
    Plain(U, D, At::Field, &A::XPPriceEdit2, Do::QuickPrice),
    Plain(U, D, At::Field, &A::XPComboBox8, Do::Pass),
    Plain(U, D, At::Any, nullptr, Do::Consume),
    Move(E, 0, &A::XPPriceEdit2, &A::XPButton42),
    Move(E, 0, &A::XPEdit12, &A::XPPriceEdit2, &A::XPButton42),
    Move(E, 0, &A::XPComboBox8, &A::XPEdit12),
};

// Right and Up step up, Left and Down step down.
int SignOf(WORD key) { return key == VK_RIGHT || key == VK_UP ? 1 : -1; }

TUpDownDirection DirectionOf(int sign) { return sign > 0 ? updUp : updDown; }

// Each handler gets the step twice, as a direction and as a signed amount. Both come from the same
// sign and so agree: Right or Up gives updUp with 1, Left or Down gives updDown with -1. The new
// price itself is left to the handler.
void StepPrice(TradingArea &area, Run step, int sign) {
  const TUpDownDirection direction = DirectionOf(sign);
  switch (step) {
    case Run::Price3: area.XPUpDown3ChangingEx(direction, sign); break;
    case Run::Price1003: area.XPUpDown1003ChangingEx(direction, sign); break;
    case Run::PriceF12: area.XPUpDownF12ChangingEx(direction, sign); break;
    default: break;
  }
}

bool Matches(const Row &row, const KeyContext &c, WORD key) {
  // The test for key2 == 0 keeps a key of 0 from matching the rows that have one key. A row built
  // with D and E fits Down through key1 and Enter through key2.
  if (key != row.key1 && (row.key2 == 0 || key != row.key2)) return false;
  TradingArea &a = c.area;
  switch (row.when) {
    case If::Locked:
      if (!c.locked) return false;
      break;
    case If::Unlocked:
      if (c.locked) return false;
      break;
    case If::F24Shown:
      if (!a.PanelF24 || !a.PanelF24->Visible()) return false;
      break;
    case If::Always: break;
  }
  switch (row.at) {
    // The control may be missing from the area; Inside then answers false and the row is passed
    // over.
    case At::Field: return Inside(a.*row.field, c.focus);
    case At::Group: return c.mode == 1 && Inside(a.OwnerDrawPanel1, c.focus);
    case At::OrderPanel: return c.mode == 1 && Inside(a.Panel12, c.focus);
    case At::QuickButtons:
      // The buttons are tested one by one, so the digit keys do not act while the focus is in the
      // bar's volume or price edit and can still be typed there.
      for (TWinControl *b : {a.XPButton42, a.XPButton45, a.XPButton47, a.XPButton43, a.XPButton44, a.XPButton46})
        if (Inside(b, c.focus)) return true;
      return false;
    case At::Any: return true;
  }
  return false;
}

void MoveFocus(TradingArea &a, const Field (&to)[3]) {
  for (Field f : to) {
    if (!f) break;
    TWinControl *target = a.*f;
    // A target that is missing or refuses the focus is skipped and the next one tried. Down from
    // XPEdit1 thus reaches ComboBox5 when XPEdit2 cannot take the focus.
    if (target && target->CanFocus()) {
      target->SetFocus();
      return;
    }
  }
}

void SelectItem(TradingArea &a, const Row &row) {
  // The table holds plain TWinControl members, so the list functions need this cast. It gives null
  // for a missing control as well as for one of another class.
  auto *box = dynamic_cast<TComboBox *>(a.*row.field);
  if (!box) return;
  const int index = box->Items()->IndexOf(row.item);
  // An item already selected is left alone, so pressing the same digit twice runs the change
  // handler once.
  if (index < 0 || box->ItemIndex() == index) return;
  box->SetItemIndex(index);
  // The handler runs after the index is set, so the new selection is in place when it starts.
  switch (row.run) {
    case Run::Kind5: a.ComboBox5Change(); break;
    case Run::Kind1005: a.ComboBox1005Change(); break;
    case Run::Offset: a.ApplyOffsetSelection(); break;
    default: break;
  }
}

void RunHandler(TradingArea &a, const Row &row) {
  switch (row.run) {
    case Run::CancelAll: a.OnOrderCancelAllClick(); break;
    case Run::Query: a.XPButton39Click(); break;
    // The test is on the member pointer, which must not be applied when null. The control it leads
    // to may still be null and is passed as it is.
    case Run::Condition: a.XPButton128Click(row.to[0] ? a.*row.to[0] : nullptr); break;
    case Run::Login: a.XPButton5Click(); break;
    default: break;
  }
}

// The quick-deal bar works on the order panel of the mode (mode 0 the
// standard panel, mode 1 keyboard order entry).
void QuickVolume(const KeyContext &c, int sign) {
  TradingArea &a = c.area;
  // Each mode other than 0 falls to XPEdit1 here; the key-down step asks for this table only in
  // modes 0 and 1.
  TWinControl *edit = c.mode == 0 ? a.XPEdit1001 : a.XPEdit1;
  TUpDown *upDown = c.mode == 0 ? a.UpDown1001 : a.UpDown1;
  int value = 0;
  // False means the edit or the up-down is missing. Past this line edit is known to exist, which
  // the copy below relies on.
  if (!StepVolume(edit, upDown, sign, &value)) return;
  // The step started from the order panel's edit, so the bar's own text is replaced by that
  // result, whatever it held before.
  if (a.XPEdit12) a.XPEdit12->SetText(edit->Text());
  if (a.XPUpDown1) a.XPUpDown1->SetPosition(value);
}

void QuickPrice(const KeyContext &c, int sign) {
  TradingArea &a = c.area;
  TWinControl *price = c.mode == 0 ? a.XPEdit1002 : a.XPEdit2;
  // The step has to come before the copy, or the bar would show the price from before the key.
  StepPrice(a, c.mode == 0 ? Run::Price1003 : Run::Price3, sign);
  if (price && a.XPPriceEdit2) a.XPPriceEdit2->SetText(price->Text());
}

bool RunTable(const Row *rows, size_t count, const KeyContext &c, WORD key) {
  for (size_t i = 0; i < count; ++i) {
    const Row &row = rows[i];
    if (!Matches(row, c, key)) continue;
    TradingArea &a = c.area;
    switch (row.what) {
      case Do::Focus: MoveFocus(a, row.to); return true;
      case Do::Consume: return true;
      // Returning here ends the search, which is the point of a Pass row: Left in ComboBox1
      // reaches the combo and not the At::Any row below, which would swallow it.
      case Do::Pass: return false;
      // The result is ignored on purpose of the return value: the arrow counts as taken even if a
      // control is missing.
      case Do::Volume: StepVolume(a.*row.field, a.*row.upDown, SignOf(key)); return true;
      case Do::Price: StepPrice(a, row.run, SignOf(key)); return true;
      case Do::Select: SelectItem(a, row); return true;
      case Do::Press: a.XPButton32Click(a.*row.to[0]); return true;
      case Do::Call: RunHandler(a, row); return true;
      case Do::CallKeep: RunHandler(a, row); return false;
      case Do::QuickVolume: QuickVolume(c, SignOf(key)); return true;
      case Do::QuickPrice: QuickPrice(c, SignOf(key)); return true;
    }
  }
  return false;
}

// Takes the row count from the array type, so rows can be added to a table without keeping a
// number in step.
template <size_t N>
bool RunTable(const Row (&rows)[N], const KeyContext &c, WORD key) {
  return RunTable(rows, N, c, key);
}

// A whole number as the edit holds it; what is not one counts as 0.
long long WholeNumber(const std::string &text) {
  // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
  // otherwise be mistaken for one from this call.
  errno = 0;
  char *end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // Leading digits are enough: "12abc" gives 12, "abc" gives 0. A number too large even for long
  // long also gives 0 and is not clamped.
  if (end == text.c_str() || errno == ERANGE) return 0;
  // "3000000000" becomes 2147483647. Keeping the value in the int range leaves ample room for the
  // addition in StepVolume.
  return std::clamp<long long>(v, INT_MIN, INT_MAX);
}

}  // namespace

bool Inside(const TWinControl *control, HWND focus) {
  // HandleAllocated comes before Handle, because asking a VCL control for its handle creates the
  // window if there is none. A null control or focus is simply not inside.
  if (!control || !focus || !control->HandleAllocated()) return false;
  HWND h = const_cast<TWinControl *>(control)->Handle();
  // IsChild also finds deeper descendants, so the edit within a combo box counts as the combo.
  return focus == h || IsChild(h, focus);
}

bool StepVolume(TWinControl *edit, TUpDown *upDown, int sign, int *value) {
  if (!edit || !upDown) return false;
  // Computed in long long so that the step cannot overflow an int. With "10", an increment of 5
  // and sign -1 the result is 5.
  long long v = WholeNumber(edit->Text()) + static_cast<long long>(sign) * upDown->Increment();
  // The minimum is applied last and wins if the two limits cross. With a minimum of 1, "3" stepped
  // down by 5 gives -2 and is raised to 1.
  v = std::min<long long>(v, upDown->Max());
  v = std::max<long long>(v, upDown->Min());
  const int result = static_cast<int>(v);
  edit->SetText(std::to_string(result));
  upDown->SetPosition(result);
  // Written only on success; on a false return the caller's variable keeps its old value.
  if (value) *value = result;
  return true;
}

// Serves the order panels of modes 0 and 1. Arrow keys that no control's row takes are swallowed
// by the At::Any rows, which do not test the focus, so the caller must first make sure it is in
// the panel.
bool OrderPanelKeys(const KeyContext &c, WORD key) { return RunTable(kOrderPanel, c, key); }
// This table has no At::Any row, so an arrow pressed on a control it does not list is passed on.
bool FastPanelKeys(const KeyContext &c, WORD key) { return RunTable(kFastPanel, c, key); }
// Enter in XPEdit5 depends on the lock: locked, it runs the login handler and is still passed on;
// unlocked, it moves to XPEditSK1 and is swallowed.
bool LoginKeys(const KeyContext &c, WORD key) { return RunTable(kLogin, c, key); }
// Call it only with the focus in the quick-deal bar, since its At::Any rows would swallow arrows
// meant for other windows.
bool QuickDealKeys(const KeyContext &c, WORD key) { return RunTable(kQuickDeal, c, key); }

}  // namespace apphook
