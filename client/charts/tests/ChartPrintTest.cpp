// Chart printing: the page's layout and orientation, the black-and-white
// conversion, and the job on a memory printer with its header, the view's
// print modes, a cancelled dialog and both failures.
#include <cstdio>
#include <stdexcept>

#include "charts/ChartPrint.h"
#include "charts/tests/DrawViewFixture.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"

namespace {

using drawfix::Key;

TEST(ChartPrintLayout, TurnsOnlyWhenPageAndWindowLieDifferently) {
  struct Case {
    int aw, ah, w, h;
    bool turned;
    int width, height;
  } cases[] = {
      {1000, 600, 500, 300, false, 999, 599},   // landscape area, landscape window
      {600, 1000, 500, 300, true, 599, 999},    // portrait area, landscape window: turned
      {1000, 600, 300, 500, true, 999, 599},    // landscape area, portrait window: turned
      {600, 1000, 300, 300, false, 599, 599},   // a square window stays upright
      {800, 800, 500, 300, false, 799, 479},    // so does a square area
      {1116, 1580, 300, 500, false, 947, 1579}, // both portrait
  };
  for (const Case &c : cases) {
    const ChartPrintLayout layout = LayoutChartPrint(c.aw, c.ah, c.w, c.h);
    EXPECT_EQ(layout.turned, c.turned) << c.aw << "x" << c.ah << " " << c.w << "x" << c.h;
    EXPECT_EQ(layout.width, c.width) << c.aw << "x" << c.ah << " " << c.w << "x" << c.h;
    EXPECT_EQ(layout.height, c.height) << c.aw << "x" << c.ah << " " << c.w << "x" << c.h;
  }
}

class ChartPrintConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < kThemeColorCount; ++i) ThemeColors[i] = RGB(i, 100, 200);
    screen_ = GetDC(nullptr);
  }
  void TearDown() override { ReleaseDC(nullptr, screen_); }
  // A memory context with a w x h bitmap selected.
  HDC Bitmap(int w, int h) {
    HDC dc = CreateCompatibleDC(screen_);
    HBITMAP bitmap = CreateCompatibleBitmap(screen_, w, h);
    SelectObject(dc, bitmap);
    bitmaps_.push_back(bitmap);
    dcs_.push_back(dc);
    return dc;
  }
  void Free() {
    for (HDC dc : dcs_) DeleteDC(dc);
    for (HBITMAP b : bitmaps_) DeleteObject(b);
  }
  HDC screen_ = nullptr;
  std::vector<HDC> dcs_;
  std::vector<HBITMAP> bitmaps_;
};

TEST_F(ChartPrintConversion, BackgroundColoursPrintWhiteTheRestBlackAndTurnedPixelsStayInside) {
  // A 4 x 3 window: row 0 the six blank colours, rows 1 and 2 ink and blanks.
  const COLORREF blanks[] = {ThemeColors[0],  GetSysColor(COLOR_BTNFACE), ThemeColors[16],
                             ThemeColors[33], ThemeColors[62],            ThemeColors[63]};
  const int w = 4, h = 3;
  HDC window = Bitmap(w, h);
  const COLORREF picture[3][4] = {{blanks[0], blanks[1], blanks[2], blanks[3]},
                                  {blanks[4], ThemeColors[20], blanks[5], ThemeColors[1]},
                                  {RGB(0, 0, 0), ThemeColors[0], RGB(255, 255, 255), ThemeColors[18]}};
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) SetPixelV(window, i, j, picture[j][i]);
  auto printed = [&](COLORREF c) {
    for (COLORREF b : blanks)
      if (c == b) return RGB(255, 255, 255);
    return RGB(0, 0, 0);
  };

  HDC upright = Bitmap(w, h);
  ConvertForPrint(window, w, h, upright, false);
  HDC turned = Bitmap(h, w);
  // Everything the conversion does not reach stays grey.
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < h; ++x) SetPixelV(turned, x, y, RGB(1, 2, 3));
  ConvertForPrint(window, w, h, turned, true);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      EXPECT_EQ(GetPixel(upright, i, j), printed(picture[j][i])) << i << "," << j;
      // Window pixel (i, j) at (h - 1 - j, i): row 0 lands in the last column.
      EXPECT_EQ(GetPixel(turned, h - 1 - j, i), printed(picture[j][i])) << i << "," << j;
    }
  Free();
}

class PrintingChart : public drawfix::TestChart {
 public:
  using TestChart::TestChart;
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_PAINT) modes.push_back(printMode);
    TestChart::WndProc(message);
  }
  std::vector<uint32_t> modes;
};

// Delivery fails inside the class library.
class ThrowingPrinter : public TMemoryPrinter {
 protected:
  bool Deliver(std::vector<std::unique_ptr<TBitmap>> &) override { throw std::runtime_error("printer gone"); }
};

class ChartPrintJob : public drawfix::DrawViewTest {
 protected:
  void SetUp() override {
    DrawViewTest::SetUp();
    platform::HeadlessDialogs().Clear();
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    platform::HeadlessDialogs().Clear();
    platform::HeadlessMessageBoxes().Clear();
    DrawViewTest::TearDown();
  }
  PrintingChart *OpenChart(int width, int height) {
    VIEW_ATTR_15 attr;
    attr.kind = kViewKLine;
    attr.stock = drawfix::Bytes(Key(drawfix::kFut, 0));
    auto *data = new MVCDATA_16;
    data->infoPanel = 1;
    auto *chart = new PrintingChart(page_, attr, data, {});
    charts_.push_back(chart);
    chart->SetParent(page_);
    chart->SetBounds(0, 0, width, height);
    chart->Show();
    chart->Reload();
    Pump();
    chart->modes.clear();
    return chart;
  }
  // Prints through the dialog onto `printer`, which stands in meanwhile.
  static void PrintOn(TPrinter &printer, PrintingChart *chart) {
    TPrinter *previous = SetPrinter(&printer);
    chart->Print();
    SetPrinter(previous);
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto &box : platform::HeadlessMessageBoxes().Boxes()) out.push_back(box.text);
    return out;
  }
};

