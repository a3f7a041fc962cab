/*
 * Fills the fixed 46-byte login body from stored settings. Which account is used depends on
 * whether the account library is loaded in the process.
 */
#include "netclient/LoginRequest.h"

#include <cstring>
#include <string>

#include "foundation/UserPath.h"
#include "netclient/SavedPassword.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinProfile.h"

namespace {

// Copies no terminator. The zeroed body supplies it: the user name ends by byte 14 and the
// password by byte 26, leaving 15 and 27 zero.
void PutText(uint8_t *field, const std::string &text, size_t limit) {
  std::memcpy(field, text.data(), std::min(text.size(), limit));
}

}  // namespace

void BuildLoginBody(uint8_t *body) {
  std::memset(body, 0, kLoginBodySize);
  std::string user, password;
  // This finds only a module that is already loaded; it does not load one.
  if (GetModuleHandleA(".\\Acctkit.dll")) {
    // With the account library present the installation's service account
    // logs in; both its settings are kept protected.
    user = ReadSavedPassword("Acctkit", "UserName", ".\\server.ini");
    password = ReadSavedPassword("Acctkit", "Password", ".\\server.ini");
  } else {
    // Room for four characters and the NUL; a longer prefix is cut.
    char fix[5] = {};
    GetPrivateProfileStringA("UserInfo", "fix", "", fix, sizeof fix, "..\\cfg\\usersetting.ini");
    const std::string file = std::string(UserPath) + "Server.ini";
    char name[256] = {};
    GetPrivateProfileStringA("Server", "UserName", "", name, sizeof name, file.c_str());
    user = std::string(fix) + name;
    password = ReadSavedPassword("Server", "Password", file.c_str());
  }
  PutText(body, user, 15);
  PutText(body + 16, password, 11);
  body[28] = 1;
  std::memcpy(body + 30, &kProgramVersionNumber, 4);
  std::memcpy(body + 34, "VexoClient", 10);
}
