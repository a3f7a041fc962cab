// The replies and pushes of the broker's component as the plug-in turns
// them into records: the field rules of orders and trades, missing
// attributes, the position-detail file and the funds report from its
// template.
#include <cstring>
#include <filesystem>

#include "plugin/FundsReply.h"
#include "plugin/tests/RequestsFixture.h"

using namespace logintest;

namespace {

// Each value is chosen so that a rule shows. SerialNo has 23 characters, cut to 12 for OrderRef
// and to 20 for OrderNumber; CancelTime has three characters more than a time; Num 4 differs from
// ContNum 1, so Volume and VolumeTraded cannot be mixed up unnoticed.
const char *kFull =
    "WareID=\"cu2409\" SerialNo=\"12345678901234567890ABC\" OrderTime=\"093015\" CancelTime=\"10:01:02xyz\" "
    "BuyOrSale=\"B\" Num=\"4\" ContNum=\"1\" Price=\"70010.5\" OpenFlat=\"A\" BillState=\"A\"";

// The value starts two characters behind the name and runs to the next quote. A null value cuts
// the attribute with its closing quote and the space behind it; for BillState, the last one, erase
// simply stops at the end of the string. The name is searched as plain text and must be present:
// Num also matches inside ContNum and hits the right attribute only because it stands first in
// kFull.
std::string With(std::string attributes, const std::string &name, const char *value) {
  const size_t at = attributes.find(name + "=\"");
  const size_t end = attributes.find('"', at + name.size() + 2);
  if (!value) return attributes.erase(at, end + 2 - at);
  return attributes.replace(at, end + 1 - at, name + "=\"" + value + "\"");
}

// Changes one attribute of kFull per case and pushes the result, so a check sees the effect of
// that attribute alone: without Num, Volume is 0 while VolumeTraded keeps the 1 of ContNum.
TEST_F(Requests, OrderFieldsFollowTheirRulesAndAMissingAttributeStaysZeroAndIsLogged) {
  Open();
  struct Case {
    const char *name, *value;
    void (*check)(const CVexoOrderShortField &);
  };
  // OrderTime is cut by position, so 0930 still gets its second colon with nothing behind it.
  // BillState feeds two fields: A sets both OrderStatus and SubmitStatus to '3', while B sets only
  // the first and leaves the other at zero.
  const Case cases[] = {
      {"SerialNo", "12345678901234567890ABC",
       [](const CVexoOrderShortField &o) {
         EXPECT_STREQ(o.OrderRef, "123456789012");
         EXPECT_STREQ(o.OrderNumber, "12345678901234567890");
       }},
      {"OrderTime", "0930", [](const CVexoOrderShortField &o) { EXPECT_STREQ(o.InsertTime, "09:30:"); }},
      {"OrderTime", "093015", [](const CVexoOrderShortField &o) { EXPECT_STREQ(o.InsertTime, "09:30:15"); }},
      {"BillState", "A", [](const CVexoOrderShortField &o) { EXPECT_EQ(o.OrderStatus, '3'); EXPECT_EQ(o.SubmitStatus, '3'); }},
      {"BillState", "B", [](const CVexoOrderShortField &o) { EXPECT_EQ(o.OrderStatus, '1'); EXPECT_EQ(o.SubmitStatus, 0); }},
      {"BillState", "C", [](const CVexoOrderShortField &o) { EXPECT_EQ(o.OrderStatus, '0'); }},
      {"BillState", "D", [](const CVexoOrderShortField &o) { EXPECT_EQ(o.OrderStatus, '5'); }},
      {"BillState", nullptr, [](const CVexoOrderShortField &o) { EXPECT_EQ(o.OrderStatus, 0); }},
      {"OpenFlat", "B", [](const CVexoOrderShortField &o) { EXPECT_EQ(o.OffsetFlag, '1'); }},
      {"OpenFlat", "C", [](const CVexoOrderShortField &o) { EXPECT_EQ(o.OffsetFlag, '7'); }},
      {"OpenFlat", "E", [](const CVexoOrderShortField &o) { EXPECT_EQ(o.OffsetFlag, '6'); }},
      {"OpenFlat", "Q", [](const CVexoOrderShortField &o) { EXPECT_EQ(o.OffsetFlag, '3'); }},
      {"BuyOrSale", "S", [](const CVexoOrderShortField &o) { EXPECT_EQ(o.Direction, '1'); }},
      {"Price", nullptr, [](const CVexoOrderShortField &o) { EXPECT_EQ(o.LimitPrice, 0.0); EXPECT_EQ(o.Volume, 4); }},
      {"WareID", nullptr, [](const CVexoOrderShortField &o) { EXPECT_STREQ(o.ContractID, ""); }},
      {"Num", nullptr, [](const CVexoOrderShortField &o) { EXPECT_EQ(o.Volume, 0); EXPECT_EQ(o.VolumeTraded, 1); }},
  };
  for (const Case &c : cases) {
    broker_->Push("<Rsp ID=\"2201\"><Data " + With(kFull, c.name, c.value) + "/></Rsp>");
    const std::vector<Event> e = Take(1);
    ASSERT_EQ(e.size(), 1u) << c.name;
    EXPECT_EQ(e[0].code, TEV_ORDER_RETURN);
    const auto o = As<CVexoOrderShortField>(e[0]);
    EXPECT_EQ(o.HedgeFlag, '1');
    EXPECT_STREQ(o.CancelTime, "") << "the push carries no cancel time";
    c.check(o);
    if (!c.value) {
      // The names removed in the cases all differ, so a line logged by an earlier case cannot
      // satisfy this search.
      EXPECT_NE(TradeLog().find(std::string("CEventHanderClass::OnActiveCallBack ") + c.name + " not found"),
                std::string::npos)
          << c.name;
    }
  }
  // The order query keeps the first eight characters of CancelTime.
  broker_->Push(std::string("<Rsp ID=\"2103\"><Data ") + kFull + "/><Data " + kFull + "/></Rsp>");
  // Two Data elements make two records; the third event has lParam 0, which Take shows as an empty
  // block, and ends the list.
  const std::vector<Event> e = Take(3);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_STREQ(As<CVexoOrderShortField>(e[0]).CancelTime, "10:01:02");
  EXPECT_EQ(e[1].code, TEV_ORDER);
  EXPECT_TRUE(e[2].block.empty());
  // A refused push posts nothing.
  broker_->Push(std::string("<Rsp ID=\"2201\" ErrCode=\"-5\" Msg=\"m\"><Data ") + kFull + "/></Rsp>");
  // With nothing to arrive, Take spends its whole 200 ms, which gives a wrongly posted event time
  // to show up.
  EXPECT_TRUE(Take(1, 200).empty());
  EXPECT_NE(TradeLog().find("A|-5|m"), std::string::npos);
}

// One push holds the same fill twice and then a row with nothing but its WareID. Each row becomes
// its own event: the repeat is not dropped but carries the same TradeID C77, and the bare row is
// posted with Volume 0 and its missing attributes logged.
TEST_F(Requests, APushedTradeCarriesItsTradeIdSoThatARepeatShowsAsOne) {
  Open();
  const std::string fill =
      "<Data WareID=\"cu2409\" SerialNo=\"000000000007X\" ContNo=\"C77\" ContTime=\"101112\" BuyOrSale=\"S\" "
      "OpenFlat=\"E\" ContPrice=\"70020\" ContNum=\"2\"/>";
  broker_->Push("<Rsp ID=\"2202\">" + fill + fill + "<Data WareID=\"al2409\"/></Rsp>");
  const std::vector<Event> e = Take(3);
  ASSERT_EQ(e.size(), 3u);
  const auto t = As<CVexoTradeShortField>(e[0]);
  EXPECT_EQ(e[0].code, TEV_TRADE_RETURN);
  EXPECT_STREQ(t.TradeID, "C77");
  EXPECT_STREQ(As<CVexoTradeShortField>(e[1]).TradeID, "C77");
  EXPECT_STREQ(t.OrderRef, "000000000007");
  EXPECT_STREQ(t.TradeTime, "10:11:12");
  EXPECT_EQ(t.Direction, '1');
  EXPECT_EQ(t.OffsetFlag, '6');
  EXPECT_EQ(t.HedgeFlag, '1');
  EXPECT_DOUBLE_EQ(t.TradePrice, 70020);
  EXPECT_EQ(t.Volume, 2);
  EXPECT_EQ(As<CVexoTradeShortField>(e[2]).Volume, 0);
  EXPECT_NE(TradeLog().find("CEventHanderClass::OnTradedCallback ContNum not found"), std::string::npos);
  EXPECT_EQ(Get<decltype(::IsReady)>("IsReady")(), 1) << "a push leaves the gate alone";
}

TEST_F(Requests, TheDetailFileHasItsHeaderAndARowPerLotAndEvent10ItsPath) {
  broker::Options o = Trading();
  o.fill = broker::Fill::kAtOnce;
  Open(o);
  char reply[16] = {}, error[256] = {};
  ASSERT_EQ(Insert("cu2409", 100, 2, '0', '0', reply, error), 0);
  // An order filled at once posts three events: the accepted order, the trade and the order again
  // as filled. They are drained here so that the next Take sees only the detail file's event.
  ASSERT_EQ(Take(3).size(), 3u);
  ASSERT_EQ(Get<decltype(::QueryInvestorPositionDetail)>("QueryInvestorPositionDetail")(), 0);
  const std::vector<Event> e = Take(1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].code, TEV_FUNDS);
  EXPECT_FALSE(e[0].failed);
  const std::string path = ".\\F8001Pos.txt";
  EXPECT_STREQ(e[0].block.data(), path.c_str());
  // Index 0 is the terminator of the path. The 25 bytes behind it are where the funds report puts
  // its figures, and for the detail file they must be zero.
  for (size_t i = 0; i <= 25; ++i) EXPECT_EQ(e[0].block[path.size() + i], 0) << i;
  const std::string file = Read("F8001Pos.txt");  // the layer's name of ".\\F8001Pos.txt"
  EXPECT_EQ(file.rfind("\r\n 委托编号 |  成交编号  | 商品代码 | 买卖 |", 0), 0u) << file;
  // The first column is the full SerialNo of 23 characters: 12 of the reference, 8 of the date and
  // 3 more. Behind it come the trade number, the contract, the side, the price and the volume of
  // 2.
  EXPECT_NE(file.find(" 00000000000120240603000    T000000000001    cu2409      买         100.00           2 "),
            std::string::npos)
      << file;
}

