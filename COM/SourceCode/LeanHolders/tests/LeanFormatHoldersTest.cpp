#include <gtest/gtest.h>

#include <map>
#include <string>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/FormatServices.h"
#include "LeanHolders/LeanFormatHolders.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/ObjectServerServices.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/GraphStyleInterfaces.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/PropertyInterfaces.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/ids/GraphStyleIds.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLFixture.h"

using Fakes::FakeContext;
using Fakes::FakeObject;
using Fakes::MakeID;

namespace {

std::wstring Text(const KBase::String& irText) { return std::wstring(irText.c_str()); }

// Integer, text (with characters JSON must escape) and unset.
void Fill(LeanSettings<3>& orSettings, KBase::Buffer* ipBuffer) {
  orSettings[0].Set(42, ipBuffer);
  orSettings[1].Set(L"a \"b\"", ipBuffer);
  orSettings[2].Clear(ipBuffer);
}

TEST(LeanSettings, BlockStreamRoundTripAndSize) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  {
    LeanSettings<3> lWritten;
    Fill(lWritten, nullptr);
    KSerialization::WriteBlockStream lOut;
    lWritten.Write(lOut, 0);
    for (KBase::Buffer* lpTarget : {static_cast<KBase::Buffer*>(nullptr), lpBuffer}) {
      LeanSettings<3> lRead;
      lRead[2].Set(L"replaced", lpTarget);
      KSerialization::ReadBlockStream lIn(lOut.GetData(), lOut.GetSize());
      LeanSettingsImpl::Read(lRead.mValues, 3, lIn, lpTarget);
      EXPECT_TRUE(lRead == lWritten);
      EXPECT_TRUE(lIn.IsEnd());
      lRead.Clear(lpTarget);
    }
    StreamSize lSize;
    lWritten.Size(lSize, 0);
    EXPECT_EQ(lSize.mIntegerCount, 1 + 3 + 1);
    EXPECT_EQ(lSize.mStringCount, 1);
    EXPECT_EQ(lSize.mStringLength, 5);
  }
  lpBuffer->Delete();
}

TEST(LeanSettings, SettingsBeyondTheArrayAreConsumedAndDropped) {
  LeanSettings<5> lFive;
  for (int i = 0; i < 5; ++i) {
    if (i % 2)
      lFive[i].Set(i, nullptr);
    else
      lFive[i].Set(L"text", nullptr);
  }
  KSerialization::WriteBlockStream lOut;
  lFive.Write(lOut, 0);
  lOut << 77;
  KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
  LeanSettings<2> lTwo;
  lTwo.Read(nullptr, lIn, 0);
  EXPECT_STREQ(lTwo[0].GetText(), L"text");
  EXPECT_EQ(static_cast<int>(lTwo[1]), 1);
  int lAfter = 0;
  lIn >> lAfter;
  EXPECT_EQ(lAfter, 77);
}

TEST(LeanSettings, JSONForm) {
  LeanSettings<3> lSettings;
  Fill(lSettings, nullptr);
  KBase::String lOut;
  lSettings.WriteJSON(lOut, L"st", false);
  EXPECT_EQ(Text(lOut), L",\"st\":[{\"tp\":1,\"v\":42},{\"tp\":9,\"v\":\"a \\\"b\\\"\"},{\"tp\":-1}]");
}

TEST(LeanSettings, ValuesAsVariantsAndChecks) {
  LeanSettings<3> lSettings;
  Fill(lSettings, nullptr);
  FakeObject lObject(MakeID(1), QrvTypeFormat, MakeID(2));
  FakeContext lContext(&lObject);
  struct Case {
    int mIndex;
    HRESULT mResult;
    VARTYPE mType;
  } lCases[] = {{0, S_OK, VT_I4}, {1, S_OK, VT_BSTR}, {2, S_FALSE, VT_EMPTY}, {3, E_INVALIDARG, VT_EMPTY},
                {-1, E_INVALIDARG, VT_EMPTY}};
  for (const Case& c : lCases) {
    CComVariant lValue;
    EXPECT_EQ(lSettings.GetAsVariant(&lContext, c.mIndex, &lValue), c.mResult) << c.mIndex;
    EXPECT_EQ(lValue.vt, c.mType) << c.mIndex;
  }
  lContext.mRefusedRights = 4;
  CComVariant lValue;
  EXPECT_EQ(lSettings.GetAsVariant(&lContext, 0, &lValue), E_ACCESSDENIED);
  EXPECT_EQ(lValue.vt, VT_EMPTY);

  CComBSTR lText;
  EXPECT_EQ(lSettings[0].GetAsBSTR(&lText), S_OK);
  EXPECT_STREQ(lText.m_str, L"42");
}

