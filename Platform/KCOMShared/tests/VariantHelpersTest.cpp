#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KCOMShared/BigDecimal.h"
#include "KCOMShared/SimplifyVariant.h"
#include "QRVIncludes/IQRVBigDecimal.h"

namespace {

TEST(CreateBigDecimalTest, MakesOneFromDecimalTextOnly) {
  struct Case {
    const wchar_t* mText;
    HRESULT mResult;
  };
  const Case lCases[] = {
      {L"42", S_OK},          {L"-0.001", S_OK},       {L"9.99E+300", S_OK},
      {nullptr, E_INVALIDARG}, {L"", E_INVALIDARG},    {L"4 2", E_INVALIDARG},
      {L"1.2.3", E_INVALIDARG}, {L"abc", E_INVALIDARG}, {L"1e", E_INVALIDARG},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mText != nullptr ? c.mText : L"(null)");
    IQRVBigDecimal* lpDecimal = reinterpret_cast<IQRVBigDecimal*>(1);
    ASSERT_EQ(KCOMShared::CreateBigDecimal(c.mText, &lpDecimal), c.mResult);
    if (FAILED(c.mResult)) {
      EXPECT_EQ(lpDecimal, nullptr);
      continue;
    }
    ASSERT_NE(lpDecimal, nullptr);
    CComBSTR lText;
    EXPECT_EQ(lpDecimal->get_StringValue(&lText), S_OK);
    EXPECT_EQ(std::wstring(lText.m_str), c.mText);
    EXPECT_EQ(lpDecimal->Release(), 0u);  // the caller's one reference
  }
  EXPECT_EQ(KCOMShared::CreateBigDecimal(L"1", nullptr), E_POINTER);
}

// What a simplified copy must hold.
struct Expected {
  VARTYPE mType;
  long long mInteger = 0;     // VT_I4, VT_I2, VT_UI4, VT_I8, VT_ERROR, VT_BOOL
  double mDouble = 0;         // VT_R8
  const wchar_t* mText = nullptr;  // VT_BSTR
  IUnknown* mpObject = nullptr;    // VT_UNKNOWN, VT_DISPATCH
};

void hExpect(const VARIANT& irOut, const Expected& irExpected) {
  ASSERT_EQ(irOut.vt, irExpected.mType);
  switch (irOut.vt) {
    case VT_I4: EXPECT_EQ(irOut.lVal, irExpected.mInteger); break;
    case VT_I2: case VT_BOOL: EXPECT_EQ(irOut.iVal, irExpected.mInteger); break;
    case VT_UI4: EXPECT_EQ(irOut.ulVal, static_cast<ULONG>(irExpected.mInteger)); break;
    case VT_I8: EXPECT_EQ(irOut.llVal, irExpected.mInteger); break;
    case VT_ERROR: EXPECT_EQ(irOut.scode, irExpected.mInteger); break;
    case VT_R8:
      if (std::isnan(irExpected.mDouble)) {
        EXPECT_TRUE(std::isnan(irOut.dblVal));
      } else {
        EXPECT_EQ(irOut.dblVal, irExpected.mDouble);
      }
      break;
    case VT_BSTR: EXPECT_EQ(std::wstring(irOut.bstrVal), irExpected.mText); break;
    case VT_UNKNOWN: case VT_DISPATCH: EXPECT_EQ(irOut.punkVal, irExpected.mpObject); break;
    default: break;
  }
}

