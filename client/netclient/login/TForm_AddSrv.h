// "新增服务器" (or "修改服务器"): the name, address, port and network of one
// quote server of the list.
#pragma once

#include <cstdint>

#include "controls/TXPEdit.h"
#include "controls/XPButton.h"
#include "controls/XPRadioButton.h"
#include "netclient/LoginHost.h"
#include "platform/vcl/vcl.h"


class TForm_AddSrv : public TForm {
 public:
  explicit TForm_AddSrv(TComponent *AOwner);

  TLabel *Label1, *Label2, *Label3;
  vexon::controls::TXPEdit *Edit_Co;  // name
  vexon::controls::TXPEdit *Edit_IP;  // address
  vexon::controls::TXPEdit *Edit1;    // port
  TGroupBox *GroupBox1;
  vexon::controls::TXPRadioButton *RadioButton1;  // "电信"
  vexon::controls::TXPRadioButton *RadioButton2;  // "网通"
  vexon::controls::TXPButton *Button1, *Button2;

  // Closes with OK unless the name or the address is empty.
  void Button1Click(TObject *Sender);

  // What the form holds, for its owner after OK.
  uint8_t Network() const { return RadioButton2->Checked() ? 2 : 1; }
  uint16_t Port() const;
};

// The number of a port text: 0 when it is none or out of range.
uint16_t PortOfText(const std::string &text);

