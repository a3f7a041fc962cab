// The earlier versions of the view attribute and pane data records, as the
// page files of those versions hold them. Read only: each is converted one
// version at a time to the current record (ViewAttrConvert.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "views/ViewAttr.h"

#pragma pack(push, 1)
// The field lists are macros so that records and file forms get the fields as direct members: the
// templates in ViewAttrConvert.cpp can then use `kind` or `tabCount` on either. dropped156 is not
// carried into the current record.
#define VEXON_VIEW_ATTR_5_FIELDS \
  int16_t kind;                  \
  KeyBytes stock;                \
  uint8_t pad6[2];               \
  uint32_t columnCount;          \
  uint32_t fixedColumns;         \
  uint32_t sortColumn;           \
  uint8_t columns[64];           \
  uint32_t tabCount;             \
  int32_t currentBlock;          \
  int32_t tabIds[16];            \
  uint32_t dropped156;           \
  uint32_t paneCount;            \
  char paneIndicators[6][16];    \
  uint8_t period;                \
  uint8_t pad261[3];             \
  int32_t flags;

// Appends to the version 5 list, so the first 268 bytes stay identical and the step from 5 can
// copy them as a block.
#define VEXON_VIEW_ATTR_10_FIELDS \
  VEXON_VIEW_ATTR_5_FIELDS        \
  int32_t zoomStep;               \
  int32_t topRow;

// Written out in full because the tab table in the middle changed from 64 to 128 bytes. Everything
// behind it sits 64 bytes later, as with the period, from 260 to 324.
#define VEXON_VIEW_ATTR_11_FIELDS \
  int16_t kind;                   \
  KeyBytes stock;                 \
  uint8_t pad6[2];                \
  uint32_t columnCount;           \
  uint32_t fixedColumns;          \
  uint32_t sortColumn;            \
  uint8_t columns[64];            \
  uint32_t tabCount;              \
  int32_t currentBlock;           \
  uint16_t tabIds[64];            \
  uint32_t dropped220;            \
  uint32_t paneCount;             \
  char paneIndicators[6][16];     \
  uint8_t period;                 \
  uint8_t pad325[3];              \
  int32_t flags;                  \
  int32_t zoomStep;               \
  int32_t topRow;

// Adds 36 bytes at the end: 340 + 32 + 4 = 376.
#define VEXON_VIEW_ATTR_12_FIELDS \
  VEXON_VIEW_ATTR_11_FIELDS       \
  char infoItems[32];             \
  uint32_t uiFlags;

// Adds the URL at the end: 376 + 128 = 504.
#define VEXON_VIEW_ATTR_13_FIELDS \
  VEXON_VIEW_ATTR_12_FIELDS       \
  char url[128];

// Stored as it is by page version 5, without tab names, so its tab ids are used as read.
struct VIEW_ATTR_5 {
  VEXON_VIEW_ATTR_5_FIELDS
};
// The layout where the attribute records of page versions 5 to 10 meet before the later steps.
struct VIEW_ATTR_10 {
  VEXON_VIEW_ATTR_10_FIELDS
};
struct VIEW_ATTR_11 {
  VEXON_VIEW_ATTR_11_FIELDS
};
struct VIEW_ATTR_12 {
  VEXON_VIEW_ATTR_12_FIELDS
};
struct VIEW_ATTR_13 {
  VEXON_VIEW_ATTR_13_FIELDS
};
// Holds the info items twice: the 32-byte field in its old place and the 64-byte one at 504. Only
// the latter goes on to version 15. Readers build this record as a conversion step and do not load
// it from a file.
struct VIEW_ATTR_14 {
  VEXON_VIEW_ATTR_13_FIELDS
  char infoItems64[64];
};

// The version 5 record with 16 tab names: 268 + 256 = 524 bytes.
struct VIEW_ATTR_FILE_VERSION_7 {
  VEXON_VIEW_ATTR_5_FIELDS
  char tabNames[16][16];
};
// Read for page versions 8 and 9 alike: 276 + 256 = 532 bytes.
struct VIEW_ATTR_FILE_VERSION_8 {
  VEXON_VIEW_ATTR_10_FIELDS
  char tabNames[16][16];
};
// The first file form with an instrument text: 532 + 32 = 564 bytes.
struct VIEW_ATTR_FILE_VERSION_10 {
  VEXON_VIEW_ATTR_10_FIELDS
  char tabNames[16][16];
  // Resolved into the instrument key after the record is copied out, as in the later file forms.
  char stockText[32];
};
// The names grow to 64 along with the tab ids: 340 + 1024 + 32 = 1396 bytes.
struct VIEW_ATTR_FILE_VERSION_11 {
  VEXON_VIEW_ATTR_11_FIELDS
  char tabNames[64][16];
  char stockText[32];
};
struct VIEW_ATTR_FILE_VERSION_12 {
  VEXON_VIEW_ATTR_12_FIELDS
  char tabNames[64][16];
  char stockText[32];
};
// Read on its own for page version 13 and as the second part of the version 14 form.
struct VIEW_ATTR_FILE_VERSION_13 {
  VEXON_VIEW_ATTR_13_FIELDS
  char tabNames[64][16];
  char stockText[32];
};
// 568 + 1560 = 2128 bytes. As only `file` is read, the info items come from its 32-byte field, and
// the 64-byte ones in the skipped part do not reach the current record.
struct VIEW_ATTR_FILE_VERSION_14 {
  uint8_t unread[568];  // a VIEW_ATTR_14 that readers skip
  VIEW_ATTR_FILE_VERSION_13 file;
};