TEST(SimplifyVariantTest, ReducesToIndexTypes) {
  IQRVBigDecimal* lpObject = nullptr;
  ASSERT_EQ(KCOMShared::CreateBigDecimal(L"1", &lpObject), S_OK);
  CComBSTR lText(L"Sales");
  // What the by-reference cases point at.
  LONG lLong = 12;
  SHORT lShort = -3;
  BSTR lRefText = lText.m_str;
  VARIANT lInner;
  VariantInit(&lInner);
  lInner.vt = VT_R8;
  lInner.dblVal = 2.0;

  auto hMake = [](VARTYPE iType, auto iSet) {
    VARIANT lValue;
    std::memset(&lValue, 0, sizeof(lValue));
    lValue.vt = iType;
    iSet(lValue);
    return lValue;
  };
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* mName;
    VARIANT mIn;
    bool mReduce;
    Expected mOut;
  };
  // clang-format off
  const std::vector<Case> lCases = {
      {"empty", hMake(VT_EMPTY, [](VARIANT&) {}), true, {VT_EMPTY}},
      {"i1", hMake(VT_I1, [](VARIANT& v) { v.cVal = -5; }), true, {VT_I4, -5}},
      {"ui1", hMake(VT_UI1, [](VARIANT& v) { v.bVal = 200; }), true, {VT_I4, 200}},
      {"i2", hMake(VT_I2, [](VARIANT& v) { v.iVal = -300; }), true, {VT_I4, -300}},
      {"ui2", hMake(VT_UI2, [](VARIANT& v) { v.uiVal = 65535; }), true, {VT_I4, 65535}},
      {"int", hMake(VT_INT, [](VARIANT& v) { v.intVal = 7; }), true, {VT_I4, 7}},
      {"ui4 small", hMake(VT_UI4, [](VARIANT& v) { v.ulVal = 12; }), true, {VT_I4, 12}},
      {"ui4 large", hMake(VT_UI4, [](VARIANT& v) { v.ulVal = 4000000000u; }), true, {VT_UI4, 4000000000ll}},
      {"i8 small", hMake(VT_I8, [](VARIANT& v) { v.llVal = -2; }), true, {VT_I4, -2}},
      {"i8 large", hMake(VT_I8, [](VARIANT& v) { v.llVal = 1ll << 40; }), true, {VT_I8, 1ll << 40}},
      {"ui8", hMake(VT_UI8, [](VARIANT& v) { v.ullVal = 5; }), true, {VT_I4, 5}},
      {"r8 whole", hMake(VT_R8, [](VARIANT& v) { v.dblVal = 3.0; }), true, {VT_I4, 3}},
      {"r8 int min", hMake(VT_R8, [](VARIANT& v) { v.dblVal = -2147483648.0; }), true, {VT_I4, -2147483648ll}},
      {"r8 fraction", hMake(VT_R8, [](VARIANT& v) { v.dblVal = 2.5; }), true, {VT_R8, 0, 2.5}},
      {"r8 too big", hMake(VT_R8, [](VARIANT& v) { v.dblVal = 2147483648.0; }), true, {VT_R8, 0, 2147483648.0}},
      {"r8 nan", hMake(VT_R8, [kNaN](VARIANT& v) { v.dblVal = kNaN; }), true, {VT_R8, 0, kNaN}},
      {"r4 whole", hMake(VT_R4, [](VARIANT& v) { v.fltVal = 4.0f; }), true, {VT_I4, 4}},
      {"bool", hMake(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), true, {VT_BOOL, -1}},
      {"error", hMake(VT_ERROR, [](VARIANT& v) { v.scode = DISP_E_PARAMNOTFOUND; }), true,
       {VT_ERROR, static_cast<long long>(DISP_E_PARAMNOTFOUND)}},
      {"text", hMake(VT_BSTR, [&](VARIANT& v) { v.bstrVal = lText.m_str; }), true, {VT_BSTR, 0, 0, L"Sales"}},
      {"dispatch", hMake(VT_DISPATCH, [&](VARIANT& v) { v.pdispVal = lpObject; }), true,
       {VT_UNKNOWN, 0, 0, nullptr, lpObject}},
      {"unknown", hMake(VT_UNKNOWN, [&](VARIANT& v) { v.punkVal = lpObject; }), true,
       {VT_UNKNOWN, 0, 0, nullptr, lpObject}},
      {"null dispatch", hMake(VT_DISPATCH, [](VARIANT&) {}), true, {VT_UNKNOWN, 0, 0, nullptr, nullptr}},
      {"ref i4", hMake(VT_I4 | VT_BYREF, [&](VARIANT& v) { v.plVal = &lLong; }), true, {VT_I4, 12}},
      {"ref i2", hMake(VT_I2 | VT_BYREF, [&](VARIANT& v) { v.piVal = &lShort; }), true, {VT_I4, -3}},
      {"ref text", hMake(VT_BSTR | VT_BYREF, [&](VARIANT& v) { v.pbstrVal = &lRefText; }), true,
       {VT_BSTR, 0, 0, L"Sales"}},
      {"ref variant", hMake(VT_VARIANT | VT_BYREF, [&](VARIANT& v) { v.pvarVal = &lInner; }), true, {VT_I4, 2}},
      // Without reduction only references are followed.
      {"plain ref i2", hMake(VT_I2 | VT_BYREF, [&](VARIANT& v) { v.piVal = &lShort; }), false, {VT_I2, -3}},
      {"plain ref variant", hMake(VT_VARIANT | VT_BYREF, [&](VARIANT& v) { v.pvarVal = &lInner; }), false,
       {VT_R8, 0, 2.0}},
      {"plain dispatch", hMake(VT_DISPATCH, [&](VARIANT& v) { v.pdispVal = lpObject; }), false,
       {VT_DISPATCH, 0, 0, nullptr, lpObject}},
  };
  // clang-format on
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    CComVariant lOut(L"overwritten");  // a value that must be released, not leaked
    ASSERT_EQ(KCOMShared::SimplifyVariant(&c.mIn, &lOut, c.mReduce), S_OK);
    hExpect(lOut, c.mOut);
    // The copy owns its text: never the caller's string.
    if (lOut.vt == VT_BSTR) {
      EXPECT_NE(lOut.bstrVal, lText.m_str);
    }
  }
  // Every copy of the object took a reference and gave it back when cleared.
  EXPECT_EQ(lpObject->AddRef(), 2u);
  lpObject->Release();
  EXPECT_EQ(lpObject->Release(), 0u);
}

