// Grids: TDrawGrid (cells drawn by OnDrawCell or plainly) and TStringGrid
// (a text per cell). Fixed rows and columns stay put while the others
// scroll; the current cell moves by mouse and keys; columns are sized by
// dragging their divider in a fixed row; an editable grid edits the current
// cell in a window of its own over it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

enum TGridOption : uint32_t {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4,
  goDrawFocusSelected = 1u << 5,
  goRowSizing = 1u << 6,
  goColSizing = 1u << 7,
  goRowMoving = 1u << 8,
  goColMoving = 1u << 9,
  goEditing = 1u << 10,
  goTabs = 1u << 11,
  goRowSelect = 1u << 12,
  goAlwaysShowEditor = 1u << 13,
  goThumbTracking = 1u << 14,
};
using TGridOptions = uint32_t;
enum TGridDrawStateFlag : uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = uint8_t;

class TCustomGrid;
using TDrawCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, RECT Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject *Sender, int ACol, int ARow, bool &CanSelect)>;
using TMovedEvent = std::function<void(TObject *Sender, int FromIndex, int ToIndex)>;

// The editor over the current cell: a line of text, Enter keeps it,
// Escape puts back what the cell held.
class TInplaceEdit : public TCustomControl {
 public:
  TInplaceEdit(TCustomGrid *grid);
  const std::string &Text() const { return Caption(); }

 protected:
  void CreateParams(TCreateParams &params) override;
  void Dispatch(TMessage &message) override;
  void Paint() override;
  bool WantsKey(WORD key) const override { return true; }

 private:
  TCustomGrid *grid_;
};

class TCustomGrid : public TCustomControl {
 public:
  explicit TCustomGrid(TComponent *AOwner);
  ~TCustomGrid() override;

  int ColCount() const { return colCount_; }
  void SetColCount(int n);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int n);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int n);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int n);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int w);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int h);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  int GridLineWidth() const { return 1; }

  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int col);
  int Row() const { return row_; }
  void SetRow(int row) { FocusCell(col_, row, true); }
  int Col() const { return col_; }
  void SetCol(int col) { FocusCell(col, row_, true); }
  // Scrolled rows and columns wholly in view.
  int VisibleRowCount() const;
  int VisibleColCount() const;

  TGridOptions Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
  TScrollStyle ScrollBars = ssBoth;
  bool DefaultDrawing = true;
  TColor FixedColor = clBtnFace;

  // The cell under a client point; -1, -1 outside the cells.
  void MouseToCell(int x, int y, int &ACol, int &ARow) const;
  // A cell's rectangle in client coordinates; empty when not in view.
  RECT CellRect(int ACol, int ARow) const;

  bool EditorMode() const { return editor_ != nullptr && editor_->Visible(); }
  // Off hides the editor, keeping its text; with goAlwaysShowEditor it opens
  // again while the grid holds the focus.
  void SetEditorMode(bool on);
  TInplaceEdit *InplaceEditor() const { return editor_; }

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;
  // A column dragged by its fixed cell to another place (goColMoving).
  TMovedEvent OnColumnMoved;

 protected:
  friend class TInplaceEdit;
  void Paint() override;
  void Dispatch(TMessage &message) override;
  bool WantsKey(WORD key) const override;
  void CreateParams(TCreateParams &params) override;
  virtual void DrawCell(int ACol, int ARow, RECT rect, TGridDrawState state);
  virtual bool SelectCell(int ACol, int ARow);
  virtual std::string GetEditText(int ACol, int ARow) { return {}; }
  // After a column width changed (set, sized by dragging, or all of them
  // through DefaultColWidth).
  virtual void ColWidthsChanged() {}
  virtual void SetEditText(int ACol, int ARow, const std::string &text) {}
  void FocusCell(int col, int row, bool moveAnchor);
  // Moves column `from` to the place of `to`; the columns between shift
  // over by one. A derived grid moves what it keeps per column.
  virtual void ColumnMoved(int from, int to);
  void MoveColumn(int from, int to);
  // Where column `c` is after moving `from` to `to`.
  static int MovedIndex(int c, int from, int to);

 private:
  int ColLeft(int col) const;  // client x of a column in view, or -1
  int RowTop(int row) const;
  void ScrollIntoView(int col, int row);
  void SetTopLeft(int top, int left);
  void ShowEditor();
  void HideEditor(bool keep);
  // goEditing and goAlwaysShowEditor without goRowSelect: the editor stays
  // open over the current cell while the grid has the focus; Enter keeps its
  // text and Escape puts the cell's back, and it stays.
  bool AlwaysEditing() const;
  void KeyDown(WORD key);
  int SizingColumnAt(int x, int y) const;

  int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24;
  std::map<int, int> colWidths_, rowHeights_;
  int topRow_ = 1, leftCol_ = 1, row_ = 1, col_ = 1;
  int sizing_ = -1, sizingStart_ = 0, sizingWidth_ = 0;
  int moving_ = -1;
  // The frame's scroll bars show the scrolled rows and columns in view.
  void UpdateScrollBars();
  TInplaceEdit *editor_ = nullptr;
};

class TDrawGrid : public TCustomGrid {
 public:
  explicit TDrawGrid(TComponent *AOwner) : TCustomGrid(AOwner) {}
};

class TStringGrid : public TDrawGrid {
 public:
  explicit TStringGrid(TComponent *AOwner) : TDrawGrid(AOwner) {}
  std::string Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const std::string &text);

 protected:
  void DrawCell(int ACol, int ARow, RECT rect, TGridDrawState state) override;
  std::string GetEditText(int ACol, int ARow) override { return Cells(ACol, ARow); }
  void SetEditText(int ACol, int ARow, const std::string &text) override { SetCells(ACol, ARow, text); }
  void ColumnMoved(int from, int to) override;

 private:
  std::map<std::pair<int, int>, std::string> cells_;
};
