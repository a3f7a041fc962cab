/*
 * Checks file mappings from the opened file through the mapping object to the view, and compares
 * what the view shows with what ordinary file calls read. The tests cover how long a view lives,
 * how a mapping grows its file, and which requests must fail with which error. Each test makes its
 * files in a fresh TempDir and opens them through Open().
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/testing/TempDir.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"

using platform::testing::TempDir;

namespace {

// Sharing both reading and writing lets a test reach the same file by other means while the handle
// is open. A missing file is an error, since OPEN_EXISTING creates nothing.
HANDLE Open(const char *name, DWORD access) {
  return CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

TEST(FileMapping, ReadOnlyViewOutlivesItsHandles) {
  TempDir dir;
  TempDir::Write("bars.da2", "0123456789");
  HANDLE file = Open("bars.da2", GENERIC_READ);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // A maximum size of 0 takes the size of the file, here 10 bytes.
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  const char *view = static_cast<const char *>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // Both handles go before the view is read, so the view alone has to keep the data mapped.
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(std::string(view, 10), "0123456789");
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The address is no longer a view after the first call, so a second one must fail.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
}

TEST(FileMapping, ReadWriteMappingGrowsTheFileAndWritesThrough) {
  TempDir dir;
  TempDir::Write("trend.ot4", "head");
  HANDLE file = Open("trend.ot4", GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The file holds 4 bytes, and asking for 200000 extends it at once, before any view exists.
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 200000, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetFileSize(file, nullptr), 200000u);

  // The offset of a view must be a multiple of 65536, so this is the first one possible after 0.
  char *view = static_cast<char *>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 65536, 1000));
  ASSERT_NE(view, nullptr);
  std::memcpy(view + 10, "written", 7);
  EXPECT_TRUE(FlushViewOfFile(view + 10, 7));
  // While a mapping exists the file keeps its size.
  SetFilePointer(file, 100, nullptr, FILE_BEGIN);
  EXPECT_FALSE(SetEndOfFile(file));
  EXPECT_EQ(GetLastError(), ERROR_USER_MAPPED_FILE);
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_TRUE(CloseHandle(mapping));

  // The view began at 65536 and the text was put 10 bytes into it, so the file has it at 65546.
  SetFilePointer(file, 65536 + 10, nullptr, FILE_BEGIN);
  char buffer[7];
  DWORD done = 0;
  ASSERT_TRUE(ReadFile(file, buffer, 7, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "written");
  // With the view and the mapping gone the file may shrink again. Cutting it to 4 bytes shows that
  // growing left the old start intact.
  SetFilePointer(file, 4, nullptr, FILE_BEGIN);
  EXPECT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
  EXPECT_EQ(TempDir::Read("trend.ot4"), "head");
}

TEST(FileMapping, RefusesWhatTheFileOrMappingDoesNotAllow) {
  TempDir dir;
  TempDir::Write("f.dat", std::string(70000, 'x'));
  TempDir::Write("empty.dat", "");
  HANDLE reader = Open("f.dat", GENERIC_READ);
  EXPECT_EQ(CreateFileMappingA(reader, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // A read-only mapping cannot grow its file.
  EXPECT_EQ(CreateFileMappingA(reader, nullptr, PAGE_READONLY, 0, 80000, nullptr), nullptr);
  // The refused call must not have changed the size on its way to failing.
  EXPECT_EQ(TempDir::Read("f.dat").size(), 70000u);

  HANDLE mapping = CreateFileMappingA(reader, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
  // From 65536 to the end there are 70000 - 65536 = 4464 bytes, and this asks for 4465, one too
  // many.
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 70000 - 65536 + 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  void *tail = MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 0);  // to the end of the mapping
  ASSERT_NE(tail, nullptr);
  // Index 4463 is the last byte of the file.
  EXPECT_EQ(static_cast<const char *>(tail)[70000 - 65536 - 1], 'x');
  UnmapViewOfFile(tail);
  CloseHandle(mapping);
  CloseHandle(reader);

  HANDLE empty = Open("empty.dat", GENERIC_READ | GENERIC_WRITE);
  // Size 0 means the size of the file, and an empty file leaves nothing to map.
  EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
  CloseHandle(empty);
  // On Windows this handle asks for memory without a file; here only mappings of real files are
  // supported.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