TEST(LeanSettings, PopulateCopiesIntoTheDestination) {
  LeanSettings<3> lSource, lCopy;
  Fill(lSource, nullptr);
  lCopy[1].Set(5, nullptr);
  lCopy.Populate(nullptr, lSource);
  EXPECT_TRUE(lCopy == lSource);
  lSource[1].Set(L"changed", nullptr);
  EXPECT_STREQ(lCopy[1].GetText(), L"a \"b\"");
}

class LeanSettingsXML : public XMLContextTest {};

TEST_F(LeanSettingsXML, RoundTrip) {
  LeanSettings<3> lWritten;
  Fill(lWritten, nullptr);
  ASSERT_EQ(lWritten.WriteXML(mContext, mNode, L"sts"), S_OK);
  LeanSettings<3> lRead;
  lRead[2].Set(9, nullptr);
  ASSERT_EQ(lRead.ReadXML(nullptr, mContext, mNode, L"sts"), S_OK);
  EXPECT_TRUE(lRead == lWritten);
  // No element: nothing changes.
  ASSERT_EQ(lRead.ReadXML(nullptr, mContext, mNode, L"absent"), S_OK);
  EXPECT_TRUE(lRead == lWritten);
}

TEST_F(LeanSettingsXML, ElementOfAnotherNameStopsTheRead) {
  CComPtr<IDispatch> lList, lFirst, lSecond;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"sts", &lList), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(lList, L"e", &lFirst), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lFirst, L"tp", CComVariant(1)), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lFirst, L"v", CComVariant(8)), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(lList, L"x", &lSecond), S_OK);
  LeanSettings<2> lRead;
  EXPECT_EQ(lRead.ReadXML(nullptr, mContext, mNode, L"sts"), E_ZKT_XML_SYNTAX_ERROR);
  EXPECT_EQ(static_cast<int>(lRead[0]), 8);
  EXPECT_EQ(lRead[1].GetVarType(), ZKT_INVALID);
}

TEST_F(LeanSettingsXML, SingleSettingFromAChildOrTheNodeItself) {
  LeanSettings<1> lOne;
  lOne[0].Set(L"x", nullptr);
  ASSERT_EQ(lOne.WriteXML(mContext, mNode, L"one"), S_OK);
  CComPtr<IDispatch> lList, lElement;
  ASSERT_EQ(mContext->FindChildElement(mNode, L"one", &lList), S_OK);
  ASSERT_EQ(mContext->FindChildElement(lList, L"e", &lElement), S_OK);
  LeanSetting lSetting;
  EXPECT_EQ(lSetting.ReadXML(mContext, lList, L"e", nullptr, true), S_OK);
  EXPECT_STREQ(lSetting.GetText(), L"x");
  lSetting.Set(3, nullptr);
  EXPECT_EQ(lSetting.ReadXML(mContext, lElement, nullptr, nullptr, false), S_OK);
  EXPECT_STREQ(lSetting.GetText(), L"x");
  EXPECT_EQ(lSetting.ReadXML(mContext, mContext, L"e", nullptr, true), E_NOINTERFACE);
}

// --- LeanFormat -----------------------------------------------------------------

class LeanFormatTest : public ::testing::Test {
 protected:
  LeanFormatTest() : mObject(MakeID(1), QrvTypeFormat, MakeID(2)), mContext(&mObject) {}
  void MakeSource() {
    CQRVFormatPropertyValues* lpValues = mSource.GetValues(nullptr);
    ASSERT_NE(lpValues, nullptr);
    lpValues->Set(3, L"Arial");
    lpValues->Set(7, L"12");
    mSource.mpFormat->mID = MakeID(0xF0);
  }
  FakeObject mObject;
  FakeContext mContext;
  LeanFormat mSource;
};

TEST_F(LeanFormatTest, NoFormat) {
  LeanFormat lFormat;
  QRV_ID lID = MakeID(9);
  EXPECT_EQ(lFormat.get_FormatID(&mContext, &lID), S_OK);
  EXPECT_EQ(lID, GUID_NULL);
  ICQRVFormat* lpFormat = reinterpret_cast<ICQRVFormat*>(1);
  EXPECT_EQ(lFormat.get_Format(&mContext, &lpFormat), S_OK);
  EXPECT_EQ(lpFormat, nullptr);
  EXPECT_EQ(lFormat.get_Format(nullptr, &lpFormat), E_INVALIDARG);
  EXPECT_EQ(lFormat.get_FormatID(&mContext, nullptr), E_POINTER);
}

