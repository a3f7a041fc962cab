#include <algorithm>
#include <string>
#include <vector>

#include "platform/testing/TempDir.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinRichEdit.h"

using namespace vcltest;

namespace {

// What the panel holding the rich edit heard of its links.
struct LinkLog {
  std::vector<UINT> messages;
  std::vector<std::string> texts;
  bool takeClicks = true;
};
LinkLog *g_log = nullptr;
WNDPROC g_panelProc = nullptr;

// A parent that opens a link on a left press: it reads the link's text with
// the text-range message and keeps the control from acting on the press.
LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR *>(lParam)->code == EN_LINK) {
    const auto *link = reinterpret_cast<ENLINK *>(lParam);
    g_log->messages.push_back(link->msg);
    if (link->msg != WM_LBUTTONDOWN) return 0;
    char buffer[512] = {};
    TEXTRANGEA range{link->chrg, buffer};
    SendMessageA(link->nmhdr.hwndFrom, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    g_log->texts.emplace_back(buffer);
    return g_log->takeClicks;
  }
  return CallWindowProcA(g_panelProc, hwnd, message, wParam, lParam);
}

class RichEdit : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetClientSize(400, 300);
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 400, 300);
    rich = new TRichEdit(panel);
    rich->SetParent(panel);
    rich->SetBounds(10, 10, 300, 200);
    form->Show();
    Pump();
    g_log = &log;
  }
  void TearDown() override {
    g_log = nullptr;
    VclTest::TearDown();
  }

  void ListenForLinks() {
    HWND h = rich->Handle();
    SendMessageA(h, EM_AUTOURLDETECT, TRUE, 0);
    const auto mask = static_cast<DWORD>(SendMessageA(h, EM_GETEVENTMASK, 0, 0));
    SendMessageA(h, EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask | ENM_LINK));
    g_panelProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(panel->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PanelProc)));
  }

  POINT PointOf(int pos) {
    POINTL p{};
    SendMessageA(rich->Handle(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), pos);
    return POINT{p.x, p.y};
  }

  // The link ranges, found by moving the pointer over every character.
  std::vector<std::string> LinksByPointer() {
    std::vector<std::string> found;
    std::string last;
    const std::string text = rich->Text();
    log.texts.clear();
    for (int pos = 0; pos < static_cast<int>(text.size()); ++pos) {
      const POINT p = PointOf(pos);
      const size_t before = log.messages.size();
      SendMessageA(rich->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x + 1, p.y + 2));
      if (log.messages.size() == before) {
        last.clear();
        continue;
      }
      // Read the range the notification carried by a press.
      SendMessageA(rich->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x + 1, p.y + 2));
      const std::string link = log.texts.back();
      if (link != last) found.push_back(link);
      last = link;
    }
    return found;
  }

  TForm *form = nullptr;
  TPanel *panel = nullptr;
  TRichEdit *rich = nullptr;
  LinkLog log;
};

}  // namespace

TEST_F(RichEdit, PressOnALinkReachesTheParentWhichReadsItsText) {
  rich->SetText("请访问 http://www.example.com/a?b=1. 谢谢");
  ListenForLinks();
  rich->SetSelStart(2);
  const int inLink = static_cast<int>(rich->Text().find("example"));
  platform::InjectMouse(rich->Handle(), WM_MOUSEMOVE, 0, PointOf(inLink));
  platform::InjectMouse(rich->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointOf(inLink));
  platform::InjectMouse(rich->Handle(), WM_LBUTTONUP, 0, PointOf(inLink));
  Pump();
  ASSERT_EQ(log.texts.size(), 1u);
  EXPECT_EQ(log.texts[0], "http://www.example.com/a?b=1");  // the closing full stop is not part of it
  // The parent took the press: the caret stayed where it was.
  EXPECT_EQ(rich->SelStart(), 2);
  EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), WM_LBUTTONUP), 1);
  EXPECT_GE(std::count(log.messages.begin(), log.messages.end(), WM_SETCURSOR), 1);

  // Away from the link nothing is reported and the press places the caret.
  log.messages.clear();
  platform::InjectMouse(rich->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointOf(0));
  platform::InjectMouse(rich->Handle(), WM_LBUTTONUP, 0, PointOf(0));
  Pump();
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(rich->SelStart(), 0);

  // A parent answering 0 lets the control handle the press as well.
  log.takeClicks = false;
  platform::InjectMouse(rich->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointOf(inLink));
  platform::InjectMouse(rich->Handle(), WM_LBUTTONUP, 0, PointOf(inLink));
  Pump();
  EXPECT_EQ(rich->SelStart(), inLink);
}

