/*
 * Builds one of two views from a flag fixed at construction: a browser sent to the attributes'
 * URL, or a headline list and a text memo that take turns in the same area. A double click, Enter
 * and message 1025 end in ShowItem, which swaps the list for the text; N8Click swaps back and
 * refills the list. itemType_ doubles as the state switch, with -1 for the list, and WndProc
 * chooses the meaning of Escape and Enter by it.
 */
#include "news/TMsgForm.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "controls/XPButton.h"
#include "marketdata/DataRoot.h"
#include "news/ViewText.h"

namespace {

constexpr char kUpdatingLine[] = "◇ 正在补全新闻，请稍候...";
constexpr char kNoNewsLine[] = "暂无新闻。";

// Searches from the end, so of two entries with the same id the later one is found. The result
// points into the index's own array: use it at once and don't keep it.
const NEWSITEM *FindItem(int32_t type, int32_t id) {
  if (!NewsIndex || !NewsIndex->entries) return nullptr;
  for (int i = NewsIndex->count - 1; i >= 0; --i) {
    const NEWSITEM &item = NewsIndex->entries[i];
    if (item.id == id && (type == 0 || NewsType(item) == static_cast<uint32_t>(type))) return &item;
  }
  return nullptr;
}

}  // namespace

namespace {

// "M/DD h:mm", each number in the width the list gives it.
std::string NewsTime(const NEWSITEM &item, const char *format) {
  // The low 20 bits hold a date whose last four decimal digits are month and day, the bits above
  // them the time as hhmm. A date of 240305 leaves 305, so month 3 and day 5; a time of 1031 gives
  // 10 and 31.
  const uint32_t mmdd = (item.dateTime & 0xFFFFF) % 10000;
  const uint32_t hhmm = item.dateTime >> 20;
  char text[32];
  // The caller's format must take exactly four unsigned numbers, in the order month, day, hour,
  // minute.
  std::snprintf(text, sizeof text, format, mmdd / 100, mmdd % 100, hhmm / 100 % 100, hhmm % 100);
  return text;
}

}  // namespace

std::string NewsLine(const NEWSITEM &item) {
  // The title is cut by strnlen because it may fill its field without a terminating zero.
  return NewsTime(item, "  %2u/%02u %2u:%02u ") + (item.flagsAndType & 1 ? "★" : "") +
         std::string(item.title, strnlen(item.title, sizeof item.title));
}

std::string NewsTextPath(int32_t id) { return std::string(kDataRoot) + "data\\info\\news\\" + std::to_string(id) + ".txt"; }

TMsgForm::TMsgForm(CViewPage *page, bool news, const VIEW_ATTR_15 *attr, MVCDATA_16 *data,
                   EArray<VIEW_ATTR_15> *history, MVNODE *node)
    : TChildView(page, attr, data, history, node), news_(news) {
  if (attr) Attr = *attr;
  Attr.kind = kViewNews;
  // Web mode returns early, so the list, bar, label and memo stay null; methods that touch them
  // must first test news_ or NewsList.
  if (!news_) {
    CppWebBrowser1 = new TCppWebBrowser(this);
    CppWebBrowser1->SetParent(this);
    CppWebBrowser1->SetAlign(alClient);
    CppWebBrowser1->Navigate(std::string(Attr.url, strnlen(Attr.url, sizeof Attr.url)));
    return;
  }
  NewsList = new TListBox(this);
  NewsList->SetParent(this);
  NewsList->SetAlign(alClient);
  StyleTextControl(NewsList);
  NewsList->OnDblClick = [this](TObject *) { OpenSelected(); };
  // The list box has the focus while it shows, so Enter and Escape reach WndProc only by being
  // forwarded.
  ForwardViewKeys(NewsList, this, {VK_RETURN, VK_ESCAPE});
  TextBar = new TPanel(this);
  TextBar->SetParent(this);
  TextBar->SetHeight(28);
  TextBar->SetAlign(alTop);
  TextBar->SetVisible(false);
  BackButton = new vexon::controls::TXPButton(this);
  BackButton->SetParent(TextBar);
  BackButton->SetBounds(4, 3, 60, 22);
  BackButton->SetCaption("返回");
  BackButton->OnClick = [this](TObject *sender) { N8Click(sender); };
  TitleLabel = new TLabel(this);
  TitleLabel->SetParent(TextBar);
  TitleLabel->SetBounds(72, 7, 600, 16);
  NewsText = NewTextMemo(this);
  ForwardViewKeys(NewsText, this, {VK_ESCAPE});
  NewsText->SetVisible(false);
  RefreshList();
}

