/*
 * Writes trace and latency lines to text files named by the local day, opening the file for append
 * and closing it again within each call. A latency quote goes one of two ways: straight to the
 * file, or packed into a shared array that a later save writes out. Both ways use the same path
 * and line formatters, so their lines match. The command-line switch is only answered here; the
 * writers do not test it, so the caller has to.
 */
#include "netclient/LatencyLog.h"

#include <cstdio>
#include <cstring>

#include "netclient/ProgramArgs.h"
#include "platform/win/Path.h"
#include "platform/win/WinTime.h"

EArray<DataLogUnit> &LatencyUnits() {
  static EArray<DataLogUnit> units(0);
  return units;
}

namespace {

// One answer per handler: -1 not asked yet, 0 no, 1 yes.
int8_t Answers[6] = {-1, -1, -1, -1, -1, -1};

// Binary append keeps the "\r\n" of the callers as it is and adds behind what the file already
// holds.
void AppendText(const char *path, const char *text, size_t length) {
  std::FILE *file = std::fopen(platform::HostPath(path).c_str(), "ab");
  if (!file) return;
  std::fwrite(text, 1, length, file);
  std::fclose(file);
}

void LatencyPath(char (&path)[64], const SYSTEMTIME &now) {
  std::snprintf(path, sizeof path, ".\\Lt%04u%02u%02u.csv", now.wYear, now.wMonth, now.wDay);
}

// The widest values still fit in 128 bytes, so the returned length is also the number of bytes to
// write. An ask price of 93015 is printed as "09, 30, 15".
int FormatLatencyLine(char (&line)[128], unsigned hour, unsigned minute, unsigned second, unsigned ms,
                      uint32_t bidPrice, uint32_t bidVolume, uint32_t askPrice, uint32_t askVolume) {
  return std::snprintf(line, sizeof line, "%02u, %02u, %02u, %03u, %04u, %04d, %02u, %02u, %02u, %03u\r\n", hour,
                       minute, second, ms, bidPrice, static_cast<int>(bidVolume), askPrice / 10000,
                       askPrice % 10000 / 100, askPrice % 100, askVolume);
}

}  // namespace

bool CommandLineHasLatency() {
  for (const std::string &arg : ProgramArgs())
    if (arg.find("/latency") != std::string::npos) return true;
  return false;
}

// A handler outside 0-5 gets false without touching the array. A kept answer hides later changes
// of the command line until ResetLatencySwitch.
bool LatencyEnabled(int handler) {
  if (handler < 0 || handler >= 6) return false;
  if (Answers[handler] < 0) Answers[handler] = CommandLineHasLatency() ? 1 : 0;
  return Answers[handler] == 1;
}

void ResetLatencySwitch() { std::memset(Answers, -1, sizeof Answers); }

void AppendTraceLine(const char *code, int32_t last, double volume) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char path[64];
  std::snprintf(path, sizeof path, ".\\%s-%04u%02u%02u.txt", code, now.wYear, now.wMonth, now.wDay);
  char line[128];
  const int n = std::snprintf(line, sizeof line, "<%02u:%02u:%02u:%03u> %i %.0f %u\r\n", now.wHour, now.wMinute,
                              now.wSecond, now.wMilliseconds, last, volume, static_cast<unsigned>(GetTickCount()));
  if (n > 0) AppendText(path, line, static_cast<size_t>(n));
}

void AppendLatencyLine(uint32_t bidPrice, uint32_t bidVolume, uint32_t askPrice, uint32_t askVolume) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char path[64];
  LatencyPath(path, now);
  char line[128];
  const int n = FormatLatencyLine(line, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, bidPrice, bidVolume,
                                  askPrice, askVolume);
  if (n > 0) AppendText(path, line, static_cast<size_t>(n));
}

void AddLatencyUnit(uint32_t bidPrice, uint32_t bidVolume, uint32_t askPrice, uint32_t askVolume) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Ask price 93015 with ask volume 7 packs to 93015007; a local time of 09:30:15.250 packs to
  // 93015250.
  const DataLogUnit unit{askPrice * 1000 + askVolume,
                         now.wHour * 10000000u + now.wMinute * 100000u + now.wSecond * 1000u + now.wMilliseconds,
                         bidPrice, bidVolume};
  LatencyUnits().Add(unit);
}

void ClearLatencyLog() {
  if (LatencyUnits().GetCount() > 0) LatencyUnits().Remove(0, LatencyUnits().GetCount());
}

void SaveLatencyLog() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char path[64];
  // The file is that of the day of saving; the units carry no date of their own.
  LatencyPath(path, now);
  // Appended: the direct lines of the day are already in this file.
  std::FILE *file = std::fopen(platform::HostPath(path).c_str(), "ab");
  if (!file) return;
  for (int32_t i = 0; i < LatencyUnits().GetCount(); ++i) {
    DataLogUnit u;
    LatencyUnits().GetAt(i, u);
    // Undoes the packing of AddLatencyUnit: 93015250 splits into 9, 30, 15 and 250, and 93015007
    // into 93015 and 7.
    const uint32_t t = u.localTime, s = u.serverTime;
    // The server time splits as the direct line's ask fields do: hhmmss, then milliseconds.
    char line[128];
    const int n = FormatLatencyLine(line, t / 10000000, t % 10000000 / 100000, t % 100000 / 1000, t % 1000,
                                    u.bidPrice, u.bidVolume, s / 1000, s % 1000);
    if (n > 0) std::fwrite(line, 1, static_cast<size_t>(n), file);
  }
  std::fclose(file);
}
