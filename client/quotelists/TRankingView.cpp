/*
 * Fills the ranking panels through a chain of sort requests, each sent only after the reply before
 * it has been used. RequestRankings starts the chain, WM_SORT_REPLY names the file that holds an
 * answer, and ParseReply sorts the board's members, fills one or two panels and sends the next
 * step. A serial number travels in each request's cookie, so that replies to an abandoned chain
 * can be told apart. The panels draw with a font, measures and a bitmap that belong to the view,
 * which FormResize sets up and which must outlive the panels. The view keeps one selected panel,
 * and moving the selection clears the row of the panel it leaves.
 */
#include "quotelists/TRankingView.h"

#include <cstring>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/ThemeSettings.h"
#include "netclient/MarketRights.h"
#include "netclient/NetMessages.h"
#include "netclient/QuoteNotify.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"
#include "quotelists/QuoteSort.h"
#include "quotelists/SortReply.h"
#include "quotelists/SortRequest.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneRequests.h"
#include "views/TMVCmdBox.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

RankingFrameLink FrameLink;

// Fails when the file cannot be opened, its size is negative or fewer bytes arrive than the size
// promised. An empty file succeeds with an empty vector and skips the read, as there is no buffer
// to read into.
bool ReadFile(const char *path, std::vector<uint8_t> &bytes) {
  const int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  const int64_t size = FileSize(file);
  bool ok = size >= 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    ok = size == 0 || FileRead(file, bytes.data(), 1, static_cast<uint32_t>(size)) == static_cast<uint64_t>(size);
  }
  FileClose(file);
  return ok;
}

}  // namespace

void SetRankingFrameLink(const RankingFrameLink &link) { FrameLink = link; }
const RankingFrameLink &GetRankingFrameLink() { return FrameLink; }

// --- a panel ------------------------------------------------------------------

InteSortChild::InteSortChild(TInteSort *view, RankShared *shared, int index, const char *title)
    : Index(index), view_(view), shared_(shared) {
  // Title starts zeroed and at most its size less one is copied, so a long title is cut but stays
  // terminated.
  std::strncpy(Title, title, sizeof Title - 1);
  // The window starts with no size; FormResize gives it its place in the grid.
  Create(0, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, view->Handle());
}

// With 12 rows held and room for 8 the result is 7; with 5 held it is 4. An empty panel also gives
// 0, so a selected row does not prove that there is a record behind it.
int InteSortChild::LastRow() const {
  const int shown = Rows.GetCount() < shared_->paint.rowsPerPanel ? Rows.GetCount() : shared_->paint.rowsPerPanel;
  return shown > 0 ? shown - 1 : 0;
}

void InteSortChild::Paint(HDC dc) {
  RankPanelImage image;
  image.index = Index;
  image.title = Title;
  image.rows = Rows.GetItems();
  image.rowCount = Rows.GetCount();
  image.selectedRow = SelectedRow;
  image.width = m_nWidth;
  image.height = m_nHeight;
  const int w = m_nWidth > 0 ? m_nWidth : 1, h = m_nHeight > 0 ? m_nHeight : 1;
  // One bitmap for the nine panels, grown to the largest.
  const int haveW = static_cast<int>(shared_->bitmapSize & 0xFFFF), haveH = static_cast<int>(shared_->bitmapSize >> 16);
  // The bitmap only grows, each side on its own: a 500 x 200 panel meeting a 400 x 300 bitmap
  // makes it 500 x 300. If creation fails the size goes back to 0, and the panel is painted
  // straight to the window.
  if (!shared_->bitmap || w > haveW || h > haveH) {
    if (shared_->bitmap) DeleteObject(shared_->bitmap);
    const int newW = w > haveW ? w : haveW, newH = h > haveH ? h : haveH;
    shared_->bitmap = CreateCompatibleBitmap(dc, newW, newH);
    shared_->bitmapSize = shared_->bitmap ? (static_cast<uint32_t>(newW) & 0xFFFF) | static_cast<uint32_t>(newH) << 16 : 0;
  }
  HDC memory = shared_->bitmap ? CreateCompatibleDC(dc) : nullptr;
  if (memory) {
    HGDIOBJ old = SelectObject(memory, shared_->bitmap);
    PaintRankPanel(memory, shared_->paint, image);
    BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory context before that context goes, because GDI will not
    // delete a bitmap that is still selected, and a later growth deletes this one.
    SelectObject(memory, old);
    DeleteDC(memory);
  } else {
    PaintRankPanel(dc, shared_->paint, image);
  }
  // The command strip lies over the top right panel.
  if (Index == 2 && view_->CmdBox()) view_->CmdBox()->Refresh();
}

