// Text between the program's code page and UTF-16, and the BSTRs that carry
// it to and from components.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/WinCodePage.h"
#include "platform/win/WinCom.h"

namespace {

TEST(CodePage, GbkRoundTripsThroughUtf16WithTheSystemsCountsAndErrors) {
  // Six Chinese characters, a space and three letters. A length of -1 tells the call to run up to
  // the terminator and to count it, while a null buffer of size 0 asks only how much room is
  // needed.
  const char *gbk = "交易登录失败 abc";
  const int needed = MultiByteToWideChar(CP_ACP, 0, gbk, -1, nullptr, 0);
  ASSERT_EQ(needed, 11) << "ten characters and the terminator";
  // Filled with x so that the comparison below shows the terminator was written and not merely
  // left from a zeroed buffer.
  std::u16string wide(static_cast<size_t>(needed), u'x');
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, wide.data(), needed), needed);
  EXPECT_EQ(wide, std::u16string(u"交易登录失败 abc") + u'\0');

  char back[32];
  // In GBK that is 12 + 1 + 3 bytes and the terminator: 17.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, back, sizeof back, nullptr, nullptr), 17);
  EXPECT_STREQ(back, gbk);
  // A length without the terminator converts no terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, 4, wide.data(), needed), 2);

  // Room for three where eleven are needed returns 0, not the count that would fit.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, wide.data(), 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, gbk, -1, wide.data(), needed), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  BOOL lost = FALSE;
  // Four units: the euro sign, the two surrogates of the face, and the terminator.
  const char16_t euro[] = u"€\U0001F600";
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const WCHAR *>(euro), -1, back, sizeof back, nullptr,
                                &lost),
            3);
  // The surrogate pair becomes one question mark, not two, which gives the 3 bytes counted above
  // with the terminator. The replacement also sets lost.
  EXPECT_STREQ(back, "\x80?") << "the code page has the euro sign, not the face";
  EXPECT_TRUE(lost);
  // In UTF-8 nothing is lost: 3 bytes for the euro sign, 4 for the face, 1 for the terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const WCHAR *>(euro), -1, back, sizeof back, nullptr,
                                nullptr),
            8);
  EXPECT_STREQ(back, "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Bstr, CarriesItsLengthBeforeItsCharactersAndFreesWhatItMade) {
  BSTR text = SysAllocString(u"主站1");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 3u);
  // The 32-bit count just before the text is in bytes: three characters of two bytes make 6, where
  // SysStringLen gives 3.
  EXPECT_EQ(reinterpret_cast<const uint32_t *>(text)[-1], 6u) << "bytes, without the terminator";
  EXPECT_EQ(text[3], 0);
  SysFreeString(text);

  BSTR blank = SysAllocStringLen(nullptr, 2);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank[0], 0);
  EXPECT_EQ(SysStringLen(blank), 2u);
  SysFreeString(blank);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(CoCreateInstance, FindsNoClassWhenNoLoadedLibraryOffersIt) {
  constexpr CLSID unknown{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // Starts as a non-null value so that the check for null proves the failed call cleared it.
  void *object = reinterpret_cast<void *>(1);
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, 23, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object), E_INVALIDARG);
  EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}

}  // namespace
