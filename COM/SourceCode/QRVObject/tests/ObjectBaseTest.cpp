#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVObject/QRVObjectBase.h"
// Ahead of the doubles: the wrapper header relies on the object model it wraps.
#include "QRVIncludes/UserInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"
#include "StateObjectDouble.h"

namespace qrvobject_test {
namespace {

// The least state object: every slot the base leaves open answers something
// harmless, so that only the base answers are under test.
class BareState : public QRVObjectTesting::StateSlotsDouble {
 public:
  BareState() : StateSlotsDouble(nullptr) {}
};

// A real first-class object whose generic-data face records what the state
// object forwards to it.
class RecordingObject : public QRVObjectTesting::TestObject {
 public:
  using TestObject::TestObject;
  HRESULT IterateReferences(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities) override {
    mpVisitor = ipVisitor;
    mQualities = iQualities;
    ++mCalls;
    return mAnswer;
  }

  ICQRVVisitReference* mpVisitor = nullptr;
  EnumQRVReferenceQualities mQualities{};
  int mCalls = 0;
  HRESULT mAnswer = S_OK;
};

// The recording object in its own buffer, with one reference, released at
// the end of the test through its wrapper.
class OwnedObject {
 public:
  OwnedObject() {
    mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    auto* lpState = new (mpBuffer) QRVObjectTesting::StateObjectDouble(mpBuffer);
    CComObjectFirstClass<RecordingObject>::CreateInstance(&mpObject, lpState);
    mpObject->LeanObjectInit();
    mpObject->AddRef();
  }
  ~OwnedObject() { mpObject->Release(); }
  OwnedObject(const OwnedObject&) = delete;
  OwnedObject& operator=(const OwnedObject&) = delete;