void InteSortChild::Click(int y) {
  view_->Activate();
  const int rh = shared_->paint.rowHeight;
  // The rows begin below a title of one row height and two pixels. With a row height of 20, y = 65
  // gives (65 - 22) / 20 = row 2. A click on the title, or one before the row height is known,
  // takes row 0, and a click below the last row takes the last.
  int row = rh > 0 && y >= rh + 2 ? (y - rh - 2) / rh : 0;
  if (row > LastRow()) row = LastRow();
  SelectedRow = row;
  // SelectPanel clears and redraws only the panel that loses the selection, so this panel redraws
  // itself afterwards.
  view_->SelectPanel(Index);
  Redraw();
}

LRESULT InteSortChild::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(m_hWnd, &ps);
      Paint(dc);
      EndPaint(m_hWnd, &ps);
      return 0;
    }
    // Reports the background as erased. Paint covers the panel anyway, and erasing first would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
      Click(static_cast<int16_t>(HIWORD(static_cast<DWORD_PTR>(lParam))));
      return 0;
    case WM_LBUTTONDBLCLK:
      // A double click acts as Enter on the view. Its first click has already arrived as
      // WM_LBUTTONDOWN and selected the row.
      if (view_->HandleAllocated()) SendMessageA(view_->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      return 0;
    default: return EWnd::WindowProc(message, wParam, lParam);
  }
}

// --- the view -------------------------------------------------------------------

TInteSort::TInteSort(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                     MVNODE *node)
    : TChildView(page, attr, data, history, node) {
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  if (attr)
    Attr = *attr;
  else
    SetDefaultViewAttr(kViewRanking, Attr);
  // Set after either branch, so the kind is right even when the attributes passed in came from
  // another view.
  Attr.kind = kViewRanking;

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->Name = "PopupMenu1";
  PopupMenu1->OnPopup = [this](TObject *sender) { PopupMenu1Popup(sender); };
  NISS1 = new TMenuItem(this);
  NISS1->Name = "NISS1";
  NISS1->Caption = "联动(&S)";
  NISS1->OnClick = [this](TObject *sender) { NISS1Click(sender); };
  PopupMenu1->Items()->Add(NISS1);
  SetPopupMenu(PopupMenu1);

  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  OnResize = [this](TObject *sender) { FormResize(sender); };

  members_.keys.reserve(kMaxRankMembers);
  members_.values.reserve(kMaxRankMembers);
  // An unknown board leaves the view without panels; SwitchBoard creates them once it is given a
  // board that exists.
  if (LoadMembers()) {
    CreatePanels();
    if (cmdBox_) {
      cmdBox_->UpdateColors();
      cmdBox_->Refresh();
    }
  }
}

// Repeats the cleanup of FormClose for a view destroyed without closing. After a close the
// pointers and handles are already null, so nothing is deleted twice.
TInteSort::~TInteSort() {
  DeletePanels();
  if (shared_.paint.font) DeleteObject(shared_.paint.font);
  if (shared_.bitmap) DeleteObject(shared_.bitmap);
  shared_ = RankShared{};
}

TMultiViewChild *CreateRankingView(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                                   EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  return new TInteSort(page, &attr, data, history, node);
}

bool TInteSort::LoadMembers() {
  const BLOCK *block = FindBlockById(Board());
  if (!block) return false;
  LoadRankMembers(block, members_);
  return true;
}

