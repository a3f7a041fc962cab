// "条件单设置": the dialog in which the user writes one condition order, and
// the one way into it for a new order. GUI thread only.
#pragma once

#include <cstdint>

// A new condition order for the contract (an id of the contract table,
// matched without regard to case), prepared with a direction hint (-1
// none, 0 buy, 1 sell), an offset hint (0 or below open, 2 close, other
// close today), the order-price text (a number or a price word) and the
// volume. Without the condition-order right, or for a contract that is not
// in the table, a box says so and nothing opens. The dialog is shown
// modally with the main window's modal flags set; on OK the condition
// orders are saved and the condition-order page is shown. True when OK
// stored the order.
bool OpenConditionOrderDialog(const char *contract, int directionHint, int offsetHint, const char *priceText,
                              int32_t volume);
