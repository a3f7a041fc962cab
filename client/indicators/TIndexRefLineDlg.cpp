/*
 * Shows an indicator's reference lines in two numbered grids and rebuilds the whole list from the
 * cells on OK. RefLineNumber picks the number out of each cell, and AddRefLine stores it with its
 * count of decimals. The indicator belongs to the caller and is untouched until Button1Click runs,
 * so Cancel needs no undo.
 */
#include "indicators/TIndexRefLineDlg.h"

#include <cstdio>
#include <cstdlib>

#include "indicators/TIndexParamDlg.h"
#include "netclient/login/PlaceControl.h"

using namespace vexon::controls;

namespace {

// One heading row plus eight lines; the two grids together give the 16 lines.
constexpr int kGridRows = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// "at -12.50%" yields "-12.50" with decimals 2; "1.2.3" stops at the second point and yields "1.2"
// with decimals 1.
std::string RefLineNumber(const std::string &text, int &decimals) {
  decimals = 0;
  size_t i = 0;
  while (i < text.size() && text[i] != '+' && text[i] != '-' && text[i] != '.' && !IsDigit(text[i])) ++i;
  std::string run;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '+' || c == '-') && run.empty()) {
      run += c;
    } else if (c == '.' && !point) {
      point = true;
      run += c;
    } else if (IsDigit(c)) {
      run += c;
      if (point) ++decimals;
    } else {
      break;
    }
  }
  return run;
}

TIndexRefLineDlg::TIndexRefLineDlg(TComponent *owner, CVxIndex &index) : TForm(owner), index_(index) {
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientSize(315, 230);
  SetCaption("参考线");
  StringGrid1 = Put(new TXPStringGrid(this), this, 8, 8, 145, 9 * 19 + 2);
  StringGrid2 = Put(new TXPStringGrid(this), this, 162, 8, 145, 9 * 19 + 2);
  int line = 0;
  for (TXPStringGrid *grid : {StringGrid1, StringGrid2}) {
    grid->SetColCount(2);
    grid->SetRowCount(kGridRows);
    grid->SetDefaultRowHeight(18);
    grid->SetColWidths(0, 40);
    grid->SetColWidths(1, 100);
    grid->ScrollBars = ssNone;
    grid->Options = grid->Options | goEditing;
    grid->SetCells(0, 0, " 序号");
    grid->SetCells(1, 0, " 值");
    for (int r = 1; r < kGridRows; ++r, ++line) {
      char number[16];
      std::snprintf(number, sizeof number, "%4d", line + 1);
      grid->SetCells(0, r, number);
      if (line < index.refLineCount && line < kIndexMaxRefLines)
        grid->SetCells(1, r, IndexNumberText(index.refLines[line].value));
    }
    // Enter and Esc reach the dialog's buttons, not the grid's editor.
    grid->OnKeyDown = [this](TObject *, WORD &key, TShiftState) {
      if (key == VK_RETURN || key == VK_ESCAPE) {
        PostMessageA(Handle(), WM_KEYDOWN, key, 0);
        // Zeroing the key stops the grid from acting on it; the posted copy arrives after this
        // handler has returned.
        key = 0;
      }
    };
  }
  Button1 = Put(new TXPButton(this), this, 146, 196, 75, 23, "确定");
  Button1->Default = true;
  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  Button2 = Put(new TXPButton(this), this, 230, 196, 75, 23, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
}

void TIndexRefLineDlg::Button1Click(TObject *) {
  // Emptied first, so lines deleted from the grid disappear and AddRefLine compares only against
  // cells already read. Blank cells leave no gap, and equal values merge: "10" followed by "10.0"
  // gives one line with 0 decimals.
  index_.refLineCount = 0;
  for (TXPStringGrid *grid : {StringGrid1, StringGrid2})
    for (int r = 1; r < kGridRows; ++r) {
      const std::string cell = grid->Cells(1, r).substr(0, 63);
      int decimals = 0;
      const std::string run = RefLineNumber(cell, decimals);
      if (!run.empty()) index_.AddRefLine(std::strtod(run.c_str(), nullptr), decimals);
    }
  ModalResult = mrOk;
}
