// The request exports against the component stand-in and the broker server
// stand-in over loopback: the request texts, the gate and its busy paths,
// failed sends, orders and cancels with their replies and pushes, the
// queries with their end markers. Every posted block goes back to the pool.
#include <cstring>
#include <functional>

#include "plugin/tests/RequestsFixture.h"

using namespace logintest;

namespace {

// Calls the exports one after the other and compares the broker's journal with the literal texts,
// down to the double space in 2002. One call can send several requests: the position query sends
// 2107 and 2110, the contract list 2100 and then a 2102 for each of the two contracts.
TEST_F(Requests, TheRequestTextsAreSentExactlyAsWritten) {
  Open();
  char reply[16], error[256];
  ASSERT_EQ(Insert("cu2409", 3500, 2, '0', '0', reply, error), 0) << error;
  ASSERT_EQ(Insert("cu2409", 0, 1, '1', '3', reply, error), 0) << error;
  // A price of -1 makes a market order, which goes out as 2002 without a price. The price 0 above
  // is still an ordinary 2001 with 0.000000. The offsets '0', '3' and '6' become A, B and E.
  ASSERT_EQ(Insert("cu2409", -1, 3, '1', '6', reply, error), 0) << error;
  EXPECT_EQ(Get<decltype(::QueryOrder)>("QueryOrder")(1), 0);
  // An empty from-date, as the host's list refresh passes it, is today's.
  EXPECT_EQ(Get<decltype(::QueryTrade)>("QueryTrade")("", nullptr, 1), 0);
  EXPECT_EQ(Get<decltype(::QueryInvestorPosition)>("QueryInvestorPosition")(1), 0);
  EXPECT_EQ(Get<decltype(::QueryTradingAccount)>("QueryTradingAccount")(nullptr, 1), 0);
  EXPECT_EQ(Get<decltype(::QueryContract)>("QueryContract")(), 0);
  // Both passwords hold characters that must be escaped in an attribute. The old one grows from 5
  // to 14 characters, as the quote takes six and the ampersand five; the new one grows from 6 to
  // 17.
  EXPECT_EQ(Get<decltype(::ChangePassword)>("ChangePassword")(0, "o\"l&d", "n<e>w'"), 0);
  CVexoOrderField order{};
  std::strcpy(order.ContractID, "cu2409");
  std::strcpy(order.OrderRef, "000000000001");
  EXPECT_EQ(Get<decltype(::OrderAction)>("OrderAction")(&order, ""), 0);
  // QueryMaxOrderVolume does not wait for the gate: called while the cancel is still open, it
  // would post its busy message and send nothing.
  ASSERT_TRUE(WaitFor([&] { return Ready() == 1; }));
  EXPECT_EQ(Get<decltype(::QueryMaxOrderVolume)>("QueryMaxOrderVolume")("al2409", "EFAF", 0, '1', '0', '1'), 0);
  // Once the gate is free the last request has been answered, so the journal is complete when it
  // is read.
  ASSERT_TRUE(WaitFor([&] { return Ready() == 1; }));
  const std::vector<std::string> golden = {
      "<Send ID=\"2001\" WareID=\"cu2409\" OpenFlat=\"A\" BuyOrSale=\"B\" OrderPrice=\"3500.000000\" OrderNum=\"2\" "
      "FlatType=\"B\"/>",
      "<Send ID=\"2001\" WareID=\"cu2409\" OpenFlat=\"B\" BuyOrSale=\"S\" OrderPrice=\"0.000000\" OrderNum=\"1\" "
      "FlatType=\"B\"/>",
      "<Send ID=\"2002\"  WareID=\"cu2409\" OpenFlat=\"E\" BuyOrSale=\"S\" OrderNum=\"3\" />",
      "<Send ID=\"2103\"/>",
      "<Send ID=\"2106\"/>",
      "<Send ID=\"2107\"/>",
      "<Send ID=\"2110\"/>",
      "<Send ID=\"1004\" />",
      "<Send ID=\"2100\" />",
      "<Send ID=\"2102\" WareID=\"cu2409\"/>",
      "<Send ID=\"2102\" WareID=\"al2409\"/>",
      // The journal holds the passwords by their length only: escaped, 14
      // and 17 characters.
      "<Send ID=\"1003\" OldPasswd=\"*14\" NewPasswd=\"*17\"/>",
      "<Send ID=\"2003\" WareID=\"cu2409\" SerialNo=\"000000000001\"/>",
      "<Send ID=\"2102\" WareID=\"al2409\"/>",
  };
  const std::vector<std::string> sent = Sent();
  // The first request is the login's own and is skipped in the comparison; without it, begin() + 1
  // would point past the end.
  ASSERT_GE(sent.size(), 1u);
  EXPECT_EQ(std::vector<std::string>(sent.begin() + 1, sent.end()), golden);
  EXPECT_EQ(TradeLog().find("o\"l&d"), std::string::npos) << "no password in the log";
}

// In step mode the broker holds its replies back, so one trade query keeps the gate taken for as
// long as the test needs. Each export called meanwhile returns 0 all the same and reports the
// refusal in an event of its own kind.
TEST_F(Requests, ABusyGateAnswersEachNonWaitingExportWithItsNumber) {
  broker::Options o = Trading();
  o.stepMode = true;
  Open(o);
  ASSERT_EQ(Get<decltype(::QueryTrade)>("QueryTrade")(nullptr, nullptr, 0), 0);  // holds the gate
  // A queued reply proves that the broker has the request and that the gate stays taken until the
  // release.
  ASSERT_TRUE(WaitFor([&] { return broker_->Queued() == 1; }));
  EXPECT_EQ(Ready(), 0);
  struct Case {
    int n;
    uint32_t event;
    std::function<int32_t()> call;
  };
  // The funds query and the position detail both answer with TEV_FUNDS, so only the number in the
  // text, P3 or P6, tells which of them was refused.
  const Case cases[] = {
      {2, TEV_MAX_VOLUME, [&] { return Get<decltype(::QueryMaxOrderVolume)>("QueryMaxOrderVolume")("cu2409", "", 0, '0', '0', '1'); }},
      {3, TEV_FUNDS, [&] { return Get<decltype(::QueryTradingAccount)>("QueryTradingAccount")(nullptr, 0); }},
      {4, TEV_POSITION, [&] { return Get<decltype(::QueryInvestorPosition)>("QueryInvestorPosition")(0); }},
      {5, TEV_SINGLE_POSITION, [&] { return Get<decltype(::QuerySinglePosition)>("QuerySinglePosition")(nullptr, '0', '1', 0); }},
      {6, TEV_FUNDS, [&] { return Get<decltype(::QueryInvestorPositionDetail)>("QueryInvestorPositionDetail")(); }},
      {7, TEV_TRADE, [&] { return Get<decltype(::QueryTrade)>("QueryTrade")(nullptr, nullptr, 0); }},
      {8, TEV_ORDER, [&] { return Get<decltype(::QueryOrder)>("QueryOrder")(0); }},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.call(), 0);
    const std::vector<Event> e = Take(1);
    ASSERT_EQ(e.size(), 1u) << c.n;
    EXPECT_EQ(e[0].code, c.event);
    EXPECT_TRUE(e[0].failed);
    EXPECT_STREQ(e[0].block.data(), ("前次查询尚未完成，请稍后重试（P" + std::to_string(c.n) + "）。").c_str());
    EXPECT_NE(TradeLog().find("1|前次查询尚未完成P" + std::to_string(c.n)), std::string::npos);
  }
  // The checks before the gate answer without it.
  EXPECT_EQ(Get<decltype(::QueryTradingAccount)>("QueryTradingAccount")("20000101", 0), 0);
  EXPECT_EQ(Get<decltype(::QueryTrade)>("QueryTrade")("20240601", nullptr, 0), 0);
  const std::vector<Event> before = Take(2);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_STREQ(before[0].block.data(), "目前只能查询当日资金状况。");
  EXPECT_STREQ(before[1].block.data(), "暂不支持此功能。");
  // The two are the login and the trade query that holds the gate.
  EXPECT_EQ(Sent().size(), 2u) << "nothing more was sent";
  broker_->ReleaseAll();  // the trade query's answer frees the gate
  const std::vector<Event> trades = Take(1);
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].code, TEV_TRADE);
  EXPECT_TRUE(trades[0].block.empty()) << "the end marker of an empty list";
  EXPECT_TRUE(WaitFor([&] { return Ready() == 1; }));
  // Kind 1 sends nothing and leaves the gate free.
  EXPECT_EQ(Get<decltype(::ChangePassword)>("ChangePassword")(1, "a", "b"), 0);
  EXPECT_EQ(Ready(), 1);
  EXPECT_EQ(Sent().size(), 2u);
}

