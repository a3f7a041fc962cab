/*
 * Runs the two order state lookups over small tables and compares the results with the expected
 * rows. The first test also holds the flags of one state against each other, and the second checks
 * which status and submit characters a bill state turns into. A failed check prints the input, so
 * the row at fault can be found from the output.
 */
#include <gtest/gtest.h>

#include "shared/OrderStates.h"

namespace {

using trader::FindOrderState;
using trader::TaskEffect;

// What the frozen volumes, the merge of returns and the task runner read.
TEST(OrderStates, WorkingTerminalAndTaskColumns) {
  // Status alone does not settle a row: '4' is terminal with submit '4' but not with '3', though
  // both suspend the task.
  const struct {
    char status, submit;
    bool working, terminal;
    TaskEffect task;
  } rows[] = {
      {'0', '3', false, true, TaskEffect::Done},      {'1', '0', true, false, TaskEffect::None},
      {'1', '5', true, false, TaskEffect::None},      {'2', '3', false, false, TaskEffect::Suspended},
      {'3', '3', true, false, TaskEffect::None},      {'3', '1', true, false, TaskEffect::None},
      {'4', '4', false, true, TaskEffect::Suspended}, {'4', '3', false, false, TaskEffect::Suspended},
      {'5', '1', false, true, TaskEffect::Cancelled}, {'a', '0', false, false, TaskEffect::None},
      {'p', '0', false, false, TaskEffect::None},     {'z', '0', false, false, TaskEffect::None},
      {0, 0, false, false, TaskEffect::None},
  };
  for (const auto &r : rows) {
    const trader::OrderState &s = FindOrderState(r.status, r.submit);
    EXPECT_EQ(s.working, r.working) << r.status << r.submit;
    EXPECT_EQ(s.terminal, r.terminal) << r.status << r.submit;
    EXPECT_EQ(s.task, r.task) << r.status << r.submit;
    // A terminal order is never cancellable, a working one always is.
    EXPECT_FALSE(s.terminal && s.active) << r.status;
    EXPECT_FALSE(s.working && !s.active) << r.status;
  }
}

TEST(OrderStates, BillStateLetters) {
  const struct {
    const char *bill;
    char status, submit;
  } rows[] = {{"A", '3', '3'}, {"B", '1', 'x'}, {"C", '0', 'x'}, {"D", '5', 'x'},
              {"AB", '5', 'x'}, {"", '5', 'x'},  {nullptr, '5', 'x'}};
  for (const auto &r : rows) {
    // The 'x' shows whether submit was written: "A" turns it into '3', while the rows that expect
    // 'x' need it left alone.
    char status = 0, submit = 'x';
    trader::BillStateToStatus(r.bill, &status, &submit);
    EXPECT_EQ(status, r.status) << (r.bill ? r.bill : "null");
    EXPECT_EQ(submit, r.submit) << (r.bill ? r.bill : "null");
  }
}

}  // namespace
