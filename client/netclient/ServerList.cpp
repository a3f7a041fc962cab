#include "netclient/ServerList.h"

#include <cstdio>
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
    if (servers[i].speed < 0) continue;
    WritePrivateProfileStringA("RIGHT", Key("Speed", static_cast<int>(i)).c_str(),
                               std::to_string(servers[i].speed).c_str(), kServerIni);
  }
}
