// The broker server stand-in's answers, alone: the login and its knobs,
// what comes before a login, unknown numbers, and the journal's password.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "tools/broker/Requests.h"

namespace {

// Two accounts for the tests below. The password of 8001 holds a quote, so a login must send it
// escaped and the parser must undo that; 8002 has no firm id and answers with its own id.
broker::Options Accounts() {
  broker::Options o;
  o.accounts = {{"8001", "p\"w", "F8001"}, {"8002", "x", ""}};
  o.sysDate = "20240603";
  return o;
}

TEST(BrokerRequests, AnswersTheLoginThenTheRequestsOfThatConnection) {
  const broker::Options options = Accounts();
  broker::Session session(options);
  struct Step {
    const char *request;
    const char *reply;
  };
  // The order counts: the same 3003 fails before the login and answers after it, and the refused
  // password in between leaves the connection logged out. The last text has no root to read an id
  // from, hence ID 0.
  const Step steps[] = {
      {"<Req ID=\"3003\"/>", "<Rsp ID=\"3003\" ErrCode=\"-3\" Msg=\"尚未登录\"/>"},
      {"<Req ID=\"1001\" InvestorID=\"8001\" Password=\"bad\"/>",
       "<Rsp ID=\"1001\" ErrCode=\"-1\" Msg=\"资金帐号或密码错误\"/>"},
      {"<Req ID=\"1001\" InvestorID=\"8001\" Password=\"p&quot;w\"/>",
       "<Rsp ID=\"1001\"><Data SysDate=\"20240603\" FirmID=\"F8001\"/></Rsp>"},
      {"<Req ID=\"3003\"/>", "<Rsp ID=\"3003\"><Data VarietyID=\"cu\" ExchangeID=\"shfe\"/></Rsp>"},
      {"<Req ID=\"7777\"/>", "<Rsp ID=\"7777\" ErrCode=\"-100\" Msg=\"不支持的请求\"/>"},
      {"no xml", "<Rsp ID=\"0\" ErrCode=\"-2\" Msg=\"请求格式错误\"/>"},
  };
  for (const Step &s : steps) {
    const broker::Verdict v = session.Take(s.request);
    ASSERT_EQ(v.replies.size(), 1u) << s.request;
    EXPECT_EQ(v.replies[0], s.reply) << s.request;
  }
  EXPECT_EQ(session.LoggedIn(), "8001");
  // An account without a broker's id answers with the typed one.
  broker::Session other(options);
  EXPECT_EQ(other.Take("<Req ID=\"1001\" InvestorID=\"8002\" Password=\"x\"/>").replies[0],
            "<Rsp ID=\"1001\"><Data SysDate=\"20240603\" FirmID=\"8002\"/></Rsp>");
}

TEST(BrokerRequests, TheLoginKnobs) {
  const char *login = "<Req ID=\"1001\" InvestorID=\"8001\" Password=\"p&quot;w\"/>";
  struct Case {
    const char *name;
    void (*set)(broker::Options &);
    std::vector<std::string> replies;
    bool drop;
  };
  // An unanswered login and a dropped one both give no replies; only the drop flag tells them
  // apart. ErrCode 0 replaces the data although the password is right, and the malformed text is
  // sent in addition to the real reply, not instead of it.
  const Case cases[] = {
      {"no 1001", [](broker::Options &o) { o.no1001 = true; }, {}, false},
      {"dropped", [](broker::Options &o) { o.dropOnLogin = true; }, {}, true},
      {"ErrCode 0", [](broker::Options &o) { o.hasErrCode = true, o.errCode = "0", o.errMsg = "m"; },
       {"<Rsp ID=\"1001\" ErrCode=\"0\" Msg=\"m\"/>"}, false},
      {"no Data", [](broker::Options &o) { o.noData = true; }, {"<Rsp ID=\"1001\"/>"}, false},
      {"malformed first", [](broker::Options &o) { o.malformedFirst = true; },
       {"ID=\"1001\" <Rsp", "<Rsp ID=\"1001\"><Data SysDate=\"20240603\" FirmID=\"F8001\"/></Rsp>"}, false},
  };
  for (const Case &c : cases) {
    broker::Options options = Accounts();
    // Before the session is made, as its own book is built from the options.
    c.set(options);
    broker::Session session(options);
    const broker::Verdict v = session.Take(login);
    EXPECT_EQ(v.replies, c.replies) << c.name;
    EXPECT_EQ(v.drop, c.drop) << c.name;
  }
}

TEST(BrokerRequests, TheJournalHoldsAPasswordByItsLengthOnly) {
  EXPECT_EQ(broker::MaskPassword("<Req ID=\"1001\" InvestorID=\"8001\" Password=\"secret\"/>"),
            "<Req ID=\"1001\" InvestorID=\"8001\" Password=\"*6\"/>");
  EXPECT_EQ(broker::MaskPassword("<Req Password=\"\"/>"), "<Req Password=\"*0\"/>");
  // Lengths are those of the raw text, so the entity counts as five characters: 3 + 5 = 8.
  EXPECT_EQ(broker::MaskPassword("<Send ID=\"1003\" OldPasswd=\"old&amp;\" NewPasswd=\"new\"/>"),
            "<Send ID=\"1003\" OldPasswd=\"*8\" NewPasswd=\"*3\"/>");
  EXPECT_EQ(broker::MaskPassword("<Req Password=\"open"), "<Req Password=\"*?");
  EXPECT_EQ(broker::MaskPassword("<Req ID=\"3003\"/>"), "<Req ID=\"3003\"/>");
}

}  // namespace

