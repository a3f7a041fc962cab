// Pages drawn on the printer's canvas: kept by the memory printer, or
// written as a PDF of A4 pages.
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/display/Display.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

// The page size follows the orientation set before BeginDoc() and then stays fixed for the
// document. There is no canvas until a document is open.
TEST_F(VclTest, MemoryPrinterKeepsPagesOfTheOrientedPaperSize) {
  TMemoryPrinter printer;
  EXPECT_EQ(printer.Canvas(), nullptr);
  EXPECT_EQ(printer.PageWidth(), 1240);  // 210 mm at 150 dots per inch
  // 297 mm / 25.4 * 150 is 1753.9, rounded to 1754; landscape swaps the two sides.
  EXPECT_EQ(printer.PageHeight(), 1754);
  printer.SetOrientation(poLandscape);
  printer.BeginDoc();
  printer.SetOrientation(poPortrait);  // ignored while printing
  EXPECT_EQ(printer.PageWidth(), 1754);
  printer.Canvas()->Brush()->SetColor(clRed);
  printer.Canvas()->FillRect(RECT{0, 0, 10, 10});
  printer.NewPage();
  EXPECT_EQ(printer.PageNumber(), 2);
  ASSERT_TRUE(printer.EndDoc());
  ASSERT_EQ(printer.Printed.size(), 2u);
  EXPECT_EQ(printer.Printed[0]->Width(), 1754);
  EXPECT_EQ(printer.Printed[0]->Canvas()->Pixel(5, 5), RGB(255, 0, 0));
  // The second page starts white; the red square stays on the first.
  EXPECT_EQ(printer.Printed[1]->Canvas()->Pixel(5, 5), RGB(255, 255, 255));
  EXPECT_FALSE(printer.EndDoc());  // no document open

  printer.BeginDoc();
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(printer.Printing());
  // The aborted document adds no page, and the two printed earlier are still kept.
  EXPECT_EQ(printer.Printed.size(), 2u);
}

TEST_F(VclTest, AFormPrintedToAFileLandsAsAOnePageA4Pdf) {
  platform::testing::TempDir dir;
  auto *form = new TForm(Application);
  form->SetBounds(0, 0, 300, 200);
  form->SetColor(clWhite);
  auto *panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetAlign(alTop);
  panel->SetCaption("打印测试");
  form->Show();
  Pump();
  ASSERT_TRUE(platform::display::SaveWindowScreenshot(form->Handle(), "form.png"));
  TBitmap shot;
  ASSERT_TRUE(shot.LoadFromFile("form.png"));

  TPrinter printer;
  printer.FileName = "..\\out\\Page.pdf";
  // The folder has to exist before EndDoc(), which fails for a missing one. The backslashes in
  // FileName lead to this same folder.
  std::filesystem::create_directories("../out");
  printer.BeginDoc();
  printer.Canvas()->Draw(100, 100, &shot);
  ASSERT_TRUE(printer.EndDoc());

  std::ifstream in("../out/Page.pdf", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream all;
  all << in.rdbuf();
  const std::string pdf = all.str();
  // Searching backwards from position 0 can match only at the very start of the file.
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  // The character after "/Page" must not be an s, or the "/Type /Pages" node that holds the page
  // tree would be counted as a page too.
  const std::regex page(R"(/Type\s*/Page[^s])");
  EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1);
  std::smatch box;
  const std::regex media(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
  ASSERT_TRUE(std::regex_search(pdf, box, media));
  // A point is 1/72 inch: 210 mm / 25.4 * 72 is about 595.3, and 297 mm gives 841.9. The tolerance
  // of 0.5 allows for rounding in the writer.
  EXPECT_NEAR(std::stod(box[1]), 595.2, 0.5);  // A4 in points
  EXPECT_NEAR(std::stod(box[2]), 841.9, 0.5);
}

// An empty page list is refused outright. With a missing folder the failure shows in the result of
// EndDoc(), so callers must check it there.
TEST_F(VclTest, PdfOfNoPagesOrToAMissingFolderFails) {
  platform::testing::TempDir dir;
  EXPECT_FALSE(TPrinter::WritePdf({}, "x.pdf"));
  TPrinter printer;
  printer.FileName = "..\\missing\\x.pdf";
  printer.BeginDoc();
  EXPECT_FALSE(printer.EndDoc());
}
