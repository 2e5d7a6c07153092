#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KLog/Sink.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/PropertyInterfaces.h"
#include "QRVIncludes/UserInterfaces.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVIncludes/FolderInterfaceStubs.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSource/ObjectServer.h"
#include "StateObjectDouble.h"

namespace objectaccessors_test {
namespace {

using QRVObjectTesting::LocalObjectServer;
using QRVObjectTesting::StateObjectDouble;
using QRVObjectTesting::TestObject;

// What a state operation answers, so that a test sees where a call landed.
constexpr HRESULT kLanded = static_cast<HRESULT>(0x00041234);
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80041B0D);
constexpr HRESULT kLostServer = static_cast<HRESULT>(0x8004115B);
constexpr int kNone = 0;

GUID MakeID(unsigned iValue) { return GUID{iValue, 0x5A1B, 0x11F0, {0x81, 0, 0, 0, 0, 0, 0, 0x24}}; }

std::wstring Text(BSTR iText) { return iText != nullptr ? std::wstring(iText, SysStringLen(iText)) : L""; }

std::wstring GuidText(const GUID& irID) {
  const KBase::String lText = KBase::Guid2String(irID);
  return std::wstring(lText.begin(), lText.end());
}

// The state half of the tests: the rights it is asked and the last of its
// operations the object reached. It lives in the buffer, so it keeps no heap
// memory.
class RecordingState : public StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;

  HRESULT CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise, bool*) override {
    ++mAccessCalls;
    mLastRights = iRights;
    mLastRequireAll = iRequireAll;
    mLastRaise = iRaise;
    mLastRuntime = ipRuntime;
    return mAccessResult;
  }

#define QRV_RECORD(SIGNATURE, NAME)  \
  HRESULT SIGNATURE override {       \
    mpLastOp = NAME;                 \
    return kLanded;                  \
  }
  QRV_RECORD(get_CreationTime(DATE*), "get_CreationTime")
  QRV_RECORD(get_ModificationTime(DATE*), "get_ModificationTime")
  QRV_RECORD(put_ModificationTime(DATE), "put_ModificationTime")
  QRV_RECORD(get_Version(BSTR*), "get_Version(BSTR)")
  QRV_RECORD(get_Version(GUID*), "get_Version(GUID)")
  QRV_RECORD(put_Version(GUID*), "put_Version")
  QRV_RECORD(get_Path(BSTR*), "get_Path")
  QRV_RECORD(get_Parent(IQRVFolder**), "get_Parent(IQRVFolder)")
  QRV_RECORD(get_Parent(ICQRVFolder**), "get_Parent(ICQRVFolder)")
  QRV_RECORD(put_Parent(ICQRVFolder*), "put_Parent")
  QRV_RECORD(get_ParentID(GUID*), "get_ParentID")
  QRV_RECORD(put_ParentID(GUID*), "put_ParentID")
  QRV_RECORD(set_ParentID(GUID*), "set_ParentID")
  QRV_RECORD(get_Hidden(VARIANT_BOOL*), "get_Hidden")
  QRV_RECORD(put_Hidden(VARIANT_BOOL), "put_Hidden")
  QRV_RECORD(get_IsManagedNS(VARIANT_BOOL*), "get_IsManagedNS")
  QRV_RECORD(put_IsManagedNS(VARIANT_BOOL), "put_IsManagedNS")
  QRV_RECORD(get_Comments(IQRVComments**), "get_Comments(IQRVComments)")
  QRV_RECORD(get_Comments(ICQRVComments**), "get_Comments(ICQRVComments)")
  QRV_RECORD(get_ChangeJournalComments(ICQRVComments**), "get_ChangeJournalComments")
  QRV_RECORD(get_Security(IQRVObjectSecurity**), "get_Security(IQRVObjectSecurity)")
  QRV_RECORD(get_Security(ICQRVObjectSecurity**), "get_Security(ICQRVObjectSecurity)")
  QRV_RECORD(get_Dependents(ICQRVDependents**), "get_Dependents")
  QRV_RECORD(get_Embedded(ICQRVEmbeddedFolder**), "get_Embedded")
  QRV_RECORD(get_Source(ICQRVSource**), "get_Source")
  QRV_RECORD(get_ContentSource(ICQRVContentSource**), "get_ContentSource")
  QRV_RECORD(get_Owner(ICQRVUser**), "get_Owner")
  QRV_RECORD(Delete(), "Delete")
  QRV_RECORD(Refresh(), "Refresh")
  QRV_RECORD(Save(), "Save")
  QRV_RECORD(MarkReadOnly(), "MarkReadOnly")
  QRV_RECORD(get_DestinationFolder(IQRVFolder**), "get_DestinationFolder(IQRVFolder)")
  QRV_RECORD(putref_DestinationFolder(IQRVFolder*), "putref_DestinationFolder")
  QRV_RECORD(get_DestinationFolder(ICQRVFolder**), "get_DestinationFolder(ICQRVFolder)")
  QRV_RECORD(put_DestinationFolder(ICQRVFolder*), "put_DestinationFolder")
  QRV_RECORD(get_DestinationFolderID(GUID*), "get_DestinationFolderID")
  QRV_RECORD(put_DestinationFolderID(GUID*), "put_DestinationFolderID")
  QRV_RECORD(get_RelativeID(GUID*), "get_RelativeID")
  QRV_RECORD(put_RelativeID(GUID*), "put_RelativeID")
  QRV_RECORD(get_LastUpdated(BSTR*), "get_LastUpdated")
  QRV_RECORD(put_LastUpdated(BSTR), "put_LastUpdated")
  QRV_RECORD(get_IconPath(BSTR*), "get_IconPath")
  QRV_RECORD(put_IconPath(BSTR), "put_IconPath")
  QRV_RECORD(get_IconPathNS(BSTR*), "get_IconPathNS")
  QRV_RECORD(put_IconPathNS(BSTR), "put_IconPathNS")
  QRV_RECORD(SetThumbnail(KDataType::Binary*), "SetThumbnail")
