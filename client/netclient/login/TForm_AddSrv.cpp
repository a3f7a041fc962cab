/*
 * Builds a small dialog for entering a server's name, address, port and network, and closes it
 * with a modal result. The constructor creates the controls and prefills the port. Confirming runs
 * a check on the two text fields that must not be empty, while the port text is converted only
 * when Port() is called.
 */
#include "netclient/login/TForm_AddSrv.h"

#include <cstdlib>

#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"

using namespace vexon::controls;

uint16_t PortOfText(const std::string &text) {
  char *end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // Zero stands for "no usable port". Trailing text is tolerated because only a missing number is
  // tested: "80x" gives 80, while "abc", "-1" and "70000" give 0.
  if (end == text.c_str() || v <= 0 || v > 65535) return 0;
  return static_cast<uint16_t>(v);
}

TForm_AddSrv::TForm_AddSrv(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("新增服务器");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientSize(300, 196);
  Label1 = Put(new TLabel(this), this, 16, 19, 70, 14, "服务器名称：");
  Label2 = Put(new TLabel(this), this, 16, 49, 70, 14, "服务器地址：");
  Label3 = Put(new TLabel(this), this, 16, 79, 70, 14, "端口：");
  Edit_Co = Put(new TXPEdit(this), this, 96, 16, 186, 20);
  Edit_Co->SetMaxLength(31);
  Edit_IP = Put(new TXPEdit(this), this, 96, 46, 186, 20);
  Edit_IP->SetMaxLength(253);
  Edit1 = Put(new TXPEdit(this), this, 96, 76, 80, 20);
  Edit1->SetMaxLength(5);
  Edit1->SetText("13792");
  GroupBox1 = Put(new TGroupBox(this), this, 16, 104, 266, 44, " 网络 ");
  RadioButton1 = Put(new TXPRadioButton(this), GroupBox1, 16, 18, 80, 17, "电信");
  RadioButton2 = Put(new TXPRadioButton(this), GroupBox1, 120, 18, 80, 17, "网通");
  RadioButton1->SetChecked(true);
  Button1 = Put(new TXPButton(this), this, 120, 162, 75, 23, "确定");
  Button1->Default = true;
  // The confirm button gets a handler instead of a ModalResult, so that empty fields can keep the
  // dialog open.
  Button1->OnClick = [this](TObject *sender) { Button1Click(sender); };
  Button2 = Put(new TXPButton(this), this, 207, 162, 75, 23, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
}

uint16_t TForm_AddSrv::Port() const { return PortOfText(Edit1->Text()); }

void TForm_AddSrv::Button1Click(TObject *) {
  if (Edit_Co->Text().empty()) {
    MessageBoxA(Handle(), "服务器名称不能为空。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return;
  }
  if (Edit_IP->Text().empty()) {
    MessageBoxA(Handle(), "服务器地址不能为空。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return;
  }
  ModalResult = mrOk;
}
