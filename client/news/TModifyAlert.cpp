#include "news/TModifyAlert.h"

#include <cstdio>
#include <cstring>

#include "controls/XPButton.h"
#include "foundation/FileUtil.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"

namespace {

template <class Control>
Control *Put(Control *control, TWinControl *parent, int x, int y, int w, int h, const char *caption) {
  control->SetParent(parent);
  control->SetBounds(x, y, w, h);
  control->SetCaption(caption);
  return control;
}

}  // namespace

TModifyAlert::TModifyAlert(TComponent *owner, const AlarmData &alert) : TForm(owner), Alert(alert) {
  SetCaption("预警");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientSize(260, 96);
  Label5 = Put(new TLabel(this), this, 16, 16, 228, 14, "");
  OkButton = Put(new vexon::controls::TXPButton(this), this, 88, 56, 75, 23, "确定");
  OkButton->Default = true;
  OkButton->OnClick = [this](TObject *sender) { OkClick(sender); };
  CancelButton = Put(new vexon::controls::TXPButton(this), this, 169, 56, 75, 23, "取消");
  CancelButton->Cancel = true;
  CancelButton->OnClick = [this](TObject *sender) { CancelClick(sender); };
}

void TModifyAlert::OkClick(TObject *) { ModalResult = mrOk; }

void TModifyAlert::CancelClick(TObject *) { ModalResult = mrCancel; }

std::string AlertInstrumentLabel(const STKPTR &instrument) {
  const STKINFO *entry = GetStockInfo(instrument);
  if (!entry) return {};
  const std::string code(entry->code, strnlen(entry->code, sizeof entry->code));
  const std::string name(entry->name, strnlen(entry->name, sizeof entry->name));
  TMarketData *market = GetMarketData(instrument.market);
  const bool codeOnly = market && (market->IsClass110To112(entry->cls) || market->IsClass211(entry->cls));
  const std::string shown = codeOnly ? code : name + "(" + code + ")";
  // Room for every character doubled.
  char text[2 * (sizeof entry->code + sizeof entry->name + 2) + 1];
  std::snprintf(text, sizeof text, "%s", shown.c_str());
  DoubleAmpersands(text, static_cast<int>(sizeof text));
  return text;
}