#undef QRV_RECORD

  HRESULT mAccessResult = S_OK;
  int mAccessCalls = 0;
  int mLastRights = 0;
  bool mLastRequireAll = false;
  bool mLastRaise = false;
  IQRVUserRuntime* mLastRuntime = nullptr;
  const char* mpLastOp = nullptr;
};

// A first-class object whose state gate records its arguments.
class CheckedObject : public TestObject {
 public:
  explicit CheckedObject(CQRVObjectBase* ipBase) : TestObject(ipBase) {}
  HRESULT Checks(bool iCheckSource, int iParts, EnumChecksOperations iOperation) override {
    ++mChecksCalls;
    mLastCheckSource = iCheckSource;
    mLastParts = iParts;
    mLastOperation = iOperation;
    return mChecksResult;
  }
  int GetExtendedTypeFromDefn() override { return 7; }

  HRESULT mChecksResult = S_OK;
  int mChecksCalls = 0;
  bool mLastCheckSource = true;
  int mLastParts = -1;
  int mLastOperation = -1;
};

// A folder that is a first-class object on its own recording state.
class FolderObject : public CheckedObject,
                     public TCQRVFolderStubs<ICQRVFolder>,
                     public IDispatchImpl<TQRVFolderStubs<IQRVFolder>, &IID_IQRVFolder> {
 public:
  BEGIN_COM_MAP(FolderObject)
    COM_INTERFACE_ENTRY(ICQRVFolder)
    COM_INTERFACE_ENTRY(IQRVFolder)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()
  explicit FolderObject(CQRVObjectBase* ipBase) : CheckedObject(ipBase) {}
};

// A public folder face without the internal one.
class BareFolder : public CComObjectRootEx<CComSingleThreadModel>,
                   public IDispatchImpl<TQRVFolderStubs<IQRVFolder>, &IID_IQRVFolder> {
 public:
  BEGIN_COM_MAP(BareFolder)
    COM_INTERFACE_ENTRY(IQRVFolder)
  END_COM_MAP()
};

template <class T>
struct OnDouble {
  RecordingState* mpState = nullptr;
  CComObjectFirstClass<T>* mpObject = nullptr;
};

template <class T = CheckedObject>
OnDouble<T> MakeOnDouble(CQRVObjectServer* ipServer, EnumQRVObjectType iType = QrvTypeFilter) {
  OnDouble<T> lResult;
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  lResult.mpState = new (lpBuffer) RecordingState(lpBuffer, ipServer);
  CComObjectFirstClass<T>::CreateInstance(&lResult.mpObject, lResult.mpState);
  lResult.mpObject->SetType(iType);
  lResult.mpObject->SetID(MakeID(1));
  lResult.mpObject->LeanObjectInit();
  lResult.mpObject->AddRef();
  return lResult;
}

class ObjectAccessorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.SetContentSource(&mContent);
    mObject = MakeOnDouble(&mServer);
  }
  void TearDown() override {
    mObject.mpObject->Release();
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }
  CheckedObject& Object() { return *mObject.mpObject; }
  RecordingState& State() { return *mObject.mpState; }

  CQRVContentServer mContent;
  LocalObjectServer mServer;
  OnDouble<CheckedObject> mObject;
};

// ---------------------------------------------------------------------------
// Every accessor: the right it asks, and where it lands (a state operation or
// the state gate with its arguments).

struct Landing {
  const char* mpName;
  std::function<HRESULT(CheckedObject&)> mCall;
  int mRights;             // kNone: no access check at this level
  const char* mpStateOp;   // the state operation reached, or null
  int mChecksParts;        // -1: no state gate at this level
  HRESULT mResult;
};

