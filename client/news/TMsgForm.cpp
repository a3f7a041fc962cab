#include "news/TMsgForm.h"

#include <cstring>
#include <string>

TMsgForm::TMsgForm(CViewPage *page, bool news, const VIEW_ATTR_15 *attr, MVCDATA_16 *data,
                   EArray<VIEW_ATTR_15> *history, MVNODE *node)
    : TChildView(page, attr, data, history, node), news_(news) {
  if (attr) Attr = *attr;
  Attr.kind = kViewNews;
  if (news_) return;
  CppWebBrowser1 = new TCppWebBrowser(this);
  CppWebBrowser1->SetParent(this);
  CppWebBrowser1->SetAlign(alClient);
  CppWebBrowser1->Navigate(std::string(Attr.url, strnlen(Attr.url, sizeof Attr.url)));
}

void TMsgForm::N8Click(TObject *) {
  itemType_ = -1;
  itemId_ = 0;
  Invalidate();
}

void TMsgForm::WndProc(TMessage &message) {
  if (message.Msg == WM_SHOW_NEWS_ITEM) {
    itemType_ = static_cast<int32_t>(message.WParam);
    itemId_ = static_cast<int32_t>(message.LParam);
    Invalidate();
    message.Result = 0;
    return;
  }
  // Escape: from a news text back to the list, from the list to the pane's
  // previous view.
  if (message.Msg == WM_KEYDOWN && message.WParam == VK_ESCAPE && news_ && itemType_ != -1) {
    N8Click(nullptr);
    return;
  }
  if (GoBackOnEscape(message)) return;
  TChildView::WndProc(message);
}

TMultiViewChild *MakeMsgForm(CViewPage *page, bool news, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                             EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  return new TMsgForm(page, news, &attr, data, history, node);
}
