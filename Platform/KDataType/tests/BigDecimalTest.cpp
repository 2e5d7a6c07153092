#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KDataType/BigDecimal.h"
#include "QRVIncludes/IQRVBigDecimal.h"

namespace {

TEST(BigDecimalTest, RecognisesDecimalText) {
  struct Case {
    const wchar_t* mText;
    bool mDecimal;
  };
  const Case lCases[] = {
      {L"0", true},         {L"-12", true},        {L"+7", true},          {L"3.14159", true},
      {L"-0.5", true},      {L"1e10", true},       {L"1.25E-3", true},     {L"6e+2", true},
      {L"123456789012345678901234567890.000000000000000000001", true},
      {nullptr, false},     {L"", false},          {L"-", false},          {L"+", false},
      {L".5", false},       {L"1.", false},        {L"1.2.3", false},      {L"1e", false},
      {L"1e+", false},      {L"e5", false},        {L" 1", false},         {L"1 ", false},
      {L"1,5", false},      {L"0x10", false},      {L"NaN", false},        {L"inf", false},
      {L"--1", false},      {L"1e5.0", false},     {L"\x0661", false},  // a non-ASCII digit
  };
  for (const Case& c : lCases)
    EXPECT_EQ(KDataType::IsDecimalText(c.mText), c.mDecimal) << (c.mText != nullptr ? c.mText : L"(null)");
}

TEST(BigDecimalTest, KeepsItsTextAndCountsReferences) {
  IQRVBigDecimal* lpDecimal = nullptr;
  ASSERT_EQ(KDataType::CreateBigDecimalObject(&lpDecimal), S_OK);
  ASSERT_NE(lpDecimal, nullptr);

  // A new one has no value.
  BSTR lText = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(lpDecimal->get_StringValue(&lText), S_OK);
  EXPECT_EQ(lText, nullptr);

  CComBSTR lValue(L"-1234.5e-7");
  EXPECT_EQ(lpDecimal->put_StringValue(lValue), S_OK);
  // Refused text leaves the value as it was.
  CComBSTR lBad(L"12abc");
  EXPECT_EQ(lpDecimal->put_StringValue(lBad), E_INVALIDARG);
  EXPECT_EQ(lpDecimal->put_StringValue(nullptr), E_INVALIDARG);
  CComBSTR lRead;
  EXPECT_EQ(lpDecimal->get_StringValue(&lRead), S_OK);
  EXPECT_EQ(std::wstring(lRead.m_str), L"-1234.5e-7");
  EXPECT_EQ(lpDecimal->get_StringValue(nullptr), E_POINTER);

  // Faces: IUnknown, IDispatch and its own; nothing else.
  for (const IID* lpIID : {&IID_IUnknown, &IID_IDispatch, &IID_IQRVBigDecimal}) {
    IUnknown* lpFace = nullptr;
    EXPECT_EQ(lpDecimal->QueryInterface(*lpIID, reinterpret_cast<void**>(&lpFace)), S_OK);
    ASSERT_NE(lpFace, nullptr);
    EXPECT_EQ(lpFace, static_cast<IUnknown*>(lpDecimal));
    EXPECT_EQ(lpFace->Release(), 1u);
  }
  void* lpOther = reinterpret_cast<void*>(1);
  EXPECT_EQ(lpDecimal->QueryInterface(IID_IQRVTime, &lpOther), E_NOINTERFACE);
  EXPECT_EQ(lpOther, nullptr);

  EXPECT_EQ(lpDecimal->AddRef(), 2u);
  EXPECT_EQ(lpDecimal->Release(), 1u);
  EXPECT_EQ(lpDecimal->Release(), 0u);  // freed here; LeakSanitizer checks it and its text
  EXPECT_EQ(KDataType::CreateBigDecimalObject(nullptr), E_POINTER);
}

// Threads writing and reading one value: every read is one of the values
// written, whole.
TEST(BigDecimalTest, ConcurrentReadersSeeWholeValues) {
  IQRVBigDecimal* lpDecimal = nullptr;
  ASSERT_EQ(KDataType::CreateBigDecimalObject(&lpDecimal), S_OK);
  const std::wstring kValues[] = {L"1", L"-2.5", L"123456789012345678901234567890.125", L"7e-3"};
  std::vector<int> lWrong(4, 0);
  std::vector<std::thread> lThreads;
  for (int t = 0; t < 4; ++t) {
    lThreads.emplace_back([&, t] {
      CComBSTR lMine(kValues[t].c_str());
      for (int i = 0; i < 2000; ++i) {
        if (i % 2 == 0) {
          if (lpDecimal->put_StringValue(lMine) != S_OK) ++lWrong[static_cast<size_t>(t)];
          continue;
        }
        CComBSTR lRead;
        if (lpDecimal->get_StringValue(&lRead) != S_OK || lRead.m_str == nullptr) {
          ++lWrong[static_cast<size_t>(t)];
          continue;
        }
        const std::wstring lText(lRead.m_str, lRead.Length());
        bool lKnown = false;
        for (const std::wstring& lr : kValues) lKnown = lKnown || lr == lText;
        if (!lKnown) ++lWrong[static_cast<size_t>(t)];
      }
    });
  }
  for (std::thread& lr : lThreads) lr.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(lWrong[static_cast<size_t>(t)], 0) << t;
  EXPECT_EQ(lpDecimal->Release(), 0u);
}

}  // namespace
