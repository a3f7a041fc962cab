// Dragging a row's text out of a list onto a panel, driven by injected input.
#include <string>
#include <vector>

#include "platform/vcl/DragDrop.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinCtlStd.h"

using namespace vcltest;

namespace {

// Ends the drag as a quote list's source does: Escape cancels, releasing the
// left button drops.
class Source : public IDropSource {
 public:
  // No interface is handed out, and the out pointer is cleared as COM requires on failure.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Counts but never deletes: the object is a member of its list, and the count just shows whether
  // references balance.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    // Tested before the button, so Escape wins when both happen at once.
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
  // Starts at 1 for the owner; the fixture expects 1 again at the end.
  ULONG refs = 1;
};

// Takes text, records what it is told.
class Target : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject *data, DWORD, POINTL, DWORD *effect) override {
    calls.push_back("enter");
    FORMATETC f{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    *effect = DROPEFFECT_NONE;
    // The effect is already none here, so data without text is refused with nothing offered.
    if (data->QueryGetData(&f) != S_OK) return E_INVALIDARG;
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD *effect) override {
    // Repeated moves are logged as one "over", since their number depends on timing. back() needs
    // an earlier entry, which DragEnter supplies.
    if (calls.back() != "over") calls.push_back("over");
    return *effect != DROPEFFECT_NONE ? S_OK : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject *data, DWORD, POINTL p, DWORD *effect) override {
    calls.push_back("drop");
    dropped = platform::DataObjectText(data);
    // The point comes in screen coordinates, not the panel's.
    at = POINT{p.x, p.y};
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  ULONG refs = 1;
  std::vector<std::string> calls;
  std::string dropped;
  POINT at{};
};

// A list of rows 20 pixels high; pressing picks a row, moving with the left
// button held drags the row's text.
class RowList : public TCustomControl {
 public:
  explicit RowList(TComponent *owner) : TCustomControl(owner) {}
  std::vector<std::string> rows;
  int picked = -1;
  HRESULT result = E_FAIL;
  // This and E_FAIL are values the tests never expect, so a drag that did not run shows up.
  DWORD effect = 0xFFFF;
  Source source;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TCustomControl::MouseDown(button, shift, x, y);
    // With two rows, y = 25 picks row 1, while y = 45 gives 2, which is past the end and becomes
    // -1.
    picked = y / 20 < static_cast<int>(rows.size()) ? y / 20 : -1;
  }
  void MouseMove(TShiftState shift, int x, int y) override {
    TCustomControl::MouseMove(shift, x, y);
    if (!shift.Contains(ssLeft) || picked < 0) return;
    auto *data = new platform::TextDataObject(rows[static_cast<size_t>(picked)]);
    // Cleared before the drag starts, so a later move cannot start another one without a new
    // press.
    picked = -1;
    // Returns only when the source ends the drag; result and effect are set by then.
    result = DoDragDrop(data, &source, DROPEFFECT_COPY, &effect);
    // Gives up the reference that came with new.
    data->Release();
  }
};

// Places the list at x 0 to 100 and the panel at 150 to 300 on a borderless form, and registers
// just the panel as a drop target.
class DragDropTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(0, 0, 320, 200);
    list_ = new RowList(form_);
    list_->SetParent(form_);
    list_->SetBounds(0, 0, 100, 200);
    list_->rows = {"SH,600036", "SZ,000001"};
    panel_ = new TPanel(form_);
    panel_->SetParent(form_);
    panel_->SetBounds(150, 0, 150, 200);
    form_->Show();
    Pump();
    // Needs the panel's window, and target_ must outlive the registration.
    ASSERT_EQ(RegisterDragDrop(panel_->Handle(), &target_), S_OK);
  }
  void TearDown() override {
    // Must come before the base teardown, while the panel still exists. It also drops the
    // registration's reference, so the count below is back to 1.
    RevokeDragDrop(panel_->Handle());
    EXPECT_EQ(target_.refs, 1u);
    EXPECT_EQ(list_->source.refs, 1u);
    VclTest::TearDown();
  }

  // Presses on a row of the list and moves into the panel.
  void PressAndMoveToPanel(int row) {
    const POINT onRow{20, row * 20 + 5};
    platform::InjectMouse(list_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, onRow);
    // This move starts the drag once messages are pumped; the moves over the panel are then read
    // inside DoDragDrop's loop.
    platform::InjectMouse(list_->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{25, onRow.y});
    platform::InjectMouse(panel_->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{30, 40});
    platform::InjectMouse(panel_->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{40, 50});
  }

  TForm *form_ = nullptr;
  RowList *list_ = nullptr;
  TPanel *panel_ = nullptr;
  Target target_;
};

