/*
 * Converts the attribute and pane data records of earlier page files to the current VIEW_ATTR_15
 * and MVCDATA_16. The two Read functions look the version up in kVersions and compare the size
 * before any byte is read, then a switch enters the chain of To... steps at the layout that
 * version stores. Attribute steps run 5, 10, 11, 12, 14, 15; pane steps run 5, 7, 10, 11, 12, 15,
 * 16, with version 8 joining at 10. Tab names and instrument texts of the older attribute file
 * forms are resolved before their chain starts, because the converted attribute records have no
 * field for them.
 */
#include "views/ViewAttrConvert.h"

#include <cstring>
#include <string>

namespace {

// A step that starts from this leaves zero in whatever it does not set: new fields, widened tables
// past the old entries, padding and the dropped fields.
template <class T>
T Zeroed() {
  T value;
  std::memset(static_cast<void *>(&value), 0, sizeof value);
  return value;
}

// The first `n` bytes of one record over another's.
template <class To, class From>
void CopyPrefix(To &to, const From &from, size_t n) {
  // Both types must lay out their first `n` bytes alike, and `n` must not exceed the size of
  // either; the static_asserts on sizes and offsets pin this.
  std::memcpy(static_cast<void *>(&to), &from, n);
}

// Reads sizeof(T) bytes, so the caller must have checked the size first, as the Read functions do
// against kVersions. Where T has a constructor it runs first and its result is then overwritten
// whole.
template <class T>
T FromBytes(const void *bytes) {
  T value;
  std::memcpy(static_cast<void *>(&value), bytes, sizeof value);
  return value;
}

}  // namespace

// Version 5 is an exact 268-byte prefix of version 10, so only the two added fields need values. A
// quote list starts with top row -1, any other kind with 1.
VIEW_ATTR_10 ToViewAttr10(const VIEW_ATTR_5 &old) {
  auto n = Zeroed<VIEW_ATTR_10>();
  CopyPrefix(n, old, sizeof old);
  n.zoomStep = 1;
  n.topRow = old.kind == kViewQuoteList ? -1 : 1;
  return n;
}

// The tab table changes from 16 int32 to 64 uint16, which moves every later field by 64 bytes
// (paneCount from 160 to 224), so only the first 92 bytes can be copied as a block.
VIEW_ATTR_11 ToViewAttr11(const VIEW_ATTR_10 &old) {
  auto n = Zeroed<VIEW_ATTR_11>();
  CopyPrefix(n, old, offsetof(VIEW_ATTR_10, tabIds));  // kind to current block: same places
  // Keeps the low 16 bits: an id of 0x12345 becomes 0x2345 and -1 becomes 0xFFFF. Entries 16 to 63
  // stay zero.
  for (int i = 0; i < 16; ++i) n.tabIds[i] = static_cast<uint16_t>(old.tabIds[i] & 0xFFFF);
  n.paneCount = old.paneCount;
  std::memcpy(n.paneIndicators, old.paneIndicators, sizeof n.paneIndicators);
  n.period = old.period;
  n.flags = old.flags;
  n.zoomStep = old.zoomStep;
  n.topRow = old.topRow;
  return n;
}

// The old 340 bytes keep their places; the info items have no earlier source and stay zero, while
// the UI flags come from the settings.
VIEW_ATTR_12 ToViewAttr12(const VIEW_ATTR_11 &old, RecordContext &context) {
  auto n = Zeroed<VIEW_ATTR_12>();
  CopyPrefix(n, old, sizeof old);
  n.uiFlags = context.UiFlags();
  return n;
}

// The first 376 bytes keep their places. The 32 bytes of info items are copied a second time into
// the 64-byte table, since that is the one ToViewAttr15 reads; its other 32 bytes stay zero.
VIEW_ATTR_14 ToViewAttr14(const VIEW_ATTR_12 &old, RecordContext &context) {
  auto n = Zeroed<VIEW_ATTR_14>();
  CopyPrefix(n, old, sizeof old);
  SetFieldText(n.url, sizeof n.url, context.WebUrl());
  std::memcpy(n.infoItems64, old.infoItems, sizeof old.infoItems);
  return n;
}

VIEW_ATTR_14 ToViewAttr14(const VIEW_ATTR_13 &old, RecordContext &context) {
  auto head = Zeroed<VIEW_ATTR_12>();
  CopyPrefix(head, old, sizeof head);
  return ToViewAttr14(head, context);
}

