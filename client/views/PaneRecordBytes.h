// The few fields of the pane records that the pane itself reads and
// writes, by their byte positions in the stored records.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "marketdata/StockKeys.h"
#include "views/ViewRecordsPlaceholder.h"

namespace panebytes {

// Copies the bytes out instead of casting the address, so a field can be read at an unaligned
// position. The caller must choose T and the position so that at + sizeof(T) stays within the
// record.
template <class T, class R>
T Get(const R &record, size_t at) {
  static_assert(std::is_trivially_copyable_v<R>);
  T value;
  std::memcpy(&value, reinterpret_cast<const uint8_t *>(&record) + at, sizeof value);
  return value;
}

// The size of T decides how many bytes are overwritten. A plain int put at kAttrKind would write 4
// bytes and reach into the instrument at byte 2, which is why SetViewKind names int16_t.
template <class T, class R>
void Put(R &record, size_t at, T value) {
  static_assert(std::is_trivially_copyable_v<R>);
  std::memcpy(reinterpret_cast<uint8_t *>(&record) + at, &value, sizeof value);
}

// VIEW_ATTR_15.
constexpr size_t kAttrKind = 0;        // int16
constexpr size_t kAttrInstrument = 2;  // STKPTR: market, class, uint16 index
constexpr size_t kAttrColumnCount = 8;
constexpr size_t kAttrFixedColumns = 12;
constexpr size_t kAttrColumnIds = 20;  // uint8[128]
constexpr size_t kAttrTabCount = 148;
// 64 ids of 2 bytes fill bytes 156 to 283, so the pane count follows directly at 284.
constexpr size_t kAttrTabIds = 156;  // uint16[64]
constexpr size_t kAttrPaneCount = 284;
constexpr size_t kAttrPaneIndicators = 288;  // char[6][16]
constexpr size_t kAttrUiFlags = 528;

// MVCDATA_16.
constexpr size_t kDataTabCount = 0;
constexpr size_t kDataBlockId = 4;
constexpr size_t kDataTabIds = 8;
constexpr size_t kDataColumnCount = 136;
constexpr size_t kDataFixedColumns = 140;
constexpr size_t kDataSortColumn = 144;
constexpr size_t kDataColumnIds = 148;
constexpr size_t kDataIntradayPanes = 276;
constexpr size_t kDataChartPanes = 280;
constexpr size_t kDataPaneIndicators = 284;     // char[6][16], 96 bytes
constexpr size_t kDataMainIndicators = 380;     // char[8][16]
constexpr size_t kDataLinked = 3874;
constexpr size_t kDataInfoPanel = 3875;
constexpr size_t kDataUiFlags = 4152;

inline int ViewKind(const VIEW_ATTR_15 &attr) { return Get<int16_t>(attr, kAttrKind); }
inline void SetViewKind(VIEW_ATTR_15 &attr, int kind) { Put<int16_t>(attr, kAttrKind, static_cast<int16_t>(kind)); }
// Puts the index together low byte first, whatever its alignment: bytes 0x34, 0x12 give 0x1234.
inline STKPTR Instrument(const VIEW_ATTR_15 &attr) {
  const uint8_t *b = reinterpret_cast<const uint8_t *>(&attr) + kAttrInstrument;
  return STKPTR(b[0], b[1], static_cast<uint16_t>(b[2] | b[3] << 8));
}

}  // namespace panebytes