TEST_F(DragDropTest, ReleaseOverThePanelDropsTheRowsText) {
  PressAndMoveToPanel(1);
  // No key state is passed, so the source sees the left button up and answers with a drop.
  platform::InjectMouse(panel_->Handle(), WM_LBUTTONUP, 0, POINT{40, 50});
  Pump();
  EXPECT_EQ(list_->result, DRAGDROP_S_DROP);
  EXPECT_EQ(list_->effect, DROPEFFECT_COPY);
  EXPECT_EQ(target_.calls, (std::vector<std::string>{"enter", "over", "drop"}));
  EXPECT_EQ(target_.dropped, "SZ,000001");
  POINT expected{40, 50};
  ClientToScreen(panel_->Handle(), &expected);
  EXPECT_EQ(target_.at.x, expected.x);
  EXPECT_EQ(target_.at.y, expected.y);
}

TEST_F(DragDropTest, EscapeCancelsAndNothingIsDropped) {
  PressAndMoveToPanel(0);
  Key(VK_ESCAPE);
  // The drag has already been cancelled, so this release must not drop anything.
  platform::InjectMouse(panel_->Handle(), WM_LBUTTONUP, 0, POINT{40, 50});
  Pump();
  EXPECT_EQ(list_->result, DRAGDROP_S_CANCEL);
  EXPECT_EQ(list_->effect, DROPEFFECT_NONE);
  EXPECT_EQ(target_.calls, (std::vector<std::string>{"enter", "over", "leave"}));
  EXPECT_TRUE(target_.dropped.empty());
}

TEST_F(DragDropTest, LeavingThePanelAndReleasingElsewhereDropsNothing) {
  PressAndMoveToPanel(0);
  platform::InjectMouse(list_->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{50, 50});
  platform::InjectMouse(list_->Handle(), WM_LBUTTONUP, 0, POINT{50, 50});
  Pump();
  // The source asks for a drop on release, but the list is no registered target, so the drag ends
  // as cancelled.
  EXPECT_EQ(list_->result, DRAGDROP_S_CANCEL);
  EXPECT_EQ(list_->effect, DROPEFFECT_NONE);
  // The queue keeps only the last of the moves over the panel.
  EXPECT_EQ(target_.calls, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(DragDropTest, RegistrationIsOncePerWindow) {
  Target other;
  // A refused registration must leave no reference behind, which the last check confirms.
  EXPECT_EQ(RegisterDragDrop(panel_->Handle(), &other), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RegisterDragDrop(nullptr, &other), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(RevokeDragDrop(list_->Handle()), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(other.refs, 1u);
}

TEST(TextDataObject, OffersOnlyTextInGlobalMemory) {
  auto *data = new platform::TextDataObject("SH,600036");
  FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  // A copy that differs in the format alone, so a refusal can have no other cause.
  FORMATETC other = text;
  other.cfFormat = 15;
  EXPECT_EQ(data->QueryGetData(&text), S_OK);
  EXPECT_EQ(data->QueryGetData(&other), DV_E_FORMATETC);
  EXPECT_EQ(data->QueryGetData(nullptr), E_INVALIDARG);
  STGMEDIUM medium{};
  EXPECT_EQ(data->GetData(&other, &medium), DV_E_FORMATETC);
  ASSERT_EQ(data->GetData(&text, &medium), S_OK);
  ASSERT_EQ(medium.tymed, TYMED_HGLOBAL);
  EXPECT_STREQ(static_cast<const char *>(GlobalLock(medium.hGlobal)), "SH,600036");
  GlobalUnlock(medium.hGlobal);
  // Kept aside because the handle is needed after the medium has been released.
  HGLOBAL memory = medium.hGlobal;
  ReleaseStgMedium(&medium);
  // The medium freed its memory: the handle is no longer a block.
  EXPECT_EQ(GlobalLock(memory), nullptr);
  // Zero shows that GetData left no reference to the object behind.
  EXPECT_EQ(data->Release(), 0u);
}

}  // namespace
