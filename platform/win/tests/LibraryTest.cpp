/*
 * Checks how library names written for Windows are turned into shared libraries, and that msimg32
 * is answered from within the program. The first test copies the system's maths library under two
 * names into a temporary place, then loads, queries and frees the copies. The second compares the
 * exported addresses with the functions linked into the test.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/testing/TempDir.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinLibrary.h"

using platform::testing::TempDir;

namespace {

// The file of the system's maths library, to load copies of it under
// Windows names.
std::string MathLibraryFile() {
  // The typed pointer picks the double version among the overloads of cos; dladdr then finds the
  // file holding that address.
  double (*cosine)(double) = &::cos;
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void *>(cosine), &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

}  // namespace

TEST(LoadLibrary, MapsWindowsNamesToSharedLibraries) {
  TempDir dir;
  std::string libm = MathLibraryFile();
  ASSERT_FALSE(libm.empty());
  std::filesystem::create_directories("../lib");
  std::filesystem::copy_file(libm, "../lib/MathLib.so");
  std::filesystem::copy_file(libm, "libTrig.so");

  EXPECT_EQ(LoadLibraryA("Absent.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // Asking for a handle does not load the library, though its file is already there.
  EXPECT_EQ(GetModuleHandleA("..\\lib\\MathLib.dll"), nullptr);

  // The name differs from the file in case, slashes and ending, and must still find
  // ../lib/MathLib.so.
  HMODULE math = LoadLibraryA("..\\LIB\\mathlib.DLL");
  ASSERT_NE(math, nullptr);
  auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(math, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(GetProcAddress(math, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetModuleHandleA("..\\lib\\MATHLIB.dll"), math);
  EXPECT_TRUE(FreeLibrary(math));

  HMODULE trig = LoadLibraryA("Trig.dll");  // "lib" + name, in the current folder
  ASSERT_NE(trig, nullptr);
  EXPECT_NE(GetProcAddress(trig, "sin"), nullptr);
  EXPECT_TRUE(FreeLibrary(trig));

  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

TEST(LoadLibrary, MsimgIsTheLayersOwn) {
  HMODULE msimg = LoadLibraryA("msimg32.dll");
  ASSERT_NE(msimg, nullptr);
  // A full path and another case lead to the same module.
  EXPECT_EQ(LoadLibraryA("C:\\WINDOWS\\system32\\MSIMG32.DLL"), msimg);
  EXPECT_EQ(GetModuleHandleA("msimg32"), msimg);
  EXPECT_EQ(GetProcAddress(msimg, "GradientFill"), reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&GradientFill)));
  EXPECT_EQ(GetProcAddress(msimg, "AlphaBlend"), reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&AlphaBlend)));
  EXPECT_EQ(GetProcAddress(msimg, "TransparentBlt"),
            reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&TransparentBlt)));
  EXPECT_EQ(GetProcAddress(msimg, "vSetDdrawflag"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(msimg));
  EXPECT_NE(GetProcAddress(msimg, "GradientFill"), nullptr);  // still there
}
