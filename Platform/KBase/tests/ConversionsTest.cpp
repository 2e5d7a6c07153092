#include "KBase/Conversions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const GUID kSample = {0x8107C327, 0xDD99, 0x11D3, {0xB9, 0x81, 0x00, 0xC0, 0x4F, 0x22, 0x33, 0xEA}};

TEST(Guid, TextFormIsThirtyTwoUpperCaseDigits) {
  EXPECT_EQ(KBase::Guid2String(kSample), L"8107C327DD9911D3B98100C04F2233EA");
  EXPECT_EQ(KBase::Guid2String(GUID_NULL), L"00000000000000000000000000000000");
  const GUID lMax = {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  EXPECT_EQ(KBase::Guid2String(lMax), L"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
}

TEST(Guid, AcceptedTextForms) {
  const wchar_t* lTexts[] = {
      L"8107C327DD9911D3B98100C04F2233EA",
      L"8107c327dd9911d3b98100c04f2233ea",
      L"8107C327-DD99-11D3-B981-00C04F2233EA",
      L"{8107C327-DD99-11D3-B981-00C04F2233EA}",
      L"{8107c327-dd99-11d3-b981-00c04f2233ea}",
  };
  for (const wchar_t* lpText : lTexts) {
    GUID lGuid = GUID_NULL;
    EXPECT_TRUE(KBase::String2Guid(lpText, lGuid)) << lpText;
    EXPECT_EQ(lGuid, kSample) << lpText;
  }
}

TEST(Guid, RejectedTextForms) {
  const wchar_t* lTexts[] = {
      L"",
      L"8107C327DD9911D3B98100C04F2233E",                // 31 digits
      L"8107C327DD9911D3B98100C04F2233EA0",              // 33 digits
      L"8107C327DD9911D3B98100C04F2233EG",               // not hex
      L" 8107C327DD9911D3B98100C04F2233EA",              // blank
      L"8107C327-DD99-11D3-B98100C04F2233EA",            // dash missing
      L"8107C327-DD99-11D3-B981-00C04F2233E-",           // dash in a digit place
      L"8107C327DD99-11D3-B981-00C04F2233EA-",           // dashes moved
      L"{8107C327-DD99-11D3-B981-00C04F2233EA",          // brace unmatched
      L"(8107C327-DD99-11D3-B981-00C04F2233EA)",         // wrong brackets
      L"{8107C327DD9911D3B98100C04F2233EA}",             // braces without dashes
      L"{8107C327-DD99-11D3-B981-00C04F2233EA}x",        // trailing text
      L"0x8107C327DD9911D3B98100C04F2233",               // prefix
      L"+107C327DD9911D3B98100C04F2233EA",               // sign
      L"8107C327DD9911D3B98100C04F2233\u0661A",          // non-ASCII digit
  };
  for (const wchar_t* lpText : lTexts) {
    GUID lGuid = kSample;
    EXPECT_FALSE(KBase::String2Guid(lpText, lGuid)) << lpText;
    EXPECT_EQ(lGuid, GUID_NULL) << lpText;
  }
  GUID lGuid = kSample;
  EXPECT_FALSE(KBase::String2Guid(nullptr, lGuid));
  EXPECT_EQ(lGuid, GUID_NULL);
}

TEST(Guid, CreatedIdsAreVersion4AndRoundTrip) {
  std::set<GUID> lSeen;
  for (int i = 0; i < 1000; ++i) {
    GUID lGuid;
    KBase::CreateGUID(lGuid);
    EXPECT_EQ(lGuid.Data3 >> 12, 4);
    EXPECT_EQ(lGuid.Data4[0] & 0xC0, 0x80);
    const KBase::String lText = KBase::Guid2String(lGuid);
    GUID lBack;
    ASSERT_TRUE(KBase::String2Guid(lText.c_str(), lBack));
    EXPECT_EQ(KBase::CompareGUID(lBack, lGuid), 0);
    lSeen.insert(lGuid);
  }
  EXPECT_EQ(lSeen.size(), 1000u);
}

TEST(Guid, CompareIsFieldWise) {
  struct Case {
    GUID mLeft;
    GUID mRight;
    int mExpected;
  };
  const Case lCases[] = {
      {kSample, kSample, 0},
      {{1, 0, 0, {}}, {2, 0, 0, {}}, -1},
      // Data1 decides before the later fields, and is compared as a number
      // (little-endian bytes would order these the other way).
      {{0x00000100, 9, 9, {9}}, {0x00000001, 0, 0, {0}}, 1},
      {{1, 0x0100, 0, {}}, {1, 0x0001, 0, {}}, 1},
      {{1, 1, 0x0001, {}}, {1, 1, 0x0100, {}}, -1},
      {{1, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0x80}}, {1, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0x7F}}, 1},
      {{1, 1, 1, {0x01, 0xFF}}, {1, 1, 1, {0x02, 0x00}}, -1},
  };
  for (const Case& lrCase : lCases) {
    EXPECT_EQ(KBase::CompareGUID(lrCase.mLeft, lrCase.mRight), lrCase.mExpected);
    EXPECT_EQ(KBase::CompareGUID(lrCase.mRight, lrCase.mLeft), -lrCase.mExpected);
    // Agrees with the order sorted containers use.
    EXPECT_EQ(lrCase.mLeft < lrCase.mRight, lrCase.mExpected < 0);
  }
}

