/*
 * Converts view settings between the running form, which holds block ids and instrument keys, and
 * the stored form, which holds names and texts. RecordContext does the lookups in both directions.
 * VIEW_ATTR_15 and its file record are copied as raw bytes and then corrected, while MVCDATA_16
 * carries both forms and converts in place.
 */
#include "views/ViewAttr.h"

#include <cstring>
#include <string>

#include "views/RecordContext.h"

std::string FieldText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

// Cuts text that does not fit, keeping the terminator: 20 characters into a 16-byte field leave 15
// and a zero.
void SetFieldText(char *field, size_t size, const std::string &text) {
  if (size == 0) return;
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), text.size() < size ? text.size() : size - 1);
}

bool UsesPagingList(int16_t kind) {
  return kind == kViewIntraday || kind == kViewKLine || kind == kViewCompanyInfo;
}

// Turns stored names into ids, closing the gaps: if the second of three names is unknown, the
// result is two ids. The stored count is compared unsigned, so a huge value is limited to the
// slots.
int ResolveTabNames(const char (*names)[16], uint32_t storedCount, int slots, RecordContext &context,
                    int (&ids)[kMaxTabs]) {
  int count = 0;
  uint32_t wanted = storedCount < static_cast<uint32_t>(slots) ? storedCount : static_cast<uint32_t>(slots);
  for (uint32_t i = 0; i < wanted && count < kMaxTabs; ++i) {
    std::string name = FieldText(names[i], 16);
    if (name.empty()) continue;
    int id = context.BlockIdByName(name.c_str());
    if (id >= 0) ids[count++] = id;
  }
  // The list is never left empty; block id 0 stands in when no name resolves.
  if (count == 0) ids[count++] = 0;
  return count;
}

// An empty or unknown text leaves the given key as it was.
void ResolveStockText(const char *text, size_t size, RecordContext &context, KeyBytes &stock) {
  std::string value = FieldText(text, size);
  KeyBytes found{};
  if (!value.empty() && context.FindInstrument(value.c_str(), found)) stock = found;
}

VIEW_ATTR_15::VIEW_ATTR_15(RecordContext &context) {
  // Zeroing wipes the whole object, so it must come before the flags and address are loaded.
  std::memset(static_cast<void *>(this), 0, sizeof *this);
  LoadUiFlags(context);
  std::string address = context.WebUrl();
  SetFieldText(url, sizeof url, address);
}

void VIEW_ATTR_15::LoadUiFlags(RecordContext &context) { uiFlags = context.UiFlags(); }

VIEW_ATTR_15 VIEW_ATTR_15::FromFileRecord(const VIEW_ATTR_FILE_VERSION_15 &file, RecordContext &context) {
  VIEW_ATTR_15 attr(context);
  // The raw copy replaces everything the constructor set, so flags and address are those of the
  // file.
  std::memcpy(static_cast<void *>(&attr), &file.attr, sizeof attr);
  if (attr.kind == kViewQuoteList) {
    int ids[kMaxTabs];
    int count = ResolveTabNames(file.tabNames, attr.tabCount, kMaxTabs, context, ids);
    std::memset(attr.tabIds, 0, sizeof attr.tabIds);
    for (int i = 0; i < count; ++i) attr.tabIds[i] = static_cast<uint16_t>(ids[i]);
    attr.tabCount = static_cast<uint32_t>(count);
  }
  ResolveStockText(file.stockText, sizeof file.stockText, context, attr.stock);
  return attr;
}

VIEW_ATTR_FILE_VERSION_15::VIEW_ATTR_FILE_VERSION_15() { std::memset(static_cast<void *>(this), 0, sizeof *this); }

VIEW_ATTR_FILE_VERSION_15 VIEW_ATTR_FILE_VERSION_15::FromViewAttr(const VIEW_ATTR_15 &attr, RecordContext &context) {
  VIEW_ATTR_FILE_VERSION_15 file;
  std::memcpy(static_cast<void *>(&file.attr), &attr, sizeof attr);
  if (attr.kind == kViewQuoteList) {
    // The limit keeps a tabCount above kMaxTabs from running past both arrays.
    uint32_t count = attr.tabCount < kMaxTabs ? attr.tabCount : kMaxTabs;
    for (uint32_t i = 0; i < count; ++i) context.BlockNameById(attr.tabIds[i], file.tabNames[i]);
  }
  context.InstrumentText(attr.stock, file.stockText, sizeof file.stockText);
  return file;
}

namespace {

// Marks the end of an overlay list that does not fill its array.
constexpr KeyBytes kEndKey{255, 255, 0xFFFF};

// Eight 0xFF bytes read as a double give NaN, which no ordinary number equals.
void SetFirstFloat64Marker(uint8_t (&param)[8]) { std::memset(param, 0xFF, sizeof param); }

}  // namespace

MVCDATA_16::MVCDATA_16(RecordContext &context) {
  std::memset(static_cast<void *>(this), 0, sizeof *this);
  // An end key in the first slot makes the list empty; all-zero keys would not end it.
  overlays[0] = kEndKey;
  for (auto &pane : refLines) std::memset(&pane[0][8], 0xFF, 8);
  for (auto &pane : paneParams) SetFirstFloat64Marker(pane[0]);
  for (auto &main : mainParams) SetFirstFloat64Marker(main[0]);
  uiFlags = context.UiFlags();
}

void MVCDATA_16::FillBlockNames(RecordContext &context) {
  std::memset(tabNames, 0, sizeof tabNames);
  uint32_t count = tabCount < kMaxTabs ? tabCount : kMaxTabs;
  for (uint32_t i = 0; i < count; ++i) context.BlockNameById(tabIds[i], tabNames[i]);
}

// Names keep their old positions while ids close up, so after a dropped name the two arrays match
// again only once FillBlockNames runs.
void MVCDATA_16::ResolveBlockNames(RecordContext &context) {
  int ids[kMaxTabs];
  int count = ResolveTabNames(tabNames, tabCount, kMaxTabs, context, ids);
  std::memset(tabIds, 0, sizeof tabIds);
  for (int i = 0; i < count; ++i) tabIds[i] = static_cast<uint16_t>(ids[i]);
  tabCount = static_cast<uint32_t>(count);
}

// Saving writes keys as texts up to the end key; loading does the reverse. If the second of three
// texts is unknown, only the first overlay remains.
void ResolveOverlayTexts(KeyBytes (&overlays)[kMaxOverlays], char (&texts)[kMaxOverlays][32], bool save,
                         RecordContext &context) {
  if (save) {
    std::memset(texts, 0, sizeof texts);
    for (int i = 0; i < kMaxOverlays && !overlays[i].IsEnd(); ++i) {
      KeyBytes key = overlays[i];
      context.InstrumentText(key, texts[i], sizeof texts[i]);
    }
    return;
  }
  for (int i = 0; i < kMaxOverlays; ++i) {
    std::string text = FieldText(texts[i]);
    KeyBytes found{};
    if (text.empty() || !context.FindInstrument(text.c_str(), found)) {
      overlays[i] = kEndKey;  // a lost instrument ends the list here
      return;
    }
    // When every slot resolves, no end key is written, so readers must also stop at kMaxOverlays.
    overlays[i] = found;
  }
}

void MVCDATA_16::ResolveInstrumentTexts(bool save, RecordContext &context) {
  ResolveOverlayTexts(overlays, overlayTexts, save, context);
}