// The knob makes the component's send return a chosen code. The log keeps the code with its own
// text, while the host gets the same lost connection for all four; -2 and -3 share a text, and -9
// shows the one for an unknown code.
TEST_F(Requests, AFailedSendLogsItsTextAndPostsTheLostConnection) {
  Open();
  struct Case {
    const char *knob;
    const char *line;
  };
  const Case cases[] = {{"send=-1", "A|委托查询|1|-1|网络断开|"},
                        {"send=-2", "A|委托查询|1|-2|请求太频繁，稍后再试|"},
                        {"send=-3", "A|委托查询|1|-3|请求太频繁，稍后再试|"},
                        {"send=-9", "A|委托查询|1|-9|未知网络错误|"}};
  for (const Case &c : cases) {
    setenv("VEXON_TRADECOM", c.knob, 1);
    EXPECT_EQ(Get<decltype(::QueryOrder)>("QueryOrder")(0), 0);
    const std::vector<Event> e = Take(1);
    ASSERT_EQ(e.size(), 1u) << c.knob;
    EXPECT_EQ(e[0].code, TEV_ORDER);
    EXPECT_TRUE(e[0].failed);
    EXPECT_STREQ(e[0].block.data(), kLost);
    EXPECT_NE(TradeLog().find(c.line), std::string::npos) << c.line;
    // No reply will ever come for a request that was not sent, so the failing call itself must
    // free the gate, or each later query would be refused as busy.
    EXPECT_EQ(Ready(), 1) << "the gate is free again";
  }
  char reply[16] = "x", error[256] = "";
  setenv("VEXON_TRADECOM", "send=-1", 1);
  // An order reports a failed send through its return value and the error buffer. An event on top
  // would tell the host twice.
  EXPECT_EQ(Insert("cu2409", 1, 1, '0', '0', reply, error), -1);
  EXPECT_STREQ(error, "与交易服务器的连接已断开") << "the component's own text";
  EXPECT_TRUE(Take(1, 100).empty()) << "no event";
  EXPECT_EQ(Ready(), 1);
  // The variable belongs to the process and would make the sends of later tests fail as well.
  unsetenv("VEXON_TRADECOM");
}