void TInteSort::CreatePanels() {
  // The first panel stands for the whole set, because the nine are created and deleted together.
  if (panels_[0]) return;
  shared_.paint = RankPaint{shared_.paint.font, 0, 0, 0};
  for (int i = 0; i < kRankPanelCount; ++i) panels_[i] = new InteSortChild(this, &shared_, i, kRankPanelTitles[i]);
  selectedPanel_ = 0;
  panels_[0]->SelectedRow = 0;
}

void TInteSort::DeletePanels() {
  // The loop takes each pointer by reference so that it is nulled as well. Panel() then returns
  // null, and CreatePanels may build the set again.
  for (InteSortChild *&panel : panels_) {
    delete panel;
    panel = nullptr;
  }
}

// --- the view interface -----------------------------------------------------------

int TInteSort::Notify(int code, STKPTR, int parameter, intptr_t) {
  // Code 8 with parameter 1 starts the rankings again. Code 1 carries a board id and is followed
  // only when it differs from the current one and is a ranking board.
  if (code == 8 && parameter == 1)
    RequestRankings();
  else if (code == 1 && parameter != Board() && IsRankBoardId(parameter))
    SwitchBoard(parameter);
  return 1;
}

void TInteSort::Reload() { FormResize(this); }

void TInteSort::ApplySettings() {
  for (InteSortChild *panel : panels_)
    if (panel) panel->Redraw();
  if (cmdBox_) {
    cmdBox_->UpdateColors();
    cmdBox_->Refresh();
  }
}

// --- requests and replies ------------------------------------------------------------

void TInteSort::Send(int type, int column) {
  const BLOCK *block = FindBlockById(Board());
  if (!block) return;
  // The cookie packs the step type with the chain's serial; ReceiveReply takes both out again to
  // decide whether the answer still counts.
  RequestBlockSort(block, column, static_cast<int32_t>(RankCookie(type, serial_)), PaneRequestToken(RequestId()));
}

void TInteSort::RequestRankings() {
  // A new chain: whatever the last one still has in flight is dropped.
  ++serial_;
  const BLOCK *block = FindBlockById(Board());
  // These checks come after the serial was raised, so a board without market rights still stops
  // the old chain from filling the panels.
  if (!block || !IsRankBoardId(Board()) || !HasMarketRight(block->market, block->cls)) return;
  Send(kRankFirstType, kRankFirstColumn);
}

void TInteSort::SwitchBoard(int boardId) {
  if (!FindBlockById(boardId)) return;
  Attr.tabIds[0] = static_cast<uint16_t>(boardId);
  if (Attr.tabCount == 0) Attr.tabCount = 1;
  LoadMembers();
  // True when the view opened on an unknown board. FormResize may start a chain itself; the
  // request below raises the serial again, so only the last chain counts.
  if (!panels_[0] && HandleAllocated()) {
    CreatePanels();
    if (Loaded) FormResize(this);
  }
  RequestRankings();
}

void TInteSort::ReceiveReply(uint16_t fileNumber, uint32_t cookie) {
  char path[300];
  if (!SortReplyPath(fileNumber, path, sizeof path)) return;
  const int type = RankCookieType(cookie);
  // The serial is only compared for equality, so its wrap from 65535 to 0 does no harm.
  if (RankCookieSerial(cookie) == serial_ && FindRankStep(type)) ParseReply(type, path);
  // The reply file is deleted whether it was used or not; otherwise stale replies would pile up on
  // disk.
  DeleteFileA(path);
}

void TInteSort::ParseReply(int type, const char *path) {
  const RankStep *step = FindRankStep(type);
  const BLOCK *block = FindBlockById(Board());
  // The members are loaded anew for each reply, so each step starts from the board's list and not
  // from the order and values the last step left.
  if (!step || !block || !LoadRankMembers(block, members_)) return;
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) return;
  ReadRankReply(type, bytes.data(), bytes.size(), members_);

  const int count = members_.Count();
  const int n = RankSortPlaces(shared_.paint.rowsPerPanel, count);
  // Both sorts work on the same two arrays in opposite directions, and FillPanel reads the first n
  // places. The first panel must therefore be filled before the second sort runs.
  SortInstrumentsByValue(members_.keys.data(), members_.values.data(), count, n, true);
  FillPanel(step->firstPanel, n, type);
  if (step->secondPanel >= 0) {
    if (type == 1) RecomputeChangeFromRealData(members_);
    SortInstrumentsByValue(members_.keys.data(), members_.values.data(), count, n, false);
    FillPanel(step->secondPanel, n, type);
  }
  // A next type of 0 ends the chain. Any early return above ends it too, since nothing else asks
  // for the next step.
  if (step->nextType) Send(step->nextType, step->nextColumn);
}

