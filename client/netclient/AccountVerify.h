// The account step of the login: the outside account library checks the
// market-data account before the login starts. Without relay and proxy the
// library talks to the login server itself; with either, it is pointed at
// the local relay (LocalRelay.h) and the terminal carries its request line
// to the login server over its own connection and reads the answer.
#pragma once

#include "platform/win/WinTypes.h"

// AKVerifyAccount of the account library (message buffer of 512 bytes,
// user, password, server address, server port, 8): below 0 refused, above
// 0 accepted with a notice, 0 accepted; the buffer holds the text to show.
using AKVerifyAccountProc = int(WINAPI *)(char *message, const char *user, const char *password,
                                          const char *server, int port, int constant);

// True when the login may go on. Every refusal and failure has been shown
// in a message box over `owner` when this returns false; no setting is
// changed. User and password are the login window's (at most 31 characters
// each are passed).
bool VerifyAccount(HWND owner, AKVerifyAccountProc verify, const char *user, const char *password);
