// The records a pane carries: its view attributes (VIEW_ATTR_15) and its pane
// data (MVCDATA_16), both written to page files byte for byte, and the page
// table entry CPageData. Packed, little-endian, fixed width.
// Multi-byte members are read and written by value only (never through a
// pointer to the member): the records have alignment 1.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the records are written as they lie in memory");

// View kinds.
constexpr int16_t kViewEmpty = 0;
constexpr int16_t kViewIntraday = 0x1001;
constexpr int16_t kViewKLine = 0x1002;
constexpr int16_t kViewRanking = 0x2000;
constexpr int16_t kViewQuoteList = 0x2001;
constexpr int16_t kViewNews = 0x2003;
constexpr int16_t kViewCompanyInfo = 0x2004;
constexpr int16_t kViewExchangeInfo = 0x2005;
constexpr int16_t kViewOptionBoard = 0x2006;

constexpr int kMaxTabs = 64;
constexpr int kMaxColumns = 128;
constexpr int kMaxChartPanes = 6;
constexpr int kMaxOverlays = 8;

class RecordContext;
struct VIEW_ATTR_FILE_VERSION_15;

#pragma pack(push, 1)
// The 4 bytes of an instrument key as stored: market, class, instrument
// index. Kept raw, since the end-of-list entry (255, 255, 0xFFFF) must stay
// as written and STKPTR would look its class up again.
struct KeyBytes {
  uint8_t market;
  uint8_t cls;
  uint16_t index;
  // The end entry of an overlay list: any of the three fields marks it.
  bool IsEnd() const { return market == 255 || cls == 255 || index == 0xFFFF; }
};

struct VIEW_ATTR_15 {
  int16_t kind;
  KeyBytes stock;
  uint8_t pad6[2];
  uint32_t columnCount;
  uint32_t fixedColumns;
  uint32_t sortColumn;
  uint8_t columns[128];
  uint32_t tabCount;
  int32_t currentBlock;
  // Entries 60 to 63 (bytes 276-283) are the paging fields of the charts and
  // company information in the file layout; in memory those kinds keep their
  // paging list beside the record (PagingList.h), so the bytes stay tab ids.
  uint16_t tabIds[64];
  uint32_t paneCount;
  char paneIndicators[6][16];
  uint8_t period;
  uint8_t pad385[3];
  int32_t flags;
  int32_t zoomStep;
  int32_t topRow;
  char infoItems[128];
  uint32_t uiFlags;
  char url[128];

  // Zero-filled, the UI flags and "WebURL1" from the settings.
  VIEW_ATTR_15();
  explicit VIEW_ATTR_15(RecordContext &context);
  void LoadUiFlags();
  void LoadUiFlags(RecordContext &context);
  void SaveUiFlags() const;
  // Copies the 660 bytes, then rebuilds a quote list's tabs from the block
  // names and the instrument from its text.
  static VIEW_ATTR_15 FromFileRecord(const VIEW_ATTR_FILE_VERSION_15 &file);
  static VIEW_ATTR_15 FromFileRecord(const VIEW_ATTR_FILE_VERSION_15 &file, RecordContext &context);
};

struct VIEW_ATTR_FILE_VERSION_15 {
  VIEW_ATTR_15 attr;
  char tabNames[64][16];
  char stockText[32];

  VIEW_ATTR_FILE_VERSION_15();
  static VIEW_ATTR_FILE_VERSION_15 FromViewAttr(const VIEW_ATTR_15 &attr);
  static VIEW_ATTR_FILE_VERSION_15 FromViewAttr(const VIEW_ATTR_15 &attr, RecordContext &context);
};

#define VEXON_MVCDATA_15_FIELDS       \
  uint32_t tabCount;                  \
  int32_t currentBlock;               \
  uint16_t tabIds[64];                \
  uint32_t columnCount;               \
  uint32_t fixedColumns;              \
  uint32_t sortColumn;                \
  uint8_t columns[128];               \
  uint32_t intradayPanes;             \
  uint32_t chartPanes;                \
  char paneIndicators[6][16];         \
  char mainIndicators[8][16];         \
  KeyBytes overlays[8];               \
  uint32_t arbitrageSetting;          \
  uint8_t refLines[6][16][16];        \
  uint8_t paneParams[6][16][8];       \
  uint8_t mainParams[8][16][8];       \
  uint8_t arbitrageMode;              \
  uint8_t overlayShown;               \
  uint8_t linked;                     \
  uint8_t infoPanel;                  \
  float ratios[5];                    \
  char overlayTexts[8][32];           \
  uint32_t uiFlags;                   \
  uint8_t reserved4156[4];

