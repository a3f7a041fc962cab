// The news or web view of a pane (kind 0x2003): with the news flag it lists
// the headlines of the news index newest first and shows an item's text
// (message 1025, a double click or Enter on a headline), with "返回" back to
// the list; else it shows the attributes' address in its web browser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "marketdata/NewsIndex.h"
#include "platform/vcl/WebBrowser.h"
#include "views/TChildView.h"

// Show one news item: first parameter the news type, second the item id.
constexpr UINT WM_SHOW_NEWS_ITEM = 1025;
// The headlines a news view lists at most.
constexpr int kNewsListed = 200;

class TMsgForm : public TChildView {
 public:
  TMsgForm(CViewPage *page, bool news, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
           MVNODE *node);

  bool NewsMode() const { return news_; }
  // The item whose text is shown; type -1 while the list is.
  int32_t ItemType() const { return itemType_; }
  int32_t ItemId() const { return itemId_; }
  // Back from the news text to the list, filled again from the index.
  void N8Click(TObject *sender);
  // Fills the list from the news index, newest first.
  void RefreshList();
  // Shows the text of the item with the id (of the type; any type for 0).
  void ShowItem(int32_t type, int32_t id);

  // News mode only: the list, and the text with its bar and "返回".
  TListBox *NewsList = nullptr;
  TPanel *TextBar = nullptr;
  TLabel *TitleLabel = nullptr;
  TButton *BackButton = nullptr;
  TMemo *NewsText = nullptr;
  // Web mode only.
  TCppWebBrowser *CppWebBrowser1 = nullptr;

  void WndProc(TMessage &message) override;

 private:
  void OpenSelected();
  bool news_;
  int32_t itemType_ = -1;
  int32_t itemId_ = 0;
  std::vector<NEWSITEM> listed_;  // the list's rows
};

// A headline as the news list shows it: "  MM/DD hh:mm title", "★" before
// a marked one's title.
std::string NewsLine(const NEWSITEM &item);
// Where an item's text is kept: "%sdata\info\news\<id>.txt" under the data root.
std::string NewsTextPath(int32_t id);

TMultiViewChild *MakeMsgForm(CViewPage *page, bool news, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                             EArray<VIEW_ATTR_15> *history, MVNODE *node);