// The values a state-gate row answers on the double: nothing is stored.
const std::vector<Landing>& Landings() {
  static const std::vector<Landing> kRows = {
      // public face
      {"get_Abbreviation", [](CheckedObject& o) { CComBSTR b; return o.get_Abbreviation(&b); }, kNone, nullptr,
       QrvStateBrowserLoaded, S_OK},
      {"get_Comments", [](CheckedObject& o) { IQRVComments* p = nullptr; return o.get_Comments(&p); }, kNone,
       "get_Comments(IQRVComments)", -1, kLanded},
      {"get_CreationTime", [](CheckedObject& o) { DATE d; return o.get_CreationTime(&d); }, kNone,
       "get_CreationTime", -1, kLanded},
      {"get_Dependents", [](CheckedObject& o) { IQRVDependents* p = nullptr; return o.get_Dependents(&p); }, 4,
       "get_Dependents", -1, kLanded},
      {"get_Hidden", [](CheckedObject& o) { VARIANT_BOOL b; return o.get_Hidden(&b); }, kNone, "get_Hidden", -1,
       kLanded},
      {"put_Hidden", [](CheckedObject& o) { return o.put_Hidden(VARIANT_TRUE); }, 8, "put_Hidden", -1, kLanded},
      {"get_ModificationTime", [](CheckedObject& o) { DATE d; return o.get_ModificationTime(&d); }, kNone,
       "get_ModificationTime", -1, kLanded},
      {"get_Parent", [](CheckedObject& o) { IQRVFolder* p = nullptr; return o.get_Parent(&p); }, kNone,
       "get_Parent(IQRVFolder)", -1, kLanded},
      {"get_Path", [](CheckedObject& o) { BSTR b = nullptr; return o.get_Path(&b); }, kNone, "get_Path", -1, kLanded},
      {"get_Source", [](CheckedObject& o) { IQRVSource* p = nullptr; return o.get_Source(&p); }, kNone, "get_Source",
       -1, kLanded},
      {"get_Version", [](CheckedObject& o) { BSTR b = nullptr; return o.get_Version(&b); }, kNone,
       "get_Version(BSTR)", -1, kLanded},
      {"get_Owner", [](CheckedObject& o) { IQRVUser* p = nullptr; return o.get_Owner(&p); }, kNone, "get_Owner", -1,
       kLanded},
      {"Delete", [](CheckedObject& o) { return o.Delete(); }, kNone, "Delete", -1, kLanded},
      {"Refresh", [](CheckedObject& o) { return o.Refresh(); }, kNone, "Refresh", -1, kLanded},
      {"Save", [](CheckedObject& o) { return o.Save(); }, kNone, "Save", -1, kLanded},
      {"get_Security", [](CheckedObject& o) { IQRVObjectSecurity* p = nullptr; return o.get_Security(&p); }, kNone,
       "get_Security(IQRVObjectSecurity)", -1, kLanded},
      {"get_Embedded", [](CheckedObject& o) { IQRVEmbeddedFolder* p = nullptr; return o.get_Embedded(&p); }, 4,
       "get_Embedded", -1, kLanded},
      {"get_SubType", [](CheckedObject& o) { EnumQRVSubTypes t; return o.get_SubType(&t); }, kNone, nullptr, 0, S_OK},
      {"get_DestinationFolder", [](CheckedObject& o) { IQRVFolder* p = nullptr; return o.get_DestinationFolder(&p); },
       kNone, "get_DestinationFolder(IQRVFolder)", -1, kLanded},
      {"putref_DestinationFolder", [](CheckedObject& o) { return o.putref_DestinationFolder(nullptr); }, kNone,
       "putref_DestinationFolder", -1, kLanded},
      {"get_IsManaged", [](CheckedObject& o) { VARIANT_BOOL b; return o.get_IsManaged(&b); }, kNone,
       "get_IsManagedNS", -1, kLanded},
      {"put_IsManaged", [](CheckedObject& o) { return o.put_IsManaged(VARIANT_TRUE); }, 24, "put_IsManagedNS", -1,
       kLanded},
      {"get_ExtendedType", [](CheckedObject& o) { EnumQRVExtendedType t; return o.get_ExtendedType(&t); }, kNone,
       nullptr, 0, S_OK},
      {"get_ChangeJournalComments(public)",
       [](CheckedObject& o) { IQRVComments* p = nullptr; return o.get_ChangeJournalComments(&p); }, kNone,
       "get_ChangeJournalComments", -1, kLanded},
      {"get_ViewMedia", [](CheckedObject& o) { EnumQRVViewMedia m; return o.get_ViewMedia(&m); }, kNone, nullptr, 0,
       S_OK},
      {"put_ViewMedia", [](CheckedObject& o) { return o.put_ViewMedia(static_cast<EnumQRVViewMedia>(3)); }, 8,
       nullptr, 0, S_OK},
      {"get_IconPath", [](CheckedObject& o) { BSTR b = nullptr; return o.get_IconPath(&b); }, kNone, "get_IconPath",
       -1, kLanded},
      {"put_IconPath", [](CheckedObject& o) { return o.put_IconPath(nullptr); }, kNone, "put_IconPath", -1, kLanded},
      // internal face
      {"put_ModificationTime", [](CheckedObject& o) { return o.put_ModificationTime(1.0); }, kNone,
       "put_ModificationTime", -1, kLanded},
      {"put_Version", [](CheckedObject& o) { GUID g{}; return o.put_Version(&g); }, kNone, "put_Version", -1, kLanded},
      {"set_ParentID", [](CheckedObject& o) { GUID g{}; return o.set_ParentID(&g); }, kNone, "set_ParentID", -1,
       kLanded},
      {"get_AbbreviationNS", [](CheckedObject& o) { CComBSTR b; return o.get_AbbreviationNS(&b); }, kNone, nullptr,
       QrvStateBrowserLoaded, S_OK},
      {"get_Comments(internal)", [](CheckedObject& o) { ICQRVComments* p = nullptr; return o.get_Comments(&p); },
       kNone, "get_Comments(ICQRVComments)", -1, kLanded},
      {"get_CreationTimeNS", [](CheckedObject& o) { DATE d; return o.get_CreationTimeNS(&d); }, kNone,
       "get_CreationTime", -1, kLanded},
      {"get_HiddenNS", [](CheckedObject& o) { VARIANT_BOOL b; return o.get_HiddenNS(&b); }, kNone, "get_Hidden", -1,
       kLanded},
      {"put_HiddenNS", [](CheckedObject& o) { return o.put_HiddenNS(VARIANT_TRUE); }, kNone, "put_Hidden", -1,
       kLanded},
      {"get_ModificationTimeNS", [](CheckedObject& o) { DATE d; return o.get_ModificationTimeNS(&d); }, kNone,
       "get_ModificationTime", -1, kLanded},
      {"get_ParentID", [](CheckedObject& o) { GUID g; return o.get_ParentID(&g); }, kNone, "get_ParentID", -1,
       kLanded},
      {"get_Parent(internal)", [](CheckedObject& o) { ICQRVFolder* p = nullptr; return o.get_Parent(&p); }, kNone,
       "get_Parent(ICQRVFolder)", -1, kLanded},
      {"put_ParentID", [](CheckedObject& o) { GUID g{}; return o.put_ParentID(&g); }, kNone, "put_ParentID", -1,
       kLanded},
      {"put_Parent", [](CheckedObject& o) { return o.put_Parent(nullptr); }, kNone, "put_Parent", -1, kLanded},
      {"get_PathNS", [](CheckedObject& o) { BSTR b = nullptr; return o.get_PathNS(&b); }, kNone, "get_Path", -1,
       kLanded},
      {"get_PropertySets(internal)",
       [](CheckedObject& o) {
         ICQRVPropertyGroup* p = nullptr;
         const HRESULT hr = o.get_PropertySets(&p);
         if (p != nullptr) p->Release();
         return hr;
       },
       kNone, nullptr, QrvStatePropertiesLoaded, S_OK},
      {"get_Source(internal)", [](CheckedObject& o) { ICQRVSource* p = nullptr; return o.get_Source(&p); }, kNone,
       "get_Source", -1, kLanded},
      {"get_ContentSource", [](CheckedObject& o) { ICQRVContentSource* p = nullptr; return o.get_ContentSource(&p); },
       kNone, "get_ContentSource", -1, kLanded},
      {"get_Version(internal)", [](CheckedObject& o) { GUID g; return o.get_Version(&g); }, kNone,
       "get_Version(GUID)", -1, kLanded},
      {"get_Owner(internal)", [](CheckedObject& o) { ICQRVUser* p = nullptr; return o.get_Owner(&p); }, kNone,
       "get_Owner", -1, kLanded},
      {"get_SubTypeNS", [](CheckedObject& o) { EnumQRVSubTypes t; return o.get_SubTypeNS(&t); }, kNone, nullptr, 0,
       S_OK},
      {"put_SubType", [](CheckedObject& o) { return o.put_SubType(static_cast<EnumQRVSubTypes>(5)); }, kNone, nullptr,
       0, S_OK},
      {"get_Security(internal)", [](CheckedObject& o) { ICQRVObjectSecurity* p = nullptr; return o.get_Security(&p); },
       kNone, "get_Security(ICQRVObjectSecurity)", -1, kLanded},
      {"get_RelativeID(GUID)", [](CheckedObject& o) { GUID g; return o.get_RelativeID(&g); }, kNone,
       "get_RelativeID", -1, kLanded},
      {"put_RelativeID", [](CheckedObject& o) { GUID g{}; return o.put_RelativeID(&g); }, kNone, "put_RelativeID", -1,
       kLanded},
      {"get_DestinationFolder(internal)",
       [](CheckedObject& o) { ICQRVFolder* p = nullptr; return o.get_DestinationFolder(&p); }, kNone,
       "get_DestinationFolder(ICQRVFolder)", -1, kLanded},
      {"put_DestinationFolder", [](CheckedObject& o) { return o.put_DestinationFolder(nullptr); }, kNone,
       "put_DestinationFolder", -1, kLanded},
      {"get_DestinationFolderID", [](CheckedObject& o) { GUID g; return o.get_DestinationFolderID(&g); }, kNone,
       "get_DestinationFolderID", -1, kLanded},
      {"put_DestinationFolderID", [](CheckedObject& o) { GUID g{}; return o.put_DestinationFolderID(&g); }, kNone,
       "put_DestinationFolderID", -1, kLanded},
      {"get_LastUpdated", [](CheckedObject& o) { BSTR b = nullptr; return o.get_LastUpdated(&b); }, kNone,
       "get_LastUpdated", -1, kLanded},
      {"put_LastUpdated", [](CheckedObject& o) { return o.put_LastUpdated(nullptr); }, kNone, "put_LastUpdated", -1,
       kLanded},
      {"get_ExtendedTypeNS", [](CheckedObject& o) { EnumQRVExtendedType t; return o.get_ExtendedTypeNS(&t); }, kNone,
       nullptr, 0, S_OK},
      {"put_ExtendedTypeNS",
       [](CheckedObject& o) { return o.put_ExtendedTypeNS(static_cast<EnumQRVExtendedType>(2)); }, kNone, nullptr, 0,
       S_OK},
      {"get_ChangeJournalComments(internal)",
       [](CheckedObject& o) { ICQRVComments* p = nullptr; return o.get_ChangeJournalComments(&p); }, kNone,
       "get_ChangeJournalComments", -1, kLanded},
      {"get_ViewMediaNS", [](CheckedObject& o) { EnumQRVViewMedia m; return o.get_ViewMediaNS(&m); }, kNone, nullptr,
       0, S_OK},
      {"put_ViewMediaNS", [](CheckedObject& o) { return o.put_ViewMediaNS(static_cast<EnumQRVViewMedia>(1)); }, kNone,
       nullptr, 0, S_OK},
      {"get_IconPathNS", [](CheckedObject& o) { BSTR b = nullptr; return o.get_IconPathNS(&b); }, kNone,
       "get_IconPathNS", -1, kLanded},
      {"put_IconPathNS", [](CheckedObject& o) { return o.put_IconPathNS(nullptr); }, kNone, "put_IconPathNS", -1,
       kLanded},
      {"MarkReadOnly", [](CheckedObject& o) { return o.MarkReadOnly(); }, kNone, "MarkReadOnly", -1, kLanded},
      {"SetThumbnail", [](CheckedObject& o) { return o.SetThumbnail(nullptr); }, kNone, "SetThumbnail", -1, kLanded},
  };
  return kRows;
}

