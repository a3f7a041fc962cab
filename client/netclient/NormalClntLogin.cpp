// The login: request, reply, redirects, the fall-back to the cached
// address, and what a successful login leaves behind.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "netclient/InfoRequestQueue.h"
#include "netclient/NetLog.h"
#include "netclient/NetMessages.h"
#include "netclient/ProgramArgs.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinWindow.h"

namespace {

// The leading dot matters: the profile functions look for a bare file name in the Windows
// directory.
constexpr const char *kServerIni = ".\\server.ini";
constexpr int kMaxRedirects = 3;
constexpr const char *kNoSocket = "网络初始化失败。";
constexpr const char *kUnknown = "未知错误。";

// inet_ntoa returns a static buffer that a later call overwrites, so the text is copied into a
// string at once. The address is in network byte order.
std::string Dotted(ULONG address) {
  in_addr a{address};
  return inet_ntoa(a);
}

uint32_t U32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Reads the optional blocks of a login reply into the record. Every read
// stays inside the body; false when a block runs past its end.
bool ReadLoginBlocks(const uint8_t *body, int length, LoginInfo &info) {
  struct Block {
    uint32_t item;
    uint32_t keep;
    void *into;
  };
  // The order is that of the flag bits, from bit 0 up. Each keep is the number of items its target
  // takes, however many the server sends.
  const Block blocks[5] = {
      {sizeof(MarketRight), 256, info.rights}, {1, 16, info.features},      {4, 50, info.values32},
      {2, 50, info.values16},                  {1, 100, info.userRights},
  };
  // The caller must have checked that the body has at least 20 bytes. Flags of 5 mean that the
  // first and third blocks follow, from byte 31.
  const uint8_t flags = body[19];
  int64_t at = 31;
  for (int b = 0; b < 5; ++b) {
    if (!(flags & (1 << b))) continue;
    if (at + 4 > length) return false;
    const uint32_t count = U32(body + at);
    at += 4;
    // Worked out in 64 bits, because a large count times the item size could wrap around in 32 and
    // pass the length test. Sixty items of four bytes move on by 240, of which 200 are copied.
    const int64_t bytes = static_cast<int64_t>(count) * blocks[b].item;
    if (at + bytes > length) return false;
    const uint32_t kept = count < blocks[b].keep ? count : blocks[b].keep;
    std::memcpy(blocks[b].into, body + at, kept * blocks[b].item);
    at += bytes;  // items beyond those kept are skipped
  }
  return true;
}

}  // namespace

// Needs a connected socket. Returns 0 for success and 5 for a redirect, with the new address in
// info.serverAddress; the failures leave a message for the user.
int TNormalClnt::Login(LoginInfo &info) {
  InfoRequest request{};
  request.kind = kReqLogin;
  if (SendRequest(request) < 0) return Fail("发送登录请求失败。", 2);
  if (!ReadHeader() || ReadBody() < 0) return Fail("接收登录请求回应失败。", 2);
  const uint8_t *body = m_pBody;
  const int length = m_nBodyLength;
  if (m_Header.type == 2) {
    // The server's own reason, from byte 3.
    char text[256] = {};
    // At most 255 bytes are copied, so the text keeps its ending zero.
    if (length > 3) std::memcpy(text, body + 3, std::min(length - 3, 255));
    return Fail(text, 3);
  }
  if (m_Header.type != 3) return Fail(kUnknown, 2);
  SetMessage("");
  if (length < 1) return Fail(kUnknown, 2);
  if (body[0] != 0) {
    if (length < 5) return Fail(kUnknown, 2);
    info.serverAddress = U32(body + 1);
    return 5;
  }
  // Byte 19, the block flags, is the last one needed before the blocks are read.
  if (length < 20) return Fail(kUnknown, 2);
  info.value = U32(body + 5);
  info.sessionId = U32(body + 9);
  std::memcpy(&info.value16, body + 13, 2);
  info.accountDate = U32(body + 15);
  if (!ReadLoginBlocks(body, length, info)) return Fail(kUnknown, 2);
  // Through a proxy by name nothing was resolved here: the name stands for the address.
  const std::string actual = info.serverAddress ? Dotted(info.serverAddress) : std::string(m_szReached);
  WritePrivateProfileStringA("Server", "dsActual", actual.c_str(), kServerIni);
  return 0;
}