// 3748 bytes in all. flagBytes are the four bytes that MVCDATA_15 names one by one, starting with
// arbitrageMode.
#define VEXON_MVCDATA_5_FIELDS  \
  uint32_t tabCount;            \
  int32_t currentBlock;         \
  int32_t tabIds[16];           \
  uint32_t columnCount;         \
  uint32_t fixedColumns;        \
  uint32_t sortColumn;          \
  uint8_t columns[64];          \
  uint32_t intradayPanes;       \
  uint32_t chartPanes;          \
  char paneIndicators[6][16];   \
  char mainIndicators[8][16];   \
  KeyBytes overlays[8];         \
  uint32_t arbitrageSetting;    \
  uint8_t refLines[6][16][16];  \
  uint8_t paneParams[6][16][8]; \
  uint8_t mainParams[8][16][8]; \
  uint8_t flagBytes[4];

// Repeats the layout of MVCDATA_7 and adds 8 bytes, 3776 + 8 = 3784, so either record can be
// copied as a block to the front of an MVCDATA_10.
#define VEXON_MVCDATA_8_FIELDS \
  VEXON_MVCDATA_5_FIELDS       \
  uint8_t unused3748[4];       \
  float ratios[5];             \
  uint8_t unused3772[4];       \
  uint8_t unused3776[8];

struct MVCDATA_5 {
  VEXON_MVCDATA_5_FIELDS
  uint8_t unused3748[4];
};
// The ratios begin at 3752, exactly where MVCDATA_5 ends, which lets the step from 5 copy the old
// record whole.
struct MVCDATA_7 {
  VEXON_MVCDATA_5_FIELDS
  uint8_t unused3748[4];
  float ratios[5];
  uint8_t unused3772[4];
};
struct MVCDATA_8 {
  VEXON_MVCDATA_8_FIELDS
};
// Adds the overlay texts: 3784 + 8 * 32 = 4040 bytes.
struct MVCDATA_10 {
  VEXON_MVCDATA_8_FIELDS
  char overlayTexts[8][32];
};

// Written out anew because the tab ids take 64 bytes more and the 16 unused bytes around the
// ratios are gone: 4040 + 64 - 16 = 4088.
#define VEXON_MVCDATA_11_FIELDS \
  uint32_t tabCount;            \
  int32_t currentBlock;         \
  uint16_t tabIds[64];          \
  uint32_t columnCount;         \
  uint32_t fixedColumns;        \
  uint32_t sortColumn;          \
  uint8_t columns[64];          \
  uint32_t intradayPanes;       \
  uint32_t chartPanes;          \
  char paneIndicators[6][16];   \
  char mainIndicators[8][16];   \
  KeyBytes overlays[8];         \
  uint32_t arbitrageSetting;    \
  uint8_t refLines[6][16][16];  \
  uint8_t paneParams[6][16][8]; \
  uint8_t mainParams[8][16][8]; \
  uint8_t flagBytes[4];         \
  float ratios[5];              \
  char overlayTexts[8][32];

// Only a step between 10 and 12: page version 11 already stores its pane data as an MVCDATA_12.
struct MVCDATA_11 {
  VEXON_MVCDATA_11_FIELDS
};
// The pane record of page versions 11 to 14: 4088 + 32 + 4 + 4 = 4128 bytes.
struct MVCDATA_12 {
  VEXON_MVCDATA_11_FIELDS
  uint8_t unused4088[32];
  // Carried into MVCDATA_15, but the step to MVCDATA_16 stops before this field and keeps the
  // flags from the context.
  uint32_t uiFlags;
  uint8_t unused4124[4];
};
#pragma pack(pop)

