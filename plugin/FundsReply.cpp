/*
 * Turns one funds reply into a text report on disk and an event for the host. OnQueryMoney reads
 * the figures into an array in the order of kAttributes, sends each template line through
 * FillFundsTemplateLine, then packs the report's path and two figures into a pool block. The
 * position in kAttributes ties reply, array and template together, since FormatFundsValue finds a
 * key's figure through FundsIndex. The investor in State() names the report. Each way out of
 * OnQueryMoney calls Answer before it posts.
 */
#include "plugin/FundsReply.h"

#include <cstdlib>
#include <cstring>

#include "plugin/PluginFile.h"
#include "plugin/PluginPool.h"
#include "plugin/PluginState.h"
#include "plugin/RequestGate.h"
#include "plugin/TradeComClient.h"
#include "plugin/TradeLogger.h"
#include "shared/TraderInterface.h"

namespace traxil {
namespace {

// The attributes in index order.
const char *const kAttributes[kFundsFigures] = {
    "YEnableMoney", "YJQTBailMoney", "YDifprice",       "InMoney",         "OutMoney",        "CurJQTBailMoney",
    "CurJQBailMoney", "TmpJQTBailMoney", "CH_BSLossYL",   "CH_BSLossKX",     "FlatLose",        "SetLose",
    "SetTax",       "JQSetBailMoney", "JQSetInBailMoney", "SetComm",         "TradeComm",       "TmpTradeComm",
    "FillGoodsMoney", "RefGoodsMoney", "SellInCome",      "BountyMoney",     "RealEnableMoney", "AllEnableMoney",
    "SaftRate",     "Dange",          "AddMoney",        "JdMoney",         "twoDiDing",       "YAddMoney",
    "FZDays",       "RealLoss"};

// The template's keys in the order they are searched.
const char *const kSearchOrder[kFundsFigures] = {
    "YEnableMoney", "YJQTBailMoney", "YDifprice",      "InMoney",          "OutMoney",    "CurJQTBailMoney",
    "CurJQBailMoney", "TmpJQTBailMoney", "CH_BSLossYL",  "CH_BSLossKX",      "RealEnableMoney", "FlatLose",
    "SetLose",      "SetTax",        "JQSetBailMoney", "JQSetInBailMoney", "SetComm",     "TTradeComm",
    "TmpTradeComm", "FillGoodsMoney", "RefGoodsMoney", "SellInCome",       "BountyMoney", "AllEnableMoney",
    "RealLoss",     "SaftRate",      "FZDays",         "Dange",            "AddMoney",    "JdMoney",
    "twoDiDing",    "YAddMoney"};

// "%" flags, width, precision and one conversion of the given letters;
// what follows it in the six characters is plain text.
bool OneConversion(const char *format, const char *letters) {
  // Text from the template becomes a printf format, so it must take exactly the one argument that
  // is passed. "%-9.2f" passes for a floating figure; "%*d" would take a second argument and "%s"
  // a pointer, and both are refused.
  const char *c = format;
  if (*c++ != '%') return false;
  while (*c && std::strchr("-+ #0", *c)) ++c;
  while (*c >= '0' && *c <= '9') ++c;
  if (*c == '.') {
    ++c;
    while (*c >= '0' && *c <= '9') ++c;
  }
  // strchr also matches the terminator of letters, so the end of the format is ruled out first.
  if (!*c || !std::strchr(letters, *c)) return false;
  return std::strchr(c + 1, '%') == nullptr;
}

// A template is a page of lines: more is not read.
constexpr size_t kTemplateLimit = 1 << 20;

void Log(const char *text) { WriteTradeLogLine(0, text); }

// The investor goes into the file name as it stands, so OnQueryMoney checks it with
// IsPlainAccountId before it gets here.
std::string FundsPath() { return std::string(".\\") + State().investor + "Account.txt"; }

}  // namespace

int FundsIndex(const char *key) {
  // Figure 16 is "TradeComm" in the reply but "TTradeComm" in the template. The loop passes over
  // it, so "TradeComm" as a key gives -1.
  if (!std::strcmp(key, "TTradeComm")) return 16;
  for (int i = 0; i < kFundsFigures; ++i)
    if (!std::strcmp(key, kAttributes[i]) && i != 16) return i;
  return -1;
}

double ReadFundsAttribute(const XmlNode *data, const char *name) {
  const rapidxml::xml_attribute<> *a = data ? data->first_attribute(name) : nullptr;
  if (!a) return 0.0;
  // The flag is kept as a number to fit the array of figures: "N" is 0.0, and other text, even
  // empty, is 1.0.
  if (!std::strcmp(name, "Dange")) return std::strcmp(a->value(), "N") == 0 ? 0.0 : 1.0;
  return std::strtod(a->value(), nullptr);
}

bool FormatFundsValue(const char *key, const char *format, const double *figures, std::string *text) {
  const int index = FundsIndex(key);
  text->clear();
  if (index < 0) return true;
  char out[512];
  const double value = figures[index];
  // These numbers are positions in kAttributes, 25 for "Dange" and 30 for "FZDays"; moving entries
  // there means changing them here and in FundsIndex. "Dange" ignores the template's format.
  if (index == 25) {
    std::snprintf(out, sizeof out, "%15s", value < -0.0001 || value > 0.0001 ? "Y" : "N");
  } else if (index == 30) {
    if (!OneConversion(format, "di")) return false;
    // Bounded before it converts: a figure beyond an int is the int's end.
    const double cut = value != value ? 0 : value > 2147483647.0 ? 2147483647.0 : value < -2147483648.0 ? -2147483648.0 : value;
    std::snprintf(out, sizeof out, format, static_cast<int>(cut));
  } else {
    if (!OneConversion(format, "feEgG")) return false;
    // A wide format such as "%9999f" is cut at 511 characters and cannot run past out.
    std::snprintf(out, sizeof out, format, value);
  }
  *text = out;
  return true;
}

std::string FillFundsTemplateLine(const char *line, const double *figures) {
  std::string work(line, strnlen(line, 1023));
  bool any = false;
  for (const char *key : kSearchOrder) {
    const size_t at = work.find(key);
    if (at == std::string::npos) continue;
    // Takes the first '%' of the line, which has to follow the key directly for the cut below to
    // fit. Filled text holds no '%', so a later key finds its own format.
    const size_t percent = work.find('%');
    // A key without any format stays as it is.
    any = true;
    if (percent == std::string::npos) continue;
    const std::string format = work.substr(percent, 6);
    any = true;
    std::string text;
    if (!FormatFundsValue(key, format.c_str(), figures, &text)) continue;
    // With InMoney at 1500, "In: InMoney%8.2f\n" has its key at 4 and the format "%8.2f\n", so
    // behind is 4 + 7 + 6 = 17, the end of the line. The newline passes through the format, giving
    // "In:  1500.00\n".
    const size_t behind = at + std::strlen(key) + format.size();
    work = work.substr(0, at) + text + (behind < work.size() ? work.substr(behind) : std::string());
  }
  return any ? work : std::string();
}

void OnQueryMoney(const XmlNode *root) {
  Log("资金查询响应");
  const XmlNode *data = root->first_node("Data");
  const bool refused = root->first_attribute("ErrCode") != nullptr;
  // A refusal, or a reply without figures, carries no report: its message
  // goes as the failure form, never a half-written block.
  if (refused || !data || !IsPlainAccountId(State().investor)) {
    char message[256];
    RootText(root, "Msg", message, 255);
    Answer(1004);
    if (message[0]) PostFailure(TEV_FUNDS, message);
    else PostEvent(TEV_FUNDS + TRADE_EVENT_FAILED, 0);
    return;
  }
  auto *block = static_cast<char *>(TakeBlock());
  if (!block) {
    Answer(1004);
    // Without a block the event still goes out, with LPARAM 0, so the host must test it before
    // reading.
    PostEvent(TEV_FUNDS, 0);
    return;
  }
  double figures[kFundsFigures];
  for (int i = 0; i < kFundsFigures; ++i) figures[i] = ReadFundsAttribute(data, kAttributes[i]);
  const std::string path = FundsPath();
  {
    // The inner scope ends the file object before the event tells the host the path. If the
    // template cannot be read, the report stays empty and the event is still posted.
    PluginFile out(path, PluginFile::kCreate);
    std::string text;
    if (out.IsOpen() && ReadPluginFile("..//cfg//AccountTemplate.txt", &text, kTemplateLimit)) {
      // Lines end at "\n", which stays with them.
      for (size_t from = 0; from < text.size();) {
        size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        out.Write(FillFundsTemplateLine(text.substr(from, end - from).c_str(), figures));
        from = end;
      }
    }
  }
  const Attributes a(data, "OnQueryMoney");
  double all = 0, rate = 0;
  a.Double("AllEnableMoney", &all);
  double bail = 0;
  a.Double("CurJQTBailMoney", &bail);
  a.Double("SaftRate", &rate);
  std::memset(block, 0, trader::kBlockSize);
  // The memset supplies the path's terminator. ".\123Account.txt" has 16 characters, so the
  // payload starts at 17 and the rate text at 33; such an offset need not suit a double, hence the
  // memcpy below.
  std::memcpy(block, path.c_str(), path.size());
  char *payload = block + path.size() + 1;
  std::memcpy(payload, &all, sizeof all);
  // The host reads the safety rate as a text at +16.
  std::snprintf(payload + 16, 16, "%.2f", rate);
  Answer(1004);
  // From here on the block belongs to the host and must not be touched.
  PostEvent(TEV_FUNDS, reinterpret_cast<LPARAM>(block));
}

}  // namespace traxil
