/*
 * Checks the wildcard matching of instrument codes and what an empty bond centre answers for
 * lookups.
 */
#include <gtest/gtest.h>

#include "analytics/BondsDataCenter.h"

namespace {

TEST(BondsDataCenter, CodePatternsMatchWholeCodesWithWildcards) {
  struct Case {
    const char *pattern, *code;
    bool matches;
  };
  for (const Case &c : {Case{"TF??03", "TF2403", true}, Case{"TF??03", "tf2403", true}, Case{"TF??03", "TF2406", false},
                        Case{"T??03", "TF2403", false}, Case{"T??03", "T2403", true}, Case{"T??03", "T24031", false},
                        Case{"T*03", "TF2403", true}, Case{"*03", "T2403", true}, Case{"T*3*", "TF2403X", true},
                        Case{"T*", "", false}, Case{"*", "", true}, Case{"", "T", false}, Case{"T?", "T", false}}) {
    EXPECT_EQ(MatchCodePattern(c.pattern, c.code), c.matches) << c.pattern << " " << c.code;
  }
}

TEST(BondsDataCenter, UnknownBondsAndPairsHaveNothing) {
  BondsDataCenter centre;
  // Two keys that differ are enough here; neither has to name a loaded instrument.
  const STKPTR bond(uint32_t{0}), future(uint32_t{1 << 16});
  EXPECT_EQ(centre.GetBondData(bond), nullptr);
  EXPECT_EQ(centre.GetConversionFactor(bond, future), 0);
  centre.SetConversionFactor(bond, future, 0.97);
  EXPECT_EQ(centre.GetConversionFactor(bond, future), 0.97);
  EXPECT_EQ(centre.GetConversionFactor(future, bond), 0) << "a pair is ordered";
  // Class 255 in the returned key means that no future was found.
  EXPECT_EQ(centre.FindFutureByPattern("TF*").cls, 255) << "no futures listed";
  EXPECT_EQ(centre.FindFutureByPattern(nullptr).cls, 255);
}

}  // namespace
