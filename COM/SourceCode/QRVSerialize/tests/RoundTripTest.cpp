// Every item kind, VARIANT kinds included, written and read back through the
// block archive, the binary stream and the text stream.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>

#include "ArchiveTestSupport.h"
#include "COM/OleAuto.h"

using namespace ArchiveTest;

namespace {

VARIANT hVariant(VARTYPE iType) {
  VARIANT lValue;
  std::memset(static_cast<void*>(&lValue), 0, sizeof(lValue));
  lValue.vt = iType;
  return lValue;
}

// A UI1 array of the given bytes, or a 2 x 2 VARIANT array (1..2, 0..1).
VARIANT hBytes(std::initializer_list<BYTE> iBytes) {
  VARIANT lValue = hVariant(VT_ARRAY | VT_UI1);
  lValue.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(iBytes.size()));
  void* lpData = nullptr;
  SafeArrayAccessData(lValue.parray, &lpData);
  int i = 0;
  for (BYTE lByte : iBytes) static_cast<BYTE*>(lpData)[i++] = lByte;
  SafeArrayUnaccessData(lValue.parray);
  return lValue;
}

VARIANT hGrid() {
  SAFEARRAYBOUND lDims[2] = {{2, 1}, {2, 0}};
  VARIANT lValue = hVariant(VT_ARRAY | VT_VARIANT);
  lValue.parray = SafeArrayCreate(VT_VARIANT, 2, lDims);
  void* lpData = nullptr;
  SafeArrayAccessData(lValue.parray, &lpData);
  VARIANT* lpCells = static_cast<VARIANT*>(lpData);
  lpCells[0].vt = VT_I4;
  lpCells[0].lVal = 7;
  lpCells[1].vt = VT_BSTR;
  lpCells[1].bstrVal = SysAllocString(L"x ~y");
  lpCells[2].vt = VT_R8;
  lpCells[2].dblVal = -0.25;
  lpCells[3].vt = VT_NULL;
  SafeArrayUnaccessData(lValue.parray);
  return lValue;
}

struct VariantRow {
  const char* mName;
  std::function<VARIANT()> mMake;
  // What reading gives back when it differs from what was written.
  std::function<VARIANT()> mExpected;
};

std::vector<VariantRow> hVariantRows() {
  auto lI2 = [] { VARIANT v = hVariant(VT_I2); v.iVal = -3; return v; };
  auto lI4 = [] { VARIANT v = hVariant(VT_I4); v.lVal = INT_MIN; return v; };
  auto lR4 = [] { VARIANT v = hVariant(VT_R4); v.fltVal = 1.5f; return v; };
  auto lR8 = [] { VARIANT v = hVariant(VT_R8); v.dblVal = DBL_MAX; return v; };
  auto lDate = [] { VARIANT v = hVariant(VT_DATE); v.date = 45000.75; return v; };
  auto lBstr = [] { VARIANT v = hVariant(VT_BSTR); v.bstrVal = SysAllocString(L"a b~c"); return v; };
  auto lNullBstr = [] { return hVariant(VT_BSTR); };
  auto lEmptyBstr = [] { VARIANT v = hVariant(VT_BSTR); v.bstrVal = SysAllocString(L""); return v; };
  auto lError = [] { VARIANT v = hVariant(VT_ERROR); v.scode = static_cast<SCODE>(0x80041001); return v; };
  auto lBool = [] { VARIANT v = hVariant(VT_BOOL); v.boolVal = VARIANT_TRUE; return v; };
  auto lUI1 = [] { VARIANT v = hVariant(VT_UI1); v.bVal = 200; return v; };
  auto lI8 = [] { VARIANT v = hVariant(VT_I8); v.llVal = 0x0000000180000000LL; return v; };
  return {
      {"empty", [] { return hVariant(VT_EMPTY); }, nullptr},
      {"null", [] { return hVariant(VT_NULL); }, nullptr},
      {"i2", lI2, nullptr},
      {"i4", lI4, nullptr},
      {"r4", lR4, nullptr},
      {"r8", lR8, nullptr},
      {"date", lDate, nullptr},
      {"bstr", lBstr, nullptr},
      {"null bstr", lNullBstr, lEmptyBstr},
      {"error", lError, nullptr},
      {"bool", lBool, nullptr},
      {"ui1", lUI1, nullptr},
      {"i8", lI8, nullptr},
      {"byte array", [] { return hBytes({0x00, 0xFF, 0x7A}); }, nullptr},
      {"empty byte array", [] { return hBytes({}); }, nullptr},
      {"variant grid", hGrid, nullptr},
  };
}

