#include <gtest/gtest.h>

#include "COM/AtlBase.h"
#include "COM/OleAuto.h"
#include "TestObjects.h"

namespace {

// Dimension 1: 3 elements from 1; dimension 2: 2 elements from -1.
class TwoDimensions : public ::testing::Test {
 protected:
  void SetUp() override {
    SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, -1}};
    mpArray = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(mpArray, nullptr);
  }
  void TearDown() override { EXPECT_EQ(SafeArrayDestroy(mpArray), S_OK); }

  SAFEARRAY* mpArray = nullptr;
};

TEST_F(TwoDimensions, BoundsPerDimension) {
  EXPECT_EQ(SafeArrayGetDim(mpArray), 2u);
  EXPECT_EQ(SafeArrayGetElemsize(mpArray), 4u);
  VARTYPE vt = VT_EMPTY;
  ASSERT_EQ(SafeArrayGetVartype(mpArray, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);
  struct {
    UINT mnDim;
    LONG mnLower;
    LONG mnUpper;
  } const kBounds[] = {{1, 1, 3}, {2, -1, 0}};
  for (const auto& b : kBounds) {
    LONG nLower = 0, nUpper = 0;
    ASSERT_EQ(SafeArrayGetLBound(mpArray, b.mnDim, &nLower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(mpArray, b.mnDim, &nUpper), S_OK);
    EXPECT_EQ(nLower, b.mnLower);
    EXPECT_EQ(nUpper, b.mnUpper);
  }
  LONG n = 0;
  EXPECT_EQ(SafeArrayGetLBound(mpArray, 0, &n), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(mpArray, 3, &n), DISP_E_BADINDEX);
}

TEST_F(TwoDimensions, ElementsAreCheckedAndFirstIndexVariesFastest) {
  for (LONG j = -1; j <= 0; ++j) {
    for (LONG i = 1; i <= 3; ++i) {
      LONG aIndices[2] = {i, j};
      LONG nValue = i * 10 + j;
      ASSERT_EQ(SafeArrayPutElement(mpArray, aIndices, &nValue), S_OK);
    }
  }
  const LONG kOutside[][2] = {{0, -1}, {4, -1}, {1, -2}, {1, 1}};
  for (const auto& rIndices : kOutside) {
    LONG aIndices[2] = {rIndices[0], rIndices[1]};
    LONG nValue = 0;
    EXPECT_EQ(SafeArrayGetElement(mpArray, aIndices, &nValue), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPutElement(mpArray, aIndices, &nValue), DISP_E_BADINDEX);
  }
  LONG* pData = nullptr;
  ASSERT_EQ(SafeArrayAccessData(mpArray, reinterpret_cast<void**>(&pData)), S_OK);
  EXPECT_EQ(pData[0], 10 * 1 - 1);
  EXPECT_EQ(pData[1], 10 * 2 - 1);
  EXPECT_EQ(pData[3], 10 * 1 + 0);
  EXPECT_EQ(pData[5], 10 * 3 + 0);
  EXPECT_EQ(SafeArrayDestroy(mpArray), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(mpArray), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(mpArray), E_UNEXPECTED);
}

TEST(SafeArray, CopyIsDeep) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 5, 2);
  ASSERT_NE(psa, nullptr);
  LONG i = 5;
  ASSERT_EQ(SafeArrayPutElement(psa, &i, CComBSTR(L"first").m_str), S_OK);
  SAFEARRAY* psaCopy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &psaCopy), S_OK);
  ASSERT_EQ(SafeArrayPutElement(psaCopy, &i, CComBSTR(L"changed").m_str), S_OK);
  CComBSTR original, copied;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &original), S_OK);
  ASSERT_EQ(SafeArrayGetElement(psaCopy, &i, &copied), S_OK);
  EXPECT_TRUE(original == L"first");
  EXPECT_TRUE(copied == L"changed");
  LONG nLower = 0;
  ASSERT_EQ(SafeArrayGetLBound(psaCopy, 1, &nLower), S_OK);
  EXPECT_EQ(nLower, 5);
  EXPECT_EQ(SafeArrayDestroy(psaCopy), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, VariantsAndInterfacesAreOwned) {
  CountingDispatch object;
  SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  ASSERT_NE(psa, nullptr);
  LONG i = 0;
  CComVariant value(static_cast<IDispatch*>(&object));
  ASSERT_EQ(SafeArrayPutElement(psa, &i, &value), S_OK);
  EXPECT_EQ(object.mnRef, 3);
  i = 1;
  CComVariant text(L"kept");
  ASSERT_EQ(SafeArrayPutElement(psa, &i, &text), S_OK);
  VARIANT out;  // an out value: never read before it is written
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &out), S_OK);
  EXPECT_STREQ(out.bstrVal, L"kept");
  VariantClear(&out);
  SAFEARRAY* psaCopy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &psaCopy), S_OK);
  EXPECT_EQ(object.mnRef, 4);
  EXPECT_EQ(SafeArrayDestroy(psaCopy), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(object.mnRef, 2);

  SAFEARRAY* psaUnknowns = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
  i = 0;
  ASSERT_EQ(SafeArrayPutElement(psaUnknowns, &i, static_cast<IUnknown*>(&object)), S_OK);
  EXPECT_EQ(object.mnRef, 3);
  EXPECT_EQ(SafeArrayDestroy(psaUnknowns), S_OK);
  EXPECT_EQ(object.mnRef, 2);
}

TEST(SafeArray, RedimChangesTheLastDimension) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 3);
  for (LONG i = 0; i < 3; ++i) ASSERT_EQ(SafeArrayPutElement(psa, &i, CComBSTR(L"s").m_str), S_OK);
  SAFEARRAYBOUND smaller = {1, 0};
  ASSERT_EQ(SafeArrayRedim(psa, &smaller), S_OK);  // the dropped strings are freed
  LONG nUpper = -5;
  ASSERT_EQ(SafeArrayGetUBound(psa, 1, &nUpper), S_OK);
  EXPECT_EQ(nUpper, 0);
  SAFEARRAYBOUND larger = {4, 10};
  ASSERT_EQ(SafeArrayRedim(psa, &larger), S_OK);
  LONG i = 13;
  CComBSTR added;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &added), S_OK);
  EXPECT_TRUE(!added);
  i = 10;
  CComBSTR kept;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &kept), S_OK);
  EXPECT_TRUE(kept == L"s");
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, RefusesWhatCannotBeBuilt) {
  SAFEARRAYBOUND bound = {1, 0};
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr);
  SAFEARRAYBOUND huge[2] = {{0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}};
  SAFEARRAYBOUND huge3[3] = {huge[0], huge[1], huge[0]};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 3, huge3), nullptr);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
  SAFEARRAY* psaOut = reinterpret_cast<SAFEARRAY*>(1);
  EXPECT_EQ(SafeArrayCopy(nullptr, &psaOut), S_OK);
  EXPECT_EQ(psaOut, nullptr);
}

}  // namespace
