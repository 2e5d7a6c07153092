#include <gtest/gtest.h>

#include <cstring>

#include "COM/AtlBase.h"
#include "COM/OleAuto.h"

namespace {

uint32_t hPrefix(BSTR iBstr) {
  uint32_t n = 0;
  std::memcpy(&n, reinterpret_cast<const char*>(iBstr) - 4, 4);
  return n;
}

struct BstrCase {
  const char* mName;
  const OLECHAR* mpSource;
  UINT mnChars;
};

void PrintTo(const BstrCase& iCase, std::ostream* opStream) { *opStream << iCase.mName; }

class BstrLength : public ::testing::TestWithParam<BstrCase> {};

// The prefix holds the byte length, the characters follow it and a NUL
// character ends them, whatever the characters are.
TEST_P(BstrLength, PrefixLengthAndTerminator) {
  const BstrCase& c = GetParam();
  BSTR bstr = SysAllocStringLen(c.mpSource, c.mnChars);
  ASSERT_NE(bstr, nullptr);
  EXPECT_EQ(SysStringLen(bstr), c.mnChars);
  EXPECT_EQ(SysStringByteLen(bstr), c.mnChars * sizeof(OLECHAR));
  EXPECT_EQ(hPrefix(bstr), c.mnChars * sizeof(OLECHAR));
  EXPECT_EQ(sizeof(OLECHAR), 4u);
  EXPECT_EQ(bstr[c.mnChars], L'\0');
  if (c.mpSource != nullptr)
    EXPECT_EQ(std::memcmp(bstr, c.mpSource, c.mnChars * sizeof(OLECHAR)), 0);
  else
    for (UINT i = 0; i < c.mnChars; ++i) EXPECT_EQ(bstr[i], L'\0');
  SysFreeString(bstr);
}

INSTANTIATE_TEST_SUITE_P(Table, BstrLength,
                         ::testing::Values(BstrCase{"Plain", L"hello", 5}, BstrCase{"Empty", L"", 0},
                                           BstrCase{"EmbeddedNuls", L"a\0b\0c", 5},
                                           BstrCase{"NullSourceZeroed", nullptr, 3},
                                           BstrCase{"Wide", L"\u00e9\U0001F600", 2}),
                         [](const auto& info) { return std::string(info.param.mName); });

TEST(Bstr, NullAndEmptyDiffer) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR bstrEmpty = SysAllocString(L"");
  ASSERT_NE(bstrEmpty, nullptr);
  EXPECT_EQ(SysStringLen(bstrEmpty), 0u);
  SysFreeString(bstrEmpty);
}

TEST(Bstr, StringStopsAtFirstNulButLenKeepsAll) {
  BSTR bstr = SysAllocString(L"ab\0cd");
  EXPECT_EQ(SysStringLen(bstr), 2u);
  SysFreeString(bstr);
}

// An odd byte count is kept exactly, and the text is still terminated.
TEST(Bstr, ByteLengthOdd) {
  BSTR bstr = SysAllocStringByteLen("abc", 3);
  ASSERT_NE(bstr, nullptr);
  EXPECT_EQ(SysStringByteLen(bstr), 3u);
  EXPECT_EQ(SysStringLen(bstr), 0u);
  EXPECT_EQ(std::memcmp(bstr, "abc", 3), 0);
  EXPECT_EQ(reinterpret_cast<const char*>(bstr)[3], '\0');
  EXPECT_EQ(bstr[1], L'\0');
  SysFreeString(bstr);
}

TEST(Bstr, ReAllocFromItsOwnCharacters) {
  BSTR bstr = SysAllocString(L"hello world");
  ASSERT_TRUE(SysReAllocString(&bstr, bstr + 6));
  EXPECT_STREQ(bstr, L"world");
  EXPECT_EQ(SysStringLen(bstr), 5u);
  ASSERT_TRUE(SysReAllocStringLen(&bstr, bstr + 1, 2));
  EXPECT_EQ(SysStringLen(bstr), 2u);
  EXPECT_STREQ(bstr, L"or");
  // Without a source the string is resized and keeps what fits.
  ASSERT_TRUE(SysReAllocStringLen(&bstr, nullptr, 4));
  EXPECT_EQ(SysStringLen(bstr), 4u);
  EXPECT_EQ(std::wmemcmp(bstr, L"or\0\0", 4), 0);
  EXPECT_FALSE(SysReAllocString(nullptr, L"x"));
  SysFreeString(bstr);
}

TEST(ComBSTR, CopiesKeepEmbeddedNulsAndCompareWholly) {
  CComBSTR a(5, L"a\0b\0c");
  CComBSTR b(a);
  EXPECT_EQ(b.Length(), 5u);
  EXPECT_TRUE(a == b);
  CComBSTR c(5, L"a\0b\0d");
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a < c);
  CComBSTR empty;
  EXPECT_TRUE(empty == L"");
  EXPECT_TRUE(CComBSTR(L"") == empty);
}

TEST(ComBSTR, AppendIncludingItself) {
  CComBSTR s(L"ab");
  ASSERT_EQ(s.Append(L"cd"), S_OK);
  ASSERT_EQ(s.AppendBSTR(s), S_OK);
  EXPECT_TRUE(s == L"abcdabcd");
  s += CComBSTR(L"!");
  EXPECT_EQ(s.Length(), 9u);
  BSTR bstrOut = nullptr;
  ASSERT_EQ(s.CopyTo(&bstrOut), S_OK);
  EXPECT_STREQ(bstrOut, L"abcdabcd!");
  SysFreeString(bstrOut);
  BSTR bstrDetached = s.Detach();
  EXPECT_TRUE(!s);
  s.Attach(bstrDetached);
  EXPECT_EQ(s.Length(), 9u);
}

}  // namespace