struct FormRow {
  const char* mName;
  std::unique_ptr<Form> (*mMake)();
};

const FormRow kForms[] = {{"binary", MakeBinaryForm}, {"text", MakeTextForm}, {"block", MakeBlockForm}};

}  // namespace

TEST(ArchiveRoundTrip, ScalarItemsAndVariantsReadBackAsWritten) {
  const GUID lID = {0x8107C327, 0xDD99, 0x11D3, {0xB9, 0x81, 0x00, 0xC0, 0x4F, 0x22, 0x33, 0xEA}};
  const std::vector<VariantRow> lVariants = hVariantRows();
  for (const FormRow& rForm : kForms) {
    SCOPED_TRACE(rForm.mName);
    std::unique_ptr<Form> lForm = rForm.mMake();
    CQRVWriteArchive& rW = lForm->Writer();
    ASSERT_EQ(rW.WriteStartBlock(10), S_OK);
    EXPECT_EQ(rW.WriteChar(L'~'), S_OK);
    EXPECT_EQ(rW.WriteChar(L' '), S_OK);
    EXPECT_EQ(rW.WriteChar(0x1F600), S_OK);
    EXPECT_EQ(rW.WriteDouble(-1.0 / 3.0), S_OK);
    EXPECT_EQ(rW.WriteID(lID), S_OK);
    EXPECT_EQ(rW.WriteLong(INT_MIN), S_OK);
    EXPECT_EQ(rW.WriteLong64(0x0000000180000000LL), S_OK);
    EXPECT_EQ(rW.WriteLong64(LLONG_MIN), S_OK);
    EXPECT_EQ(rW.WriteString(L" lead~ and trail "), S_OK);
    EXPECT_EQ(rW.WriteString(static_cast<const wchar_t*>(nullptr)), S_OK);
    for (const VariantRow& rRow : lVariants) {
      VARIANT lValue = rRow.mMake();
      EXPECT_EQ(rW.WriteVariant(lValue), S_OK) << rRow.mName;
      VariantClear(&lValue);
    }
    ASSERT_EQ(rW.WriteStartBlock(11), S_OK);
    EXPECT_EQ(rW.WriteLong(42), S_OK);
    ASSERT_EQ(rW.WriteEndBlock(), S_OK);
    ASSERT_EQ(rW.WriteEndBlock(), S_OK);
    lForm->Finish();

    CQRVReadArchive& rR = lForm->Reader();
    short lFound = 0;
    ASSERT_EQ(rR.ReadStartBlock(10, &lFound), S_OK);
    EXPECT_EQ(lFound, 10);
    wchar_t lChar = 0;
    EXPECT_EQ(rR.ReadChar(lChar), S_OK);
    EXPECT_EQ(lChar, L'~');
    EXPECT_EQ(rR.ReadChar(lChar), S_OK);
    EXPECT_EQ(lChar, L' ');
    EXPECT_EQ(rR.ReadChar(lChar), S_OK);
    EXPECT_EQ(lChar, static_cast<wchar_t>(0x1F600));
    double lDouble = 0;
    EXPECT_EQ(rR.ReadDouble(lDouble), S_OK);
    EXPECT_EQ(lDouble, -1.0 / 3.0);
    GUID lReadID = GUID_NULL;
    EXPECT_EQ(rR.ReadID(lReadID), S_OK);
    EXPECT_TRUE(InlineIsEqualGUID(lReadID, lID));
    int lLong = 0;
    EXPECT_EQ(rR.ReadLong(lLong), S_OK);
    EXPECT_EQ(lLong, INT_MIN);
    long long lLong64 = 0;
    EXPECT_EQ(rR.ReadLong64(lLong64), S_OK);
    EXPECT_EQ(lLong64, 0x0000000180000000LL);
    EXPECT_EQ(rR.ReadLong64(lLong64), S_OK);
    EXPECT_EQ(lLong64, LLONG_MIN);
    KBase::String lText;
    EXPECT_EQ(rR.ReadString(lText), S_OK);
    EXPECT_EQ(lText, L" lead~ and trail ");
    EXPECT_EQ(rR.ReadString(lText), S_OK);
    EXPECT_TRUE(lText.empty());
    for (const VariantRow& rRow : lVariants) {
      VARIANT lRead;
      VariantInit(&lRead);
      EXPECT_EQ(rR.ReadVariant(lRead), S_OK) << rRow.mName;
      VARIANT lExpected = rRow.mExpected ? rRow.mExpected() : rRow.mMake();
      EXPECT_TRUE(VariantEqual(lRead, lExpected)) << rRow.mName;
      if (lRead.vt == VT_BSTR) {
        EXPECT_NE(lRead.bstrVal, nullptr) << rRow.mName;
      }
      VariantClear(&lExpected);
      VariantClear(&lRead);
    }
    ASSERT_EQ(rR.ReadStartBlock(11, &lFound), S_OK);
    EXPECT_EQ(rR.ReadLong(lLong), S_OK);
    EXPECT_EQ(lLong, 42);
    EXPECT_EQ(rR.ReadEndBlock(), S_OK);
    EXPECT_EQ(rR.ReadEndBlock(), S_OK);
  }
}

