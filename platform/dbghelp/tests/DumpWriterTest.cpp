// A process that faults writes its dump through ".\dbghelp.dll" from the
// filter, as the terminal's crash filter does, and ends with a fixed code.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dbghelp/DumpFormat.h"
#include "platform/testing/TempDir.h"
#include "platform/win/windows.h"

namespace {

// Loads the dump library and checks the files it writes. The first test lets a child process
// fault; Filter writes the dump there, and the parent reads it from disk, taking sections out with
// Find. The second calls the writer directly, without a fault. The globals carry the function
// pointer and the callback count to Filter, which receives only the exception.
constexpr int kFixedExit = 0x55;
MINIDUMP_WRITE_DUMP g_write = nullptr;
// Not const, so it lies in the writable data segment, whose contents must not show up in the dump.
char g_dataSecret[32] = "data-secret-pw-4711";
volatile int g_callbacks = 0;

// The terminal's module rule: data segments only for the program.
BOOL Callback(LPVOID, PMINIDUMP_CALLBACK_INPUT in, PMINIDUMP_CALLBACK_OUTPUT out) {
  g_callbacks = g_callbacks + 1;
  if (in->CallbackType == ModuleCallback) out->ModuleWriteFlags &= ~ModuleWriteDataSeg;
  return TRUE;
}

// Runs in the faulting child and does not return: the process ends here, with the fixed code only
// if the writer succeeded and the callback ran at least once. The count has to be checked here
// because the parent has its own copy of it.
LONG Filter(EXCEPTION_POINTERS *pointers) {
  CreateDirectoryA("dump", nullptr);
  HANDLE file = CreateFileA("dump\\vexon_20240315093000.dmp", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  MINIDUMP_EXCEPTION_INFORMATION info{GetCurrentThreadId(), pointers, FALSE};
  MINIDUMP_CALLBACK_INFORMATION callback{Callback, nullptr};
  const BOOL ok = g_write(GetCurrentProcess(), GetCurrentProcessId(), file, 0x1976, &info, nullptr, &callback);
  CloseHandle(file);
  ExitProcess(ok && g_callbacks > 0 ? kFixedExit : 1);
}

// Returns the bytes of the first section of the kind and counts all of that kind. An exception
// that comes first has its section head at 32 and its bytes from 40 up to 184, where the next head
// starts. A section cut off by the file's end stops the walk; a missing kind gives an empty
// string.
std::string Find(const std::string &dump, vxdump::Kind kind, size_t *count = nullptr) {
  std::string first;
  size_t n = 0;
  for (size_t at = sizeof(vxdump::Head); at + sizeof(vxdump::Section) <= dump.size();) {
    vxdump::Section s;
    std::memcpy(&s, dump.data() + at, sizeof s);
    at += sizeof s;
    if (s.kind == vxdump::kEnd || at + s.length > dump.size()) break;
    if (s.kind == kind && n++ == 0) first = dump.substr(at, s.length);
    at += s.length;
  }
  if (count) *count = n;
  return first;
}

TEST(DumpWriter, FaultingProcessWritesAPrivateDumpWithoutHeapOrData) {
  platform::testing::TempDir dir;
  std::filesystem::copy_file(VEXON_DBGHELP, "dbghelp.so");
  // The exit code tells where the child went wrong: 1 for a failed dump, 2 for a missing entry
  // point, 3 if the write to address 8 did not end the process.
  EXPECT_EXIT(
      {
        HMODULE library = LoadLibraryA(".\\dbghelp.dll");
        g_write = reinterpret_cast<MINIDUMP_WRITE_DUMP>(GetProcAddress(library, "MiniDumpWriteDump"));
        if (!g_write) std::_Exit(2);
        std::string *heapSecret = new std::string("heap-secret-pw-0815-and-long-enough-for-the-heap");
        SetUnhandledExceptionFilter(Filter);
        volatile uintptr_t address = 8;
        *reinterpret_cast<volatile int *>(address) = static_cast<int>(heapSecret->size() + g_dataSecret[0]);
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(kFixedExit), "");

  struct stat st;
  ASSERT_EQ(stat("dump", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat("dump/vexon_20240315093000.dmp", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string dump = platform::testing::TempDir::Read("dump/vexon_20240315093000.dmp");
  ASSERT_GE(dump.size(), sizeof(vxdump::Head));
  vxdump::Head head;
  std::memcpy(&head, dump.data(), sizeof head);
  EXPECT_EQ(std::memcmp(head.magic, vxdump::kMagic, 8), 0);
  EXPECT_NE(head.threadId, 0u);
  EXPECT_EQ(head.dumpType, 0x1976u);

  const std::string e = Find(dump, vxdump::kException);
  ASSERT_EQ(e.size(), sizeof(vxdump::Exception));
  vxdump::Exception ex;
  std::memcpy(&ex, e.data(), sizeof ex);
  EXPECT_EQ(ex.code, EXCEPTION_ACCESS_VIOLATION);
  EXPECT_EQ(ex.parameters[0], 1u);  // a write
  EXPECT_EQ(ex.parameters[1], 8u);
#if defined(__x86_64__)
  const std::string c = Find(dump, vxdump::kContext);
  ASSERT_EQ(c.size(), sizeof(vxdump::Context));
  vxdump::Context ctx;
  std::memcpy(&ctx, c.data(), sizeof ctx);
  // The registers have to be those of the fault, not of the filter that runs after it.
  EXPECT_EQ(ctx.rip, ex.address);
#endif
  size_t modules = 0;
  Find(dump, vxdump::kModule, &modules);
  EXPECT_GE(modules, 2u);
  EXPECT_NE(dump.find("dbghelp.so"), std::string::npos);
  size_t stacks = 0;
  const std::string stack = Find(dump, vxdump::kStack, &stacks);
  EXPECT_EQ(stacks, 1u);
  EXPECT_GT(stack.size(), sizeof(vxdump::Stack));
  EXPECT_LE(stack.size(), sizeof(vxdump::Stack) + vxdump::kStackBytes);
  // Searches the whole dump, the copied stack included: that may hold pointers to the string, but
  // must not hold its characters.
  EXPECT_EQ(dump.find("heap-secret-pw"), std::string::npos);
  EXPECT_EQ(dump.find("data-secret-pw"), std::string::npos);
}

TEST(DumpWriter, RefusesOtherProcessesAndUnknownFiles) {
  platform::testing::TempDir dir;
  std::filesystem::copy_file(VEXON_DBGHELP, "dbghelp.so");
  HMODULE library = LoadLibraryA(".\\DbgHelp.dll");
  ASSERT_NE(library, nullptr);
  auto write = reinterpret_cast<MINIDUMP_WRITE_DUMP>(GetProcAddress(library, "MiniDumpWriteDump"));
  ASSERT_NE(write, nullptr);
  HANDLE file = CreateFileA("x.dmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_FALSE(write(GetCurrentProcess(), GetCurrentProcessId() + 1, file, 0, nullptr, nullptr, nullptr));
  // No CreateFileA call returned 0x7777 here, so the lookup has to give no descriptor and the call
  // has to fail.
  EXPECT_FALSE(write(GetCurrentProcess(), GetCurrentProcessId(), reinterpret_cast<HANDLE>(0x7777), 0, nullptr,
                     nullptr, nullptr));
  // Without exception information: the head, this thread's stack, the modules.
  EXPECT_TRUE(write(GetCurrentProcess(), GetCurrentProcessId(), file, 0, nullptr, nullptr, nullptr));
  CloseHandle(file);
  const std::string dump = platform::testing::TempDir::Read("x.dmp");
  EXPECT_EQ(Find(dump, vxdump::kException), "");
  EXPECT_NE(Find(dump, vxdump::kModule), "");
  FreeLibrary(library);
}

}  // namespace
