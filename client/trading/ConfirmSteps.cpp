// "确认" of the text page after login (the agreement file, the fund
// settlement page, the broker notice, the statement and its confirmation),
// and the trading timer's step: order-task timeouts, the positions a trade
// changed, condition orders whose time has come.
#include <cstdio>
#include <string>

#include "platform/win/WinProfile.h"
#include "platform/win/windows.h"
#include "shared/TraderInterface.h"
#include "trading/TradeEvents.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"


void TradingPanel::XPButton19Click() {
  // The status line shows while the answer is awaited on the login page.
  auto status = [this](const char *text) {
    Label10->SetCaption(text);
    SetLoginStep(0);
    Panel7Resize();
  };
  auto failed = [this](const char *format, int32_t r) {
    char text[64];
    std::snprintf(text, sizeof text, format, r);
    LogOutWith(text);
  };
  switch (LoginStep()) {
    case 1: {
      XPRichEdit1->Lines()->Clear();
      XPRichEdit1->Font()->SetSize(11);
      const int32_t r = TraderApi.SettlementInfoConfirm ? TraderApi.SettlementInfoConfirm() : -1;
      if (r == 0) return status("确认结算单...");
      return failed("确认结算单失败 (%i) ", r);
    }
    case 2: {
      XPRichEdit1->BringToFront();
      if (!AutoReloginActive) {
        std::string text;
        HANDLE file = CreateFileA("..\\cfg\\brokernote.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
          CloseHandle(file);
          if (XPRichEdit1->Lines()->LoadFromFile("..\\cfg\\brokernote.txt")) {
            XPButton19->SetCaption("认可");
            XPButton18->SetCaption("不认可");
            SetLoginStep(23);
            if (XPRichEdit1->CanFocus()) XPRichEdit1->SetFocus();
            return;
          }
        }
      }
      SetLoginStep(23);
      return XPButton19Click();
    }
    case 23:
      if (GetPrivateProfileIntA("UI", "ShowFundsettle", 0, "..\\cfg\\usersetting.ini") != 0) {
        host_.ShowFundSettlement();
        SetLoginStep(7);
        Panel7Resize();
      } else {
        SetLoginStep(7);
      }
      return XPButton19Click();
    case 7: {
      XPRichEdit1->BringToFront();
      XPButton19->SetCaption("确认");
      XPButton18->SetCaption("退出");
      const int32_t r = TraderApi.QueryBrokerNotice ? TraderApi.QueryBrokerNotice() : -1;
      if (r != 0) {
        SetLoginStep(8);
        return XPButton19Click();
      }
      // The answer is event 28.
      status("正在查询系统通知...");
      XPRichEdit1->Lines()->Clear();
      return;
    }
    case 8: {
      XPRichEdit1->Lines()->Clear();
      XPRichEdit1->SetWordWrap(false);
      XPRichEdit1->Paragraph()->SetAlignment(taLeftJustify);
      const uint32_t flags = static_cast<uint32_t>(XPRichEdit1->Tag);
      if (AutoReloginActive || (flags & 0xFFFF) == 0 || (flags >> 16) != 0)
        return PostTradeEvent(TEV_SETTLEMENT_CONFIRMED);
      const int32_t r = TraderApi.QuerySettlementInfo ? TraderApi.QuerySettlementInfo("", 1, 1) : -1;
      if (r != 0) return failed("查询结算单失败 (%i) ", r);
      // The answer is event 4.
      status("正在查询结算单...");
      XPRichEdit1->Lines()->Clear();
      return;
    }
    case 20: return host_.OrderTaskLogButtonClick();
    default: return;
  }
}

void TradingPanel::OnTradeTimer() {
  host_.CheckOrderTaskTimeouts();
  RefreshChangedPositions();
  host_.FireTimedConditionOrders();
}

void TradingPanel::RefreshChangedPositions() {
  if (LoginStep() < 12) return;
  if (++positionRefreshTicks_ < 3) return;
  positionRefreshTicks_ = 0;
  // The answers are event 16. Indices, not pointers: the list may change
  // under a call that pumps messages.
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    InvestorPosition_Lite &row = PositionList.GetAt(i);
    // The two marks a trade sets on a position it touches.
    if (!row.reserved1 && !row.UpdatedMark) continue;
    if (TraderApi.QuerySinglePosition) {
      InvestorPosition_Lite copy = row;
      TraderApi.QuerySinglePosition(&copy, copy.Direction, copy.HedgeFlag, 1);
    }
    if (i < PositionList.GetCount()) PositionList.GetAt(i).UpdatedMark = 0;
  }
}
