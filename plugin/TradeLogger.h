// The plug-in's trade log through the outside logger "vxLogger.dll", taken
// from the program's folder; without it (or with another version than 1)
// there is no log.
#pragma once

#include <cstdint>

namespace traxil {

// Binds the logger's calls; false when there is none.
bool LoadTradeLogger();
// Opens today's log of the investor folder.
void OpenTradeLog(const char *investorFolder);
void CloseTradeLog();
// One record, when the log is open. Lines start with a level and a bar
// ("0|", "1|", "2|") or are plain.
void WriteTradeLogLine(int32_t code, const char *text);
// The unload: the logger library goes if the plug-in loaded it.
void UnloadTradeLogger();

}  // namespace traxil
