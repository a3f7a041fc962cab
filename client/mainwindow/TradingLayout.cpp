// The trading area's layout into the investor's "Consign.ini", where the
// trading session reads it again at the next trading login.
#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/UserPath.h"
#include "mainwindow/TMFrame.h"
#include "netclient/StartupFiles.h"
#include "platform/win/windows.h"

namespace {

void WriteInt(const char *key, int value, const std::string &file) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  WritePrivateProfileStringA("UI", key, text, file.c_str());
}

}  // namespace

void TMFrame::WriteTradingLayout(const char *investor) {
  // The id names a folder: only a plain name does.
  if (!investor || !*investor || !IsPlainFileName(investor)) return;
  const std::string file = std::string(UserPath) + investor + "\\Consign.ini";
  if (TradeLayout.docked) {
    const int height = std::max(TradePanel->Height(), LowerSplitter->MinSize);
    WriteInt("WndHeight", height, file);
    WriteInt("WndHeight", height, std::string(UserPath) + "Consign.ini");
  } else {
    char pos[64];
    std::snprintf(pos, sizeof pos, "%i,%i,%i,%i", TradePanel->Left(), TradePanel->Top(), TradePanel->Width(),
                  TradePanel->Height());
    WritePrivateProfileStringA("UI", "FloatPos", pos, file.c_str());
  }
  WritePrivateProfileStringA("UI", "HideTradePanel", TradeLayout.collapseTag ? "1" : "0", file.c_str());
  WriteInt("PPercent", TradeLayout.percent, file);
  WriteInt("PPercentWidth", TradeLayout.percentWidth, file);
  WriteInt("OrderTag", TradeLayout.orderTag, file);
}
