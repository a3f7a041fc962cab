/*
 * Shows the text of one instrument at a time, with Attr.stock as the only record of which one.
 * Notify and PageInstrument just change that key and call LoadText, which works out title, path
 * and text from it anew. A missing key, path or file ends in a fixed line in the memo, not in an
 * error.
 */
#include "news/TTextForm.h"

#include <cstring>

#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "news/TModifyAlert.h"
#include "news/ViewText.h"
#include "views/ViewHelpers.h"

const char kNoCompanyInfo[] = "暂无该品种的公司资料。";

std::string CompanyInfoPath(const STKPTR &instrument) {
  const STKINFO *entry = GetStockInfo(instrument);
  TMarketData *market = entry ? GetMarketData(instrument.market) : nullptr;
  if (!market) return {};
  // One byte longer than the field and zeroed, so a code that fills its field still ends in a
  // zero.
  char code[sizeof entry->code + 1] = {};
  std::memcpy(code, entry->code, sizeof entry->code);
  char path[MAX_PATH];
  if (!market->MakeStockFilePath(path, sizeof path, "f10", code, ".txt")) return {};
  return path;
}

TTextForm::TTextForm(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                     MVNODE *node)
    : TChildView(page, attr, data, history, node) {
  // The attributes must be in place before LoadText runs at the end of the constructor.
  if (attr) Attr = *attr;
  Attr.kind = kViewCompanyInfo;
  auto *bar = new TPanel(this);
  bar->SetParent(this);
  bar->SetHeight(26);
  bar->SetAlign(alTop);
  StyleTextControl(bar);
  TitleLabel = new TLabel(this);
  TitleLabel->SetParent(bar);
  TitleLabel->SetBounds(8, 5, 600, 16);
  Text = NewTextMemo(this);
  // The memo fills the view and would use the paging keys to scroll; forwarded, they change the
  // instrument instead.
  ForwardViewKeys(Text, this, {VK_PRIOR, VK_NEXT, VK_ESCAPE});
  LoadText();
}

void TTextForm::LoadText() {
  const STKPTR shown(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  const std::string label = AlertInstrumentLabel(shown);
  TitleLabel->SetCaption(label.empty() ? "公司资料" : label + " 公司资料");
  std::string text;
  const std::string path = CompanyInfoPath(shown);
  if (path.empty() || !ReadViewText(path, text)) text = kNoCompanyInfo;
  Text->SetText(text);
}

int TTextForm::Notify(int code, STKPTR instrument, int parameter, intptr_t data) {
  // Any other code returns 0 and leaves the shown instrument alone.
  if (code != 1) return 0;
  Attr.stock = KeyBytes{instrument.market, instrument.cls, instrument.index};
  LoadText();
  return 1;
}

void TTextForm::PageInstrument(bool previous) {
  // An empty list stops the paging here; having no list at all does not, and PagedInstrument is
  // still asked.
  if (Paging.list && Paging.list->count <= 0) return;
  const STKPTR next = PagedInstrument(Paging, Attr, previous);
  Attr.stock = KeyBytes{next.market, next.cls, next.index};
  LoadText();
}

void TTextForm::WndProc(TMessage &message) {
  if (message.Msg == WM_KEYDOWN && (message.WParam == VK_PRIOR || message.WParam == VK_NEXT)) {
    PageInstrument(message.WParam == VK_PRIOR);
    return;
  }
  if (GoBackOnEscape(message)) return;
  TChildView::WndProc(message);
}

TMultiViewChild *MakeTextForm(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                              EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  return new TTextForm(page, &attr, data, history, node);
}
