// Big decimals held in variants (VT_DISPATCH and VT_UNKNOWN) through every
// persisted form: only a big decimal carries a value, its string value.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KCOMShared/BigDecimal.h"
#include "KDataType/BigDecimal.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanVariant.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/IQRVBigDecimal.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLFixture.h"

namespace {

const EnumQRVSourceFlags kFlags{};
const EnumQRVXMLFlags kXMLFlags{};

struct Value {
  Value() { std::memset(&m, 0, sizeof(m)); }
  ~Value() { LeanVariantBase::ClearVariant(m); }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  VARIANT m;
};

// An object that is no big decimal; counted, it lives on the stack.
class OtherObject : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID iID, void** oppObject) override {
    if (iID == IID_IUnknown || iID == IID_IDispatch) {
      *oppObject = this;
      AddRef();
      return S_OK;
    }
    *oppObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override { return --mRefs; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  ULONG mRefs = 0;
};

IQRVBigDecimal* hDecimal(const wchar_t* ipText) {
  IQRVBigDecimal* lpDecimal = nullptr;
  EXPECT_EQ(S_OK, KCOMShared::CreateBigDecimal(ipText, &lpDecimal));
  return lpDecimal;
}

// The string value when the variant holds a big decimal; "(none)" otherwise.
std::wstring hTextOf(const VARIANT& irValue) {
  if ((irValue.vt != VT_DISPATCH && irValue.vt != VT_UNKNOWN) || irValue.punkVal == nullptr) return L"(none)";
  CComPtr<IQRVBigDecimal> lDecimal;
  if (FAILED(irValue.punkVal->QueryInterface(IID_IQRVBigDecimal, reinterpret_cast<void**>(&lDecimal))))
    return L"(other)";
  CComBSTR lText;
  EXPECT_EQ(S_OK, lDecimal->get_StringValue(&lText));
  return lText.m_str != nullptr ? std::wstring(lText.m_str) : L"(null)";
}

struct Case {
  const char* mName;
  std::function<void(VARIANT&, OtherObject&)> mMake;
  const wchar_t* mText;  // what the read-back value holds (hTextOf)
  const wchar_t* mJSON;
};

std::vector<Case> hCases() {
  return {
      {"dispatch",
       [](VARIANT& v, OtherObject&) { v.vt = VT_DISPATCH; v.pdispVal = hDecimal(L"123456789012345678901234567890.5"); },
       L"123456789012345678901234567890.5", L"{\"vt\":9,\"vv\":\"123456789012345678901234567890.5\"}"},
      {"unknown", [](VARIANT& v, OtherObject&) { v.vt = VT_UNKNOWN; v.punkVal = hDecimal(L"-1.25E-30"); },
       L"-1.25E-30", L"{\"vt\":13,\"vv\":\"-1.25E-30\"}"},
      // A big decimal without a value, another object and no object all
      // write the empty text and read back as a null value of their type.
      {"no value",
       [](VARIANT& v, OtherObject&) {
         IQRVBigDecimal* lpEmpty = nullptr;
         EXPECT_EQ(S_OK, KDataType::CreateBigDecimalObject(&lpEmpty));
         v.vt = VT_DISPATCH;
         v.pdispVal = lpEmpty;
       },
       L"(none)", L"{\"vt\":9,\"vv\":\"\"}"},
      {"other object",
       [](VARIANT& v, OtherObject& o) {
         o.AddRef();
         v.vt = VT_DISPATCH;
         v.pdispVal = &o;
       },
       L"(none)", L"{\"vt\":9,\"vv\":\"\"}"},
      {"null", [](VARIANT& v, OtherObject&) { v.vt = VT_UNKNOWN; v.punkVal = nullptr; }, L"(none)",
       L"{\"vt\":13,\"vv\":\"\"}"},
  };
}

std::vector<uint8_t> hBlock(const VARIANT& irValue) {
  KSerialization::WriteBlockStream lStream;
  LeanVariantBase::WriteVariant(lStream, irValue, kFlags);
  return lStream.TakeBytes();
}

void hReadBlock(const std::vector<uint8_t>& irBytes, VARIANT& orValue) {
  KSerialization::ReadBlockStream lStream(irBytes.data(), irBytes.size());
  LeanVariantBase::ReadVariant(nullptr, lStream, orValue, kFlags);
  EXPECT_EQ(lStream.GetPosition(), irBytes.size());
}

// The tag and the text the block form wrote.
void hSplitBlock(const std::vector<uint8_t>& irBytes, unsigned short& orTag, std::wstring& orText) {
  KSerialization::ReadBlockStream lStream(irBytes.data(), irBytes.size());
  lStream >> orTag >> orText;
  EXPECT_FALSE(lStream.MoreDataInBlock());
}

// The read-back value: same type, a new object (never the written one).
void hExpectReadBack(const VARIANT& irWritten, const VARIANT& irRead, const wchar_t* ipText) {
  EXPECT_EQ(irWritten.vt, irRead.vt);
  EXPECT_EQ(std::wstring(ipText), hTextOf(irRead));
  if (irRead.punkVal != nullptr) EXPECT_NE(irWritten.punkVal, irRead.punkVal);
}

}  // namespace