// These checks pin the layouts to the stored bytes: a field added, resized or moved by mistake
// stops the build instead of shifting what is read. The sizes also feed kVersions, which decides
// whether a record is accepted.
static_assert(sizeof(VIEW_ATTR_5) == 268);
static_assert(offsetof(VIEW_ATTR_5, columns) == 20);
static_assert(offsetof(VIEW_ATTR_5, tabCount) == 84);
static_assert(offsetof(VIEW_ATTR_5, tabIds) == 92);
static_assert(offsetof(VIEW_ATTR_5, dropped156) == 156);
static_assert(offsetof(VIEW_ATTR_5, paneCount) == 160);
static_assert(offsetof(VIEW_ATTR_5, paneIndicators) == 164);
static_assert(offsetof(VIEW_ATTR_5, period) == 260);
static_assert(offsetof(VIEW_ATTR_5, flags) == 264);
static_assert(sizeof(VIEW_ATTR_10) == 276);
// Equal to the size of VIEW_ATTR_5, which proves the prefix that ToViewAttr10 copies.
static_assert(offsetof(VIEW_ATTR_10, zoomStep) == 268);
static_assert(offsetof(VIEW_ATTR_10, topRow) == 272);
static_assert(sizeof(VIEW_ATTR_11) == 340);
static_assert(offsetof(VIEW_ATTR_11, tabIds) == 92);
static_assert(offsetof(VIEW_ATTR_11, dropped220) == 220);
static_assert(offsetof(VIEW_ATTR_11, paneCount) == 224);
static_assert(offsetof(VIEW_ATTR_11, paneIndicators) == 228);
static_assert(offsetof(VIEW_ATTR_11, period) == 324);
static_assert(offsetof(VIEW_ATTR_11, flags) == 328);
static_assert(offsetof(VIEW_ATTR_11, zoomStep) == 332);
static_assert(offsetof(VIEW_ATTR_11, topRow) == 336);
static_assert(sizeof(VIEW_ATTR_12) == 376);
static_assert(offsetof(VIEW_ATTR_12, infoItems) == 340);
static_assert(offsetof(VIEW_ATTR_12, uiFlags) == 372);
static_assert(sizeof(VIEW_ATTR_13) == 504);
static_assert(offsetof(VIEW_ATTR_13, url) == 376);
static_assert(sizeof(VIEW_ATTR_14) == 568);
// Equal to the size of VIEW_ATTR_13: the wider info items were added behind the URL.
static_assert(offsetof(VIEW_ATTR_14, infoItems64) == 504);
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_7) == 524);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_7, tabNames) == 268);
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_8) == 532);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_8, tabNames) == 276);
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_10) == 564);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_10, stockText) == 532);
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_11) == 1396);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_11, tabNames) == 340);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_11, stockText) == 1364);
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_12) == 1432);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_12, tabNames) == 376);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_12, stockText) == 1400);
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_13) == 1560);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_13, tabNames) == 504);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_13, stockText) == 1528);
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_14) == 2128);
// The length of the skipped part, equal to the size of VIEW_ATTR_14.
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_14, file) == 568);
static_assert(sizeof(MVCDATA_5) == 3752);
static_assert(offsetof(MVCDATA_5, columnCount) == 72);
static_assert(offsetof(MVCDATA_5, columns) == 84);
static_assert(offsetof(MVCDATA_5, intradayPanes) == 148);
static_assert(offsetof(MVCDATA_5, paneIndicators) == 156);
static_assert(offsetof(MVCDATA_5, mainIndicators) == 252);
static_assert(offsetof(MVCDATA_5, overlays) == 380);
static_assert(offsetof(MVCDATA_5, arbitrageSetting) == 412);
static_assert(offsetof(MVCDATA_5, refLines) == 416);
static_assert(offsetof(MVCDATA_5, paneParams) == 1952);
static_assert(offsetof(MVCDATA_5, mainParams) == 2720);
static_assert(offsetof(MVCDATA_5, flagBytes) == 3744);
static_assert(sizeof(MVCDATA_7) == 3776);
static_assert(offsetof(MVCDATA_7, ratios) == 3752);
static_assert(sizeof(MVCDATA_8) == 3784);
static_assert(sizeof(MVCDATA_10) == 4040);
// Equal to the size of MVCDATA_8, so copying one in whole stops just short of the texts.
static_assert(offsetof(MVCDATA_10, overlayTexts) == 3784);
static_assert(sizeof(MVCDATA_11) == 4088);
static_assert(offsetof(MVCDATA_11, columnCount) == 136);
static_assert(offsetof(MVCDATA_11, columns) == 148);
static_assert(offsetof(MVCDATA_11, intradayPanes) == 212);
static_assert(offsetof(MVCDATA_11, paneIndicators) == 220);
static_assert(offsetof(MVCDATA_11, mainIndicators) == 316);
static_assert(offsetof(MVCDATA_11, overlays) == 444);
static_assert(offsetof(MVCDATA_11, arbitrageSetting) == 476);
static_assert(offsetof(MVCDATA_11, refLines) == 480);
static_assert(offsetof(MVCDATA_11, paneParams) == 2016);
static_assert(offsetof(MVCDATA_11, mainParams) == 2784);
static_assert(offsetof(MVCDATA_11, flagBytes) == 3808);
static_assert(offsetof(MVCDATA_11, ratios) == 3812);
static_assert(offsetof(MVCDATA_11, overlayTexts) == 3832);
static_assert(sizeof(MVCDATA_12) == 4128);
// 4088 + 32: the flags follow the unused bytes, not the version 11 fields directly.
static_assert(offsetof(MVCDATA_12, uiFlags) == 4120);
