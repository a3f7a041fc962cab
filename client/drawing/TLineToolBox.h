// "画线": the drawing-tool palette, a child of the main window. Its tool
// buttons choose the kind drawn next (or the delete tool 18); B19 deletes
// every object of the K-line chart, B28 switches its spiral calendar; the
// box 自动吸附 keeps "LineSnap" of "defui.ini". Clicking it leaves the
// chart's window active.
#pragma once

#include <memory>

#include "controls/XPCheckBox.h"
#include "drawing/LineToolPalette.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/vcl.h"

// What the palette reaches of the main window; the main window gives it.
class LineToolHost {
 public:
  virtual ~LineToolHost() = default;
  virtual HWND MainWindow() = 0;
  virtual void SetDrawingTool(int tool) = 0;
  virtual int DrawingTool() = 0;
  // The active view of the current page is a K-line chart.
  virtual bool ActiveIsKLine() = 0;
  virtual void DeleteAllLines() = 0;
  virtual void SetSpiralCalendar(bool on) = 0;
  // The palette was closed: the main window's "画线工具" button goes up and
  // the charts' drawing-tool items are unchecked.
  virtual void PaletteClosed() = 0;
};

class TLineToolBox : public TForm, public LineToolPalette {
 public:
  static constexpr int kButtons = 30;  // by Tag, 1 to 29

  TLineToolBox(TWinControl *mainWindow, std::unique_ptr<LineToolHost> host);

  void BClick(TObject *sender);
  void B28Click(TObject *sender);
  void XPCheckBox1Click(TObject *sender);
  void FormClose(TObject *sender, TCloseAction &action);
  void WndProc(TMessage &message) override;

  // LineToolPalette
  void SetBounds(int left, int top, int width) override;
  bool Shown() const override { return Visible(); }
  // Shown over the main window's other children.
  void SetShown(bool shown) override;
  bool ButtonDown(int tool) const override;
  void SetButtonDown(int tool, bool down) override;
  void ReleaseToolButton(int tool) override;
  bool AutoSnap() const override;
  using TForm::SetBounds;

  TSpeedButton *Buttons[kButtons] = {};
  vexon::controls::TXPCheckBox *XPCheckBox1;

 private:
  std::unique_ptr<LineToolHost> owned_;
  LineToolHost &host_;
};
