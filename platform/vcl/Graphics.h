// Fonts, pens, brushes and the canvas that draws with them on a device
// context. Each graphics object makes its GDI handle on first use and drops
// it when a property changes; OnChange tells the holder.
#pragma once

#include <string>

#include "platform/vcl/TComponent.h"
#include "platform/vcl/VclTypes.h"
#include "platform/win/WinGdi.h"

class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont : public TGraphicsObject {
 public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent *source) override;

  const std::string &Name() const { return name_; }
  void SetName(const std::string &name);
  // Height in pixels: negative is the character height, as in LOGFONT.
  int Height() const { return height_; }
  void SetHeight(int height);
  // Size in points at 96 dpi.
  int Size() const;
  void SetSize(int points);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  uint8_t Style() const { return style_; }  // TFontStyle bits
  void SetStyle(uint8_t style);
  BYTE Charset() const { return charset_; }
  void SetCharset(BYTE charset);

  HFONT Handle();
  bool operator==(const TFont &o) const;

 private:
  std::string name_ = "宋体";
  int height_ = -12;
  TColor color_ = clWindowText;
  uint8_t style_ = 0;
  BYTE charset_ = 134;  // GB2312_CHARSET
  HFONT handle_ = nullptr;
  void Drop();
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen : public TGraphicsObject {
 public:
  ~TPen() override;
  void Assign(TPersistent *source) override;
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  int Mode() const { return mode_; }  // an R2_ value
  void SetMode(int mode);
  HPEN Handle();

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  int mode_ = R2_COPYPEN;
  HPEN handle_ = nullptr;
  void Drop();
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
 public:
  ~TBrush() override;
  void Assign(TPersistent *source) override;
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  HBRUSH Handle();

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  HBRUSH handle_ = nullptr;
  void Drop();
};

class TGraphic;

// Draws on a device context with its pen, brush and font, selecting them
// before each call. The canvas does not own a context handed to it; a
// control's canvas gets the paint context for the length of a paint.
class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  HDC Handle() const { return dc_; }
  // Selects our objects into `dc` (or puts the old ones back for null).
  void SetHandle(HDC dc);

  TPen *Pen() { return &pen_; }
  TBrush *Brush() { return &brush_; }
  TFont *Font() { return &font_; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const RECT &r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  void RoundRect(int left, int top, int right, int bottom, int width, int height);
  void FillRect(const RECT &r);
  void FrameRect(const RECT &r);
  void DrawFocusRect(const RECT &r);
  void TextOut(int x, int y, const std::string &text);
  void TextRect(const RECT &r, int x, int y, const std::string &text);
  int TextWidth(const std::string &text);
  int TextHeight(const std::string &text);
  SIZE TextExtent(const std::string &text);
  COLORREF Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);
  void Draw(int x, int y, TGraphic *graphic);
  void CopyRect(const RECT &dest, TCanvas *source, const RECT &src);

 private:
  HDC dc_ = nullptr;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  HGDIOBJ oldPen_ = nullptr, oldBrush_ = nullptr, oldFont_ = nullptr;
  void Prepare(bool pen, bool brush, bool font);
};