TEST_F(Requests, TheFundsReportIsFilledFromTheTemplateAndEvent10CarriesItsFigures) {
  Open();
  // The template must exist before the query, as the report is built from it when the reply comes.
  // Its middle line has no key and is missing from the report expected below.
  platform::testing::TempDir::Write("../cfg/AccountTemplate.txt",
                                    "可用 AllEnableMoney%12.2f\n纯文字一行\n风险 SaftRate%8.3f 度 Dange%15s\n");
  ASSERT_EQ(Get<decltype(::QueryTradingAccount)>("QueryTradingAccount")("20240603", 1), 0);
  const std::vector<Event> e = Take(1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].code, TEV_FUNDS);
  const std::string path = ".\\F8001Account.txt";
  ASSERT_STREQ(e[0].block.data(), path.c_str());
  double all = 0;
  // The path has 18 characters, so the figure starts at offset 19, which is not aligned for a
  // double; it is copied out instead of read through a cast pointer. The safety rate follows as
  // text 16 bytes further on.
  std::memcpy(&all, e[0].block.data() + path.size() + 1, sizeof all);
  EXPECT_DOUBLE_EQ(all, 1000000);
  EXPECT_STREQ(e[0].block.data() + path.size() + 1 + 16, "100.00") << "the safety rate as the host reads it";
  // The last format of five characters swallows the line end.
  EXPECT_EQ(Read("F8001Account.txt"), "可用   1000000.00\n风险  100.000 度               N");
}

