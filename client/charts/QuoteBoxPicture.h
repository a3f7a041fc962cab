// The quote box's picture as the steps of its last paint (texts, lines,
// fills): an update lays the box out again and draws only the cells whose
// text or colour changed, where the layout itself stayed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/windows.h"

struct QuoteBoxStep {
  enum Kind : uint8_t { kText, kSmoothText, kLine, kFill };
  Kind kind = kText;
  HFONT font = nullptr;
  COLORREF colour = 0;
  POINT at{}, to{};  // text: its origin; line: its ends
  RECT box{};        // what the step covers
  std::string text;
};

// Records the steps of one paint; texts are measured on `measure`.
struct QuoteBoxSteps {
  QuoteBoxSteps(HDC measureOn, int boxWidth, COLORREF lines) : measure(measureOn), width(boxWidth), lineColour(lines) {}
  HDC measure = nullptr;
  int width = 0;
  COLORREF lineColour = 0;
  std::vector<QuoteBoxStep> steps;

  // width -1: measured here.
  void Text(HFONT font, COLORREF colour, int x, int y, const char *text, bool smooth = false, int width = -1);
  // Right-aligned to end at x; the text's width.
  int TextRight(HFONT font, COLORREF colour, int x, int y, const char *text);
  void Line(COLORREF colour, int x1, int y1, int x2, int y2);
  void Across(int y) { Line(lineColour, 0, y, width, y); }
  void Fill(COLORREF colour, const RECT &rect);

 private:
  // A font's line height, measured once a paint.
  int HeightOf(HFONT font);
  std::vector<std::pair<HFONT, int>> heights_;
};

// Draws the steps on dc; with a clip, only those crossing it, inside it.
void DrawQuoteBoxSteps(HDC dc, const std::vector<QuoteBoxStep> &steps, const RECT *clip = nullptr);

// Where two paints differ when only texts changed in place (what they say,
// their colour or where a right-aligned one starts): the rectangles to draw
// again. False when the layout itself differs.
bool ChangedQuoteBoxCells(const std::vector<QuoteBoxStep> &before, const std::vector<QuoteBoxStep> &now,
                          std::vector<RECT> &dirty);
