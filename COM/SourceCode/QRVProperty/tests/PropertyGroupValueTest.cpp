#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/AtlBase.h"
#include "COM/OleAuto.h"
#include "KBase/String.h"
#include "KSerialization/BlockStream.h"
#include "KSerialization/BlockStreamFaces.h"
#include "LeanHolders/LeanVariant.h"
#include "LeanHolders/PopulationContext.h"
#include "LeanHolders/QRVTime.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVObject/tests/StateObjectDouble.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSerialize/QRVBlockArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

using QRVObjectTesting::MakeStandAlone;
using QRVObjectTesting::StandAloneObject;

const GUID kSetA = {1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID kSetB = {2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}};
const EnumQRVSourceFlags kFlags = static_cast<EnumQRVSourceFlags>(0);

// Two stand-alone objects: the property values of the first are written and
// read into the second.
class PropertyGroupValueTest : public ::testing::Test {
 protected:
  PropertyGroupValueTest() : mSource(MakeStandAlone()), mTarget(MakeStandAlone()) {}
  ~PropertyGroupValueTest() override {
    mSource.mpObject->Release();
    mTarget.mpObject->Release();
  }
  CQRVPropertyGroupValue& Source() { return *mSource.mpObject->GetPropertyGroupValue(); }
  CQRVPropertyGroupValue& Target() { return *mTarget.mpObject->GetPropertyGroupValue(); }
  void Fill() {
    CPropertiesCollection& lrValues = Source().GetProperties();
    lrValues.insert(kSetA, 1, true, CComVariant(L"one"), mSource.mpBuffer);
    lrValues.insert(kSetA, 2, true, CComVariant(2.5), mSource.mpBuffer);
    lrValues.insert(kSetB, -4, true, CComVariant(true), mSource.mpBuffer);
  }

  StandAloneObject mSource;
  StandAloneObject mTarget;
};

TEST_F(PropertyGroupValueTest, BlockStreamRoundTripAndSize) {
  Fill();
  // Values already held by the target are replaced.
  Target().GetProperties().insert(kSetB, 7, true, CComVariant(L"stale"), mTarget.mpBuffer);
  KSerialization::WriteBlockStream lOut;
  Source().Write(lOut, kFlags);
  lOut << 99;  // what follows the values
  std::vector<uint8_t> lBytes = lOut.TakeBytes();

  StreamSize lSize;
  Source().Size(lSize, kFlags);
  const uint64_t lEstimate =
      KSerialization::EncodedSize(lSize.mIntegerCount + 1, lSize.mDoubleCount, lSize.mGUIDCount, lSize.mBooleanCount,
                                  lSize.mBlockCount, lSize.mStringCount, lSize.mStringLength, lSize.mByteCount);
  EXPECT_GE(lEstimate, lBytes.size());

  KSerialization::ReadBlockStream lIn(std::move(lBytes));
  Target().Read(lIn, kFlags);
  int lAfter = 0;
  lIn >> lAfter;
  EXPECT_EQ(lAfter, 99);
  EXPECT_TRUE(Target().GetProperties() == Source().GetProperties());
}

