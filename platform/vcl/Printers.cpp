/*
 * Collects a print job as page bitmaps and delivers them at the end. BeginDoc opens a job with one
 * blank page, NewPage adds more, and EndDoc passes the lot to Deliver, while Abort drops them. The
 * printing_ flag guards this order: calls out of turn do nothing or report failure. The base
 * Deliver writes a PDF and, with no FileName set, sends it through the print command;
 * TMemoryPrinter keeps the bitmaps instead.
 */
#include "platform/vcl/Printers.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/win/Path.h"

extern char **environ;

namespace {

// A4 in millimetres.
constexpr double kPaperWidthMm = 210.0, kPaperHeightMm = 297.0;

// Adding 0.5 rounds to the nearest dot: 210 mm is 1240.16 dots at 150 per inch and gives 1240, 297
// mm is 1753.94 and gives 1754.
int MmToDots(double mm) { return static_cast<int>(mm / 25.4 * TPrinter::kDotsPerInch + 0.5); }

TPrinter *g_printer = nullptr;

// Runs the print command on the file without a shell, so that no name can
// become part of a command.
bool RunPrintCommand(const std::string &path, const std::string &title) {
  std::string titleArg = "-t" + (title.empty() ? std::string("vexon") : title);
  char lp[] = "lp";
  std::vector<char *> argv{lp, titleArg.data(), const_cast<char *>(path.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "lp", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Waiting matters beyond the exit code: Deliver deletes the file soon after this function
  // returns.
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() = default;

int TPrinter::PageWidth() const { return MmToDots(orientation_ == poPortrait ? kPaperWidthMm : kPaperHeightMm); }
int TPrinter::PageHeight() const { return MmToDots(orientation_ == poPortrait ? kPaperHeightMm : kPaperWidthMm); }

void TPrinter::SetOrientation(TPrinterOrientation o) {
  if (!printing_) orientation_ = o;
}

void TPrinter::AddPage() {
  auto page = std::make_unique<TBitmap>();
  page->SetSize(PageWidth(), PageHeight());
  TCanvas *c = page->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(RECT{0, 0, PageWidth(), PageHeight()});
  pages_.push_back(std::move(page));
}

void TPrinter::BeginDoc() {
  if (printing_) return;
  pages_.clear();
  printing_ = true;
  aborted_ = false;
  AddPage();
}

void TPrinter::NewPage() {
  if (printing_) AddPage();
}

// Points at the newest page, so it must be asked for again after NewPage; an older pointer still
// draws on the earlier page.
TCanvas *TPrinter::Canvas() { return printing_ && !pages_.empty() ? pages_.back()->Canvas() : nullptr; }

void TPrinter::Abort() {
  if (!printing_) return;
  pages_.clear();
  printing_ = false;
  aborted_ = true;
}

bool TPrinter::EndDoc() {
  if (!printing_) return false;
  printing_ = false;
  const bool ok = Deliver(pages_);
  // Dropped even when delivery failed, so a second EndDoc cannot send them again.
  pages_.clear();
  return ok;
}

bool TPrinter::Deliver(std::vector<std::unique_ptr<TBitmap>> &pages) {
  if (!FileName.empty()) return WritePdf(pages, platform::HostPath(FileName));
  char temp[] = "/tmp/vexon-print-XXXXXX";
  const int fd = mkstemp(temp);
  if (fd < 0) return false;
  // Only the name is needed from here on; WritePdf has cairo open the file itself.
  close(fd);
  const bool ok = WritePdf(pages, temp) && RunPrintCommand(temp, Title);
  unlink(temp);
  return ok;
}

bool TPrinter::WritePdf(const std::vector<std::unique_ptr<TBitmap>> &pages, const std::string &hostPath) {
  if (pages.empty()) return false;
  // PDF units are 1/72 inch, so the factor is 0.48 and a 1240 by 1754 page becomes 595.2 by
  // 841.92.
  const double scale = 72.0 / kDotsPerInch;
  cairo_surface_t *pdf = cairo_pdf_surface_create(hostPath.c_str(), pages[0]->Width() * scale, pages[0]->Height() * scale);
  if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
    // cairo returns an error surface rather than null, and it too must be released.
    cairo_surface_destroy(pdf);
    return false;
  }
  cairo_t *cr = cairo_create(pdf);
  bool ok = true;
  for (const auto &page : pages) {
    const int w = page->Width(), h = page->Height();
    cairo_pdf_surface_set_size(pdf, w * scale, h * scale);
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(image);
    // Top-down 32-bit rows: the byte order cairo's RGB24 keeps.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int stride = cairo_image_surface_get_stride(image);
    unsigned char *data = cairo_image_surface_get_data(image);
    std::vector<unsigned char> rows(static_cast<size_t>(w) * 4 * static_cast<size_t>(h));
    HDC dc = page->Canvas()->Handle();
    if (GetDIBits(dc, page->Handle(), 0, static_cast<UINT>(h), rows.data(), &info, DIB_RGB_COLORS) != h) ok = false;
    // Copied row by row because cairo's stride may be longer than w * 4 bytes.
    for (int y = 0; y < h; ++y)
      std::memcpy(data + static_cast<size_t>(y) * static_cast<size_t>(stride), rows.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                  static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(image);
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_show_page(cr);
    cairo_surface_destroy(image);
  }
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  // Finishing writes out the rest of the file, so a write error may show up in the status only
  // now.
  ok = ok && cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(pdf);
  return ok;
}

bool TMemoryPrinter::Deliver(std::vector<std::unique_ptr<TBitmap>> &pages) {
  for (auto &p : pages) Printed.push_back(std::move(p));
  return true;
}

TPrinter *Printer() {
  // Also makes a new printer after SetPrinter was given null.
  if (!g_printer) g_printer = new TPrinter;
  return g_printer;
}

TPrinter *SetPrinter(TPrinter *printer) {
  TPrinter *old = g_printer;
  g_printer = printer;
  return old;
}