TEST(FundsTemplate, EachKeyTakesSixFormatCharactersAndOnlyAFloatingConversionIsFilled) {
  // The index alone ties a figure to its key. The values all differ, so a figure taken from the
  // wrong place shows in the output.
  double figures[traxil::kFundsFigures] = {};
  figures[23] = 123.5;   // AllEnableMoney
  figures[26] = 7;       // AddMoney
  figures[29] = 9;       // YAddMoney
  figures[30] = 3.9;     // FZDays
  figures[25] = 1;       // Dange
  figures[16] = 2.25;    // TradeComm, written TTradeComm
  struct Case {
    const char *line, *out;
  };
  // The six characters behind a key are the format as a whole, so text caught in them is printed
  // with it: %6.2f| gives 2.25 and the bar. FZDays is the exception that takes %d, with 3.9 cut to
  // 3, and refuses %4.1f. Dange prints Y or N in 15 columns whatever its format says. A line
  // without a key gives nothing, while one with a key but an unusable format stays word for word.
  const Case cases[] = {
      {"余额AllEnableMoney%12.2f\n", "余额      123.50\n"},
      {"没有键\n", ""},
      {"AllEnableMoney%5s\n", "AllEnableMoney%5s\n"},  // not a floating conversion: left as it is
      {"YAddMoney%10.2f\n", "Y      7.00\n"},        // AddMoney lies inside YAddMoney
      {"Dange%6.2fX\n", "              Y\n"},  // the format is not used, but swallowed
      {"FZDays%4d天\n", "   3天\n"},
      {"FZDays%4.1f\n", "FZDays%4.1f\n"},
      {"TTradeComm%6.2f|\n", "  2.25|\n"},
      {"AllEnableMoney%n....\n", "AllEnableMoney%n....\n"},
      {"AllEnableMoney%s%s%s\n", "AllEnableMoney%s%s%s\n"},
      {"AllEnableMoney 无格式\n", "AllEnableMoney 无格式\n"},
      {"A AllEnableMoney%8.1f B FZDays%3d \n", "A    123.5 B   3 \n"},
  };
  for (const Case &c : cases) EXPECT_EQ(traxil::FillFundsTemplateLine(c.line, figures), c.out) << c.line;
}

}  // namespace

