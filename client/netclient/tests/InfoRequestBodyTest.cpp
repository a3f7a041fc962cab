// Every request kind's body against bytes written out from the request
// table, and how SendRequest frames and limits them.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/InfoRequestBody.h"
#include "netclient/TNormalClnt.h"
#include "netclient/tests/NetTestSupport.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinTime.h"

namespace {

// Expected bytes, written field by field.
struct Wire {
  std::string s;
  // Keeps the low eight bits of v. The wider writers build on it and put the low byte first:
  // U16(1001) becomes e9 03.
  Wire &U8(uint32_t v) {
    s += static_cast<char>(v);
    return *this;
  }
  Wire &U16(uint32_t v) { return U8(v & 0xFF).U8(v >> 8 & 0xFF); }
  Wire &U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  // Pads with NULs or cuts to exactly field bytes. No NUL is added when the text fills the field,
  // so a caller that expects one passes at most field - 1 characters.
  Wire &Text(const char *t, size_t field) {
    std::string f(t);
    f.resize(field, '\0');
    s += f;
    return *this;
  }
  Wire &Zeros(size_t n) { return Text("", n); }
  Wire &Raw(const std::string &bytes) {
    s += bytes;
    return *this;
  }
};

// Makes a mismatch readable in the test's output. The loop variable is unsigned because a negative
// char would print as ffffff80 instead of 80.
std::string Hex(const std::string &bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x ", c);
    out += b;
  }
  return out;
}

constexpr PackedDateTime kStart = MakePackedDateTime(2024, 3, 15, 9, 30);
constexpr PackedDateTime kEnd = MakePackedDateTime(2024, 3, 18, 15, 0);

class InfoRequestBodyTest : public nettest::NetTest {
 public:
  void SetUp() override {
    NetTest::SetUp();
    using fixtures::MakeMarket;
    // Requests name a market by its index in this table while bodies carry its id: 0 becomes 1000,
    // 1 becomes 1001 and 2 becomes 7000. The order of the entries therefore matters to every
    // expected body.
    fixtures::LoadMarkets({MakeMarket(1000, 0, "sh", 8, 100, 930, 1500, {{1, "A", {{930, 1130}}}}),
                           MakeMarket(1001, 0, "sz", 8, 100, 930, 1500, {{1, "A", {{930, 1130}}}}),
                           MakeMarket(7000, 1, "shfe", 8, 100, 900, 1500, {{100, "F", {{900, 1130}}}})});
    ASSERT_EQ(MarketCount, 3);
  }
  void TearDown() override {
    // The lookup is set for the whole process, so it is removed for the tests that follow.
    SetRankBlockLookup(nullptr);
    scope_.DeleteMarkets();
    NetTest::TearDown();
  }

  // Starts from zeros, so a case states just the fields it is about and the others count as not
  // given.
  static InfoRequest Request(uint8_t kind) {
    InfoRequest r{};
    r.kind = kind;
    return r;
  }
  // Returns an empty string both for a refusal and for a kind without a body; a caller that must
  // tell them apart passes result, which is -1 for a refusal.
  static std::string Body(InfoRequest r, int *result = nullptr) {
    uint8_t buffer[4096];
    // The fill is neither zero nor a likely field value, so a byte the builder counts but forgets
    // to write shows up as cc.
    std::memset(buffer, 0xCC, sizeof buffer);
    // 2038 is the 2048-byte send buffer less the 10-byte frame head.
    int n = BuildInfoRequestBody(r, buffer, 2038);
    if (result) *result = n;
    return n < 0 ? std::string() : std::string(reinterpret_cast<char *>(buffer), n);
  }

 private:
  fixtures::MarketTableScope scope_;
};

}  // namespace