TEST(NumberText, DecimalAndHexForms) {
  EXPECT_EQ(KBase::ToDecimalWString(0), L"0");
  EXPECT_EQ(KBase::ToDecimalWString(-42), L"-42");
  EXPECT_EQ(KBase::ToDecimalWString(INT32_MAX), L"2147483647");
  EXPECT_EQ(KBase::ToDecimalWString(INT32_MIN), L"-2147483648");
  EXPECT_EQ(KBase::ToDecimal64WString(INT64_MAX), L"9223372036854775807");
  EXPECT_EQ(KBase::ToDecimal64WString(INT64_MIN), L"-9223372036854775808");
  EXPECT_EQ(KBase::ToHexUpperWString(0), L"0");
  EXPECT_EQ(KBase::ToHexUpperWString(0x1F), L"1F");
  EXPECT_EQ(KBase::ToHexUpperWString(0x80041B01), L"80041B01");
  EXPECT_EQ(KBase::ToHexUpperWString(0xFFFFFFFF), L"FFFFFFFF");
}

TEST(NumberText, DecimalToInt) {
  struct Case {
    const wchar_t* mpText;
    bool mOk;
    int32_t mValue;
  };
  const Case lCases[] = {
      {L"0", true, 0},
      {L"123", true, 123},
      {L"+7", true, 7},
      {L"-7", true, -7},
      {L"-0", true, 0},
      {L"000042", true, 42},
      {L"2147483647", true, INT32_MAX},
      {L"-2147483648", true, INT32_MIN},
      {L"2147483648", false, 0},
      {L"-2147483649", false, 0},
      {L"99999999999999999999999", false, 0},
      {L"", false, 0},
      {L"-", false, 0},
      {L"+", false, 0},
      {L"--1", false, 0},
      {L" 1", false, 0},
      {L"1 ", false, 0},
      {L"1.5", false, 0},
      {L"0x10", false, 0},
      {L"12a", false, 0},
      {L"\u0661", false, 0},  // Arabic-Indic digit one
      {nullptr, false, 0},
  };
  for (const Case& lrCase : lCases) {
    int32_t lValue = 99;
    EXPECT_EQ(KBase::DecimalToInt(lrCase.mpText, lValue), lrCase.mOk) << (lrCase.mpText ? lrCase.mpText : L"(null)");
    EXPECT_EQ(lValue, lrCase.mValue) << (lrCase.mpText ? lrCase.mpText : L"(null)");
  }
}