// The column table doubles to 128 bytes, so only the 20 bytes before it match. The constructor's
// UI flags and URL are both replaced by those of the old record, and the 32-byte info items are
// left behind in favour of infoItems64.
VIEW_ATTR_15 ToViewAttr15(const VIEW_ATTR_14 &old, RecordContext &context) {
  VIEW_ATTR_15 n(context);
  CopyPrefix(n, old, offsetof(VIEW_ATTR_14, columns));  // kind, instrument, column counts, sort
  std::memset(n.columns, 0, sizeof n.columns);
  std::memcpy(n.columns, old.columns, sizeof old.columns);
  n.tabCount = old.tabCount;
  n.currentBlock = old.currentBlock;
  std::memcpy(n.tabIds, old.tabIds, sizeof n.tabIds);
  n.paneCount = old.paneCount;
  std::memcpy(n.paneIndicators, old.paneIndicators, sizeof n.paneIndicators);
  n.period = old.period;
  n.flags = old.flags;
  n.zoomStep = old.zoomStep;
  n.topRow = old.topRow;
  std::memset(n.infoItems, 0, sizeof n.infoItems);
  std::memcpy(n.infoItems, old.infoItems64, sizeof old.infoItems64);
  n.uiFlags = old.uiFlags;
  std::memcpy(n.url, old.url, sizeof n.url);
  return n;
}

// The added ratios have no source in version 5 and stay zero.
MVCDATA_7 ToPaneData7(const MVCDATA_5 &old) {
  auto n = Zeroed<MVCDATA_7>();
  CopyPrefix(n, old, sizeof old);
  return n;
}

namespace {

// Serves versions 7 and 8, which are both prefixes of version 10 (3776 and 3784 bytes). Neither
// stores overlay texts, so the resolving call passes true here, whereas records read with texts of
// their own pass false.
template <class Old>
MVCDATA_10 PaneData10From(const Old &old, RecordContext &context) {
  auto n = Zeroed<MVCDATA_10>();
  CopyPrefix(n, old, sizeof old);
  ResolveOverlayTexts(n.overlays, n.overlayTexts, true, context);
  return n;
}

}  // namespace

MVCDATA_10 ToPaneData10(const MVCDATA_7 &old, RecordContext &context) { return PaneData10From(old, context); }
MVCDATA_10 ToPaneData10(const MVCDATA_8 &old, RecordContext &context) { return PaneData10From(old, context); }

// Copied field by field because nothing after the tab ids keeps its offset: columnCount moves from
// 72 to 136. The unused bytes around the ratios are not carried over.
MVCDATA_11 ToPaneData11(const MVCDATA_10 &old) {
  auto n = Zeroed<MVCDATA_11>();
  n.tabCount = old.tabCount;
  n.currentBlock = old.currentBlock;
  for (int i = 0; i < 16; ++i) n.tabIds[i] = static_cast<uint16_t>(old.tabIds[i] & 0xFFFF);
  n.columnCount = old.columnCount;
  n.fixedColumns = old.fixedColumns;
  n.sortColumn = old.sortColumn;
  std::memcpy(n.columns, old.columns, sizeof n.columns);
  n.intradayPanes = old.intradayPanes;
  n.chartPanes = old.chartPanes;
  std::memcpy(n.paneIndicators, old.paneIndicators, sizeof n.paneIndicators);
  std::memcpy(n.mainIndicators, old.mainIndicators, sizeof n.mainIndicators);
  std::memcpy(n.overlays, old.overlays, sizeof n.overlays);
  n.arbitrageSetting = old.arbitrageSetting;
  std::memcpy(n.refLines, old.refLines, sizeof n.refLines);
  std::memcpy(n.paneParams, old.paneParams, sizeof n.paneParams);
  std::memcpy(n.mainParams, old.mainParams, sizeof n.mainParams);
  std::memcpy(n.flagBytes, old.flagBytes, sizeof n.flagBytes);
  std::memcpy(n.ratios, old.ratios, sizeof n.ratios);
  std::memcpy(n.overlayTexts, old.overlayTexts, sizeof n.overlayTexts);
  return n;
}

// Version 11 is a 4088-byte prefix; the unused bytes after it stay zero.
MVCDATA_12 ToPaneData12(const MVCDATA_11 &old, RecordContext &context) {
  auto n = Zeroed<MVCDATA_12>();
  CopyPrefix(n, old, sizeof old);
  n.uiFlags = context.UiFlags();
  return n;
}

