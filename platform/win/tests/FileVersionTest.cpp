// The program's own version resource, as the build stamps it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing/TempDir.h"
#include "platform/win/WinFileVersion.h"
#include "platform/win/WinFolders.h"

namespace {

TEST(FileVersion, OwnProgramGivesTheStampedVersion) {
  char path[1024];
  ASSERT_GT(GetModuleFileNameA(nullptr, path, sizeof path), 0u);
  // Starts at a value other than 0, so the check below proves that the call wrote it.
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<char> block(size);
  // One byte less than the reported size must be refused, not filled in part.
  EXPECT_FALSE(GetFileVersionInfoA(path, 0, size - 1, block.data()));
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));
  LPVOID value = nullptr;
  UINT length = 0;
  // The root query "\" gives a pointer into block, so block must stay alive and unchanged while f
  // is used.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto *f = static_cast<const VS_FIXEDFILEINFO *>(value);
  EXPECT_EQ(f->dwSignature, VS_FFI_SIGNATURE);
  unsigned a = 0, b = 0, c = 0, d = 0;
  // The project version must have four numbers, or the test stops here.
  ASSERT_EQ(std::sscanf(VEXON_PROJECT_VERSION, "%u.%u.%u.%u", &a, &b, &c, &d), 4);
  EXPECT_EQ(f->dwFileVersionMS >> 16, a);
  EXPECT_EQ(f->dwFileVersionMS & 0xFFFF, b);
  EXPECT_EQ(f->dwFileVersionLS >> 16, c);
  EXPECT_EQ(f->dwFileVersionLS & 0xFFFF, d);
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\080404b0\\FileVersion", &value, &length));
  // The block is large enough for the structure but lacks its signature, so size alone must not be
  // enough.
  const char junk[sizeof(VS_FIXEDFILEINFO) + 16] = {};
  EXPECT_FALSE(VerQueryValueA(junk, "\\", &value, &length));
}

TEST(FileVersion, OtherFilesHaveNone) {
  platform::testing::TempDir dir;
  const std::string other = (dir.Root() / "other.exe").string();
  // The file exists but holds just two bytes, so the error is about the missing resource, whereas
  // the absent file below gives a file error.
  platform::testing::TempDir::Write(other, "MZ");
  DWORD handle;
  EXPECT_EQ(GetFileVersionInfoSizeA(other.c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSizeA((dir.Root() / "missing.exe").c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  char block[128];
  EXPECT_FALSE(GetFileVersionInfoA(other.c_str(), 0, sizeof block, block));
}

}  // namespace