TEST(NumberText, DecimalToInt64RoundTripsTheLimits) {
  struct Case {
    const wchar_t* mpText;
    bool mOk;
    int64_t mValue;
  };
  const Case lCases[] = {
      {L"9223372036854775807", true, INT64_MAX},
      {L"-9223372036854775808", true, INT64_MIN},
      {L"9223372036854775808", false, 0},
      {L"-9223372036854775809", false, 0},
      {L"18446744073709551616", false, 0},
      {L"-12345678901234", true, -12345678901234},
      {L"1!", false, 0},
      {L"", false, 0},
      {nullptr, false, 0},
  };
  for (const Case& lrCase : lCases) {
    int64_t lValue = 99;
    EXPECT_EQ(KBase::DecimalToInt64(lrCase.mpText, lValue), lrCase.mOk) << (lrCase.mpText ? lrCase.mpText : L"(null)");
    EXPECT_EQ(lValue, lrCase.mValue);
  }
  for (int64_t lValue : {INT64_MIN, int64_t{-1}, int64_t{0}, INT64_MAX}) {
    int64_t lBack = 1;
    ASSERT_TRUE(KBase::DecimalToInt64(KBase::ToDecimal64WString(lValue).c_str(), lBack));
    EXPECT_EQ(lBack, lValue);
  }
}

TEST(NumberText, HexToUnsignedInt) {
  struct Case {
    const wchar_t* mpText;
    bool mAllowPrefix;
    bool mOk;
    uint32_t mValue;
  };
  const Case lCases[] = {
      {L"0", false, true, 0},
      {L"1f", false, true, 0x1F},
      {L"80041B01", false, true, 0x80041B01},
      {L"FFFFFFFF", false, true, 0xFFFFFFFF},
      {L"00000000FFFFFFFF", false, true, 0xFFFFFFFF},
      {L"100000000", false, false, 0},
      {L"0x1F", false, false, 0},
      {L"0x1F", true, true, 0x1F},
      {L"0X1f", true, true, 0x1F},
      {L"1F", true, true, 0x1F},
      {L"0x", true, false, 0},
      {L"0x0x1", true, false, 0},
      {L"", true, false, 0},
      {L"-1", false, false, 0},
      {L"+1", false, false, 0},
      {L"1G", false, false, 0},
      {L" 1", false, false, 0},
      {nullptr, true, false, 0},
  };
  for (const Case& lrCase : lCases) {
    uint32_t lValue = 99;
    EXPECT_EQ(KBase::HexToUnsignedInt(lrCase.mpText, lrCase.mAllowPrefix, lValue), lrCase.mOk)
        << (lrCase.mpText ? lrCase.mpText : L"(null)");
    EXPECT_EQ(lValue, lrCase.mValue);
  }
}

TEST(NumberText, LocaleNeutralStringToDouble) {
  struct Case {
    const wchar_t* mpText;
    bool mOk;
    double mValue;
  };
  const Case lCases[] = {
      {L"0", true, 0},
      {L"1.5", true, 1.5},
      {L"-2.25", true, -2.25},
      {L"+3", true, 3},
      {L".5", true, 0.5},
      {L"5.", true, 5},
      {L"1e3", true, 1000},
      {L"-1.5E-2", true, -0.015},
      {L"  42.5  ", true, 42.5},
      {L"\t7\n", true, 7},
      {L"1,5", false, 0},
      {L"1.5.1", false, 0},
      {L"", false, 0},
      {L"   ", false, 0},
      {L".", false, 0},
      {L"-", false, 0},
      {L"+-1", false, 0},
      {L"--1", false, 0},
      {L"1e", false, 0},
      {L"inf", false, 0},
      {L"-nan", false, 0},
      {L"0x1p3", false, 0},
      {L"1e999", false, 0},
      {L"1 2", false, 0},
      {L"\u0661", false, 0},
      {nullptr, false, 0},
  };
  for (const Case& lrCase : lCases) {
    double lValue = 99;
    EXPECT_EQ(KBase::LocaleNeutralStringToDouble(lrCase.mpText, lValue), lrCase.mOk)
        << (lrCase.mpText ? lrCase.mpText : L"(null)");
    EXPECT_DOUBLE_EQ(lValue, lrCase.mValue) << (lrCase.mpText ? lrCase.mpText : L"(null)");
  }
}