  KBase::Buffer* mpBuffer = nullptr;
  CComObjectFirstClass<RecordingObject>* mpObject = nullptr;
};

using Call = std::function<HRESULT(CQRVObjectBase&)>;

struct Case {
  const char* mName;
  Call mCall;
  HRESULT mExpected;
};

class ObjectBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { ObjectServer::gModuleMainPtr.Attach(); }
  void TearDown() override { ObjectServer::gModuleMainPtr.Detach(); }
  BareState mState;
};

TEST_F(ObjectBaseTest, FixedAnswersWriteNothing) {
  // A sentinel shows that nothing is written on these paths.
  static DATE sDate = 42.0;
  static BSTR sText = reinterpret_cast<BSTR>(0x10);
  static GUID sID = {1, 2, 3, {4}};
  static int sInt = 7;
  const std::vector<Case> lCases = {
      {"get_CreationTime", [](CQRVObjectBase& s) { return s.get_CreationTime(&sDate); }, E_NOTIMPL},
      {"get_ModificationTime", [](CQRVObjectBase& s) { return s.get_ModificationTime(&sDate); }, E_NOTIMPL},
      {"get_Version(BSTR)", [](CQRVObjectBase& s) { return s.get_Version(&sText); }, E_NOTIMPL},
      {"get_Version(GUID)", [](CQRVObjectBase& s) { return s.get_Version(&sID); }, E_NOTIMPL},
      {"get_Parent(IQRVFolder)", [](CQRVObjectBase& s) { IQRVFolder* p = nullptr; return s.get_Parent(&p); }, E_NOTIMPL},
      {"put_Hidden", [](CQRVObjectBase& s) { return s.put_Hidden(-1); }, E_NOTIMPL},
      {"get_AccessGranted", [](CQRVObjectBase& s) { return s.get_AccessGranted(&sInt); }, E_NOTIMPL},
      {"get_AccessGrantedStr", [](CQRVObjectBase& s) { return s.get_AccessGrantedStr(0, &sText); }, E_NOTIMPL},
      {"get_Source(IQRVSource)", [](CQRVObjectBase& s) { IQRVSource* p = nullptr; return s.get_Source(&p); }, E_NOTIMPL},
      {"get_Source(ICQRVSource)", [](CQRVObjectBase& s) { ICQRVSource* p = nullptr; return s.get_Source(&p); }, E_NOTIMPL},
      {"get_Security(IQRV)", [](CQRVObjectBase& s) { IQRVObjectSecurity* p = nullptr; return s.get_Security(&p); }, E_NOTIMPL},
      {"get_Security(ICQRV)", [](CQRVObjectBase& s) { ICQRVObjectSecurity* p = nullptr; return s.get_Security(&p); }, E_NOTIMPL},
      {"Delete", [](CQRVObjectBase& s) { return s.Delete(); }, E_NOTIMPL},
      {"Refresh", [](CQRVObjectBase& s) { return s.Refresh(); }, E_NOTIMPL},
      {"Save", [](CQRVObjectBase& s) { return s.Save(); }, E_NOTIMPL},
      {"get_Dependents", [](CQRVObjectBase& s) { ICQRVDependents* p = nullptr; return s.get_Dependents(&p); }, E_NOTIMPL},
      {"get_ParentID", [](CQRVObjectBase& s) { return s.get_ParentID(&sID); }, E_NOTIMPL},
      {"set_ParentID", [](CQRVObjectBase& s) { return s.set_ParentID(&sID); }, E_NOTIMPL},
      {"put_Version", [](CQRVObjectBase& s) { return s.put_Version(&sID); }, E_NOTIMPL},
      {"get_Owner", [](CQRVObjectBase& s) { ICQRVUser* p = nullptr; return s.get_Owner(&p); }, E_NOTIMPL},
      {"get_OwnerID", [](CQRVObjectBase& s) { return s.get_OwnerID(&sID); }, E_NOTIMPL},
      {"put_OwnerID", [](CQRVObjectBase& s) { return s.put_OwnerID(&sID); }, E_NOTIMPL},
      {"get_CreationTimeGMT", [](CQRVObjectBase& s) { return s.get_CreationTimeGMT(&sDate); }, E_NOTIMPL},
      {"get_ModificationTimeGMT", [](CQRVObjectBase& s) { return s.get_ModificationTimeGMT(&sDate); }, E_NOTIMPL},
      {"put_ModificationTime", [](CQRVObjectBase& s) { return s.put_ModificationTime(1.0); }, E_NOTIMPL},
      {"get_ProjectID", [](CQRVObjectBase& s) { return s.get_ProjectID(&sID); }, E_NOTIMPL},
      {"put_ProjectID", [](CQRVObjectBase& s) { return s.put_ProjectID(&sID); }, E_NOTIMPL},
      {"get_ContentSource", [](CQRVObjectBase& s) { ICQRVContentSource* p = nullptr; return s.get_ContentSource(&p); }, E_NOTIMPL},
      {"get_LastUpdated", [](CQRVObjectBase& s) { return s.get_LastUpdated(&sText); }, E_NOTIMPL},
      {"put_LastUpdated", [](CQRVObjectBase& s) { return s.put_LastUpdated(nullptr); }, E_NOTIMPL},
      {"FindObjectH", [](CQRVObjectBase& s) { CQRVObjectInfo* p = nullptr; return s.FindObjectH(sID, QrvTypeFilter, &p, nullptr); }, E_NOTIMPL},
      {"AddDependent", [](CQRVObjectBase& s) { return s.AddDependent(&sID, QrvTypeFilter); }, E_NOTIMPL},
      {"AddDependentEx(GUID*)", [](CQRVObjectBase& s) { return s.AddDependentEx(&sID, QrvTypeFilter, &sID); }, E_NOTIMPL},
      {"put_RelativeID", [](CQRVObjectBase& s) { return s.put_RelativeID(&sID); }, S_OK},
      {"SaveInfoToXMLDOM", [](CQRVObjectBase& s) { return s.SaveInfoToXMLDOM(nullptr, nullptr, 0); }, S_OK},
      {"LoadInfoFromXMLDOM", [](CQRVObjectBase& s) { return s.LoadInfoFromXMLDOM(nullptr, nullptr, 0); }, S_OK},
      {"WriteToArchive", [](CQRVObjectBase& s) { return s.WriteToArchive(nullptr, 0); }, S_OK},
      {"ReadFromArchive", [](CQRVObjectBase& s) { return s.ReadFromArchive(nullptr, 0); }, S_OK},
      {"SaveToBinary", [](CQRVObjectBase& s) { return s.SaveToBinary(nullptr, 0); }, S_OK},
  };
  for (const Case& lCase : lCases) {
    EXPECT_EQ(lCase.mCall(mState), lCase.mExpected) << lCase.mName;
  }
  EXPECT_EQ(sDate, 42.0);
  EXPECT_EQ(sText, reinterpret_cast<BSTR>(0x10));
  EXPECT_EQ(sID.Data1, 1u);
  EXPECT_EQ(sInt, 7);
}

TEST_F(ObjectBaseTest, OtherFixedAnswers) {
  EXPECT_EQ(mState.GetSource(), nullptr);
  EXPECT_TRUE(mState.GetPathEx(0).empty());
  EXPECT_EQ(mState.GetRef(), 0);
  mState.MakeDirty(0x200);
  CQRVObjectBase::VectorType lMembers;
  EXPECT_EQ(mState.FindEmbedded(lMembers), S_OK);
  EXPECT_TRUE(lMembers.empty());
}

// Getters that answer a fixed value: a null out pointer is refused, otherwise
// the value overwrites whatever the caller had.
TEST_F(ObjectBaseTest, GettersOfFixedValues) {
  struct PointerCase {
    const char* mName;
    std::function<HRESULT(CQRVObjectBase&, void**)> mCall;
  };
  const std::vector<PointerCase> lNullWriters = {
      {"get_Path", [](CQRVObjectBase& s, void** p) { return s.get_Path(reinterpret_cast<BSTR*>(p)); }},
      {"get_Comments(IQRV)", [](CQRVObjectBase& s, void** p) { return s.get_Comments(reinterpret_cast<IQRVComments**>(p)); }},
      {"get_Comments(ICQRV)", [](CQRVObjectBase& s, void** p) { return s.get_Comments(reinterpret_cast<ICQRVComments**>(p)); }},
      {"get_DestinationFolder(IQRV)", [](CQRVObjectBase& s, void** p) { return s.get_DestinationFolder(reinterpret_cast<IQRVFolder**>(p)); }},
      {"get_DestinationFolder(ICQRV)", [](CQRVObjectBase& s, void** p) { return s.get_DestinationFolder(reinterpret_cast<ICQRVFolder**>(p)); }},
      {"get_Embedded", [](CQRVObjectBase& s, void** p) { return s.get_Embedded(reinterpret_cast<ICQRVEmbeddedFolder**>(p)); }},
  };
  for (const PointerCase& lCase : lNullWriters) {
    EXPECT_EQ(lCase.mCall(mState, nullptr), E_POINTER) << lCase.mName;
    void* lpOut = &lpOut;
    EXPECT_EQ(lCase.mCall(mState, &lpOut), S_OK) << lCase.mName;
    EXPECT_EQ(lpOut, nullptr) << lCase.mName;
  }

  EXPECT_EQ(mState.get_Hidden(nullptr), E_POINTER);
  VARIANT_BOOL lFlag = 5;
  EXPECT_EQ(mState.get_Hidden(&lFlag), S_OK);
  EXPECT_EQ(lFlag, -1);
  EXPECT_EQ(mState.get_IsManagedNS(nullptr), E_POINTER);
  lFlag = 5;
  EXPECT_EQ(mState.get_IsManagedNS(&lFlag), S_OK);
  EXPECT_EQ(lFlag, 0);
  EXPECT_EQ(mState.get_DestinationFolderID(nullptr), E_POINTER);
  GUID lID = {9, 9, 9, {9, 9}};
  EXPECT_EQ(mState.get_DestinationFolderID(&lID), S_OK);
  EXPECT_EQ(lID, GUID{});
}

// Refusals are reported once with the operation's interface and both message
// arguments, and the code comes back.
TEST_F(ObjectBaseTest, RefusalsAreReported) {
  struct ErrorCase {
    const char* mName;
    Call mCall;
    HRESULT mExpected;
    const IID* mpIID;
    const wchar_t* mpFirst;
    const wchar_t* mpSecond;
  };
  const HRESULT kReadOnly = QRV_HR(0x8004100D);
  const HRESULT kPropertyNotSupported = QRV_HR(0x80041003);
  const HRESULT kMethodNotSupported = QRV_HR(0x80041004);
  const std::vector<ErrorCase> lCases = {
      {"putref_DestinationFolder", [](CQRVObjectBase& s) { return s.putref_DestinationFolder(nullptr); }, kReadOnly,
       &IID_IQRVObjectInfo, L"DestinationFolder", L"IQRVObjectInfo"},
      {"put_CreationTimeGMT", [](CQRVObjectBase& s) { return s.put_CreationTimeGMT(1.0); }, kReadOnly,
       &IID_IQRVObjectInfo, L"put_CreationTimeGMT", L"Embedded"},
      {"put_ModificationTimeGMT", [](CQRVObjectBase& s) { return s.put_ModificationTimeGMT(1.0); }, kReadOnly,
       &IID_IQRVObjectInfo, L"put_ModificationTimeGMT", L"Embedded"},
      {"put_DestinationFolder", [](CQRVObjectBase& s) { return s.put_DestinationFolder(nullptr); }, kReadOnly,
       &IID_ICQRVObjectInfo, L"put_DestinationFolder", L"ICQRVObjectInfo"},
      {"put_DestinationFolderID", [](CQRVObjectBase& s) { GUID g{}; return s.put_DestinationFolderID(&g); },
       kReadOnly, &IID_ICQRVObjectInfo, L"put_DestinationFolderID", L"ICQRVObjectInfo"},
      {"put_IsManagedNS", [](CQRVObjectBase& s) { return s.put_IsManagedNS(-1); }, kReadOnly, &IID_ICQRVObjectInfo,
       L"put_IsManagedNS", L"ICQRVObjectInfo"},
      {"put_PrimaryLocaleNV", [](CQRVObjectBase& s) { return s.put_PrimaryLocaleNV(1033); }, kReadOnly,
       &IID_ICQRVObjectInfo, L"put_PrimaryLocaleNV", L"ICQRVObjectInfo"},
      {"get_Parent(ICQRVFolder)",
       [](CQRVObjectBase& s) {
         ICQRVFolder* p = reinterpret_cast<ICQRVFolder*>(&s);
         const HRESULT hr = s.get_Parent(&p);
         return p == nullptr ? hr : E_FAIL;
       },
       kPropertyNotSupported, &IID_ICQRVObjectInfo, L"Parent", L"ICQRVObjectInfo"},
      {"put_Parent", [](CQRVObjectBase& s) { return s.put_Parent(nullptr); }, kPropertyNotSupported,
       &IID_ICQRVObjectInfo, L"Parent", L"ICQRVObjectInfo"},
      {"put_ParentID", [](CQRVObjectBase& s) { GUID g{}; return s.put_ParentID(&g); }, kPropertyNotSupported,
       &IID_ICQRVObjectInfo, L"ParentID", L"ICQRVObjectInfo"},
      {"CheckAccess", [](CQRVObjectBase& s) { return s.CheckAccess(nullptr, 4, true, true, nullptr); },
       kMethodNotSupported, &IID_IQRVObjectInfo, L"CheckAccess", L"IQRVObjectInfo"},
      {"hCheckAccess", [](CQRVObjectBase& s) { return s.hCheckAccess(nullptr, 4, true, true, nullptr); },
       kMethodNotSupported, &IID_IQRVObjectInfo, L"CheckAccess", L"IQRVObjectInfo"},
      {"DeleteEmbedded", [](CQRVObjectBase& s) { return s.DeleteEmbedded(nullptr); }, kMethodNotSupported,
       &IID_IQRVObjectInfo, L"DeleteEmbedded", L"IQRVObjectInfo"},
  };
  for (const ErrorCase& lCase : lCases) {
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(lCase.mCall(mState), lCase.mExpected) << lCase.mName;
    IErrorInfo* lpError = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &lpError), S_OK) << lCase.mName;
    ASSERT_NE(lpError, nullptr) << lCase.mName;
    GUID lIID{};
    lpError->GetGUID(&lIID);
    EXPECT_EQ(lIID, *lCase.mpIID) << lCase.mName;
    BSTR lText = nullptr;
    lpError->GetDescription(&lText);
    ASSERT_NE(lText, nullptr) << lCase.mName;
    const std::wstring lDescription(lText);
    EXPECT_NE(lDescription.find(lCase.mpFirst), std::wstring::npos) << lCase.mName;
    EXPECT_NE(lDescription.find(lCase.mpSecond), std::wstring::npos) << lCase.mName;
    SysFreeString(lText);
    lpError->Release();
  }
}

