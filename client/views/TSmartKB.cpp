/*
 * Turns typed text into a list of matches and the chosen row into a result the caller can act on.
 * Each change of Edit1 runs the search, resizes the grid and selects the first row, and RowTexts
 * supplies the same texts for measuring and for drawing. Enter or a double-click ends in Accept,
 * which copies the choice into the form's fields and closes the window. OpenKeyboardSearch runs
 * the window modally, and DeliverSearchChoice reads those fields afterwards, so it must be called
 * before the next opening resets them.
 */
#include "views/TSmartKB.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/HotKeys.h"
#include "views/PageIndex.h"
#include "views/ViewFrame.h"

namespace {

// A TColor holds its bytes as blue, green, red, so 0x0000FF is red and 0xFF0000 is blue.
constexpr TColor kHotKeyColour = static_cast<TColor>(0x0000FF);
constexpr TColor kInstrumentColour = static_cast<TColor>(0xFF0000);
constexpr TColor kIndicatorColour = static_cast<TColor>(0x008000);

// strnlen stops at the field's size, so a field filled to its last byte with no terminator is
// still read within bounds.
std::string FieldText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

TSmartKB::TSmartKB(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("智能键盘");
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(biSystemMenu);
  Font()->SetName("Tahoma");
  Font()->SetSize(9);

  Edit1 = new vexon::controls::TXPEdit(this);
  Edit1->SetParent(this);
  Edit1->SetBounds(0, 0, 120, 21);
  Edit1->SetMaxLength(8);
  Edit1->SetColor(clWhite);
  Edit1->OnChange = [this](TObject *s) { Edit1Change(s); };
  Edit1->OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { Edit1KeyDown(s, k, sh); };

  DrawGrid1 = new TDrawGrid(this);
  DrawGrid1->SetParent(this);
  DrawGrid1->SetBounds(0, 21, 120, 18 * 10);
  DrawGrid1->SetColCount(2);
  DrawGrid1->SetFixedRows(0);
  DrawGrid1->SetFixedCols(0);
  DrawGrid1->SetDefaultColWidth(70);
  DrawGrid1->SetDefaultRowHeight(18);
  DrawGrid1->Options = goRowSelect;
  DrawGrid1->ScrollBars = ssNone;
  DrawGrid1->SetColor(clWhite);
  DrawGrid1->SetRowCount(1);
  // The grid stays disabled until a search finds something; Edit1Change switches it both ways.
  DrawGrid1->SetEnabled(false);
  DrawGrid1->OnDrawCell = [this](TObject *s, int c, int r, RECT rc, TGridDrawState st) {
    DrawGrid1DrawCell(s, c, r, rc, st);
  };
  DrawGrid1->OnDblClick = [this](TObject *s) { DrawGrid1DblClick(s); };
  DrawGrid1->OnKeyPress = [this](TObject *s, char &k) { DrawGrid1KeyPress(s, k); };
  DrawGrid1->OnTopLeftChanged = [this](TObject *s) { DrawGrid1TopLeftChanged(s); };
  SetClientSize(120, 21 + 18 * 10);

  LoadPinyinLevel2(search.level2);
  DrawGrid1->SetColWidths(0, 50);
  DrawGrid1->SetColWidths(1, DrawGrid1->ClientWidth() - 50);
}

// Both texts are cleared first, so a row out of range, an unknown kind or a stale index yields two
// empty strings.
void TSmartKB::RowTexts(int row, std::string &first, std::string &second) const {
  first.clear();
  second.clear();
  // With no results the grid still has one row. It reads the first stock slot, which Edit1Change
  // has blanked after a failed search.
  if (search.resultCount == 0) {
    if (row == 0) {
      first = FieldText(search.stocks[0].code, sizeof search.stocks[0].code);
      second = FieldText(search.stocks[0].name, sizeof search.stocks[0].name);
    }
    return;
  }
  if (row < 0 || row >= search.resultCount) return;
  const SearchResult &r = search.results[row];
  switch (r.kind) {
    case kSearchHotKey:
      if (r.index < kHotKeyTableSize) {
        const HotKeyEntry &e = HotKeyTable[r.index];
        first = FieldText(e.keyText, sizeof e.keyText);
        second = FieldText(e.commandName, sizeof e.commandName);
      }
      break;
    case kSearchInstrument:
      if (r.index < search.stockCount) {
        const STKINFO &s = search.stocks[r.index];
        first = FieldText(s.code, sizeof s.code);
        second = FieldText(s.name, sizeof s.name);
      }
      break;
    case kSearchIndicator:
      if (search.indicators && r.index < search.indicators->Count()) {
        const char *name = search.indicators->Name(r.index);
        const char *text = search.indicators->Description(r.index);
        // The name is read as a field of at most 16 bytes, while the description is taken as a
        // NUL-terminated string.
        if (name) first = FieldText(name, 16);
        if (text) second = text;
      }
      break;
    case kSearchPage:
      if (r.index < kMaxPages) {
        char label[16];
        // A page is listed by its index after a dot, so index 7 shows as ".7".
        std::snprintf(label, sizeof label, ".%d", r.index);
        first = label;
        second = std::string("页面:") + FieldText(Pages().entries[r.index].name, sizeof Pages().entries[r.index].name);
      }
      break;
    default:
      break;
  }
}

// Measures the rows in view with the form's font on a memory DC, then sets columns, grid, edit and
// window from the result. Texts 30 and 110 pixels wide give columns of 60 and 120: the first
// starts from a minimum of 50 and gains 10, the second gains 10 only above 101.
void TSmartKB::FitColumns() {
  HDC dc = CreateCompatibleDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Font()->Assign(Font());
  int widest0 = 50, widest1 = 101;
  int rows = DrawGrid1->RowCount();
  int top = DrawGrid1->TopRow();
  int visible = DrawGrid1->VisibleRowCount();
  for (int row = top; row < rows && row < top + visible; ++row) {
    std::string first, second;
    RowTexts(row, first, second);
    widest0 = std::max(widest0, canvas.TextWidth(first));
    widest1 = std::max(widest1, canvas.TextWidth(second));
  }
  // The canvas gives up the DC before it is deleted, so it never holds a dead handle.
  canvas.SetHandle(nullptr);
  DeleteDC(dc);
  if (widest0 > 40) widest0 += 10;
  if (widest1 > 101) widest1 += 10;
  DrawGrid1->SetColWidths(0, widest0);
  DrawGrid1->SetColWidths(1, widest1);
  // The difference between Width and ClientWidth is the grid's own border, which the columns do
  // not cover.
  int gridWidth = widest0 + widest1 + (DrawGrid1->Width() - DrawGrid1->ClientWidth());
  DrawGrid1->SetWidth(gridWidth);
  Edit1->SetWidth(DrawGrid1->Width());
  // The right edge is taken before the window is resized. With the edge at 1000 and a new width of
  // 200, the window moves to left 800.
  int right = Left() + Width();
  int frame = Width() - ClientWidth();
  int width = DrawGrid1->Width() + frame;
  SetBounds(right - width, Top(), width, Height());
}

void TSmartKB::Edit1Change(TObject *) {
  std::string text = Edit1->Text();
  if (Search(text.c_str())) {
    DrawGrid1->SetEnabled(true);
    DrawGrid1->SetRowCount(search.resultCount);
    FitColumns();
    DrawGrid1->Invalidate();
  } else {
    // The first stock slot doubles as the blank row: a single space in code and name overwrites
    // whatever an earlier search left there.
    std::memset(search.stocks[0].code, ' ', 1);
    search.stocks[0].code[1] = '\0';
    std::memset(search.stocks[0].name, ' ', 1);
    search.stocks[0].name[1] = '\0';
    DrawGrid1->SetRowCount(1);
    FitColumns();
    DrawGrid1->Invalidate();
    // Focus goes to the edit before the grid is disabled, because a disabled window cannot take
    // keyboard input.
    if (Enabled() && Visible()) Edit1->SetFocus();
    DrawGrid1->SetEnabled(false);
  }
  // Every new text selects the top row again, so Enter without arrow keys takes the first match.
  DrawGrid1->SetRow(0);
}

// Copies the selected row into the result fields. A row or instrument index out of range, or an
// unknown kind, returns early and leaves the window open with accepted unchanged.
void TSmartKB::Accept() {
  int row = DrawGrid1->Row();
  if (row < 0 || row >= search.resultCount) return;
  const SearchResult &r = search.results[row];
  // Instruments and indicators share the action kSearchShowView, so the kind is kept too;
  // DeliverSearchChoice uses it to tell them apart.
  chosenKind = static_cast<int16_t>(r.kind);
  switch (r.kind) {
    case kSearchHotKey:
      resultAction = kSearchRunCommand;
      chosenValue = r.index;
      break;
    case kSearchIndicator:
      resultAction = kSearchShowView;
      if (search.indicators && r.index < search.indicators->Count() && search.indicators->Name(r.index))
        std::memcpy(viewAttr.paneIndicators[0], search.indicators->Name(r.index), 16);
      break;
    case kSearchPage:
      resultAction = kSearchOpenPage;
      chosenValue = r.index;
      break;
    case kSearchInstrument: {
      if (r.index >= search.stockCount) return;
      const STKINFO &s = search.stocks[r.index];
      resultAction = kSearchShowView;
      viewAttr.stock.market = s.market;
      viewAttr.stock.cls = s.cls;
      viewAttr.stock.index = s.index;
      break;
    }
    default:
      return;
  }
  accepted = true;
  ModalResult = mrOk;
  Close();
}

void TSmartKB::Edit1KeyDown(TObject *, WORD &Key, TShiftState) {
  switch (Key) {
    case VK_RETURN:
      if (search.resultCount > 0) Accept();
      // Accept has already copied the choice out, so a new search set off by clearing the edit
      // cannot alter it.
      Edit1->Clear();
      // A zero key marks the key as handled, so the edit does not process it further.
      Key = 0;
      break;
    case VK_ESCAPE:
      accepted = false;
      ModalResult = mrCancel;
      Close();
      Key = 0;
      break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
      // The edit keeps the focus while the grid moves its selection, so the user can go on typing
      // between arrow keys.
      DrawGrid1->Perform(WM_KEYDOWN, Key, 0);
      // Sends the caret to the end of the text, so the next character is appended.
      if (Key == VK_UP || Key == VK_DOWN) Edit1->Perform(WM_KEYDOWN, VK_END, 0);
      Key = 0;
      break;
    default:
      break;
  }
}

void TSmartKB::DrawGrid1DrawCell(TObject *, int ACol, int ARow, RECT Rect, TGridDrawState State) {
  TCanvas *canvas = DrawGrid1->Canvas();
  TColor text = clBlack;
  if (State & (gdSelected | gdFocused)) {
    canvas->Brush()->SetColor(static_cast<TColor>(0x808080));
    text = clYellow;
  } else {
    canvas->Brush()->SetColor(clWhite);
    // The row is checked against resultCount because the blank row is drawn as row 0 even when
    // there are no results.
    if (ACol == 1 && ARow < search.resultCount) {
      switch (search.results[ARow].kind) {
        case kSearchHotKey: text = kHotKeyColour; break;
        case kSearchInstrument: text = kInstrumentColour; break;
        case kSearchIndicator: text = kIndicatorColour; break;
        default: break;  // a page row keeps black
      }
    }
  }
  // The fill covers the whole cell first, since the text covers only part of it and old pixels
  // would remain.
  canvas->FillRect(Rect);
  canvas->Font()->SetColor(text);
  std::string first, second;
  RowTexts(ARow, first, second);
  canvas->TextOut(Rect.left + 1, Rect.top + 1, ACol == 0 ? first : second);
}

// Goes through the edit's Enter handling, so mouse and keyboard share one way to accept a row.
void TSmartKB::DrawGrid1DblClick(TObject *) {
  if (DrawGrid1->Enabled()) Edit1->Perform(WM_KEYDOWN, VK_RETURN, 0);
}

void TSmartKB::DrawGrid1KeyPress(TObject *, char &Key) {
  // The cast keeps a byte above 127 positive: 0xB0 arrives as 176 and is not sign-extended.
  Edit1->Perform(WM_CHAR, static_cast<uint8_t>(Key), 0);
  Key = 0;
}

// Scrolling brings other rows into view, and the widths depend on just those rows.
void TSmartKB::DrawGrid1TopLeftChanged(TObject *) { FitColumns(); }

bool OpenKeyboardSearch(TSmartKB *search, const RECT &mainWindow, char first, int16_t activeViewKind) {
  if (!search) return false;
  // With the main window's right edge at 1280 and a search width of 126, left becomes 1151.
  int left = mainWindow.right - search->Width() - 3;
  int top = mainWindow.bottom - search->Height() - 19;
  search->SetBounds(left, top, search->Width(), search->Height());
  search->Edit1->Clear();
  // The character is posted, not sent, so it waits in the queue until ShowModal's message loop
  // delivers it to the edit.
  PostMessageA(search->Edit1->Handle(), WM_CHAR, static_cast<uint8_t>(first), 0);
  // Cleared on each opening; otherwise closing the window by its caption button would return an
  // earlier choice.
  search->accepted = false;
  // A kind of 0 leaves the one from the previous opening in place.
  if (activeViewKind) search->viewAttr.kind = activeViewKind;
  CViewFrame *frame = ViewFrame();
  if (frame) {
    frame->SetHotKeysSuspended(true);
    frame->SetDialogShowing(true);
  }
  search->ShowModal();
  // Both states are undone whichever way the window was closed, as ShowModal returns in each case.
  if (frame) {
    frame->SetHotKeysSuspended(false);
    frame->SetDialogShowing(false);
  }
  return search->accepted;
}

bool DeliverSearchChoice(const TSmartKB &search, SearchChoiceTarget &target) {
  if (!search.accepted) return false;
  switch (search.resultAction) {
    case kSearchRunCommand:
      // chosenValue indexes HotKeyTable directly, so it is checked before the lookup; false means
      // nothing was delivered.
      if (search.chosenValue < 0 || search.chosenValue >= kHotKeyTableSize) return false;
      target.RunCommand(HotKeyTable[search.chosenValue].commandId);
      return true;
    case kSearchOpenPage:
      if (search.chosenValue < 0 || search.chosenValue >= kMaxPages) return false;
      target.OpenPage(search.chosenValue);
      return true;
    case kSearchShowView:
      if (search.chosenKind == kSearchIndicator) {
        // The name may fill all 16 bytes, so the zeroed 17th byte guarantees a terminator.
        char name[17] = {};
        std::memcpy(name, search.viewAttr.paneIndicators[0], 16);
        target.ShowIndicator(name);
      } else {
        const KeyBytes &key = search.viewAttr.stock;
        target.ShowInstrument(STKPTR(key.market, key.cls, key.index), search.viewAttr.kind);
      }
      return true;
    default:
      return false;
  }
}