TEST_F(Requests, OrdersAcceptedRefusedAndTimedOut) {
  broker::Options o = Trading();
  Open(o);
  char reply[16] = {}, error[256] = {};
  ASSERT_EQ(Insert("cu2409", 70010, 2, '0', '0', reply, error), 0);
  // OrderAction sends this reference back as the SerialNo of a cancel, so the host must get
  // exactly these 12 characters.
  EXPECT_STREQ(reply, "000000000001") << "the first 12 characters of the 23 of SerialNo";
  std::vector<Event> e = Take(1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].code, TEV_ORDER_RETURN);
  const auto order = As<CVexoOrderShortField>(e[0]);
  EXPECT_STREQ(order.ContractID, "cu2409");
  EXPECT_STREQ(order.OrderRef, "000000000001");
  // The same SerialNo cut at 20 characters: the 12 of the reference and the 8 of the date.
  EXPECT_STREQ(order.OrderNumber, "00000000000120240603");
  EXPECT_STREQ(order.InsertTime, "09:30:00");
  EXPECT_EQ(order.Direction, '0');
  EXPECT_EQ(order.OffsetFlag, '0');
  EXPECT_EQ(order.HedgeFlag, '1');
  EXPECT_EQ(order.OrderStatus, '3');
  EXPECT_EQ(order.SubmitStatus, '3');
  EXPECT_EQ(order.Volume, 2);
  EXPECT_DOUBLE_EQ(order.LimitPrice, 70010);
  // A market order answers without a reference.
  std::strcpy(reply, "x");
  // The x put into the buffer before shows that the call empties it, and does not merely leave it
  // alone.
  ASSERT_EQ(Insert("cu2409", -1, 1, '1', '0', reply, error), 0);
  EXPECT_STREQ(reply, "");
  ASSERT_EQ(Take(1).size(), 1u);
}

// The broker's message reaches the caller through the error buffer. A refusal posts no event, and
// the gate is free as soon as the call returns.
TEST_F(Requests, ARefusedOrderGivesItsMessageOrItsCodeAndNoEvent) {
  broker::Options o = Trading();
  o.orderErrCode = "-17";
  o.orderMsg = "资金不足";
  Open(o);
  char reply[16] = {}, error[256] = {};
  EXPECT_EQ(Insert("cu2409", 1, 1, '0', '0', reply, error), -1);
  EXPECT_STREQ(error, "资金不足");
  EXPECT_TRUE(Take(1, 200).empty());
  EXPECT_EQ(Ready(), 1);
}