TEST_F(ChartPrintJob, ALandscapeWindowOnAPortraitPagePrintsTurnedUnderTheHeader) {
  PrintingChart *chart = OpenChart(300, 200);
  TMemoryPrinter printer;
  platform::HeadlessDialogs().QueuePrint(true);
  platform::gdi::DrawRecorder recorder;
  {
    platform::gdi::ScopedDrawRecording on(recorder);
    PrintOn(printer, chart);
  }
  EXPECT_EQ(frame_.dialogShowing, false);
  ASSERT_EQ(printer.Printed.size(), 1u);
  EXPECT_TRUE(BoxTexts().empty());
  // The print form first, then the screen form rebuilt.
  ASSERT_GE(chart->modes.size(), 2u);
  EXPECT_EQ(chart->modes.front(), 3u);
  EXPECT_EQ(chart->modes.back(), 2u);
  EXPECT_EQ(chart->printMode, 2u);

  const int pw = printer.PageWidth(), ph = printer.PageHeight();
  const int x = pw / 20, y = ph / 20;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char header[64];
  std::snprintf(header, sizeof header, "(C) %u %s", static_cast<unsigned>(now.wYear), kPrintCompanyName);
  const platform::gdi::DrawRecord *text = recorder.FindText(header);
  ASSERT_TRUE(text) << recorder.Dump();
  EXPECT_EQ(text->face, "宋体");
  EXPECT_EQ(text->fontHeight, 48);
  EXPECT_EQ(text->points[0].x, x);
  EXPECT_EQ(text->points[0].y, y - 56);

  // Turned: the picture is as wide as the window is high, scaled to the area.
  const ChartPrintLayout layout = LayoutChartPrint(pw - 2 * x, ph - 2 * y, 300, 200);
  ASSERT_TRUE(layout.turned);
  EXPECT_LT(layout.width, layout.height);
  TCanvas *page = printer.Printed[0]->Canvas();
  EXPECT_EQ(page->Pixel(x - 1, y - 1), clBlack);  // the frame
  EXPECT_EQ(page->Pixel(x + layout.width + 1, y + layout.height + 1), clBlack);
  EXPECT_EQ(page->Pixel(x + layout.width + 3, y + layout.height / 2), clWhite);
  // The chart's white background prints white, its texts black.
  int ink = 0;
  for (int py = y; py < y + layout.height; py += 2)
    for (int px = x; px < x + layout.width; px += 2) ink += page->Pixel(px, py) == clBlack;
  EXPECT_GT(ink, 0);
  EXPECT_LT(ink, layout.width * layout.height / 8);

  // On a landscape page the same window prints upright.
  TMemoryPrinter landscape;
  landscape.SetOrientation(poLandscape);
  platform::HeadlessDialogs().QueuePrint(true);
  PrintOn(landscape, chart);
  ASSERT_EQ(landscape.Printed.size(), 1u);
  const int lx = landscape.PageWidth() / 20, ly = landscape.PageHeight() / 20;
  const ChartPrintLayout upright =
      LayoutChartPrint(landscape.PageWidth() - 2 * lx, landscape.PageHeight() - 2 * ly, 300, 200);
  EXPECT_FALSE(upright.turned);
  EXPECT_GT(upright.width, upright.height);
  EXPECT_EQ(landscape.Printed[0]->Canvas()->Pixel(lx + upright.width + 1, ly + upright.height + 1), clBlack);
}

TEST_F(ChartPrintJob, ACancelledDialogPrintsNothingAndKeepsThePrintMode) {
  PrintingChart *chart = OpenChart(300, 200);
  chart->printMode = 0;
  TMemoryPrinter printer;
  PrintOn(printer, chart);  // nothing queued: the dialog is cancelled
  EXPECT_EQ(platform::HeadlessDialogs().Shown(), std::vector<std::string>{"print"});
  EXPECT_TRUE(printer.Printed.empty());
  EXPECT_EQ(chart->printMode, 0u);
  EXPECT_TRUE(chart->modes.empty());
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ChartPrintJob, FailuresAreToldAndTheWindowIsRepainted) {
  // A class-library error while printing.
  PrintingChart *chart = OpenChart(300, 200);
  ThrowingPrinter throwing;
  EXPECT_FALSE(chart->PrintTo(throwing));
  EXPECT_FALSE(throwing.Printing());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"准备打印时出现错误。  "});
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].caption, "错误");
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].type, MB_OK | MB_ICONERROR | MB_TOPMOST);
  EXPECT_EQ(chart->modes.back(), 2u);

  // No picture can be made of a window without pixels: the page still ends.
  platform::HeadlessMessageBoxes().Clear();
  PrintingChart *empty = OpenChart(0, 0);
  TMemoryPrinter printer;
  EXPECT_FALSE(empty->PrintTo(printer));
  EXPECT_EQ(printer.Printed.size(), 1u);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"系统资源不足，打印失败。  "});
}

}  // namespace