TEST_F(InfoRequestBodyTest, FixedLayoutKinds) {
  struct Case {
    uint8_t kind;
    // The type byte the frame carries, a numbering of its own: kind 8 is sent as type 12.
    uint8_t type;
    std::function<void(InfoRequest &)> fill;
    std::string want;
  };
  auto code = [](InfoRequest &r, const char *c) { std::strcpy(r.code, c); };
  // Most market fields turn from index to id, but kind 35 depends on its mode: mode 1 sends 0x1234
  // as given, mode 2 turns index 2 into 7000, and both write 1 as the first byte.
  const std::vector<Case> cases = {
      {3, 60, [](InfoRequest &r) { r.value1 = 0x44434241; r.value2 = 0x48474645; }, Wire().Text("ABCDEFGH", 8).s},
      {4, 61, [](InfoRequest &) {}, ""},
      {5, 51,
       [](InfoRequest &r) { r.market = 1; r.value3 = 0xA1B2C3D4; r.w1 = 7; r.w2 = 300; r.w3 = 4000; r.w4 = 1234; },
       Wire().U32(0xA1B2C3D4).U16(7).U16(1001).U16(300).U16(4000).U16(1234).s},
      {8, 12,
       [&](InfoRequest &r) { r.parameter = 8; r.market = 0; code(r, "600000"); r.value1 = kStart; r.value2 = kEnd; },
       Wire().U8(8).U16(1000).Text("600000", 21).U32(200).U16(0).U32(kStart).U16(0).U32(kEnd).s},
      {8, 12,  // from a time with no end: the longer count
       [&](InfoRequest &r) { r.parameter = 1; r.market = 2; code(r, "cu2406"); r.value1 = kStart; },
       Wire().U8(1).U16(7000).Text("cu2406", 21).U32(500).U16(0).U32(kStart).Zeros(6).s},
      {9, 10, [&](InfoRequest &r) { r.market = 1; code(r, "000002"); r.w2 = 0x0102; },
       Wire().U16(1001).Text("000002", 21).U16(0x0102).Zeros(1).s},
      {10, 11, [&](InfoRequest &r) { r.market = 2; code(r, "al2406"); r.value1 = 99; },
       Wire().U16(7000).Text("al2406", 21).U32(99).s},
      {12, 18, [&](InfoRequest &r) { r.market = 0; code(r, "600036"); r.value1 = 0x01020304; },
       Wire().U16(1000).U32(0x01020304).Text("600036", 21).s},
      {13, 20, [&](InfoRequest &r) { r.market = 0; code(r, "600000"); r.value1 = 5000; },
       Wire().U16(1000).Text("600000", 21).U32(5000).U16(2000).Zeros(4).s},
      {18, 70, [](InfoRequest &) {}, Wire().U32(0).s},
      {20, 120, [](InfoRequest &r) { r.mode = 1; }, Wire().U16(1).U16(0).U32(0).Zeros(4).s},
      {20, 120, [](InfoRequest &r) { r.mode = 2; r.market = 1; }, Wire().U16(2).U16(1).U32(0).Zeros(4).s},
      {20, 120, [](InfoRequest &r) { r.mode = 2; }, Wire().U16(2).U16(1).U32(0).Zeros(4).s},  // no RTMSG.TMP
      {29, 111,
       [](InfoRequest &r) {
         // Static, because the request carries just the address and the body is built after this
         // function has returned. The length comes from w3, which leaves out the NUL the literal
         // adds.
         static const char prepared[] = "\x05\x01\x00\x00\x00\x00\x00";
         r.parameter = reinterpret_cast<uintptr_t>(prepared);
         r.w3 = 7;
       },
       Wire().U8(5).U32(1).U16(0).s},
      {30, 31, [&](InfoRequest &r) { r.market = 1; code(r, "399001"); r.value1 = kStart; },
       Wire().U16(1001).Text("399001", 21).U32(kStart).Zeros(1).s},
      {31, 34, [](InfoRequest &r) { r.market = 2; }, Wire().U16(7000).Zeros(4).s},
      {34, 121, [](InfoRequest &r) { r.mode = 0x0103; r.value1 = 0xDEADBEEF; },
       Wire().U8(3).U32(0xDEADBEEF).Zeros(23).s},
      {35, 123, [](InfoRequest &r) { r.mode = 1; r.market = 0x1234; }, Wire().U8(1).U16(0x1234).Zeros(21).s},
      {35, 123, [](InfoRequest &r) { r.mode = 2; r.market = 2; }, Wire().U8(1).U16(7000).Zeros(21).s},
      // A code longer than the wire's 20 characters is cut there, NUL kept.
      {10, 11, [&](InfoRequest &r) { r.market = 0; code(r, "ABCDEFGHIJKLMNOPQRSTUVW"); },
       Wire().U16(1000).Text("ABCDEFGHIJKLMNOPQRST", 21).U32(0).s},
  };
  for (const Case &c : cases) {
    InfoRequest r = Request(c.kind);
    // Each case fills a fresh request, so nothing carries over from the one before.
    c.fill(r);
    EXPECT_EQ(InfoRequestType(c.kind), c.type) << int(c.kind);
    EXPECT_EQ(Hex(Body(r)), Hex(c.want)) << "kind " << int(c.kind);
  }
  int result = 0;
  Body(Request(99), &result);
  // An unknown kind has no body and type 0.
  EXPECT_EQ(result, -1);
  EXPECT_EQ(InfoRequestType(99), 0);
}