// The order call waits for its reply itself and gives up after 2.5 seconds, but the broker may
// still have taken the order. The reply that comes later must reach the host as an event without
// being taken for the answer to the request that holds the gate by then.
TEST_F(Requests, AnOrderWithoutReplyTimesOutAfter2500MsAndItsLateReplyPostsOnly) {
  broker::Options o = Trading();
  o.stepMode = true;
  Open(o);
  char reply[16] = {}, error[256] = {};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Insert("cu2409", 1, 1, '0', '0', reply, error), -1);
  // The bound is 50 ms below the timeout to leave room for timer tolerance.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2450));
  EXPECT_STREQ(error, "下单超时");
  EXPECT_EQ(Ready(), 1);
  // Another request holds the gate when the late order reply comes.
  ASSERT_EQ(Get<decltype(::QueryOrder)>("QueryOrder")(0), 0);
  // Both replies must be queued before the first release: ReleaseNext then lets out the order's
  // reply first and the query's second.
  ASSERT_TRUE(WaitFor([&] { return broker_->Queued() == 2; }));
  ASSERT_TRUE(broker_->ReleaseNext());
  std::vector<Event> e = Take(1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].code, TEV_ORDER_RETURN) << "the late reply still posts";
  EXPECT_EQ(Ready(), 0) << "and leaves the order query's gate taken";
  ASSERT_TRUE(broker_->ReleaseNext());
  // The list holds the timed-out order, which the broker did take, and then its end marker.
  e = Take(2);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].code, TEV_ORDER);
  EXPECT_TRUE(e[1].block.empty());
  EXPECT_TRUE(WaitFor([&] { return Ready() == 1; }));
}

// The broker sends a push first and the reply 50 ms later, while the order call is still waiting.
// The call must pass over the push and take its reference from the reply; both are posted, hence
// two events.
TEST_F(Requests, APushWhileAnOrderWaitsNeitherEndsItNorTakesItsReference) {
  broker::Options o = Trading();
  o.pushBeforeReply = true;
  o.replyDelayMs = 50;
  Open(o);
  char reply[16] = {}, error[256] = {};
  ASSERT_EQ(Insert("cu2409", 1, 1, '0', '0', reply, error), 0) << error;
  EXPECT_STREQ(reply, "000000000001");
  EXPECT_EQ(Take(2).size(), 2u);
}

TEST_F(Requests, CancelsAcceptedAndRefused) {
  Open();
  char reply[16] = {}, error[256] = {};
  ASSERT_EQ(Insert("cu2409", 1, 1, '0', '0', reply, error), 0);
  ASSERT_EQ(Take(1).size(), 1u);
  CVexoOrderField order{};
  std::strcpy(order.ContractID, "cu2409");
  std::strcpy(order.OrderRef, reply);
  ASSERT_EQ(Get<decltype(::OrderAction)>("OrderAction")(&order, ""), 0);
  std::vector<Event> e = Take(2);
  ASSERT_EQ(e.size(), 2u) << "the reply and the push";
  EXPECT_EQ(e[0].code, TEV_ORDER_RETURN);
  EXPECT_EQ(As<CVexoOrderShortField>(e[0]).OrderStatus, '5');
  // The event can be seen before the gate is free, so the next cancel waits for the gate and not
  // just for the event.
  ASSERT_TRUE(WaitFor([&] { return Ready() == 1; }));
  // The order is cancelled already: refused.
  ASSERT_EQ(Get<decltype(::OrderAction)>("OrderAction")(&order, ""), 0);
  e = Take(1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].code, TEV_CANCEL_FAILED);
  EXPECT_TRUE(e[0].failed);
  EXPECT_STREQ(e[0].block.data(), reply);
  // The block of a failed cancel holds two strings: the reference of 12 characters with its
  // terminator, then the message from offset 13.
  EXPECT_STREQ(e[0].block.data() + 13, "没有可撤的委托");
  EXPECT_TRUE(WaitFor([&] { return Ready() == 1; }));
}