TEST(Utf8, DecodesValidText) {
  struct Case {
    std::string mUtf8;
    std::wstring mWide;
  };
  const Case lCases[] = {
      {"", L""},
      {"plain", L"plain"},
      {"caf\xC3\xA9", L"caf\u00E9"},
      {"\xE2\x82\xAC 5", L"\u20AC 5"},
      {"\xF0\x9F\x98\x80", L"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
      {"\xEF\xBB\xBF", L"\uFEFF"},
      {"\xED\x9F\xBF", L"\uD7FF"},
      {"\xEE\x80\x80", L"\uE000"},
  };
  for (const Case& lrCase : lCases) {
    EXPECT_EQ(KBase::UTF8ToWideChar(lrCase.mUtf8.c_str()).c_str(), lrCase.mWide);
    EXPECT_EQ(KBase::WideCharToUTF8(lrCase.mWide.c_str()), lrCase.mUtf8);
  }
}

TEST(Utf8, ReplacesInvalidSequences) {
  struct Case {
    const char* mpName;
    std::string mUtf8;
    std::wstring mWide;
  };
  const Case lCases[] = {
      {"lone continuation", "a\x80z", L"a\uFFFDz"},
      {"two continuations", "\x80\xBF", L"\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
      {"overlong four bytes", "\xF0\x80\x80\xAF", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead F5", "\xF5\x80", L"\uFFFD\uFFFD"},
      {"invalid lead FF", "x\xFFy", L"x\uFFFDy"},
      {"truncated at end", "ab\xE2\x82", L"ab\uFFFD"},
      {"truncated before ASCII", "\xE2\x82z", L"\uFFFDz"},
      {"truncated four bytes", "\xF0\x9F\x98", L"\uFFFD"},
      {"lead then lead", "\xC3\xC3\xA9", L"\uFFFD\u00E9"},
  };
  for (const Case& lrCase : lCases) {
    EXPECT_EQ(KBase::UTF8ToWideChar(lrCase.mUtf8.data(), lrCase.mUtf8.size()).c_str(), lrCase.mWide) << lrCase.mpName;
  }
}

TEST(Utf8, CountedFormsReadExactlyTheLength) {
  const char lBytes[] = {'a', '\0', 'b', '\xC3'};
  // The length ends the text in the middle of a sequence: nothing past it is read.
  EXPECT_EQ(KBase::UTF8ToWideChar(lBytes, 4), KBase::String(L"a\0b\uFFFD", 4));
  EXPECT_EQ(KBase::UTF8ToWideChar(lBytes, 1), L"a");
  const wchar_t lWide[] = {L'x', L'\0', L'y'};
  EXPECT_EQ(KBase::WideCharToUTF8(lWide, 3), std::string("x\0y", 3));
  EXPECT_EQ(KBase::UTF8ToWideChar(nullptr), L"");
  EXPECT_EQ(KBase::UTF8ToWideChar(nullptr, 10), L"");
  EXPECT_EQ(KBase::WideCharToUTF8(nullptr), "");
  EXPECT_EQ(KBase::WideCharToUTF8(nullptr, 10), "");
}

TEST(Utf8, EncodingReplacesNonScalarValues) {
  const wchar_t lWide[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF),
                           static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1), L'z'};
  EXPECT_EQ(KBase::WideCharToUTF8(lWide, 6), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz");
}

}  // namespace
