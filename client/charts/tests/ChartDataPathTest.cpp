// Data paths are made only of plain names, so a folder or code a server
// gave cannot lead a read, a write or a deletion out of the data folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charts/ChartDataPath.h"

namespace {

TEST(ChartDataPathTest, OnlyPlainComponentsMakeAPath) {
  const struct {
    const char *market, *code, *path;
  } cases[] = {
      {"sh", "600000", "..\\data\\sh\\weight\\600000.wgt"},
      {"SQ-2", "cu_2405.x", "..\\data\\SQ-2\\weight\\cu_2405.x.wgt"},
      {"..", "600000", nullptr},
      {".", "600000", nullptr},
      {"sh", "..", nullptr},
      {"sh", "", nullptr},
      {"", "600000", nullptr},
      {"sh", "..\\..\\cfg\\Setting", nullptr},
      {"sh", "a/b", nullptr},
      {"sh\\..", "600000", nullptr},
      {"sh", "C:x", nullptr},
      {"sh", "6000 00", nullptr},
      {"sh", "60\t00", nullptr},
      {"sh", "中国", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.market) + " | " + c.code);
    char out[300] = "stale";
    EXPECT_EQ(MakeChartDataPath(out, sizeof out, c.market, "weight", c.code, ".wgt"), c.path != nullptr);
    EXPECT_STREQ(out, c.path ? c.path : "");
  }
  char out[300];
  EXPECT_FALSE(MakeChartDataPath(out, sizeof out, "sh", "..", "600000", ".wgt"));
  EXPECT_FALSE(MakeChartDataPath(out, sizeof out, "sh", "weight", "600000", "\\x"));
  // A path that does not fit is refused whole, never cut.
  char small[20] = "stale";
  EXPECT_FALSE(MakeChartDataPath(small, sizeof small, "sh", "weight", "600000", ".wgt"));
  EXPECT_STREQ(small, "");
  EXPECT_FALSE(IsPlainDataName(nullptr));
  EXPECT_TRUE(IsPlainDataName("...a"));
}

}  // namespace
