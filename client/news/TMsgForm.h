// The news or web view of a pane (kind 0x2003): with the news flag it shows
// news, else the attributes' address in its web browser.
#pragma once

#include <cstdint>

#include "platform/vcl/WebBrowser.h"
#include "views/TChildView.h"

// Show one news item: first parameter the news type, second the item id.
constexpr UINT WM_SHOW_NEWS_ITEM = 1025;

class TMsgForm : public TChildView {
 public:
  TMsgForm(CViewPage *page, bool news, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
           MVNODE *node);

  bool NewsMode() const { return news_; }
  // The item whose text is shown; type -1 while the list is.
  int32_t ItemType() const { return itemType_; }
  int32_t ItemId() const { return itemId_; }
  // Back from the news text to the list.
  void N8Click(TObject *sender);

  // Web mode only.
  TCppWebBrowser *CppWebBrowser1 = nullptr;

  void WndProc(TMessage &message) override;

 private:
  bool news_;
  int32_t itemType_ = -1;
  int32_t itemId_ = 0;
};

TMultiViewChild *MakeMsgForm(CViewPage *page, bool news, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                             EArray<VIEW_ATTR_15> *history, MVNODE *node);