TEST_F(ObjectAccessorsTest, EachAccessorAsksItsRightAndLandsWhereItBelongs) {
  for (const Landing& lRow : Landings()) {
    SCOPED_TRACE(lRow.mpName);
    State().mAccessCalls = 0;
    State().mLastRights = 0;
    State().mpLastOp = nullptr;
    State().mAccessResult = S_OK;
    Object().mChecksCalls = 0;

    EXPECT_EQ(lRow.mCall(Object()), lRow.mResult);
    EXPECT_EQ(State().mAccessCalls, lRow.mRights != kNone ? 1 : 0);
    if (lRow.mRights != kNone) {
      EXPECT_EQ(State().mLastRights, lRow.mRights);
      EXPECT_TRUE(State().mLastRequireAll);
      EXPECT_TRUE(State().mLastRaise);
      EXPECT_EQ(State().mLastRuntime, nullptr);
    }
    if (lRow.mpStateOp != nullptr) {
      ASSERT_NE(State().mpLastOp, nullptr);
      EXPECT_STREQ(State().mpLastOp, lRow.mpStateOp);
    } else {
      EXPECT_EQ(State().mpLastOp, nullptr);
    }
    EXPECT_EQ(Object().mChecksCalls, lRow.mChecksParts >= 0 ? 1 : 0);
    if (lRow.mChecksParts >= 0) {
      // No source, the parts named, no particular operation.
      EXPECT_FALSE(Object().mLastCheckSource);
      EXPECT_EQ(Object().mLastParts, lRow.mChecksParts);
      EXPECT_EQ(Object().mLastOperation, CHECKS_UNSPECIFIED);
    }
  }
}

TEST_F(ObjectAccessorsTest, ARefusedRightEndsTheAccessorWithTheChecksAnswer) {
  for (const HRESULT lRefusal : {kAccessDenied, S_FALSE}) {
    for (const Landing& lRow : Landings()) {
      if (lRow.mRights == kNone) continue;
      SCOPED_TRACE(lRow.mpName);
      State().mpLastOp = nullptr;
      State().mAccessResult = lRefusal;
      Object().mChecksCalls = 0;
      EXPECT_EQ(lRow.mCall(Object()), lRefusal);
      EXPECT_EQ(State().mpLastOp, nullptr);
      EXPECT_EQ(Object().mChecksCalls, 0);
    }
  }
}