// Reference lines (16 bytes each) carry their value at byte 8; the
// parameters are float64 kept as bytes, since the record is unaligned.
struct MVCDATA_15 {
  VEXON_MVCDATA_15_FIELDS
};

struct MVCDATA_16 {
  VEXON_MVCDATA_15_FIELDS
  char tabNames[64][16];

  // Zero-filled with the markers of a new record and the UI flags.
  MVCDATA_16();
  explicit MVCDATA_16(RecordContext &context);
  void FillBlockNames();
  void FillBlockNames(RecordContext &context);
  void ResolveBlockNames();
  void ResolveBlockNames(RecordContext &context);
  void ResolveInstrumentTexts(bool save);
  void ResolveInstrumentTexts(bool save, RecordContext &context);
};

struct CPageData {
  char name[64];
  char path[260];
};
#pragma pack(pop)

static_assert(sizeof(KeyBytes) == 4);
static_assert(sizeof(VIEW_ATTR_15) == 660);
static_assert(offsetof(VIEW_ATTR_15, stock) == 2);
static_assert(offsetof(VIEW_ATTR_15, pad6) == 6);
static_assert(offsetof(VIEW_ATTR_15, columnCount) == 8);
static_assert(offsetof(VIEW_ATTR_15, columns) == 20);
static_assert(offsetof(VIEW_ATTR_15, tabCount) == 148);
static_assert(offsetof(VIEW_ATTR_15, currentBlock) == 152);
static_assert(offsetof(VIEW_ATTR_15, tabIds) == 156);
static_assert(offsetof(VIEW_ATTR_15, paneCount) == 284);
static_assert(offsetof(VIEW_ATTR_15, paneIndicators) == 288);
static_assert(offsetof(VIEW_ATTR_15, period) == 384);
static_assert(offsetof(VIEW_ATTR_15, pad385) == 385);
static_assert(offsetof(VIEW_ATTR_15, flags) == 388);
static_assert(offsetof(VIEW_ATTR_15, zoomStep) == 392);
static_assert(offsetof(VIEW_ATTR_15, topRow) == 396);
static_assert(offsetof(VIEW_ATTR_15, infoItems) == 400);
static_assert(offsetof(VIEW_ATTR_15, uiFlags) == 528);
static_assert(offsetof(VIEW_ATTR_15, url) == 532);
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_15) == 1716);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_15, tabNames) == 660);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_15, stockText) == 1684);
static_assert(sizeof(MVCDATA_15) == 4160);
static_assert(sizeof(MVCDATA_16) == 5184);
static_assert(offsetof(MVCDATA_16, tabIds) == 8);
static_assert(offsetof(MVCDATA_16, columnCount) == 136);
static_assert(offsetof(MVCDATA_16, columns) == 148);
static_assert(offsetof(MVCDATA_16, intradayPanes) == 276);
static_assert(offsetof(MVCDATA_16, chartPanes) == 280);
static_assert(offsetof(MVCDATA_16, paneIndicators) == 284);
static_assert(offsetof(MVCDATA_16, mainIndicators) == 380);
static_assert(offsetof(MVCDATA_16, overlays) == 508);
static_assert(offsetof(MVCDATA_16, arbitrageSetting) == 540);
static_assert(offsetof(MVCDATA_16, refLines) == 544);
static_assert(offsetof(MVCDATA_16, paneParams) == 2080);
static_assert(offsetof(MVCDATA_16, mainParams) == 2848);
static_assert(offsetof(MVCDATA_16, arbitrageMode) == 3872);
static_assert(offsetof(MVCDATA_16, infoPanel) == 3875);
static_assert(offsetof(MVCDATA_16, ratios) == 3876);
static_assert(offsetof(MVCDATA_16, overlayTexts) == 3896);
static_assert(offsetof(MVCDATA_16, uiFlags) == 4152);
static_assert(offsetof(MVCDATA_16, tabNames) == 4160);
static_assert(sizeof(CPageData) == 324);

// The 128 bytes at offset 156 hold the tab ids of a quote list; the charts and
// company information keep no tabs there and clear them when a page is read.
bool UsesPagingList(int16_t kind);