TEST(BigDecimalVariant, RoundTripsThroughTheBlockFormAndSizesWhatItWrites) {
  for (const Case& rCase : hCases()) {
    SCOPED_TRACE(rCase.mName);
    OtherObject lOther;
    {
      Value lIn, lOut;
      rCase.mMake(lIn.m, lOther);
      const std::vector<uint8_t> lBytes = hBlock(lIn.m);
      unsigned short lTag = 0;
      std::wstring lText;
      hSplitBlock(lBytes, lTag, lText);
      EXPECT_EQ(lIn.m.vt, lTag);
      const bool lHasValue = std::wstring(rCase.mText) != L"(none)";
      EXPECT_EQ(lHasValue ? std::wstring(rCase.mText) : std::wstring(), lText);
      EXPECT_NO_THROW(hReadBlock(lBytes, lOut.m));
      hExpectReadBack(lIn.m, lOut.m, rCase.mText);

      // One string and its length, for a big decimal only (an empty one too).
      StreamSize lSize;
      LeanVariantBase::SizeVariant(lSize, lIn.m, kFlags);
      EXPECT_EQ(1, lSize.mIntegerCount);
      const bool lIsDecimal = std::string(rCase.mName) != "other object" && std::string(rCase.mName) != "null";
      EXPECT_EQ(lIsDecimal ? 1 : 0, lSize.mStringCount);
      EXPECT_EQ(lHasValue ? static_cast<int>(lText.size()) : 0, lSize.mStringLength);
    }
    EXPECT_EQ(0u, lOther.mRefs);  // what the variant held was released, nothing more
  }
}

TEST(BigDecimalVariant, RoundTripsInsideAVariantArray) {
  Value lIn, lOut;
  SAFEARRAYBOUND lBounds[2] = {{1, 0}, {2, 1}};
  lIn.m.parray = SafeArrayCreate(VT_VARIANT, 2, lBounds);
  lIn.m.vt = VT_ARRAY | VT_VARIANT;
  VARIANT* lpItems = static_cast<VARIANT*>(lIn.m.parray->pvData);
  lpItems[0].vt = VT_DISPATCH;
  lpItems[0].pdispVal = hDecimal(L"0.1");
  lpItems[1].vt = VT_UNKNOWN;
  lpItems[1].punkVal = hDecimal(L"7e3");
  hReadBlock(hBlock(lIn.m), lOut.m);
  ASSERT_EQ(lIn.m.vt, lOut.m.vt);
  ASSERT_NE(nullptr, lOut.m.parray);
  const VARIANT* lpRead = static_cast<VARIANT*>(lOut.m.parray->pvData);
  hExpectReadBack(lpItems[0], lpRead[0], L"0.1");
  hExpectReadBack(lpItems[1], lpRead[1], L"7e3");
}

TEST(BigDecimalVariant, TextThatIsNoNumberReadsAsANullValue) {
  for (const wchar_t* lpText : {L"", L"12abc", L"1.2.3", L" 5"}) {
    SCOPED_TRACE(lpText);
    KSerialization::WriteBlockStream lWrite;
    lWrite << static_cast<unsigned short>(VT_DISPATCH) << lpText;
    const std::vector<uint8_t> lBytes = lWrite.TakeBytes();
    Value lOut;
    hReadBlock(lBytes, lOut.m);
    EXPECT_EQ(VT_DISPATCH, lOut.m.vt);
    EXPECT_EQ(nullptr, lOut.m.punkVal);
  }
}

