// The keyboard search window: a typed text in Edit1, its matches in
// DrawGrid1; Enter hands the chosen row back to the caller, which shows
// the instrument or indicator, opens the page or runs the command.
#pragma once

#include <string>

#include "controls/TXPEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "marketdata/StockKeys.h"
#include "views/SmartSearch.h"
#include "views/ViewAttr.h"

enum SearchAction : int16_t { kSearchShowView = 1, kSearchOpenPage = 2, kSearchRunCommand = 3 };

class TSmartKB : public TForm {
 public:
  explicit TSmartKB(TComponent *AOwner);

  vexon::controls::TXPEdit *Edit1;
  TDrawGrid *DrawGrid1;

  SmartSearch search;
  bool accepted = false;
  int16_t resultAction = 0;
  int16_t chosenKind = 0;
  int32_t chosenValue = 0;
  VIEW_ATTR_15 viewAttr;

  bool Search(const char *text) { return search.Search(text); }
  // The two texts of a result row as the grid shows them.
  void RowTexts(int row, std::string &first, std::string &second) const;
  // Column widths over the rows in view; the window keeps its right edge.
  void FitColumns();

  void Edit1Change(TObject *Sender);
  void Edit1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void DrawGrid1DrawCell(TObject *Sender, int ACol, int ARow, RECT Rect, TGridDrawState State);
  void DrawGrid1DblClick(TObject *Sender);
  void DrawGrid1KeyPress(TObject *Sender, char &Key);
  void DrawGrid1TopLeftChanged(TObject *Sender);

 private:
  void Accept();
};

// Where an accepted choice goes; the main window implements it (the active
// chart, a new or linked chart, or the open picker for an instrument).
class SearchChoiceTarget {
 public:
  virtual ~SearchChoiceTarget() = default;
  virtual void RunCommand(int commandId) = 0;
  virtual void OpenPage(int pageIndex) = 0;
  // The 16-byte name, as the main chart slot holds it.
  virtual void ShowIndicator(const char *name) = 0;
  virtual void ShowInstrument(const STKPTR &instrument, int16_t activeViewKind) = 0;
};

// Hands the last accepted choice to the target; false when there was none.
bool DeliverSearchChoice(const TSmartKB &search, SearchChoiceTarget &target);

// How the keyboard hook opens the search: at the bottom-right corner of the
// main window's screen rectangle, with the typed character posted into the
// cleared edit and the active view's kind in the attributes (0 for none);
// shown modally with the hot keys suspended. True when a row was chosen.
bool OpenKeyboardSearch(TSmartKB *search, const RECT &mainWindow, char first, int16_t activeViewKind);
