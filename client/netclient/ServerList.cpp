/*
 * Maps the server list to and from numbered keys in section "RIGHT", where server 0 has
 * "svraddr0", "company0" and so on. Reading stops at the first incomplete server, so writing
 * numbers the entries from 0 without gaps. WriteServerList first deletes the old numbered keys and
 * then writes the new ones, while speeds are written separately by WriteServerSpeeds. Entries past
 * kMaxServers are not written.
 */
#include "netclient/ServerList.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "platform/win/WinProfile.h"

namespace {

constexpr const char *kServerIni = ".\\SERVER.INI";

std::string Key(const char *name, int index) { return name + std::to_string(index); }

void ReadText(const char *name, int index, char *dest, int size) {
  GetPrivateProfileStringA("RIGHT", Key(name, index).c_str(), "", dest, static_cast<DWORD>(size), kServerIni);
}

uint16_t ReadPort(const char *name, int index, int fallback) {
  return static_cast<uint16_t>(GetPrivateProfileIntA("RIGHT", Key(name, index).c_str(), fallback, kServerIni));
}

}  // namespace

std::vector<ServerEntry> ReadServerList() {
  std::vector<ServerEntry> servers;
  for (int i = 0; i < kMaxServers; ++i) {
    ServerEntry e;
    ReadText("svraddr", i, e.address, sizeof e.address);
    ReadText("company", i, e.name, sizeof e.name);
    // A gap hides what follows: with "svraddr2" missing, servers 3 and up are not read even if
    // their keys exist.
    if (!e.address[0] || !e.name[0]) break;
    e.network = static_cast<uint8_t>(GetPrivateProfileIntA("RIGHT", Key("Network", i).c_str(), 1, kServerIni));
    e.port = ReadPort("svrport", i, 13792);
    ReadText("login", i, e.loginAddress, sizeof e.loginAddress);
    e.loginPort = ReadPort("loginport", i, 0);
    ReadText("GC", i, e.relayAddress, sizeof e.relayAddress);
    e.relayPort = ReadPort("GCPort", i, 0);
    e.speed = static_cast<int32_t>(GetPrivateProfileIntA("RIGHT", Key("Speed", i).c_str(), 0, kServerIni));
    servers.push_back(e);
  }
  return servers;
}

void WriteServerSpeeds(const std::vector<ServerEntry> &servers) {
  for (size_t i = 0; i < servers.size() && i < kMaxServers; ++i) {
    // A negative speed marks a test still running; skipping it leaves the last stored time in
    // place.
    if (servers[i].speed < 0) continue;
    WritePrivateProfileStringA("RIGHT", Key("Speed", static_cast<int>(i)).c_str(),
                               std::to_string(servers[i].speed).c_str(), kServerIni);
  }
}

namespace {

void WriteKey(const char *name, int index, const std::string &value) {
  WritePrivateProfileStringA("RIGHT", Key(name, index).c_str(), value.c_str(), kServerIni);
}

// "svraddr0", "Speed12", ...: a key of one numbered server.
bool IsServerKey(const char *key) {
  // Each name is tried in turn, so the order does not matter: for "loginport5" the entry "login"
  // would leave "port5", which is not a number, but "loginport" leaves "5" and matches.
  static const char *const kNames[] = {"svraddr", "company", "Network", "svrport", "loginport",
                                       "login",   "GCPort",  "GC",      "Speed"};
  for (const char *name : kNames) {
    const size_t len = std::strlen(name);
    // Case is ignored because ini key names are not case-sensitive.
    if (strncasecmp(key, name, len) != 0) continue;
    const char *digits = key + len;
    // A bare name such as "Speed", with no number, belongs to no server and is kept.
    if (!*digits) continue;
    while (*digits >= '0' && *digits <= '9') ++digits;
    if (!*digits) return true;
  }
  return false;
}

template <size_t N>
void CopyField(char (&field)[N], const std::string &text) {
  // Cut to leave room for the null: a 40-byte name in a 32-byte field keeps its first 31 bytes.
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

void WriteServerList(const std::vector<ServerEntry> &servers) {
  // Only the servers' numbered keys go: the section also holds the last
  // server used.
  std::vector<char> keys(1 << 16);
  // A null key name asks for the names of all keys in the section, each ended by a null, with one
  // more null after the last.
  const DWORD n = GetPrivateProfileStringA("RIGHT", nullptr, "", keys.data(), static_cast<DWORD>(keys.size()),
                                           kServerIni);
  std::vector<std::string> stale;
  for (const char *k = keys.data(); k < keys.data() + n && *k; k += std::strlen(k) + 1)
    if (IsServerKey(k)) stale.emplace_back(k);
  // A null value deletes the key. Without this, shrinking the list from five servers to three
  // would leave numbers 3 and 4 to be read back. The "Speed" keys go too and are not rewritten
  // here, so speeds meant to last need WriteServerSpeeds called afterwards.
  for (const std::string &k : stale) WritePrivateProfileStringA("RIGHT", k.c_str(), nullptr, kServerIni);
  for (size_t i = 0; i < servers.size() && i < kMaxServers; ++i) {
    const ServerEntry &e = servers[i];
    const int n = static_cast<int>(i);
    WriteKey("svraddr", n, e.address);
    WriteKey("company", n, e.name);
    WriteKey("Network", n, std::to_string(e.network));
    WriteKey("svrport", n, std::to_string(e.port));
    WriteKey("login", n, e.loginAddress);
    WriteKey("loginport", n, std::to_string(e.loginPort));
    WriteKey("GC", n, e.relayAddress);
    WriteKey("GCPort", n, std::to_string(e.relayPort));
  }
}

ServerEntry MakeServerEntry(const std::string &name, const std::string &address, uint16_t port, uint8_t network) {
  ServerEntry e;
  ChangeServerEntry(e, name, address, port, network);
  return e;
}

// The speed also stays as it was, even when the address changes.
void ChangeServerEntry(ServerEntry &entry, const std::string &name, const std::string &address, uint16_t port,
                       uint8_t network) {
  CopyField(entry.name, name);
  CopyField(entry.address, address);
  entry.port = port;
  entry.network = network;
}
