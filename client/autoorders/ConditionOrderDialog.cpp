#include "autoorders/ConditionOrderDialog.h"

bool OpenConditionOrderDialog(const char *, int, int, const char *, int32_t) { return false; }