TEST_F(InfoRequestBodyTest, KindsThatReadFilesClocksAndSettings) {
  // 20, mode 2: the id of the last whole record of ".\RTMSG.TMP".
  std::string messages(234 * 2, '\0');
  // Low byte of the second record's id, 42. The first id stays 0, so reading the wrong record
  // would show.
  messages[234] = 0x2A;
  platform::testing::TempDir::Write("RTMSG.TMP", messages);
  InfoRequest r = Request(20);
  r.mode = 2;
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().U16(2).U16(2).U32(0x2A).Zeros(4).s));
  // 469 bytes are not a multiple of 234, so no id is taken from the file and the body equals that
  // of a missing file.
  platform::testing::TempDir::Write("RTMSG.TMP", messages + "x");  // not whole records
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().U16(2).U16(1).U32(0).Zeros(4).s));

  // 25: the account from the user's settings, the password turned back from its protected form.
  Write(kUserIni, "Server", "UserName", "alice_has_a_long_name");
  Write(kUserIni, "Server", "Password", Protected("secret-password"));
  r = Request(25);
  // The new password travels in the code field, all 12 bytes of it, NULs included.
  std::memcpy(r.code, "newpass\0\0\0\0\0", 12);
  // Both stored texts are too long and are cut to leave a NUL: 15 characters in a field of 16, 11
  // in a field of 12.
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().Text("alice_has_a_lon", 16).Text("secret-pass", 12).Text("newpass", 12).s));

  // 26: a first request describes the local copy by size and write time.
  platform::testing::TempDir::Write("../cfg/holiday.ini", std::string(1234, 'h'));
  HANDLE file = CreateFileA("..\\cfg\\holiday.ini", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The third member is the day of the week, which the conversion ignores; this is 5 November
  // 2023, 17:45.
  SYSTEMTIME when{2023, 11, 0, 5, 17, 45, 0, 0};
  FILETIME stamp;
  SystemTimeToFileTime(&when, &stamp);
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
  // The file was opened without sharing, so it has to be closed before the builder can open it.
  CloseHandle(file);
  r = Request(26);
  std::strcpy(r.fileName, "holiday.ini");
  r.value1 = 1;
  r.value3 = 2;
  // The local file's size and time replace the 1 and 2 set above. The time is packed as year,
  // month, day and hour, so 17:45 gives 2023110517 and the minutes are lost.
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().Text("holiday.ini", 32).U32(1234).U32(2023110517).U32(0).U32(32768).s));
  r.parameter = 600;  // a continued request keeps what it was given
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().Text("holiday.ini", 32).U32(1).U32(2).U32(600).U32(32768).s));
  std::strcpy(r.fileName, "missing.ini");
  r.parameter = 0;
  // Without a local file there is nothing to describe, and the values given in the request go out
  // even though parameter is 0.
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().Text("missing.ini", 32).U32(1).U32(2).U32(0).U32(32768).s));

  // 27 and 28: the heads of the local block files, or zeros and the type.
  r = Request(27);
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().U32(0).s));
  platform::testing::TempDir::Write("../cfg/Block/BlockType.idx", "WXYZ-and-the-rest");
  // Just the first four bytes of the file are sent, as they stand.
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().Text("WXYZ", 4).s));
  r = Request(28);
  r.parameter = 6;
  // Without the file the body is the type and eight zeros. With it, all nine bytes come from the
  // file, whose name is made from parameter.
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().U8(6).Zeros(8).s));
  platform::testing::TempDir::Write("../cfg/Block/Block6.idx", "123456789abc");
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().Text("123456789", 9).s));

  // 32: the market's own clock; 33: the UTC time.
  MarketDataList[2]->marketTime = CDateTime(2024, 3, 15, 21, 5, 30);
  r = Request(32);
  r.market = 2;
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().U8(1).U16(7000).U32(MakePackedDateTime(2024, 3, 15, 21, 5)).U16(0).s));
  platform::ManualClock clock(1000);
  // Members run year, month, day of the week, day, so this is Friday the 15th. All eight words go
  // out in this order, milliseconds included.
  clock.SetUtc(SYSTEMTIME{2024, 3, 5, 15, 1, 2, 3, 456});
  // Declared after the clock it points to, so it is undone first when the test ends.
  platform::ScopedClock useClock(clock);
  r = Request(33);
  EXPECT_EQ(Hex(Body(r)),
            Hex(Wire().U16(2024).U16(3).U16(5).U16(15).U16(1).U16(2).U16(3).U16(456).Zeros(16).s));
}

