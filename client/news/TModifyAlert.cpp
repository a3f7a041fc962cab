/*
 * Edits one alert in a modal dialog and turns stored thresholds into text and back. The
 * constructor copies the alert and fills the controls through ShowThresholds; OkClick reads them
 * back through ReadFields and replaces Alert only if every checked field is valid. The caller
 * takes Alert after mrOk. Divisor serves both directions, so a value is shown in the same unit in
 * which it is read. The two text functions at namespace level also serve the grids of the alert
 * windows.
 */
#include "news/TModifyAlert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/TXPPriceEdit.h"
#include "controls/XPButton.h"
#include "foundation/FileUtil.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinSound.h"

namespace {

template <class Control>
Control *Put(Control *control, TWinControl *parent, int x, int y, int w, int h, const char *caption) {
  control->SetParent(parent);
  control->SetBounds(x, y, w, h);
  control->SetCaption(caption);
  return control;
}

const char *const kThresholdCaptions[kAlarmThresholds] = {"价格高于或等于", "价格低于或等于", "涨幅达到(%)",
                                                          "跌幅达到(%)", "成交量达到"};

// Shown value = stored value / divisor.
double Divisor(const STKINFO *entry, int threshold) {
  // With a price scale of 1000 a stored 10500 is shown as 10.5. An unknown instrument or a scale
  // of 0 shows the stored number itself.
  if (threshold == kAlarmPriceAbove || threshold == kAlarmPriceBelow)
    return entry && entry->priceScale ? entry->priceScale : 1;
  if (threshold == kAlarmRiseAbove || threshold == kAlarmFallAbove) return 100;
  return 1;
}

int Decimals(const STKINFO *entry, int threshold) {
  // More than six decimals, or no entry, falls back to two.
  if (threshold == kAlarmPriceAbove || threshold == kAlarmPriceBelow) return entry && entry->decimals <= 6 ? entry->decimals : 2;
  if (threshold == kAlarmRiseAbove || threshold == kAlarmFallAbove) return 2;
  return 0;
}

}  // namespace

// A rise threshold of 525 gives "5.25"; the percent sign is left to the caller. Unset thresholds
// and numbers out of range give an empty text.
std::string AlertThresholdText(const AlarmData &alert, int threshold) {
  if (threshold < 0 || threshold >= kAlarmThresholds || alert.thresholds[threshold] == kAlarmUnset) return {};
  const STKINFO *entry = GetStockInfo(alert.key);
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", Decimals(entry, threshold),
                alert.thresholds[threshold] / Divisor(entry, threshold));
  return text;
}

TModifyAlert::TModifyAlert(TComponent *owner, const AlarmData &alert) : TForm(owner), Alert(alert) {
  SetCaption("设置预警");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientSize(300, 262);
  Label5 = Put(new TLabel(this), this, 16, 12, 268, 14, "");
  for (int i = 0; i < kAlarmThresholds; ++i) {
    const int y = 36 + i * 28;
    Checks[i] = Put(new TCheckBox(this), this, 16, y, 130, 20, kThresholdCaptions[i]);
    Edits[i] = Put(new vexon::controls::TXPPriceEdit(this), this, 150, y, 134, 20, "");
    // A condition checked by the user takes its value next.
    Checks[i]->OnClick = [this, i](TObject *) {
      Edits[i]->SetEnabled(Checks[i]->Checked());
      // In the VCL, setting Checked also runs OnClick, and ShowThresholds does so before the form
      // is visible, when an edit cannot take the focus.
      if (Checks[i]->Checked() && Visible()) Edits[i]->SetFocus();
    };
  }
  Put(new TLabel(this), this, 16, 181, 60, 14, "提示音:");
  SoundEdit = Put(new TEdit(this), this, 16, 198, 170, 20, "");
  // One character less than the field, which leaves room for the closing null.
  SoundEdit->SetMaxLength(static_cast<int>(sizeof Alert.sound) - 1);
  BrowseButton = Put(new vexon::controls::TXPButton(this), this, 190, 197, 46, 22, "浏览");
  BrowseButton->OnClick = [this](TObject *sender) { BrowseClick(sender); };
  PlayButton = Put(new vexon::controls::TXPButton(this), this, 240, 197, 44, 22, "试听");
  PlayButton->OnClick = [this](TObject *sender) { PlayClick(sender); };
  OkButton = Put(new vexon::controls::TXPButton(this), this, 128, 230, 75, 23, "确定");
  OkButton->Default = true;
  OkButton->OnClick = [this](TObject *sender) { OkClick(sender); };
  CancelButton = Put(new vexon::controls::TXPButton(this), this, 209, 230, 75, 23, "取消");
  CancelButton->Cancel = true;
  CancelButton->OnClick = [this](TObject *sender) { CancelClick(sender); };
  // Last, because it writes to the check boxes and edits made above.
  ShowThresholds();
}