TEST_F(ObjectAccessorsTest, AFailedStateGateIsReturnedAndNothingIsWritten) {
  Object().mChecksResult = kLostServer;
  for (const Landing& lRow : Landings()) {
    if (lRow.mChecksParts < 0) continue;
    SCOPED_TRACE(lRow.mpName);
    EXPECT_EQ(lRow.mCall(Object()), kLostServer);
  }
}

TEST_F(ObjectAccessorsTest, NullOutPointers) {
  CheckedObject& o = Object();
  const struct {
    const char* mpName;
    std::function<HRESULT()> mCall;
    HRESULT mResult;
  } kRows[] = {
      {"get_ID(BSTR)", [&] { return o.get_ID(static_cast<BSTR*>(nullptr)); }, E_POINTER},
      {"get_Type", [&] { return o.get_Type(nullptr); }, E_POINTER},
      {"get_State", [&] { return o.get_State(static_cast<EnumQRVObjectState*>(nullptr)); }, E_POINTER},
      {"get_RelativeID(BSTR)", [&] { return o.get_RelativeID(static_cast<BSTR*>(nullptr)); }, E_POINTER},
      {"get_Tag", [&] { return o.get_Tag(nullptr); }, E_POINTER},
      {"put_Tag", [&] { return o.put_Tag(nullptr); }, E_INVALIDARG},
      {"get_AbbreviationNS", [&] { return o.get_AbbreviationNS(nullptr); }, E_POINTER},
      {"get_SubTypeNS", [&] { return o.get_SubTypeNS(nullptr); }, E_POINTER},
      {"get_ExtendedTypeNS", [&] { return o.get_ExtendedTypeNS(nullptr); }, E_POINTER},
      {"get_ViewMediaNS", [&] { return o.get_ViewMediaNS(nullptr); }, E_POINTER},
      {"get_IsManaged", [&] { return o.get_IsManaged(nullptr); }, E_POINTER},
      {"get_Dependents", [&] { return o.get_Dependents(static_cast<IQRVDependents**>(nullptr)); }, E_POINTER},
      {"get_Embedded", [&] { return o.get_Embedded(static_cast<IQRVEmbeddedFolder**>(nullptr)); }, E_POINTER},
      {"get_PropertySets", [&] { return o.get_PropertySets(static_cast<IQRVPropertyGroup**>(nullptr)); }, E_POINTER},
      {"get_Source", [&] { return o.get_Source(static_cast<IQRVSource**>(nullptr)); }, E_POINTER},
      {"get_Owner", [&] { return o.get_Owner(static_cast<IQRVUser**>(nullptr)); }, E_POINTER},
      {"putref_Parent", [&] { return o.putref_Parent(nullptr); }, E_INVALIDARG},
      {"get_Special", [&] { return o.get_Special(nullptr); }, E_NOTIMPL},
      {"GetFlags(ICQRVFolder)", [&] { return o.GetFlags(static_cast<ICQRVFolder**>(nullptr)); }, E_POINTER},
      {"GetFlags(IQRVFolder)", [&] { return o.GetFlags(static_cast<IQRVFolder**>(nullptr)); }, E_POINTER},
      {"get_FormatCollection", [&] { return o.get_FormatCollection(nullptr); }, E_POINTER},
  };
  for (const auto& lRow : kRows) {
    SCOPED_TRACE(lRow.mpName);
    EXPECT_EQ(lRow.mCall(), lRow.mResult);
  }
  // No right was asked and no gate passed for a null out-pointer.
  EXPECT_EQ(State().mAccessCalls, 0);
  EXPECT_EQ(Object().mChecksCalls, 0);
}

TEST_F(ObjectAccessorsTest, EmbeddedFolderOfATypeWithoutOneIsNullWithoutAnAccessCheck) {
  OnDouble<CheckedObject> lFolder = MakeOnDouble(&mServer, QrvTypeAttribute);
  lFolder.mpState->mAccessResult = kAccessDenied;
  IQRVEmbeddedFolder* lpFolder = reinterpret_cast<IQRVEmbeddedFolder*>(0x1);
  EXPECT_EQ(lFolder.mpObject->get_Embedded(&lpFolder), S_OK);
  EXPECT_EQ(lpFolder, nullptr);
  EXPECT_EQ(lFolder.mpState->mAccessCalls, 0);
  EXPECT_EQ(lFolder.mpState->mpLastOp, nullptr);
  lFolder.mpObject->Release();
}

// A source whose folders of flags the test decides.
class FlagsServer : public LocalObjectServer {
 public:
  HRESULT GetFlags(GUID iID, EnumQRVObjectType iType, ICQRVFolder** oppFolder) override {
    ++mCalls;
    mLastID = iID;
    mLastType = iType;
    *oppFolder = mpFolder;
    if (mpFolder != nullptr) mpFolder->AddRef();
    return mResult;
  }
  ICQRVFolder* mpFolder = nullptr;
  HRESULT mResult = S_OK;
  int mCalls = 0;
  GUID mLastID = GUID_NULL;
  EnumQRVObjectType mLastType = QrvTypeReserved;
};

