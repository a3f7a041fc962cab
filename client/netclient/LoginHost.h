// What the login threads and the login window ask of the main window: its
// connect step, its real-time step, the user name of its account field, the
// flag of a shown modal form, and the information pages' start-up. The main
// window installs itself here; until then the login threads fail.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

// To the login window: the session is online (the window closes with 1).
constexpr UINT WM_LOGIN_DONE = 2727;
// To the main window from a re-login, and to the login window: logged in.
constexpr UINT WM_RELOGIN_DONE = 2733;
// To the login window: close the sockets of the login in progress.
constexpr UINT WM_LOGIN_ABORT = 2734;
// To the login window: try the next server of the failover queue.
constexpr UINT WM_LOGIN_NEXT_SERVER = 2735;
// To the login window: (0) the data centres start, (1) the option data.
constexpr UINT WM_LOGIN_DATA_INIT = 2736;

class LoginHost {
 public:
  virtual ~LoginHost() = default;
  // Replaces pNormalClnt by a new client, logs it in and, unless re-login,
  // checks the version and runs the start-up downloads; in re-login mode it
  // only synchronises the name-table heads. 0 on success; otherwise it has
  // posted WM_LOGIN_FAILED (a new[] text and the result) to `progress` and
  // deleted the client (2: the server could not be reached).
  virtual int ConnectInfoServer(HWND progress, bool relogin) = 0;
  // Unless re-login: loads the market tables (0 when they could not be, or
  // there is no information client) and starts the data centres. Then a new
  // unconnected real-time client replaces the old one and the information
  // client turns asynchronous; 1.
  virtual int StartRealTimeData(HWND progress, bool relogin) = 0;
  // The user name of the account field (its first 16 bytes).
  virtual std::string AccountUserName() = 0;
  // The fetch of the web news, started when a login begins.
  virtual void StartWebNews() {}
  // The information pages' server lists of the network group.
  virtual void LoadInfoServerList(int network) {}
};

LoginHost *GetLoginHost();
void SetLoginHost(LoginHost *host);

// 1 while a modal form of the program is shown.
extern uint8_t ModalDialogOpen;
class TCustomForm;
// Shows a modal form with ModalDialogOpen set meanwhile.
int ShowModalFlagged(TCustomForm *form);
