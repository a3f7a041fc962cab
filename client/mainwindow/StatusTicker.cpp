// The status bar's three instruments (label, price, change, amount) and the
// headline line scrolling beside them, with their double clicks.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/CommonCalculator.h"
#include "analytics/DataCenter.h"
#include "analytics/SBStockDataCenter.h"
#include "foundation/ConfigureMgr.h"
#include "mainwindow/StatusBarText.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinWindow.h"

namespace {

// The negative height asks for characters 12 pixels high, leaving out internal leading. The caller
// deletes the font.
HFONT SongBold() {
  return CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

// Null when data centre 2 is absent or of another type; both callers test for it.
const SBStockDataCenter *StatusInstruments() {
  return dynamic_cast<const SBStockDataCenter *>(DataCenter::GetDataCenter(2));
}

// Draws the text so that it ends at `right`.
void TextEndingAt(HDC dc, int right, int y, const char *text) {
  const int length = static_cast<int>(std::strlen(text));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, length, &size);
  TextOutA(dc, right - size.cx, y, text, length);
}

// The cursor in the panel's client coordinates.
POINT CursorIn(TWinControl *panel) {
  // The double-click handlers get no coordinates, so the position is read when the event is
  // handled.
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(panel->Handle(), &p);
  return p;
}

}  // namespace

