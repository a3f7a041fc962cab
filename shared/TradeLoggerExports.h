// The outside trade-logger library "vxlogger.dll" that the terminal's trade
// log and the trading plug-in write through: six exports, plain C names.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

extern "C" {
// 1 for the version both sides know.
int32_t WINAPI GetDllVersion();
// mode: the callers pass 1. 0 and *handle set on success, else an error code.
int32_t WINAPI Open(const char *path, int32_t mode, void **handle);
void WINAPI Close(void *handle);
// The text of an error code, written into buffer; the result points at it.
char *WINAPI GetErrorMsg(int32_t code, char *buffer);
void WINAPI Log(void *handle, int32_t kind, const char *text, int32_t a, int32_t b);
// One record made of count texts (the callers pass two).
void WINAPI Logs(void *handle, int32_t kind, const char *const *texts, int32_t count, int32_t a, int32_t b);
}
