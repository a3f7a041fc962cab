// The condition-order dialog and page over the monitor's market (cu2406:
// 2 decimals, tick 0.2; a1405: 0 decimals, tick 1), the dialogs answered by
// a script inside their modal loops, the boxes answered in turn.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "autoorders/ConditionOrderDialog.h"
#include "autoorders/tests/MonitorFixture.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/WinProfile.h"

namespace autoorders_test {

using Steps = std::deque<platform::testing::ModalScript::Step>;

class ConditionDialogFixture : public MonitorFixture {
 protected:
  void TearDown() override {
    ConditionDialogHelp = nullptr;
    MonitorFixture::TearDown();
  }
  static TSetConditionOrderDlg *Dialog() { return OpenConditionOrderDialogForm(); }
  // A new order of the entry shown modally, the steps run inside; the result.
  int New(Steps steps, const char *price = "对手价", int direction = 0, int offset = 0, int32_t volume = 2,
          int entry = 0) {
    int result = -1;
    script_.Run(host_.Handle(), std::move(steps),
                [&] { result = ShowConditionOrderDialog(&ContractTable[entry], direction, offset, price, volume); });
    EXPECT_EQ(Dialog(), nullptr) << "closed by the steps";
    return result;
  }
  // Types into an edit as the user does: the text, then its change handler.
  static void Type(TEdit *edit, const std::string &text) {
    edit->SetText(text);
    if (edit->OnChange) edit->OnChange(edit);
  }
  static void Pick(TRadioButton *button) {
    button->SetChecked(true);
    if (button->OnClick) button->OnClick(button);
  }
  // "确定" pressed; when the dialog stays open the boxes it showed are a
  // failure and "取消" closes it.
  static void Ok() {
    TSetConditionOrderDlg *d = Dialog();
    d->XPButton1->Click();
    if (d->ModalResult != mrOk) {
      ADD_FAILURE() << "refused: " << (Boxes().empty() ? std::string("no box") : Boxes().back().text);
      d->XPButton2->Click();
    }
  }
  static bool HasFocus(TWinControl *control) { return control->HandleAllocated() && GetFocus() == control->Handle(); }
  static std::vector<std::string> Shown() {
    std::vector<std::string> boxes;
    for (const auto &b : Boxes()) boxes.push_back(b.caption + "|" + b.text);
    platform::HeadlessMessageBoxes().Clear();
    return boxes;
  }
  static int ConsignInt(const char *section, const char *key) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, -7, "..\\user\\8001\\Consign.ini"));
  }
  static const ConditionOrder &Last() { return ConditionOrders.GetAt(ConditionOrders.GetCount() - 1); }

  platform::testing::ModalScript script_;
  TForm host_{nullptr};
};

}  // namespace autoorders_test
