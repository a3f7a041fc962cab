/*
 * Checks how the seat list is read from the shipped settings, how the chosen seat is stored, and
 * how a seat's consign file replaces the shared one. The list comes from the shipped file alone,
 * while the choice is saved in the user's copy and read from there first. The fixture writes both
 * files and then reloads, since seats are held in memory and later edits of the list need another
 * Reload.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "trading/TraderSeat.h"
#include "trading/tests/TradingFixture.h"

namespace {

using trading_test::TempDir;
using Strings = std::vector<std::string>;

class Seats : public trading_test::TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    // Keys out of order; c has two items only; the user copy's list is not
    // the shipped one.
    Shipped("TraderSeat.ini",
            "[SeatList]\r\nk2=b,Seat B,two.dll\r\nk1=a,Seat A,one.dll,one.ini,extra\r\nk3=c,Seat C\r\n"
            "k4=d,Seat D,four.dll,gone.ini\r\n[User]\r\nSelectSeat=a\r\n");
    User("TraderSeat.ini", "[SeatList]\r\nk0=u,User seat,user.dll\r\n");
    seats_.Reload();
  }
  // A manager of the test's own, separate from the shared instance that the base fixture clears.
  TraderSeatMgr seats_;
};

TEST_F(Seats, ComeFromTheShippedListInKeyOrderWithThreeOrFourItems) {
  // The entry with two items is dropped, so Seat D, the fourth key, has index 2.
  EXPECT_EQ(seats_.GetSeatNames(), (Strings{"Seat A", "Seat B", "Seat D"}));
  EXPECT_EQ(seats_.Seats()[0].consignFile, "one.ini");
  EXPECT_EQ(seats_.Seats()[1].consignFile, "");
  EXPECT_EQ(seats_.Seats()[1].fifth, "");
  EXPECT_EQ(seats_.GetTraderDll(1), "two.dll");
  EXPECT_EQ(seats_.GetTraderDll(-1), "Traxil.dll");
  // An index one past the end gets the same default as -1.
  EXPECT_EQ(seats_.GetTraderDll(seats_.Count()), "Traxil.dll");
  seats_.Load();
  EXPECT_EQ(seats_.Count(), 6) << "Load appends";
  EXPECT_EQ(seats_.Reload(), 1);
  EXPECT_EQ(seats_.Count(), 3);
}

TEST_F(Seats, TheSelectedSeatMatchesItsKeyExactlyAndIsSavedInTheUserCopy) {
  EXPECT_EQ(seats_.GetSelectedSeat(), 0) << "the shipped copy's choice";
  struct {
    const char *user;
    int seat;
  } cases[] = {{"b", 1}, {"B", -1}, {"", -1}, {"zz", -1}, {"d", 2}};
  for (const auto &c : cases) {
    User("TraderSeat.ini", std::string("[User]\r\nSelectSeat=") + c.user + "\r\n");
    // An empty user choice falls back to the shipped seat a, index 0, so that row's -1 is not
    // used. Keys are case-sensitive: B finds nothing.
    EXPECT_EQ(seats_.GetSelectedSeat(), c.user[0] ? c.seat : 0) << c.user;
  }
  User("TraderSeat.ini", "");
  // Index 3 is one past the last seat; a refused save must leave the file empty.
  EXPECT_FALSE(seats_.SaveSelectedSeat(3));
  EXPECT_FALSE(seats_.SaveSelectedSeat(-1));
  EXPECT_EQ(TempDir::Read("../user/TraderSeat.ini"), "");
  EXPECT_TRUE(seats_.SaveSelectedSeat(1));
  // The seat's key is stored, not its index.
  EXPECT_NE(TempDir::Read("../user/TraderSeat.ini").find("SelectSeat=b"), std::string::npos);
  EXPECT_EQ(seats_.GetSelectedSeat(), 1);
}

TEST_F(Seats, ApplyingASeatCopiesItsConsignFileOverTheSharedOneOrDeletesIt) {
  Shipped("one.ini", "[TALVORA]\r\nGroup1=one\r\n");
  const std::string shared = "../cfg/consign.ini";
  struct {
    const char *what;
    int seat;
    int result;
    bool present;  // the shared file afterwards
    const char *text;
  } cases[] = {
      {"a seat's own file", 0, 1, true, "[TALVORA]\r\nGroup1=one\r\n"},
      {"a seat without a consign file keeps it", 1, 1, true, "before"},
      {"a seat whose file is missing deletes it", 2, 1, false, ""},
      {"an index outside the list", 3, 0, true, "before"},
  };
  for (const auto &c : cases) {
    // Written anew for each case, because one of them deletes the file.
    TempDir::Write(shared, "before");
    // The result is 0 only for an index outside the list; deleting the shared file still gives 1.
    EXPECT_EQ(seats_.ApplyConsignFile(c.seat), c.result) << c.what;
    EXPECT_EQ(TempDir::Exists(shared), c.present) << c.what;
    if (c.present) {
      EXPECT_EQ(TempDir::Read(shared), c.text) << c.what;
    }
  }
  seats_.DeleteConsignFile();
  EXPECT_FALSE(TempDir::Exists(shared));
}

TEST_F(Seats, AConsignFileNamedWithAFolderIsNotCopied) {
  Shipped("TraderSeat.ini", "[SeatList]\r\nk1=a,Seat A,one.dll,..\\user\\secret.ini\r\n");
  User("secret.ini", "[TALVORA]\r\nGroup1=elsewhere\r\n");
  seats_.Reload();
  TempDir::Write("../cfg/consign.ini", "before");
  // The named file exists, yet it is treated like a missing one: result 1 and the shared file
  // deleted.
  EXPECT_EQ(seats_.ApplyConsignFile(0), 1);
  EXPECT_FALSE(TempDir::Exists("../cfg/consign.ini"));
}

}  // namespace