// Two fills of one contract are merged into one position. The average is weighted by volume: 2 at
// 100 and 3 at 110 make 530, divided by 5 gives 106. A plain mean of the prices would give 105.
TEST_F(Requests, PositionsAreAveragedFromTheDetailOfTheFills) {
  broker::Options o = Trading();
  o.fill = broker::Fill::kAtOnce;
  Open(o);
  char reply[16] = {}, error[256] = {};
  ASSERT_EQ(Insert("cu2409", 100, 2, '0', '0', reply, error), 0);
  ASSERT_EQ(Insert("cu2409", 110, 3, '0', '0', reply, error), 0);
  // Each filled order posts three events: the accepted order, the trade and the filled order,
  // whose status is '0'.
  std::vector<Event> e = Take(6);
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[1].code, TEV_TRADE_RETURN);
  const auto trade = As<CVexoTradeShortField>(e[1]);
  EXPECT_STREQ(trade.TradeID, "T000000000001") << "the push's ContNo";
  EXPECT_EQ(trade.Volume, 2);
  EXPECT_EQ(As<CVexoOrderShortField>(e[2]).OrderStatus, '0');
  ASSERT_EQ(Get<decltype(::QueryInvestorPosition)>("QueryInvestorPosition")(1), 0);
  e = Take(2);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].code, TEV_POSITION);
  const auto p = As<CVexoPositionField>(e[0]);
  EXPECT_STREQ(p.ContractID, "cu2409");
  EXPECT_EQ(p.PosDirection, '2');
  EXPECT_EQ(p.Volume, 5);
  EXPECT_DOUBLE_EQ(p.OpenAvgPrice, 106.0);
  EXPECT_DOUBLE_EQ(p.HoldAvgPrice, 106.0);
  EXPECT_DOUBLE_EQ(p.RefPrice, 1.0);
  EXPECT_TRUE(e[1].block.empty());
  ASSERT_TRUE(WaitFor([&] { return Ready() == 1; }));
  ASSERT_EQ(Get<decltype(::QueryTrade)>("QueryTrade")(nullptr, nullptr, 1), 0);
  // Unlike the position, the trades are not merged: two records and the end marker.
  e = Take(3);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].code, TEV_TRADE);
  EXPECT_TRUE(e[2].block.empty());
}

// PointValue and PriceTick come from the contracts set up in Trading, 5 and 10 for cu2409. The
// call returns only when the list is done, so the gate can be checked at the end without waiting.
TEST_F(Requests, TheContractListPostsOneContractPerVarietyThenItsEnd) {
  Open();
  ASSERT_EQ(Get<decltype(::QueryContract)>("QueryContract")(), 0);
  const std::vector<Event> e = Take(3);
  ASSERT_EQ(e.size(), 3u);
  const auto cu = As<CVexoInstrumentField>(e[0]);
  EXPECT_STREQ(cu.ContractID, "cu2409");
  EXPECT_STREQ(cu.ExchangeID, "EFAF");
  EXPECT_STREQ(cu.ContractName, "沪铜2409");
  EXPECT_DOUBLE_EQ(cu.PointValue, 5);
  EXPECT_DOUBLE_EQ(cu.PriceTick, 10);
  EXPECT_EQ(cu.ContractUnit, 100);
  EXPECT_EQ(As<CVexoInstrumentField>(e[1]).PriceTick, 5);
  EXPECT_EQ(e[2].code, TEV_CONTRACT);
  EXPECT_TRUE(e[2].block.empty());
  EXPECT_EQ(Ready(), 1);
}

}  // namespace

namespace {

// A reply broken off in the middle can still show which request it answers. If that request holds
// the gate, it has failed and the gate is freed; otherwise the order query would block every later
// one, as its real reply stays held back in step mode.
TEST_F(Requests, AReplyCutShortFreesTheGateOfItsRequestWithTheLostConnection) {
  broker::Options o = Trading();
  o.stepMode = true;
  Open(o);
  ASSERT_EQ(Get<decltype(::QueryOrder)>("QueryOrder")(0), 0);
  ASSERT_TRUE(WaitFor([&] { return broker_->Queued() == 1; }));
  broker_->Push("<Rsp ID=\"2106\"><Data Ware");  // answers nothing asked: the gate stays
  broker_->Push("<Rsp ID=\"2103\"><Data WareID=\"cu");
  // The cut 2106 was pushed first, so an event of its own would stand in front of this one.
  std::vector<Event> e = Take(1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].code, TEV_ORDER);
  EXPECT_TRUE(e[0].failed);
  EXPECT_STREQ(e[0].block.data(), kLost);
  EXPECT_EQ(Ready(), 1);
  EXPECT_NE(TradeLog().find("2|应答无法解析"), std::string::npos);
  // A contract id too long for the 2102 text is refused before it is sent.
  const std::string longId(37, 'x');
  EXPECT_EQ(Get<decltype(::QueryMaxOrderVolume)>("QueryMaxOrderVolume")(longId.c_str(), "", 0, '0', '0', '1'), 0);
  e = Take(1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].code, TEV_MAX_VOLUME);
  EXPECT_TRUE(e[0].failed);
  EXPECT_EQ(Ready(), 1);
  // The login and the order query; the volume query with the long id never reached the broker.
  EXPECT_EQ(Sent().size(), 2u);
}

}  // namespace

