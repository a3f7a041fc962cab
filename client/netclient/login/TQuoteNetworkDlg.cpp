#include "netclient/login/TQuoteNetworkDlg.h"

TQuoteNetworkDlg::TQuoteNetworkDlg(TComponent *AOwner) : TForm(AOwner) { SetCaption("网络设置"); }
TQuoteNetworkDlg::~TQuoteNetworkDlg() = default;
void TQuoteNetworkDlg::SetSelectedServer(int index) { selected_ = index; }
int TQuoteNetworkDlg::GetSelectedServer() const { return selected_; }