void TInteSort::FillPanel(int index, int count, int type) {
  InteSortChild *panel = Panel(index);
  if (!panel) return;
  panel->Rows.SetCount(0);
  // Bounded by the member count as well, so a board smaller than the panel leaves the lower rows
  // empty.
  for (int i = 0; i < count && i < members_.Count(); ++i)
    panel->Rows.Add(MakeRankRow(members_.keys[static_cast<size_t>(i)], members_.values[static_cast<size_t>(i)], type));
  panel->Redraw();
}

void TInteSort::WndProc(TMessage &message) {
  if (message.Msg == WM_SORT_REPLY) {
    ReceiveReply(static_cast<uint16_t>(message.WParam & 0xFFFF), static_cast<uint32_t>(message.LParam));
    message.Result = 0;
    return;
  }
  if (message.Msg == WM_KEYDOWN) {
    const unsigned key = static_cast<unsigned>(message.WParam);
    if (key == VK_RETURN || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
      if (key == VK_RETURN)
        OpenChart();
      else
        Move(key);
      message.Result = 0;
      return;
    }
    // Escape is handled here and still goes on to the base class, unlike Enter and the arrows,
    // which end above.
    if (key == VK_ESCAPE) FormKeyDown(static_cast<WORD>(key));
  }
  TChildView::WndProc(message);
}

// --- keys ---------------------------------------------------------------------------

void TInteSort::OpenChart() {
  InteSortChild *panel = Panel(selectedPanel_);
  // The upper bound matters for a panel without rows, where the selected row can be 0 with no
  // record behind it.
  if (!panel || panel->SelectedRow < 0 || panel->SelectedRow >= panel->Rows.GetCount()) return;
  const STKPTR key(panel->Rows.GetAt(panel->SelectedRow).instrument);
  const bool trend = FrameLink.trendFirst && FrameLink.trendFirst();
  // Kept in a member because the message is posted: its receiver reads the attributes after this
  // method has returned, when a local would be gone. The view must still exist then.
  OpenChartAttr = VIEW_ATTR_15{};
  SetDefaultViewAttr(trend ? kViewIntraday : kViewKLine, OpenChartAttr);
  OpenChartAttr.stock = KeyBytes{key.market, key.cls, key.index};
  OpenChartAttr.currentBlock = Board();
  if (CViewFrame *frame = ViewFrame())
    if (HWND main = frame->FrameWindow())
      PostMessageA(main, WM_QUOTE_NOTIFY, 0, reinterpret_cast<LPARAM>(&OpenChartAttr));
}

void TInteSort::Move(unsigned key) {
  if (!panels_[0]) return;
  int last[kRankPanelCount];
  for (int i = 0; i < kRankPanelCount; ++i) last[i] = panels_[i]->LastRow();
  InteSortChild *old = panels_[selectedPanel_];
  RankSelection s{selectedPanel_, old->SelectedRow < 0 ? 0 : old->SelectedRow};
  if (!MoveRankSelection(key, last, s)) return;
  // The old row is cleared before the new one is set, because both may lie in the same panel; the
  // other order would wipe the new selection.
  old->SelectedRow = -1;
  selectedPanel_ = s.panel;
  panels_[s.panel]->SelectedRow = s.row;
  old->Redraw();
  if (panels_[s.panel] != old) panels_[s.panel]->Redraw();
}