TEST_F(RichEdit, NoLinkNotificationsWithoutDetectionOrWithoutTheMask) {
  rich->SetText("http://a.cn");
  ListenForLinks();
  SendMessageA(rich->Handle(), EM_SETEVENTMASK, 0, ENM_CHANGE);
  SendMessageA(rich->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(PointOf(3).x, PointOf(3).y + 2));
  SendMessageA(rich->Handle(), WM_LBUTTONUP, 0, 0);
  SendMessageA(rich->Handle(), EM_SETEVENTMASK, 0, ENM_LINK);
  SendMessageA(rich->Handle(), EM_AUTOURLDETECT, FALSE, 0);
  EXPECT_EQ(SendMessageA(rich->Handle(), EM_GETAUTOURLDETECT, 0, 0), FALSE);
  SendMessageA(rich->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(PointOf(3).x, PointOf(3).y + 2));
  SendMessageA(rich->Handle(), WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(rich->SelStart(), 3);
}

TEST_F(RichEdit, DetectsAddressesByTheirStartAndEndsThemAtBlanksPunctuationAndChinese) {
  ListenForLinks();
  struct Case {
    const char *text;
    std::vector<std::string> links;
  } cases[] = {
      {"see www.abc.com, ok", {"www.abc.com"}},
      {"(https://a.b/c?d=1&e=2)", {"https://a.b/c?d=1&e=2"}},
      {"mailto:kf@qh.cn ftp://f.cn/x", {"mailto:kf@qh.cn", "ftp://f.cn/x"}},
      {"中文http://a.cn/p中文", {"http://a.cn/p"}},
      {"xhttp://a.cn awww.b.cn", {}},  // inside a word
      {"http:// www.", {}},            // a scheme alone
      {"HTTP://UP.CN", {"HTTP://UP.CN"}},
  };
  for (const Case &c : cases) {
    rich->SetText(c.text);
    EXPECT_EQ(LinksByPointer(), c.links) << c.text;
  }
}

TEST_F(RichEdit, WrapsAtBlanksAndMapsPointsAndCharactersBothWays) {
  rich->SetWidth(120);
  rich->SetText("alpha beta gamma delta epsilon\r\n中文的一段很长的文字没有空格也要折行");
  HWND h = rich->Handle();
  const std::string text = rich->Text();
  // Rows: every later character lies on the same row or lower; in the
  // first paragraph a new row starts after a blank, in the second between
  // two characters.
  const int breakAt = static_cast<int>(text.find('\r'));
  int rows = 1, lastY = PointOf(0).y;
  for (int pos = 1; pos < static_cast<int>(text.size()); ++pos) {
    const int y = PointOf(pos).y;
    EXPECT_GE(y, lastY) << pos;
    if (y > lastY && pos < breakAt) {
      EXPECT_EQ(text[static_cast<size_t>(pos - 1)], ' ') << pos;
    }
    if (y > lastY && pos > breakAt + 2) {
      EXPECT_EQ((pos - breakAt - 2) % 2, 0) << pos;
    }
    rows += y > lastY;
    lastY = y;
  }
  EXPECT_GE(rows, 4);
  // Each character's place maps back to it (a break's second byte shares
  // the first's place).
  for (int pos = 0; pos < static_cast<int>(text.size()); ++pos) {
    if (text[static_cast<size_t>(pos)] == '\n') continue;
    const POINT p = PointOf(pos);
    POINTL q{p.x, p.y};
    EXPECT_EQ(SendMessageA(h, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&q)), pos) << pos;
    if (static_cast<unsigned char>(text[static_cast<size_t>(pos)]) >= 0x81) ++pos;
  }
  // Text ranges: to the end with -1, clamped to the text.
  char buffer[64] = {};
  TEXTRANGEA range{{6, 10}, buffer};
  EXPECT_EQ(SendMessageA(h, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)), 4);
  EXPECT_STREQ(buffer, "beta");
  range.chrg = {static_cast<LONG>(text.size()) - 4, -1};
  EXPECT_EQ(SendMessageA(h, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)), 4);
  EXPECT_STREQ(buffer, "折行");
  range.chrg = {5000, 6000};
  EXPECT_EQ(SendMessageA(h, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(RichEdit, CentredAndRightAlignedParagraphsAndNoWrap) {
  rich->SetText("ab");
  const int left = PointOf(0).x;
  rich->Paragraph()->SetAlignment(taCenter);
  const int centre = PointOf(0).x;
  rich->Paragraph()->SetAlignment(taRightJustify);
  const int right = PointOf(0).x;
  EXPECT_LT(left, centre);
  EXPECT_LT(centre, right);
  EXPECT_EQ(PointOf(2).x, rich->ClientWidth() - 2);
  // Without word wrap a long line stays one row.
  rich->Paragraph()->SetAlignment(taLeftJustify);
  rich->SetText(std::string(200, 'x') + " y");
  EXPECT_GT(PointOf(201).y, PointOf(0).y);
  rich->SetWordWrap(false);
  EXPECT_EQ(PointOf(201).y, PointOf(0).y);
}

TEST_F(RichEdit, LinesAddLoadAndSurviveANewWindow) {
  platform::testing::TempDir dir;
  rich->Lines()->Add("第一行");
  rich->Lines()->Add("second");
  EXPECT_EQ(rich->Text(), "第一行\r\nsecond");
  EXPECT_EQ(rich->Lines()->Count(), 2);
  EXPECT_EQ(rich->Lines()->Strings(1), "second");
  rich->Lines()->Clear();
  EXPECT_EQ(rich->Lines()->Count(), 0);

  std::string note;
  for (int i = 0; i < 200; ++i) note += "通知第" + std::to_string(i) + "条 http://n.cn/" + std::to_string(i) + "\r\n";
  platform::testing::TempDir::Write("BrokerNote.txt", note);
  ASSERT_TRUE(rich->Lines()->LoadFromFile(".\\BrokerNote.txt"));
  EXPECT_EQ(rich->Text(), note);
  EXPECT_FALSE(rich->Lines()->LoadFromFile(".\\missing.txt"));
  EXPECT_EQ(rich->Text(), note);

  // A window made again (the styles changed) keeps the whole text and the
  // detection and mask set through messages.
  ListenForLinks();
  rich->SetScrollBars(ssVertical);
  rich->SetHideSelection(false);
  EXPECT_EQ(rich->Text(), note);
  EXPECT_EQ(SendMessageA(rich->Handle(), EM_GETAUTOURLDETECT, 0, 0), TRUE);
  EXPECT_TRUE(SendMessageA(rich->Handle(), EM_GETEVENTMASK, 0, 0) & ENM_LINK);
  EXPECT_TRUE(GetWindowLongA(rich->Handle(), GWL_STYLE) & WS_VSCROLL);
}

TEST_F(RichEdit, TypingArrowsAndScrollingByRows) {
  rich->SetHeight(60);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line" + std::to_string(i) + "\r\n";
  rich->SetText(text);
  rich->SetFocus();
  Pump();
  platform::InjectText("新");
  Pump();
  EXPECT_EQ(rich->Text().substr(0, 7), "新line0");
  Key(VK_HOME);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Pump();
  const int third = static_cast<int>(rich->Text().find("line2"));
  EXPECT_EQ(rich->SelStart(), third);
  // Moving the caret past the shown rows scrolls them.
  const int y0 = PointOf(0).y;
  for (int i = 0; i < 10; ++i) Key(VK_DOWN);
  Pump();
  UpdateWindow(rich->Handle());
  EXPECT_LT(PointOf(0).y, y0);
  // The wheel and the scroll messages move the rows without the caret.
  const int caret = rich->SelStart();
  SendMessageA(rich->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(PointOf(0).y, y0);
  EXPECT_EQ(rich->SelStart(), caret);
  SendMessageA(rich->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_LT(PointOf(0).y, y0);
  EXPECT_EQ(SendMessageA(rich->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  EXPECT_EQ(SendMessageA(rich->Handle(), EM_LINESCROLL, 0, -1), TRUE);
  EXPECT_EQ(PointOf(0).y, y0);
  EXPECT_EQ(SendMessageA(rich->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // New text shows from its first row.
  rich->SetSelStart(0);
  UpdateWindow(rich->Handle());
  SendMessageA(rich->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  UpdateWindow(rich->Handle());
  ASSERT_LT(PointOf(0).y, y0);
  rich->SetText(text);
  UpdateWindow(rich->Handle());
  EXPECT_EQ(PointOf(0).y, y0);
}

TEST_F(RichEdit, AFontChangedLaterReachesTheWindow) {
  auto *edit = new TEdit(form);
  edit->SetParent(form);
  rich->Font()->SetSize(16);
  edit->Font()->SetName("Fixedsys");
  EXPECT_EQ(SendMessageA(rich->Handle(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(rich->Font()->Handle()));
  EXPECT_EQ(SendMessageA(edit->Handle(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(edit->Font()->Handle()));
}