// The unit is chosen by magnitude and the sign is kept: 123456789 gives 1.23亿, -20000 gives
// -2.00万, and 9999 stays 9999.
std::string FormatStatusAmount(double value) {
  const double a = std::fabs(value);
  char text[48];
  if (a >= 1e12)
    std::snprintf(text, sizeof text, "%.2f万亿", value * 1e-12);
  else if (a >= 1e8)
    std::snprintf(text, sizeof text, "%.2f亿", value * 1e-8);
  else if (a >= 10000)
    std::snprintf(text, sizeof text, "%.2f万", value * 1e-4);
  else
    std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// The borders follow the drawing: a slot's amount ends at 219 and slots repeat every 228, so slot
// 1 covers 220 to 447 and slot 2 starts at 448.
int TMFrame::StatusSlotAt(int x) { return x < 220 ? 0 : x >= 448 ? 2 : 1; }

void TMFrame::Panel2Draw(TObject *, HDC dc, RECT *rect) {
  PaintStatusBackground(IndexPanel, dc, *rect);
  for (int slot = 0; slot < 3; ++slot) DrawStatusTicker(slot, dc);
}

// Draws one slot in columns counted from its left edge: the label from 9, then price, change and
// amount ending at 86, 149 and 219, and a separator at 227. An empty slot draws nothing; one
// without real-time data shows its label alone.
void TMFrame::DrawStatusTicker(int slot, HDC dc) {
  const SBStockDataCenter *centre = StatusInstruments();
  const STKINFO *record = centre ? centre->GetStockRecord(slot) : nullptr;
  if (!record) return;
  const int x0 = 228 * slot;
  // Prices are scaled integers: 12340 with a scale of 1000 shows as 12.34. A scale of 0 is taken
  // as 1000, which also keeps the divisions below valid.
  const double divisor = record->priceScale ? static_cast<double>(record->priceScale) : 1000.0;
  HFONT font = SongBold();
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const std::string label = centre->GetLabel(slot);
  SIZE size{};
  GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(label.size()), &size);
  // The label's height centres the whole row, so the figures use the same y.
  const int y = (IndexPanel->Height() - size.cy) / 2;
  SetTextColor(dc, Skin.StatusText);
  TextOutA(dc, x0 + 9, y, label.c_str(), static_cast<int>(label.size()));
  const STKPTR key(record);
  const STKREAL *real = GetMarketData(record->market) ? GetStockRealData(key) : nullptr;
  if (real) {
    const int32_t last = CommonCalculator::ValidOrZero(real->last);
    const int32_t ref = CommonCalculator::ValidOrZero(GetReferencePrice(record));
    // The change needs both prices, else it shows as +0.00. With 12340 against 12000 and a scale
    // of 1000 it is +0.34.
    const double change = last && ref ? (last - ref) / divisor : 0.0;
    SetTextColor(dc, ref == last ? Skin.StatusText : last > ref ? Skin.StatusTextRed : Skin.StatusTextGreen);
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", last / divisor);
    TextEndingAt(dc, x0 + 86, y, text);
    std::snprintf(text, sizeof text, "%+.2f", change);
    TextEndingAt(dc, x0 + 149, y, text);
    double amount = real->amount;
    // The slot's column setting picks the figure: 7 the volume divided by its multiplier (0 counts
    // as 1), 59 the open interest, others the amount.
    const int column = centre->GetDisplayColumn(slot);
    if (column == 7) amount = real->volume / (record->volumeMultiplier ? record->volumeMultiplier : 1);
    if (column == 59) amount = real->openInterest;
    SetTextColor(dc, Skin.StatusTextYellow);
    TextEndingAt(dc, x0 + 219, y, FormatStatusAmount(amount).c_str());
    HPEN pen = CreatePen(PS_SOLID, 1, Skin.StatusCol);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, x0 + 227, y + 1, nullptr);
    LineTo(dc, x0 + 227, y + size.cy - 1);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// A double click on an empty slot does nothing.
void TMFrame::Panel2DblClick(TObject *) {
  const SBStockDataCenter *centre = StatusInstruments();
  const STKINFO *record = centre ? centre->GetStockRecord(StatusSlotAt(CursorIn(IndexPanel).x)) : nullptr;
  if (record && StatusViews) StatusViews->ShowIntraday(STKPTR(record->market, record->cls, record->index));
}

// Composes background and headlines in an off-screen bitmap and copies it over in one step, so the
// scrolling text doesn't flicker. With no headlines the background alone is painted directly.
void TMFrame::Panel1Draw(TObject *, HDC dc, RECT *rect) {
  if (!Headlines) {
    PaintStatusBackground(TickerPanel, dc, *rect);
    return;
  }
  const int width = TickerPanel->Width(), height = TickerPanel->Height();
  HDC off = CreateCompatibleDC(dc);
  // Made from the target context, because a new memory context holds only a one-pixel monochrome
  // bitmap.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ oldBitmap = SelectObject(off, bitmap);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
  HGDIOBJ oldFont = SelectObject(off, font);
  SetTextColor(off, Skin.StatusText);
  SetBkMode(off, TRANSPARENT);
  const RECT all{0, 0, width, height};
  PaintStatusBackground(TickerPanel, off, all);
  SIZE sample{};
  // The 2 is a byte count, one GBK character. Its height gives a common row for the headlines.
  GetTextExtentPoint32A(off, "沪", 2, &sample);
  const int y = (height - sample.cy) / 2;
  // The first headline starts at the right edge with offset 0 and moves left as the offset grows:
  // width 400 and offset 100 give x 300. The loop stops at the first one beyond the right edge;
  // GDI clips what has left on the other side.
  int x = width - HeadlineOffset;
  for (const HeadlineNode *node = Headlines; node && x < width; node = node->next) {
    TextOutA(off, x, y, node->text, static_cast<int>(std::strlen(node->text)));
    x += node->width + 30;
  }
  BitBlt(dc, 0, 0, width, height, off, 0, 0, SRCCOPY);
  // The font and bitmap must be out of the context before they are deleted.
  SelectObject(off, oldFont);
  SelectObject(off, oldBitmap);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(off);
}

// Reverses the layout of Panel1Draw: p is the distance from the start of the headline being
// tested, and the 30-pixel gap is split evenly between neighbours. With width 400, offset 100 and
// a first headline 80 wide, x 310 gives p 10, a hit. x 400 gives p 100, past 95, and then -10 in
// the second. Null means before the first or after the last.
const HeadlineNode *TMFrame::HeadlineAt(int x) const {
  int p = HeadlineOffset + x - TickerPanel->Width();
  if (p < -15) return nullptr;
  for (const HeadlineNode *node = Headlines; node; node = node->next) {
    if (p < node->width + 15) return node;
    p -= node->width + 30;
  }
  return nullptr;
}

void TMFrame::Panel1DblClick(TObject *) {
  ConfigureMgr *settings = ConfigureMgr::Instance();
  // The double click is ignored when WebNews is 1, which is also its default, and no URL is set.
  if (settings->ReadInt(4, "News", "WebNews", 1) == 1 && settings->ReadString(4, "News", "URL", "").empty()) return;
  if (!StatusViews) return;
  const HeadlineNode *node = HeadlineAt(CursorIn(TickerPanel).x);
  if (!node)
    StatusViews->NewsButton();
  else
    StatusViews->ShowNews(node->text);
}
