// The rules of the display options behind the dialog's controls: the UI
// flag word's bits, the data items and their captions, the chart periods,
// the default indicator lists and the status-bar instruments. No windows.
#pragma once

#include <cstdint>
#include <string>

// Bits of the UI flag word ("defui.ini" [UI] "Property").
enum PropertyFlagBits : uint32_t {
  kFlagTicksBottomUp = 0x1,
  kFlagCentreOpen = 0x2,
  kFlagInfoLeft = 0x4,
  kFlagCentreMiddle = 0x8,
  kFlagTodayMinutes = 0x10,
  kFlagNoAxis = 0x20,
  kFlagAxisRight = 0x40,
  kFlagWheelPage = 0x80,
  kFlagWheelInstrument = 0x100,
  kFlagNoEnterCycle = 0x200,
  kFlagNoTickAverage = 0x400,
  kFlagRedGreenVolume = 0x1000,
  kFlagFlatInterest = 0x2000,
  kFlagNoOrderLines = 0x4000,
};

// The flag word through the view attributes' own operations.
uint32_t LoadPropertyFlags();
void SavePropertyFlags(uint32_t flags);

// 1 yesterday's close or settlement, 2 the middle price, 3 today's open.
int CentreLineMode(uint32_t flags);
uint32_t WithCentreLineMode(uint32_t flags, int mode);
// 0 a row, 1 a page, 2 the next instrument.
int WheelMode(uint32_t flags);
uint32_t WithWheelMode(uint32_t flags, int mode);

// Data items of the detail panel.
constexpr int kDataItemTabs = 9;
extern const char *const kDataItemTabCaptions[kDataItemTabs];
// The offered ids in the order they are offered; the list ends with 0.
extern const uint8_t kOfferedDataItems[];
bool IsListedDataItem(int id);
// The caption of an item on the tab of `kind`; null for an id never listed.
const char *DataItemCaption(int kind, int id);

// "默认周期:": the captions and period codes, in the combo's order.
constexpr int kPeriodChoices = 12;
extern const char *const kPeriodCaptions[kPeriodChoices];
extern const uint8_t kPeriodCodes[kPeriodChoices];
// The item of a stored code; 0 ("日线") for a code not offered.
int PeriodItemOfCode(int code);
// The code of an item; 8 for none.
int PeriodCodeOfItem(int item);

// The indicator library as the checks need it: the flags of the indicator
// of that name (without regard to case), false when there is none. Its two
// low bits are the kind.
enum IndicatorKind { kSubChartIndicator = 0, kOverlayIndicator = 1, kMainChartIndicator = 2 };
using IndicatorLookup = bool (*)(const char *name, uint32_t &flags);
// Empty when the texts are sound, else the message to show. A name is cut to
// 15 bytes before it is trimmed and looked up.
std::string CheckMainGraph(const std::string &text, IndicatorLookup lookup);
std::string CheckSubGraph(const std::string &text, IndicatorLookup lookup);

// A status-bar instrument as stored: "%s,%d,%s,%d" (short name, market id,
// code, amount kind). Only a value of exactly four fields parses.
struct StatusBarStock {
  std::string name;
  int marketId = 0;
  std::string code;
  int amount = 0;
};
bool ParseStatusBarStock(const std::string &value, StatusBarStock &out);
std::string FormatStatusBarStock(const StatusBarStock &stock);
extern const char *const kStatusBarStockDefaults[3];

// The display options the main window applies: the selected-row parameter
// and the quote-box zoom's scale factor.
extern int32_t SelectedRowParam;
extern double QuoteBoxScale;