TEST_F(PropertyGroupValueTest, CorruptBlockStreamIsRefusedWithoutLeaks) {
  struct Case {
    const char* mName;
    std::function<void(KSerialization::WriteBlockStream&)> mWrite;
    const char* mWhy;  // part of the refusal's text
  };
  CQRVGovernor* lpGovernor = Source().GetGovernor();
  const std::vector<Case> lCases = {
      {"another block", [](KSerialization::WriteBlockStream& s) {
         s.WriteBlockHeader(57);
         s.FinishWriteBlock();
       }, "expected"},
      {"negative set count", [](KSerialization::WriteBlockStream& s) {
         s.WriteBlockHeader(58);
         s << -1;
         s.FinishWriteBlock();
       }, "negative"},
      {"set without values", [](KSerialization::WriteBlockStream& s) {
         s.WriteBlockHeader(58);
         s << 1 << kSetA << 0;
         s.FinishWriteBlock();
       }, "number of property values"},
      {"more sets than written", [](KSerialization::WriteBlockStream& s) {
         s.WriteBlockHeader(58);
         s << 0x7FFFFFFF << kSetA << 1 << 5;
         LeanVariantBase::WriteVariant(s, CComVariant(L"kept until the end"), kFlags);
         s.FinishWriteBlock();
       }, ""},
      {"time object as a value", [lpGovernor](KSerialization::WriteBlockStream& s) {
         s.WriteBlockHeader(58);
         s << 1 << kSetA << 1 << 5;
         // A complete time value, so that only its type is wrong.
         VARIANT lTime;
         lTime.vt = VT_QRVTIME;
         lTime.byref = CreateTime(lpGovernor);
         LeanVariantBase::WriteVariant(s, lTime, kFlags);
         LeanVariantBase::ClearVariant(lTime);
         s.FinishWriteBlock();
       }, "time object"},
  };
  for (const Case& c : lCases) {
    KSerialization::WriteBlockStream lOut;
    c.mWrite(lOut);
    KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
    try {
      Target().Read(lIn, kFlags);
      ADD_FAILURE() << c.mName;
    } catch (const KSerialization::ReadStreamException& irFailure) {
      EXPECT_NE(std::string(irFailure.what()).find(c.mWhy), std::string::npos) << c.mName << ": " << irFailure.what();
    }
  }
}

TEST_F(PropertyGroupValueTest, ArchiveFormGoesThroughTheCollection) {
  Fill();
  ICQRVWriteBlockStream* lpWrite = nullptr;
  ASSERT_EQ(KSerialization::CreateWriteBlockStream(&lpWrite), S_OK);
  CQRVWriteBlockArchive lWriter;
  lWriter.SetStream(lpWrite);
  ASSERT_EQ(Source().WriteDefnToArchive(&lWriter), S_OK);
  ICQRVReadBlockStream* lpRead = nullptr;
  ASSERT_EQ(lpWrite->ToReadStream(&lpRead), S_OK);
  CQRVReadBlockArchive lReader;
  lReader.SetStream(lpRead);
  int lCount = 0;
  ASSERT_EQ(lReader.ReadLong(lCount), S_OK);
  EXPECT_EQ(lCount, 3);
  EXPECT_EQ(Target().ReadDefnFromArchive(&lReader, lCount), S_OK);
  EXPECT_TRUE(Target().GetProperties() == Source().GetProperties());
  lpRead->Release();
  lpWrite->Release();
}

TEST_F(PropertyGroupValueTest, ResetPopulateAndTheFixedAnswers) {
  Fill();
  HRESULT hr = S_OK;
  PopulationContext lContext(mTarget.mpBuffer, 0, 0, static_cast<EnumQRVPopulationStrategy>(1),
                             static_cast<EnumQRVPopulationStrategy>(1), nullptr);
  Target().Populate(hr, lContext, &Source());
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(Target().GetProperties() == Source().GetProperties());
  Target().LeanReset();
  EXPECT_EQ(Target().GetProperties().size(), 0);
  EXPECT_FALSE(Target().IsInstantiated());

  EXPECT_EQ(&Source().HolderContextGetIID(), &IID_IQRVPropertyGroup);
  GUID lSet = kSetA;
  EXPECT_EQ(Source().RemoveNS(&lSet), E_NOTIMPL);
  EXPECT_EQ(Source().GetNextValue(0, nullptr, nullptr), E_NOTIMPL);
}

}  // namespace