// The columns grow from 64 to 128 bytes, moving intradayPanes from 212 to 276, so the fields after
// them are copied one by one. The tab table already has its current width.
MVCDATA_15 ToPaneData15(const MVCDATA_12 &old) {
  auto n = Zeroed<MVCDATA_15>();
  n.tabCount = old.tabCount;
  n.currentBlock = old.currentBlock;
  std::memcpy(n.tabIds, old.tabIds, sizeof n.tabIds);
  n.columnCount = old.columnCount;
  n.fixedColumns = old.fixedColumns;
  n.sortColumn = old.sortColumn;
  std::memcpy(n.columns, old.columns, sizeof old.columns);
  n.intradayPanes = old.intradayPanes;
  n.chartPanes = old.chartPanes;
  std::memcpy(n.paneIndicators, old.paneIndicators, sizeof n.paneIndicators);
  std::memcpy(n.mainIndicators, old.mainIndicators, sizeof n.mainIndicators);
  std::memcpy(n.overlays, old.overlays, sizeof n.overlays);
  n.arbitrageSetting = old.arbitrageSetting;
  std::memcpy(n.refLines, old.refLines, sizeof n.refLines);
  std::memcpy(n.paneParams, old.paneParams, sizeof n.paneParams);
  std::memcpy(n.mainParams, old.mainParams, sizeof n.mainParams);
  // Fills four one-byte fields at once: arbitrageMode, overlayShown, linked and infoPanel, at
  // offsets 3872 to 3875. They must stay adjacent and in this order.
  std::memcpy(&n.arbitrageMode, old.flagBytes, sizeof old.flagBytes);
  std::memcpy(n.ratios, old.ratios, sizeof n.ratios);
  std::memcpy(n.overlayTexts, old.overlayTexts, sizeof n.overlayTexts);
  n.uiFlags = old.uiFlags;
  return n;
}

// The copy stops at offset 4152, just before the UI flags, so those keep the value the constructor
// took from the context and the old record's value is not used. Block names are filled after the
// copy, once the tab ids are in place, as version 15 has no names.
MVCDATA_16 ToPaneData16(const MVCDATA_15 &old, RecordContext &context) {
  MVCDATA_16 n(context);
  CopyPrefix(n, old, offsetof(MVCDATA_15, uiFlags));
  n.FillBlockNames(context);
  return n;
}

