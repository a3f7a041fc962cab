// The procedures put in front of the trading area's controls: the styled
// list headers, the grey hint of an empty contract box and the notice
// text's links, each passing what it does not handle to the procedure the
// window had before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/StyledLook.h"
#include "controls/tests/PaintProbe.h"
#include "mainwindow/TradingHelpersProcs.h"
#include "platform/display/Display.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/RichEdit.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinRichEdit.h"

using controltest::Rgb;

namespace {

// The same value serves two checks: a raw pixel in HintShows and the text colour in a drawing
// record.
constexpr COLORREF kGrey = RGB(128, 128, 128);

// A pixel of a window's client area on its top-level window's surface.
COLORREF Pixel(HWND h, int x, int y) {
  // The surface covers the whole top-level window, frame included, so the client point goes to
  // screen coordinates first and then loses the window's origin. With the window at (100, 50) and
  // the control's client area at (110, 80), the point (9, 6) is (119, 86) on the screen and (19,
  // 36) on the surface.
  POINT p{x, y};
  ClientToScreen(h, &p);
  HWND root = GetAncestor(h, GA_ROOT);
  RECT top{};
  GetWindowRect(root, &top);
  auto s = platform::display::WindowSurface(root);
  const int sx = p.x - top.left, sy = p.y - top.top;
  // CLR_INVALID has its high byte set, which no RGB value has, so a point that cannot be read
  // equals no expected colour.
  if (!s || !s->Contains(sx, sy)) return CLR_INVALID;
  return platform::gdi::PixelToColor(s->Get(sx, sy));
}

class TradingProcs : public controltest::ControlTest {};

TEST_F(TradingProcs, TradeListHeadersArePaintedInTheStyledLook) {
  auto *list = new TListView(form_);
  list->SetParent(form_);
  list->SetBounds(10, 10, 300, 120);
  list->SetViewStyle(vsReport);
  list->Columns()->Add()->SetCaption("合约");
  list->Columns()->Items(0)->SetWidth(80);
  ShowForm();
  HWND header = reinterpret_cast<HWND>(SendMessageA(list->Handle(), LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  const WNDPROC before = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(header, GWLP_WNDPROC));
  // An index past the headers is refused, and the refusal must leave the list usable: the install
  // on the next line has to succeed.
  EXPECT_FALSE(InstallTradeListHeaderProc(kTradeListHeaderCount, list->Handle()));
  ASSERT_TRUE(InstallTradeListHeaderProc(kPositionListHeader, list->Handle()));
  EXPECT_FALSE(InstallTradeListHeaderProc(kPositionListHeader, list->Handle())) << "only once";
  // UpdateWindow paints at once instead of through the message loop, so the pixels read below come
  // from the new procedure.
  InvalidateRect(header, nullptr, TRUE);
  UpdateWindow(header);
  RECT rc{};
  GetClientRect(header, &rc);
  // The only column is 80 wide, so x 150 lies in the empty part of the header to the right of it.
  // The client rectangle's bottom is exclusive, which makes bottom - 1 the last row.
  EXPECT_EQ(Rgb(Pixel(header, 150, 1)), Rgb(RGB(255, 255, 255)));
  EXPECT_EQ(Rgb(Pixel(header, 150, rc.bottom - 1)), Rgb(vexon::controls::palette::FlatFrame));
  EXPECT_EQ(Rgb(Pixel(header, 80, 2)), Rgb(vexon::controls::palette::FlatFrame)) << "the item's right edge";
  // What the header does besides painting is still its own.
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_NE(before, reinterpret_cast<WNDPROC>(GetWindowLongPtrA(header, GWLP_WNDPROC)));
}

// The install takes the combo box's handle, while typing, painting and pixel checks go to the edit
// window inside it, kept in edit_.
class ContractBox : public TradingProcs {
 protected:
  void SetUp() override {
    TradingProcs::SetUp();
    box_ = new TComboBox(form_);
    box_->SetParent(form_);
    box_->SetBounds(10, 10, 160, 22);
    ShowForm();
    // A negative height asks for the character height, here 12 pixels; the hint test expects this
    // height and face back in the drawing record.
    font_ = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    SendMessageA(box_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    edit_ = box_->EditHandle();
    ASSERT_NE(edit_, nullptr);
    ASSERT_TRUE(InstallContractEditProc(kOrderPanelContractBox, box_->Handle()));
    // Lets the pending paint run, so that each test starts from a box already painted by the new
    // procedure.
    Pump();
  }
  void TearDown() override {
    // WM_SETFONT does not hand the font over to the window, so the fixture deletes it, and only
    // after the base teardown is through with the controls.
    TradingProcs::TearDown();
    DeleteObject(font_);
  }

  // The second character of the hint (a full-width one from x 6 on) is a
  // grey box of the test font.
  bool HintShows() const { return Pixel(edit_, 9, 6) == kGrey; }

  TComboBox *box_ = nullptr;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(ContractBox, AnEmptyBoxShowsTheGreyHintInItsOwnFont) {
  platform::gdi::DrawRecorder recorder;
  {
    // Recording lasts only for this block, so the record found below belongs to this one repaint.
    platform::gdi::ScopedDrawRecording recording(recorder);
    InvalidateRect(edit_, nullptr, TRUE);
    UpdateWindow(edit_);
  }
  const platform::gdi::DrawRecord *hint = recorder.FindText(" 请选择商品");
  ASSERT_NE(hint, nullptr) << recorder.Dump();
  // One space and five Chinese characters of two bytes each: 1 + 5 * 2 = 11.
  EXPECT_EQ(hint->text.size(), 11u);
  ASSERT_FALSE(hint->points.empty());
  EXPECT_EQ(hint->points[0].x, 0);
  EXPECT_EQ(hint->points[0].y, 0);
  EXPECT_EQ(Rgb(hint->textColor), Rgb(kGrey));
  EXPECT_EQ(hint->face, "宋体");
  EXPECT_EQ(hint->fontHeight, -12);
  EXPECT_TRUE(HintShows());
  EXPECT_FALSE(InstallContractEditProc(kOrderPanelContractBox, box_->Handle())) << "only once";
}

TEST_F(ContractBox, TheHintGoesWithTextAndComesBackAtOnce) {
  SetFocus(edit_);
  SendMessageA(edit_, WM_CHAR, 'S', 0);
  Pump();
  EXPECT_FALSE(HintShows());
  platform::gdi::DrawRecorder recorder;
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    InvalidateRect(edit_, nullptr, TRUE);
    UpdateWindow(edit_);
  }
  EXPECT_EQ(recorder.FindText(" 请选择商品"), nullptr) << "no hint over text";

  // Backspace deletes the last character; the key's release shows the hint
  // before any paint.
  SendMessageA(edit_, WM_KEYDOWN, VK_BACK, 0);
  SendMessageA(edit_, WM_CHAR, VK_BACK, 0);
  // Drops the pending update region, so no WM_PAINT can draw the hint. The grey pixel that appears
  // after WM_KEYUP must then come from the handling of the key's release itself.
  ValidateRect(edit_, nullptr);
  EXPECT_FALSE(HintShows());
  SendMessageA(edit_, WM_KEYUP, VK_BACK, 0);
  EXPECT_TRUE(HintShows());

  // Delete as well; a release with text left shows nothing.
  SendMessageA(edit_, WM_CHAR, 'A', 0);
  SendMessageA(edit_, WM_CHAR, 'B', 0);
  Pump();
  // Only the release is sent, with "AB" still in the box: the key alone must not bring the hint,
  // the text has to be empty too.
  SendMessageA(edit_, WM_KEYUP, VK_DELETE, 0);
  EXPECT_FALSE(HintShows());
  // With everything selected, one Delete removes both characters.
  SendMessageA(edit_, EM_SETSEL, 0, -1);
  SendMessageA(edit_, WM_KEYDOWN, VK_DELETE, 0);
  ValidateRect(edit_, nullptr);
  SendMessageA(edit_, WM_KEYUP, VK_DELETE, 0);
  EXPECT_TRUE(HintShows());
}

TEST_F(ContractBox, TextSetEmptyFromCodeShowsTheHint) {
  SetWindowTextA(edit_, "SR1405");
  Pump();
  EXPECT_FALSE(HintShows());
  char text[16] = {};
  GetWindowTextA(edit_, text, sizeof text);
  EXPECT_STREQ(text, "SR1405") << "the edit keeps its own handling";
  // No Pump follows, so the hint has to be drawn before SetWindowTextA returns.
  SetWindowTextA(edit_, "");
  EXPECT_TRUE(HintShows());
  // Replacing a part of the text by nothing leaves the rest without a hint.
  SetWindowTextA(edit_, "SR1405");
  Pump();
  // Selects "SR"; replaced by nothing it leaves "1405". An empty replacement string therefore does
  // not mean an empty box.
  SendMessageA(edit_, EM_SETSEL, 0, 2);
  SendMessageA(edit_, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
  EXPECT_FALSE(HintShows());
}

// Global because the opener is a plain function that carries no fixture pointer; SetUp empties it
// for each test.
std::vector<std::string> g_opened;
void RecordLink(HWND, const char *address) { g_opened.emplace_back(address); }

class NoticeLinks : public TradingProcs {
 protected:
  void SetUp() override {
    TradingProcs::SetUp();
    panel_ = new TPanel(form_);
    panel_->SetParent(form_);
    panel_->SetBounds(0, 0, 400, 280);
    rich_ = new TRichEdit(panel_);
    rich_->SetParent(panel_);
    rich_->SetBounds(5, 5, 390, 270);
    ShowForm();
    HWND h = rich_->Handle();
    // Detection is switched on before any test sets its text, so that addresses are marked as
    // links when the text arrives.
    SendMessageA(h, EM_AUTOURLDETECT, TRUE, 0);
    // Adds to the mask already set. Without ENM_LINK the rich edit sends no EN_LINK at all.
    SendMessageA(h, EM_SETEVENTMASK, 0, SendMessageA(h, EM_GETEVENTMASK, 0, 0) | ENM_LINK);
    // Installed on the panel, since a control's WM_NOTIFY goes to its parent window.
    ASSERT_TRUE(InstallNoticeLinkProc(panel_->Handle()));
    g_opened.clear();
    SetNoticeLinkOpener(RecordLink);
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    SetNoticeLinkOpener(nullptr);
    TradingProcs::TearDown();
  }

  // The notification the rich edit sends its parent for a mouse message
  // over the range.
  LRESULT Link(UINT mouse, LONG from, LONG to) {
    // Sent to the panel directly, without the rich edit's own link detection, so a test can choose
    // any range, even an invalid one.
    ENLINK link{};
    link.nmhdr.hwndFrom = rich_->Handle();
    link.nmhdr.code = EN_LINK;
    link.msg = mouse;
    link.chrg = {from, to};
    return SendMessageA(panel_->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&link));
  }

  TPanel *panel_ = nullptr;
  TRichEdit *rich_ = nullptr;
};

TEST_F(NoticeLinks, ALeftPressOpensALinkOfUpTo511Characters) {
  const std::string head = "请看 ";
  const std::string address = "http://example.com/" + std::string(511 - 19, 'a');
  ASSERT_EQ(address.size(), 511u);
  rich_->SetText(head + address + " " + address + "b 完");
  const LONG from = static_cast<LONG>(head.size());
  EXPECT_EQ(Link(WM_MOUSEMOVE, from, from + 511), 0);
  EXPECT_EQ(Link(WM_LBUTTONUP, from, from + 511), 0);
  EXPECT_TRUE(g_opened.empty());
  // A result of 1 tells the rich edit not to handle the mouse message itself; the move and the
  // release above return 0 and leave it to the control.
  EXPECT_EQ(Link(WM_LBUTTONDOWN, from, from + 511), 1);
  EXPECT_EQ(g_opened, std::vector<std::string>{address});

  // Skips the first address and the space: 511 + 1. The second one ends in an extra "b" and so has
  // 512 characters, one too many: the press is still consumed, but a message box takes the place
  // of the opener.
  const LONG second = from + 512;
  EXPECT_EQ(Link(WM_LBUTTONDOWN, second, second + 512), 1);
  EXPECT_EQ(g_opened.size(), 1u);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "链接地址太长。  ");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(boxes[0].type & (MB_ICONWARNING | MB_TOPMOST), MB_ICONWARNING | MB_TOPMOST);

  // A range that runs backwards or to the end is no link text to copy.
  EXPECT_EQ(Link(WM_LBUTTONDOWN, from, -1), 1);
  EXPECT_EQ(Link(WM_LBUTTONDOWN, from + 5, from), 1);
  EXPECT_EQ(g_opened.size(), 1u);
}

TEST_F(NoticeLinks, AClickOnTheTextReachesThePanelAndOtherNotificationsPass) {
  rich_->SetText("详见 https://broker.example.com/notice 。");
  const int inLink = static_cast<int>(rich_->Text().find("broker"));
  POINTL p{};
  // The rich edit form of the message: the point is written through wParam and lParam is the
  // character's index. The offset added below moves from the character's corner into it.
  SendMessageA(rich_->Handle(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), inLink);
  const POINT at{p.x + 1, p.y + 2};
  // Unlike Link, this takes the whole way: the rich edit finds the link under the mouse and
  // notifies the panel itself. Move, press and release together must open it just once.
  platform::InjectMouse(rich_->Handle(), WM_MOUSEMOVE, 0, at);
  platform::InjectMouse(rich_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  platform::InjectMouse(rich_->Handle(), WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(g_opened, std::vector<std::string>{"https://broker.example.com/notice"});
  // Another notification goes on to the panel's own procedure.
  NMHDR other{rich_->Handle(), 0, static_cast<UINT>(NM_CLICK)};
  EXPECT_EQ(SendMessageA(panel_->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(g_opened.size(), 1u);
}

}  // namespace
