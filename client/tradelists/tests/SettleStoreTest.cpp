// The statement store: its bytes, the empty and missing cases, and the
// damaged files it refuses and keeps aside.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "tradelists/SettleStore.h"
#include "tradelists/StatementText.h"
#include "tradelists/tests/SettleFixture.h"

namespace {

using settle_test::TempDir;

// Low byte first: 40 becomes 28 00 00 00 in hex. The last shift leaves at most 255 and needs no
// mask.
std::string Le32(uint32_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                     static_cast<char>(v >> 24)};
}

// What compress2 at level 1 into compressBound bytes makes of the text.
std::string Level1(const std::string &text) {
  // The bound goes in as the room available, and compress2 puts the real stream length in its
  // place. Without the resize below, unused zero bytes would trail the stream.
  uLongf n = compressBound(text.size());
  std::string out(n, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &n, reinterpret_cast<const Bytef *>(text.data()),
                      text.size(), 1),
            Z_OK);
  out.resize(n);
  return out;
}

class SettleStore : public ::testing::Test {
 protected:
  TempDir dir_;
};

// The comparison is byte for byte, so a change of the compression level can fail here even if the
// text still comes back whole.
TEST_F(SettleStore, AStoreFileIsTheLengthAndOneLevelOneStream) {
  const std::string statement = std::string(std::string(40000, 'x') + "日期：20240603\r\n手 续 费 12.50\r\n");
  TempDir::Write("statement.txt", statement);
  ASSERT_TRUE(CompressToStatementCache("statement.txt", "20240603"));
  EXPECT_EQ(TempDir::Read("20240603"), Le32(static_cast<uint32_t>(statement.size())) + Level1(statement));

  TempDir::Write("temp", "old");
  EXPECT_EQ(ExpandStatementCache("20240603", "temp"), StoreRead::kRestored);
  EXPECT_EQ(TempDir::Read("temp"), statement);
}

TEST_F(SettleStore, AnEmptyStatementIsAnEmptyFileAndAMissingOneChangesNothing) {
  TempDir::Write("empty.txt", "");
  ASSERT_TRUE(CompressToStatementCache("empty.txt", "20240603"));
  ASSERT_TRUE(TempDir::Exists("20240603"));
  // An empty statement has neither length word nor stream. Zero bytes are therefore a valid store
  // file, while the two bytes "ab" in the damage test are not.
  EXPECT_EQ(TempDir::Read("20240603"), "");
  TempDir::Write("temp", "old");
  EXPECT_EQ(ExpandStatementCache("20240603", "temp"), StoreRead::kRestored);
  EXPECT_TRUE(TempDir::Exists("temp"));
  EXPECT_EQ(TempDir::Read("temp"), "");

  // No statement file: no store file. No store file: the work file stays.
  EXPECT_FALSE(CompressToStatementCache("missing.txt", "20240604"));
  EXPECT_FALSE(TempDir::Exists("20240604"));
  TempDir::Write("temp", "old");
  // The work file may still hold another day's text after this result, so a caller has to look at
  // the result before reading it.
  EXPECT_EQ(ExpandStatementCache("20240604", "temp"), StoreRead::kMissing);
  EXPECT_EQ(TempDir::Read("temp"), "old");
}

TEST_F(SettleStore, ADamagedStoreFileIsRefusedAndTheWorkFileLeftEmpty) {
  // The text is 40 bytes long, so the wrong length words below are 41 and 39. Both must be refused
  // although the stream itself is intact.
  const std::string text = "some statement text, some statement text";
  const std::string stream = Level1(text);
  struct Case {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"length word too large", Le32(text.size() + 1) + stream},
      {"length word too small", Le32(text.size() - 1) + stream},
      {"length word 0", Le32(0) + stream},
      {"length beyond any statement", Le32(0xFFFFFFFF) + stream},
      {"stream cut short", Le32(text.size()) + stream.substr(0, stream.size() - 3)},
      {"bytes after the stream", Le32(text.size()) + stream + "zz"},
      {"no stream", Le32(text.size()) + "not zlib at all"},
      {"shorter than the length word", "ab"},
  };
  for (const Case &c : cases) {
    TempDir::Write("20240603", c.bytes);
    TempDir::Write("temp", "old");
    EXPECT_EQ(ExpandStatementCache("20240603", "temp"), StoreRead::kDamaged) << c.what;
    // Emptying the work file keeps the earlier "old" text from being taken for the statement of
    // this day.
    EXPECT_EQ(TempDir::Read("temp"), "") << c.what;
  }
}

TEST_F(SettleStore, ADamagedFileGoesAsideWholeAndNeverOverAnother) {
  TempDir::Write("20240603", "first damaged");
  EXPECT_EQ(SetAsideStoreFile("20240603"), "20240603.bad");
  TempDir::Write("20240603", "second damaged");
  EXPECT_EQ(SetAsideStoreFile("20240603"), "20240603.bad2");
  EXPECT_FALSE(TempDir::Exists("20240603"));
  EXPECT_EQ(TempDir::Read("20240603.bad"), "first damaged");
  EXPECT_EQ(TempDir::Read("20240603.bad2"), "second damaged");
}

TEST_F(SettleStore, TheStoreFolderTakesOnlyAPlainInvestorId) {
  std::string path;
  EXPECT_TRUE(SettleStorePath("8001", "20240603", path));
  EXPECT_EQ(path, std::string(UserPath) + "8001\\settle\\20240603");
  // Each of these ids is empty or holds dots, a separator or a colon, which could lead the path
  // away from the investor's own folder.
  for (const char *investor : {"", "..", "..\\x", "a/b", "c:x"}) EXPECT_FALSE(SettleStorePath(investor, "20240603", path)) << investor;
}

TEST_F(SettleStore, AStatementLargerThanTheBoundIsNotRead) {
  // One byte over the bound is the smallest size refused. Compressing must fail too and leave no
  // store file behind.
  TempDir::Write("big.txt", std::string(kMaxStatementBytes + 1, 'x'));
  std::string bytes;
  EXPECT_FALSE(ReadStatementFile("big.txt", bytes));
  EXPECT_FALSE(CompressToStatementCache("big.txt", "20240603"));
  EXPECT_FALSE(TempDir::Exists("20240603"));
}

}  // namespace
