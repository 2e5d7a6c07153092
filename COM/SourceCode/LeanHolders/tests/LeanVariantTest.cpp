#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanVariant.h"
#include "LeanHolders/LeanVariantMap.h"
#include "LeanHolders/QRVTime.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVSerialize/QRVBinaryStream.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"
#include "XMLFixture.h"

namespace {

const EnumQRVSourceFlags kFlags{};
const EnumQRVXMLFlags kXMLFlags{};

class BufferGovernor : public Fakes::FakeGovernor {
 public:
  BufferGovernor() : Fakes::FakeGovernor(nullptr, KBase::CreateBuffer(1, 1, 0, false)) {}
  ~BufferGovernor() override { mpBuffer->Delete(); }
};

// An owned VARIANT that may hold a time.
struct Value {
  Value() { std::memset(&m, 0, sizeof(m)); }
  ~Value() { LeanVariantBase::ClearVariant(m); }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  VARIANT m;
};

SAFEARRAY* hArray(VARTYPE iType, std::vector<SAFEARRAYBOUND> iBounds) {
  return SafeArrayCreate(iType, static_cast<UINT>(iBounds.size()), iBounds.data());
}

// Fills element i of the array with a value made from i.
void hFill(SAFEARRAY* ipArray, VARTYPE iType) {
  unsigned long long lCount = 1;
  for (unsigned d = 0; d < ipArray->cDims; ++d) lCount *= ipArray->rgsabound[d].cElements;
  void* lpData = nullptr;
  ASSERT_EQ(S_OK, SafeArrayAccessData(ipArray, &lpData));
  for (unsigned long long i = 0; i < lCount; ++i) {
    const int n = static_cast<int>(i) + 1;
    switch (iType) {
      case VT_I2: static_cast<short*>(lpData)[i] = static_cast<short>(-n); break;
      case VT_BOOL: static_cast<short*>(lpData)[i] = (n % 2) ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_I4: case VT_ERROR: static_cast<LONG*>(lpData)[i] = n * 100000; break;
      case VT_R4: static_cast<float*>(lpData)[i] = n + 0.25f; break;
      case VT_R8: case VT_DATE: static_cast<double*>(lpData)[i] = n / 3.0; break;
      case VT_UI1: static_cast<unsigned char*>(lpData)[i] = static_cast<unsigned char>(0xF0 + n); break;
      case VT_BSTR: static_cast<BSTR*>(lpData)[i] = SysAllocString((L"s\u00e9<" + std::to_wstring(n)).c_str()); break;
      case VT_VARIANT: {
        VARIANT& v = static_cast<VARIANT*>(lpData)[i];
        if (n % 2) {
          v.vt = VT_I4;
          v.lVal = n;
        } else {
          v.vt = VT_BSTR;
          v.bstrVal = SysAllocString(L"nested");
        }
        break;
      }
    }
  }
  SafeArrayUnaccessData(ipArray);
}

void hSetArray(VARIANT& orValue, VARTYPE iElement, std::vector<SAFEARRAYBOUND> iBounds) {
  orValue.parray = hArray(iElement, iBounds);
  orValue.vt = VT_ARRAY | iElement;
  hFill(orValue.parray, iElement);
}

// Same type, same bounds, same elements (nested variants compared alike).
::testing::AssertionResult hSame(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return ::testing::AssertionFailure() << "type " << a.vt << " vs " << b.vt;
  if (a.vt & VT_ARRAY) {
    SAFEARRAY* pa = a.parray;
    SAFEARRAY* pb = b.parray;
    if ((pa == nullptr) != (pb == nullptr)) return ::testing::AssertionFailure() << "null array";
    if (pa == nullptr) return ::testing::AssertionSuccess();
    if (pa->cDims != pb->cDims) return ::testing::AssertionFailure() << "dims";
    unsigned long long lCount = 1;
    for (unsigned d = 0; d < pa->cDims; ++d) {
      if (pa->rgsabound[d].cElements != pb->rgsabound[d].cElements ||
          pa->rgsabound[d].lLbound != pb->rgsabound[d].lLbound)
        return ::testing::AssertionFailure() << "bounds of dimension " << d;
      lCount *= pa->rgsabound[d].cElements;
    }
    const VARTYPE lElement = static_cast<VARTYPE>(a.vt & ~VT_ARRAY);
    for (unsigned long long i = 0; i < lCount; ++i) {
      if (lElement == VT_VARIANT) {
        auto r = hSame(static_cast<VARIANT*>(pa->pvData)[i], static_cast<VARIANT*>(pb->pvData)[i]);
        if (!r) return r << " at " << i;
      } else if (lElement == VT_BSTR) {
        BSTR x = static_cast<BSTR*>(pa->pvData)[i], y = static_cast<BSTR*>(pb->pvData)[i];
        if (std::wstring(x ? x : L"") != std::wstring(y ? y : L"")) return ::testing::AssertionFailure() << "bstr " << i;
      } else if (std::memcmp(static_cast<char*>(pa->pvData) + i * pa->cbElements,
                             static_cast<char*>(pb->pvData) + i * pb->cbElements, pa->cbElements) != 0) {
        return ::testing::AssertionFailure() << "element " << i;
      }
    }
    return ::testing::AssertionSuccess();
  }
  switch (a.vt) {
    case VT_I2: case VT_BOOL: return a.iVal == b.iVal ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "i2";
    case VT_I4: case VT_ERROR: return a.lVal == b.lVal ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "i4";
    case VT_R4: return a.fltVal == b.fltVal ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "r4";
    case VT_R8: case VT_DATE:
      return a.dblVal == b.dblVal ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << a.dblVal << " vs " << b.dblVal;
    case VT_UI1: return a.bVal == b.bVal ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "ui1";
    case VT_I8: return a.llVal == b.llVal ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "i8";
    case VT_BSTR:
      return std::wstring(a.bstrVal ? a.bstrVal : L"") == std::wstring(b.bstrVal ? b.bstrVal : L"")
                 ? ::testing::AssertionSuccess()
                 : ::testing::AssertionFailure() << "bstr";
    case VT_QRVTIME: {
      auto* x = static_cast<CQRVTime*>(a.byref);
      auto* y = static_cast<CQRVTime*>(b.byref);
      if (x == y) return ::testing::AssertionFailure() << "time shared, not copied";
      if (std::wstring(x->mName ? x->mName : L"") != std::wstring(y->mName ? y->mName : L"") ||
          x->mValue != y->mValue || x->mGMT != y->mGMT)
        return ::testing::AssertionFailure() << "time";
      return ::testing::AssertionSuccess();
    }
    default: return ::testing::AssertionSuccess();
  }
}

struct Case {
  const char* mName;
  std::function<void(VARIANT&, CQRVGovernor*)> mMake;
  // The type read back when it differs from the written one (0: same).
  bool mXML = true;
};

CQRVTime* hTime(CQRVGovernor* ipGovernor, const wchar_t* ipName, double iValue, bool iGMT) {
  CQRVTime* lpTime = CreateTime(ipGovernor);
  lpTime->put_Name(ipName);
  lpTime->mValue = iValue;
  lpTime->mGMT = iGMT;
  return lpTime;
}

std::vector<Case> hCases() {
  return {
      {"empty", [](VARIANT&, CQRVGovernor*) {}},
      {"null", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_NULL; }},
      {"i2", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_I2; v.iVal = -12345; }},
      {"i4", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_I4; v.lVal = -2000000000; }},
      {"r4", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_R4; v.fltVal = 0.1f; }},
      {"r8", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_R8; v.dblVal = 0.1 + 0.2; }},
      {"date", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_DATE; v.date = 45000.5; }},
      {"bstr", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_BSTR; v.bstrVal = SysAllocString(L"a\"b<\u00e9\u4e2d"); }},
      {"error", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_ERROR; v.scode = static_cast<SCODE>(0x80041001); }},
      {"bool true", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_BOOL; v.boolVal = VARIANT_TRUE; }},
      {"bool false", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_BOOL; v.boolVal = VARIANT_FALSE; }},
      {"ui1 high", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_UI1; v.bVal = 0xE9; }},
      {"i8", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_I8; v.llVal = -9000000000000000000LL; }},
      {"time", [](VARIANT& v, CQRVGovernor* g) { v.byref = hTime(g, L"noon", 45000.5, true); v.vt = VT_QRVTIME; }},
      {"i2[]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_I2, {{3, 0}}); }},
      {"i4[0..2]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_I4, {{3, 0}}); }},
      {"i4[5..7]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_I4, {{3, 5}}); }},
      {"i4[] empty", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_I4, {{0, 0}}); }},
      {"r4[]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_R4, {{2, -1}}); }},
      {"r8[0..3]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_R8, {{4, 0}}); }},
      {"r8[-2..0]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_R8, {{3, -2}}); }},
      {"date[]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_DATE, {{2, 1}}); }},
      {"bstr[]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_BSTR, {{3, 1}}); }},
      {"error[]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_ERROR, {{2, 0}}); }},
      {"bool[]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_BOOL, {{3, 0}}); }},
      {"ui1[5..6]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_UI1, {{2, 5}}); }},
      {"ui1[-2..0]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_UI1, {{3, -2}}); }},
      {"ui1[] empty below zero", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_UI1, {{0, -3}}); }},
      {"ui1[][]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_UI1, {{2, 0}, {3, 1}}); }},
      {"variant[]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_VARIANT, {{3, 0}}); }},
      {"variant[][]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_VARIANT, {{2, 1}, {3, 0}}); }},
      {"variant[-1..0][0..2]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_VARIANT, {{2, -1}, {3, 0}}); }},
      {"variant[0..1][-4..-3]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_VARIANT, {{2, 0}, {2, -4}}); }},
      {"variant[][][]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_VARIANT, {{2, 0}, {1, 0}, {2, 3}}); }},
      {"i4[][]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_I4, {{2, 0}, {3, 0}}); }},
      {"r8[][]", [](VARIANT& v, CQRVGovernor*) { hSetArray(v, VT_R8, {{2, 4}, {2, 0}}); }},
      {"null i4 array", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_ARRAY | VT_I4; v.parray = nullptr; }},
      {"null bstr array", [](VARIANT& v, CQRVGovernor*) { v.vt = VT_ARRAY | VT_BSTR; v.parray = nullptr; }},
  };
}

std::vector<uint8_t> hBlock(const VARIANT& irValue) {
  KSerialization::WriteBlockStream lStream;
  LeanVariantBase::WriteVariant(lStream, irValue, kFlags);
  return lStream.TakeBytes();
}

void hReadBlock(const std::vector<uint8_t>& irBytes, VARIANT& orValue, CQRVGovernor* ipGovernor) {
  KSerialization::ReadBlockStream lStream(irBytes.data(), irBytes.size());
  LeanVariantBase::ReadVariant(ipGovernor, lStream, orValue, kFlags);
  EXPECT_EQ(lStream.GetPosition(), irBytes.size());
}

}  // namespace

TEST(LeanVariant, EveryTypeRoundTripsThroughTheBlockForm) {
  for (bool lBuffer : {false, true}) {
    BufferGovernor lBufferGovernor;
    Fakes::FakeGovernor lHeapGovernor;
    CQRVGovernor* lpGovernor = lBuffer ? static_cast<CQRVGovernor*>(&lBufferGovernor) : &lHeapGovernor;
    for (const Case& rCase : hCases()) {
      Value lIn, lOut;
      rCase.mMake(lIn.m, lpGovernor);
      EXPECT_NO_THROW(hReadBlock(hBlock(lIn.m), lOut.m, lpGovernor)) << rCase.mName;
      EXPECT_TRUE(hSame(lIn.m, lOut.m)) << rCase.mName;
    }
  }
}

TEST_F(XMLContextTest, LeanVariantEveryTypeRoundTripsThroughXML) {
  Fakes::FakeGovernor lGovernor;
  int lIndex = 0;
  for (const Case& rCase : hCases()) {
    Value lIn, lOut;
    rCase.mMake(lIn.m, &lGovernor);
    const std::wstring lTag = L"v" + std::to_wstring(++lIndex);
    ASSERT_EQ(S_OK, LeanVariantBase::WriteVariantToXML(lIn.m, mContext, mNode, nullptr, kXMLFlags, lTag.c_str()))
        << rCase.mName;
    ASSERT_EQ(S_OK, LeanVariantBase::ReadVariantFromXML(&lGovernor, lOut.m, mContext, mNode, nullptr, kXMLFlags,
                                                        lTag.c_str()))
        << rCase.mName;
    EXPECT_TRUE(hSame(lIn.m, lOut.m)) << rCase.mName;
  }
}

TEST(LeanVariant, MobileFormCarriesItsScalarsAndReadsOthersAsTheirTypeAlone) {
  Fakes::FakeGovernor lGovernor;
  for (const Case& rCase : hCases()) {
    Value lIn, lOut;
    rCase.mMake(lIn.m, &lGovernor);
    KSerialization::WriteBlockStream lWrite;
    LeanVariantBase::WriteVariantToMobile(lWrite, lIn.m);
    const std::vector<uint8_t> lBytes = lWrite.TakeBytes();
    KSerialization::ReadBlockStream lRead(lBytes.data(), lBytes.size());
    LeanVariantBase::ReadVariantFromMobile(lRead, lOut.m);
    EXPECT_EQ(lRead.GetPosition(), lBytes.size()) << rCase.mName;
    switch (lIn.m.vt) {
      case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BSTR: case VT_BOOL: case VT_UI1: case VT_I8:
        EXPECT_TRUE(hSame(lIn.m, lOut.m)) << rCase.mName;
        break;
      case VT_DATE:
        EXPECT_EQ(VT_DATE, lOut.m.vt);
        EXPECT_EQ(0.0, lOut.m.date);
        break;
      case VT_EMPTY: case VT_NULL: case VT_ERROR:
        EXPECT_EQ(lIn.m.vt, lOut.m.vt) << rCase.mName;
        EXPECT_EQ(0, lOut.m.llVal) << rCase.mName;
        break;
      default:
        // A time or an array has no value here; nothing may point nowhere.
        EXPECT_EQ(VT_EMPTY, lOut.m.vt) << rCase.mName;
        break;
    }
  }
}

TEST(LeanVariant, BlockFormIsExact) {
  Value lArray;
  hSetArray(lArray.m, VT_I4, {{3, 0}});
  static_cast<LONG*>(lArray.m.parray->pvData)[0] = 7;
  static_cast<LONG*>(lArray.m.parray->pvData)[1] = 8;
  static_cast<LONG*>(lArray.m.parray->pvData)[2] = 9;
  {
    const auto lBytes = hBlock(lArray.m);
    KSerialization::ReadBlockStream s(lBytes.data(), lBytes.size());
    unsigned short lTag = 0;
    int a = 0, b = 0, c = 0, d = 0;
    s >> lTag >> a >> b >> c >> d;
    EXPECT_EQ(0x2003, lTag);
    EXPECT_EQ((std::vector<int>{2, 7, 8, 9}), (std::vector<int>{a, b, c, d}));
    EXPECT_FALSE(s.MoreDataInBlock());
  }
  Value lEmpty;
  EXPECT_EQ(3u, hBlock(lEmpty.m).size());  // the item tag and the 16-bit type
  Value lNull;
  lNull.m.vt = VT_ARRAY | VT_R8;
  lNull.m.parray = nullptr;
  {
    const auto lBytes = hBlock(lNull.m);
    KSerialization::ReadBlockStream s(lBytes.data(), lBytes.size());
    unsigned short lTag = 0;
    int lMarker = 0;
    s >> lTag >> lMarker;
    EXPECT_EQ(static_cast<int>(0x80000000u), lMarker);
    EXPECT_FALSE(s.MoreDataInBlock());
  }
  Value lGrid;
  hSetArray(lGrid.m, VT_VARIANT, {{2, 1}, {2, 0}});
  {
    const auto lBytes = hBlock(lGrid.m);
    KSerialization::ReadBlockStream s(lBytes.data(), lBytes.size());
    unsigned short lTag = 0;
    int lFirst = 0;
    s >> lTag >> lFirst;
    EXPECT_EQ(1, lFirst);  // lower bound 1 directly, no count word
  }
  Value lCurrency;
  lCurrency.m.vt = VT_CY;
  lCurrency.m.cyVal.int64 = 12345;
  Value lBack;
  hReadBlock(hBlock(lCurrency.m), lBack.m, nullptr);
  EXPECT_EQ(VT_CY, lBack.m.vt);
  EXPECT_EQ(0, lBack.m.cyVal.int64);
  // By reference: written as the value referred to.
  LONG lReferred = 42;
  VARIANT lByRef;
  lByRef.vt = VT_BYREF | VT_I4;
  lByRef.plVal = &lReferred;
  Value lDeref;
  hReadBlock(hBlock(lByRef), lDeref.m, nullptr);
  EXPECT_EQ(VT_I4, lDeref.m.vt);
  EXPECT_EQ(42, lDeref.m.lVal);
}

TEST(LeanVariant, OneDimensionalI4AndR8ArraysKeepTheirLowerBoundAndStayInside) {
  for (VARTYPE lType : {VT_I4, VT_R8}) {
    Value lIn, lOut;
    hSetArray(lIn.m, lType, {{3, 5}});
    const auto lBytes = hBlock(lIn.m);
    KSerialization::ReadBlockStream s(lBytes.data(), lBytes.size());
    unsigned short lTag = 0;
    int lDims = 0, lLower = 0, lUpper = 0;
    s >> lTag >> lDims >> lLower >> lUpper;
    EXPECT_EQ(-1, lDims);
    EXPECT_EQ(5, lLower);
    EXPECT_EQ(7, lUpper);
    hReadBlock(lBytes, lOut.m, nullptr);
    EXPECT_TRUE(hSame(lIn.m, lOut.m));
  }
}

TEST(LeanVariant, ArraysWhoseFormWouldStartNegativeUseTheDimensionList) {
  struct Shape {
    const char* mName;
    VARTYPE mElement;
    std::vector<SAFEARRAYBOUND> mBounds;
    std::vector<int> mHead;  // the words after the tag, before the elements
  };
  const std::vector<Shape> lShapes = {
      {"ui1[5..6] short form", VT_UI1, {{2, 5}}, {5, 6}},
      {"ui1[0..-1] short form", VT_UI1, {{0, 0}}, {0, -1}},
      {"ui1[-2..0]", VT_UI1, {{3, -2}}, {-1, -2, 0}},
      {"ui1[-3..-4] empty", VT_UI1, {{0, -3}}, {-1, -3, -4}},
      {"variant[1..2][0..1] grid form", VT_VARIANT, {{2, 1}, {2, 0}}, {1, 2, 0, 1}},
      {"variant[-1..0][0..2]", VT_VARIANT, {{2, -1}, {3, 0}}, {-2, -1, 0, 0, 2}},
      {"variant[0..1][-4..-3] grid form", VT_VARIANT, {{2, 0}, {2, -4}}, {0, 1, -4, -3}},
  };
  for (const Shape& rShape : lShapes) {
    Value lIn, lOut;
    hSetArray(lIn.m, rShape.mElement, rShape.mBounds);
    const auto lBytes = hBlock(lIn.m);
    KSerialization::ReadBlockStream s(lBytes.data(), lBytes.size());
    unsigned short lTag = 0;
    s >> lTag;
    EXPECT_EQ(VT_ARRAY | rShape.mElement, lTag) << rShape.mName;
    std::vector<int> lHead(rShape.mHead.size());
    for (int& rWord : lHead) s >> rWord;
    EXPECT_EQ(rShape.mHead, lHead) << rShape.mName;
    hReadBlock(lBytes, lOut.m, nullptr);
    EXPECT_TRUE(hSame(lIn.m, lOut.m)) << rShape.mName;
  }
}

TEST(LeanVariant, TimeVariantWithoutItsTimeClearsSafely) {
  LeanVariant lHolder;
  lHolder.mValue.vt = VT_QRVTIME;
  lHolder.mValue.byref = nullptr;
  EXPECT_EQ(S_OK, lHolder.Clear());
  EXPECT_EQ(VT_EMPTY, lHolder.GetVT());
  // A mobile read of type 64 has no time to give: empty, not a null time.
  KSerialization::WriteBlockStream w;
  w << static_cast<unsigned short>(VT_QRVTIME);
  const auto lBytes = w.TakeBytes();
  KSerialization::ReadBlockStream r(lBytes.data(), lBytes.size());
  lHolder.ReadMobile(r);
  EXPECT_EQ(VT_EMPTY, lHolder.GetVT());
  EXPECT_EQ(S_OK, lHolder.Clear());
}

TEST(LeanVariant, SetValueAndPopulateOwnTheirTime) {
  BufferGovernor lGovernor;
  Fakes::FakeGovernor lHeap;
  CQRVTime* lpSource = hTime(&lHeap, L"t", 1.5, false);
  VARIANT lDispatch;
  lDispatch.vt = VT_DISPATCH;
  lDispatch.pdispVal = lpSource;
  LeanVariant lHolder, lCopy, lNoGovernor;
  ASSERT_EQ(S_OK, lHolder.SetValue(&lGovernor, &lDispatch));
  ASSERT_EQ(VT_QRVTIME, lHolder.GetVT());
  EXPECT_EQ(0, lpSource->m_dwRef.Get());  // the interface taken from the source is released
  lpSource->mValue = 9;
  EXPECT_EQ(1.5, lHolder.mValue.GetTime()->mValue);
  lCopy.Populate(&lGovernor, lHolder, nullptr);
  ASSERT_EQ(VT_QRVTIME, lCopy.GetVT());
  EXPECT_NE(lCopy.mValue.GetTime(), lHolder.mValue.GetTime());
  lNoGovernor.Populate(nullptr, lHolder, nullptr);
  EXPECT_EQ(VT_EMPTY, lNoGovernor.GetVT());
  lpSource->LeanDestruct();
  lHolder.LeanDestruct();
  lCopy.LeanDestruct();
}

TEST(LeanVariant, AccessorsCheckRightsAndMarkDirty) {
  Fakes::FakeContext lContext(nullptr);
  LeanVariant lHolder;
  CComVariant lIn(5);
  ASSERT_EQ(S_OK, lHolder.put_Value(&lContext, nullptr, lIn));
  EXPECT_EQ(8, lContext.mRightsAsked);
  EXPECT_EQ(QrvStateDirty, lContext.mDirtyBits & QrvStateDirty);
  CComVariant lOut;
  ASSERT_EQ(S_OK, lHolder.get_Value(&lContext, &lOut));
  EXPECT_EQ(5, lOut.lVal);
  lContext.mRefusedRights = 4 | 8;
  CComVariant lRefused;
  EXPECT_EQ(E_ACCESSDENIED, lHolder.get_Value(&lContext, &lRefused));
  EXPECT_EQ(VT_EMPTY, lRefused.vt);
  EXPECT_EQ(E_ACCESSDENIED, lHolder.put_Value(&lContext, nullptr, CComVariant(6)));
  ASSERT_EQ(S_OK, lHolder.put_ValueNS(&lContext, nullptr, CComVariant(7)));
  CComVariant lNS;
  ASSERT_EQ(S_OK, lHolder.get_ValueNS(&lContext, &lNS));
  EXPECT_EQ(7, lNS.lVal);
}

TEST(LeanVariant, SizeCountsWhatTheBlockFormWrites) {
  Value lInt;
  lInt.m.vt = VT_I8;
  StreamSize lSize;
  LeanVariantBase::SizeVariant(lSize, lInt.m, kFlags);
  EXPECT_EQ(2, lSize.mIntegerCount);
  Value lGrid;
  hSetArray(lGrid.m, VT_VARIANT, {{2, 1}, {1, 0}});  // an I4 and a BSTR
  StreamSize lGridSize;
  LeanVariantBase::SizeVariant(lGridSize, lGrid.m, kFlags);
  EXPECT_EQ(1 + 4 + 2 + 1, lGridSize.mIntegerCount);
  EXPECT_EQ(1, lGridSize.mStringCount);
}

TEST(LeanVariant, ArchiveSizeCountsI8AndTwoDimensionalVariantArrays) {
  Value lInt;
  lInt.m.vt = VT_I8;
  lInt.m.llVal = 5;
  CQRVSizeBinaryStream lSize;
  lSize.SizeVariant(lInt.m);
  EXPECT_EQ(12u, lSize.GetSize());  // the type and eight bytes
  Value lGrid;
  hSetArray(lGrid.m, VT_VARIANT, {{1, 0}, {1, 0}});  // one I4
  CQRVSizeBinaryStream lGridSize;
  lGridSize.SizeVariant(lGrid.m);
  EXPECT_EQ(4u + 16u + 8u, lGridSize.GetSize());
}

TEST(LeanVariant, JSONFormIsExactAndInvariant) {
  const char* lpOld = std::setlocale(LC_ALL, nullptr);
  const std::string lOld = lpOld != nullptr ? lpOld : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // a decimal comma, where installed
  struct Row {
    const char* mName;
    std::function<void(VARIANT&)> mMake;
    const wchar_t* mJSON;
  } lRows[] = {
      {"empty", [](VARIANT&) {}, L"{\"vt\":0,\"vv\":\"\"}"},
      {"bool", [](VARIANT& v) { v.vt = VT_BOOL; v.boolVal = VARIANT_TRUE; }, L"{\"vt\":11,\"vv\":-1}"},
      {"r8", [](VARIANT& v) { v.vt = VT_R8; v.dblVal = 0.5; }, L"{\"vt\":5,\"vv\":\"0.5\"}"},
      {"r4", [](VARIANT& v) { v.vt = VT_R4; v.fltVal = 2.25f; }, L"{\"vt\":4,\"vv\":\"2.25\"}"},
      {"ui1", [](VARIANT& v) { v.vt = VT_UI1; v.bVal = 0xE9; }, L"{\"vt\":17,\"vv\":\"\u00e9\"}"},
      {"i8", [](VARIANT& v) { v.vt = VT_I8; v.llVal = -5; }, L"{\"vt\":20,\"vv\":-5}"},
      {"bstr", [](VARIANT& v) { v.vt = VT_BSTR; v.bstrVal = SysAllocString(L"a\"b"); }, L"{\"vt\":8,\"vv\":\"a\\\"b\"}"},
      {"dispatch", [](VARIANT& v) { v.vt = VT_DISPATCH; v.pdispVal = nullptr; }, L"{\"vt\":9,\"vv\":\"\"}"},
      {"variant[]",
       [](VARIANT& v) {
         hSetArray(v, VT_VARIANT, {{2, 0}});
         VariantClear(&static_cast<VARIANT*>(v.parray->pvData)[1]);
         static_cast<VARIANT*>(v.parray->pvData)[1].vt = VT_I4;
         static_cast<VARIANT*>(v.parray->pvData)[1].lVal = 2;
       },
       L"{\"vt\":8204,\"vds\":[{\"vdl\":0,\"vdu\":1}],\"vv\":[{\"vt\":3,\"vv\":1},{\"vt\":3,\"vv\":2}]}"},
      {"r8[]", [](VARIANT& v) { hSetArray(v, VT_R8, {{1, 0}}); static_cast<double*>(v.parray->pvData)[0] = 1.5; },
       L"{\"vt\":8197,\"vds\":[{\"vdl\":0,\"vdu\":0}],\"vv\":[\"1.5\"]}"},
      {"null array", [](VARIANT& v) { v.vt = VT_ARRAY | VT_I2; v.parray = nullptr; }, L"{\"vt\":8194,\"vds\":[]}"},
  };
  for (const Row& rRow : lRows) {
    Value lValue;
    rRow.mMake(lValue.m);
    KBase::String lOut;
    LeanVariantBase::WriteVariantToJSON(lValue.m, lOut, nullptr, kXMLFlags, nullptr, true);
    EXPECT_EQ(std::wstring(rRow.mJSON), std::wstring(lOut.c_str())) << rRow.mName;
  }
  Fakes::FakeGovernor lGovernor;
  Value lTime;
  lTime.m.byref = hTime(&lGovernor, L"n", 2.5, false);
  lTime.m.vt = VT_QRVTIME;
  KBase::String lOut;
  LeanVariantBase::WriteVariantToJSON(lTime.m, lOut, nullptr, kXMLFlags, L"x", false);
  EXPECT_EQ(std::wstring(L",\"x\":{\"vt\":64,\"vv\":{\"n\":\"n\",\"v\":2.5,\"g\":0}}"), std::wstring(lOut.c_str()));
  std::setlocale(LC_ALL, lOld.c_str());
}

TEST_F(XMLContextTest, LeanVariantXMLNumbersAreInvariantAndBytesOneToOne) {
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  Value lDouble;
  lDouble.m.vt = VT_R8;
  lDouble.m.dblVal = 1.25;
  ASSERT_EQ(S_OK, LeanVariantBase::WriteVariantToXML(lDouble.m, mContext, mNode, nullptr, kXMLFlags, L"d"));
  CComPtr<IDispatch> lElement;
  ASSERT_EQ(S_OK, mContext->FindChildElement(mNode, L"d", &lElement));
  CComVariant lText;
  ASSERT_EQ(S_OK, mContext->GetAttribute(lElement, L"vv", &lText));
  ASSERT_EQ(VT_BSTR, lText.vt);
  EXPECT_EQ(std::wstring(L"1.25"), std::wstring(lText.bstrVal));
  std::setlocale(LC_ALL, "C");
  for (int b : {0x41, 0x7F, 0x80, 0xE9, 0xFF}) {
    Value lIn, lOut;
    lIn.m.vt = VT_UI1;
    lIn.m.bVal = static_cast<BYTE>(b);
    const std::wstring lTag = L"b" + std::to_wstring(b);
    ASSERT_EQ(S_OK, LeanVariantBase::WriteVariantToXML(lIn.m, mContext, mNode, nullptr, kXMLFlags, lTag.c_str()));
    ASSERT_EQ(S_OK, LeanVariantBase::ReadVariantFromXML(nullptr, lOut.m, mContext, mNode, nullptr, kXMLFlags,
                                                        lTag.c_str()));
    EXPECT_EQ(VT_UI1, lOut.m.vt);
    EXPECT_EQ(b, lOut.m.bVal);
  }
}

TEST(LeanVariant, CorruptBlockInputFailsWithoutLeavingAValue) {
  // Every truncation of a rich value either reads or throws, and leaves the
  // variant empty when it throws.
  Fakes::FakeGovernor lGovernor;
  Value lIn;
  hSetArray(lIn.m, VT_VARIANT, {{2, 1}, {2, 0}});
  const auto lBytes = hBlock(lIn.m);
  for (std::size_t n = 0; n < lBytes.size(); ++n) {
    KSerialization::ReadBlockStream s(lBytes.data(), n);
    Value lOut;
    EXPECT_THROW(LeanVariantBase::ReadVariant(&lGovernor, s, lOut.m, kFlags), KSerialization::ReadStreamException) << n;
    EXPECT_EQ(VT_EMPTY, lOut.m.vt);
  }
  struct Row {
    const char* mName;
    std::function<void(KSerialization::WriteBlockStream&)> mWrite;
  } lRows[] = {
      {"huge count", [](auto& w) { w << static_cast<unsigned short>(VT_ARRAY | VT_I4) << 0x7FFFFFFF; }},
      {"huge product",
       [](auto& w) { w << static_cast<unsigned short>(VT_ARRAY | VT_I2) << -3 << 0 << 65535 << 0 << 65535 << 0 << 65535; }},
      {"negative extent", [](auto& w) { w << static_cast<unsigned short>(VT_ARRAY | VT_UI1) << 5 << 1; }},
      {"too many dims", [](auto& w) { w << static_cast<unsigned short>(VT_ARRAY | VT_BSTR) << -100000; }},
      {"short form bstr", [](auto& w) { w << static_cast<unsigned short>(VT_ARRAY | VT_BSTR) << 3; }},
      {"by reference", [](auto& w) { w << static_cast<unsigned short>(VT_BYREF | VT_I4) << 1; }},
      {"deep nesting",
       [](auto& w) {
         for (int i = 0; i < 100; ++i) w << static_cast<unsigned short>(VT_ARRAY | VT_VARIANT) << -1 << 0 << 0;
       }},
      {"time without block", [](auto& w) { w << static_cast<unsigned short>(VT_QRVTIME) << 3; }},
  };
  for (const Row& rRow : lRows) {
    KSerialization::WriteBlockStream w;
    rRow.mWrite(w);
    const auto lBad = w.TakeBytes();
    KSerialization::ReadBlockStream s(lBad.data(), lBad.size());
    Value lOut;
    EXPECT_THROW(LeanVariantBase::ReadVariant(&lGovernor, s, lOut.m, kFlags), KSerialization::ReadStreamException)
        << rRow.mName;
    EXPECT_EQ(VT_EMPTY, lOut.m.vt) << rRow.mName;
  }
}

TEST_F(XMLContextTest, LeanVariantBadXMLIsAnsweredAndLeavesTheVariantEmpty) {
  Value lIn;
  hSetArray(lIn.m, VT_I4, {{3, 0}});
  ASSERT_EQ(S_OK, LeanVariantBase::WriteVariantToXML(lIn.m, mContext, mNode, nullptr, kXMLFlags, L"a"));
  CComPtr<IDispatch> lElement, lValues;
  ASSERT_EQ(S_OK, mContext->FindChildElement(mNode, L"a", &lElement));
  ASSERT_EQ(S_OK, mContext->FindChildElement(lElement, L"vv", &lValues));
  CComPtr<MSXML20::IXMLDOMNode> lNode, lLast, lOld;
  ASSERT_EQ(S_OK, lValues->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode)));
  ASSERT_EQ(S_OK, lNode->get_lastChild(&lLast));
  ASSERT_EQ(S_OK, lNode->removeChild(lLast, &lOld));
  Value lOut;
  EXPECT_EQ(E_ZKT_XML_SYNTAX_ERROR,
            LeanVariantBase::ReadVariantFromXML(nullptr, lOut.m, mContext, mNode, nullptr, kXMLFlags, L"a"));
  EXPECT_EQ(VT_EMPTY, lOut.m.vt);
  // A child of "vv" with another name.
  CComPtr<IDispatch> lStray;
  ASSERT_EQ(S_OK, mContext->CreateChildElement(lValues, L"x", &lStray));
  EXPECT_EQ(E_ZKT_XML_SYNTAX_ERROR,
            LeanVariantBase::ReadVariantFromXML(nullptr, lOut.m, mContext, mNode, nullptr, kXMLFlags, L"a"));
  EXPECT_EQ(VT_EMPTY, lOut.m.vt);
  // No parent, and a missing element.
  EXPECT_EQ(E_NOINTERFACE,
            LeanVariantBase::ReadVariantFromXML(nullptr, lOut.m, mContext, nullptr, nullptr, kXMLFlags, L"a"));
  EXPECT_EQ(S_OK, LeanVariantBase::ReadVariantFromXML(nullptr, lOut.m, mContext, mNode, nullptr, kXMLFlags, L"none"));
  EXPECT_EQ(VT_EMPTY, lOut.m.vt);
}

// --- The variant map ---------------------------------------------------------------

namespace {

void hInsertInt(LeanVariantMap& irMap, CQRVGovernor* ipGovernor, int iKey, int iValue) {
  CComVariant lValue(iValue);
  irMap.Insert(ipGovernor, iKey, &lValue);
}

}  // namespace

TEST(LeanVariantMap, KeysComeOutAscendingInEveryForm) {
  for (bool lBuffer : {false, true}) {
    BufferGovernor lBufferGovernor;
    Fakes::FakeGovernor lHeapGovernor;
    CQRVGovernor* lpGovernor = lBuffer ? static_cast<CQRVGovernor*>(&lBufferGovernor) : &lHeapGovernor;
    LeanVariantMap lMap(lpGovernor->GetBuffer());
    hInsertInt(lMap, lpGovernor, 10, 100);
    hInsertInt(lMap, lpGovernor, -1, -10);
    hInsertInt(lMap, lpGovernor, 3, 30);
    EXPECT_EQ(-1, lMap.GetKey(1));
    EXPECT_EQ(10, lMap.GetKey(3));
    EXPECT_EQ(-1, lMap.GetKey(0));
    EXPECT_EQ(-1, lMap.GetKey(4));
    KBase::String lJSON;
    lMap.WriteJSON(lJSON, nullptr, kXMLFlags, L"m", true);
    EXPECT_EQ(std::wstring(L"\"m\":[{\"k\":-1,\"v\":{\"vt\":3,\"vv\":-10}},{\"k\":3,\"v\":{\"vt\":3,\"vv\":30}},"
                           L"{\"k\":10,\"v\":{\"vt\":3,\"vv\":100}}]"),
              std::wstring(lJSON.c_str()));
    for (bool lMobile : {false, true}) {
      KSerialization::WriteBlockStream w;
      if (lMobile)
        lMap.WriteMobile(w);
      else
        lMap.Write(w, kFlags);
      const auto lBytes = w.TakeBytes();
      KSerialization::ReadBlockStream s(lBytes.data(), lBytes.size());
      LeanVariantMap lBack(lpGovernor->GetBuffer());
      if (lMobile)
        lBack.ReadMobile(lpGovernor, s);
      else
        lBack.Read(lpGovernor, s, kFlags);
      ASSERT_EQ(3, lBack.size());
      EXPECT_EQ(30, lBack[3]->GetValue().lVal);
      KSerialization::ReadBlockStream k(lBytes.data(), lBytes.size());
      int lCount = 0, lFirstKey = 0;
      k >> lCount >> lFirstKey;
      EXPECT_EQ(-1, lFirstKey);
    }
  }
}

TEST(LeanVariantMap, ARepeatedKeyKeepsTheFirstValue) {
  KSerialization::WriteBlockStream w;
  w << 2 << 5;
  Value lA, lB;
  lA.m.vt = VT_BSTR;
  lA.m.bstrVal = SysAllocString(L"first");
  lB.m.vt = VT_BSTR;
  lB.m.bstrVal = SysAllocString(L"second");
  LeanVariantBase::WriteVariant(w, lA.m, kFlags);
  w << 5;
  LeanVariantBase::WriteVariant(w, lB.m, kFlags);
  const auto lBytes = w.TakeBytes();
  KSerialization::ReadBlockStream s(lBytes.data(), lBytes.size());
  LeanVariantMap lMap;
  lMap.Read(nullptr, s, kFlags);
  ASSERT_EQ(1, lMap.size());
  EXPECT_EQ(std::wstring(L"first"), std::wstring(lMap[5]->GetValue().bstrVal));
  // A count beyond the stream.
  KSerialization::WriteBlockStream w2;
  w2 << 1000000;
  const auto lBad = w2.TakeBytes();
  KSerialization::ReadBlockStream s2(lBad.data(), lBad.size());
  EXPECT_THROW(lMap.Read(nullptr, s2, kFlags), KSerialization::ReadStreamException);
  EXPECT_EQ(0, lMap.size());
}

TEST(LeanVariantMap, InsertNullEmptiesAndTimeIsAnOwnedCopy) {
  BufferGovernor lGovernor;
  LeanVariantMap lMap(lGovernor.GetBuffer());
  hInsertInt(lMap, &lGovernor, 1, 7);
  lMap.Insert(&lGovernor, 1, nullptr);
  ASSERT_TRUE(lMap.Exists(1));
  EXPECT_EQ(VT_EMPTY, lMap[1]->GetVT());
  lMap.Insert(&lGovernor, 2, nullptr);
  ASSERT_TRUE(lMap.Exists(2));
  EXPECT_EQ(VT_EMPTY, lMap[2]->GetVT());
  Fakes::FakeGovernor lHeap;
  CQRVTime* lpSource = hTime(&lHeap, L"t", 3.0, false);
  VARIANT lDispatch;
  lDispatch.vt = VT_DISPATCH;
  lDispatch.pdispVal = lpSource;
  lMap.Insert(&lGovernor, 3, &lDispatch);
  ASSERT_EQ(VT_QRVTIME, lMap[3]->GetVT());
  lpSource->mValue = 4.0;
  EXPECT_EQ(3.0, lMap[3]->mValue.GetTime()->mValue);
  LeanVariantMap lCopy(lGovernor.GetBuffer());
  lCopy.Populate(&lGovernor, lMap);
  ASSERT_EQ(3, lCopy.size());
  EXPECT_NE(lCopy[3]->mValue.GetTime(), lMap[3]->mValue.GetTime());
  EXPECT_EQ(3.0, lCopy[3]->mValue.GetTime()->mValue);
  lpSource->LeanDestruct();
  lMap.LeanDestruct();
  lCopy.LeanDestruct();
}

TEST_F(XMLContextTest, LeanVariantMapRoundTripsThroughXML) {
  Fakes::FakeGovernor lGovernor;
  LeanVariantMap lEmpty;
  ASSERT_EQ(S_OK, lEmpty.WriteXML(mContext, mNode, nullptr, kXMLFlags, L"none"));
  CComPtr<IDispatch> lNothing;
  EXPECT_NE(S_OK, mContext->FindChildElement(mNode, L"none", &lNothing));
  LeanVariantMap lMap;
  hInsertInt(lMap, &lGovernor, 9, 90);
  Value lText;
  lText.m.vt = VT_BSTR;
  lText.m.bstrVal = SysAllocString(L"x");
  lMap.Insert(&lGovernor, -4, &lText.m);
  ASSERT_EQ(S_OK, lMap.WriteXML(mContext, mNode, nullptr, kXMLFlags, L"m"));
  LeanVariantMap lBack;
  ASSERT_EQ(S_OK, lBack.ReadXML(&lGovernor, mContext, mNode, nullptr, kXMLFlags, L"m"));
  ASSERT_EQ(2, lBack.size());
  EXPECT_EQ(90, lBack[9]->GetValue().lVal);
  EXPECT_EQ(std::wstring(L"x"), std::wstring(lBack[-4]->GetValue().bstrVal));
  // An entry with another name.
  CComPtr<IDispatch> lElement, lStray;
  ASSERT_EQ(S_OK, mContext->FindChildElement(mNode, L"m", &lElement));
  ASSERT_EQ(S_OK, mContext->CreateChildElement(lElement, L"x", &lStray));
  EXPECT_EQ(E_ZKT_XML_SYNTAX_ERROR, lBack.ReadXML(&lGovernor, mContext, mNode, nullptr, kXMLFlags, L"m"));
  EXPECT_EQ(2, lBack.size());
}

TEST(LeanVariantMap, AccessorsCheckRightsMarkDirtyAndAnswerByKeyAndPosition) {
  struct Case {
    const char* mName;
    bool mNS;
    int mRefused;
  };
  const Case lCases[] = {{"checked", false, 0}, {"NS", true, 0}, {"NS ignores refused rights", true, 4 | 8}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    for (bool lBuffer : {false, true}) {
      BufferGovernor lBufferGovernor;
      Fakes::FakeGovernor lHeapGovernor;
      CQRVGovernor* lpGovernor = lBuffer ? static_cast<CQRVGovernor*>(&lBufferGovernor) : &lHeapGovernor;
      Fakes::FakeContext lContext(nullptr);
      lContext.mRefusedRights = c.mRefused;
      LeanVariantMap lMap(lpGovernor->GetBuffer());
      auto lAdd = [&](int iKey, VARIANT* ipValue) {
        return c.mNS ? lMap.AddNS(&lContext, lpGovernor, iKey, ipValue) : lMap.Add(&lContext, lpGovernor, iKey, ipValue);
      };
      auto lItem = [&](int iKey, VARIANT* op) { return c.mNS ? lMap.ItemNS(&lContext, iKey, op) : lMap.Item(&lContext, iKey, op); };
      auto lAt = [&](int i, int* opKey, VARIANT* op) {
        return c.mNS ? lMap.ItemByIndexNS(&lContext, i, opKey, op) : lMap.ItemByIndex(&lContext, i, opKey, op);
      };
      auto lRemove = [&](int iKey) {
        return c.mNS ? lMap.RemoveNS(&lContext, lpGovernor, iKey) : lMap.Remove(&lContext, lpGovernor, iKey);
      };

      CComVariant lText(L"ten"), lSeven(7);
      ASSERT_EQ(S_OK, lAdd(10, &lText));
      ASSERT_EQ(S_OK, lAdd(-2, &lSeven));
      EXPECT_EQ(QrvStateDirty, lContext.mDirtyBits);
      EXPECT_EQ(c.mNS ? 0 : 8, lContext.mRightsAsked);

      CComVariant lOut;
      ASSERT_EQ(S_OK, lItem(10, &lOut));
      EXPECT_EQ(VT_BSTR, lOut.vt);
      EXPECT_STREQ(L"ten", lOut.bstrVal);
      CComVariant lMissing(3);
      EXPECT_EQ(S_FALSE, lItem(5, &lMissing));
      EXPECT_EQ(VT_EMPTY, lMissing.vt);
      EXPECT_EQ(E_POINTER, lItem(10, nullptr));

      // Positions follow the key order, not the order of insertion.
      int lKey = 0;
      CComVariant lFirst;
      ASSERT_EQ(S_OK, lAt(1, &lKey, &lFirst));
      EXPECT_EQ(-2, lKey);
      EXPECT_EQ(7, lFirst.lVal);
      ASSERT_EQ(S_OK, lAt(2, &lKey, nullptr));
      EXPECT_EQ(10, lKey);
      for (int lBad : {0, 3, -1}) {
        CComVariant lNone(1);
        EXPECT_EQ(DISP_E_BADINDEX, lAt(lBad, &lKey, &lNone)) << lBad;
        EXPECT_EQ(-1, lKey);
        EXPECT_EQ(VT_EMPTY, lNone.vt);
      }
      EXPECT_EQ(E_POINTER, lAt(1, nullptr, nullptr));
      EXPECT_EQ(c.mNS ? 0 : (4 | 8), lContext.mRightsAsked);

      lContext.mDirtyBits = 0;
      EXPECT_EQ(S_FALSE, lRemove(99));
      EXPECT_EQ(0, lContext.mDirtyBits);
      ASSERT_EQ(S_OK, lRemove(10));
      EXPECT_EQ(QrvStateDirty, lContext.mDirtyBits);
      EXPECT_FALSE(lMap.Exists(10));

      lContext.mDirtyBits = 0;
      ASSERT_EQ(S_OK, lMap.ClearNS(&lContext, lpGovernor));
      EXPECT_EQ(0, lMap.size());
      EXPECT_EQ(QrvStateDirty, lContext.mDirtyBits);
    }
  }
}

TEST(LeanVariantMap, RefusedAccessOrStateChangesAndAnswersNothing) {
  struct Case {
    const char* mName;
    int mRefused;
    HRESULT mChecks;
    bool mNS;
  };
  const HRESULT kDeleted = static_cast<HRESULT>(0x80041008);
  const Case lCases[] = {{"no read or write right", 4 | 8, S_OK, false},
                         {"deleted object", 0, kDeleted, false},
                         {"deleted object, NS", 0, kDeleted, true}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    Fakes::FakeGovernor lGovernor;
    LeanVariantMap lMap(nullptr);
    CComVariant lOne(1), lTwo(2);
    lMap.Insert(&lGovernor, 1, &lOne);
    Fakes::FakeContext lContext(nullptr);
    lContext.mRefusedRights = c.mRefused;
    lContext.mChecksResult = c.mChecks;
    const HRESULT lExpected = c.mRefused ? E_ACCESSDENIED : c.mChecks;
    EXPECT_EQ(lExpected, c.mNS ? lMap.AddNS(&lContext, &lGovernor, 1, &lTwo) : lMap.Add(&lContext, &lGovernor, 1, &lTwo));
    EXPECT_EQ(lExpected, c.mNS ? lMap.RemoveNS(&lContext, &lGovernor, 1) : lMap.Remove(&lContext, &lGovernor, 1));
    CComVariant lOut(9);
    EXPECT_EQ(lExpected, c.mNS ? lMap.ItemNS(&lContext, 1, &lOut) : lMap.Item(&lContext, 1, &lOut));
    EXPECT_EQ(VT_EMPTY, lOut.vt);
    int lKey = 0;
    EXPECT_EQ(lExpected, c.mNS ? lMap.ItemByIndexNS(&lContext, 1, &lKey, nullptr)
                               : lMap.ItemByIndex(&lContext, 1, &lKey, nullptr));
    if (c.mNS) {
      EXPECT_EQ(c.mChecks, lMap.ClearNS(&lContext, &lGovernor));
    }
    EXPECT_EQ(0, lContext.mDirtyBits);
    ASSERT_EQ(1, lMap.size());
    CComVariant lKept;
    ASSERT_EQ(S_OK, lMap.GetItem(1, &lKept));
    EXPECT_EQ(1, lKept.lVal);
  }
}