namespace {

// The bits of the value a variant type uses.
long long hMask(VARTYPE iType) {
  switch (iType) {
    case VT_UI1: return 0xFF;
    case VT_I2:
    case VT_BOOL: return 0xFFFF;
    case VT_I4: return 0xFFFFFFFFLL;
    default: return -1;
  }
}

// Every value type with a text form reads back equal through light XML; a
// value without one is left out of both light forms.
TEST_F(PropertyGroupValueTest, LightXMLRoundTripsEveryTextType) {
  ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
  CComPtr<ICQRVXMLContext> lContext;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                   reinterpret_cast<void**>(&lContext.p)));
  CComPtr<MSXML20::IXMLDOMDocument2> lDocument;
  ASSERT_EQ(S_OK, XMLDOM::CreateDocument(&lDocument.p));
  VARIANT_BOOL lLoaded = VARIANT_FALSE;
  ASSERT_EQ(S_OK, lDocument->loadXML(L"<r/>", &lLoaded));
  ASSERT_EQ(S_OK, lContext->put_Document(lDocument));
  CComPtr<MSXML20::IXMLDOMElement> lRoot;
  ASSERT_EQ(S_OK, lDocument->get_documentElement(&lRoot.p));
  IDispatch* lpRoot = static_cast<IDispatch*>(lRoot.p);

  CComVariant lShort;
  lShort.vt = VT_I2;
  lShort.iVal = -7;
  CComVariant lByte;
  lByte.vt = VT_UI1;
  lByte.bVal = 200;
  CComVariant lLong;
  lLong.vt = VT_I8;
  lLong.llVal = 1234567890123LL;
  CComVariant lDate;
  lDate.vt = VT_DATE;
  lDate.date = 45000.25;
  CComVariant lError;
  lError.vt = VT_ERROR;
  lError.scode = 5;
  const CComVariant lValues[] = {lShort,           lByte,          lLong,           lDate,
                                 CComVariant(true), CComVariant(0.1), CComVariant(-3), CComVariant(L"<a & \"b\">")};
  CPropertiesCollection& lrValues = Source().GetProperties();
  int lProperty = 0;
  for (const CComVariant& lrValue : lValues) lrValues.insert(kSetA, ++lProperty, true, lrValue, mSource.mpBuffer);
  lrValues.insert(kSetB, 99, true, lError, mSource.mpBuffer);

  ASSERT_EQ(S_OK, Source().WriteXML(lContext, lpRoot, nullptr, 0, L"pgv"));
  Target().GetProperties().insert(kSetB, 1, true, CComVariant(1), mTarget.mpBuffer);
  ASSERT_EQ(S_OK, Target().ReadXML(lContext, lpRoot, nullptr, 0, L"pgv"));
  const CPropertiesCollection& lrRead = Target().GetProperties();
  EXPECT_EQ(lrRead.size(), lProperty);
  for (int i = 1; i <= lProperty; ++i) {
    SCOPED_TRACE(i);
    CComVariant* lpRead = nullptr;
    ASSERT_EQ(lrRead.find(kSetA, i, &lpRead), 1);
    EXPECT_EQ(lpRead->vt, lValues[i - 1].vt);
    const CComVariant& lrWritten = lValues[i - 1];
    if (lrWritten.vt == VT_BSTR)
      EXPECT_EQ(std::wstring(lpRead->bstrVal), std::wstring(lrWritten.bstrVal));
    else if (lrWritten.vt == VT_R8 || lrWritten.vt == VT_DATE)
      EXPECT_EQ(lpRead->dblVal, lrWritten.dblVal);
    else
      EXPECT_EQ(lpRead->llVal & hMask(lrWritten.vt), lrWritten.llVal & hMask(lrWritten.vt));
  }
  EXPECT_EQ(lrRead.find(kSetB, 99, nullptr), 0);

  KBase::String lJSON;
  Source().WriteJSON(lJSON, nullptr, 0, L"pgv", true);
  EXPECT_EQ(std::wstring(lJSON.c_str()).rfind(L"\"pgv\":{\"cn\":8,\"pr\":[{", 0), 0u) << lJSON.c_str();
  EXPECT_NE(lJSON.find(L"\"v\":\"<a & \\\"b\\\">\""), KBase::String::npos) << lJSON.c_str();
}

}  // namespace