TEST_F(InfoRequestBodyTest, RankingRequestsListOrBlock) {
  EXPECT_EQ(RankingListCode(1), -1);
  const std::pair<uint32_t, int> codes[] = {{2, 23}, {6, 4},   {88, 4},  {10, 14}, {64, 14}, {73, 14}, {74, -1},
                                            {75, 14}, {83, 14}, {27, 21}, {89, 21}, {45, 0}, {87, 37}, {90, -1}};
  for (auto [column, list] : codes) EXPECT_EQ(RankingListCode(column), list) << column;

  // A list: entries of {market index, class, instrument index} become {market id, instrument index}.
  auto *list = static_cast<uint8_t *>(MemAlloc(8));
  // Four bytes per entry. The first reads as market index 2, class 0 and instrument 0x1234 with
  // its low byte first, and goes out as 7000 and 0x1234; the class is dropped.
  const uint8_t entries[8] = {2, 0, 0x34, 0x12, 1, 0, 0x05, 0x00};
  std::memcpy(list, entries, 8);
  InfoRequest r = Request(22);
  r.parameter = 3;
  // The list is passed as an address, and w3 then counts its entries. With value2 at 0, as further
  // down, w3 is the id of a block instead.
  r.value2 = reinterpret_cast<uintptr_t>(list);
  r.w3 = 2;
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().U8(1).U32(0).U16(2).U16(0).U16(7000).U16(0x1234).U16(1001).U16(5).s));
  // The builder reads the list but leaves it to the caller to free.
  MemFree(list);

  // A block: of one class, of a whole market, of another kind, or missing.
  r.value2 = 0;
  int result = 0;
  r.w3 = 17;
  Body(r, &result);
  EXPECT_EQ(result, -1) << "no block table";
  // Answers with market index 1 and class 3 for ids 17 to 19, and the kind follows from the id: 17
  // gives 0, 18 gives 1, 19 gives 2. Smaller ids would wrap, so the test uses none.
  SetRankBlockLookup([](uint16_t id, RankBlock *block) {
    if (id > 19) return false;
    *block = RankBlock{static_cast<uint8_t>(id - 17), 1, 3};  // 17 market, 18 class, 19 sector
    return true;
  });
  // A whole market has no class to name, so 0xFFFF stands in its place; block 18 sends class 3
  // there.
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().U8(1).U32(1).U16(1001).U16(0xFFFF).s));
  r.w3 = 18;
  EXPECT_EQ(Hex(Body(r)), Hex(Wire().U8(1).U32(1).U16(1001).U16(3).s));
  for (uint16_t refused : {19, 20}) {
    r.w3 = refused;
    Body(r, &result);
    EXPECT_EQ(result, -1) << refused;
  }
  r.w3 = 18;
  // Block 18 was accepted just before, so the column is the one thing left to refuse.
  r.parameter = 1;
  Body(r, &result);
  EXPECT_EQ(result, -1) << "column code 1 has no list";
}