TEST_F(LeanFormatTest, PutFormatCopiesMarksDirtyAndOwnOrNullDoNot) {
  MakeSource();
  LeanFormat lFormat;
  EXPECT_EQ(lFormat.put_Format(&mContext, mSource.mpFormat), S_OK);
  ASSERT_TRUE(lFormat.HasFormat());
  EXPECT_TRUE(lFormat.mpFormat->mValues == mSource.mpFormat->mValues);
  EXPECT_EQ(mContext.mDirtyBits, QrvStateDirty);

  mContext.mDirtyBits = 0;
  CComPtr<ICQRVFormat> lOwn;
  ASSERT_EQ(lFormat.get_Format(&mContext, &lOwn), S_OK);
  EXPECT_EQ(lFormat.put_Format(&mContext, lOwn), S_OK);
  EXPECT_EQ(mContext.mDirtyBits, 0);
  lOwn.Release();

  EXPECT_EQ(lFormat.put_Format(&mContext, static_cast<ICQRVFormat*>(nullptr)), S_OK);
  EXPECT_FALSE(lFormat.HasFormat());
  EXPECT_EQ(mContext.mDirtyBits, 0);
  EXPECT_EQ(lFormat.put_Format(nullptr, mSource.mpFormat), E_INVALIDARG);
}

// A public format object without the internal interface.
class ForeignFormat : public Fakes::Counted<IQRVFormat> {
 public:
  // With an internal format, that one answers for it.
  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    *opp = nullptr;
    if (irIID != IID_ICQRVFormat || mpInternal == nullptr) return E_NOINTERFACE;
    return mpInternal->QueryInterface(irIID, opp);
  }
  ICQRVFormat* mpInternal = nullptr;
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

TEST_F(LeanFormatTest, PublicPutFormatChecksAccessAndTheInternalInterface) {
  MakeSource();
  LeanFormat lFormat;
  ForeignFormat lForeign;
  EXPECT_EQ(lFormat.put_Format(&mContext, &lForeign), E_NOINTERFACE);
  EXPECT_FALSE(lFormat.HasFormat());

  ForeignFormat lDual;
  lDual.mpInternal = mSource.mpFormat;
  EXPECT_EQ(lFormat.put_Format(&mContext, &lDual), S_OK);
  ASSERT_TRUE(lFormat.HasFormat());
  EXPECT_TRUE(lFormat.mpFormat->mValues == mSource.mpFormat->mValues);
  EXPECT_EQ(mContext.mDirtyBits, QrvStateDirty);
  EXPECT_EQ(mSource.mpFormat->m_dwRef.Get(), 0);

  mContext.mRefusedRights = 8;
  EXPECT_EQ(lFormat.put_Format(&mContext, static_cast<IQRVFormat*>(nullptr)), E_ACCESSDENIED);
  mContext.mRefusedRights = 0;
  EXPECT_EQ(lFormat.put_Format(&mContext, static_cast<IQRVFormat*>(nullptr)), S_OK);
  EXPECT_EQ(lForeign.mRefs, 0);
}

TEST_F(LeanFormatTest, BlockStreamRoundTripAndSkip) {
  MakeSource();
  KSerialization::WriteBlockStream lOut;
  mSource.Write(lOut, 0);
  mSource.Write(lOut, 0);
  lOut << 5;
  KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
  LeanFormat lRead;
  lRead.Read(nullptr, lIn, 0);
  ASSERT_TRUE(lRead.HasFormat());
  EXPECT_TRUE(lRead.mpFormat->mValues == mSource.mpFormat->mValues);
  lRead.ReadSkip(lIn, 0);
  int lAfter = 0;
  lIn >> lAfter;
  EXPECT_EQ(lAfter, 5);

  StreamSize lSize;
  mSource.Size(lSize, 0);
  EXPECT_EQ(lSize.mIntegerCount, 3);
  EXPECT_EQ(lSize.mStringCount, 2);
}

TEST_F(LeanFormatTest, PopulateCopiesValuesAndIdAndAnEmptySourceClears) {
  MakeSource();
  {
    LeanFormat lCopy;
    ASSERT_EQ(lCopy.InnerPopulate(nullptr, &mSource), S_OK);
    ASSERT_TRUE(lCopy.HasFormat());
    EXPECT_TRUE(lCopy.mpFormat->mValues == mSource.mpFormat->mValues);
    QRV_ID lID;
    lCopy.get_FormatID(&mContext, &lID);
    EXPECT_EQ(lID, MakeID(0xF0));
    LeanFormat lEmpty;
    ASSERT_EQ(lCopy.InnerPopulate(nullptr, &lEmpty), S_OK);
    EXPECT_FALSE(lCopy.HasFormat());
  }
}