TEST_F(ObjectAccessorsTest, FlagsAreTheSourcesFolderForTheObjectsIdAndType) {
  const HRESULT kFailure = static_cast<HRESULT>(0x80040F01);
  OnDouble<FolderObject> lFolder = MakeOnDouble<FolderObject>(&mServer, QrvTypeFolder);
  ICQRVFolder* lpFolderFace = static_cast<ICQRVFolder*>(lFolder.mpObject);
  IQRVFolder* lpPublicFolderFace = static_cast<IQRVFolder*>(lFolder.mpObject);
  FlagsServer lServer;
  for (const bool lWithSource : {true, false}) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    CQRVObjectNormal* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, lWithSource ? &lServer : nullptr);
    CComObjectFirstClass<CheckedObject>* lpObject = nullptr;
    CComObjectFirstClass<CheckedObject>::CreateInstance(&lpObject, lpState);
    lpObject->SetID(MakeID(6));
    lpObject->SetType(QrvTypeMetric);
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    const long lServerRefs = lServer.mReferences;

    const struct {
      const char* mpName;
      ICQRVFolder* mpGiven;
      HRESULT mResult;
    } kRows[] = {
        {"a folder", lpFolderFace, S_OK}, {"no folder", nullptr, S_OK}, {"a failure", nullptr, kFailure}};
    for (const auto& lRow : kRows) {
      SCOPED_TRACE(std::string(lRow.mpName) + (lWithSource ? "" : ", no source"));
      lServer.mpFolder = lRow.mpGiven;
      lServer.mResult = lRow.mResult;
      lServer.mCalls = 0;
      const ULONG lFolderRefs = lFolder.mpObject->GetInternalRefCount();
      ICQRVFolder* lpInternal = reinterpret_cast<ICQRVFolder*>(0x1);
      IQRVFolder* lpPublic = reinterpret_cast<IQRVFolder*>(0x1);
      const HRESULT lInternalResult = lpObject->GetFlags(&lpInternal);
      const HRESULT lPublicResult = lpObject->GetFlags(&lpPublic);
      if (!lWithSource) {
        EXPECT_EQ(lInternalResult, E_NOINTERFACE);
        EXPECT_EQ(lPublicResult, E_NOINTERFACE);
        EXPECT_EQ(lServer.mCalls, 0);
        EXPECT_EQ(lpInternal, nullptr);
        EXPECT_EQ(lpPublic, nullptr);
        continue;
      }
      EXPECT_EQ(lInternalResult, lRow.mResult);
      EXPECT_EQ(lPublicResult, lRow.mResult);
      EXPECT_EQ(lServer.mCalls, 2);
      EXPECT_EQ(lServer.mLastID, MakeID(6));
      EXPECT_EQ(lServer.mLastType, QrvTypeMetric);
      EXPECT_EQ(lpInternal, lRow.mpGiven);
      EXPECT_EQ(lpPublic, lRow.mpGiven != nullptr ? lpPublicFolderFace : nullptr);
      if (lpInternal != nullptr) lpInternal->Release();
      if (lpPublic != nullptr) lpPublic->Release();
      EXPECT_EQ(lFolder.mpObject->GetInternalRefCount(), lFolderRefs);
      EXPECT_EQ(lServer.mReferences, lServerRefs);
    }
    lpObject->Release();
  }
  EXPECT_EQ(lServer.mReferences, 0);
  lFolder.mpObject->Release();
}

TEST_F(ObjectAccessorsTest, AnObjectWithoutAFormatCollectionHandsOutNone) {
  ICQRVFormatCollection* lpFormats = reinterpret_cast<ICQRVFormatCollection*>(0x1);
  EXPECT_EQ(Object().get_FormatCollection(&lpFormats), S_OK);
  EXPECT_EQ(lpFormats, nullptr);
}

TEST_F(ObjectAccessorsTest, IdentityAsText) {
  CComBSTR lID;
  ASSERT_EQ(Object().get_ID(&lID), S_OK);
  EXPECT_EQ(Text(lID), GuidText(MakeID(1)));
  // A stand-alone object has no id relative to a container.
  CComBSTR lRelative;
  ASSERT_EQ(Object().get_RelativeID(&lRelative), S_OK);
  EXPECT_EQ(Text(lRelative), GuidText(GUID_NULL));
  EnumQRVObjectType lType = QrvTypeReserved;
  ASSERT_EQ(Object().get_Type(&lType), S_OK);
  EXPECT_EQ(lType, QrvTypeFilter);
  EnumQRVObjectState lState{};
  ASSERT_EQ(Object().get_State(&lState), S_OK);
  EXPECT_EQ(static_cast<int>(lState), Object().GetState());
}

TEST_F(ObjectAccessorsTest, TagIsACopyOfTheValuePut) {
  VARIANT lValue;
  VariantInit(&lValue);
  lValue.vt = VT_BSTR;
  lValue.bstrVal = SysAllocString(L"kept by the caller");
  ASSERT_EQ(Object().put_Tag(&lValue), S_OK);
  VariantClear(&lValue);

  VARIANT lRead;
  lRead.vt = VT_I4;  // whatever the caller had in it is overwritten
  ASSERT_EQ(Object().get_Tag(&lRead), S_OK);
  ASSERT_EQ(lRead.vt, VT_BSTR);
  EXPECT_EQ(Text(lRead.bstrVal), L"kept by the caller");
  VariantClear(&lRead);
  // Neither a right nor the state gate guards the tag.
  EXPECT_EQ(State().mAccessCalls, 0);
  EXPECT_EQ(Object().mChecksCalls, 0);
}

