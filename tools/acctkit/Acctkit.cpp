// Stand-in of the outside account library: AKVerifyAccount and
// AKModifyAccountPW each connect to the server they are given, send one
// request line ("AKV|user|constant", "AKM|user|password|new password|constant")
// and read the answer line "x|result|text". When the connection ends
// without an answer (the terminal's local relay takes only the line), the
// result is 0.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int ConnectTo(const char *address, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  timeval timeout{3, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address, &to.sin_addr) != 1 || connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string Field(const std::string &line, int index) {
  size_t start = 0;
  for (int i = 1; i < index; ++i) {
    start = line.find('|', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  const size_t end = line.find('|', start);
  std::string field = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

// Sends the request and reads the answer: its result, its text in the
// caller's 512-byte buffer.
int Exchange(char *message, const char *server, int port, const char *request, size_t length) {
  message[0] = 0;
  const int fd = ConnectTo(server, port);
  if (fd < 0) {
    std::snprintf(message, 512, "cannot reach %s:%d", server, port);
    return -1;
  }
  if (write(fd, request, length) != static_cast<ssize_t>(length)) {
    close(fd);
    return -1;
  }
  std::string answer;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') answer += c;
  close(fd);
  if (answer.empty()) return 0;
  std::snprintf(message, 512, "%s", Field(answer, 3).c_str());
  return std::atoi(Field(answer, 2).c_str());
}

}  // namespace

// The request lines are made with snprintf alone: std::to_string would give
// the library a unique symbol, and such a library can never be unloaded.
extern "C" int AKVerifyAccount(char *message, const char *user, const char *, const char *server, int port,
                               int constant) {
  char request[160];
  const int n = std::snprintf(request, sizeof request, "AKV|%s|%d\n", user, constant);
  return Exchange(message, server, port, request, static_cast<size_t>(n) < sizeof request ? n : sizeof request - 1);
}

extern "C" int AKModifyAccountPW(char *message, const char *user, const char *password, const char *newPassword,
                                 const char *server, int port, int constant) {
  char request[512];
  const int n =
      std::snprintf(request, sizeof request, "AKM|%s|%s|%s|%d\n", user, password, newPassword, constant);
  const int result =
      Exchange(message, server, port, request, static_cast<size_t>(n) < sizeof request ? n : sizeof request - 1);
  volatile char *wipe = request;
  for (size_t i = 0; i < sizeof request; ++i) wipe[i] = 0;
  return result;
}
