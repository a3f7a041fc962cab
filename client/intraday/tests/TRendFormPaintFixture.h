// The intraday painters' tests: the view fixture with the test font, the
// back buffer's pixels, and the drawing calls of one step.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "TRendFormFixture.h"
#include "marketdata/TMarketData.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"

namespace painttest {

using platform::gdi::DrawRecord;
using platform::gdi::DrawRecorder;

inline COLORREF Colour(int n) { return ThemeColors[n - 1]; }

class PaintTest : public rendtest::RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    // Late in the day: whole sessions of minutes are shown.
    for (int m = 0; m < MarketCount; ++m) MarketDataList[m]->SetMarketTime(CDateTime(2010, 3, 10, 14, 59, 0));
    // Room for the widest view, so that the window shows all of it.
    main_->SetBounds(0, 0, 1600, 900);
    page_->SetBounds(0, 0, 1600, 900);
  }
  static COLORREF Pixel(const TRendForm *view, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, view->backBuffer);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }
  static COLORREF WindowPixel(TRendForm *view, int x, int y) {
    HDC dc = GetDC(view->Handle());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(view->Handle(), dc);
    return c;
  }
  // Every pixel of a rectangle, of the window or of the back buffer.
  static std::vector<COLORREF> Pixels(TRendForm *view, const RECT &r, bool window) {
    HDC dc = window ? GetDC(view->Handle()) : CreateCompatibleDC(nullptr);
    HGDIOBJ old = window ? nullptr : SelectObject(dc, view->backBuffer);
    std::vector<COLORREF> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
    if (window) {
      ReleaseDC(view->Handle(), dc);
    } else {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    return out;
  }
  static DrawRecorder Record(const std::function<void()> &step) {
    DrawRecorder recorder;
    platform::gdi::ScopedDrawRecording on(recorder);
    step();
    return recorder;
  }
  // The lines drawn with a pen of that colour and width.
  static std::vector<const DrawRecord *> Lines(const DrawRecorder &r, COLORREF pen, int width = 1) {
    std::vector<const DrawRecord *> out;
    for (const DrawRecord &d : r.records)
      if (d.op == "LineTo" && d.penColor == pen && d.penWidth == width) out.push_back(&d);
    return out;
  }
  static std::vector<const DrawRecord *> TextsIn(const DrawRecorder &r, COLORREF colour) {
    std::vector<const DrawRecord *> out;
    for (const DrawRecord *d : r.Texts())
      if (d->textColor == colour) out.push_back(d);
    return out;
  }
  // A trend view of the instrument with its minutes laid out and painted.
  rendtest::TestRend *Painted(const STKPTR &key, uint32_t panes = 2, int width = 600, int height = 400) {
    rendtest::TestRend *view = Open(key, 0, panes, width, height);
    EXPECT_TRUE(view->Redraw(true));
    return view;
  }

  // Closes and frees a view before the test ends, so that the next one
  // loads its series afresh.
  void Close(rendtest::TestRend *view) {
    TCloseAction action = caHide;
    view->OnClose(view, action);
    delete view;
    views_.erase(std::find(views_.begin(), views_.end(), view));
  }

  platform::gdi::ScopedTestFont font_;
};

// The records of the trading side, laid out as it gives them.
inline LinkPosition OrderRecord(char direction, char offset, int32_t quantity, int32_t thousandths) {
  LinkPosition r{};
  r.detail[4] = static_cast<uint8_t>(direction);
  r.detail[5] = static_cast<uint8_t>(offset);
  std::memcpy(r.detail + 8, &quantity, 4);
  std::memcpy(r.detail + 16, &thousandths, 4);
  return r;
}

inline LinkPosition PositionRecord(char direction, int32_t quantity, int32_t thousandths, double multiplier) {
  LinkPosition r{};
  r.detail[0] = static_cast<uint8_t>(direction);
  std::memcpy(r.detail + 4, &quantity, 4);
  std::memcpy(r.detail + 8, &thousandths, 4);
  std::memcpy(r.detail + 12, &multiplier, sizeof multiplier);  // bytes 60-67
  return r;
}

}  // namespace painttest
