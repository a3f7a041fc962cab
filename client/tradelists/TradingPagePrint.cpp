// "打印" of the query page: the query text on the printer.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/win/windows.h"
#include "tradelists/TradingPageCommands.h"
#include "trading/TradingPanel.h"

namespace {

constexpr int kMargin = 200;

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    from = end + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

void PrintQueryText(TPrinter &printer, const std::string &text) {
  printer.BeginDoc();
  // Each page draws on a canvas of its own.
  auto page = [&printer]() -> TCanvas & {
    TCanvas &canvas = *printer.Canvas();
    canvas.Font()->SetName("宋体");
    canvas.Font()->SetSize(9);
    canvas.Font()->SetColor(clBlack);
    canvas.Brush()->SetStyle(bsClear);
    return canvas;
  };
  TCanvas *canvas = &page();
  const int width = std::max(printer.PageWidth() - kMargin, 1);
  const int bottom = printer.PageHeight() - kMargin;
  int y = kMargin;
  for (const std::string &line : Lines(text)) {
    const int lineHeight = canvas->TextHeight(line.empty() ? std::string(" ") : line);
    const int w = canvas->TextWidth(line) / width;
    const int need = static_cast<int>((w + 1.2) * lineHeight);
    // A line taller than a whole page goes once, clipped, on a fresh page:
    // a new page never gives it more room.
    if (y + need > bottom && y != kMargin) {
      printer.NewPage();
      canvas = &page();
      canvas->TextHeight(" ");  // the font selected for the text below
      y = kMargin;
    }
    RECT r{kMargin, y, printer.PageWidth(), std::min(y + need, bottom)};
    if (r.bottom > r.top && !line.empty())
      DrawTextA(canvas->Handle(), line.c_str(), static_cast<int>(line.size()), &r,
                DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    y += need;
  }
  printer.EndDoc();
}

void TradingPageCommands::XPButton36Click() {
  if (Link.modal) Link.modal(true);
  TPrintDialog dialog(nullptr);
  const bool ok = dialog.Execute();
  if (Link.modal) Link.modal(false);
  if (!ok || !p_.XPMemo3) return;
  PrintQueryText(*Printer(), p_.XPMemo3->Text());
}