namespace {

TEST(BrokerBook, OrdersFillAtTheirPriceOrTheReferencePriceAndKeepTheirLots) {
  broker::Options o = Accounts();
  o.contracts = {{"cu2409", "沪铜", 5, 10, 70000}};
  // kPartial leaves the order of 4 lots half filled: 2 traded, 2 still working.
  o.fill = broker::Fill::kPartial;
  broker::Session session(o);
  session.Take("<Req ID=\"1001\" InvestorID=\"8002\" Password=\"x\"/>");
  // This 2002 carries no price, so the fill takes the contract's refPrice of 70000.
  const broker::Verdict market =
      session.Take("<Send ID=\"2002\"  WareID=\"cu2409\" OpenFlat=\"A\" BuyOrSale=\"B\" OrderNum=\"4\" />");
  ASSERT_EQ(market.replies.size(), 3u) << "the reply, the fill and the order's new state";
  // The serial number is the order's number in twelve digits, the trade date and three zeros:
  // 000000000001, 20240603, 000.
  EXPECT_NE(market.replies[0].find("ID=\"2002\"><Data WareID=\"cu2409\" SerialNo=\"00000000000120240603000\""),
            std::string::npos);
  EXPECT_NE(market.replies[1].find("ContPrice=\"70000.00\" ContNum=\"2\""), std::string::npos) << market.replies[1];
  EXPECT_NE(market.replies[2].find("ContNum=\"2\" Price=\"70000.00\" OpenFlat=\"A\" BillState=\"B\""),
            std::string::npos);
  const broker::Verdict summary = session.Take("<Send ID=\"2110\"/>");
  EXPECT_EQ(summary.replies[0],
            "<Rsp ID=\"2110\"><Data WareID=\"cu2409\" BHoldNum=\"2\" BAVGPRICE=\"70000.00\" SHoldNum=\"0\" "
            "SAVGPRICE=\"0.00\"/></Rsp>");
  // The partly filled order can be cancelled once.
  const broker::Verdict cancel = session.Take("<Send ID=\"2003\" WareID=\"cu2409\" SerialNo=\"000000000001\"/>");
  ASSERT_EQ(cancel.replies.size(), 2u);
  EXPECT_NE(cancel.replies[1].find("BillState=\"D\""), std::string::npos);
  // The first cancel ended the order, so the same one again is refused. It names the order by the
  // first twelve digits of its serial number.
  EXPECT_NE(session.Take("<Send ID=\"2003\" WareID=\"cu2409\" SerialNo=\"000000000001\"/>").replies[0].find("ErrCode"),
            std::string::npos);
  EXPECT_NE(session.Take("<Send ID=\"2102\" WareID=\"zz\"/>").replies[0].find("ErrCode"), std::string::npos);
}

// Orders of the day are in the account from the login on: each fill its own
// trade number, a close's trades say so, and a working order stays.
TEST(BrokerBook, TheDaysOrdersAreInTheAccountWithTheirFills) {
  broker::Options o = Accounts();
  o.contracts = {{"cu2409", "沪铜", 5, 10, 70000}};
  o.holdings = {{"cu2409", 'B', 2, 70000}};
  // Three orders: 3 lots bought in fills of 1 and 2, 1 lot closed, and one without fills that
  // rests. The close uses up one lot of the holding at 70000, which leaves 4 lots at (70000 + 3 *
  // 70120) / 4 = 70090, the average expected below.
  o.dayOrders = {{"cu2409", 'B', 'A', 3, 70120, {1, 2}}, {"cu2409", 'S', 'B', 1, 70500, {1}},
                 {"cu2409", 'S', 'B', 1, 70600, {}}};
  broker::Session session(o);
  session.Take("<Req ID=\"1001\" InvestorID=\"8002\" Password=\"x\"/>");
  const std::string orders = session.Take("<Send ID=\"2103\"/>").replies[0];
  EXPECT_NE(orders.find("SerialNo=\"00000000000120240603000\" OrderTime=\"093000\" CancelTime=\"\" BuyOrSale=\"B\" "
                        "Num=\"3\" ContNum=\"3\" Price=\"70120.00\" OpenFlat=\"A\" BillState=\"C\""),
            std::string::npos)
      << orders;
  // The order without fills keeps its number, 3, though it has no trade, and so the order sent at
  // the end gets 4.
  EXPECT_NE(orders.find("SerialNo=\"00000000000320240603000\" OrderTime=\"093000\" CancelTime=\"\" BuyOrSale=\"S\" "
                        "Num=\"1\" ContNum=\"0\" Price=\"70600.00\" OpenFlat=\"B\" BillState=\"A\""),
            std::string::npos)
      << orders;
  const std::string trades = session.Take("<Send ID=\"2106\"/>").replies[0];
  // A trade number is T and the order's number; a second fill adds -2, so two fills of one order
  // stay distinct.
  for (const char *trade : {"ContNo=\"T000000000001\" ContTime=\"093000\" BuyOrSale=\"B\" OpenFlat=\"A\" "
                            "ContPrice=\"70120.00\" ContNum=\"1\"",
                            "ContNo=\"T000000000001-2\" ContTime=\"093000\" BuyOrSale=\"B\" OpenFlat=\"A\" "
                            "ContPrice=\"70120.00\" ContNum=\"2\"",
                            "ContNo=\"T000000000002\" ContTime=\"093000\" BuyOrSale=\"S\" OpenFlat=\"B\" "
                            "ContPrice=\"70500.00\" ContNum=\"1\""})
    EXPECT_NE(trades.find(trade), std::string::npos) << trade;
  // The close took one of the earlier lots.
  EXPECT_EQ(session.Take("<Send ID=\"2110\"/>").replies[0],
            "<Rsp ID=\"2110\"><Data WareID=\"cu2409\" BHoldNum=\"4\" BAVGPRICE=\"70090.00\" SHoldNum=\"0\" "
            "SAVGPRICE=\"0.00\"/></Rsp>");
  // Orders sent now go on from the day's numbers.
  EXPECT_NE(session.Take("<Send ID=\"2002\"  WareID=\"cu2409\" OpenFlat=\"A\" BuyOrSale=\"B\" OrderNum=\"1\" />")
                .replies[0]
                .find("SerialNo=\"00000000000420240603000\""),
            std::string::npos);
}

// The ids of the texts in their order with their states, "*" for a
// reference never sent, "!" for a text cut short.
std::string Shape(const std::vector<std::string> &texts) {
  std::string shape;
  for (const std::string &t : texts) {
    // Whole means closed by an end tag. A failure reply closes itself and would show as a cut text
    // too, so the shapes suit only replies with Data.
    const bool whole = t.size() > 6 && t.compare(t.size() - 6, 6, "</Rsp>") == 0;
    const size_t at = t.find("ID=\"");
    shape += (shape.empty() ? "" : " ");
    if (!whole) {
      shape += "!";
      continue;
    }
    shape += at == std::string::npos ? "?" : t.substr(at + 4, 4);
    const size_t state = t.find("BillState=\"");
    if (state != std::string::npos) shape += t.substr(state + 11, 1);
    // Real serial numbers here start with a zero, as they count up from 1 in twelve digits; a
    // leading 9 marks the made-up ones.
    if (t.find("SerialNo=\"9") != std::string::npos) shape += "*";
  }
  return shape;
}

// The plain run of one order gives 2001A 2202 2201C: the accepting reply, the fill, the filled
// state. A hostile part may add or reorder texts, but the position asked for afterwards must be
// the same.
TEST(BrokerBook, EachPartOfTheHostileModeAloneAndTheAccountStaysAsItWas) {
  broker::Options o = Accounts();
  o.contracts = {{"cu2409", "沪铜", 5, 10, 70000}};
  o.fill = broker::Fill::kAtOnce;
  const char *order = "<Send ID=\"2001\" WareID=\"cu2409\" OpenFlat=\"A\" BuyOrSale=\"B\" OrderPrice=\"70010.000000\" OrderNum=\"2\" />";
  broker::Hostile duplicate, disorder, unknown, cut, late;
  duplicate.duplicateFills = true;
  disorder.outOfOrder = true;
  unknown.unknownRefs = true;
  cut.truncate = true;
  late.lateMs = 3000;
  // In the cut case the first and third of the three texts get a cut copy before them, which makes
  // five. Out of order, the filled state comes before the accepting one and a partly filled one
  // trails behind.
  const struct {
    const char *name;
    broker::Hostile hostile;
    const char *shape;
  } cases[] = {
      {"none", {}, "2001A 2202 2201C"},
      {"duplicated fills", duplicate, "2001A 2202 2202 2201C"},
      {"states out of order", disorder, "2001A 2202 2201C 2201A 2201B"},
      {"unknown references", unknown, "2001A 2202 2201C 2201B* 2202*"},
      {"texts cut short", cut, "! 2001A 2202 ! 2201C"},
  };
  for (const auto &c : cases) {
    broker::Session session(o);
    session.Take("<Req ID=\"1001\" InvestorID=\"8002\" Password=\"x\"/>");
    const broker::Verdict v = session.Take(order, c.hostile);
    EXPECT_EQ(Shape(v.replies), c.shape) << c.name;
    // A cut copy is a part of the whole text after it.
    for (size_t i = 0; i + 1 < v.replies.size(); ++i) {
      if (Shape({v.replies[i]}) != "!") continue;
      EXPECT_LT(v.replies[i].size(), v.replies[i + 1].size()) << c.name;
      // rfind from position 0 matches only a prefix, so the cut copy must be the start of the next
      // text.
      EXPECT_EQ(v.replies[i + 1].rfind(v.replies[i], 0), 0u) << c.name;
    }
    EXPECT_EQ(v.lateMs, 0) << c.name;
    // Still 2 lots where the fill was pushed twice: the duplicate is in the texts, not in the
    // book.
    EXPECT_EQ(session.Take("<Send ID=\"2110\"/>").replies[0],
              "<Rsp ID=\"2110\"><Data WareID=\"cu2409\" BHoldNum=\"2\" BAVGPRICE=\"70010.00\" SHoldNum=\"0\" "
              "SAVGPRICE=\"0.00\"/></Rsp>")
        << c.name;
  }
  // Every third order answers late; a cancel after a fill is refused, and
  // out of order a cancel's state goes before the accepting one.
  broker::Session session(o);
  session.Take("<Req ID=\"1001\" InvestorID=\"8002\" Password=\"x\"/>");
  // One session for all six, since the count of orders runs on: 3 and 6 are late.
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(session.Take(order, late).lateMs, n % 3 == 0 ? 3000 : 0) << n;
  // Changed before the next session is built from it, so that the order rests and there is
  // something left to cancel.
  o.fill = broker::Fill::kNever;
  broker::Session resting(o);
  resting.Take("<Req ID=\"1001\" InvestorID=\"8002\" Password=\"x\"/>");
  resting.Take(order, disorder);
  // The cancel's own reply stays first; only the pushes after it are swapped.
  EXPECT_EQ(Shape(resting.Take("<Send ID=\"2003\" SerialNo=\"000000000001\"/>", disorder).replies), "2003D 2201D 2201A");
}

TEST(BrokerBook, FillsSteppedByTheTestTakeTheOldestWorkingOrder) {
  broker::Options o = Accounts();
  o.contracts = {{"cu2409", "沪铜", 5, 10, 70000}};
  o.fill = broker::Fill::kNever;
  broker::Session session(o);
  std::vector<std::string> pushes;
  EXPECT_EQ(session.Fill(1, {}, &pushes), 0) << "nothing before the login";
  session.Take("<Req ID=\"1001\" InvestorID=\"8002\" Password=\"x\"/>");
  EXPECT_EQ(session.Fill(1, {}, &pushes), 0) << "no order works";
  const char *order = "<Send ID=\"2001\" WareID=\"cu2409\" OpenFlat=\"A\" BuyOrSale=\"B\" OrderPrice=\"70010.000000\" OrderNum=\"3\" />";
  EXPECT_EQ(Shape(session.Take(order).replies), "2001A") << "it rests";
  session.Take(order);
  broker::Hostile duplicate;
  duplicate.duplicateFills = true;
  // Traced by lots left: the first order goes from 3 to 1, and asking for 5 takes only that 1; the
  // second goes from 3 to 2, and asking for 9 takes the last 2. Together 6, and the final step
  // finds no order.
  const struct {
    int volume;
    broker::Hostile hostile;
    int filled;
    const char *shape;
  } steps[] = {
      {0, {}, 0, ""},
      {2, {}, 2, "2202 2201B"},
      {5, {}, 1, "2202 2201C"},      // the rest of the first order only
      {1, duplicate, 1, "2202 2202 2201B"},  // then the second
      {9, {}, 2, "2202 2201C"},
      {1, {}, 0, ""},
  };
  for (const auto &s : steps) {
    pushes.clear();
    EXPECT_EQ(session.Fill(s.volume, s.hostile, &pushes), s.filled) << s.volume;
    EXPECT_EQ(Shape(pushes), s.shape) << s.volume;
  }
  // Six lots bought, each once, the duplicated push notwithstanding.
  EXPECT_EQ(session.Take("<Send ID=\"2110\"/>").replies[0],
            "<Rsp ID=\"2110\"><Data WareID=\"cu2409\" BHoldNum=\"6\" BAVGPRICE=\"70010.00\" SHoldNum=\"0\" "
            "SAVGPRICE=\"0.00\"/></Rsp>");
  // A cancelled order works no more.
  session.Take(order);
  // Number 3, as two orders came before it on this session.
  session.Take("<Send ID=\"2003\" SerialNo=\"000000000003\"/>");
  EXPECT_EQ(session.Fill(1, {}, &pushes), 0);
}

}  // namespace

