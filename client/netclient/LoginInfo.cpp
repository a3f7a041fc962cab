/*
 * Spreads a login record over process-wide tables and writes the same record to disk as raw bytes.
 * The two functions are independent: keeping a record does not save it, and saving does not change
 * the tables.
 */
#include "netclient/LoginInfo.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/FileUtil.h"
#include "foundation/UserPath.h"
#include "netclient/MarketRights.h"
#include "platform/win/Path.h"

uint32_t LoginValues32[50];
uint16_t LoginValues16[50];
uint8_t UserRightsBlock[100];
uint32_t LoginSessionId = 0;
uint32_t LoginAccountDate = 0;

// Each copy takes its length from the destination, so a table and its record field must keep the
// same size. The copies take no lock.
void KeepLoginInfo(const LoginInfo &info) {
  std::memcpy(MarketRightsTable, info.rights, sizeof MarketRightsTable);
  std::memcpy(FeatureRightsMap, info.features, sizeof FeatureRightsMap);
  std::memcpy(LoginValues32, info.values32, sizeof LoginValues32);
  std::memcpy(LoginValues16, info.values16, sizeof LoginValues16);
  std::memcpy(UserRightsBlock, info.userRights, sizeof UserRightsBlock);
  LoginAccountDate = info.accountDate;
  LoginSessionId = info.sessionId;
}

bool SaveLoginInfo(const LoginInfo &info) {
  // The record holds the session id and the user's rights: it goes to the
  // user's own folder, and its permissions are narrowed before any byte is
  // written.
  const std::string path = std::string(UserPath) + "dsinfo.dat";
  int32_t file = FileOpen(path.c_str(), "wb");
  if (file == -1) return false;
  std::error_code ec;
  std::filesystem::permissions(platform::HostPath(path),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  // If narrowing the permissions failed, nothing is written and the result is false; a short write
  // also gives false.
  const bool written = !ec && FileWrite(file, &info, sizeof info, 1) == sizeof info;
  FileClose(file);
  return written;
}
