// The news view's list from the news index and an item's text with "返回",
// and the company-information view's text of the shown instrument, paged
// like the charts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "news/TMsgForm.h"
#include "news/TTextForm.h"
#include "views/PagingList.h"
#include "views/tests/PaneFixture.h"
#include "views/tests/SearchMarkets.h"

using platform::testing::TempDir;

namespace {

class NewsViewsTest : public panetest::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    TMarketData *stocks = markets_.Add(1000, 0, {{"600001", "股一", ""}, {"600002", "股二", ""}, {"..\\x", "坏", ""}});
    std::strcpy(stocks->info.folder, "sh");
    CreateNewsIndex();
  }
  void TearDown() override {
    DestroyNewsIndex();
    PaneTest::TearDown();
  }
  // Items oldest first: {type, marked, MMDD, hhmm, id, title}, dated YYMMDD.
  struct Item {
    uint32_t type;
    bool marked;
    uint32_t mmdd, hhmm;
    int32_t id;
    const char *title;
  };
  static void Index(const std::vector<Item> &items) {
    MemFree(NewsIndex->entries);
    NewsIndex->entries = static_cast<NEWSITEM *>(MemAlloc(sizeof(NEWSITEM) * items.size()));
    NewsIndex->count = NewsIndex->capacity = static_cast<int32_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      NEWSITEM &n = NewsIndex->entries[i];
      std::memset(&n, 0, sizeof n);
      n.flagsAndType = items[i].type << 1 | (items[i].marked ? 1 : 0);
      n.dateTime = items[i].hhmm << 20 | (240000 + items[i].mmdd);
      n.id = items[i].id;
      std::snprintf(n.title, sizeof n.title, "%s", items[i].title);
    }
  }
  static std::vector<std::string> Lines(TListBox *list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->Items()->Count(); ++i) lines.push_back(list->Items()->Strings(i));
    return lines;
  }
  TMsgForm *News() {
    VIEW_ATTR_15 attr{};
    auto *view = new TMsgForm(page_, true, &attr, nullptr, nullptr, nullptr);
    view->SetBounds(0, 0, 400, 300);
    return view;
  }
  TTextForm *Info(const STKPTR &key) {
    VIEW_ATTR_15 attr{};
    attr.stock = KeyBytes{key.market, key.cls, key.index};
    auto *view = new TTextForm(page_, &attr, nullptr, nullptr, nullptr);
    view->SetBounds(0, 0, 400, 300);
    return view;
  }

  searchtest::SearchMarkets markets_;
};

TEST_F(NewsViewsTest, TheNewsViewListsNewestFirstAndShowsAnItemUntilBack) {
  Index({{1, false, 315, 930, 11, "早盘综述"}, {2, true, 315, 1015, 12, "央行公告"}, {1, false, 315, 1102, 13, "午间快讯"}});
  TempDir::Write("../data/info/news/12.txt", "第一段。\n第二段。");
  TMsgForm *view = News();
  EXPECT_EQ(Lines(view->NewsList), (std::vector<std::string>{"   3/15 11:02 午间快讯", "   3/15 10:15 ★央行公告",
                                                             "   3/15  9:30 早盘综述"}));

  // 1025 with the type and id, as the status bar's ticker sends it.
  SendMessageA(view->Handle(), WM_SHOW_NEWS_ITEM, 2, 12);
  EXPECT_FALSE(view->NewsList->Visible());
  EXPECT_TRUE(view->NewsText->Visible());
  EXPECT_EQ(view->TitleLabel->Caption(), "央行公告");
  EXPECT_EQ(view->NewsText->Text(), "央行公告\r\n3/15 10:15\r\n\r\n第一段。\r\n第二段。");
  view->BackButton->Click();
  EXPECT_TRUE(view->NewsList->Visible());
  EXPECT_FALSE(view->NewsText->Visible());
  EXPECT_EQ(view->ItemType(), -1);

  // Enter on a headline opens it; its text may not have come yet.
  view->NewsList->SetItemIndex(0);
  SendMessageA(view->NewsList->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(view->ItemId(), 13);
  EXPECT_EQ(view->NewsText->Text(), "午间快讯\r\n3/15 11:02\r\n\r\n这条新闻的正文暂时无法取得。");
  // Escape goes back to the list from the text.
  SendMessageA(view->NewsText->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(view->NewsList->Visible());
  // An item of another type, or one the index does not hold.
  SendMessageA(view->Handle(), WM_SHOW_NEWS_ITEM, 1, 12);
  EXPECT_EQ(view->NewsText->Text(), "找不到这条新闻。");
  view->N8Click(nullptr);

  // An empty index, and one being completed, say so.
  Index({});
  view->RefreshList();
  EXPECT_EQ(Lines(view->NewsList), std::vector<std::string>{"暂无新闻。"});
  NewsIndex->updating = 1;
  view->RefreshList();
  EXPECT_EQ(Lines(view->NewsList), std::vector<std::string>{"◇ 正在补全新闻，请稍候..."});
  delete view;
}

TEST_F(NewsViewsTest, TheCompanyViewShowsTheInstrumentsTextOrSaysThereIsNone) {
  TempDir::Write("../data/sh/f10/600001.txt", "公司概况\n主营业务");
  TTextForm *view = Info(STKPTR(0, 0, 0));
  EXPECT_EQ(view->TitleLabel->Caption(), "股一(600001) 公司资料");
  EXPECT_EQ(view->Text->Text(), "公司概况\r\n主营业务");

  // Paged like a chart: through the block's neighbours, here the market's.
  SendMessageA(view->Text->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(+view->Attr.stock.index, 1);
  EXPECT_EQ(view->Text->Text(), kNoCompanyInfo);
  // A code that is no file name reads nothing.
  SendMessageA(view->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(+view->Attr.stock.index, 2);
  EXPECT_EQ(CompanyInfoPath(STKPTR(0, 0, 2)), "");
  EXPECT_EQ(view->Text->Text(), kNoCompanyInfo);

  // With a paging list handed over, through the list.
  PagingList *list = NewPagingList(2);
  list->entries[0] = STKPTR(0, 0, 1);
  list->entries[1] = STKPTR(0, 0, 0);
  view->TakePaging(PagingRef{0, list});
  SendMessageA(view->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(+view->Attr.stock.index, 0);
  EXPECT_EQ(view->Text->Text(), "公司概况\r\n主营业务");
  SendMessageA(view->Handle(), WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(+view->Attr.stock.index, 1);
  // The company-information command's linked view is told the instrument.
  EXPECT_EQ(view->Notify(1, STKPTR(0, 0, 0), 0, 0), 1);
  EXPECT_EQ(view->Text->Text(), "公司概况\r\n主营业务");
  delete view;
}

}  // namespace
