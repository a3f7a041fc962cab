// The ranking view: nine top lists of one stock board in a 3 x 3 grid of
// panels, filled from a chain of six server figures; the selection moves
// across the panels with the arrow keys and Enter opens a chart.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"
#include "foundation/EWnd.h"
#include "quotelists/RankingData.h"
#include "quotelists/RankingPaint.h"
#include "views/TChildView.h"

class TInteSort;

// What the view asks of the main window's menu; the main window installs
// it. Unset, the intraday chart is not preferred and nothing is unchecked.
struct RankingFrameLink {
  bool (*trendFirst)() = nullptr;       // "走势图优先(&M)" ticked
  void (*uncheckLinked)() = nullptr;    // the main window's "联动(&S)" unchecked
};
void SetRankingFrameLink(const RankingFrameLink &link);
// The same link serves the quote list's Enter.
const RankingFrameLink &GetRankingFrameLink();

// The record the panels share: the paint record, the bitmap they paint
// into and its size (width low, height high 16 bits).
struct RankShared {
  RankPaint paint;
  HBITMAP bitmap = nullptr;
  uint32_t bitmapSize = 0;
};

// One panel window, a child of the view.
class InteSortChild : public EWnd {
 public:
  InteSortChild(TInteSort *view, RankShared *shared, int index, const char *title);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  EArray<ISCI> Rows{20};
  char Title[20] = {};
  int Index = 0;
  int SelectedRow = -1;

  // The last row a selection can take: the last shown, 0 for none.
  int LastRow() const;
  void Paint(HDC dc);

 private:
  void Click(int y);

  TInteSort *view_;
  RankShared *shared_;
};

class TInteSort : public TChildView {
 public:
  TInteSort(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
            MVNODE *node);
  ~TInteSort() override;

  int Notify(int code, STKPTR instrument, int parameter, intptr_t data) override;
  void Print() override {}
  void Reload() override;
  void ApplySettings() override;

  void RequestRankings();
  void SwitchBoard(int boardId);
  void WndProc(TMessage &message) override;

  int Board() const { return Attr.tabIds[0]; }
  InteSortChild *Panel(int i) const { return i >= 0 && i < kRankPanelCount ? panels_[i] : nullptr; }
  int SelectedPanel() const { return selectedPanel_; }
  const RankShared &Shared() const { return shared_; }
  int FontHeight() const { return fontHeight_; }
  const RankMembers &Members() const { return members_; }
  uint16_t ChainSerial() const { return serial_; }

  // The attributes of the chart Enter opens.
  VIEW_ATTR_15 OpenChartAttr{};
  TPopupMenu *PopupMenu1 = nullptr;
  TMenuItem *NISS1 = nullptr;

  // A panel was clicked: it takes the selection.
  void SelectPanel(int panel);

 private:
  void FormClose(TObject *sender, TCloseAction &action);
  void FormKeyDown(WORD key);
  void FormPaint(TObject *sender);
  void FormResize(TObject *sender);
  void PopupMenu1Popup(TObject *sender);
  void NISS1Click(TObject *sender);

  void CreatePanels();
  void DeletePanels();
  bool LoadMembers();
  void ReceiveReply(uint16_t fileNumber, uint32_t cookie);
  void ParseReply(int type, const char *path);
  void FillPanel(int panel, int count, int type);
  void Send(int type, int column);
  void OpenChart();
  void Move(unsigned key);

  InteSortChild *panels_[kRankPanelCount] = {};
  RankMembers members_;
  int selectedPanel_ = 0;
  RankShared shared_;
  bool laidOut_ = false;
  int fontHeight_ = 0;
  uint16_t serial_ = 0;
};

// The view factory's constructor of kind 0x2000.
TMultiViewChild *CreateRankingView(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                                   EArray<VIEW_ATTR_15> *history, MVNODE *node);
