// The main window's help menu: its items shown as the settings say, and
// the user information and about boxes.
#include <cstring>

#include "mainwindow/AppHook.h"
#include "mainwindow/HelpMenu.h"
#include "mainwindow/TAboutBox.h"
#include "mainwindow/TMFrame.h"
#include "mainwindow/Trighrbox.h"
#include "netclient/LoginInfo.h"

void TMFrame::ApplyHelpSettings() {
  // The items the menu commands made already: hot keys, manual, feedback,
  // user information (which opens the box through its hook) and the online
  // service; the rest is made here.
  HelpItems[kHelpHotkey] = N47;
  HelpItems[kHelpOnlineSrv] = OnlineServiceItem;
  HelpItems[kHelpManual] = MenuItem167;
  HelpItems[kHelpFeedback] = F1;
  HelpItems[kHelpUserInfo] = MenuItem170;
  MakeHelpMenuItems(this, HelpMenu, HelpItems);
  if (HelpItems[kHelpUserInfo] != MenuItem170)
    HelpItems[kHelpUserInfo]->OnClick = [this](TObject *s) { UserInfoClick(s); };
  if (!Commands.userInfoBox)
    Commands.userInfoBox = [this](int state, const char *user, int expiry) { ShowUserInfoBox(state, user, expiry); };
  HelpItems[kHelpAbout]->OnClick = [this](TObject *s) { N72Click(s); };
  HelpItems[kHelpFaq]->OnClick = [this](TObject *s) { N66Click(s); };
  HelpItems[kHelpDisclaimer]->OnClick = [this](TObject *s) { N63Click(s); };
  HelpMenuShown before{};
  for (int i = 0; i < kHelpItemCount; ++i) before[i] = HelpItems[i]->Visible;
  const HelpMenuShown shown = HelpMenuVisibility(ReadHelpMenuSettings(), before);
  for (int i = 0; i < kHelpItemCount; ++i) HelpItems[i]->Visible = shown[i];
  Contact = ReadContactTexts();
  OrderChoices = ReadOrderPanelChoices();
  // The trading area is set up by now; the step runs once.
  if (TradingArea *area = GetTradingArea()) {
    ApplyContactPage(*area, Contact);
    ApplyOrderPanelChoices(*area, OrderChoices);
  }
}

namespace {

template <class Box, class Prepare>
void ShowHelpBox(TMFrame &frame, Prepare prepare) {
  Box *box = new Box(&frame);
  prepare(*box);
  frame.RunModalDialog(*box);
  delete box;
}

}  // namespace

void TMFrame::UserInfoClick(TObject *) {
  ShowUserInfoBox(GetNetClientState(), AccountUser, static_cast<int>(LoginAccountDate));
}

void TMFrame::ShowUserInfoBox(int state, const char *user, int expiry) {
  ShowHelpBox<TAboutBox>(*this, [&](TAboutBox &box) {
    box.ConnectionState = static_cast<uint32_t>(state);
    box.ExpiryDate = static_cast<uint32_t>(expiry);
    std::memcpy(box.UserName, user, sizeof box.UserName);
    box.Fill();
  });
}

void TMFrame::AboutClick(TObject *) {
  ShowHelpBox<Trighrbox>(*this, [](Trighrbox &) {});
}
