// What the fuzz targets that run the terminal's readers share: one private
// run tree per process (the current folder, removed at exit), the manual
// clock, started sockets, the market fixture, loopback connections and a
// reader of the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinSock.h"

namespace fuzz {

// Once per process: the run tree "<temp>/1/2/3/bin" (in /dev/shm when there
// is one; deep enough that a path climbing out of the data folder stays
// inside the temp folder), the manual clock, sockets and the socket window.
void Init();

// Empties the run tree and writes the fixture's files again, so that no
// input depends on what an earlier one left.
void ResetTree();
// Writes bytes to a path relative to the current folder ("../data/sh/x").
void Write(const std::string &path, const uint8_t *data, size_t size);
void Write(const std::string &path, const std::string &bytes);

// The threads this process has now, as the system counts them.
int ThreadCount();
// Waits (at most two seconds) until no more than `count` threads are left. A
// thread handle is signalled from the thread's last thread-local destructor,
// while the system thread still frees its own records; the leak check that
// follows an input must not find them half-freed.
void WaitThreadsDownTo(int count);

// The market fixture: "sh" (id 1000, two classes) with instruments
// "600000" (class 0), "600001" (class 1) and "600002" whose class byte (200)
// is past the market's classes; "sz" (id 1001, one class) with "000001".
// Writes "mkinfo.cfg" and the name tables, then loads them.
void LoadMarketFixture();
// The fixture loaded at the first call only, for the harnesses that only
// read the market tables: one fixture serves every input.
void LoadMarketFixtureOnce();
void UnloadMarkets();
// Data agents of every kind for each fixture instrument: each loads its
// files, and the real-time feed merges into them. Unsubscribe frees them.
void SubscribeAgents();
void UnsubscribeAgents();
std::string MarketFileImage();
std::string NameTableImage(int market);

// Takes bytes from the front of the fuzzer's input; past the end, zeros.
class Input {
 public:
  Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  // Up to n bytes.
  std::string Bytes(size_t n);
  std::string Rest() { return Bytes(size_ - at_); }
  bool Empty() const { return at_ >= size_; }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t at_ = 0;
};

// A loopback TCP listener; each Pair() makes a connected client socket and
// takes the server's end.
class Loopback {
 public:
  Loopback();
  ~Loopback();
  uint16_t Port() const { return port_; }
  // The server's end of the next connection to Port(), or INVALID_SOCKET.
  SOCKET Accept();

 private:
  SOCKET listener_ = INVALID_SOCKET;
  uint16_t port_ = 0;
};

// Sends all bytes on a blocking socket (from a thread when they may not
// fit the buffers).
void SendAll(SOCKET s, const std::string &bytes);

// A frame of the market-data servers: header then body.
std::string Frame(uint8_t type, uint8_t index, uint8_t count, const std::string &body, uint8_t flags = 0,
                  uint8_t marker = '&');
// The stand-in's LZW body ("WMC15") and a zlib body.
std::string Lzw(const std::string &bytes);
std::string Zlib(const std::string &bytes);

}  // namespace fuzz
