// "dbghelp.dll" of the layer: MiniDumpWriteDump writes the small dump of
// DumpFormat.h. It runs inside a fault handler, so it keeps to
// async-signal-safe calls: no allocation, no locks, no stdio.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dbghelp/DumpFormat.h"
#include "platform/win/LayerServices.h"
#include "platform/win/WinDbgHelp.h"

namespace {

// Writes a small dump of the calling process to an already open file while a fault is being
// handled. VexonLayerAttach has to run first, since the service table it stores turns the caller's
// file handle into a descriptor. MiniDumpWriteDump then puts out the head, exception, registers,
// executable mappings and a piece of the stack, and closes with the end section. A failed write
// stops further output and returns FALSE.
const VexonLayerServices *g_services = nullptr;

// The raw system call: the kernel reads the bytes, so a page that is gone
// fails the write instead of faulting, and no checking wrapper of write()
// looks into a stack that is not its own.
ssize_t RawWrite(int fd, const void *data, size_t size) { return syscall(SYS_write, fd, data, size); }

// Goes on after a short write from where the kernel stopped, and repeats a call that a signal
// interrupted. A result of 0 counts as failure, because retrying it could loop forever inside the
// fault handler.
bool WriteAll(int fd, const void *data, size_t size) {
  const char *p = static_cast<const char *>(data);
  while (size > 0) {
    const ssize_t n = RawWrite(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The length covers both parts, so a fixed record and its variable tail go out without being
// joined in a buffer: a module record of 24 bytes with a path of 20 gives 44.
bool WriteSection(int fd, uint32_t kind, const void *a, uint32_t aSize, const void *b = nullptr, uint32_t bSize = 0) {
  const vxdump::Section s{kind, aSize + bSize};
  return WriteAll(fd, &s, sizeof s) && WriteAll(fd, a, aSize) && (bSize == 0 || WriteAll(fd, b, bSize));
}

// Moves the caller's pointer to the first character that is not a lower-case hex digit, so parsing
// can go on from there. "1a-" gives 1 * 16 + 10 = 26 and leaves p at the dash.
uint64_t Hex(const char *&p) {
  uint64_t v = 0;
  for (;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') v = v * 16 + static_cast<uint64_t>(c - '0');
    else if (c >= 'a' && c <= 'f') v = v * 16 + static_cast<uint64_t>(c - 'a' + 10);
    else return v;
  }
}

const char *SkipField(const char *p) {
  while (*p && *p != ' ') ++p;
  while (*p == ' ') ++p;
  return p;
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
struct Mapping {
  uint64_t start = 0, end = 0, offset = 0;
  bool executable = false;
  const char *path = nullptr;  // empty for anonymous mappings
};

Mapping ParseMapping(const char *line) {
  Mapping m;
  const char *p = line;
  m.start = Hex(p);
  if (*p == '-') ++p;
  m.end = Hex(p);
  p = SkipField(p);
  m.executable = p[0] && p[1] && p[2] == 'x';
  p = SkipField(p);
  m.offset = Hex(p);
  p = SkipField(SkipField(SkipField(p)));  // offset, device, inode
  // The path is not copied: it points into the line and holds only as long as the line's buffer is
  // unchanged.
  m.path = p;
  return m;
}

// Calls `each` for every line of the process's mappings.
template <class Each>
void ForEachMapping(Each each) {
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buffer[8192];
  size_t have = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer + have, sizeof buffer - 1 - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
    size_t begin = 0;
    for (size_t i = 0; i < have; ++i) {
      if (buffer[i] != '\n') continue;
      buffer[i] = '\0';
      each(ParseMapping(buffer + begin));
      begin = i + 1;
    }
    if (begin == 0 && have == sizeof buffer - 1) have = 0;  // a line longer than the buffer: dropped
    // Keeps the unfinished last line for the next read. With 8191 bytes held and the last complete
    // line ending at 8151, 40 bytes move to the front and the next read may add 8151.
    std::memmove(buffer, buffer + begin, have - begin);
    have -= begin;
  }
  close(fd);
}

// The caller's callback decides which modules are listed; the data
// segments it may ask for are never written.
bool ModuleWanted(PMINIDUMP_CALLBACK_INFORMATION callback, const Mapping &m, DWORD processId) {
  if (!callback || !callback->CallbackRoutine) return true;
  WCHAR path[512];
  size_t n = 0;
  // Each byte becomes one wide character; the unsigned cast prevents sign extension above 127.
  // Only the callback sees a path cut to 511 characters.
  for (; m.path[n] && n + 1 < sizeof path / sizeof path[0]; ++n) path[n] = static_cast<unsigned char>(m.path[n]);
  path[n] = 0;
  MINIDUMP_CALLBACK_INPUT in{};
  MINIDUMP_CALLBACK_OUTPUT out{};
  in.ProcessId = processId;
  in.ProcessHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
  in.CallbackType = IncludeModuleCallback;
  // The file offset is taken off to get from the code mapping back to where the file's start would
  // lie: 0x401000 with offset 0x1000 gives 0x400000.
  in.IncludeModule.BaseOfImage = m.start - m.offset;
  if (!callback->CallbackRoutine(callback->CallbackParam, &in, &out)) return false;
  in = MINIDUMP_CALLBACK_INPUT{};
  in.ProcessId = processId;
  in.CallbackType = ModuleCallback;
  in.Module.FullPath = path;
  in.Module.BaseOfImage = m.start - m.offset;
  in.Module.SizeOfImage = static_cast<ULONG>(m.end - m.start);
  out.ModuleWriteFlags = ModuleWriteModule | ModuleWriteDataSeg | ModuleWriteMiscRecord | ModuleWriteCvRecord;
  return callback->CallbackRoutine(callback->CallbackParam, &in, &out) && (out.ModuleWriteFlags & ModuleWriteModule);
}

bool ThreadWanted(PMINIDUMP_CALLBACK_INFORMATION callback, DWORD threadId, DWORD processId) {
  if (!callback || !callback->CallbackRoutine) return true;
  MINIDUMP_CALLBACK_INPUT in{};
  MINIDUMP_CALLBACK_OUTPUT out{};
  in.ProcessId = processId;
  in.CallbackType = IncludeThreadCallback;
  in.Thread.ThreadId = threadId;
  return callback->CallbackRoutine(callback->CallbackParam, &in, &out) != FALSE;
}

// A dump is its user's alone: the file 0600 and the folder that holds it
// 0700, when that folder is the user's.
void MakePrivate(int fd) {
  fchmod(fd, 0600);
  char link[64] = "/proc/self/fd/";
  char digits[16];
  int n = 0;
  // Digits come out last first, and the next loop reverses them: 42 is stored as '2', '4' and
  // appended as "42". The test on n gives descriptor 0 its one digit.
  for (int v = fd; n == 0 || v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  size_t at = std::strlen(link);
  while (n > 0) link[at++] = digits[--n];
  link[at] = '\0';
  char path[4096];
  const ssize_t len = readlink(link, path, sizeof path - 1);
  if (len <= 0) return;
  path[len] = '\0';
  char *slash = std::strrchr(path, '/');
  if (!slash || slash == path) return;
  *slash = '\0';
  struct stat st;
  if (stat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077)) chmod(path, 0700);
}

}  // namespace

extern "C" {

// Keeps the pointer, not a copy, so the table has to outlive the dump calls. A table smaller than
// the one this code was built with is ignored.
__attribute__((visibility("default"))) void VexonLayerAttach(const VexonLayerServices *services) {
  if (services && services->size >= sizeof(VexonLayerServices)) g_services = services;
}

__attribute__((visibility("default"))) BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file,
                                                              MINIDUMP_TYPE dumpType,
                                                              PMINIDUMP_EXCEPTION_INFORMATION exceptionParam,
                                                              PMINIDUMP_USER_STREAM_INFORMATION,
                                                              PMINIDUMP_CALLBACK_INFORMATION callback) {
  // Only this process can be read from here.
  if (process != reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)) || processId != static_cast<DWORD>(getpid()))
    return FALSE;
  const int fd = g_services ? g_services->FaultFileDescriptor(file) : -1;
  if (fd < 0) return FALSE;
  MakePrivate(fd);

  vxdump::Head head{};
  std::memcpy(head.magic, vxdump::kMagic, sizeof head.magic);
  head.processId = processId;
  head.dumpType = dumpType;
  struct timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  head.unixTime = static_cast<uint64_t>(now.tv_sec);
  const EXCEPTION_POINTERS *pointers = exceptionParam ? exceptionParam->ExceptionPointers : nullptr;
  head.threadId = exceptionParam ? exceptionParam->ThreadId : 0;
  if (!WriteAll(fd, &head, sizeof head)) return FALSE;

  const bool thread = ThreadWanted(callback, head.threadId, processId);
  // Fallback for a dump without usable registers: the address of a local, so the copy starts in
  // this function's own frame.
  uint64_t stackPointer = reinterpret_cast<uint64_t>(&head);
  if (pointers && pointers->ExceptionRecord) {
    const EXCEPTION_RECORD &r = *pointers->ExceptionRecord;
    vxdump::Exception e{};
    e.code = r.ExceptionCode;
    e.flags = r.ExceptionFlags;
    e.address = reinterpret_cast<uint64_t>(r.ExceptionAddress);
    e.parameterCount = r.NumberParameters < 15 ? r.NumberParameters : 15;
    for (uint32_t i = 0; i < e.parameterCount; ++i) e.parameters[i] = r.ExceptionInformation[i];
    if (!WriteSection(fd, vxdump::kException, &e, sizeof e)) return FALSE;
  }
  if (thread && pointers && pointers->ContextRecord && pointers->ContextRecord->ContextFlags) {
    const CONTEXT &c = *pointers->ContextRecord;
    const vxdump::Context x{c.ContextFlags, c.EFlags, c.Rax, c.Rcx, c.Rdx, c.Rbx, c.Rsp, c.Rbp, c.Rsi,
                            c.Rdi,          c.R8,     c.R9,  c.R10, c.R11, c.R12, c.R13, c.R14, c.R15, c.Rip};
    if (!WriteSection(fd, vxdump::kContext, &x, sizeof x)) return FALSE;
    // CONTEXT_CONTROL also contains the architecture bit, which says nothing about the registers
    // captured; it is masked out so that Rsp is used only when the control registers are marked
    // valid.
    if (c.ContextFlags & (CONTEXT_CONTROL & ~CONTEXT_AMD64)) stackPointer = c.Rsp;
  }

  bool ok = true;
  uint64_t stackEnd = 0;
  ForEachMapping([&](const Mapping &m) {
    // Comes before the filters below, because a stack mapping is normally not executable and would
    // be skipped by them.
    if (stackPointer >= m.start && stackPointer < m.end) stackEnd = m.end;
    // Mappings without a file, such as [vdso], have no path starting with a slash. After a failed
    // write the walk goes on but writes nothing more.
    if (!ok || !m.executable || m.path[0] != '/' || !ModuleWanted(callback, m, processId)) return;
    const vxdump::Module mod{m.start, m.end, m.offset};
    ok = WriteSection(fd, vxdump::kModule, &mod, sizeof mod, m.path, static_cast<uint32_t>(std::strlen(m.path)));
  });
  if (!ok) return FALSE;

  // The stack from the fault upwards, bounded.
  if (thread && stackEnd > stackPointer) {
    const uint64_t n = stackEnd - stackPointer < vxdump::kStackBytes ? stackEnd - stackPointer : vxdump::kStackBytes;
    const vxdump::Stack s{stackPointer};
    if (!WriteSection(fd, vxdump::kStack, &s, sizeof s, reinterpret_cast<const void *>(stackPointer),
                      static_cast<uint32_t>(n)))
      return FALSE;
  }
  // The end section comes last, so a reader that finds it knows that the writes before it
  // succeeded.
  const vxdump::Section end{vxdump::kEnd, 0};
  return WriteAll(fd, &end, sizeof end) ? TRUE : FALSE;
}

}  // extern "C"
