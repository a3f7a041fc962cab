// The printer: each page is drawn on a bitmap canvas at the printer's
// resolution; EndDoc writes the pages as a PDF file, to `FileName` when one
// is set, else to a temporary file handed to the system's print command.
// A memory printer keeps the pages for a test to look at.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TGraphic.h"

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter {
 public:
  TPrinter();
  virtual ~TPrinter();
  TPrinter(const TPrinter &) = delete;
  TPrinter &operator=(const TPrinter &) = delete;

  void BeginDoc();
  void NewPage();
  // False when the pages could not be delivered.
  bool EndDoc();
  void Abort();
  bool Printing() const { return printing_; }
  bool Aborted() const { return aborted_; }
  int PageNumber() const { return static_cast<int>(pages_.size()); }

  // In printer pixels; A4 at the printer's resolution.
  int PageWidth() const;
  int PageHeight() const;
  TPrinterOrientation Orientation() const { return orientation_; }
  // Only between documents.
  void SetOrientation(TPrinterOrientation o);
  static constexpr int kDotsPerInch = 150;

  // The page being drawn; only while printing.
  TCanvas *Canvas();

  std::string Title;
  // Where the PDF goes; empty: the print command.
  std::string FileName;

  // Writes pages as a PDF file, each page its bitmap at kDotsPerInch.
  static bool WritePdf(const std::vector<std::unique_ptr<TBitmap>> &pages, const std::string &hostPath);

 protected:
  virtual bool Deliver(std::vector<std::unique_ptr<TBitmap>> &pages);

 private:
  void AddPage();
  std::vector<std::unique_ptr<TBitmap>> pages_;
  TPrinterOrientation orientation_ = poPortrait;
  bool printing_ = false;
  bool aborted_ = false;
};

// Keeps what was printed instead of sending it anywhere.
class TMemoryPrinter : public TPrinter {
 public:
  std::vector<std::unique_ptr<TBitmap>> Printed;

 protected:
  bool Deliver(std::vector<std::unique_ptr<TBitmap>> &pages) override;
};

// The program's printer; SetPrinter puts in another (a test's) and returns
// the one it replaced, which the caller then owns.
TPrinter *Printer();
TPrinter *SetPrinter(TPrinter *printer);
