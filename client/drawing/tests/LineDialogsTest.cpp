// The text-label dialog and the line property dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "drawing/LinePropertyForm.h"
#include "drawing/TTextLineDlg.h"
#include "foundation/PackedDateTime.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/MarketRecords.h"
#include "platform/gdi/TestFont.h"

namespace {

// The constructor writes its defaults through the references it is given, so the label itself is
// checked without showing the dialog.
TEST(TextLineDlg, StartsInTahoma15InBlackOrWhiteByTheBackground) {
  struct Case {
    COLORREF background, text;
  };
  // Luminance 128000 is light; just below it, dark.
  for (const Case &c : {Case{RGB(255, 255, 255), RGB(0, 0, 0)}, Case{RGB(128, 128, 128), RGB(0, 0, 0)},
                        Case{RGB(127, 128, 128), RGB(255, 255, 255)}, Case{RGB(0, 0, 0), RGB(255, 255, 255)}}) {
    ThemeColors[0] = c.background;
    std::unique_ptr<TLine> label(CreateLineByKind(15));
    SIZE extent{};
    // Values unlike the defaults, so that the checks for 15 and 0 prove the constructor overwrote
    // them.
    label->fontHeight = 30;
    label->fontStyle = 3;
    TTextLineDlg dialog(nullptr, label->label, label->fontFace, label->colour, label->fontStyle, label->fontHeight,
                        extent);
    EXPECT_EQ(label->colour, c.text) << c.background;
    EXPECT_EQ(label->fontHeight, 15);
    EXPECT_EQ(label->fontStyle, 0u);
    EXPECT_STREQ(label->fontFace, "Tahoma");
    EXPECT_EQ(dialog.Edit1->Text(), "");
  }
}

// Calls the handler directly and reads ModalResult, which is what would end a modal run.
TEST(TextLineDlg, OkTakesTheTextAndItsExtentAndAnEmptyTextCancels) {
  platform::gdi::ScopedTestFont font;
  std::unique_ptr<TLine> label(CreateLineByKind(15));
  SIZE extent{};
  TTextLineDlg dialog(nullptr, label->label, label->fontFace, label->colour, label->fontStyle, label->fontHeight,
                      extent);
  // The edit field is still empty here, so OK has to act as a cancel.
  dialog.Button1Click(dialog.Button1);
  EXPECT_EQ(dialog.ModalResult, mrCancel);
  // Clears the first result, so the mrOk below can only come from the second click.
  dialog.ModalResult = mrNone;
  dialog.Edit1->SetText("支撑位");
  // The dialog holds a reference to this field, so the change reaches the measuring in
  // Button1Click.
  label->fontStyle = 2;  // italic: half the height more
  dialog.Button1Click(dialog.Button1);
  EXPECT_EQ(dialog.ModalResult, mrOk);
  EXPECT_STREQ(label->label, "支撑位");
  const SIZE upright = MeasureLabelText("支撑位", "Tahoma", 15, 0);
  EXPECT_GT(upright.cx, 0);
  // Half of height 15 in whole numbers is 7; only the width grows.
  EXPECT_EQ(extent.cx, upright.cx + 7);
  EXPECT_EQ(extent.cy, upright.cy);
}

TEST(LinePropertyDlg, ShowsAndGivesBackTheAnchorsAndTheColour) {
  std::unique_ptr<TLine> line(CreateLineByKind(2));
  line->colour = RGB(1, 2, 3);
  line->anchors[0].time = MakePackedDateTime(2024, 3, 5, 9, 30);
  line->anchors[0].value = 3512.5f;
  line->anchors[1].time = MakePackedDateTime(2024, 4, 1, 14, 5);
  line->anchors[1].value = 3600;
  STKINFO info{};
  // One decimal makes 3600 read "3600.0" in the second field.
  info.decimals = 1;
  TLinePropertyForm form(&info, nullptr, *line);
  EXPECT_EQ(form.Caption(), "自画线属性");
  EXPECT_EQ(form.Edit1->Text(), "3512.5");
  EXPECT_EQ(form.Edit2->Text(), "3600.0");
  EXPECT_TRUE(form.Edit2->Visible());
  // The number is read up to the first character that cannot belong to it, so "abc" is dropped.
  // 3490.25 has an exact float form, which lets the check below compare for equality.
  form.Edit1->SetText("3490.25abc");
  form.XPButton2Click(form.XPButton2);
  EXPECT_EQ(form.ModalResult, mrOk);
  // The times were not edited and must come back unchanged, to the minute.
  EXPECT_EQ(form.anchors[0].time, MakePackedDateTime(2024, 3, 5, 9, 30));
  EXPECT_EQ(form.anchors[0].value, 3490.25f);
  EXPECT_EQ(form.anchors[1].time, MakePackedDateTime(2024, 4, 1, 14, 5));
  EXPECT_EQ(form.anchors[1].value, 3600);
  EXPECT_EQ(form.colour, RGB(1, 2, 3));
}

TEST(LinePropertyDlg, AOneAnchorObjectShowsOneGroup) {
  // Kind 16 has a single anchor, so the second group's controls are hidden, and the form is lower
  // with its button moved up.
  std::unique_ptr<TLine> arrow(CreateLineByKind(16));
  arrow->anchors[0].value = 12;
  // A null instrument is allowed; the number of decimals then falls back to four.
  TLinePropertyForm form(nullptr, nullptr, *arrow);
  EXPECT_EQ(form.Height(), 158);
  EXPECT_FALSE(form.Edit2->Visible());
  EXPECT_FALSE(form.Label2->Visible());
  EXPECT_EQ(form.XPButton2->Top(), 92);
  EXPECT_EQ(form.Edit1->Text(), "12.0000");  // four decimals without an instrument
}

}  // namespace
