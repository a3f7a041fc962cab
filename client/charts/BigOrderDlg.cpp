/*
 * Builds the modal form that asks for the big-order threshold and applies the answer to the chart
 * that opened it. dadantiquClick fills the form from the view's bigOrderVolume; on OK it takes the
 * number back, stores it with the check box in the settings and reloads the tick list. Any other
 * result leaves the view and the settings as they were.
 */
#include "charts/BigOrderDlg.h"

#include <algorithm>
#include <cstdlib>

#include "charts/TDrawView.h"
#include "foundation/ConfigureMgr.h"
#include "netclient/login/PlaceControl.h"
#include "platform/vcl/Grids.h"

using namespace vexon::controls;

namespace {

constexpr int kMaxThreshold = 32767;

}  // namespace

TBigAmount::TBigAmount(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("大单提取");
  SetUpDialog(this, 260, 124);

  Label1 = Put(new TLabel(this), this, 12, 12, 240, 14, "现手大于等于以下标准时才在明细中显示:");
  Label2 = Put(new TLabel(this), this, 12, 40, 64, 14, "大单标准:");
  Edit1 = Put(new TEdit(this), this, 80, 36, 80, 21);
  UpDown1 = Put(new TUpDown(this), this, 160, 36, 16, 21);
  UpDown1->SetMin(0);
  UpDown1->SetMax(kMaxThreshold);
  UpDown1->SetAssociate(Edit1);
  XPCheckBox1 = Put(new TXPCheckBox(this), this, 12, 66, 240, 17, "大单提取功能始终有效");
  XPCheckBox1->SetChecked(ConfigureMgr::Instance()->ReadInt(6, "UI", "BVEnabled", 0) != 0);
  XPButton1 = Put(new TXPButton(this), this, 92, 92, 76, 25, "确定");
  XPButton1->Default = true;
  XPButton1->ModalResult = mrOk;
}

int TBigAmount::Threshold() const {
  // strtol stops at the first character that is no digit: "12abc" gives 12, text without a leading
  // number 0, and 99999 is then clamped to 32767.
  const long value = std::strtol(Edit1->Text().c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, 0, kMaxThreshold));
}

void TDrawView::dadantiquClick(TObject *) {
  if (!Panel1->Visible()) return;
  TBigAmount dialog(this);
  // Threshold reads Edit1 and not the up-down, so the text is set as well as the position.
  dialog.UpDown1->SetPosition(bigOrderVolume);
  dialog.Edit1->SetText(std::to_string(bigOrderVolume));
  if (RunModal(dialog) != mrOk) return;
  bigOrderVolume = dialog.Threshold();
  ConfigureMgr *settings = ConfigureMgr::Instance();
  settings->WriteInt(6, "UI", "BigVol", bigOrderVolume);
  settings->WriteInt(6, "UI", "BVEnabled", dialog.XPCheckBox1->Checked() ? 1 : 0);
  // The marks need the whole day, not the latest ticks.
  if (bigOrderVolume > 1) SubscribeAllTicks();
  LoadTickList(true);
  StringGrid1->Invalidate();
}
