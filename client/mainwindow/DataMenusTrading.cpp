// The outside trading programs below the trading menu's first two items,
// [CONSIGN] Name0 to Name3 of "..\cfg\Trading.ini"; the first ones show
// the key that starts them.
#include <string>

#include "foundation/HotKeys.h"
#include "mainwindow/TMFrame.h"
#include "platform/win/windows.h"
#include "foundation/HotKeyText.h"

namespace {

constexpr const char kTradingFile[] = "..\\cfg\\Trading.ini";
constexpr size_t kKeyColumn = 12;

std::string ReadName(int i) {
  char key[8] = {'N', 'a', 'm', 'e', static_cast<char>('0' + i), 0};
  char buffer[260] = {};
  GetPrivateProfileStringA("CONSIGN", key, "", buffer, sizeof buffer, kTradingFile);
  return buffer;
}

std::string MenuKey(int command) {
  char text[kHotKeyTextSize] = {};
  HotKeyToMenuText(HotKeyTable[command - 1], text, sizeof text);
  return text;
}

}  // namespace

void TMFrame::BuildTradingProgramsMenu() {
  while (TradeMenu->Count() > 2) {
    TMenuItem *item = TradeMenu->Items(TradeMenu->Count() - 1);
    TradeMenu->Remove(item);
    delete item;
  }
  const bool bound = TradingBound();
  for (int i = 0; i < 4; ++i) {
    std::string caption = ReadName(i);
    if (caption.empty()) continue;
    if (i == 0 || (i == 1 && !bound)) {
      // The outside program's key (83), but the trading panel's (48) for
      // the first entry when no plug-in takes that key.
      const int command = i == 1 || bound ? 83 : 48;
      caption.append(caption.size() < kKeyColumn ? kKeyColumn - caption.size() : 1, ' ');
      caption += MenuKey(command);
    }
    auto *item = new TMenuItem(this);
    item->Caption = caption;
    item->Tag = i + 1;
    item->OnClick = [this](TObject *s) {
      if (Commands.tradingProgram) Commands.tradingProgram(static_cast<TMenuItem *>(s));
    };
    TradeMenu->Add(item);
  }
}