TEST_F(ObjectBaseTest, IterateReferencesIsTheObjectsOwn) {
  EXPECT_EQ(mState.IterateReferences(nullptr, QrvReferenceStrong), E_UNEXPECTED);  // not yet bound
  OwnedObject lObject;
  RecordingObject& lRecorder = *lObject.mpObject;
  mState.LeanObjectInit(lObject.mpObject);
  auto* lpVisitor = reinterpret_cast<ICQRVVisitReference*>(&lRecorder);  // only compared
  lRecorder.mAnswer = QRV_HR(0x800423FC);
  EXPECT_EQ(mState.IterateReferences(lpVisitor, static_cast<EnumQRVReferenceQualities>(5)), QRV_HR(0x800423FC));
  EXPECT_EQ(lRecorder.mCalls, 1);
  EXPECT_EQ(lRecorder.mpVisitor, lpVisitor);
  EXPECT_EQ(lRecorder.mQualities, static_cast<EnumQRVReferenceQualities>(5));
}

TEST_F(ObjectBaseTest, RelativeIDIsTheObjectsID) {
  OwnedObject lObject;
  const GUID lID = {0x77, 0x78, 0x79, {9, 8, 7, 6, 5, 4, 3, 2}};
  lObject.mpObject->SetID(lID);
  mState.LeanObjectInit(lObject.mpObject);
  const ULONG lCount = lObject.mpObject->GetInternalRefCount();
  GUID lAnswer{};
  EXPECT_EQ(mState.get_RelativeID(&lAnswer), S_OK);
  EXPECT_EQ(lAnswer, lID);
  // The face taken to ask is given back.
  EXPECT_EQ(lObject.mpObject->GetInternalRefCount(), lCount);
  EXPECT_EQ(mState.get_RelativeID(nullptr), E_POINTER);
}

TEST_F(ObjectBaseTest, RelativeIDOfAnUnboundStateIsRefused) {
  GUID lID = {3};
  EXPECT_EQ(mState.get_RelativeID(&lID), E_UNEXPECTED);
  EXPECT_EQ(lID.Data1, 3u);
}

}  // namespace
}  // namespace qrvobject_test
