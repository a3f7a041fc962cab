// The controls and bindings of the page-name panel, the trading button and
// the option filter, made after the bars, menus and command buttons.
#include "controls/TOwnerDrawPanel.h"
#include "controls/MenuItems.h"
#include "mainwindow/TMFrame.h"
#include "platform/vcl/ToolBar.h"

void TMFrame::BuildBarItems() {
  auto *name = new vexon::controls::TOwnerDrawPanel(this);
  name->SetParent(StatusPanel);
  name->SetAlign(alNone);
  name->SetBounds(0, 0, 120, StatusPanel->Height());
  name->SetVisible(false);
  name->OnDraw = [this](TObject *s, HDC dc, RECT *r) { Panel3Draw(s, dc, r); };
  name->OnClick = [this](TObject *s) { Panel3Click(s); };
  name->OnContextPopup = [this](TObject *s, POINT at, bool &handled) { Panel3ContextPopup(s, at, handled); };
  Panel3 = name;

  ToolButton17->OnClick = [this](TObject *s) { ToolButton17Click(s); };
  TradeFirstItem->OnClick = [this](TObject *s) { N37Click(s); };
  Commands.tradingPanel = [this] { N37Click(TradeFirstItem); };

  OptionFiltItem = AddMenuItem(this, ToolsMenu, "期权筛选(&O)");
  OptionFiltItem->OnClick = [this](TObject *s) { OptionFiltClick(s); };
  OptionFiltButton = new TToolButton(this);
  OptionFiltButton->Hint = "期权筛选";
  OptionFiltButton->SetParent(ToolBar1);
  OptionFiltButton->OnClick = [this](TObject *s) { OptionFiltClick(s); };
}
