// The password change of the market-data account once the dialog was
// confirmed: through the outside account library when it is loaded into
// the program (directly, or through the local relay when the relay or a
// proxy is configured), else by the information client's own request.
#pragma once

#include "platform/win/WinTypes.h"

// AKModifyAccountPW of the account library (result text of 512 bytes,
// user, current password, new password, server address, server port, 8):
// below 0 failed, above 0 changed with a remark, 0 changed; the buffer
// holds the text to show.
using AKModifyAccountPWProc = int(WINAPI *)(char *result, const char *user, const char *password,
                                            const char *newPassword, const char *server, int port, int constant);

// Every outcome of the library's way ends in one message box over `owner`;
// the information client's request shows nothing here (its answer does).
// Each text is taken to at most 31 characters; the copies are wiped.
void ChangeAccountPassword(HWND owner, const char *user, const char *current, const char *newPassword);
// The library's way with its function found.
void ChangeAccountPasswordWith(HWND owner, AKModifyAccountPWProc modify, const char *user, const char *current,
                               const char *newPassword);