TEST_F(InfoRequestBodyTest, SendRequestFramesCountsAndLimits) {
  SOCKET l = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one, which getsockname then reads back for the client.
  bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a);
  listen(l, 1);
  int size = sizeof a;
  getsockname(l, reinterpret_cast<sockaddr *>(&a), &size);
  TNormalClnt client;
  ASSERT_EQ(client.Create(), 1);
  // The connection completes in the listener's backlog, so one thread can connect first and accept
  // afterwards.
  ASSERT_EQ(client.ConnectHost("127.0.0.1", ntohs(a.sin_port)), 1);
  SOCKET peer = accept(l, nullptr, nullptr);
  closesocket(l);
  DWORD timeout = 2000;
  // A frame that never comes then fails the comparison after two seconds instead of hanging the
  // test.
  setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&timeout), sizeof timeout);
  // Reads one frame of 10 head bytes and length body bytes. It loops because TCP may hand a frame
  // over in pieces, and returns an empty string on a timeout or a closed link.
  auto frame = [&](int length) {
    std::string got(10 + length, '\0');
    for (int n = 0; n < static_cast<int>(got.size());) {
      int r = recv(peer, got.data() + n, static_cast<int>(got.size()) - n, 0);
      if (r <= 0) return std::string();
      n += r;
    }
    return got;
  };

  InfoRequest r = Request(31);
  r.market = 1;
  // The result counts head and body: 10 + 6.
  EXPECT_EQ(client.SendRequest(r), 16);
  EXPECT_EQ(Hex(frame(6)), Hex(Wire().Text("&", 1).U8(34).U8(1).U8(0).U16(6).U16(0).U8(0).U8(0).U16(1001).Zeros(4).s));
  // Refused requests take a number too.
  // Refused (no body can be made), not a failed link.
  InfoRequest unknown = Request(77);
  EXPECT_EQ(client.SendRequest(unknown), kRequestRefused);
  InfoRequest bad = Request(22);
  bad.parameter = 1;
  EXPECT_EQ(client.SendRequest(bad), kRequestRefused);
  EXPECT_EQ(client.SendRequest(r), 16);
  // Bytes 6 and 7 of the head are the number. The first request took 0 and the two refused ones 1
  // and 2, so this one carries 3.
  EXPECT_EQ(frame(6).substr(6, 2), Wire().U16(3).s);
  // The heartbeat carries 0 and takes no number.
  EXPECT_EQ(client.SendHeartbeat(), 1);
  EXPECT_EQ(Hex(frame(0)), Hex(Wire().Text("&", 1).U8(1).U8(1).U8(0).U16(0).U16(0).U16(0).s));
  EXPECT_EQ(client.Sequence(), 4);

  // A body of 2,038 bytes fills the empty send buffer; 2,039 do not fit.
  std::string prepared(2039, 'p');
  r = Request(29);
  r.parameter = reinterpret_cast<uintptr_t>(prepared.data());
  r.w3 = 2038;
  // 10 + 2038 = 2048, the whole buffer.
  EXPECT_EQ(client.SendRequest(r), 2048);
  EXPECT_EQ(frame(2038).size(), 2048u);
  r.w3 = 2039;
  EXPECT_EQ(client.SendRequest(r), kRequestRefused);  // it never could
  EXPECT_EQ(client.SendCount(), 0);

  // While unsent bytes wait, the limit shrinks by their number: the peer
  // stops reading, the socket is asynchronous, and sends come to block.
  ASSERT_EQ(client.StartAsync(), 1);
  r.w3 = 2000;
  int result = 1;
  // Each frame is 2010 bytes, so the limit of 10000 rounds allows about 20 MB, far more than the
  // socket buffers are expected to take. The loop stops at the first send that leaves bytes
  // waiting.
  for (int i = 0; i < 10000 && client.SendCount() == 0; ++i) result = client.SendRequest(r);
  ASSERT_GT(client.SendCount(), 0) << "the sends never came to block";
  // Bytes left waiting are no failure: they are kept and the call still reports success.
  EXPECT_GE(result, 0);
  const int waiting = client.SendCount();
  // One byte too many. With 500 bytes waiting the largest body is 2038 - 500 = 1538, and this asks
  // for 1539. The answer is -1 rather than a refusal, since the body would fit once the waiting
  // bytes have gone.
  r.w3 = static_cast<uint16_t>(2038 - waiting + 1);
  EXPECT_EQ(client.SendRequest(r), -1);
  r.w3 = static_cast<uint16_t>(2038 - waiting);
  EXPECT_GE(client.SendRequest(r), 0);
  EXPECT_LE(client.SendCount(), 2048);
  closesocket(peer);
  client.Close();
}
