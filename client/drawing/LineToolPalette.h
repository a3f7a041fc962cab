// The drawing-tool palette as the main window's commands use it: a child
// window of the main window with the tool buttons B1 to B29 (button number
// = tool number), made on first use and then only shown and hidden.
#pragma once

class LineToolPalette {
 public:
  // The palette made last, whose 自动吸附 box the objects' snapping follows.
  LineToolPalette() { Created() = this; }
  virtual ~LineToolPalette() {
    if (Created() == this) Created() = nullptr;
  }
  static LineToolPalette *&Created() {
    static LineToolPalette *palette = nullptr;
    return palette;
  }
  virtual void SetBounds(int left, int top, int width) = 0;
  virtual bool Shown() const = 0;
  virtual void SetShown(bool shown) = 0;
  virtual bool ButtonDown(int tool) const = 0;
  virtual void SetButtonDown(int tool, bool down) = 0;
  // Releases the tool's button as the palette itself does when a line is done.
  virtual void ReleaseToolButton(int tool) = 0;
  // The 自动吸附 box: moved lines snap to the bars.
  virtual bool AutoSnap() const { return true; }
};
