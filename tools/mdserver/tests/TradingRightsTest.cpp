// The trading rights the stand-in grants: the names of the command line as
// their bits, and the bits in the trading rights byte of the login reply's
// user rights.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/mdserver/InfoServer.h"

namespace {

TEST(TradingRights, NamesAreTheirBitsAndAnythingElseIsRefused) {
  const struct {
    const char *names;
    bool ok;
    uint8_t bits;
  } cases[] = {{"stop", true, 0x04},
               {"stop,condition", true, 0x0C},
               {"condition,quick,arbitrage,stop", true, 0x3C},
               {"", false, 0},
               {"stop,", false, 0},
               {"Stop", false, 0},
               {"stop,indicator", false, 0}};
  for (const auto &c : cases) {
    uint8_t bits = 0xFF;
    EXPECT_EQ(mdserver::ParseTradingRights(c.names, &bits), c.ok) << c.names;
    EXPECT_EQ(bits, c.ok ? c.bits : 0xFF) << c.names << ": left alone when refused";
  }
}

TEST(TradingRights, TheyAreSetInTheTradingRightsByteOfTheUserRights) {
  mdserver::LoginGrant grant;
  grant.blocks = 0x10;  // the user rights alone
  grant.GrantTradingRights(mdserver::kStopOrderRight | mdserver::kConditionOrderRight);
  const std::string body = mdserver::LoginReplyBody(grant);
  EXPECT_EQ(body.substr(31), std::string("\x03\x00\x00\x00\x09\x08\x0F", 7)) << "the other bits kept";
  grant.userRights.clear();
  grant.GrantTradingRights(mdserver::kStopOrderRight);
  EXPECT_EQ(mdserver::LoginReplyBody(grant).substr(31), std::string("\x03\x00\x00\x00\x00\x00\x04", 7));
}

}  // namespace