TEST(SimplifyVariantTest, RefusesBadInputAndWorksInPlace) {
  LONG lLong = 9;
  VARIANT lRefToLong;
  VariantInit(&lRefToLong);
  lRefToLong.vt = VT_I4 | VT_BYREF;
  lRefToLong.plVal = &lLong;

  struct Case {
    const char* mName;
    VARTYPE mType;
    void* mpRef;
  };
  const Case lCases[] = {
      {"null reference", VT_I4 | VT_BYREF, nullptr},
      {"reference to a reference", VT_VARIANT | VT_BYREF, &lRefToLong},
      {"bare VT_VARIANT", VT_VARIANT, nullptr},
      {"unknown type", 0x0FFF, nullptr},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    VARIANT lIn;
    VariantInit(&lIn);
    lIn.vt = c.mType;
    lIn.byref = c.mpRef;
    CComVariant lOut(7);
    EXPECT_EQ(KCOMShared::SimplifyVariant(&lIn, &lOut, true), E_INVALIDARG);
    EXPECT_EQ(lOut.vt, VT_I4);  // untouched
    EXPECT_EQ(lOut.lVal, 7);
  }
  CComVariant lOut;
  EXPECT_EQ(KCOMShared::SimplifyVariant(nullptr, &lOut, true), E_INVALIDARG);
  EXPECT_EQ(KCOMShared::SimplifyVariant(&lRefToLong, nullptr, true), E_INVALIDARG);

  // The variant may be its own copy.
  CComVariant lSelf(L"Region");
  EXPECT_EQ(KCOMShared::SimplifyVariant(&lSelf, &lSelf, true), S_OK);
  ASSERT_EQ(lSelf.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(lSelf.bstrVal), L"Region");
  EXPECT_EQ(KCOMShared::SimplifyVariant(&lRefToLong, &lRefToLong, true), S_OK);
  EXPECT_EQ(lRefToLong.vt, VT_I4);
  EXPECT_EQ(lRefToLong.lVal, 9);
}

}  // namespace
