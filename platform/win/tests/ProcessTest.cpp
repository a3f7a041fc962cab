/*
 * Starts real child processes from small shell scripts and checks how command lines are split, how
 * arguments, folder and standard input reach the child, and what the shell calls agree to open.
 * The scripts write down what they receive, and the tests read those files back, so they have to
 * wait for the process or for the expected lines first. The shell tests put a fake xdg-open in a
 * folder of their own and point PATH at it, so no real browser or mail program starts. PATH
 * belongs to the whole process and is put back at the end of each of those tests.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TempDir.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinProcess.h"

using platform::testing::TempDir;
using Strings = std::vector<std::string>;

namespace {

// The script needs both the interpreter line and the execute permission to be started as a program
// of its own.
void WriteScript(const std::string &path, const std::string &body) {
  TempDir::Write(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

// Polls for at most about ten seconds. If the child is still running then, STILL_ACTIVE comes back
// and the caller's comparison fails instead of hanging. For that reason no script here may use
// that value as its exit code.
DWORD WaitForExit(HANDLE process) {
  DWORD code = STILL_ACTIVE;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (GetExitCodeProcess(process, &code) && code == STILL_ACTIVE && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return code;
}

// Waits until a file written by another process has `lines` lines.
std::string WaitForLines(const std::string &path, size_t lines) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    text = TempDir::Read(path);
    // Counting line ends rather than text means that a last line still being written does not
    // count. At the deadline the text read so far is returned, so the failing comparison shows how
    // far the child got.
    if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return text;
}

// One bracketed line for each argument shows where each begins and ends. args.txt is a relative
// name, so it also shows the folder the child ran in, and exit code 3 cannot be mistaken for a
// plain success.
const char kPrintArgs[] = "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt\nexit 3\n";

}  // namespace

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  // Read past the C++ escapes. The sixth line is p a\\"b c" with two backslashes before a quote:
  // they give one backslash, the quote opens a group, and a\b c is one argument. Two quotes in a
  // row inside a group give one plain quote.
  struct Case {
    const char *line;
    Strings args;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog   x\t ", {"prog", "x"}},
      {"\"C:\\Program Files\\x.exe\" \"a b\" c", {"C:\\Program Files\\x.exe", "a b", "c"}},
      {"\"a\\\"b c", {"a\\", "b", "c"}},  // the program name knows no escapes
      {"p a\\\"b", {"p", "a\"b"}},         // 2n + 1 backslashes: n and a plain quote
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},  // 2n: n and a grouping quote
      {"p a\\\\b", {"p", "a\\\\b"}},       // not before a quote: as they are
      {"p \"a\"\"b\"", {"p", "a\"b"}},
      {"p \"\" x", {"p", "", "x"}},
      {"p 昞\"x y\"", {"p", "昞x y"}},       // 昞 ends in 5C, which is no backslash here
      {"", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.args);
  }
}

TEST(CreateProcess, RunsTheProgramDirectlyWithItsArguments) {
  TempDir dir;
  WriteScript("EchoArgs", kPrintArgs);
  // The name differs from the script EchoArgs in case and has an ending the script lacks, and must
  // still find it. The rest would run commands if a shell saw it; here each piece has to arrive as
  // plain text. The line is an array because CreateProcessA takes a writable one.
  char line[] = "echoargs.exe \"a b\" \"$(touch pwned)\" ;rm x";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitForExit(pi.hProcess), 3u);
  EXPECT_EQ(TempDir::Read("args.txt"), "[a b]\n[$(touch pwned)]\n[;rm]\n[x]\n");
  EXPECT_FALSE(TempDir::Exists("pwned"));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  // The process and the thread are two handles, and each has to be closed.
  EXPECT_TRUE(CloseHandle(pi.hThread));

  char missing[] = "NoSuchProgram.exe";
  EXPECT_FALSE(CreateProcessA(nullptr, missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(StartProcess, RunsInTheGivenFolder) {
  TempDir dir;
  WriteScript("../tools/Print", kPrintArgs);
  std::filesystem::create_directories("../work");
  // Backslashes, different case and the .exe ending must all lead to ../tools/Print.
  HANDLE process = platform::StartProcess({"..\\TOOLS\\print.exe", "one"}, "..\\work");
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(WaitForExit(process), 3u);
  CloseHandle(process);
  EXPECT_EQ(TempDir::Read("../work/args.txt"), "[one]\n");
}

TEST(StartProcess, HandsItsBytesOnTheStandardInputAndNotOnTheCommandLine) {
  TempDir dir;
  // cat ends only when its input ends, so the exit code also shows that the start closes its end
  // of the pipe after the last byte.
  WriteScript("Reader", "cat > input.txt\nprintf '%s|' \"$@\" > args.txt\nexit 4\n");
  // The line break and the quotes would be changed by any quoting or line handling, so equal
  // contents show that the bytes pass through untouched.
  const std::string secret = "pw 1234\n\"x\"";
  HANDLE process = platform::StartProcess({"reader.exe", "-P"}, nullptr, nullptr, &secret);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(WaitForExit(process), 4u);
  CloseHandle(process);
  EXPECT_EQ(TempDir::Read("input.txt"), secret);
  EXPECT_EQ(TempDir::Read("args.txt"), "-P|");
  // A child that never reads: the start neither blocks nor dies of SIGPIPE.
  WriteScript("Quits", "exit 0\n");
  const std::string some(2000, 'x');
  process = platform::StartProcess({"quits.exe"}, nullptr, nullptr, &some);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(WaitForExit(process), 0u);
  CloseHandle(process);
  // More than the bound is refused before anything starts.
  const std::string huge(platform::kMaxStandardInput + 1, 'x');
  EXPECT_EQ(platform::StartProcess({"reader.exe"}, nullptr, nullptr, &huge), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ShellExecute, OpensOnlyWebAddressesWithTheDesktopOpener) {
  TempDir dir;
  std::string opened = (dir.Root() / "opened.txt").string();
  std::string bin = (dir.Root() / "path").string();
  // Writes the number of arguments and the first one, so an address split at a space would show as
  // 2 or more. Appending keeps the lines of all calls in the order they were made.
  WriteScript(bin + "/xdg-open", "printf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened + "'\n");
  WriteScript("xdg-open", "touch wrong-opener\n");  // the program folder is not searched
  // Copied into a string at once, because setenv below may invalidate the pointer that getenv
  // returns.
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);

  auto open = [](const char *verb, const char *file) {
    // The returned handle is only a number: above 32 means success, anything up to 32 is an error
    // code.
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, verb, file, "ignored", nullptr, 1));
  };
  const char *refused[] = {"file:///etc/passwd", "IEXPLORE.EXE", "calc.exe", "javascript:alert(1)",
                           "http://", "http://a\nb", "ftp://x"};
  for (const char *file : refused) EXPECT_EQ(open("open", file), SE_ERR_ACCESSDENIED) << file;
  EXPECT_EQ(open("print", "http://example.com"), SE_ERR_ACCESSDENIED);
  EXPECT_GT(open("open", "http://example.com/a?b=1;c=$(id)"), 32);
  // The opener runs on its own after the call returns. Waiting for its line before the next start
  // fixes the order of the two lines.
  WaitForLines(opened, 1);
  EXPECT_GT(open(nullptr, "HTTPS://example.com/x y"), 32);
  EXPECT_EQ(WaitForLines(opened, 2), "1|http://example.com/a?b=1;c=$(id)\n1|HTTPS://example.com/x y\n");
  EXPECT_FALSE(TempDir::Exists("wrong-opener"));

  // No such folder is created here, so there is no opener to find. The address itself is allowed,
  // hence SE_ERR_NOASSOC and not the refusal code.
  setenv("PATH", (dir.Root() / "empty").c_str(), 1);
  EXPECT_EQ(open("open", "http://example.com"), SE_ERR_NOASSOC);
  setenv("PATH", oldPath.c_str(), 1);
}

TEST(ShellExecuteEx, RefusesElevationAlwaysAndRecordsEveryCall) {
  TempDir dir;
  std::string opened = (dir.Root() / "opened.txt").string();
  std::string bin = (dir.Root() / "path").string();
  WriteScript(bin + "/xdg-open", "printf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened + "'\n");
  // If this ever ran it would leave a file behind, so the missing file checked below shows that it
  // was not started, although it can be found through PATH.
  WriteScript(bin + "/regsvr32", "touch '" + (dir.Root() / "registered").string() + "'\n");
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);
  platform::ClearShellCalls();

  auto run = [](const char *verb, const char *file, ULONG mask) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    info.lpVerb = verb;
    info.lpFile = file;
    info.lpParameters = "/S x.dll";
    info.nShow = 1;
    const BOOL done = ShellExecuteExA(&info);
    // No process handle is given out, whether the call succeeds or is refused, so callers have
    // nothing to wait for or close.
    EXPECT_EQ(info.hProcess, nullptr);
    return std::make_pair(done, reinterpret_cast<INT_PTR>(info.hInstApp));
  };
  EXPECT_EQ(run("runas", "regsvr32", 0x500), std::make_pair(FALSE, SE_ERR_ACCESSDENIED));
  // The verb is compared without regard to case and comes before the file: even a web address that
  // open would accept is refused.
  EXPECT_EQ(run("RunAs", "https://example.com", 0), std::make_pair(FALSE, SE_ERR_ACCESSDENIED));
  EXPECT_EQ(run("open", "regsvr32", 0), std::make_pair(FALSE, SE_ERR_ACCESSDENIED));
  EXPECT_EQ(run("open", "https://example.com", 0).first, TRUE);
  EXPECT_EQ(WaitForLines(opened, 1), "1|https://example.com\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Root() / "registered"));
  // cbSize is 0 here. The call fails and leaves no record, so the count below is four, one for
  // each run above, refused ones included.
  SHELLEXECUTEINFOA wrongSize{};
  EXPECT_FALSE(ShellExecuteExA(&wrongSize));

  const std::vector<platform::ShellCall> calls = platform::ShellCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].verb, "runas");
  EXPECT_EQ(calls[0].file, "regsvr32");
  EXPECT_EQ(calls[0].parameters, "/S x.dll");
  EXPECT_EQ(calls[0].mask, 0x500u);
  EXPECT_EQ(calls[0].show, 1);
  setenv("PATH", oldPath.c_str(), 1);
}

TEST(ShellOpenMailAddress, OpensOnlyMailtoAsOneArgument) {
  TempDir dir;
  std::string opened = (dir.Root() / "opened.txt").string();
  std::string bin = (dir.Root() / "path").string();
  WriteScript(bin + "/xdg-open", "printf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened + "'\n");
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);

  // The same rule as for ShellExecuteA: the result is a number, and only one above 32 means that
  // the opener was started.
  auto open = [](const char *address) { return reinterpret_cast<INT_PTR>(platform::ShellOpenMailAddress(address)); };
  for (const char *refused : {"http://example.com", "mailto:", "mailto:a@b\n-x", "file:///etc", "", "mail:x"})
    EXPECT_EQ(open(refused), SE_ERR_ACCESSDENIED) << refused;
  EXPECT_EQ(open(nullptr), SE_ERR_ACCESSDENIED);
  // The scheme is accepted in capitals, and the address goes on exactly as written: space,
  // semicolon and dollar sign stay inside one argument.
  EXPECT_GT(open("MAILTO:help@example.com?subject=a b;$(id)"), 32);
  EXPECT_EQ(WaitForLines(opened, 1), "1|MAILTO:help@example.com?subject=a b;$(id)\n");
  setenv("PATH", oldPath.c_str(), 1);
}

// A document goes to the opener only from inside the installation tree and
// only when nothing about it says program.
TEST(ShellExecute, OpensDocumentsOfTheInstallationTreeOnly) {
  TempDir dir;  // the program folder is the root's "work", the tree the root
  std::string opened = (dir.Root() / "opened.txt").string();
  std::string bin = (dir.Root() / "path").string();
  WriteScript(bin + "/xdg-open", "printf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened + "'\n");
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);

  namespace fs = std::filesystem;
  TempDir::Write("../F10/600000.txt", "report");
  TempDir::Write("../F10/-n.htm", "report");
  TempDir::Write("./local.pdf", "report");
  // The ending looks like a document, so only the execute permission set below can be the reason
  // for refusing it.
  TempDir::Write("../F10/run.txt", "#!/bin/sh\n");
  chmod("../F10/run.txt", 0755);
  TempDir::Write("../F10/tool.sh", "echo\n");
  TempDir::Write("../F10/Setup.EXE", "MZ");
  TempDir::Write("../F10/page.desktop", "[Desktop Entry]\n");
  fs::create_directories("../F10/folder.txt");
  // Lies beside the root and its path begins with the root's whole name: for a root named x it is
  // x-outside.txt. A test that only compared the start of the two strings would take it for a file
  // inside the tree.
  const fs::path outside = dir.Root().parent_path() / (dir.Root().filename().string() + "-outside.txt");
  TempDir::Write(outside, "secret");
  fs::create_symlink(outside, "../F10/link.txt");
  // The target is made absolute because a relative one would be read from the folder of the link,
  // not from the current one.
  fs::create_symlink(fs::absolute("../F10/600000.txt"), "../F10/inside.txt");

  struct Case {
    const char *file;
    bool opens;
  };
  const Case cases[] = {
      {"..\\F10\\600000.txt", true},
      {"..\\f10\\600000.TXT", true},  // found without regard to case
      {"..\\F10\\-n.htm", true},      // handed on as an absolute path, never an option
      {"local.pdf", true},
      {"..\\F10\\inside.txt", true},  // a link that stays inside
      {"..\\F10\\link.txt", false},   // a link that leaves the tree
      {"..\\F10\\..\\..\\outside.txt", false},
      {"..\\..\\outside.txt", false},
      {"\\etc\\passwd", false},
      {"C:\\F10\\600000.txt", false},
      {"..\\F10\\run.txt", false},  // executable
      {"..\\F10\\tool.sh", false},
      {"..\\F10\\Setup.EXE", false},
      {"..\\F10\\page.desktop", false},
      {"..\\F10\\folder.txt", false},
      {"..\\F10\\missing.txt", false},
      {"..\\F10\\600000.txt\n", false},
      {"", false},
  };
  std::string expected;
  size_t lines = 0;
  for (const Case &c : cases) {
    const INT_PTR got = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", c.file, nullptr, nullptr, 1));
    if (c.opens) {
      EXPECT_GT(got, 32) << c.file;
      std::string name = c.file;
      std::replace(name.begin(), name.end(), '\\', '/');
      std::error_code ec;
      // canonical needs the real spelling where file names are case sensitive, so the name with
      // changed case is replaced by the true one. It also follows links: inside.txt is expected to
      // reach the opener as the path of 600000.txt.
      std::string resolved = fs::canonical(name == "../f10/600000.TXT" ? "../F10/600000.txt" : name, ec).string();
      expected += "1|" + resolved + "\n";
      // One line more for each opened document. Waiting for it here keeps the lines in the order
      // of the table.
      WaitForLines(opened, ++lines);
    } else {
      EXPECT_EQ(got, SE_ERR_ACCESSDENIED) << c.file;
    }
  }
  // Compares the whole file, so a line from a refused document that has reached it by now would
  // fail the test as well.
  EXPECT_EQ(WaitForLines(opened, lines), expected);
  setenv("PATH", oldPath.c_str(), 1);
  // This file was made outside the temporary root, so it is removed by hand.
  fs::remove(outside);
}
