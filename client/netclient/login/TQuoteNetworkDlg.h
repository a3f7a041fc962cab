// "网络设置": the list of quote servers with their speed test, and the
// proxy and relay settings.
#pragma once

#include "platform/vcl/vcl.h"

class TQuoteNetworkDlg : public TForm {
 public:
  explicit TQuoteNetworkDlg(TComponent *AOwner);
  ~TQuoteNetworkDlg() override;
  // The row selected when the dialog opens, and the one chosen when it closed.
  void SetSelectedServer(int index);
  int GetSelectedServer() const;

 private:
  int selected_ = 0;
};