namespace {

// The tab ids a file form's names give, into a record with int32 tabs of 16.
template <class Record, class File>
void ResolveTabsInto16(Record &record, const File &file, RecordContext &context) {
  // Other kinds keep their tab bytes and count as stored.
  if (record.kind != kViewQuoteList) return;
  int ids[kMaxTabs];
  int count = ResolveTabNames(file.tabNames, file.tabCount, 16, context, ids);
  std::memset(record.tabIds, 0, sizeof record.tabIds);
  for (int i = 0; i < count && i < 16; ++i) record.tabIds[i] = ids[i];
  record.tabCount = static_cast<uint32_t>(count);
}

// As above for uint16 tabs. The loop has no bound besides the count, so it relies on
// ResolveTabNames staying within the kMaxTabs passed to it.
template <class Record, class File>
void ResolveTabsInto64(Record &record, const File &file, RecordContext &context) {
  if (record.kind != kViewQuoteList) return;
  int ids[kMaxTabs];
  int count = ResolveTabNames(file.tabNames, file.tabCount, kMaxTabs, context, ids);
  std::memset(record.tabIds, 0, sizeof record.tabIds);
  for (int i = 0; i < count; ++i) record.tabIds[i] = static_cast<uint16_t>(ids[i]);
  record.tabCount = static_cast<uint32_t>(count);
}

// Takes the record out of the file form that begins with it, then replaces what the names and text
// resolve to. Record must match the leading fields of File.
template <class Record, class File>
Record Resolved(const File &file, RecordContext &context, bool withText) {
  auto record = Zeroed<Record>();
  CopyPrefix(record, file, sizeof record);
  // Tells the two tab tables apart by size: 16 int32 take 64 bytes, 64 uint16 take 128.
  if constexpr (sizeof(record.tabIds) == 64)
    ResolveTabsInto16(record, file, context);
  else
    ResolveTabsInto64(record, file, context);
  // The file forms of versions 7 and 8 have no stockText, so this test keeps the access from being
  // compiled for them.
  if constexpr (requires { file.stockText; }) {
    if (withText) ResolveStockText(file.stockText, sizeof file.stockText, context, record.stock);
  }
  return record;
}

VIEW_ATTR_15 From10(const VIEW_ATTR_10 &attr, RecordContext &context) {
  return ToViewAttr15(ToViewAttr14(ToViewAttr12(ToViewAttr11(attr), context), context), context);
}

// Serves versions 13 and 14. The stored URL is dropped on the way: the step to version 14 keeps
// 376 bytes and takes the URL from the settings.
VIEW_ATTR_15 From13(const VIEW_ATTR_FILE_VERSION_13 &file, RecordContext &context) {
  return ToViewAttr15(ToViewAttr14(Resolved<VIEW_ATTR_13>(file, context, true), context), context);
}

// Each case must read the same type that kVersions gives the size of. Versions outside the table
// are turned away by the caller, so the default is reached with 15 and 16 only.
VIEW_ATTR_15 AttrFromVersion(int version, const void *bytes, RecordContext &context) {
  switch (version) {
    case 5:
      return From10(ToViewAttr10(FromBytes<VIEW_ATTR_5>(bytes)), context);
    case 7:
      return From10(ToViewAttr10(Resolved<VIEW_ATTR_5>(FromBytes<VIEW_ATTR_FILE_VERSION_7>(bytes), context, false)),
                    context);
    case 8:
    case 9: {
      auto attr = Resolved<VIEW_ATTR_10>(FromBytes<VIEW_ATTR_FILE_VERSION_8>(bytes), context, false);
      // Versions 8 and 9 share one layout, but a quote list's stored top row is kept only from
      // version 9 on.
      if (version == 8 && attr.kind == kViewQuoteList) attr.topRow = -1;
      return From10(attr, context);
    }
    case 10:
      return From10(Resolved<VIEW_ATTR_10>(FromBytes<VIEW_ATTR_FILE_VERSION_10>(bytes), context, true), context);
    case 11:
      return ToViewAttr15(
          ToViewAttr14(ToViewAttr12(Resolved<VIEW_ATTR_11>(FromBytes<VIEW_ATTR_FILE_VERSION_11>(bytes), context, true),
                                    context),
                       context),
          context);
    case 12:
      return ToViewAttr15(
          ToViewAttr14(Resolved<VIEW_ATTR_12>(FromBytes<VIEW_ATTR_FILE_VERSION_12>(bytes), context, true), context),
          context);
    case 13:
      return From13(FromBytes<VIEW_ATTR_FILE_VERSION_13>(bytes), context);
    case 14:
      // The first 568 bytes are skipped and the version 13 form behind them is read.
      return From13(FromBytes<VIEW_ATTR_FILE_VERSION_14>(bytes).file, context);
    default:
      return VIEW_ATTR_15::FromFileRecord(FromBytes<VIEW_ATTR_FILE_VERSION_15>(bytes), context);
  }
}

MVCDATA_16 From10(const MVCDATA_10 &data, RecordContext &context) {
  return ToPaneData16(ToPaneData15(ToPaneData12(ToPaneData11(data), context)), context);
}

// Like AttrFromVersion, relies on the size check having been made for the type each case reads;
// the default is reached with version 16 only.
MVCDATA_16 PaneFromVersion(int version, const void *bytes, RecordContext &context) {
  switch (version) {
    case 5:
      return From10(ToPaneData10(ToPaneData7(FromBytes<MVCDATA_5>(bytes)), context), context);
    case 7:
      return From10(ToPaneData10(FromBytes<MVCDATA_7>(bytes), context), context);
    case 8:
    case 9:
      return From10(ToPaneData10(FromBytes<MVCDATA_8>(bytes), context), context);
    case 10: {
      auto data = FromBytes<MVCDATA_10>(bytes);
      // Version 10 stores its overlay texts, so they are resolved here, before the chain copies
      // the overlays and texts onward.
      ResolveOverlayTexts(data.overlays, data.overlayTexts, false, context);
      return From10(data, context);
    }
    case 11:
    case 12:
    case 13:
    case 14: {
      // Page files of versions 11 to 14 all hold an MVCDATA_12, so they skip the steps to 11 and
      // 12.
      MVCDATA_16 data = ToPaneData16(ToPaneData15(FromBytes<MVCDATA_12>(bytes)), context);
      data.ResolveInstrumentTexts(false, context);
      return data;
    }
    case 15: {
      MVCDATA_16 data = ToPaneData16(FromBytes<MVCDATA_15>(bytes), context);
      data.ResolveInstrumentTexts(false, context);
      return data;
    }
    default: {
      MVCDATA_16 data(context);
      std::memcpy(static_cast<void *>(&data), bytes, sizeof data);
      // Version 16 brings its own tab names, so they are resolved instead of filled as in
      // ToPaneData16.
      data.ResolveBlockNames(context);
      data.ResolveInstrumentTexts(false, context);
      return data;
    }
  }
}

// The exact sizes of the two records a page-file version stores.
struct VersionRecords {
  int version;
  size_t attrSize;
  size_t paneSize;
};

// There is no entry for version 6, so it is refused. Versions 15 and 16 differ only in the pane
// record, 4160 against 5184 bytes. A new version needs an entry here and a matching case in both
// switches.
constexpr VersionRecords kVersions[] = {
    {5, sizeof(VIEW_ATTR_5), sizeof(MVCDATA_5)},
    {7, sizeof(VIEW_ATTR_FILE_VERSION_7), sizeof(MVCDATA_7)},
    {8, sizeof(VIEW_ATTR_FILE_VERSION_8), sizeof(MVCDATA_8)},
    {9, sizeof(VIEW_ATTR_FILE_VERSION_8), sizeof(MVCDATA_8)},
    {10, sizeof(VIEW_ATTR_FILE_VERSION_10), sizeof(MVCDATA_10)},
    {11, sizeof(VIEW_ATTR_FILE_VERSION_11), sizeof(MVCDATA_12)},
    {12, sizeof(VIEW_ATTR_FILE_VERSION_12), sizeof(MVCDATA_12)},
    {13, sizeof(VIEW_ATTR_FILE_VERSION_13), sizeof(MVCDATA_12)},
    {14, sizeof(VIEW_ATTR_FILE_VERSION_14), sizeof(MVCDATA_12)},
    {15, sizeof(VIEW_ATTR_FILE_VERSION_15), sizeof(MVCDATA_15)},
    {16, sizeof(VIEW_ATTR_FILE_VERSION_15), sizeof(MVCDATA_16)},
};

const VersionRecords *FindVersion(int version) {
  for (const VersionRecords &entry : kVersions)
    if (entry.version == version) return &entry;
  return nullptr;
}

}  // namespace