TEST_F(LeanFormatTest, JSONAndXMLForms) {
  MakeSource();
  KBase::String lOut;
  mSource.WriteJSON(lOut, L"fmt", true);
  EXPECT_EQ(Text(lOut), L"\"fmt\":[{\"k\":3,\"v\":\"Arial\"},{\"k\":7,\"v\":\"12\"}]");

  ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
  CComPtr<ICQRVXMLContext> lContext;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                   reinterpret_cast<void**>(&lContext)));
  CComPtr<IDispatch> lDocument, lNode;
  ASSERT_EQ(S_OK, lContext->get_Document(&lDocument));
  ASSERT_EQ(S_OK, lContext->CreateChildElement(lDocument, L"mi", &lNode));
  ASSERT_EQ(mSource.WriteXML(lContext, lNode, L"fmt"), S_OK);
  LeanFormat lRead;
  ASSERT_EQ(lRead.ReadXML(nullptr, lContext, lNode, L"fmt"), S_OK);
  ASSERT_TRUE(lRead.HasFormat());
  EXPECT_TRUE(lRead.mpFormat->mValues == mSource.mpFormat->mValues);
}

// --- LeanFormat: a stand-alone copy from the object server ---------------------

template <class Face>
class Dispatched : public Fakes::Counted<Face> {
 public:
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

class MadeValues : public Fakes::Counted<ICQRVPropertyGroupValue> {
 public:
  HRESULT SetAssignedItem(int iProperty, const wchar_t* ipValue) override {
    if (FAILED(mResult)) return mResult;
    mValues[iProperty] = ipValue;
    return S_OK;
  }
  std::map<int, std::wstring> mValues;
  HRESULT mResult = S_OK;
};

class MadeGroup : public Dispatched<IQRVPropertyGroup> {
 public:
  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    *opp = nullptr;
    if (irIID != IID_ICQRVPropertyGroupValue || mpValues == nullptr) return E_NOINTERFACE;
    *opp = mpValues;
    mpValues->AddRef();
    return S_OK;
  }
  MadeValues* mpValues = nullptr;
};

class MadeInternal : public Fakes::Counted<ICQRVFormat> {
 public:
  HRESULT get_FormatID(QRV_ID* opID) override { return *opID = mID, S_OK; }
  HRESULT put_FormatID(const QRV_ID& irID) override { return mID = irID, S_OK; }
  HRESULT CopyAssignedPropertiesTo(CQRVFormatPropertyValues*) override { return E_NOTIMPL; }
  QRV_ID mID = GUID_NULL;
};

// The new format object, its faces kept apart so that each one's references
// can be checked.
class MadeFormat : public FakeObject {
 public:
  MadeFormat() : FakeObject(MakeID(0x77), QrvTypeFormat, MakeID(2)) { mGroup.mpValues = &mValues; }
  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    *opp = nullptr;
    IUnknown* lpFace = nullptr;
    if (irIID == IID_IQRVFormat) lpFace = &mPublic;
    if (irIID == IID_ICQRVFormat && mHasInternal) lpFace = &mInternal;
    if (lpFace == nullptr) return E_NOINTERFACE;
    lpFace->AddRef();
    *opp = lpFace;
    return S_OK;
  }
  using FakeObject::get_PropertySets;
  HRESULT get_PropertySets(IQRVPropertyGroup** opp) override {
    *opp = nullptr;
    if (FAILED(mPropertySetsResult)) return mPropertySetsResult;
    if (mHasGroup) {
      *opp = &mGroup;
      mGroup.AddRef();
    }
    return S_OK;
  }
  long References() const { return mRefs + mGroup.mRefs + mValues.mRefs + mInternal.mRefs + mPublic.mRefs; }

  MadeValues mValues;
  MadeGroup mGroup;
  MadeInternal mInternal;
  Dispatched<IQRVFormat> mPublic;
  bool mHasGroup = true;
  bool mHasInternal = true;
  HRESULT mPropertySetsResult = S_OK;
};

class FormatServer : public QRVObjectTesting::LocalObjectServer {
 public:
  HRESULT NewObject(EnumQRVObjectType iType, int iFlags, IQRVUserRuntime* ipRuntime, IQRVObjectInfo** opp) override {
    mAsked = true;
    mType = iType;
    mFlags = iFlags;
    mpRuntime = ipRuntime;
    *opp = nullptr;
    if (FAILED(mResult)) return mResult;
    *opp = &mMade;
    mMade.AddRef();
    return S_OK;
  }
  MadeFormat mMade;
  HRESULT mResult = S_OK;
  bool mAsked = false;
  EnumQRVObjectType mType = QrvTypeReserved;
  int mFlags = 0;
  IQRVUserRuntime* mpRuntime = reinterpret_cast<IQRVUserRuntime*>(1);
};

