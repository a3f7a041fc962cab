// Conversion of the earlier record versions, one version at a time, and the
// readers of the attribute and pane data records of each page-file version.
#pragma once

#include <cstddef>
#include <cstdint>

#include "views/RecordContext.h"
#include "views/ViewAttr.h"
#include "views/ViewAttrOld.h"

VIEW_ATTR_10 ToViewAttr10(const VIEW_ATTR_5 &old);
VIEW_ATTR_11 ToViewAttr11(const VIEW_ATTR_10 &old);
VIEW_ATTR_12 ToViewAttr12(const VIEW_ATTR_11 &old, RecordContext &context);
// A VIEW_ATTR_13 is taken as its first 376 bytes: its URL is not kept.
VIEW_ATTR_14 ToViewAttr14(const VIEW_ATTR_12 &old, RecordContext &context);
VIEW_ATTR_14 ToViewAttr14(const VIEW_ATTR_13 &old, RecordContext &context);
VIEW_ATTR_15 ToViewAttr15(const VIEW_ATTR_14 &old, RecordContext &context);

MVCDATA_7 ToPaneData7(const MVCDATA_5 &old);
MVCDATA_10 ToPaneData10(const MVCDATA_7 &old, RecordContext &context);
MVCDATA_10 ToPaneData10(const MVCDATA_8 &old, RecordContext &context);
MVCDATA_11 ToPaneData11(const MVCDATA_10 &old);
MVCDATA_12 ToPaneData12(const MVCDATA_11 &old, RecordContext &context);
MVCDATA_15 ToPaneData15(const MVCDATA_12 &old);
MVCDATA_16 ToPaneData16(const MVCDATA_15 &old, RecordContext &context);

// Page-file versions read: 5 and 7 to 16.
constexpr int kCurrentPageVersion = 16;
// The sizes of a version's two leaf records; 0 for a version not read.
size_t ViewAttrRecordSize(int version);
size_t PaneDataRecordSize(int version);

// The attribute record of a page-file version as a current record. False,
// with `out` untouched, for a version not read or a size that does not
// match. Counts are cut to the tables they index (64 tabs, 128 columns), and
// the bytes a chart keeps its paging fields in come back zero.
bool ReadViewAttrRecord(int version, const void *bytes, size_t size, RecordContext &context, VIEW_ATTR_15 &out);
// The pane data record likewise.
bool ReadPaneDataRecord(int version, const void *bytes, size_t size, RecordContext &context, MVCDATA_16 &out);
