/*
 * Runs the Windows file calls against real files in a temporary folder and checks results, last
 * errors and what is left on disk. Names are often spelled in another case than on disk, so the
 * tests also cover the lookup of existing names. Open and ReadAll shorten the handle work, while
 * TempDir or the host's own calls prepare and inspect files apart from the calls under test. Last
 * errors are read straight after the call they belong to, before another call can change them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/testing/TempDir.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinTime.h"

using platform::testing::TempDir;

namespace {

// Shares reading and writing, so a handle opened here does not shut out another one on the same
// file.
HANDLE Open(const char *name, DWORD access, DWORD disposition) {
  return CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Reads from the start, at most 256 bytes, and leaves the pointer after the last byte read, not
// where it was.
std::string ReadAll(HANDLE file) {
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[256];
  DWORD done = 0;
  EXPECT_TRUE(ReadFile(file, buffer, sizeof(buffer), &done, nullptr));
  return std::string(buffer, done);
}

}  // namespace

TEST(CreateFile, DispositionsGiveTheWindowsResultsAndLastErrors) {
  // Each disposition is tried on a missing and on an existing file. CREATE_ALWAYS and OPEN_ALWAYS
  // succeed on an existing file and still report ERROR_ALREADY_EXISTS; that is how a caller tells
  // an old file from a new one.
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD lastError;
    const char *contentAfter;  // null: no file
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? " existing" : " missing"));
    // A new folder for each case, so that a file made by one does not exist for the next.
    TempDir dir;
    if (c.exists) TempDir::Write("f.dat", "old");
    // An arbitrary value beforehand shows that a successful open really sets the last error to
    // ERROR_SUCCESS and does not just leave it alone.
    SetLastError(12345);
    HANDLE file = Open("F.DAT", GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.lastError);
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
    }
    // The name matched the existing file without regard to case, and no
    // second spelling was made.
    EXPECT_EQ(TempDir::Exists("F.DAT"), !c.exists && c.opens);
    if (c.contentAfter) {
      // An existing file keeps its lower-case name; a new one takes the spelling given to Open.
      EXPECT_EQ(TempDir::Read(c.exists ? "f.dat" : "F.DAT"), c.contentAfter);
    }
  }
}

TEST(CreateFile, FailsOnFoldersMissingPathsAndBadArguments) {
  TempDir dir;
  std::filesystem::create_directory("sub");
  EXPECT_EQ(Open("sub", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // OPEN_ALWAYS makes a missing file but not a missing folder.
  EXPECT_EQ(Open("nowhere\\f.dat", GENERIC_WRITE, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Open("", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  // Truncating needs the right to write. The file does not exist either, yet the error names the
  // argument, so the arguments are judged before the file is looked for.
  EXPECT_EQ(Open("f.dat", GENERIC_READ, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Open("f.dat", GENERIC_READ, 99), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(FileHandle, ReadsWritesAndMovesThePointer) {
  TempDir dir;
  HANDLE file = Open("f.dat", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
  EXPECT_EQ(done, 10u);
  // Ten bytes less four: position 6, from where a read of 8 gets only the last 4.
  EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_END), 6u);
  char buffer[8] = {};
  ASSERT_TRUE(ReadFile(file, buffer, 8, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "6789");
  // At the end a read succeeds with nothing read.
  ASSERT_TRUE(ReadFile(file, buffer, 8, &done, nullptr));
  EXPECT_EQ(done, 0u);
  // The pointer stood at the end, 10, so two back is 8.
  EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_CURRENT), 8u);

  LARGE_INTEGER move, position;
  move.QuadPart = 3;
  ASSERT_TRUE(SetFilePointerEx(file, move, &position, FILE_BEGIN));
  EXPECT_EQ(position.QuadPart, 3);
  // Cuts the file at the pointer, so its ten bytes become three.
  ASSERT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 3u);
  // ReadAll leaves the pointer at 3, the position the failed move below must not disturb.
  EXPECT_EQ(ReadAll(file), "012");
  EXPECT_TRUE(FlushFileBuffers(file));

  // A position before the start fails and leaves the pointer.
  EXPECT_EQ(SetFilePointer(file, -10, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 3u);
  EXPECT_TRUE(CloseHandle(file));

  // A closed handle is no longer known.
  EXPECT_FALSE(ReadFile(file, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(file));
}

TEST(FileHandle, PositionsAndSizesBeyondFourGigabytesUseTheHighPart) {
  TempDir dir;
  HANDLE file = Open("big.dat", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Goes in as the upper 32 bits of the distance and comes back as those of the new position: 1 *
  // 4294967296 + 5 = 4294967301.
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(file, 5, &high, FILE_BEGIN), 5u);
  EXPECT_EQ(high, 1);
  ASSERT_TRUE(SetEndOfFile(file));  // sparse: no space is used
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(file, &sizeHigh), 5u);
  EXPECT_EQ(sizeHigh, 1u);
  // Without the high part a position beyond 32 bits cannot be told.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A real position of 0xFFFFFFFF is told from a failure by the last error.
  high = 0;
  // With a high part given, the low part counts as unsigned, so 0 and -1 together mean position
  // 4294967295 and not one before the start.
  EXPECT_EQ(SetFilePointer(file, -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  // The returned value is the same as for a failure, so a caller has to look at the last error to
  // tell them apart.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(high, 0);
  CloseHandle(file);
}

TEST(FileHandle, AccessRightsOfTheHandleAreKept) {
  TempDir dir;
  TempDir::Write("f.dat", "abc");
  HANDLE reader = Open("f.dat", GENERIC_READ, OPEN_EXISTING);
  // Starts at 1 so that the check for 0 shows the refused write reset the count.
  DWORD done = 1;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(done, 0u);
  // Changing the length counts as writing and needs the same right.
  EXPECT_FALSE(SetEndOfFile(reader));
  CloseHandle(reader);
  HANDLE writer = Open("f.dat", GENERIC_WRITE, OPEN_EXISTING);
  char c;
  EXPECT_FALSE(ReadFile(writer, &c, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(writer);
  // Neither the refused write nor the refused cut touched the content.
  EXPECT_EQ(TempDir::Read("f.dat"), "abc");
}

TEST(FileTime, LastWriteTimeIsSetAndReadInUtc) {
  TempDir dir;
  HANDLE file = Open("f.dat", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The third field is the day of the week, which the conversion ignores; the day of the month, 2,
  // comes after it.
  SYSTEMTIME st = {2020, 1, 0, 2, 3, 4, 5, 0};
  FILETIME written;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &written));
  // The null arguments leave the creation and access times as they are.
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  FILETIME read{};
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &read));
  EXPECT_EQ(read.dwLowDateTime, written.dwLowDateTime);
  EXPECT_EQ(read.dwHighDateTime, written.dwHighDateTime);
  CloseHandle(file);
  // 2020-01-02 03:04:05 UTC on the host's own clock.
  struct stat host;
  ASSERT_EQ(stat("f.dat", &host), 0);
  // 1577836800 for the start of 2020, 86400 for one day and 11045 for 03:04:05. A conversion
  // through local time would be off by the zone's offset.
  EXPECT_EQ(host.st_mtime, 1577934245);
}

TEST(FileNames, AttributesTellFilesFoldersAndMissingPaths) {
  TempDir dir;
  TempDir::Write("Data/f.dat", "x");
  EXPECT_EQ(GetFileAttributesA("data") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  DWORD file = GetFileAttributesA("DATA\\F.DAT");
  ASSERT_NE(file, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(file & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // A missing last name gives "file not found"; a missing folder on the way, as in the next
  // lookup, gives "path not found".
  EXPECT_EQ(GetFileAttributesA("data\\none.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA("none\\none.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FileNames, MoveKeepsAnExistingTargetUnlessToldToReplaceIt) {
  TempDir dir;
  TempDir::Write("a.dat", "A");
  TempDir::Write("b.dat", "B");
  // B.DAT is the existing b.dat, so the move is refused instead of making a second file beside it.
  EXPECT_FALSE(MoveFileA("a.dat", "B.DAT"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(TempDir::Read("b.dat"), "B");
  EXPECT_TRUE(MoveFileExA("A.DAT", "b.dat", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(TempDir::Read("b.dat"), "A");
  EXPECT_FALSE(TempDir::Exists("a.dat"));
  EXPECT_TRUE(MoveFileA("b.dat", "c.dat"));
  EXPECT_EQ(TempDir::Read("c.dat"), "A");
  // The file went to c.dat just before, so there is no source left.
  EXPECT_FALSE(MoveFileA("b.dat", "d.dat"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Folders are renamed too.
  std::filesystem::create_directory("old");
  EXPECT_TRUE(MoveFileA("old", "new"));
  EXPECT_TRUE(std::filesystem::is_directory("new"));
}

TEST(FileNames, CopyHonoursFailIfExistsAndLeavesNoHalfCopy) {
  TempDir dir;
  TempDir::Write("src.dat", std::string(300000, 's'));
  TempDir::Write("dst.dat", "old");
  HANDLE src = Open("src.dat", GENERIC_WRITE, OPEN_EXISTING);
  // A date in the past: a copy stamped with the time of copying would differ from it in the check
  // further down.
  SYSTEMTIME st = {2021, 6, 0, 1, 0, 0, 0, 0};
  FILETIME when;
  SystemTimeToFileTime(&st, &when);
  SetFileTime(src, nullptr, nullptr, &when);
  CloseHandle(src);

  // The last argument forbids replacing an existing target, and the old content has to survive the
  // refusal.
  EXPECT_FALSE(CopyFileA("src.dat", "DST.DAT", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(TempDir::Read("dst.dat"), "old");
  EXPECT_TRUE(CopyFileA("src.dat", "DST.DAT", FALSE));
  EXPECT_EQ(TempDir::Read("dst.dat"), std::string(300000, 's'));
  EXPECT_TRUE(CopyFileA("src.dat", "new.dat", TRUE));
  // A missing source and a missing target folder give different errors, and neither failed copy
  // may leave a file behind.
  EXPECT_FALSE(CopyFileA("none.dat", "x.dat", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CopyFileA("src.dat", "none\\x.dat", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  // The copy keeps the last write time, and no temporary file stays behind.
  HANDLE copy = Open("new.dat", GENERIC_READ, OPEN_EXISTING);
  FILETIME copied{};
  GetFileTime(copy, nullptr, nullptr, &copied);
  CloseHandle(copy);
  EXPECT_EQ(copied.dwLowDateTime, when.dwLowDateTime);
  EXPECT_EQ(copied.dwHighDateTime, when.dwHighDateTime);
  int entries = 0;
  for (auto &e : std::filesystem::directory_iterator(".")) {
    (void)e;
    ++entries;
  }
  // Just src.dat, dst.dat and new.dat: DST.DAT was taken as dst.dat, and the failed copies to
  // x.dat left nothing.
  EXPECT_EQ(entries, 3);
}

TEST(FileNames, FoldersAreCreatedAndRemovedWithTheWindowsErrors) {
  TempDir dir;
  EXPECT_TRUE(CreateDirectoryA("..\\cfg", nullptr));
  EXPECT_FALSE(CreateDirectoryA("..\\CFG", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Only the last folder of a path is made; the ones above it must exist.
  EXPECT_FALSE(CreateDirectoryA("..\\none\\sub", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  TempDir::Write("../cfg/f.ini", "x");
  EXPECT_FALSE(RemoveDirectoryA("..\\cfg"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // Each call refuses the other kind of entry with its own error: ERROR_DIRECTORY for removing a
  // file as a folder, ERROR_ACCESS_DENIED for deleting a folder as a file.
  EXPECT_FALSE(RemoveDirectoryA("..\\cfg\\f.ini"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(DeleteFileA("..\\cfg"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(DeleteFileA("..\\Cfg\\F.INI"));
  EXPECT_FALSE(DeleteFileA("..\\cfg\\f.ini"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Succeeds now that the file inside is gone, and a trailing backslash does no harm.
  EXPECT_TRUE(RemoveDirectoryA("..\\cfg\\"));
  EXPECT_FALSE(TempDir::Exists("../cfg"));
}

TEST(FileNames, RemovingALinkedFolderLeavesWhatItLeadsTo) {
  TempDir dir;
  TempDir::Write("../target/keep.dat", "x");
  std::filesystem::create_directory_symlink("../target", "link");
  // The attributes describe the link itself: it counts as a folder and also carries the reparse
  // point mark.
  EXPECT_EQ(GetFileAttributesA("link") & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  // The folder behind the link is not empty, so this succeeds only if the link is removed without
  // being followed.
  EXPECT_TRUE(RemoveDirectoryA("link"));
  // is_symlink looks at the link and not its target, so a link left dangling would be noticed too.
  EXPECT_FALSE(std::filesystem::is_symlink("link"));
  EXPECT_TRUE(TempDir::Exists("../target/keep.dat"));
}

TEST(DiskFreeSpace, ReportsTheFolderFileSystem) {
  TempDir dir;
  ULARGE_INTEGER available{}, total{}, free{};
  ASSERT_TRUE(GetDiskFreeSpaceExA(".\\", &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  // What the caller may use can be less than what is free, as a file system may hold back space or
  // set quotas; neither can exceed the total.
  EXPECT_LE(available.QuadPart, free.QuadPart);
  EXPECT_LE(free.QuadPart, total.QuadPart);
  // Totals that are not wanted may be null, and the missing folder is what makes this call fail.
  EXPECT_FALSE(GetDiskFreeSpaceExA("none\\", &available, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}
