// One indicator of the formula engine as the charts hold it: its definition
// (name, password, formula, flags, parameters, reference lines), its output
// lines once calculated, and the chain of indicators drawn in the same pane.
// Compiling, calculating and painting go through the installed engine
// (VxIndexEngine.h); without one an indicator has no output lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "indicators/OverlayIndicator.h"
#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

struct KLINEDATA;
struct STKINFO;
class EDibBitmap;
struct LinkPosition;
class CVxIndexExpression;
class CVxIndexDraw;
class CVxIndex;
struct IndexCallStates;

// Bars per step of the result storage: it grows only when the count
// outgrows a multiple of it.
constexpr uint32_t kIndexStorageStep = 2048;
// The capacity, in bars, for `count` bars where `capacity` are held: the
// same when they fit, else a larger multiple of the step.
uint64_t IndexStorageFor(uint64_t count, uint64_t capacity);

// One bar of a TOWERSTICK line: A and B the top and bottom of the rising
// part, C and D the lower and upper price of the falling part.
struct CVxTowerRecord {
  int32_t kind;
  int32_t a, b, c, d;
};
static_assert(sizeof(CVxTowerRecord) == 20);

// Kind bits and flags of an indicator.
constexpr uint32_t kIndexKindMask = 0x3;
constexpr uint32_t kIndexSubChart = 0;
constexpr uint32_t kIndexOverMain = 1;
constexpr uint32_t kIndexMainChart = 2;
constexpr uint32_t kIndexPassword = 0x4;
constexpr uint32_t kIndexSystem = 0x8;
constexpr uint32_t kIndexRelativeOverlay = 0x10;
constexpr uint32_t kIndexAlwaysFull = 0x400;

constexpr int kIndexMaxParams = 16;
constexpr int kIndexMaxRefLines = 16;

#pragma pack(push, 1)
// A reference line as the pane data stores it, 16 per pane.
struct CVxIndexRefLine {
  int32_t type;
  uint8_t pad4[4];
  double value;
};
// One parameter: its name, current value, range, default and the
// parameter dialog's step.
struct CVxIndexParam {
  char name[32];
  double value;
  double minimum;
  double maximum;
  double defaultValue = 0;
  double step = 1;
};
#pragma pack(pop)
static_assert(sizeof(CVxIndexRefLine) == 16);
static_assert(offsetof(CVxIndexRefLine, value) == 8);
static_assert(sizeof(CVxIndexParam) == 72);

// Flag bits of an output line.
constexpr uint32_t kVarDrawn = 0x1;
constexpr uint32_t kVarOwnColour = 0x2;    // the formula gave the colour
constexpr uint32_t kVarThemeColour = 0x4;  // the colour is a ThemeColors index
constexpr uint32_t kVarAlwaysFull = 0x400;

// One output line of a calculated indicator.
class CVxIndexVariable {
 public:
  // Line styles 4-7 and 12 on carry no values.
  bool CarriesValues() const { return !((style >= 4 && style <= 7) || style >= 12); }
  double GetValue(uint32_t i) const;
  void SetValue(uint32_t i, double value);
  // Written SYSCOLOR0: the line keeps out of the value panel.
  bool IsHiddenLine() const { return (flags & kVarThemeColour) && color == 0; }
  // The colour the line is drawn in, its title too: a theme index n is
  // ThemeColors[n] as the theme stands now.
  COLORREF LineColour() const;
  // Results of bars [first, first + n) of one statement.
  void Calculate(CVxIndex &index, const char *code, int periodKind, uint32_t periodLength, const STKINFO *info,
                 const KLINEDATA *bars, uint32_t first, uint32_t n, uint32_t priceDivisor);
  // Room for `count` bars, in steps of kIndexStorageStep; what is held stays.
  void Reserve(uint32_t count);
  // KSTICK and BARSTICK: the bars copied; TOWERSTICK: its records.
  const KLINEDATA *BarRecords() const;
  const CVxTowerRecord *TowerRecords() const;

  char name[16] = {};
  uint32_t flags = kVarDrawn;
  int32_t style = 0;  // 0 line to 11
  COLORREF color = 0;
  int32_t precision = 4;   // digits after the point, 0 to 6
  uint32_t thickness = 1;  // LINETHICK, 0 to 7
  std::shared_ptr<CVxIndexExpression> expression;  // compiled; shared by copies
  std::vector<double> values;
  std::vector<unsigned char> records;  // styles 4 to 7: one record per bar
};

// The first error of the last compile: its message, byte position and
// byte length in the formula text.
struct CVxIndexError {
  std::string message;
  int position = 0;
  int length = 0;
};

// What a calculation runs over.
struct CVxIndexInput {
  HWND window = nullptr;
  const char *code = "";
  int dataKind = 7;
  uint32_t periodLength = 1;
  const STKINFO *stockInfo = nullptr;
  const KLINEDATA *bars = nullptr;
  uint32_t count = 0;
};


