#include <vector>

#include "client/controls/tests/FrameProbe.h"
#include "controls/TXPListBox.h"
#include "platform/win/WinCtlStd.h"

using namespace controlstest;
using namespace vexon::controls;

namespace {

class ListBox : public FrameProbe {
 public:
  TXPListBox *Filled(int items) {
    auto *list = Place<TXPListBox>(10, 10, 150, 100);
    for (int i = 0; i < items; ++i) list->Items()->Add("item " + std::to_string(i));
    return list;
  }
};

struct Drawn {
  HDC dc;
  int index;
  RECT rect;
  TOwnerDrawState state;
};

}  // namespace

// With an owner-draw style the second event draws every item and the first
// one never runs; the state set carries every bit of the item state.
TEST_F(ListBox, SecondDrawEventReplacesTheFirstInOwnerDrawStyles) {
  auto *list = Filled(3);
  list->SetStyle(lbOwnerDrawFixed);
  int firstEvent = 0;
  list->OnDrawItem = [&](TWinControl *, int, RECT, TOwnerDrawState) { ++firstEvent; };
  std::vector<Drawn> drawn;
  list->OnDrawItem2 = [&](TObject *sender, HDC dc, int index, const RECT &rect, TOwnerDrawState state) {
    EXPECT_EQ(sender, list);
    drawn.push_back({dc, index, rect, state});
  };
  list->SetItemIndex(1);
  ShowAll();
  EXPECT_EQ(firstEvent, 0);
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_NE(drawn[0].dc, nullptr);
  EXPECT_EQ(drawn[0].rect.top, 0);
  EXPECT_EQ(drawn[1].rect.top, list->ItemHeight());

  // Every state bit, through the message the parent reflects.
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_LISTBOX;
  di.itemID = 2;
  di.hwndItem = list->Handle();
  di.itemState = ODS_SELECTED | ODS_GRAYED | ODS_DISABLED | ODS_CHECKED | ODS_FOCUS | ODS_DEFAULT | ODS_HOTLIGHT |
                 ODS_INACTIVE | ODS_NOACCEL | ODS_NOFOCUSRECT | ODS_COMBOBOXEDIT;
  drawn.clear();
  EXPECT_EQ(list->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di)), 1);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].state, (TOwnerDrawState{odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault,
                                             odHotLight, odInactive, odNoAccel, odNoFocusRect, odComboBoxEdit}));
  // Another control's item, or another control type: nothing drawn, still
  // answered, and the base drawing is skipped.
  di.hwndItem = form_->Handle();
  drawn.clear();
  EXPECT_EQ(list->Perform(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di)), 1);
  di.hwndItem = list->Handle();
  di.CtlType = ODT_COMBOBOX;
  EXPECT_EQ(list->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di)), 1);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(firstEvent, 0);
}

TEST_F(ListBox, StandardStyleDrawsAsTheBaseList) {
  auto *list = Filled(3);
  int second = 0;
  list->OnDrawItem2 = [&](TObject *, HDC, int, const RECT &, TOwnerDrawState) { ++second; };
  ShowAll();
  EXPECT_EQ(second, 0);
  // The texts are there: dark glyph pixels in the first row.
  int dark = 0;
  for (int x = 1; x < 60; ++x)
    if (At(list, x + 1, 1 + 6) == ColorToRGB(clWindowText)) ++dark;
  EXPECT_GT(dark, 0);
}

// The scroll events follow the list's own scrolling, with the code and the
// position of the message.
TEST_F(ListBox, ScrollEventsFireAfterTheListScrolled) {
  auto *list = Filled(40);
  ShowAll();
  std::vector<std::pair<UINT, UINT>> v, h;
  int topSeen = -1;
  list->OnVScroll = [&](TObject *sender, UINT code, UINT pos) {
    EXPECT_EQ(sender, list);
    v.emplace_back(code, pos);
    topSeen = list->TopIndex();
  };
  list->OnHScroll = [&](TObject *, UINT code, UINT pos) { h.emplace_back(code, pos); };
  SendMessageA(list->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], std::make_pair(static_cast<UINT>(SB_LINEDOWN), 0u));
  EXPECT_EQ(topSeen, 1);
  SendMessageA(list->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
  EXPECT_EQ(v.back(), std::make_pair(static_cast<UINT>(SB_THUMBPOSITION), 5u));
  SendMessageA(list->Handle(), WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 3), 0);
  EXPECT_EQ(h, (std::vector<std::pair<UINT, UINT>>{{SB_LINEDOWN, 3}}));
}
