// The tab set whose form draws it: the control lays the tabs out (6 pixels
// a caption byte plus 24), hit-tests them, tracks the hot tab under the
// pointer and shows the "<" and ">" scroll buttons when the tabs do not all
// fit; the form paints the background and every tab through OnDrawBackGround
// and OnDrawItem, and takes presses on tabs through OnLButtonDown.
#pragma once

#include <functional>
#include <string>

#include "controls/StyledLook.h"
#include "platform/vcl/TabSet.h"

namespace vexon::controls {

using TTabSetDrawBackGroundEvent = std::function<void(TObject *Sender, HDC hDC, RECT *pRect)>;
using TTabSetDrawItemEvent =
    std::function<void(TObject *Sender, HDC hDC, RECT *pRect, const std::string &strCaption, bool bSelected, bool bHot)>;
using TTabSetLButtonDownEvent = std::function<bool(TObject *Sender, int iItem, int ixOffset)>;

class TVexoTabSet : public TTabSet {
 public:
  // What ItemAtPosI answers besides a tab index.
  static constexpr int NoItem = -1;
  static constexpr int ScrollLeft = -2;   // the "<" button
  static constexpr int ScrollRight = -3;  // the ">" button
  static constexpr int ScrollButtonWidth = 14;

  explicit TVexoTabSet(TComponent *AOwner);
  void WndProc(TMessage &message) override;

  // The width of a tab: 6 pixels a byte of its caption, plus 24.
  static int TabWidthOf(const std::string &caption) { return 6 * static_cast<int>(caption.size()) + 24; }

  // The rectangle (left, 0, right, H) of a laid-out tab.
  bool GetItemRect(int index, RECT &rect);
  // The tab at a client point (with the pixels from x to its right edge in
  // offset), or NoItem, ScrollLeft or ScrollRight.
  int ItemAtPosI(int x, int y, int *offset = nullptr);

  int HotItem() const { return hot_; }
  bool Hovered() const { return static_cast<bool>(hover_); }
  bool Overflow() const { return overflow_ != 0; }
  int FirstVisible() const { return first_; }

  TTabSetDrawBackGroundEvent OnDrawBackGround;
  TTabSetDrawItemEvent OnDrawItem;
  TTabSetLButtonDownEvent OnLButtonDown;

 protected:
  virtual void OnCreate() {}
  bool OnLButtonDownI(int x, int y);
  void OnLButtonUpI(int x, int y) {}
  void OnLButtonDblClk(int x, int y);
  void OnMouseMove(WPARAM keys, int x, int y);
  void OnMouseLeave();
  void OnPaint(HDC dc);
  // The base's own selection by a press follows this layout; with
  // OnLButtonDown assigned only the form's handler selects.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  int ClientW() const { return ClientRect().right; }
  int ClientH() const { return ClientRect().bottom; }
  int UsableWidth() const { return overflow_ ? ClientW() - 2 * ScrollButtonWidth : ClientW(); }
  // Calls fn(index, left, right) for each laid-out tab.
  template <class Fn>
  void ForEachLaidOut(Fn fn);
  void Scroll(int item);

  HoverFlag hover_;
  int hot_ = NoItem;
  int overflow_ = 0;
  int first_ = 0;
};

}  // namespace vexon::controls
