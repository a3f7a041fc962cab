// The funds through the plug-in, end to end: the login's chain asks the
// contracts, today's orders and trades and the positions and no funds;
// the trader chooses the position's row, whose contract the order panel
// takes, and "查可开数量" asks the volume that can be opened on both sides
// and then the funds (2102, 2102, 1004), which the order panel's hint shows
// beside the volumes.
#include "mainwindow/tests/TraxilTradeFixture.h"

using namespace traxiltest;

namespace {

// The numbers of the broker's requests, in their order.
std::vector<std::string> Requests(const std::vector<std::string> &journal) {
  std::vector<std::string> out;
  for (const std::string &line : journal) {
    const std::string head = "request <Send ID=\"";
    if (line.rfind(head, 0) != 0) continue;
    std::string id = line.substr(head.size(), 4);
    if (id == "2102") id += " " + TraxilTrade::Attr(line, "WareID");
    out.push_back(id);
  }
  return out;
}

TEST_F(TraxilTrade, ThePositionsRowAndTheOpenableVolumeAskTheFundsAfterTheLoginsChain) {
  StartBroker();
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  PumpUntil([frame] { return frame->Trading->LoginStep() >= 12; }, 5000);
  const std::vector<std::string> chain = {"2100", "2102 cu2409", "2102 al2409", "2103", "2106", "2107", "2110"};
  EXPECT_EQ(Requests(broker_->Journal()), chain) << "the chain asks no funds of its own";

  // The position's row: the order panel takes its contract at once, the
  // focus staying in the list.
  TradingPanel *t = frame->Trading;
  ASSERT_EQ(t->XPListView3->Items()->Count(), 1);
  t->XPListView3->Items()->Item(0)->SetSelected(true);
  EXPECT_EQ(t->ComboBox1001->Text(), "al2409");
  ASSERT_LT(ContractCount, 3);
  bool taken = false;
  for (int i = 0; i < ContractCount; ++i)
    taken |= !std::strcmp(ContractTable[i].ContractId, "al2409") &&
             static_cast<uint32_t>(STKPTR(ContractTable[i].Key)) == static_cast<uint32_t>(t->OrderContract);
  EXPECT_TRUE(taken) << "the contract box's exit ran";

  t->XPEdit1002->SetText("19005");
  t->XPButtonMaxVolume->Click();
  PumpUntil([] { return Count(10) > 0; }, 5000);
  PumpUntil([] { return false; }, 200);
  std::vector<std::string> expected = chain;
  for (const char *more : {"2102 al2409", "2102 al2409", "1004"}) expected.push_back(more);
  EXPECT_EQ(Requests(broker_->Journal()), expected);
  EXPECT_EQ(t->Label1005->Caption(), "可买开:100 可卖开:50 资金: 1000000.00");
  CloseFrame();
  ExpectNoBlockOut();
}

}  // namespace