namespace {

// The volumes of the two sides differ, 100 for '0' and 50 for '1', so reading the wrong side
// cannot pass.
TEST_F(Requests, TheOpenableVolumeIsReadForTheSideAskedAndThePasswordChangeAnswers) {
  Open();
  for (const auto &[side, volume] : {std::pair{'0', 100}, std::pair{'1', 50}}) {
    ASSERT_EQ(Get<decltype(::QueryMaxOrderVolume)>("QueryMaxOrderVolume")("cu2409", "", 0, side, '0', '1'), 0);
    const std::vector<Event> e = Take(1);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].code, TEV_MAX_VOLUME);
    const auto v = As<CVexoMaxVolumeField>(e[0]);
    EXPECT_STREQ(v.ContractID, "cu2409");
    EXPECT_EQ(v.Direction, side);
    EXPECT_EQ(v.MaxVolume, volume);
    EXPECT_EQ(v.OffsetFlag, '0');
    EXPECT_EQ(v.HedgeFlag, '1');
    // The second side is asked through the same export, which refuses a busy gate instead of
    // waiting for it.
    ASSERT_TRUE(WaitFor([&] { return Ready() == 1; }));
  }
  ASSERT_EQ(Get<decltype(::ChangePassword)>("ChangePassword")(0, "secret", "new"), 0);
  std::vector<Event> e = Take(1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].code, TEV_PASSWORD);
  EXPECT_FALSE(e[0].failed);
  ASSERT_TRUE(WaitFor([&] { return Ready() == 1; }));
  // A refusal without a message reports its code.
  broker_->Push("<Rsp ID=\"1003\" ErrCode=\"-8\"/>");
  e = Take(1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_TRUE(e[0].failed);
  EXPECT_STREQ(e[0].block.data(), "-8");
  EXPECT_EQ(TradeLog().find("secret"), std::string::npos);
}

// The query is still open when the plug-in is finalised, and its reply is released only
// afterwards. It must find nothing to post to, and a new call gets the not-initialised code
// instead of 0.
TEST_F(Requests, AReplyAfterTheFinalisePostsNothing) {
  broker::Options o = Trading();
  o.stepMode = true;
  Open(o);
  ASSERT_EQ(Get<decltype(::QueryOrder)>("QueryOrder")(0), 0);
  ASSERT_TRUE(WaitFor([&] { return broker_->Queued() == 1; }));
  Finalize();
  broker_->ReleaseAll();
  EXPECT_TRUE(Take(1, 300).empty());
  EXPECT_EQ(Get<decltype(::QueryOrder)>("QueryOrder")(0), trader::kNotInitialised);
}

}  // namespace

namespace {

// The call itself blocks until its bound, so this test runs for about half a minute. It still
// returns 0 and posts two events, the failure and then the usual end marker, because the host's
// login waits for the end of the list and would hang without it.
TEST_F(Requests, AContractListWhoseAnswersNeverComeEndsAfterTheBoundAndFreesTheGate) {
  broker::Options o = Trading();
  o.noContractReply = true;
  Open(o);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Get<decltype(::QueryContract)>("QueryContract")(), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(29));
  const std::vector<Event> e = Take(2);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].code, TEV_CONTRACT);
  EXPECT_TRUE(e[0].failed);
  EXPECT_STREQ(e[0].block.data(), kLost);
  EXPECT_EQ(e[1].code, TEV_CONTRACT);
  EXPECT_FALSE(e[1].failed);
  EXPECT_TRUE(e[1].block.empty()) << "the host's login goes on";
  EXPECT_EQ(Ready(), 1);
}

}  // namespace