// An object that never got a state half, outside any buffer.
class UnboundObject : public TestObject {
 public:
  UnboundObject() : TestObject(nullptr) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

TEST_F(ObjectAccessorsTest, ThumbnailWithoutAStateObject) {
  UnboundObject lObject;
  EXPECT_EQ(lObject.GetThumbnail(), nullptr);
  EXPECT_EQ(lObject.SetThumbnail(nullptr), S_OK);
}

// ---------------------------------------------------------------------------
// Moving into a folder: both this object and the folder are asked for write.

struct MoveCase {
  const char* mpName;
  HRESULT mObjectAccess;
  HRESULT mFolderAccess;
  HRESULT mResult;
  int mFolderAsked;
  bool mMoved;
};

TEST_F(ObjectAccessorsTest, MoveToAFolderAsksWriteOnBoth) {
  const MoveCase kCases[] = {
      {"granted", S_OK, S_OK, kLanded, 1, true},
      {"object refused", kAccessDenied, S_OK, kAccessDenied, 0, false},
      {"folder refused", S_OK, kAccessDenied, kAccessDenied, 1, false},
      {"folder refused quietly", S_OK, S_FALSE, S_FALSE, 1, false},
  };
  for (const MoveCase& lCase : kCases) {
    SCOPED_TRACE(lCase.mpName);
    OnDouble<FolderObject> lFolder = MakeOnDouble<FolderObject>(&mServer, QrvTypeFolder);
    lFolder.mpState->mAccessResult = lCase.mFolderAccess;
    State().mAccessResult = lCase.mObjectAccess;
    State().mpLastOp = nullptr;

    EXPECT_EQ(Object().putref_Parent(static_cast<IQRVFolder*>(lFolder.mpObject)), lCase.mResult);
    EXPECT_EQ(State().mLastRights, 8);
    EXPECT_EQ(lFolder.mpState->mAccessCalls, lCase.mFolderAsked);
    if (lCase.mFolderAsked != 0) {
      EXPECT_EQ(lFolder.mpState->mLastRights, 8);
      EXPECT_TRUE(lFolder.mpState->mLastRequireAll);
      EXPECT_TRUE(lFolder.mpState->mLastRaise);
    }
    EXPECT_EQ(State().mpLastOp != nullptr && std::strcmp(State().mpLastOp, "put_Parent") == 0, lCase.mMoved);
    // Every hold on the folder was given back.
    EXPECT_EQ(lFolder.mpObject->Release(), 0u);
  }
}

TEST_F(ObjectAccessorsTest, MoveToSomethingThatIsNotAFolder) {
  CComObject<BareFolder>* lpBare = nullptr;
  ASSERT_EQ(CComObject<BareFolder>::CreateInstance(&lpBare), S_OK);
  lpBare->AddRef();
  EXPECT_EQ(Object().putref_Parent(static_cast<IQRVFolder*>(lpBare)), E_NOINTERFACE);
  EXPECT_EQ(State().mAccessCalls, 0);
  EXPECT_EQ(lpBare->Release(), 0u);
}

// ---------------------------------------------------------------------------
// Values of a real stand-alone object and of an object embedded in it.

class AccessorValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.SetContentSource(&mContent);
    mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    mpNormal = new (mpBuffer) CQRVObjectNormal(mpBuffer, &mServer);
    CComObjectFirstClass<CheckedObject>::CreateInstance(&mpObject, mpNormal);
    mpObject->SetID(MakeID(2));
    mpObject->LeanObjectInit();
    mpObject->AddRef();
    // The real state gate: nothing needs loading.
    mpObject->mChecksResult = kPassToGate;

    mpEmbeddedState = new (mpBuffer) CQRVObjectEmbedded(mpObject);
    CComObjectFirstClass<CheckedObject>::CreateInstance(&mpEmbedded, mpEmbeddedState);
    mpEmbedded->SetID(MakeID(3));
    mpEmbedded->LeanObjectInit();
    mpEmbeddedState->mRelativeID = MakeID(4);
  }
  void TearDown() override {
    // Not a member of the container's folder: it ends its own parts, and the
    // bit keeps its state half from ending the container.
    mpEmbedded->SetState(mpEmbedded->GetState() | QrvStateDeletionHandled);
    mpEmbedded->LeanObjectDestruct();
    mpObject->Release();
    EXPECT_EQ(mServer.mReferences, 0);
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }
  static constexpr HRESULT kPassToGate = S_OK;

  CQRVContentServer mContent;
  LocalObjectServer mServer;
  KBase::Buffer* mpBuffer = nullptr;
  CQRVObjectNormal* mpNormal = nullptr;
  CComObjectFirstClass<CheckedObject>* mpObject = nullptr;
  CQRVObjectEmbedded* mpEmbeddedState = nullptr;
  CComObjectFirstClass<CheckedObject>* mpEmbedded = nullptr;
};

TEST_F(AccessorValuesTest, AbbreviationIsTrimmedAndCutToTheMaximumNameLength) {
  mContent.mMaxNameLength = 5;
  const struct {
    const wchar_t* mpInput;
    const wchar_t* mpStored;
  } kCases[] = {
      {L" \t\x85 Net\x0D\n", L"Net"},
      {L"  Revenue by year  ", L"Reven"},
      {L"", L""},
      {nullptr, L""},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mpStored);
    mpObject->SetState(mpObject->GetState() & ~QrvStateDirty);
    CComBSTR lInput(lCase.mpInput);
    ASSERT_EQ(mpObject->put_AbbreviationString(lCase.mpInput != nullptr ? static_cast<BSTR>(lInput) : nullptr), S_OK);
    EXPECT_EQ(std::wstring(mpNormal->mAbbreviation.begin(), mpNormal->mAbbreviation.end()), lCase.mpStored);
    EXPECT_NE(mpObject->GetState() & QrvStateDirty, 0);
    CComBSTR lRead;
    ASSERT_EQ(mpObject->get_Abbreviation(&lRead), S_OK);
    EXPECT_EQ(Text(lRead), lCase.mpStored);
  }
}

// Keeps the texts of the error records written while it is added.
class ErrorSink : public KLog::Sink {
 public:
  void Write(const KLog::Record& irRecord) override {
    if (std::string(irRecord.mpCategory) == "Error") mTexts.push_back(irRecord.mpText);
  }
  std::vector<std::string> mTexts;
};

TEST_F(AccessorValuesTest, ACutAbbreviationIsLogged) {
  mContent.mMaxNameLength = 3;
  ErrorSink lSink;
  KLog::AddSink(&lSink);
  EXPECT_EQ(mpObject->put_AbbreviationString(CComBSTR(L"Abcdef")), S_OK);
  EXPECT_EQ(mpObject->put_AbbreviationString(CComBSTR(L"Abc")), S_OK);
  KLog::RemoveSink(&lSink);
  // Only the cut one; the object has no name loaded.
  ASSERT_EQ(lSink.mTexts.size(), 1u);
  EXPECT_EQ(lSink.mTexts[0], "Object '' (type: 1): abbreviation is too long, truncated to 3 characters.");
}

TEST_F(AccessorValuesTest, AbbreviationNeedsASource) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  CQRVObjectNormal* lpNormal = new (lpBuffer) CQRVObjectNormal(lpBuffer, nullptr);
  CComObjectFirstClass<CheckedObject>* lpObject = nullptr;
  CComObjectFirstClass<CheckedObject>::CreateInstance(&lpObject, lpNormal);
  lpObject->LeanObjectInit();
  lpObject->AddRef();
  EXPECT_EQ(lpObject->put_AbbreviationString(CComBSTR(L"Net")), kLostServer);
  EXPECT_TRUE(lpNormal->mAbbreviation.empty());
  EXPECT_EQ(lpObject->GetState() & QrvStateDirty, 0);
  lpObject->Release();
}

