// The help menu's items as a distributor's settings leave them, and the
// contact texts and order-panel choices read with them. Read once at the
// main window's creation; later changes need a restart.
#pragma once

#include <array>
#include <string>

#include "platform/win/WinTypes.h"

class TComponent;
class TLabel;
class TMenuItem;
class TradingArea;

// The items of "帮助" in menu order, separators included.
enum HelpMenuItem {
  kHelpManual, kHelpFaq, kHelpHotkey, kHelpSeparator1, kHelpDisclaimer, kHelpUserInfo, kHelpSeparator2,
  kHelpOnlineSrv, kHelpFeedback, kHelpAbout, kHelpItemCount
};
using HelpMenuShown = std::array<bool, kHelpItemCount>;

// [Parameter] OlInfoAndQk and the eight [Help] keys in table order.
struct HelpMenuSettings {
  int reduced = 0;
  std::array<int, 8> keys{1, 0, 1, 1, 1, 1, 1, 1};
};
HelpMenuSettings ReadHelpMenuSettings();
// Which items show; `before` is what is shown already (an item another
// step hid stays hidden: the settings only hide).
HelpMenuShown HelpMenuVisibility(const HelpMenuSettings &settings, const HelpMenuShown &before);

// The contact panel's texts, each shown as read.
struct ContactTexts {
  std::string company, copyright, telephone, webSite, helpUrl;
};
ContactTexts ReadContactTexts();
inline constexpr char kHelpLinkPrefix[] = "帮助及说明请访问:";

// The two order panels' choices.
struct OrderPanelChoices {
  bool hideHedgeFlag = false;
  bool showThirdChoice = false;
  const char *thirdItems[2] = {"订金", "仓单"};
};
OrderPanelChoices OrderPanelChoicesFor(int onlySpeculation, bool tradeSystemWXBXG, int showDingjinCangdan);
OrderPanelChoices ReadOrderPanelChoices();

// Puts the texts on the trading area's contact page (the two addresses
// become links opened through OpenHelpLink) and the choices on its order
// panels: the hedge-flag boxes hidden, the third choice shown with its
// items. Controls the area lacks are skipped; nothing is hidden or shown
// that the choices leave alone.
void ApplyContactPage(TradingArea &area, const ContactTexts &texts);
void ApplyOrderPanelChoices(TradingArea &area, const OrderPanelChoices &choices);

// Makes the items of `items` that are null, each placed after the item
// before it in menu order; items already made are kept where they are.
void MakeHelpMenuItems(TComponent *owner, TMenuItem *menu, std::array<TMenuItem *, kHelpItemCount> &items);

// Opens a link of the help boxes: the browser by name, then the desktop's
// opener; only http and https addresses (OpenWebLink). When neither opens
// it, the error box "无法启动浏览器。  " owned by `owner`; false then.
bool OpenHelpLink(HWND owner, const std::string &address);
// A label drawn as a link: blue, underlined, the hand cursor.
TLabel *StyleAsLink(TLabel *label);
