/*
 * Turns the replies about trades, positions, contracts and openable volume into zeroed pool
 * blocks, whose addresses travel to the host as event parameters. A block is filled and logged
 * first and not touched again once posted. The request behind a reply is settled through Answer,
 * ahead of the event that closes a list; a pushed trade settles none. Two tables outlive a reply,
 * each under its own lock: the position details, from which the summary takes average prices, and
 * the contract list with its point values, against which single-contract replies are counted.
 */
#include "plugin/QueryReplies.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "plugin/PluginFile.h"
#include "plugin/PluginPool.h"
#include "plugin/PluginState.h"
#include "plugin/RequestGate.h"
#include "plugin/TradeLogger.h"
#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"

namespace traxil {
namespace {

void Log(const char *text, int32_t code = 0) { WriteTradeLogLine(code, text); }

template <class Record>
Record *NewRecord(size_t clear = sizeof(Record)) {
  // The attribute readers leave a field untouched when its attribute is missing, so the block is
  // zeroed here. Without a block the result is null, which each caller has to check.
  auto *record = static_cast<Record *>(TakeBlock());
  if (record) std::memset(record, 0, clear);
  return record;
}

// --- the contract list and table --------------------------------------------

struct NoCaseHash {
  // Must fold case just as NoCaseEqual does, or equal keys would hash apart: "ab" and "AB" both
  // give 97 * 31 + 98 = 3105.
  size_t operator()(const std::string &s) const {
    size_t h = 0;
    for (unsigned char c : s) h = h * 31 + static_cast<size_t>(std::tolower(c));
    return h;
  }
};
struct NoCaseEqual {
  bool operator()(const std::string &a, const std::string &b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }
};

// Guards the contract list, the point values and the answered counter together.
std::mutex contractLock;
std::vector<std::string> contractList;
std::unordered_map<std::string, double, NoCaseHash, NoCaseEqual> &PointValues() {
  static std::unordered_map<std::string, double, NoCaseHash, NoCaseEqual> table(1024);
  return table;
}
// Contracts counted as answered since BeginVarietyCount; reaching the list's size ends the
// contract query.
size_t answered = 0;

// --- the position-detail table ----------------------------------------------

struct DetailEntry {
  char contract[10];
  char side[6];
  double price;
  int32_t volume;
};
std::mutex detailLock;
std::vector<DetailEntry> detailTable;

std::string DetailPath() { return std::string(".\\") + State().investor + "Pos.txt"; }

void FillTrade(const XmlNode *data, const char *method, CVexoTradeShortField *trade) {
  const Attributes a(data, method);
  a.Text("WareID", trade->ContractID, 31);
  // One serial number fills both order fields, cut to 12 characters in the first and 20 in the
  // second.
  if (const char *serial = a.Find("SerialNo")) {
    CopyField(trade->OrderRef, serial, 12);
    CopyField(trade->OrderNumber, serial, 20);
  }
  // The push carries ContNo too: a fill delivered twice then shows as such.
  if (const char *no = a.Quiet("ContNo")) CopyField(trade->TradeID, no, 20);
  else a.LogMissing("ContNo");
  if (const char *time = a.Find("ContTime")) ClockText(time, trade->TradeTime);
  if (const char *side = a.Find("BuyOrSale")) trade->Direction = DirectionOf(side);
  if (const char *flat = a.Find("OpenFlat")) trade->OffsetFlag = OffsetOf(flat);
  a.Double("ContPrice", &trade->TradePrice);
  a.Int("ContNum", &trade->Volume);
  trade->HedgeFlag = '1';
}

void LogTrade(const char *format, const char *offsetWord, const CVexoTradeShortField &t) {
  char line[512];
  std::snprintf(line, sizeof line, format, t.TradeTime, t.ContractID, t.OrderRef, t.TradeID,
                t.Direction == '0' ? "买" : "卖", offsetWord, t.TradePrice, t.Volume);
  Log(line);
}

// Long or short side of one summary element.
void PostSide(const Attributes &a, const char *contract, const char *holdName, const char *avgName, char direction,
              const char *side, bool logAvg, uint16_t event) {
  const char *hold = a.Quiet(holdName);
  if (!hold) return;
  const int32_t volume = static_cast<int32_t>(std::strtol(hold, nullptr, 10));
  // An empty side posts nothing; lParam 0 is kept for the event that closes the summary.
  if (volume == 0) return;
  auto *p = NewRecord<CVexoPositionField>();
  if (!p) return;
  CopyField(p->ContractID, contract, 31);
  p->PosDirection = direction;
  p->HedgeFlag = '1';
  p->Volume = volume;
  p->RefPrice = 1.0;
  double sumVolume = 0, sumCost = 0;
  {
    std::lock_guard<std::mutex> guard(detailLock);
    for (const DetailEntry &e : detailTable)
      if (!std::strcmp(e.contract, contract) && !std::strcmp(e.side, side)) {
        sumVolume += e.volume;
        sumCost += e.volume * e.price;
      }
  }
  double average = 0;
  // The detail rows give the average only when their volumes add up to the summary's. Rows of 2 at
  // 100 and 3 at 110 make 530 / 5 = 106 if the summary says 5; if it says 6, the reply's own
  // average is taken, or 0 when that is missing.
  if (sumVolume != 0 && sumVolume == volume) {
    average = sumCost / sumVolume;
  } else if (const char *avg = a.Quiet(avgName)) {
    average = std::strtod(avg, nullptr);
  } else if (logAvg) {
    a.LogMissing(avgName);
  }
  p->OpenAvgPrice = average;
  p->HoldAvgPrice = average;
  PostEvent(event, reinterpret_cast<LPARAM>(p));
}

}  // namespace

void OnTradedCallback(const XmlNode *root) {
  for (const XmlNode *data = root->first_node("Data"); data; data = data->next_sibling("Data")) {
    auto *trade = NewRecord<CVexoTradeShortField>();
    if (!trade) continue;
    FillTrade(data, "OnTradedCallback", trade);
    LogTrade("成交回报时间: %s 商品: %s 委托号：%s 成交号：%s ,方向：%s 开平标志：%s 成交价：%0.3f 成交数量：%i",
             "开平未定", *trade);
    PostEvent(TEV_TRADE_RETURN, reinterpret_cast<LPARAM>(trade));
  }
  // A push answers no request: the gate stays as it is.
}

void OnQueryTraded(const XmlNode *root) {
  for (const XmlNode *data = root->first_node("Data"); data; data = data->next_sibling("Data")) {
    auto *trade = NewRecord<CVexoTradeShortField>();
    // Skipped instead of posted as null, because lParam 0 is what ends the list below.
    if (!trade) continue;
    FillTrade(data, "OnQueryTraded", trade);
    LogTrade("成交查询 成交时间：%s 商品：%s 委托号：%s 成交号: %s 方向：%s 开平标志：%s 成交价格：%0.3f 成交数量：%i",
             "未定", *trade);
    PostEvent(TEV_TRADE, reinterpret_cast<LPARAM>(trade));
  }
  Log("成交查询完成");
  Answer(2106);
  PostEvent(TEV_TRADE, 0);
}

void WriteDetailHeader() {
  // Creating empties the file of an earlier query. OnQueryBook only appends rows, so the header
  // has to be written before the detail reply arrives.
  PluginFile f(DetailPath(), PluginFile::kCreate);
  f.Write("\r\n 委托编号 |  成交编号  | 商品代码 | 买卖 |      成交价格 |     成交数量 |     预付款   |    购销盈亏    |  "
             "   实时盈亏     | 成交日期 | 成交时间\r\n\r\n");
}

void OnQueryBook(const XmlNode *root) {
  const char *method = "OnQueryBook";
  // The request chose the form of this reply: rows appended to the text file and its path posted,
  // or the table that PostSide reads, with no event.
  if (State().detailMode) {
    Log("持仓明细查询");
    for (const XmlNode *data = root->first_node("Data"); data; data = data->next_sibling("Data")) {
      const Attributes a(data, method);
      char ware[32] = {}, serial[32] = {}, no[32] = {}, date[16] = {}, time[16] = {};
      double price = 0, bail = 0, hold = 0, real = 0;
      int32_t num = 0;
      a.Text("WareID", ware, 31);
      a.Text("SerialNo", serial, 31);
      a.Text("ContNo", no, 31);
      const char *side = a.Find("BuyOrSale");
      a.Double("ContPrice", &price);
      a.Int("ContNum", &num);
      a.Double("BailMoney", &bail);
      a.Double("HoldLoss", &hold);
      a.Double("RealLoss", &real);
      a.Text("Date", date, 15);
      a.Text("ContTime", time, 15);
      char row[512];
      std::snprintf(row, sizeof row,
                   " %s    %s    %s      %s     % 9.2f      % 6i          % 9.2f     % 9.2f         % 9.2f         %s   "
                   "%s \r\n",
                   serial, no, ware, side && !std::strcmp(side, "B") ? "买 " : " 卖", price, num, bail, hold, real, date,
                   time);
      // The temporary closes the file again after each row, so nothing is left open when the path
      // is posted.
      PluginFile(DetailPath(), PluginFile::kAppend).Write(row);
    }
    auto *block = static_cast<char *>(TakeBlock());
    if (block) {
      const std::string path = DetailPath();
      // Clears the path, its terminator and 25 bytes more; the copy below brings no terminator of
      // its own. With a 15-character investor id the path has 2 + 15 + 7 = 24 characters, so 50
      // bytes are cleared.
      std::memset(block, 0, path.size() + 1 + 25);
      std::memcpy(block, path.c_str(), path.size());
    }
    Answer(2107);
    PostEvent(TEV_FUNDS, reinterpret_cast<LPARAM>(block));
    return;
  }
  // Built aside and swapped in under the lock, so PostSide finds the old table or the new one,
  // never a half-filled one. A reply without Data elements leaves the table empty.
  std::vector<DetailEntry> table;
  for (const XmlNode *data = root->first_node("Data"); data; data = data->next_sibling("Data")) {
    const Attributes a(data, method);
    DetailEntry e{};
    a.Text("WareID", e.contract, 9);
    const char *side = a.Find("BuyOrSale");
    // Anything but exactly "B", a missing attribute included, becomes the sell side. The word must
    // match the one OnQueryCountedBook passes to PostSide, which compares the text.
    CopyField(e.side, side && !std::strcmp(side, "B") ? "买" : "卖", 5);
    a.Double("ContPrice", &e.price);
    a.Int("ContNum", &e.volume);
    table.push_back(e);
  }
  {
    std::lock_guard<std::mutex> guard(detailLock);
    detailTable.swap(table);
  }
  Answer(2107);
}

void OnQueryCountedBook(const XmlNode *root) {
  Log("持仓（订货）汇总查询响应");
  // Read once, so that the rows and the closing event carry the same code even if the setting
  // changes meanwhile.
  const uint16_t event = State().singlePosition ? TEV_SINGLE_POSITION : TEV_POSITION;
  for (const XmlNode *data = root->first_node("Data"); data; data = data->next_sibling("Data")) {
    const Attributes a(data, "OnQueryCountedBook");
    char contract[32] = {};
    a.Text("WareID", contract, 31);
    PostSide(a, contract, "BHoldNum", "BAVGPRICE", '2', "买", true, event);
    PostSide(a, contract, "SHoldNum", "SAVGPRICE", '3', "卖", false, event);
  }
  Answer(2110);
  PostEvent(event, 0);
}

void OnQueryArietyList(const XmlNode *root) {
  std::string line = "品种查询信息响应:";
  {
    std::lock_guard<std::mutex> guard(contractLock);
    contractList.clear();
    for (const XmlNode *data = root->first_node("Data"); data; data = data->next_sibling("Data")) {
      const Attributes a(data, "OnQueryArietyList");
      const char *ware = a.Find("WareID");
      // A row without WareID still enters the list, under an empty name, and so raises the number
      // of answers the contract query waits for.
      const std::string id = ware ? ware : "";
      contractList.push_back(id);
      // A new contract enters the table with 0, which also means not yet known: once a nonzero
      // value is read, later lists do not replace it. Names that differ only in case share one
      // value.
      double &point = PointValues()[id];
      if (point == 0) {
        double read = 0;
        if (a.Double("Point", &read)) point = read;
      }
      // Keeps the log line under 1024 bytes; a name that does not fit is left out here but stays
      // in the list.
      if (line.size() + id.size() + 1 < 1024) line += id + "|";
    }
  }
  Answer(2100);
  Log(line.c_str());
}

void OnQuerySingleVariety(const XmlNode *root) {
  const XmlNode *data = root->first_node("Data");
  if (!data) return;
  auto *c = NewRecord<CVexoInstrumentField>();
  if (!c) return;
  const Attributes a(data, "OnQuerySingleVariety");
  a.Text("WareID", c->ContractID, 31);
  std::memcpy(c->ExchangeID, "EFAF", 5);
  a.Text("WareName", c->ContractName, 30);
  a.Double("MinChgPrice", &c->PriceTick);
  c->ContractUnit = 100;
  bool last;
  {
    std::lock_guard<std::mutex> guard(contractLock);
    const auto found = PointValues().find(c->ContractID);
    // The point value comes from the earlier list reply, not from this one; a contract unknown to
    // the table keeps 0.
    if (found != PointValues().end()) c->PointValue = found->second;
    ++answered;
    last = answered >= contractList.size();
  }
  const std::string line = std::string("查询单个品种") + " " + c->ContractID;
  Log(line.c_str());
  PostEvent(TEV_CONTRACT, reinterpret_cast<LPARAM>(c));
  Outcome outcome;
  // With three contracts listed, the first two replies leave ends false and the gate held; the
  // third sets it, and Answer can free the gate.
  outcome.ends = last;
  if (last) Log("合约查询结束");
  Answer(2102, outcome);
}

void OnQueryMaxOrderVol(const XmlNode *root) {
  Log("查询最大可开响应");
  auto *v = NewRecord<CVexoMaxVolumeField>();
  CVexoMaxVolumeField empty{};
  // Without a block the reply is still read, into a local record, so that missing attributes are
  // logged as usual; the event then carries 0.
  CVexoMaxVolumeField *record = v ? v : &empty;
  const XmlNode *data = root->first_node("Data");
  if (!data) {
    Attributes(root, "OnQueryMaxOrderVol").LogMissing("Data");
  } else {
    const Attributes a(data, "OnQueryMaxOrderVol");
    a.Text("WareID", record->ContractID, 31);
    // The side comes from the request, not from the reply, and picks the limit to read: '0' takes
    // MAXBQty, any other value MAXSQty.
    const bool buy = State().maxVolumeDirection == '0';
    record->Direction = buy ? '0' : '1';
    a.Int(buy ? "MAXBQty" : "MAXSQty", &record->MaxVolume);
    record->OffsetFlag = '0';
    record->HedgeFlag = '1';
  }
  Answer(2102);
  PostEvent(TEV_MAX_VOLUME, reinterpret_cast<LPARAM>(v));
}

void OnChangePassword(const XmlNode *root) {
  Log("修改密码");
  int32_t errCode = 0;
  char code[8];
  // A missing ErrCode leaves 0 here and so counts as success.
  ErrCodeOf(root, &errCode, code);
  Answer(1003);
  if (errCode == 0) {
    PostEvent(TEV_PASSWORD, 0);
    return;
  }
  char message[256], line[512];
  RootText(root, "Msg", message, 255);
  std::snprintf(line, sizeof line, "A|%s|%s", code, message);
  Log(line, 3052);
  PostFailure(TEV_PASSWORD, message[0] ? message : code);
}

std::vector<std::string> BeginVarietyCount() {
  std::lock_guard<std::mutex> guard(contractLock);
  answered = 0;
  // The copy is made under the same lock as the reset, so the caller can walk it while a new 2100
  // reply replaces the list.
  return contractList;
}

void CountVarietyAnswered() {
  std::lock_guard<std::mutex> guard(contractLock);
  ++answered;
}

bool VarietiesAnswered() {
  std::lock_guard<std::mutex> guard(contractLock);
  // An empty list counts as answered at once, since 0 >= 0.
  return answered >= contractList.size();
}

void ClearContractTable() {
  std::lock_guard<std::mutex> guard(contractLock);
  PointValues().clear();
  // The counter stays as it is; with the list empty, VarietiesAnswered is true whatever it holds.
  contractList.clear();
}

}  // namespace traxil