class ServedObject : public FakeObject {
 public:
  ServedObject() : FakeObject(MakeID(1), QrvTypeProject, MakeID(2)) {}
  CQRVObjectServer* GetSource() override { return mpSource; }
  CQRVObjectServer* mpSource = nullptr;
};

class LeanFormatCopyTest : public LeanFormatTest {
 protected:
  LeanFormatCopyTest() : mServedContext(&mServed) { mServed.mpSource = &mServer; }
  ServedObject mServed;
  FakeContext mServedContext;
  FormatServer mServer;
};

TEST_F(LeanFormatCopyTest, NewFormatObjectTakesThePropertiesAndTheId) {
  MakeSource();
  CComPtr<IQRVFormat> lMade;
  ASSERT_EQ(mSource.get_Format(&mServedContext, &lMade), S_OK);
  EXPECT_EQ(mServedContext.mRightsAsked, 4);
  EXPECT_EQ(lMade.p, static_cast<IQRVFormat*>(&mServer.mMade.mPublic));
  EXPECT_EQ(mServer.mType, QrvTypeFormat);
  EXPECT_EQ(mServer.mFlags, QrvSourceDoNotCache);
  EXPECT_EQ(mServer.mpRuntime, nullptr);
  EXPECT_EQ(mServer.mMade.mValues.mValues, mSource.mpFormat->mValues.mValues);
  EXPECT_EQ(mServer.mMade.mInternal.mID, MakeID(0xF0));
  lMade.Release();
  EXPECT_EQ(mServer.mMade.References(), 0);
}

TEST_F(LeanFormatCopyTest, WithoutFormatNoObjectIsMade) {
  IQRVFormat* lpMade = reinterpret_cast<IQRVFormat*>(1);
  EXPECT_EQ(mSource.get_FormatNS(&mServedContext, &lpMade), S_OK);
  EXPECT_EQ(lpMade, nullptr);
  EXPECT_FALSE(mServer.mAsked);
}

TEST_F(LeanFormatCopyTest, FailuresAnswerTheirCodeAndReleaseEverything) {
  struct Case {
    const char* mName;
    void (*mBreak)(FormatServer&, ServedObject&, FakeContext&);
    HRESULT mExpected;
  };
  const Case lCases[] = {
      {"read access refused", [](FormatServer&, ServedObject&, FakeContext& c) { c.mRefusedRights = 4; },
       E_ACCESSDENIED},
      {"no source", [](FormatServer&, ServedObject& o, FakeContext&) { o.mpSource = nullptr; }, RPC_E_DISCONNECTED},
      {"object not made", [](FormatServer& s, ServedObject&, FakeContext&) { s.mResult = E_OUTOFMEMORY; },
       E_OUTOFMEMORY},
      {"property sets fail", [](FormatServer& s, ServedObject&, FakeContext&) { s.mMade.mPropertySetsResult = E_FAIL; },
       E_FAIL},
      {"no property sets", [](FormatServer& s, ServedObject&, FakeContext&) { s.mMade.mHasGroup = false; },
       E_NOINTERFACE},
      {"property sets without values face",
       [](FormatServer& s, ServedObject&, FakeContext&) { s.mMade.mGroup.mpValues = nullptr; }, E_NOINTERFACE},
      {"copy fails", [](FormatServer& s, ServedObject&, FakeContext&) { s.mMade.mValues.mResult = E_INVALIDARG; },
       E_INVALIDARG},
      {"no internal format face", [](FormatServer& s, ServedObject&, FakeContext&) { s.mMade.mHasInternal = false; },
       E_NOINTERFACE},
  };
  MakeSource();
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    FormatServer lServer;
    ServedObject lServed;
    FakeContext lContext(&lServed);
    lServed.mpSource = &lServer;
    c.mBreak(lServer, lServed, lContext);
    IQRVFormat* lpMade = reinterpret_cast<IQRVFormat*>(1);
    EXPECT_EQ(mSource.get_Format(&lContext, &lpMade), c.mExpected);
    EXPECT_EQ(lpMade, nullptr);
    EXPECT_EQ(lServer.mMade.References(), 0);
    EXPECT_EQ(lServed.mRefs, 0);
  }
}

}  // namespace
