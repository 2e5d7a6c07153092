#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "COM/AtlBase.h"
#include "COM/OleAuto.h"
#include "TestObjects.h"

namespace {

CComVariant hNull() {
  CComVariant v;
  v.vt = VT_NULL;
  return v;
}

CComVariant hText(const OLECHAR* ipText, UINT iLen) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(ipText, iLen);
  return v;
}

struct ConversionRow {
  const char* mName;
  CComVariant mSource;
  VARTYPE mTarget;
  USHORT mFlags;
  HRESULT mExpectedHr;
  CComVariant mExpected;  // checked when the conversion succeeds
};

std::vector<ConversionRow> hRows() {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  return {
      // integers and reals
      {"I4ToBstr", CComVariant(42), VT_BSTR, 0, S_OK, CComVariant(L"42")},
      {"HalfToEvenDown", CComVariant(2.5), VT_I4, 0, S_OK, CComVariant(2)},
      {"HalfToEvenUp", CComVariant(3.5), VT_I4, 0, S_OK, CComVariant(4)},
      {"NegativeHalfToEven", CComVariant(-2.5), VT_I2, 0, S_OK, CComVariant(short(-2))},
      {"BelowHalf", CComVariant(2.4999), VT_I4, 0, S_OK, CComVariant(2)},
      {"I4TooBigForUI1", CComVariant(300), VT_UI1, 0, DISP_E_OVERFLOW, CComVariant()},
      {"NegativeToUI4", CComVariant(-1), VT_UI4, 0, DISP_E_OVERFLOW, CComVariant()},
      {"UI2TooBigForI2", CComVariant((unsigned short)65535), VT_I2, 0, DISP_E_OVERFLOW, CComVariant()},
      {"I2TooSmallForI1", CComVariant(short(-32768)), VT_I1, 0, DISP_E_OVERFLOW, CComVariant()},
      {"IntToUint", CComVariant(7, VT_INT), VT_UINT, 0, S_OK, CComVariant(7u, VT_UINT)},
      {"RealTooBigForI8", CComVariant(1e20), VT_I8, 0, DISP_E_OVERFLOW, CComVariant()},
      {"NaNToI4", CComVariant(kNaN), VT_I4, 0, DISP_E_OVERFLOW, CComVariant()},
      {"UI8MaxToI8", CComVariant(18446744073709551615ull), VT_I8, 0, DISP_E_OVERFLOW, CComVariant()},
      {"I8MinToBstr", CComVariant(-9223372036854775807ll - 1), VT_BSTR, 0, S_OK, CComVariant(L"-9223372036854775808")},
      {"UI8MaxToBstr", CComVariant(18446744073709551615ull), VT_BSTR, 0, S_OK, CComVariant(L"18446744073709551615")},
      {"R8TooBigForR4", CComVariant(1e39), VT_R4, 0, DISP_E_OVERFLOW, CComVariant()},
      {"R8ToR4", CComVariant(0.5), VT_R4, 0, S_OK, CComVariant(0.5f)},
      {"ErrorToI4", CComVariant(-5, VT_ERROR), VT_I4, 0, S_OK, CComVariant(-5)},
      // text to numbers
      {"TrimmedText", CComVariant(L" 123 "), VT_I2, 0, S_OK, CComVariant(short(123))},
      {"TrailingLetters", CComVariant(L"12a"), VT_I4, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"EmptyText", CComVariant(L""), VT_I4, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"NullBstr", CComVariant(static_cast<LPCOLESTR>(nullptr)), VT_R8, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"CommaIsNoPoint", CComVariant(L"1,5"), VT_R8, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"TextRealToInteger", CComVariant(L"2.5"), VT_I4, 0, S_OK, CComVariant(2)},
      {"TextExponent", CComVariant(L"-1.5E2"), VT_R8, 0, S_OK, CComVariant(-150.0)},
      {"TextI8MaxExact", CComVariant(L"9223372036854775807"), VT_I8, 0, S_OK, CComVariant(9223372036854775807ll)},
      {"TextTooBigForI8", CComVariant(L"99999999999999999999"), VT_I8, 0, DISP_E_OVERFLOW, CComVariant()},
      {"TextTooBigForR8", CComVariant(L"1e400"), VT_R8, 0, DISP_E_OVERFLOW, CComVariant()},
      {"TextTooSmallForR8", CComVariant(L"1e-400"), VT_R8, 0, S_OK, CComVariant(0.0)},
      {"TextWithNul", hText(L"1\0002", 3), VT_I4, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      // empty and null
      {"EmptyToI4", CComVariant(), VT_I4, 0, S_OK, CComVariant(0)},
      {"EmptyToBstr", CComVariant(), VT_BSTR, 0, S_OK, CComVariant(L"")},
      {"EmptyToBool", CComVariant(), VT_BOOL, 0, S_OK, CComVariant(false)},
      {"NullToI4", hNull(), VT_I4, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"NullToBstr", hNull(), VT_BSTR, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"NullToEmpty", hNull(), VT_EMPTY, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"NullToNull", hNull(), VT_NULL, 0, S_OK, hNull()},
      // booleans
      {"TrueToI4", CComVariant(true), VT_I4, 0, S_OK, CComVariant(-1)},
      {"TrueToBstr", CComVariant(true), VT_BSTR, 0, S_OK, CComVariant(L"-1")},
      {"FalseToBstr", CComVariant(false), VT_BSTR, 0, S_OK, CComVariant(L"0")},
      {"TrueToAlphaBstr", CComVariant(true), VT_BSTR, VARIANT_ALPHABOOL, S_OK, CComVariant(L"True")},
      {"FalseToAlphaBstr", CComVariant(false), VT_BSTR, VARIANT_ALPHABOOL | VARIANT_NOVALUEPROP, S_OK,
       CComVariant(L"False")},
      {"TextTrueAnyCase", CComVariant(L"TRUE"), VT_BOOL, 0, S_OK, CComVariant(true)},
      {"TextFalse", CComVariant(L"false"), VT_BOOL, 0, S_OK, CComVariant(false)},
      {"TextZeroIsFalse", CComVariant(L"0"), VT_BOOL, 0, S_OK, CComVariant(false)},
      {"TextNumberIsTrue", CComVariant(L"-3"), VT_BOOL, 0, S_OK, CComVariant(true)},
      {"TextYes", CComVariant(L"yes"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"NonZeroIsTrue", CComVariant(5), VT_BOOL, 0, S_OK, CComVariant(true)},
      // reals as text
      {"R8Tenth", CComVariant(0.1), VT_BSTR, 0, S_OK, CComVariant(L"0.1")},
      {"R8Third", CComVariant(1.0 / 3), VT_BSTR, 0, S_OK, CComVariant(L"0.333333333333333")},
      {"R8Whole", CComVariant(100.0), VT_BSTR, 0, S_OK, CComVariant(L"100")},
      {"R8Large", CComVariant(1e20), VT_BSTR, 0, S_OK, CComVariant(L"1E+20")},
      {"R8FifteenDigits", CComVariant(123456789012345678.0), VT_BSTR, 0, S_OK, CComVariant(L"1.23456789012346E+17")},
      {"R8NegativeZero", CComVariant(-0.0), VT_BSTR, 0, S_OK, CComVariant(L"0")},
      {"R4Tenth", CComVariant(0.1f), VT_BSTR, 0, S_OK, CComVariant(L"0.1")},
      {"R4Third", CComVariant(1.0f / 3), VT_BSTR, 0, S_OK, CComVariant(L"0.3333333")},
      // dates
      {"DateZero", CComVariant(0.0, VT_DATE), VT_BSTR, 0, S_OK, CComVariant(L"00:00:00")},
      {"DateOnly", CComVariant(45000.0, VT_DATE), VT_BSTR, 0, S_OK, CComVariant(L"2023-03-15")},
      {"DateAndTime", CComVariant(2.5, VT_DATE), VT_BSTR, 0, S_OK, CComVariant(L"1900-01-01 12:00:00")},
      {"TimeOnly", CComVariant(0.75, VT_DATE), VT_BSTR, 0, S_OK, CComVariant(L"18:00:00")},
      {"DateBeforeBase", CComVariant(-1.25, VT_DATE), VT_BSTR, 0, S_OK, CComVariant(L"1899-12-29 06:00:00")},
      {"DateOutOfRange", CComVariant(3e6, VT_DATE), VT_BSTR, 0, DISP_E_OVERFLOW, CComVariant()},
      {"TextDate", CComVariant(L"2023-03-15"), VT_DATE, 0, S_OK, CComVariant(45000.0, VT_DATE)},
      {"TextDateTime", CComVariant(L"1900-01-01 12:00:00"), VT_DATE, 0, S_OK, CComVariant(2.5, VT_DATE)},
      {"TextTime", CComVariant(L"18:00:00"), VT_DATE, 0, S_OK, CComVariant(0.75, VT_DATE)},
      {"TextDateBeforeBase", CComVariant(L"1899-12-29 06:00:00"), VT_DATE, 0, S_OK, CComVariant(-1.25, VT_DATE)},
      {"TextNoLeapDay", CComVariant(L"2023-02-29"), VT_DATE, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"TextBadHour", CComVariant(L"2023-03-15 25:00:00"), VT_DATE, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"TextNumberIsNoDate", CComVariant(L"2.5"), VT_DATE, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"NumberToDate", CComVariant(7), VT_DATE, 0, S_OK, CComVariant(7.0, VT_DATE)},
      {"NumberOutOfDateRange", CComVariant(3e6), VT_DATE, 0, DISP_E_OVERFLOW, CComVariant()},
      {"DateToI4", CComVariant(2.5, VT_DATE), VT_I4, 0, S_OK, CComVariant(2)},
      // types that do not convert
      {"CurrencyToI4", CComVariant(CY{{0, 0}}), VT_I4, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"I4ToDispatch", CComVariant(1), VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, CComVariant()},
      {"BadTarget", CComVariant(1), VARTYPE(0x7F), 0, DISP_E_BADVARTYPE, CComVariant()},
      {"ByrefTarget", CComVariant(1), VARTYPE(VT_I4 | VT_BYREF), 0, DISP_E_BADVARTYPE, CComVariant()},
  };
}

TEST(VariantChangeType, Table) {
  for (ConversionRow& row : hRows()) {
    SCOPED_TRACE(row.mName);
    CComVariant result;
    HRESULT hr = VariantChangeTypeEx(&result, &row.mSource, 0x0409, row.mFlags, row.mTarget);
    EXPECT_EQ(hr, row.mExpectedHr);
    if (SUCCEEDED(hr)) {
      EXPECT_EQ(result.vt, row.mExpected.vt);
      EXPECT_TRUE(result == row.mExpected) << "type " << result.vt;
    } else {
      EXPECT_EQ(result.vt, VT_EMPTY);
    }
  }
}

TEST(VariantChangeType, InPlaceReplacesAndFailureKeepsSource) {
  CComVariant v(L"42");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 42);
  ASSERT_EQ(v.ChangeType(VT_BSTR), S_OK);
  EXPECT_TRUE(v == CComVariant(L"42"));

  CComVariant text(L"not a number");
  EXPECT_EQ(VariantChangeType(&text, &text, 0, VT_R8), DISP_E_TYPEMISMATCH);
  EXPECT_TRUE(text == CComVariant(L"not a number"));
}

TEST(VariantChangeType, ByrefSourceIsRead) {
  LONG n = 17;
  VARIANT ref;
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &n;
  CComVariant result;
  ASSERT_EQ(VariantChangeType(&result, &ref, 0, VT_BSTR), S_OK);
  EXPECT_TRUE(result == CComVariant(L"17"));
  ASSERT_EQ(VariantChangeType(&result, &ref, 0, VT_I4), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 17);
}

TEST(VariantChangeType, InterfacesPassThrough) {
  CountingDispatch object;
  {
    CComVariant v(static_cast<IDispatch*>(&object));
    EXPECT_EQ(object.mnRef, 2);
    CComVariant unknown;
    ASSERT_EQ(VariantChangeType(&unknown, &v, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(unknown.vt, VT_UNKNOWN);
    EXPECT_EQ(unknown.punkVal, static_cast<IUnknown*>(&object));
    EXPECT_EQ(object.mnRef, 3);
    EXPECT_EQ(VariantChangeType(&unknown, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
  }
  EXPECT_EQ(object.mnRef, 1);
}

TEST(VariantCopy, DeepCopiesAndClearReleases) {
  CountingDispatch object;
  {
    CComVariant text(L"abc");
    CComVariant copy;
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_TRUE(copy == text);

    CComVariant dispatch(static_cast<IDispatch*>(&object));
    ASSERT_EQ(VariantCopy(&copy, &dispatch), S_OK);  // the copied string is freed
    EXPECT_EQ(object.mnRef, 3);
    ASSERT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(copy.vt, VT_EMPTY);
    EXPECT_EQ(object.mnRef, 2);

    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG i = 1;
    ASSERT_EQ(SafeArrayPutElement(psa, &i, CComBSTR(L"x").m_str), S_OK);
    VARIANT array;
    array.vt = VT_ARRAY | VT_BSTR;
    array.parray = psa;
    ASSERT_EQ(VariantCopy(&copy, &array), S_OK);
    EXPECT_NE(copy.parray, psa);
    BSTR bstrOut = nullptr;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &bstrOut), S_OK);
    EXPECT_STREQ(bstrOut, L"x");
    SysFreeString(bstrOut);
    ASSERT_EQ(VariantClear(&array), S_OK);

    // Copying onto itself changes nothing.
    ASSERT_EQ(VariantCopy(&text, &text), S_OK);
    EXPECT_TRUE(text == CComVariant(L"abc"));
  }
  EXPECT_EQ(object.mnRef, 1);
}

TEST(VariantCopy, IndirectCopyFollowsOneReference) {
  BSTR bstr = SysAllocString(L"shared");
  VARIANT ref;
  ref.vt = VT_BSTR | VT_BYREF;
  ref.pbstrVal = &bstr;
  CComVariant plain;
  ASSERT_EQ(VariantCopy(&plain, &ref), S_OK);
  EXPECT_EQ(plain.vt, VT_BSTR | VT_BYREF);  // a plain copy keeps the reference
  plain.vt = VT_EMPTY;
  ASSERT_EQ(VariantCopyInd(&plain, &ref), S_OK);
  EXPECT_EQ(plain.vt, VT_BSTR);
  EXPECT_NE(plain.bstrVal, bstr);
  EXPECT_STREQ(plain.bstrVal, L"shared");
  SysFreeString(bstr);
}

TEST(Variant, RefusesBadTypesAndLockedArrays) {
  VARIANT bad;
  bad.vt = 0x7F;
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
  CComVariant result;
  EXPECT_EQ(VariantCopy(&result, &bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantChangeType(&result, &bad, 0, VT_I4), DISP_E_BADVARTYPE);
  EXPECT_EQ(result.vt, VT_EMPTY);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);

  VARIANT array;
  array.vt = VT_ARRAY | VT_I4;
  array.parray = SafeArrayCreateVector(VT_I4, 0, 4);
  void* pData = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array.parray, &pData), S_OK);
  EXPECT_EQ(VariantClear(&array), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(array.vt, VT_ARRAY | VT_I4);
  ASSERT_EQ(SafeArrayUnaccessData(array.parray), S_OK);
  EXPECT_EQ(VariantClear(&array), S_OK);
}

TEST(ComVariant, ValueSemantics) {
  std::vector<CComVariant> values;
  values.emplace_back(L"text");
  values.emplace_back(3);
  values.push_back(values[0]);
  EXPECT_TRUE(values[2] == CComVariant(L"text"));
  CComVariant moved(std::move(values[0]));
  EXPECT_EQ(values[0].vt, VT_EMPTY);
  EXPECT_TRUE(moved == CComVariant(L"text"));
  moved = 2.5;
  EXPECT_EQ(moved.vt, VT_R8);
  moved = L"again";
  EXPECT_TRUE(moved == CComVariant(L"again"));
  VARIANT out;
  out.vt = VT_EMPTY;
  ASSERT_EQ(moved.Detach(&out), S_OK);
  EXPECT_EQ(moved.vt, VT_EMPTY);
  ASSERT_EQ(moved.Attach(&out), S_OK);
  EXPECT_EQ(out.vt, VT_EMPTY);
  EXPECT_TRUE(moved == CComVariant(L"again"));
}

}  // namespace