// What differs between a stand-alone object and an embedded one. The
// stand-alone object has every value set to 9 (abbreviation "Abc") first.
struct EmbeddedDifference {
  const char* mpName;
  bool mDefinitionLoaded;
  std::function<std::wstring(CQRVObjectInfo&)> mRead;
  const wchar_t* mpStandAlone;
  const wchar_t* mpEmbedded;
};

std::wstring Number(HRESULT iResult, int iValue) {
  return iResult == S_OK ? std::to_wstring(iValue) : L"error";
}

TEST_F(AccessorValuesTest, EmbeddedObjectsKeepNoTypeMediaOrAbbreviationOfTheirOwn) {
  const EmbeddedDifference kRows[] = {
      {"abbreviation", false,
       [](CQRVObjectInfo& o) {
         CComBSTR b;
         return o.get_Abbreviation(&b) == S_OK ? Text(b) : L"error";
       },
       L"Abc", L""},
      {"sub type, definition not loaded", false,
       [](CQRVObjectInfo& o) {
         EnumQRVSubTypes t;
         const HRESULT hr = o.get_SubType(&t);
         return Number(hr, t);
       },
       L"9", L"0"},
      {"sub type, definition loaded", true,
       [](CQRVObjectInfo& o) {
         EnumQRVSubTypes t;
         const HRESULT hr = o.get_SubType(&t);
         return Number(hr, t);
       },
       L"256", L"256"},
      {"extended type, definition not loaded", false,
       [](CQRVObjectInfo& o) {
         EnumQRVExtendedType t;
         const HRESULT hr = o.get_ExtendedType(&t);
         return Number(hr, t);
       },
       L"9", L"0"},
      {"extended type, definition loaded", true,
       [](CQRVObjectInfo& o) {
         EnumQRVExtendedType t;
         const HRESULT hr = o.get_ExtendedType(&t);
         return Number(hr, t);
       },
       L"7", L"7"},
      {"view media, definition loaded or not", true,
       [](CQRVObjectInfo& o) {
         EnumQRVViewMedia m;
         const HRESULT hr = o.get_ViewMedia(&m);
         return Number(hr, m);
       },
       L"9", L"0"},
      {"relative id", false,
       [](CQRVObjectInfo& o) {
         CComBSTR b;
         return o.get_RelativeID(&b) == S_OK ? Text(b) : L"error";
       },
       nullptr, nullptr},
  };
  ASSERT_EQ(mpObject->put_AbbreviationString(CComBSTR(L"Abc")), S_OK);
  for (CQRVObjectInfo* lpObject : {static_cast<CQRVObjectInfo*>(mpObject), static_cast<CQRVObjectInfo*>(mpEmbedded)}) {
    // Setters on an embedded object succeed and store nothing.
    EXPECT_EQ(lpObject->put_SubType(static_cast<EnumQRVSubTypes>(9)), S_OK);
    EXPECT_EQ(lpObject->put_ExtendedTypeNS(static_cast<EnumQRVExtendedType>(9)), S_OK);
    EXPECT_EQ(lpObject->put_ViewMediaNS(static_cast<EnumQRVViewMedia>(9)), S_OK);
  }
  for (const EmbeddedDifference& lRow : kRows) {
    SCOPED_TRACE(lRow.mpName);
    for (CheckedObject* lpObject : {static_cast<CheckedObject*>(mpObject), static_cast<CheckedObject*>(mpEmbedded)}) {
      const int lState = lpObject->GetState() | QrvStateBrowserLoaded;
      lpObject->SetState(lRow.mDefinitionLoaded ? lState | QrvStateDefnLoaded : lState & ~QrvStateDefnLoaded);
    }
    const std::wstring lStandAlone = lRow.mpStandAlone != nullptr ? lRow.mpStandAlone : GuidText(GUID_NULL);
    const std::wstring lEmbedded = lRow.mpEmbedded != nullptr ? lRow.mpEmbedded : GuidText(MakeID(4));
    EXPECT_EQ(lRow.mRead(*mpObject), lStandAlone);
    EXPECT_EQ(lRow.mRead(*mpEmbedded), lEmbedded);
  }
}

TEST_F(AccessorValuesTest, NewStandAloneObjectAnswersTheStoredSubType) {
  mpObject->SetState(mpObject->GetState() & ~QrvStateDefnLoaded);
  EnumQRVSubTypes lSubType{};
  ASSERT_EQ(mpObject->get_SubTypeNS(&lSubType), S_OK);
  EXPECT_EQ(lSubType, QrvSubTypeUnknown);
}

TEST_F(AccessorValuesTest, AbbreviationPutOnAnEmbeddedObjectStoresNothingButMarksDirty) {
  mpEmbedded->SetState(mpEmbedded->GetState() & ~QrvStateDirty);
  mpObject->SetState(mpObject->GetState() & ~QrvStateDirty);
  EXPECT_EQ(mpEmbedded->put_AbbreviationString(CComBSTR(L"Xyz")), S_OK);
  EXPECT_TRUE(mpNormal->mAbbreviation.empty());
  EXPECT_NE(mpEmbedded->GetState() & QrvStateDirty, 0);
  EXPECT_NE(mpObject->GetState() & QrvStateDirty, 0);
}

TEST_F(AccessorValuesTest, FormatMapsAreTheStandAloneObjects) {
  int lIndexMap = 0;
  int lPointersMap = 0;
  mpNormal->mpFormatIndexMap = &lIndexMap;
  mpNormal->mpIDPointersMap = &lPointersMap;
  for (CQRVObjectInfo* lpObject : {static_cast<CQRVObjectInfo*>(mpObject), static_cast<CQRVObjectInfo*>(mpEmbedded)}) {
    EXPECT_EQ(static_cast<void*>(lpObject->GetFormatIndexMap()), static_cast<void*>(&lIndexMap));
    EXPECT_EQ(static_cast<void*>(lpObject->GetFormatIDPointersMap()), static_cast<void*>(&lPointersMap));
  }
  mpNormal->mpFormatIndexMap = nullptr;
  mpNormal->mpIDPointersMap = nullptr;
}

}  // namespace
}  // namespace objectaccessors_test
