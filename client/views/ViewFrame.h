// What the panes and views ask of the main window. The main window
// implements it and installs itself with SetViewFrame; without one the
// requests are dropped.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

class LineToolPalette;

class CViewFrame {
 public:
  virtual ~CViewFrame() = default;
  // Where message 2626 goes.
  virtual HWND FrameWindow() = 0;
  // Enables or disables one group of the main window's buttons and items:
  // 0 line tool and analysis menu, 2 period buttons, 3 block menu.
  virtual void UpdatePeriodButtons(bool enable, int group) = 0;
  // The drawing-tool menu item ("画线工具      Alt+F12").
  virtual void SetDrawingToolItemVisible(bool visible) = 0;
  // The line tool box: hidden unless the active view is a K-line chart and
  // the main window's line button is down.
  virtual void AdaptLineToolBox(bool klineView) = 0;
  virtual void SetOrderContract(const STKPTR &instrument, int how) = 0;
  // The three view buttons (quote list, intraday, tick) up.
  virtual void ReleaseViewButtons() = 0;
  // The menu item of a period code (1 to 14) unchecked, its button up.
  virtual void ReleasePeriodButton(int periodCode) = 0;
  // The menu item of a period code checked, its button down, the tool bar
  // repainted.
  virtual void PressPeriodButton(int) {}
  virtual void NotifyViews(int code, const STKPTR &instrument, int parameter, intptr_t data) = 0;
  // The two flags of the keyboard hook while a modal dialog is open.
  virtual void SetHotKeysSuspended(bool suspended) = 0;
  virtual void SetDialogShowing(bool showing) = 0;
  // The view menu's "走势图优先(&M)": a chart opened from a list is the
  // intraday chart rather than the K-line chart.
  virtual bool TrendFirst() { return false; }
  // The view menu's "报价网格(&G)": a quote list made now draws grid lines.
  virtual bool ReportGridding() { return false; }
  // The drawing-tool box: whether it exists and is shown, and the line
  // button's toggle of it for the active chart.
  virtual bool DrawingToolBoxShown() { return false; }
  virtual void ToggleDrawingToolBox() {}
  // The intraday chart's view buttons: 1 the minute trend's pressed, 2 the
  // tick chart's (the other one up).
  virtual void PressViewButton(int button) {}
  // The average-price menu: -1 while "服务端优先(&S)" is checked, else the
  // checked mode (0 "采用金额(&O)", 1 "累计金额(&A)", 2 "累计笔数(&T)").
  virtual int AveragePriceMenu() { return -1; }
  // The drawing-tool palette (null until made) and its current tool (-1
  // none), which a K-line chart takes and gives back.
  virtual LineToolPalette *DrawingPalette() { return nullptr; }
  virtual int DrawingTool() { return -1; }
  virtual void SetDrawingTool(int) {}
};

void SetViewFrame(CViewFrame *frame);
CViewFrame *ViewFrame();
