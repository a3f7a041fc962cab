// The scenario driver of the test plug-in: its switches and what it answers.
// Everything comes from ".\TestTrader.ini" of the program's folder, read
// through the program's own profile functions ([TestTrader] Version,
// ShortName, Kind, LoginResult, ServerN, LoginState (the two statement
// digits of the login, "01"), Statement (the file of the program folder
// that the login's statement query names); [Positions] (PostPositions);
// [Demo] (PostDemoOrder); [Contracts] 1, 2, ... as
// "id,exchange,multiplier,tick"; [Banks] 1, 2, ... as "id,name,account";
// [Settlement] "yyyymmdd" as the name of a
// statement file of the program's folder, or a text the answer fails with),
// and its events go to the host's window with the host's PostMessageA.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/LayerServices.h"

namespace testtrader {

void Attach(const VexonLayerServices *services);

int32_t Setting(const char *key, int32_t defaultValue);
std::string SettingText(const char *section, const char *key, const char *defaultValue);

// The window and message of the login; posting needs both.
void SetHost(HWND window, UINT message);
bool HasHost();
// Posts the event with the block (or 0); a block that cannot be posted
// goes back to the pool.
void Post(uint32_t code, void *block);
// The event with a number in place of a block; false when it could not go.
bool PostNumber(uint32_t wParam, intptr_t number);
// A failure form with its text in a block.
void PostFailure(uint32_t code, const char *text);

// The answers of the login and the list queries.
void PostLoginDone(const char *investor);
void PostContracts();
// The positions of [Positions] 1, 2, ... ("id,direction,volume,price",
// direction '2' long or '3' short), then the end of the list.
void PostPositions();
// [Demo] Order ("id,direction,volume,price"): an order pushed as accepted
// (event 21), its fill (22), the order traded (21) and the contract's
// position of [Positions] after the fill (16); nothing without it.
void PostDemoOrder();
// Event 4 naming ".\<[TestTrader] Statement>"; false without that setting.
bool PostStatement();
void PostEndOfList(uint32_t code);
// The banks of [Banks] 1, 2, ... as "id,name,account", then the end.
void PostBanks();
// The day's statement as other systems' plug-ins give it: copied into
// "Settlement.txt" of the program's folder, whose name event 4 carries; a
// day without a file fails with its text, an unlisted one with
// "暂不支持此功能。".
void PostSettlement(const char *date);

}  // namespace testtrader
