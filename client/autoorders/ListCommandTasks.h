// The orders and positions lists' commands reach the automated orders
// through their link: the order tasks they queue and start, the local
// opening-trigger orders, the trade log, the stop right and the stop
// dialog. The main window installs it at the trading panel's set-up.
#pragma once

#include "autoorders/OrderTasks.h"
#include "tradelists/OrderCommands.h"

// Fills the link's entries of the automated orders; the focus, panel and
// hedge entries stay the caller's.
void InstallOrderTaskLink(OrderCommandsLink &link);
// A queued command as an order task: zero-filled, then the command's
// fields.
OrderScript MakeListTask(const ListTask &task);