void TModifyAlert::ShowThresholds() {
  for (int i = 0; i < kAlarmThresholds; ++i) {
    const bool set = Alert.thresholds[i] != kAlarmUnset;
    Checks[i]->SetChecked(set);
    Edits[i]->SetText(AlertThresholdText(Alert, i));
    Edits[i]->SetEnabled(set);
  }
  // A stored path may fill its field without a closing null, so the length is bounded by the
  // field.
  SoundEdit->SetText(std::string(Alert.sound, strnlen(Alert.sound, sizeof Alert.sound)));
}

// Starts from Alert so that the key and the fired state carry over. On false, out may be half
// filled and must not be used; refusal then holds the text for the user.
bool TModifyAlert::ReadFields(AlarmData &out, std::string &refusal) {
  out = Alert;
  const STKINFO *entry = GetStockInfo(Alert.key);
  bool any = false;
  for (int i = 0; i < kAlarmThresholds; ++i) {
    out.thresholds[i] = kAlarmUnset;
    if (!Checks[i]->Checked()) continue;
    const std::string text = Edits[i]->Text();
    char *end = nullptr;
    const double shown = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "12a" stops strtod at the letter and is refused, as are an
    // empty text and infinity.
    const bool number = !text.empty() && end && *end == '\0' && std::isfinite(shown);
    const bool percent = i == kAlarmRiseAbove || i == kAlarmFallAbove;
    if (!number || shown <= 0) {
      refusal = std::string(kThresholdCaptions[i]) + "必须是大于0的数。  ";
      return false;
    }
    if (percent && shown > 100) {
      refusal = std::string(kThresholdCaptions[i]) + "不能超过100%。  ";
      return false;
    }
    // Rounded because the product may fall just short: 1.15 * 100 comes out slightly below 115 in
    // binary, and a plain cast would store 114. A value that rounds to 0, such as 0.004 %, is
    // refused below.
    const double stored = std::round(shown * Divisor(entry, i));
    // All bits set mean unset: the largest value kept is one below.
    if (stored < 1 || stored >= static_cast<double>(kAlarmUnset)) {
      refusal = std::string(kThresholdCaptions[i]) + "超出范围。  ";
      return false;
    }
    out.thresholds[i] = static_cast<uint32_t>(stored);
    any = true;
  }
  // An alert without a condition could not fire, so it is not accepted.
  if (!any) {
    refusal = "请至少设定一个预警条件。  ";
    return false;
  }
  // The whole field goes into the store file, so no remains of a longer old path may stay behind
  // the new one.
  std::memset(out.sound, 0, sizeof out.sound);
  std::snprintf(out.sound, sizeof out.sound, "%s", SoundEdit->Text().c_str());
  return true;
}

void TModifyAlert::OkClick(TObject *) {
  AlarmData edited;
  std::string refusal;
  // ModalResult stays untouched on a refusal, so the dialog remains open with the user's input for
  // correction.
  if (!ReadFields(edited, refusal)) {
    MessageBoxA(Handle(), refusal.c_str(), "提示", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  Alert = edited;
  ModalResult = mrOk;
}

void TModifyAlert::CancelClick(TObject *) { ModalResult = mrCancel; }

void TModifyAlert::BrowseClick(TObject *) {
  char path[260] = {};
  std::snprintf(path, sizeof path, "%s", SoundEdit->Text().c_str());
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Handle();
  // Pairs of a description and a pattern, each ended by a null. The literal's own closing null is
  // the second one that ends the list.
  ofn.lpstrFilter = "声音文件(*.wav)\0*.wav\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  // OFN_NOCHANGEDIR keeps browsing from changing the process's current directory, on which
  // relative paths depend.
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (GetOpenFileNameA(&ofn)) SoundEdit->SetText(path);
}

void TModifyAlert::PlayClick(TObject *) {
  // Plays the path now in the edit, so a sound can be heard before OK stores it.
  const std::string path = SoundEdit->Text();
  if (!path.empty()) PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

// Gives "name(code)", or the code alone for the instrument classes tested below, and an empty text
// for an instrument without an entry. Both fields may lack a closing null, hence the bounded
// lengths.
std::string AlertInstrumentLabel(const STKPTR &instrument) {
  const STKINFO *entry = GetStockInfo(instrument);
  if (!entry) return {};
  const std::string code(entry->code, strnlen(entry->code, sizeof entry->code));
  const std::string name(entry->name, strnlen(entry->name, sizeof entry->name));
  TMarketData *market = GetMarketData(instrument.market);
  const bool codeOnly = market && (market->IsClass110To112(entry->cls) || market->IsClass211(entry->cls));
  const std::string shown = codeOnly ? code : name + "(" + code + ")";
  // Room for every character doubled.
  char text[2 * (sizeof entry->code + sizeof entry->name + 2) + 1];
  // The 2 in the buffer size covers the two parentheses and the final 1 the closing null, so the
  // text still fits after doubling.
  std::snprintf(text, sizeof text, "%s", shown.c_str());
  // A caption takes a single ampersand as the mark for an underlined letter, so "A&B" has to be
  // passed as "A&&B".
  DoubleAmpersands(text, static_cast<int>(sizeof text));
  return text;
}
