// The factory's products, one class per kind code. They add nothing to
// TLine: all behaviour switches on the kind.
#pragma once

#include "drawing/TLine.h"

// Binds each concrete class to one integer kind, handed to TLine by the default constructor, so
// choosing a class means choosing a number. The mouse and painting code compares these numbers as
// literals, singly and in ranges such as 15 to 23, so a changed number needs the same change
// wherever it is compared or listed in a table.
class DrawDDLINE final : public TLine {
 public:
  DrawDDLINE() : TLine(1) {}
};
class DrawDOT_DOT final : public TLine {
 public:
  DrawDOT_DOT() : TLine(2) {}
};
class DrawPLINE final : public TLine {
 public:
  DrawPLINE() : TLine(3) {}
};
class DrawSINLINE final : public TLine {
 public:
  DrawSINLINE() : TLine(4) {}
};
// Kind 5 has its two anchors swapped after the second click, so anchors[0] ends up holding the
// later click.
class DrawGOLDLINE final : public TLine {
 public:
  DrawGOLDLINE() : TLine(5) {}
};
class DrawPERLINE final : public TLine {
 public:
  DrawPERLINE() : TLine(6) {}
};
class DrawARCLINE final : public TLine {
 public:
  DrawARCLINE() : TLine(7) {}
};
class DrawRECTANGLE final : public TLine {
 public:
  DrawRECTANGLE() : TLine(8) {}
};
class DrawGUNSLINE final : public TLine {
 public:
  DrawGUNSLINE() : TLine(9) {}
};
class DrawFABCYCLELINE final : public TLine {
 public:
  DrawFABCYCLELINE() : TLine(10) {}
};
class DrawCYCLELINE final : public TLine {
 public:
  DrawCYCLELINE() : TLine(11) {}
};
class DrawSRLINE final : public TLine {
 public:
  DrawSRLINE() : TLine(12) {}
};
class DrawLRZONE final : public TLine {
 public:
  DrawLRZONE() : TLine(13) {}
};
class DrawLRCHANNEL final : public TLine {
 public:
  DrawLRCHANNEL() : TLine(14) {}
};
// The click that places kind 15 also asks for its text, and a refusal makes OnMouseDown return
// false.
class DrawTEXT final : public TLine {
 public:
  DrawTEXT() : TLine(15) {}
};
class DrawUPARROW final : public TLine {
 public:
  DrawUPARROW() : TLine(16) {}
};
class DrawDOWNARROW final : public TLine {
 public:
  DrawDOWNARROW() : TLine(17) {}
};
// The codes jump from 17 to 20 here, and the marker tests name the two ranges separately.
class DrawTopLeftArrow final : public TLine {
 public:
  DrawTopLeftArrow() : TLine(20) {}
};
class DrawTopRightArrow final : public TLine {
 public:
  DrawTopRightArrow() : TLine(21) {}
};
class DrawBottomLeftArrow final : public TLine {
 public:
  DrawBottomLeftArrow() : TLine(22) {}
};
class DrawBottomRightArrow final : public TLine {
 public:
  DrawBottomRightArrow() : TLine(23) {}
};
class HorizontalLine final : public TLine {
 public:
  HorizontalLine() : TLine(24) {}
};
class VerticalLine final : public TLine {
 public:
  VerticalLine() : TLine(25) {}
};
class AngularBisectorUp final : public TLine {
 public:
  AngularBisectorUp() : TLine(26) {}
};
class AngularBisectorDown final : public TLine {
 public:
  AngularBisectorDown() : TLine(27) {}
};
class DrawCOMPLEXPERLINE final : public TLine {
 public:
  DrawCOMPLEXPERLINE() : TLine(29) {}
};
