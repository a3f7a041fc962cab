// The readers of the view attribute and pane data records of every page-file
// version: a record of any bytes converts to a current record whose counts
// fit their tables, and the current record saves and reads back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/support/ViewRecordStub.h"
#include "views/ViewAttrConvert.h"

namespace {

void CheckAttr(const VIEW_ATTR_15 &attr) {
  if (attr.tabCount > kMaxTabs || attr.columnCount > kMaxColumns) std::abort();
  if (UsesPagingList(attr.kind)) {
    const uint8_t *paging = reinterpret_cast<const uint8_t *>(&attr) + 276;
    for (int i = 0; i < 8; ++i)
      if (paging[i]) std::abort();
  }
}

void CheckPane(const MVCDATA_16 &data) {
  if (data.tabCount > kMaxTabs || data.columnCount > kMaxColumns) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const int version = fuzz::kViewRecordVersions[(data[0] >> 1) % fuzz::kViewRecordVersionCount];
  const bool pane = data[0] & 1;
  const uint8_t *body = data + 1;
  const size_t bodySize = size - 1;
  fuzz::StubRecordContext context;
  // The record from the body, cut or zero-filled to its size; the body as it
  // came only when it has that size.
  std::vector<uint8_t> record(pane ? PaneDataRecordSize(version) : ViewAttrRecordSize(version));
  std::memcpy(record.data(), body, std::min(bodySize, record.size()));
  const bool exact = bodySize == record.size();

  if (pane) {
    MVCDATA_16 out(context);
    if (ReadPaneDataRecord(version, body, bodySize, context, out) != exact) std::abort();
    if (!ReadPaneDataRecord(version, record.data(), record.size(), context, out)) std::abort();
    CheckPane(out);
    out.FillBlockNames(context);
    out.ResolveInstrumentTexts(true, context);
    MVCDATA_16 back(context);
    if (!ReadPaneDataRecord(16, &out, sizeof out, context, back)) std::abort();
    CheckPane(back);
  } else {
    VIEW_ATTR_15 out(context);
    if (ReadViewAttrRecord(version, body, bodySize, context, out) != exact) std::abort();
    if (!ReadViewAttrRecord(version, record.data(), record.size(), context, out)) std::abort();
    CheckAttr(out);
    VIEW_ATTR_FILE_VERSION_15 file = VIEW_ATTR_FILE_VERSION_15::FromViewAttr(out, context);
    VIEW_ATTR_15 back(context);
    if (!ReadViewAttrRecord(16, &file, sizeof file, context, back)) std::abort();
    CheckAttr(back);
  }
  return 0;
}
