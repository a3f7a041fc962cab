// The main window's help menu: its items shown as the settings say, and
// the user information and about boxes.
#include <cstring>

#include "mainwindow/HelpMenu.h"
#include "mainwindow/TAboutBox.h"
#include "mainwindow/TMFrame.h"
#include "mainwindow/Trighrbox.h"

void TMFrame::ApplyHelpSettings() {
  HelpItems[kHelpHotkey] = N47;
  HelpItems[kHelpOnlineSrv] = OnlineServiceItem;
  MakeHelpMenuItems(this, HelpMenu, HelpItems);
  HelpItems[kHelpUserInfo]->OnClick = [this](TObject *s) { UserInfoClick(s); };
  HelpItems[kHelpAbout]->OnClick = [this](TObject *s) { AboutClick(s); };
  HelpMenuShown before{};
  for (int i = 0; i < kHelpItemCount; ++i) before[i] = HelpItems[i]->Visible;
  const HelpMenuShown shown = HelpMenuVisibility(ReadHelpMenuSettings(), before);
  for (int i = 0; i < kHelpItemCount; ++i) HelpItems[i]->Visible = shown[i];
  Contact = ReadContactTexts();
  OrderChoices = ReadOrderPanelChoices();
}

namespace {

template <class Box, class Prepare>
void ShowHelpBox(TMFrame &frame, Prepare prepare) {
  Box *box = new Box(&frame);
  prepare(*box);
  HotKeysSuspended = 1;
  frame.SetDialogShowing(true);
  box->ShowModal();
  HotKeysSuspended = 0;
  frame.SetDialogShowing(false);
  delete box;
}

}  // namespace

void TMFrame::UserInfoClick(TObject *) {
  ShowHelpBox<TAboutBox>(*this, [this](TAboutBox &box) {
    box.ConnectionState = static_cast<uint32_t>(GetNetClientState());
    box.ExpiryDate = AccountExpiry;
    std::memcpy(box.UserName, AccountUser, sizeof box.UserName);
    box.Fill();
  });
}

void TMFrame::AboutClick(TObject *) {
  ShowHelpBox<Trighrbox>(*this, [](Trighrbox &) {});
}