TEST(ArchiveRoundTrip, ReadingPastAnUnreadChildBlockTakesTheItemAfterIt) {
  for (const FormRow& rForm : kForms) {
    SCOPED_TRACE(rForm.mName);
    std::unique_ptr<Form> lForm = rForm.mMake();
    CQRVWriteArchive& rW = lForm->Writer();
    rW.WriteStartBlock(1);
    rW.WriteLong(5);
    rW.WriteStartBlock(2);
    rW.WriteString(L"skipped ~ text");
    rW.WriteStartBlock(3);
    rW.WriteChar(L' ');
    rW.WriteEndBlock();
    rW.WriteEndBlock();
    rW.WriteStartBlock(4);
    rW.WriteLong(6);
    rW.WriteEndBlock();
    rW.WriteEndBlock();
    lForm->Finish();

    CQRVReadArchive& rR = lForm->Reader();
    short lFound = 0;
    int lLong = 0;
    ASSERT_EQ(rR.ReadStartBlock(1, &lFound), S_OK);
    EXPECT_EQ(rR.ReadLong(lLong), S_OK);
    ASSERT_EQ(rR.ReadStartBlock(2, &lFound), S_OK);
    EXPECT_EQ(rR.ReadEndBlock(), S_OK);
    ASSERT_EQ(rR.ReadStartBlock(4, &lFound), S_OK);
    EXPECT_EQ(rR.ReadLong(lLong), S_OK);
    EXPECT_EQ(lLong, 6);
    EXPECT_EQ(rR.ReadEndBlock(), S_OK);
    EXPECT_EQ(rR.ReadEndBlock(), S_OK);
  }
}

TEST(ArchiveRoundTrip, UnsupportedVariantsAreRefusedInEveryForm) {
  for (const FormRow& rForm : kForms) {
    SCOPED_TRACE(rForm.mName);
    std::unique_ptr<Form> lForm = rForm.mMake();
    VARIANT lValue = hVariant(VT_CY);
    EXPECT_EQ(lForm->Writer().WriteVariant(lValue), QRVCOM_E_INTERNAL_ERROR);
    SAFEARRAYBOUND lDims[3] = {{1, 0}, {1, 0}, {1, 0}};
    VARIANT lCube = hVariant(VT_ARRAY | VT_VARIANT);
    lCube.parray = SafeArrayCreate(VT_VARIANT, 3, lDims);
    EXPECT_EQ(lForm->Writer().WriteVariant(lCube), QRVCOM_E_INTERNAL_ERROR);
    VariantClear(&lCube);
  }
}