void TInteSort::SelectPanel(int panel) {
  if (panel < 0 || panel >= kRankPanelCount || !panels_[panel]) return;
  if (panel != selectedPanel_ && panels_[selectedPanel_]) {
    panels_[selectedPanel_]->SelectedRow = -1;
    panels_[selectedPanel_]->Redraw();
  }
  selectedPanel_ = panel;
}

void TInteSort::FormKeyDown(WORD key) {
  if (key != VK_ESCAPE) return;
  // Posted, so the page acts only after WndProc, which still passes the key to the base class, is
  // done with this view.
  if (HWND page = PageWindow()) PostMessageA(page, kPaneMsgGoBack, 0, reinterpret_cast<LPARAM>(this));
}

// --- form events ----------------------------------------------------------------------

void TInteSort::FormPaint(TObject *) {
  RECT client{};
  GetClientRect(Handle(), &client);
  HBRUSH brush = CreateSolidBrush(ThemeColors[0]);
  FillRect(Canvas()->Handle(), &client, brush);
  DeleteObject(brush);
}

void TInteSort::FormResize(TObject *) {
  if (!Loaded || !HandleAllocated()) return;
  RECT client{};
  GetClientRect(Handle(), &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  const int fontHeight = RankFontHeight(width);
  // The font is rebuilt only when the width calls for another height or there is none yet. The row
  // height and name width are measured from the new font in the same step, so they stay in line
  // with it.
  if (fontHeight != fontHeight_ || !shared_.paint.font) {
    if (shared_.paint.font) DeleteObject(shared_.paint.font);
    shared_.paint.font = CreateFontA(fontHeight, 0, 0, 0, 100, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    fontHeight_ = fontHeight;
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, shared_.paint.font);
    SIZE size{};
    static const char kWidest[] = "上证指数";
    GetTextExtentPoint32A(dc, kWidest, static_cast<int>(std::strlen(kWidest)), &size);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    shared_.paint.rowHeight = size.cy + 1;
    shared_.paint.nameWidth = size.cx + 4;
  }
  shared_.paint.rowsPerPanel = RankRowsPerPanel(height, shared_.paint.rowHeight);
  // The first layout always asks for data. Later ones ask again only when more than the minimum
  // number of rows fits, as the panels may then need more rows than they were filled with.
  if (!laidOut_ || shared_.paint.rowsPerPanel > kMinRankRows) RequestRankings();
  laidOut_ = true;
  if (!panels_[0]) {
    Invalidate();
    return;
  }
  InteSortChild *selected = panels_[selectedPanel_];
  // A lower panel may no longer show the selected row: with row 11 selected and room for 8, the
  // selection moves to row 7.
  if (selected->SelectedRow > selected->LastRow()) selected->SelectedRow = selected->LastRow();
  for (int i = 0; i < kRankPanelCount; ++i) {
    // Column i % 3, row i / 3: in a 900 x 600 view panel 5 lands at x = 600, y = 200. The division
    // drops remainders, so a width of 800 leaves two pixels at the right, which FormPaint fills.
    MoveWindow(panels_[i]->GetHandle(), width / 3 * (i % 3), height / 3 * (i / 3), width / 3, height / 3, FALSE);
    panels_[i]->Redraw();
  }
  Invalidate();
}

void TInteSort::PopupMenu1Popup(TObject *) { NISS1->SetChecked(Linked); }

void TInteSort::NISS1Click(TObject *) {
  // The state is copied to the pane data too. Switching it off also unticks the main window's
  // item; switching it on leaves that item alone.
  Linked = !Linked;
  if (Data) Data->linked = Linked ? 1 : 0;
  if (!Linked && FrameLink.uncheckLinked) FrameLink.uncheckLinked();
}

void TInteSort::FormClose(TObject *sender, TCloseAction &action) {
  ChildViewClose(sender, action);
  // The panels go before the font and bitmap, because each holds a pointer to the shared record
  // and paints with it.
  DeletePanels();
  if (shared_.paint.font) DeleteObject(shared_.paint.font);
  if (shared_.bitmap) DeleteObject(shared_.bitmap);
  shared_ = RankShared{};
  action = caFree;
}
