/*
 * Holds the process-wide record lists and section flags that the statement parsers share. A parser
 * calls BeginStatement before its first line and then fills SettleLists(), whose growing lists
 * carry on from one statement to the next until Clear.
 */
#include "tradelists/SettleRecords.h"

#include <cstring>

StatementSections StatementState;

StatementSections &BeginStatement() {
  StatementState = StatementSections{};
  return StatementState;
}

SettleRecordLists &SettleLists() {
  static SettleRecordLists lists;
  return lists;
}

void SettleRecordLists::Clear() {
  TongJiRiQi.Clear();
  PriceBegin.Clear();
  PriceEnd.Clear();
  ChengJiaoJiLu.Clear();
  PingCangMingXi.Clear();
  ChiCangMingXi.Clear();
  ChiCangMingXiJsd.Clear();
  KeYongZiJin.Clear();
  ChuRuJin.Clear();
  ShouXuFei.Clear();
  PingCangYingKui.Clear();
  BaoZhengJin.Clear();
  ChiCangYingKui.Clear();
}

void SetOnly(EArray<double> &list, double value) {
  list.Clear();
  list.Add(value);
}

void SetOnly(EArray<settle::PriceBegin> &list, const settle::PriceBegin &value) {
  list.Clear();
  list.Add(value);
}

void AddToOnly(EArray<double> &list, double value) {
  SetOnly(list, (list.GetCount() ? list.GetAt(0) : 0.0) + value);
}

settle::PriceBegin EquityPoint(const char *date, double equity) {
  settle::PriceBegin point{};
  // The bound leaves the last byte of the zeroed array alone, so a date longer than 15 characters
  // is cut and still terminated.
  std::strncpy(point.StatementDate, date ? date : "", sizeof point.StatementDate - 1);
  point.Equity = equity;
  return point;
}
