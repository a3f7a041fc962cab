// The funds (event 10: a text file for the query page, the amounts for the
// order panels and the bank page) and the largest order volume (event 15:
// what may be opened or closed, on the order panel of the entry mode).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "platform/win/WinProfile.h"
#include "platform/win/windows.h"
#include "shared/EventBlocks.h"
#include "shared/TradeFields.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

// Shows the account's funds and the largest order volume on the order panel in use. OnMaxVolume
// takes the answer for buying, asks for selling, and only after the last volume asks for the
// funds; in entry mode 0 OnFunds then sets the amount behind the volume text it finds in
// Label1005. The two methods share that caption, so its leading "可买开:" has to stay the same in
// both. OnFunds also fills the query page's memo and the bank page.
constexpr uint8_t kUserSettingIni = 7, kTradingIni = 8;
// The funds file is a short text page.
constexpr size_t kFundsFileLimit = 1024 * 1024;

std::string Amount(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

void TradingPanel::OnFunds(bool ok, void *block) {
  // Success without a block holds no figures and is treated like a failure, with the default text.
  if (!ok || !block) {
    Label22->Font()->SetColor(clRed);
    Label22->SetCaption(FailureText(block, "查询失败，系统内存不足。"));
    return ReturnTradeBlock(block);
  }
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  const int platform = cfg.ReadInt(kUserSettingIni, "InOut", "InOutPlatform", 0);
  const FundsPayload funds = ReadFundsPayload(block);
  XPMemo3->SetText("");
  std::string text;
  bool refused = false;
  // The file is deleted only after it was read; a name that is refused is logged and its file left
  // alone.
  if (ReadPluginTextFile(funds.path, kFundsFileLimit, text, refused)) {
    XPMemo3->SetText(text);
    DeleteFileA(funds.path.c_str());
  } else if (refused && !funds.path.empty()) {
    host_.WriteTradeLog(0, ("2|拒绝的文件: " + funds.path).c_str());
  }
  // An amount of 0 leaves the order panel as it was; the bank page below is still set.
  if (funds.available != 0) {
    const bool rate = cfg.ReadInt(kTradingIni, "Option", "ShowSafetyRate", 0) != 0;
    if (::OrderEntryMode == 1) {
      XPEdit6->SetText(Amount(funds.available));
    } else if (::OrderEntryMode == 2) {
      LabelF65->SetCaption(Amount(funds.available));
    } else if (::OrderEntryMode == 0) {
      std::string caption = Label1005->Caption();
      // Behind a volume text an earlier amount is cut before the new one is added: with the rate
      // option off, "可买开:5 资金: 10.00" and 20 available give "可买开:5 资金: 20.00".
      if (caption.rfind("可买开:", 0) == 0) {
        const size_t cut = caption.find(" 资金: ");
        if (cut != std::string::npos) caption.resize(cut);
        caption += rate ? " 资金安全率: " + funds.safetyRate : " 资金: " + Amount(funds.available);
      } else {
        caption = rate ? " 资金安全率: " + funds.safetyRate : "资金: " + Amount(funds.available);
      }
      Label1005->SetCaption(caption);
    }
  }
  // Stays empty for a tag of 0, which clears an earlier notice.
  char notice[64] = {};
  if (PanelBank->Tag != 0) std::snprintf(notice, sizeof notice, "交易期间，出金下限为%i元。", static_cast<int>(PanelBank->Tag));
  (platform == 2 ? Label30 : LabelBankNotice)->SetCaption(notice);
  (platform == 2 ? Panel20 : PanelBank2)->SetCaption(Amount(funds.transferable));
  ReturnTradeBlock(block);
  const bool dates = Label6->Visible() || Label16->Visible();
  Label22->Font()->SetColor(clBlue);
  Label22->SetCaption(!dates || IsForlinkSystem ? "" : "日期格式为YYYYMMDD，如20070801。");
}

void TradingPanel::OnMaxVolume(bool ok, void *block) {
  const int mode = ::OrderEntryMode;
  if (!ok || !block) {
    if (mode == 1 || mode == 2) {
      MessageBoxA(host_.MainWindow(), FailureText(block, "查询可开数量失败，系统内存不足。  ").c_str(), "提示",
                  MB_ICONWARNING | MB_TOPMOST);
      ReturnTradeBlock(block);
      host_.ClickTradeArea();
    } else if (mode == 0) {
      Label1005->Font()->SetColor(clRed);
      Label1005->SetCaption(FailureText(block, "查询可订转数量失败，系统内存不足。"));
      ReturnTradeBlock(block);
    } else {
      ReturnTradeBlock(block);
    }
    return;
  }
  CVexoMaxVolumeField r;
  std::memcpy(&r, block, sizeof r);
  r.ContractID[sizeof r.ContractID - 1] = 0;
  ReturnTradeBlock(block);
  const char hedge = HedgeCharacter;
  std::string t;
  if (mode == 0) {
    t = Label1005->Caption();
    const int item = static_cast<TComboBox *>(ComboBox1002)->ItemIndex();
    // The entry may have changed since the query went out, so the answer counts only while
    // contract, hedge flag and offset still match; otherwise the text is emptied and the label
    // keeps its caption.
    const bool offsetMatches = (r.OffsetFlag == '0' && item == FindOffsetItem(host_.MapOffsetWord("订立"))) ||
                               (r.OffsetFlag == '1' && item == FindOffsetItem(OffsetFlagName('1'))) ||
                               (r.OffsetFlag == '6' && item == FindOffsetItem("转今优先"));
    if (strcasecmp(r.ContractID, ComboBox1001->Text().c_str()) == 0 && r.HedgeFlag == hedge && offsetMatches)
      Label1005->Font()->SetColor(clBlue);
    else
      t.clear();
  } else if (mode == 1) {
    t = Label9->Caption();
    // Mode 1 shows openings only, so an answer for another offset is dropped like one for another
    // contract.
    if (strcasecmp(r.ContractID, ComboBox1->Text().c_str()) != 0 || r.OffsetFlag != '0' || r.HedgeFlag != hedge) t.clear();
  }
  if (!t.empty()) {
    char text[64];
    // The buying volume starts the text anew and the selling volume is added to it: 5 and 3 give
    // "可买开:5 可卖开:3".
    if (r.OffsetFlag == '0' && r.Direction == '0') {
      std::snprintf(text, sizeof text, "可买开:%i", r.MaxVolume);
      t = text;
    } else if (r.OffsetFlag == '0' && r.Direction == '1') {
      std::snprintf(text, sizeof text, " 可卖开:%i", r.MaxVolume);
      t += text;
    } else if (r.OffsetFlag == '3') {
      std::snprintf(text, sizeof text, "可转今: %i", r.MaxVolume);
      t = text;
    } else {
      std::snprintf(text, sizeof text, "可平: %i", r.MaxVolume);
      t = text;
    }
    (mode == 0 ? Label1005 : Label9)->SetCaption(t);
  }
  // Returning here leaves the funds query to the selling answer, so both volumes are in the
  // caption before the amount joins them.
  if (r.OffsetFlag == '0' && r.Direction == '0') return host_.RequestMaxVolume('1');
  const std::string date = PluginTradeDate();
  // -1 stands for a plug-in without the function and is reported like a refusal, in modes 1 and 2
  // only.
  const int32_t result = TraderApi.QueryTradingAccount ? TraderApi.QueryTradingAccount(date.c_str(), 1) : -1;
  if (result != 0 && (mode == 1 || mode == 2)) {
    char text[48];
    std::snprintf(text, sizeof text, "查可用资金失败 (%i) ", result);
    MessageBoxA(host_.MainWindow(), text, "提示", MB_ICONWARNING | MB_TOPMOST);
    host_.ClickTradeArea();
  }
}