void TMsgForm::RefreshList() {
  if (!NewsList) return;
  NewsList->Items()->Clear();
  listed_.clear();
  // The notice is a row without an entry in listed_, which is how OpenSelected knows not to open
  // it.
  if (NewsIndex && NewsIndex->updating) {
    NewsList->Items()->Add(kUpdatingLine);
    return;
  }
  NEWSITEM latest[kNewsListed];
  const int n = NewsIndex ? NewsIndex->GetLatest(0, latest, kNewsListed) : 0;
  // GetLatest gives the newest last, so the walk runs backwards: with n = 3, latest[2] becomes row
  // 0 and listed_[0]. Both are filled in step, as the row number is the only link between them.
  for (int i = n - 1; i >= 0; --i) {
    listed_.push_back(latest[i]);
    NewsList->Items()->Add(NewsLine(latest[i]));
  }
  if (listed_.empty()) NewsList->Items()->Add(kNoNewsLine);
  else NewsList->SetItemIndex(0);
}

void TMsgForm::OpenSelected() {
  const int row = NewsList ? NewsList->ItemIndex() : -1;
  // Refuses no selection (-1) and also row 0 when it is only a notice, since listed_ is then
  // empty.
  if (row < 0 || static_cast<size_t>(row) >= listed_.size()) return;
  const NEWSITEM &item = listed_[static_cast<size_t>(row)];
  ShowItem(static_cast<int32_t>(NewsType(item)), item.id);
}

void TMsgForm::ShowItem(int32_t type, int32_t id) {
  // Set before the mode test, so the item is recorded in web mode too. A type of 0 is kept as
  // given and still counts as a text being shown.
  itemType_ = type;
  itemId_ = id;
  if (!news_) return;
  // Looked up in the index rather than in listed_, so a message can open an item that the list
  // doesn't hold.
  const NEWSITEM *item = FindItem(type, id);
  std::string text;
  if (!item) {
    TitleLabel->SetCaption("");
    text = "找不到这条新闻。";
  } else {
    const std::string title(item->title, strnlen(item->title, sizeof item->title));
    TitleLabel->SetCaption(title);
    std::string body;
    if (!ReadViewText(NewsTextPath(item->id), body)) body = "这条新闻的正文暂时无法取得。";
    text = title + "\r\n" + NewsTime(*item, "%u/%02u %u:%02u") + "\r\n\r\n" + body;
  }
  NewsText->SetText(text);
  // List and memo both fill the client area, so one is hidden before the other is shown; Realign
  // then makes room for the bar.
  NewsList->SetVisible(false);
  TextBar->SetVisible(true);
  NewsText->SetVisible(true);
  Realign();
  Invalidate();
}

void TMsgForm::N8Click(TObject *) {
  itemType_ = -1;
  itemId_ = 0;
  if (news_) {
    TextBar->SetVisible(false);
    NewsText->SetVisible(false);
    RefreshList();
    NewsList->SetVisible(true);
    Realign();
  }
  Invalidate();
}

void TMsgForm::WndProc(TMessage &message) {
  if (message.Msg == WM_SHOW_NEWS_ITEM) {
    ShowItem(static_cast<int32_t>(message.WParam), static_cast<int32_t>(message.LParam));
    message.Result = 0;
    return;
  }
  // Escape: from a news text back to the list, from the list to the pane's
  // previous view.
  if (message.Msg == WM_KEYDOWN && message.WParam == VK_ESCAPE && news_ && itemType_ != -1) {
    // Returning here keeps this Escape from GoBackOnEscape below, which would leave the whole view
    // instead of just the text.
    N8Click(nullptr);
    return;
  }
  if (message.Msg == WM_KEYDOWN && message.WParam == VK_RETURN && news_ && itemType_ == -1) {
    OpenSelected();
    return;
  }
  if (GoBackOnEscape(message)) return;
  TChildView::WndProc(message);
}

TMultiViewChild *MakeMsgForm(CViewPage *page, bool news, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                             EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  return new TMsgForm(page, news, &attr, data, history, node);
}
