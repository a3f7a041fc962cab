// The peer is found in the kernel's table of TCP sockets (/proc/net/tcp):
// the entry whose local end is the connection's far end and whose remote
// end is our near end. Its inode must be one of this process's descriptors.
#include "platform/win/SockPeer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/SockInternal.h"

namespace platform {
namespace {

// "0100007F:1F90" as /proc/net/tcp writes an IPv4 end: the address's
// 32-bit value in host order and the port, both in hex.
std::string ProcEnd(const sockaddr_in &end) {
  char text[32];
  std::snprintf(text, sizeof text, "%08X:%04X", static_cast<unsigned>(end.sin_addr.s_addr),
                static_cast<unsigned>(ntohs(end.sin_port)));
  return text;
}

// The inode of the TCP socket from `local` to `remote`, or 0.
unsigned long FindInode(const std::string &local, const std::string &remote) {
  FILE *table = std::fopen("/proc/net/tcp", "r");
  if (!table) return 0;
  char line[512];
  unsigned long inode = 0;
  if (!std::fgets(line, sizeof line, table)) line[0] = 0;  // the heading
  while (inode == 0 && std::fgets(line, sizeof line, table)) {
    char localEnd[64], remoteEnd[64];
    unsigned long found = 0;
    // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
    if (std::sscanf(line, " %*s %63s %63s %*s %*s %*s %*s %*s %*s %lu", localEnd, remoteEnd, &found) != 3) continue;
    if (local == localEnd && remote == remoteEnd) inode = found;
  }
  std::fclose(table);
  return inode;
}

bool ProcessHoldsSocketInode(unsigned long inode) {
  DIR *fds = opendir("/proc/self/fd");
  if (!fds) return false;
  const std::string wanted = "socket:[" + std::to_string(inode) + "]";
  bool held = false;
  while (dirent *entry = readdir(fds)) {
    if (entry->d_name[0] == '.') continue;
    char target[64];
    const std::string path = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = 0;
    if (wanted == target) {
      held = true;
      break;
    }
  }
  closedir(fds);
  return held;
}

}  // namespace

bool SocketPeerIsThisProcess(UINT_PTR socket) {
  sock::SocketPtr s = sock::Find(socket);
  if (!s) return false;
  sockaddr_in nearEnd{}, farEnd{};
  socklen_t nearLength = sizeof nearEnd, farLength = sizeof farEnd;
  if (getsockname(s->fd, reinterpret_cast<sockaddr *>(&nearEnd), &nearLength) != 0) return false;
  if (getpeername(s->fd, reinterpret_cast<sockaddr *>(&farEnd), &farLength) != 0) return false;
  if (farEnd.sin_family != AF_INET || ntohl(farEnd.sin_addr.s_addr) >> 24 != 127) return false;
  const unsigned long inode = FindInode(ProcEnd(farEnd), ProcEnd(nearEnd));
  return inode != 0 && ProcessHoldsSocketInode(inode);
}

}  // namespace platform
