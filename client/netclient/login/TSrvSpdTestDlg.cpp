#include "netclient/login/TSrvSpdTestDlg.h"

TSrvSpdTestDlg::TSrvSpdTestDlg(TComponent *AOwner) : TForm(AOwner) { SetCaption("服务器测速"); }
TSrvSpdTestDlg::~TSrvSpdTestDlg() = default;
void TSrvSpdTestDlg::SetSelectedServer(int index) { selected_ = index; }
int TSrvSpdTestDlg::GetSelectedServer() const { return selected_; }