// For example 564 for version 10 and 0 for version 6.
size_t ViewAttrRecordSize(int version) {
  const VersionRecords *entry = FindVersion(version);
  return entry ? entry->attrSize : 0;
}

size_t PaneDataRecordSize(int version) {
  const VersionRecords *entry = FindVersion(version);
  return entry ? entry->paneSize : 0;
}

bool ReadViewAttrRecord(int version, const void *bytes, size_t size, RecordContext &context, VIEW_ATTR_15 &out) {
  const VersionRecords *entry = FindVersion(version);
  // The size must match exactly, not just suffice, since the conversions read the whole record.
  if (!entry || !bytes || size != entry->attrSize) return false;
  VIEW_ATTR_15 attr = AttrFromVersion(version, bytes, context);
  // The count is unsigned, so a stored 0xFFFFFFFF is also cut to 64.
  if (attr.tabCount > kMaxTabs) attr.tabCount = kMaxTabs;
  if (attr.columnCount > kMaxColumns) attr.columnCount = kMaxColumns;
  // Offset 276 is tab entry 60 (156 + 60 * 2), so the 8 bytes are entries 60 to 63.
  if (UsesPagingList(attr.kind)) std::memset(reinterpret_cast<uint8_t *>(&attr) + 276, 0, 8);
  out = attr;
  return true;
}

// Same checks and cuts as ReadViewAttrRecord, but with no paging bytes to clear. `out` is assigned
// only after the conversion is complete.
bool ReadPaneDataRecord(int version, const void *bytes, size_t size, RecordContext &context, MVCDATA_16 &out) {
  const VersionRecords *entry = FindVersion(version);
  if (!entry || !bytes || size != entry->paneSize) return false;
  MVCDATA_16 data = PaneFromVersion(version, bytes, context);
  if (data.tabCount > kMaxTabs) data.tabCount = kMaxTabs;
  if (data.columnCount > kMaxColumns) data.columnCount = kMaxColumns;
  out = data;
  return true;
}