namespace {

// The logins of one investor share the account a server keeps for it: the
// lots bought over one connection are held over the next, and the order
// placed elsewhere once the positions are asked is placed once; another
// investor's account is its own.
TEST(BrokerBook, AnAccountIsKeptAcrossTheConnectionsThatLogInToIt) {
  broker::Options o = Accounts();
  o.contracts = {{"rb2701", "螺纹2701", 10, 1, 3500}};
  o.fill = broker::Fill::kAtOnce;
  o.holdings = {{"rb2701", 'B', 2, 3520}};
  o.laterOrder = {"rb2701", 'B', 1, 3528};
  // Owns the books and is declared before the sessions, which hold plain pointers to them and must
  // not outlive them.
  std::map<std::string, std::unique_ptr<broker::Book>> accounts;
  const auto accountOf = [&](const std::string &investor) {
    // An unseen investor gets an empty slot here, and the book is made on that first login; later
    // logins find the same one.
    std::unique_ptr<broker::Book> &book = accounts[investor];
    if (!book) book = std::make_unique<broker::Book>(o);
    return book.get();
  };
  const char *login = "<Req ID=\"1001\" InvestorID=\"8002\" Password=\"x\"/>";
  // Asking is not neutral: 2110 is also what sets off laterOrder. The first reply still shows the
  // lots before that fill. The 10 skips the name, the equals sign and the quote; -1 means no such
  // position.
  const auto held = [](broker::Session &s) {
    const std::string summary = s.Take("<Send ID=\"2110\"/>").replies.at(0);
    const size_t at = summary.find("BHoldNum=\"");
    return at == std::string::npos ? -1 : std::atoi(summary.c_str() + at + 10);
  };
  {
    // The block ends the first session as a closed connection would, while its book lives on in
    // accounts.
    broker::Session first(o, accountOf);
    first.Take(login);
    EXPECT_EQ(held(first), 2) << "the earlier day's lots; then the order placed elsewhere fills";
    first.Take("<Send ID=\"2001\" WareID=\"rb2701\" OpenFlat=\"A\" BuyOrSale=\"B\" OrderPrice=\"3530.000000\" OrderNum=\"2\" FlatType=\"B\"/>");
    // 2 from the earlier day, 1 placed elsewhere and 2 just bought.
    EXPECT_EQ(held(first), 5);
  }
  broker::Session second(o, accountOf);
  second.Take(login);
  EXPECT_EQ(held(second), 5);
  EXPECT_EQ(held(second), 5) << "the order placed elsewhere only once";
  broker::Session alone(o);
  alone.Take(login);
  EXPECT_EQ(held(alone), 2) << "without the server's accounts a connection has a book of its own";
  broker::Session other(o, accountOf);
  other.Take("<Req ID=\"1001\" InvestorID=\"8001\" Password=\"p&quot;w\"/>");
  EXPECT_EQ(held(other), 2);
  // The session named alone used no shared book, so just 8002 and 8001 are in the map.
  EXPECT_EQ(accounts.size(), 2u);
}

}  // namespace
