// A one-row strip of sloped page tabs between two spin buttons. It holds up
// to 128 titles, lays out as many as fit from the first visible one (the
// tab before it shows as a sliver), marks one active, scrolls by the spin
// buttons and the arrow keys, and reports a new active tab through
// OnTitleChange. It paints on its own canvas, at once when a property
// changes and in full on WM_PAINT.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

namespace vexon::controls {

using TTitleChangeEvent = std::function<void(TObject *Sender, int TabIndex)>;

class TVXPageTab : public TCustomControl {
 public:
  static constexpr int MaxTitles = 128;
  static constexpr uint8_t NoSpinButton = 255;

  explicit TVXPageTab(TComponent *AOwner);
  void WndProc(TMessage &message) override;

  // The strip's band between the spin buttons.
  void SetColor(TColor color);
  // Copies the font of the titles.
  void SetFont(TFont *font);
  void SetActiveFontColor(TColor color);
  void SetBorderColor(TColor color);
  void SetArrowColor(TColor color);
  void SetButtonColor(TColor color);
  void SetActiveButtonColor(TColor color);
  void SetSlope(int slope);
  // Copies at most 128 titles; the first becomes active.
  void SetTitles(const std::vector<std::string> *titles);
  void ClearTitle();
  void AddTitle(const char *text);
  void SetFontColor(TColor color);
  void SetActiveTabItem(int index);

  TColor ActiveFontColor() const { return activeFontColor_; }
  TColor BorderColor() const { return borderColor_; }
  TColor ArrowColor() const { return arrowColor_; }
  TColor ButtonColor() const { return buttonColor_; }
  TColor ActiveButtonColor() const { return activeButtonColor_; }
  int Slope() const { return slope_; }
  const std::vector<std::string> &Titles() const { return titles_; }
  int TitleCount() const { return static_cast<int>(titles_.size()); }
  int FirstVisible() const { return first_; }
  int EndOfVisible() const { return end_; }
  int ActiveTab() const { return active_; }
  uint8_t PressedSpinButton() const { return pressedSpin_; }
  RECT TabRect(int index) const { return rects_[static_cast<size_t>(index)]; }
  int TitleWidth(int index) const { return widths_[static_cast<size_t>(index)]; }
  RECT LeftButton() const { return leftButton_; }
  RECT RightButton() const { return rightButton_; }

  TTitleChangeEvent OnTitleChange;

 protected:
  void Paint() override;
  void PaintSpinButtons();
  void CalculateTitlesWidth();
  void CalculateTabRects();
  void PaintTitles();
  void PaintActiveTitle();
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoKeyDown(WORD &key, LPARAM keyData) override;
  virtual void KeyDown(WORD key);
  virtual void KeyUp(WORD key) {}

 private:
  // The font's pixel height.
  int FontHeight() { return -Font()->Height(); }
  // Moves the first visible tab back from the active one as far as the
  // room between the spin buttons takes.
  void BackWalk();
  // The spin buttons and their arrows, from the size and the font.
  void PlaceSpinButtons();
  void Reset();
  // A title is partly cut off at the right spin button by this margin.
  bool LastTitleShort(int slack) const;
  void Triangle(const POINT (&points)[3]);
  void Trapezoid(const RECT &r);

  RECT leftButton_{}, rightButton_{};
  POINT leftArrow_[3]{}, rightArrow_[3]{}, leftArrowDown_[3]{}, rightArrowDown_[3]{};
  RECT rects_[MaxTitles]{};
  int widths_[MaxTitles]{};
  int first_ = 0;
  int end_ = 0;
  int active_ = 0;
  uint8_t pressedSpin_ = NoSpinButton;
  TColor activeFontColor_;
  TColor borderColor_;
  TColor arrowColor_;
  TColor buttonColor_;
  TColor activeButtonColor_;
  int slope_ = 4;
  std::vector<std::string> titles_;
};

}  // namespace vexon::controls
