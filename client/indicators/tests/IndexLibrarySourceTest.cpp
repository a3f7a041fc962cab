// The shipped system library: its readable source's statements and errors,
// and the file the build writes from it.
#include <gtest/gtest.h>

#include <string>

#include "indicators/DesEnc.h"
#include "indicators/IndexLibraryFile.h"
#include "indicators/IndexLibrarySource.h"
#include "indicators/VxIndexManager.h"
#include "platform/testing/TempDir.h"

namespace {

TEST(IndexLibrarySourceTest, StatementsMakeSystemIndicatorsAndMistakesNameTheirLine) {
  CVxIndexManager library;
  std::string error;
  ASSERT_TRUE(ReadIndexLibrarySource("# a comment\n\ngroup G\nindicator AB\ndescription two words\nplacement over\n"
                                     "param N 1 100 5\nformula\nX: MA(C,N);\n\nY: X;\nhelp\nfirst\nsecond\nend\n",
                                     library, error))
      << error;
  const CVxIndex *ab = library.FindIndex("AB");
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(ab->flags, kIndexSystem | kIndexOverMain);
  EXPECT_EQ(ab->description, "two words");
  EXPECT_EQ(ab->formula, "X: MA(C,N);\r\n\r\nY: X;");
  EXPECT_EQ(ab->help, "first\r\nsecond");
  EXPECT_EQ(ab->params[0].value, 5);
  EXPECT_EQ(ab->vars.size(), 2u);

  const struct {
    const char *source, *error;
  } bad[] = {
      {"indicator A\n", "line 1: an indicator needs a group and a name of 1 to 15 bytes"},
      {"group G\nformula\n", "line 2: 'formula' outside an indicator"},
      {"group G\nindicator A\nplacement side\n", "line 3: placement is sub, over or main"},
      {"group G\nindicator A\nparam N 5 1 3\n",
       "line 3: param <name> <minimum> <maximum> <default>, the default within the range"},
      {"group G\nindicator A\nparam N 1 9 3\nparam n 1 9 3\n", "line 4: parameter n twice, or a 17th"},
      {"group G\nindicator A\nformula\nX: NOSUCH(1);\nend\n", "line 5: A: "},
      {"group G\nindicator A\nformula\nX: C;\n", "the last indicator has no end"},
      {"group G\nindicator A\nwhat\n", "line 3: unknown statement 'what'"},
  };
  for (const auto &c : bad) {
    CVxIndexManager none;
    EXPECT_FALSE(ReadIndexLibrarySource(c.source, none, error)) << c.source;
    EXPECT_EQ(error.compare(0, std::string(c.error).size(), c.error), 0) << error;
  }
}

TEST(IndexLibrarySourceTest, TheShippedFileHoldsTheChartsDefaultsAndTheClassicsAsSystemIndicators) {
  std::string plain;
  ASSERT_TRUE(CDesEnc(kIndexLibraryKey).Decrypt(platform::testing::TempDir::Read(VEXON_SYSTEM_LIBRARY), plain));
  CVxIndexManager library;
  int notCompiled = 0;
  ASSERT_EQ(ReadIndexLibrary(plain, library, kSystemIndexFile, notCompiled), IndexFileRead::kRead);
  EXPECT_EQ(notCompiled, 0);
  const struct {
    const char *name;
    uint32_t kind;
  } wanted[] = {{"K", kIndexMainChart},  {"VOL", kIndexSubChart},  {"MA", kIndexOverMain},   {"MACD", kIndexSubChart},
                {"AMOUNT", kIndexSubChart}, {"RSI", kIndexSubChart}, {"DMA", kIndexSubChart},   {"BAR", kIndexMainChart},
                {"TWR", kIndexMainChart}, {"OX", kIndexMainChart},   {"KDJ", kIndexSubChart},  {"BOLL", kIndexOverMain}};
  for (const auto &w : wanted) {
    const CVxIndex *ix = library.FindIndex(w.name);
    ASSERT_NE(ix, nullptr) << w.name;
    EXPECT_EQ(ix->flags & ~kIndexAlwaysFull, kIndexSystem | w.kind) << w.name;
    EXPECT_FALSE(ix->description.empty()) << w.name;
  }
  for (size_t n = 0; const CVxIndex *ix = library.GetIndexAt(n); ++n) EXPECT_TRUE(ix->flags & kIndexSystem);
  const CVxIndex *macd = library.FindIndex("MACD");
  ASSERT_EQ(macd->paramCount, 3);
  EXPECT_EQ(macd->params[0].value, 12);
  EXPECT_EQ(macd->params[1].value, 26);
  EXPECT_EQ(macd->params[2].value, 9);
  // Written again, the file is the same.
  EXPECT_EQ(WriteIndexLibrary(library, kSystemIndexFile), plain);
}

}  // namespace
