// The list of quote servers kept in section "RIGHT" of ".\SERVER.INI", one
// group of numbered keys per server, and its last measured speeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxServers = 32;

struct ServerEntry {
  uint8_t network = 1;  // 1 "电信", 2 "网通"
  uint16_t port = 13792;
  char address[64] = {};
  char name[32] = {};
  char loginAddress[64] = {};
  uint16_t loginPort = 0;
  char relayAddress[64] = {};
  uint16_t relayPort = 0;
  // The last measured time in ms: 0 never measured, -1 while a test runs,
  // 2000 or more failed.
  int32_t speed = 0;
};

// Reads until the first number whose address or name is empty, at most 32.
std::vector<ServerEntry> ReadServerList();
// Writes "Speed%d" of every server whose speed is 0 or more.
void WriteServerSpeeds(const std::vector<ServerEntry> &servers);
// Empties the section and writes every entry with all its keys but
// "Speed%d" (which WriteServerSpeeds keeps).
void WriteServerList(const std::vector<ServerEntry> &servers);

// A server the user adds: no login or relay address, not measured. The
// name and address are cut to their fields.
ServerEntry MakeServerEntry(const std::string &name, const std::string &address, uint16_t port, uint8_t network);
// Puts the name, address, port and network of an entry the user changed,
// keeping its login and relay addresses.
void ChangeServerEntry(ServerEntry &entry, const std::string &name, const std::string &address, uint16_t port,
                       uint8_t network);