namespace {

TEST_F(Requests, AFundsReplyWithoutFiguresPostsTheFailureWithItsMessageNeverAHalfWrittenReport) {
  Open();
  struct Case {
    const char *reply, *text;
  };
  // Three ways to come without figures: an error code, although a figure is present; a code of 0
  // without data; neither code nor data. Only the first has a message to post, the others fail
  // with lParam 0.
  const Case cases[] = {{"<Rsp ID=\"1004\" ErrCode=\"-1\" Msg=\"查询失败\"><Data AllEnableMoney=\"5\"/></Rsp>", "查询失败"},
                        {"<Rsp ID=\"1004\" ErrCode=\"0\"/>", nullptr},
                        {"<Rsp ID=\"1004\"/>", nullptr}};
  for (const Case &c : cases) {
    broker_->Push(c.reply);
    const std::vector<Event> e = Take(1);
    ASSERT_EQ(e.size(), 1u) << c.reply;
    EXPECT_EQ(e[0].code, TEV_FUNDS);
    EXPECT_TRUE(e[0].failed);
    if (c.text) EXPECT_STREQ(e[0].block.data(), c.text);
    else EXPECT_TRUE(e[0].block.empty()) << c.reply;
  }
  // Checked once after all the cases, so none of the three replies may have created the report.
  EXPECT_FALSE(std::filesystem::exists("F8001Account.txt"));
}

}  // namespace
