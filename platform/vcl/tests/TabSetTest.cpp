// The tab set: layout by caption, selection by a press that OnChange may
// refuse, and a derived set taking the press over through WndProc.
#include "platform/vcl/TabSet.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

class TabSetTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBounds(0, 0, 300, 100);
    form_->Show();
    Pump();
  }
  // A template, so that a derived tab set gets the same place and captions as the plain one.
  template <class T>
  T *Make() {
    auto *tabs = new T(form_);
    tabs->SetParent(form_);
    tabs->SetBounds(0, 50, 200, 20);
    // The six captions need more than the 200 pixels of width, which the test of tabs that do not
    // fit relies on.
    for (const char *t : {"自选", "上证A股", "深证A股", "创业板", "中小板", "沪深300"}) tabs->Tabs()->Add(t);
    return tabs;
  }
  void Press(TTabSet *tabs, int x) {
    platform::InjectMouse(tabs->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{x, 5});
    platform::InjectMouse(tabs->Handle(), WM_LBUTTONUP, 0, POINT{x, 5});
    Pump();
  }
  TForm *form_ = nullptr;
};

TEST_F(TabSetTest, TabsRunFromTheStartMarginAndThoseThatDoNotFitAreNotShown) {
  TTabSet *tabs = Make<TTabSet>();
  const RECT first = tabs->ItemRect(0);
  EXPECT_EQ(first.left, 5);
  EXPECT_EQ(tabs->ItemRect(1).left, first.right);
  EXPECT_GT(tabs->ItemRect(1).right - tabs->ItemRect(1).left, first.right - first.left);  // longer caption
  // A tab that is not shown reports 0 here instead of a position beyond the edge.
  EXPECT_EQ(tabs->ItemRect(5).right, 0);  // past the end margin
  EXPECT_EQ(tabs->ItemAtPos(POINT{first.left, 5}), 0);
  // x = 2 lies before the start margin of 5, and 199 below lies in the end margin; neither belongs
  // to a tab.
  EXPECT_EQ(tabs->ItemAtPos(POINT{2, 5}), -1);
  EXPECT_EQ(tabs->ItemAtPos(POINT{199, 5}), -1);
}

TEST_F(TabSetTest, APressSelectsUnlessOnChangeRefuses) {
  TTabSet *tabs = Make<TTabSet>();
  int asked = -1;
  bool allow = true;
  // The answer goes back through ok, and asked keeps the index offered even when it is refused.
  tabs->OnChange = [&](TObject *, int newTab, bool &ok) {
    asked = newTab;
    ok = allow;
  };
  const RECT second = tabs->ItemRect(1);
  Press(tabs, second.left + 2);
  EXPECT_EQ(tabs->TabIndex(), 1);
  allow = false;
  Press(tabs, tabs->ItemRect(2).left + 2);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(tabs->TabIndex(), 1);
  tabs->Tabs()->Clear();
  EXPECT_EQ(tabs->TabIndex(), -1);
}

// A derived set that answers presses itself, as an owner-drawn strip does.
class OwnTabs : public TTabSet {
 public:
  using TTabSet::TTabSet;
  int presses = 0;

 protected:
  // Returning without the base call keeps the press from selecting a tab. The other messages, the
  // release among them, still reach the base.
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_LBUTTONDOWN) {
      ++presses;
      message.Result = 0;
      return;
    }
    TTabSet::WndProc(message);
  }
};

TEST_F(TabSetTest, ADerivedSetCanTakeThePressOver) {
  OwnTabs *tabs = Make<OwnTabs>();
  Press(tabs, tabs->ItemRect(1).left + 2);
  EXPECT_EQ(tabs->presses, 1);
  // The release alone selects nothing, so the set keeps its initial state without a selection.
  EXPECT_EQ(tabs->TabIndex(), -1);
}

}  // namespace
