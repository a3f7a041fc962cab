/*
 * Turns the distributor's settings into plain structures and creates the help menu items that do
 * not exist yet. Reading is kept apart from deciding: HelpMenuVisibility and OrderPanelChoicesFor
 * work from their arguments alone, while the Read functions fetch the values from the shared
 * ConfigureMgr. The items must exist before their visibility is applied, so MakeHelpMenuItems
 * comes first. Captions, items and visibility flags share the HelpMenuItem index, so a change to
 * the enum's order must be made in the captions too.
 */
#include "mainwindow/HelpMenu.h"

#include "foundation/ConfigureMgr.h"
#include "platform/vcl/Menus.h"
#include "trading/TraderApi.h"

namespace {

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

constexpr int kUserSetting = 7;

// The [Help] keys with their defaults, in table order; the items they
// control skip the two separators.
constexpr struct {
  const char *key;
  int fallback;
  // Row and item numbers drift apart at each separator: row 3 (ShowDisclaimer) controls item 4,
  // and row 5 (ShowOnlineSrv) item 7.
  HelpMenuItem item;
} kHelpKeys[8] = {
    {"ShowManual", 1, kHelpManual},       {"ShowFAQ", 0, kHelpFaq},           {"ShowHotkey", 1, kHelpHotkey},
    {"ShowDisclaimer", 1, kHelpDisclaimer}, {"ShowUserInfo", 1, kHelpUserInfo}, {"ShowOnlineSrv", 1, kHelpOnlineSrv},
    {"ShowFeedback", 1, kHelpFeedback},   {"ShowAbout", 1, kHelpAbout},
};

// Indexed by HelpMenuItem; the caption "-" makes a menu item a separator line.
constexpr const char *kCaptions[kHelpItemCount] = {
    "使用说明(&H)", "常见问题(&F)", "快捷键(&K)", "-", "免责条款(&N)", "用户信息(&U)", "-",
    "Kindlink服务(&Q)", "意见反馈(&S)", "关于(&A)",
};

}  // namespace

HelpMenuSettings ReadHelpMenuSettings() {
  HelpMenuSettings s;
  s.reduced = Cfg().ReadInt(kUserSetting, "Parameter", "OlInfoAndQk", 0);
  for (int i = 0; i < 8; ++i) s.keys[i] = Cfg().ReadInt(kUserSetting, "Help", kHelpKeys[i].key, kHelpKeys[i].fallback);
  return s;
}

HelpMenuShown HelpMenuVisibility(const HelpMenuSettings &settings, const HelpMenuShown &before) {
  HelpMenuShown shown = before;
  // The reduced menu ignores the [Help] keys. Hot keys, user information and the separator between
  // them keep their earlier state.
  if (settings.reduced) {
    for (HelpMenuItem item : {kHelpManual, kHelpFaq, kHelpDisclaimer, kHelpSeparator2, kHelpOnlineSrv,
                              kHelpFeedback, kHelpAbout})
      shown[item] = false;
    return shown;
  }
  for (int i = 0; i < 8; ++i)
    if (!settings.keys[i]) shown[kHelpKeys[i].item] = false;
  const bool first = shown[kHelpManual] || shown[kHelpFaq] || shown[kHelpHotkey];
  const bool middle = shown[kHelpDisclaimer] || shown[kHelpUserInfo];
  const bool last = shown[kHelpOnlineSrv] || shown[kHelpFeedback] || shown[kHelpAbout];
  // Separators are computed afresh, whatever `before` says, and need a visible item in both
  // neighbouring groups. With disclaimer and user information hidden, both lines go.
  shown[kHelpSeparator1] = first && middle;
  shown[kHelpSeparator2] = middle && last;
  return shown;
}

ContactTexts ReadContactTexts() {
  ContactTexts t;
  t.company = Cfg().ReadString(kUserSetting, "UserInfo", "company", "Vexon 信息技术有限公司");
  t.copyright = Cfg().ReadString(kUserSetting, "UserInfo", "Copyright", "版权所有 (C) Vexon 信息技术有限公司");
  t.telephone = Cfg().ReadString(kUserSetting, "UserInfo", "telephone", "电话: 400-000-0000");
  t.webSite = Cfg().ReadString(kUserSetting, "UserInfo", "WebSite", "https://www.vexon.example/");
  t.helpUrl = Cfg().ReadString(kUserSetting, "Trade", "HelpURL", "https://www.vexon.example/help/");
  return t;
}

OrderPanelChoices OrderPanelChoicesFor(int onlySpeculation, bool tradeSystemWXBXG, int showDingjinCangdan) {
  OrderPanelChoices c;
  c.hideHedgeFlag = onlySpeculation != 0;
  c.showThirdChoice = tradeSystemWXBXG || showDingjinCangdan != 0;
  // Only this setting changes the first item's wording; the trade system alone shows the third
  // choice with its default items.
  if (showDingjinCangdan) c.thirdItems[0] = "定金";
  return c;
}

OrderPanelChoices ReadOrderPanelChoices() {
  return OrderPanelChoicesFor(Cfg().ReadInt(kUserSetting, "Trade", "OnlySpeculation", 0), IsWxbxgSystem != 0,
                              Cfg().ReadInt(kUserSetting, "Trade", "ShowDingjinCangdan", 0));
}

void MakeHelpMenuItems(TComponent *owner, TMenuItem *menu, std::array<TMenuItem *, kHelpItemCount> &items) {
  for (int i = 0; i < kHelpItemCount; ++i) {
    if (items[i]) continue;
    auto *item = new TMenuItem(owner);
    item->Caption = kCaptions[i];
    // After the nearest earlier item in the menu, else first.
    int at = 0;
    // Items made elsewhere may be missing from this menu, so the search goes back until it meets
    // one that is in it. With the manual at position 0, a missing FAQ item goes in at 1 and pushes
    // the later ones down.
    for (int j = i - 1; j >= 0; --j) {
      const int index = items[j] ? menu->IndexOf(items[j]) : -1;
      if (index >= 0) {
        at = index + 1;
        break;
      }
    }
    menu->Insert(at, item);
    items[i] = item;
  }
}