// The queue is emptied before each login, so requests meant for an earlier connection are not sent
// on the new one. With three redirects allowed, up to four logins are tried.
int TNormalClnt::LoginWithRedirects(HWND window, LoginInfo &info) {
  ClearRequestQueue();
  int result = Login(info);
  for (int hop = 1; result == 5 && hop <= kMaxRedirects; ++hop) {
    const std::string address = Dotted(info.serverAddress);
    NetLog("login redirected to %s (%d of at most %d)", address.c_str(), hop, kMaxRedirects);
    // Each hop takes a new socket, since the old one is tied to the server that sent the redirect.
    Close();
    if (!Create()) {
      SetMessage(kNoSocket);
      return 1;
    }
    if (window) PostMessageA(window, WM_LOGIN_CONNECTED, 0, 0);
    const unsigned port = GetPrivateProfileIntA("Server", "Port", 13792, kServerIni);
    result = Connect(address.c_str(), port, &info.serverAddress);
    if (result) {
      Close();
      return result;
    }
    ClearRequestQueue();
    result = Login(info);
  }
  // The result stays 5 and the socket stays open here; ConnectAndLogin closes it and reports 2.
  if (result == 5) {
    NetLog("login redirected again after %d redirects: given up", kMaxRedirects);
    SetMessage("服务器重定向次数过多。");
  }
  return result;
}

// Returns 0 once logged in, 1 when no socket could be made, and otherwise the code of the step
// that failed.
int TNormalClnt::ConnectAndLogin(HWND window) {
  if (!Create()) {
    SetMessage(kNoSocket);
    return 1;
  }
  char configured[254] = {};
  GetPrivateProfileStringA("Server", "Address", "", configured, sizeof configured, kServerIni);
  const unsigned port = GetPrivateProfileIntA("Server", "Port", 13792, kServerIni);
  if (window) PostMessageA(window, WM_LOGIN_CONNECTING, 0, 0);
  std::string address = configured;
  const std::vector<std::string> args = ProgramArgs();
  // The command line goes before the configured address, cut to 253 characters as that one is by
  // its buffer.
  if (args.size() >= 2 && args[0].compare(0, 2, "/d") == 0 && !args[1].empty()) address = args[1].substr(0, 253);

  LoginInfo info{};
  int result = Connect(address.c_str(), port, &info.serverAddress);
  if (result == 0) {
    result = LoginWithRedirects(window, info);
  } else if (result == 2 && inet_addr(address.c_str()) == INADDR_NONE) {
    // A name that cannot be reached now: try the address it had last time.
    char direct[254] = {};
    GetPrivateProfileStringA("Server", "DirectIP", "", direct, sizeof direct, kServerIni);
    if (direct[0] && address != direct) {
      if (window) PostMessageA(window, WM_LOGIN_CONNECTING, 1, 0);
      Close();
      if (!Create()) {
        SetMessage(kNoSocket);
        return 1;
      }
      result = Connect(direct, port, &info.serverAddress);
      if (result) {
        Close();
        m_LoginInfo = info;
        return result;
      }
      // From here on the numeric address counts as the one used, so the code below does not look
      // up the name again.
      address = direct;
      result = LoginWithRedirects(window, info);
    }
  }
  // Kept after a failed login too, before the result is examined.
  m_LoginInfo = info;
  if (result == 5) {
    Close();
    return 2;
  }
  if (result) {
    Close();
    return result;
  }

  KeepLoginInfo(info);
  SaveLoginInfo(info);
  // A name is looked up again and its address stored as DirectIP for the fall-back of a later
  // start.
  if (inet_addr(address.c_str()) == INADDR_NONE) {
    if (hostent *entry = gethostbyname(address.c_str())) {
      const std::string dotted = Dotted(*reinterpret_cast<const ULONG *>(entry->h_addr_list[0]));
      WritePrivateProfileStringA("Server", "DirectIP", dotted.c_str(), kServerIni);
      WritePrivateProfileStringA("Server", "dsAddr", dotted.c_str(), kServerIni);
      return 0;
    }
  }
  char direct[254] = {};
  GetPrivateProfileStringA("Server", "DirectIP", "", direct, sizeof direct, kServerIni);
  // Clears a stored address that does not belong to the one used. After the fall-back both are
  // equal, so it is kept.
  if (address != direct) WritePrivateProfileStringA("Server", "DirectIP", "", kServerIni);
  WritePrivateProfileStringA("Server", "dsAddr", address.c_str(), kServerIni);
  return 0;
}