TEST(BigDecimalVariant, JSONWritesTheStringValueQuoted) {
  for (const Case& rCase : hCases()) {
    SCOPED_TRACE(rCase.mName);
    OtherObject lOther;
    Value lValue;
    rCase.mMake(lValue.m, lOther);
    KBase::String lOut;
    LeanVariantBase::WriteVariantToJSON(lValue.m, lOut, nullptr, kXMLFlags, nullptr, true);
    EXPECT_EQ(std::wstring(rCase.mJSON), std::wstring(lOut.c_str()));
  }
}

TEST(BigDecimalVariant, MobileFormCarriesTheTypeAlone) {
  Value lIn, lOut;
  lIn.m.vt = VT_DISPATCH;
  lIn.m.pdispVal = hDecimal(L"3.5");
  KSerialization::WriteBlockStream lWrite;
  LeanVariantBase::WriteVariantToMobile(lWrite, lIn.m);
  const std::vector<uint8_t> lBytes = lWrite.TakeBytes();
  KSerialization::ReadBlockStream lRead(lBytes.data(), lBytes.size());
  LeanVariantBase::ReadVariantFromMobile(lRead, lOut.m);
  EXPECT_EQ(lRead.GetPosition(), lBytes.size());
  EXPECT_EQ(VT_DISPATCH, lOut.m.vt);
  EXPECT_EQ(nullptr, lOut.m.punkVal);
}

TEST_F(XMLContextTest, BigDecimalVariantRoundTripsThroughXML) {
  int lIndex = 0;
  for (const Case& rCase : hCases()) {
    SCOPED_TRACE(rCase.mName);
    OtherObject lOther;
    {
      Value lIn, lOut;
      rCase.mMake(lIn.m, lOther);
      const std::wstring lTag = L"b" + std::to_wstring(++lIndex);
      ASSERT_EQ(S_OK, LeanVariantBase::WriteVariantToXML(lIn.m, mContext, mNode, nullptr, kXMLFlags, lTag.c_str()));
      // "vv" only for a big decimal: empty when it has no value.
      CComPtr<IDispatch> lElement;
      ASSERT_EQ(S_OK, mContext->FindChildElement(mNode, lTag.c_str(), &lElement));
      CComVariant lAttribute;
      const HRESULT hr = mContext->GetAttribute(lElement, L"vv", &lAttribute);
      const std::string lName = rCase.mName;
      if (lName == "other object" || lName == "null") {
        EXPECT_EQ(S_FALSE, hr);
      } else {
        ASSERT_EQ(S_OK, hr);
        ASSERT_EQ(VT_BSTR, lAttribute.vt);
        const std::wstring lText = lAttribute.bstrVal != nullptr ? lAttribute.bstrVal : L"";
        EXPECT_EQ(lName == "no value" ? std::wstring() : std::wstring(rCase.mText), lText);
      }
      ASSERT_EQ(S_OK, LeanVariantBase::ReadVariantFromXML(nullptr, lOut.m, mContext, mNode, nullptr, kXMLFlags,
                                                          lTag.c_str()));
      hExpectReadBack(lIn.m, lOut.m, rCase.mText);
    }
    EXPECT_EQ(0u, lOther.mRefs);
  }
  // A "vv" that is no number reads as a null value.
  CComPtr<IDispatch> lElement;
  ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"bad", &lElement));
  ASSERT_EQ(S_OK, mContext->SetAttribute(lElement, L"vt", CComVariant(9)));
  ASSERT_EQ(S_OK, mContext->SetAttribute(lElement, L"vv", CComVariant(L"1,5")));
  Value lBad;
  ASSERT_EQ(S_OK, LeanVariantBase::ReadVariantFromXML(nullptr, lBad.m, mContext, mNode, nullptr, kXMLFlags, L"bad"));
  EXPECT_EQ(VT_DISPATCH, lBad.m.vt);
  EXPECT_EQ(nullptr, lBad.m.punkVal);
}