// --- painting over a chart's pane ---
// The strip at the top of a pane where the chart writes the indicator's
// name and values.
constexpr int PaneTitleHeight = 17;
// The pane as the chart hands it to the painting operations: the pane with
// its title strip (the values lie below the strip), the visible positions
// of the time axis, the bars, the zoom's bar width and gap, the value range
// and how it is shown, and the chart's off-screen picture drawn into.
struct CVxIndexView {
  RECT area{};
  uint32_t first = 0;
  uint32_t visible = 0;
  const uint32_t *timeAxis = nullptr;
  uint32_t timeCount = 0;
  const KLINEDATA *bars = nullptr;
  uint32_t barCount = 0;
  double barWidth = 0;
  double barGap = 0;
  double low = 0;
  double high = 0;
  bool reversed = false;
  bool chained = false;  // the indicators chained behind take part
  double factor = 1;
  int mode = 0;  // an overlay's axis: 0 absolute, else relative
  EDibBitmap *picture = nullptr;
  bool hollowRising = false;  // the chart's KLineMode: rising bodies framed
  bool antialias = false;     // one-pixel lines anti-aliased
};
// What only the main pane's plot has: the trade marks and the latest price.
struct CVxPlotMarks {
  bool noOverlays = true;
  bool liveMarks = true;
  const LinkPosition *positions = nullptr;
  int positionCount = 0;
  const LinkPosition *orders = nullptr;
  int orderCount = 0;
  double latestPrice = 0;
};

class CVxIndex : public OverlayIndicator {
 public:
  CVxIndex();
  // Frees its series and the chain behind it.
  ~CVxIndex() override;
  CVxIndex(const CVxIndex &) = delete;
  CVxIndex &operator=(const CVxIndex &) = delete;

  // The definition and the compiled form go; the error record and the
  // chain stay.
  void Clear();
  // The definition of `source` (name, password, description, flags,
  // parameters, help and formula), uncompiled: no reference lines, no
  // compiled lists. The chain link stays.
  void Assign(const CVxIndex &source);
  // As Assign, with the source's formula compiled into this one; an empty
  // formula leaves it uncompiled.
  bool AssignAndCompile(const CVxIndex &source);
  bool Compile(const char *formulaText);

  // A null or empty text keeps the previous one.
  void SetHelpText(const char *text);
  void SetError(const char *message, int position, int length);

  const CVxIndexParam *GetParam(int i) const;
  void SetParam(int i, double value);
  // False when a parameter of that name (case ignored) exists or 16 are used.
  bool AddParam(const CVxIndexParam &param);
  // Case ignored; -1 when absent.
  int FindParam(const char *name) const;
  int FindVariable(const char *name) const;
  const CVxIndexRefLine *GetRefLine(int i) const;
  // True without a change when the value is present; false when all 16 are
  // used.
  bool AddRefLine(double value, int type);
  int ApplyRefLine(const CVxIndexRefLine &) { return 0; }

  // The user's values of a period from "iparam.dat" (without the file, the
  // library's values), for the chain behind first (IndexParamValues.cpp).
  void LoadParamValues(int periodCode);
  // The current values for one period code, or for all with slot 0; the
  // other periods of a new record take the library's values.
  void SaveParamValues(int slot);
  // Drawn lines of styles 0, 3 and 8-11 without a colour of their own take
  // the value of ThemeColors[k], k counting from `first` and going from 10
  // back to 3; the next k, for the indicator chained behind.
  int AssignDefaultColors(int first);
  // Every drawn, visible line takes `colour` as its own (an overlaid
  // instrument's copy of the main indicator).
  void SetLineColours(COLORREF colour);
  bool UsesInstrument(const STKPTR &key, bool withChain) const;

  // Every output line over the bars; an incremental run starts two bars
  // before the count calculated last and leaves out 0x400 indicators.
  void Calculate(HWND window, const char *code, int dataKind, uint32_t periodLength, const STKINFO *info,
                 const KLINEDATA *bars, uint32_t count, bool withChain, bool incremental);
  // The next incremental run starts no later than bar `from`: the bars
  // from there on were replaced since the last run.
  void LimitComputed(uint32_t from) {
    if (computed > from + 2) computed = from + 2;
  }

  // Whether the point lies on one of the indicator's plotted lines.
  bool HitTest(const CVxIndexView &where, POINT point) const;

  // Painting over a chart's pane, through the engine (the chain too when
  // the view says so).
  bool GetValueRange(const CVxIndexView &view, double &low, double &high) const;
  void DrawScale(HDC dc, const CVxIndexView &view, const RECT &axis, double percentBase, bool percent,
                 bool axisLeft) const;
  void PaintDrawings(HDC dc, const char *code, int dataKind, uint32_t periodLength, const STKINFO *info,
                     const CVxIndexView &view) const;
  void Plot(HDC dc, const CVxIndexView &view, const CVxPlotMarks &marks) const;

  uint32_t Kind() const { return flags & kIndexKindMask; }

  char name[16] = {};
  char password[32] = {};
  std::string formula;
  std::string description;
  std::string help;
  uint32_t flags = 0;
  // The packed records' doubles kept at their natural alignment.
  alignas(8) CVxIndexParam params[kIndexMaxParams] = {};
  int32_t paramCount = 0;
  alignas(8) CVxIndexRefLine refLines[kIndexMaxRefLines] = {};
  int32_t refLineCount = 0;
  std::vector<CVxIndexVariable> vars;
  std::vector<std::shared_ptr<CVxIndexDraw>> draws;
  CVxIndexError error;  // kept by Clear
  uint32_t computed = 0;  // bars calculated by the last run
  // Of the instrument calculated last: its prices' divisor and decimals.
  uint32_t priceDivisor = 1;
  int32_t decimals = 2;
  int32_t currentVariable = -1;  // the statement being calculated
  // What the series functions keep of a calculation for the next one.
  std::shared_ptr<IndexCallStates> callStates;
  bool selected = false;
  RECT titleRect{};
  CVxIndex *next = nullptr;  // owned
};

// The indicator's name equals `name` (case ignored, 16 characters at most).
bool IndexNameIs(const CVxIndex *index, const char *name);
// Copies at most 15 characters and terminates.
void SetIndexName(char (&out)[16], const char *name);
