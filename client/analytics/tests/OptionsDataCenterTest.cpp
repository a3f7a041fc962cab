#include <gtest/gtest.h>

#include <cstring>

#include "analytics/DataCenter.h"
#include "analytics/OptionsDataCenter.h"

namespace {

TEST(DataCenter, CodeOneIsTheOneOptionsCentre) {
  CommonDataCenter *centre = DataCenter::GetDataCenter(1);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre, DataCenter::GetDataCenter(1));
  EXPECT_EQ(centre, OptionsDataCenter::Get());
  EXPECT_EQ(DataCenter::GetDataCenter(99), nullptr);
}

TEST(OptionsDataCenter, BytesLandInsideTheRecordOnly) {
  OptionsDataCenter centre;
  const STKPTR key(uint32_t{3 | 7u << 16});
  const double delta = 0.5;
  centre.SetOptionsDataBytes(key, &delta, 104, 8);  // unknown option: nothing
  EXPECT_EQ(centre.FindOptionsData(key), nullptr);

  centre.SetOptionsData(key, OptionsData{});
  centre.SetOptionsDataBytes(key, &delta, 104, 8);
  const double vega = 4.0;
  centre.SetOptionsDataBytes(key, &vega, 136, 8);
  // Past the end, or before the start: refused whole.
  const uint8_t wide[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  centre.SetOptionsDataBytes(key, wide, 137, 8);
  centre.SetOptionsDataBytes(key, wide, -1, 2);
  centre.SetOptionsDataBytes(key, wide, 0, -1);
  const OptionsData *d = centre.FindOptionsData(key);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(+d->delta, 0.5);
  EXPECT_EQ(+d->vega, 4.0);
  EXPECT_EQ(d->kindCode, 0);
  // The class is no part of the key.
  EXPECT_EQ(centre.FindOptionsData(STKPTR(uint32_t{3 | 5u << 8 | 7u << 16})), d);
}

TEST(OptionsDataCenter, ExpiryDateSetsTheExerciseWindowByStyle) {
  const PackedDateTime expiry = MakePackedDateTime(2024, 6, 21, 0, 0);
  const PackedDateTime before = MakePackedDateTime(2024, 1, 2, 0, 0);
  struct Case {
    int32_t style;
    PackedDateTime start;
    PackedDateTime end;
  } cases[] = {
      {0, expiry, expiry},  // European: on the expiry only
      {1, 0, expiry},       // American: any day up to the expiry
      {2, before, expiry},  // Bermudan: only the end moves
      {7, before, before},  // a style the feed does not define: the window stays
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.style);
    OptionsDataCenter centre;
    const STKPTR key(uint32_t{2 | 9u << 16});
    OptionsData record{};
    record.exerciseStart = before;
    record.exerciseEnd = before;
    centre.SetOptionsData(key, record);
    centre.SetOptionsDataBytes(key, &c.style, 84, 4);  // as the feed sends it
    centre.SetExpireDate(key, expiry);
    const OptionsData *d = centre.FindOptionsData(key);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(+d->expireDate, expiry);
    EXPECT_EQ(+d->exerciseStart, c.start);
    EXPECT_EQ(+d->exerciseEnd, c.end);
    EXPECT_EQ(d->expireFromFeed, 0);  // the feed sets that byte itself

    centre.SetExpireDate(STKPTR(uint32_t{3 | 9u << 16}), expiry);  // unknown option: nothing
    EXPECT_EQ(centre.FindOptionsData(STKPTR(uint32_t{3 | 9u << 16})), nullptr);
  }
}

}  // namespace
