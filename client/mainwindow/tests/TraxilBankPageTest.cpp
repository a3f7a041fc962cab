// The bank page on the main window logged in through this system's own
// plug-in and the broker's stand-ins: the plug-in lists no bank, so the page
// opens from the function tree with an empty bank box and a transfer sends
// nothing (what was typed stays, nothing is wiped, no notice).
#include "mainwindow/tests/TraxilTradeFixture.h"
#include "tradelists/BankTransfer.h"

using traxiltest::TraxilTrade;

TEST_F(TraxilTrade, TheBankPageListsNoBankAndSendsNothing) {
  StartBroker();
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ASSERT_GE(traxiltest::Count(11), 1u);
  TradingPanel *trading = frame->Trading;
  // The login's end, however the check list stands.
  PumpUntil([&] { return trading->LoginStep() >= 12; }, 3000);
  if (trading->LoginStep() < 12) frame->tradingHost_->XPButton50Click();
  ASSERT_NE(frame->TradeBankPage, nullptr);
  BankTransferPage &page = *frame->TradeBankPage;

  TTreeView *tree = trading->XPTreeView1;
  TTreeNode *bank = nullptr;
  for (int i = 0; i < tree->Items()->Count(); ++i)
    if (tree->Items()->Item(i)->Text() == "银期转帐") bank = tree->Items()->Item(i);
  ASSERT_NE(bank, nullptr);
  tree->SetSelected(bank);
  ASSERT_EQ(trading->LoginStep(), 17);
  EXPECT_EQ(page.XPComboBoxBank->Items()->Count(), 0);
  EXPECT_EQ(page.Banks.GetCount(), 0);

  const size_t requests = broker_->Journal().size();
  page.XPEditBank1->SetText("funds");
  page.XPPriceEditBank2->SetText("100");
  const std::string notice = page.LabelBankNotice->Caption();
  page.XPButtonBank1->Click();
  page.XPButtonBank2->Click();
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(page.XPEditBank1->Text(), "funds");
  EXPECT_EQ(page.XPPriceEditBank2->Text(), "100");
  EXPECT_EQ(page.LabelBankNotice->Caption(), notice);
  // Nothing of a transfer reached the broker (its journal holds every
  // request with its amount).
  const std::vector<std::string> journal = broker_->Journal();
  for (size_t i = requests; i < journal.size(); ++i) EXPECT_EQ(journal[i].find("100"), std::string::npos) << journal[i];
  CloseFrame();
}
