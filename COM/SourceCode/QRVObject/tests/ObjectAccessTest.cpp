#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "ObjectServer/ObjectServerModule.h"
#include "LeanHolders/LeanConcreteElementsVisitor.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVProject/QRVProject.h"
#include "QRVSource/ObjectServer.h"
#include "QRVUser/ObjectSecurity.h"
#include "QRVUserRuntime/AccessRights.h"
#include "QRVUserRuntime/SecuritySubsystem.h"
#include "QRVUserRuntime/UserRuntime.h"
#include "KLog/LogRouter.h"
#include "KResource/Language.h"
#include "KResource/ResourceBundle.h"
#include "StateObjectDouble.h"

namespace objectaccess_test {
namespace {

using QRVObjectTesting::Counted;
using QRVObjectTesting::TestObject;
using Object = CComObjectFirstClass<TestObject>;

const HRESULT SEC_E_ACCESS_DENIED = QRV_HR(0x80041B0D);
const HRESULT INSUFFICIENT_VERSION = QRV_HR(0x8004103C);
const HRESULT VERSION_CHECK_NOT_SUPPORTED = QRV_HR(0x8004103D);
const HRESULT INTERNAL_ERROR = QRV_HR(0x80041001);
const HRESULT OBJECT_INVISIBLE_EX = QRV_HR(0x80041FAA);

GUID MakeID(unsigned iValue) { return GUID{iValue, 0x4E1A, 0x11F0, {0x81, 0, 0, 0, 0, 0, 0, 0x42}}; }
const GUID kUser = MakeID(0x77);
const GUID kGroup = MakeID(0x78);
const GUID kStranger = MakeID(0x79);

EnumQRVObjectType Type(int iType) { return static_cast<EnumQRVObjectType>(iType); }
EnumQRVAPIVersion Version(int iVersion) { return static_cast<EnumQRVAPIVersion>(iVersion); }
std::wstring Text(BSTR iText) { return iText != nullptr ? std::wstring(iText, SysStringLen(iText)) : L""; }

constexpr int kBrowse = 1, kUseExecute = 2, kRead = 4, kWrite = 8, kDelete = 16, kControl = 32, kUse = 64,
              kExecute = 128;

// The object server with the answers an access check asks of it.
class AccessServer : public CQRVObjectServer {
 public:
  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    return InternalQueryInterface(this, _GetEntries(), irIID, opp);
  }
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }

  HRESULT FindObject(GUID* ipID, EnumQRVObjectType iType, int iFlags, IQRVUserRuntime*, int, int,
                     ICQRVObjectInfo** opp) override {
    mFoundID = *ipID;
    mFoundType = iType;
    mFoundFlags = iFlags;
    *opp = mpFound;
    if (mpFound != nullptr) mpFound->AddRef();
    return S_OK;
  }
  ICQRVObjectInfo* mpFound = nullptr;
  GUID mFoundID = GUID_NULL;
  EnumQRVObjectType mFoundType = QrvTypeReserved;
  int mFoundFlags = 0;

  HRESULT ExecuteCommand(EnumQRVSourceCommands iCommand, VARIANT*, int, IQRVUserRuntime*, VARIANT* opOut) override {
    ++mCommands;
    if (iCommand == QrvSrcCmdLocalVersion && mLocalNotInteger) {
      opOut->vt = VT_BSTR;
      opOut->bstrVal = SysAllocString(L"9000");
      return S_OK;
    }
    opOut->vt = VT_I4;
    opOut->lVal = iCommand == QrvSrcCmdLocalVersion ? mLocal : mRemote;
    return S_OK;
  }
  bool DoesTopLevelWin() override { return mTopLevelWins; }

  int mLocal = 9000;
  int mRemote = 9000;
  bool mLocalNotInteger = false;
  bool mTopLevelWins = false;
  int mCommands = 0;
};

class ProcessFlagGuard {
 public:
  explicit ProcessFlagGuard(short iServer) : mSaved(gIsServerProcess) { gIsServerProcess = iServer; }
  ~ProcessFlagGuard() { gIsServerProcess = mSaved; }

 private:
  short mSaved;
};

class ObjectAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.AddRef();
    mServer.SetContentSource(&mContent);
    CComObject<CQRVUserRuntime>::CreateInstance(&mpRuntime);
    mpRuntime->AddRef();
    mpRuntime->mUserID = kUser;
    mpRuntime->mGroupIDs.push_back(kGroup);
  }
  void TearDown() override {
    for (auto [lpEmbedded, lpContainer] : mEmbedded) {
      lpEmbedded->SetState(lpEmbedded->GetState() | QrvStateDeletionHandled);
      lpEmbedded->LeanObjectDestruct();
      Folder(lpContainer)->GetMembers().clear();
    }
    for (Object* lpObject : mObjects) lpObject->Release();
    mpRuntime->Release();
    EXPECT_EQ(mServer.Release(), 0u);
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }

  // A stand-alone object on the real state half, kept until the end.
  Object* StandAlone(int iType = 1, unsigned iID = 1) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    auto* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, &mServer);
    Object* lpObject = nullptr;
    Object::CreateInstance(&lpObject, lpState);
    lpObject->SetType(Type(iType));
    lpObject->SetID(MakeID(iID));
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    mObjects.push_back(lpObject);
    return lpObject;
  }
  // An object embedded in the container and a member of its embedded folder.
  Object* Embedded(Object* ipContainer, int iType = 1, unsigned iID = 2) {
    auto* lpState = new (ipContainer->GetBuffer()) CQRVObjectEmbedded(ipContainer);
    Object* lpObject = nullptr;
    Object::CreateInstance(&lpObject, lpState);
    lpObject->SetType(Type(iType));
    lpObject->SetID(MakeID(iID));
    lpObject->LeanObjectInit();
    Folder(ipContainer)->GetMembers().push_back(lpObject);
    mEmbedded.push_back({lpObject, ipContainer});
    return lpObject;
  }
  static CQRVObjectNormal* Normal(Object* ipObject) {
    return static_cast<CQRVObjectNormal*>(ipObject->GetObjectBase());
  }
  static CQRVEmbeddedFolder* Folder(Object* ipObject) { return Normal(ipObject)->mEmbeddedFolderPtr; }
  static CQRVObjectSecurity* Security(Object* ipObject) { return Normal(ipObject)->mSecurityPtr; }
  static ICQRVObjectInfo* Face(Object* ipObject) { return static_cast<ICQRVObjectInfo*>(ipObject); }
  static IQRVObjectInfo9* Public(Object* ipObject) { return static_cast<IQRVObjectInfo9*>(ipObject); }

  AccessServer mServer;
  CQRVContentServer mContent;
  CComObject<CQRVUserRuntime>* mpRuntime = nullptr;
  std::vector<Object*> mObjects;
  std::vector<std::pair<Object*, Object*>> mEmbedded;
};

// ---------------------------------------------------------------------------
// The check over rights, masks, fixed grants, process mode and client version

enum class RuntimeMode { Given, NoneClient, NoneServer };

struct CheckCase {
  const char* mName;
  int mWanted;
  bool mRequireAll;
  int mGranted;  // the user's entry
  int mDenied;
  int mType = 1;
  bool mBypassBit = false;
  bool mManaged = false;
  bool mTopLevelWins = false;
  bool mBypassPrivilege = false;
  RuntimeMode mRuntime = RuntimeMode::Given;
  int mLocal = 9000, mRemote = 9000;
  int mReadVersion = 7000, mWriteVersion = 7000, mExecuteVersion = 7000;
  HRESULT mQuiet = S_OK;    // without the raise flag
  HRESULT mRaised = S_OK;   // with it
  bool mDeniedOut = false;  // the denied flag after the quiet check
  bool mEmbedded = false;
};

const CheckCase kCheckCases[] = {
    {.mName = "ReadGranted", .mWanted = kRead, .mRequireAll = true, .mGranted = kRead, .mDenied = 0},
    {.mName = "ReadNotGranted", .mWanted = kRead, .mRequireAll = true, .mGranted = kBrowse, .mDenied = 0, .mQuiet = S_FALSE, .mRaised = SEC_E_ACCESS_DENIED},
    {.mName = "ReadDenied", .mWanted = kRead, .mRequireAll = true, .mGranted = kRead, .mDenied = kRead, .mQuiet = S_FALSE, .mRaised = SEC_E_ACCESS_DENIED, .mDeniedOut = true},
    {.mName = "UseExecuteTestedAsUse", .mWanted = kUseExecute, .mRequireAll = true, .mGranted = kUse, .mDenied = 0},
    {.mName = "UseExecuteBitAloneIsNotUse", .mWanted = kUseExecute, .mRequireAll = true, .mGranted = kUseExecute, .mDenied = 0, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED},
    {.mName = "AnyOfReadWriteWithRead", .mWanted = kRead | kWrite, .mRequireAll = false, .mGranted = kRead, .mDenied = 0},
    {.mName = "AnyOfOneDeniedIsNotDenied", .mWanted = kRead | kWrite, .mRequireAll = false, .mGranted = 0, .mDenied = kRead, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED},
    {.mName = "AnyOfBothDenied", .mWanted = kRead | kWrite, .mRequireAll = false, .mGranted = 0, .mDenied = kRead | kWrite, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED, .mDeniedOut = true},
    {.mName = "AllOfOneDenied", .mWanted = kRead | kWrite, .mRequireAll = true, .mGranted = kRead, .mDenied = kWrite, .mQuiet = S_FALSE, .mRaised = SEC_E_ACCESS_DENIED,
     .mDeniedOut = true},
    {.mName = "BypassBitGrantsWriteOnFilter", .mWanted = kWrite, .mRequireAll = true, .mGranted = 0, .mDenied = kWrite, .mType = 1, .mBypassBit = true},
    {.mName = "BypassBitGrantsOnDocumentDefinition", .mWanted = kBrowse | kRead | kWrite, .mRequireAll = true, .mGranted = 0, .mDenied = 0, .mType = 55,
     .mBypassBit = true},
    {.mName = "BypassBitIgnoredOnMetric", .mWanted = kWrite, .mRequireAll = true, .mGranted = 0, .mDenied = kWrite, .mType = 4, .mBypassBit = true, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED, .mDeniedOut = true},
    {.mName = "BypassBitNeverGrantsDelete", .mWanted = kDelete, .mRequireAll = true, .mGranted = 0, .mDenied = 0, .mType = 1, .mBypassBit = true, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED},
    {.mName = "ManagedTableGetsExecute", .mWanted = kExecute, .mRequireAll = true, .mGranted = 0, .mDenied = kExecute, .mType = 15, .mBypassBit = true, .mManaged = true},
    {.mName = "ManagedTableKeepsDeleteDenied", .mWanted = kDelete, .mRequireAll = true, .mGranted = kDelete, .mDenied = kDelete, .mType = 15, .mBypassBit = true,
     .mManaged = true, .mQuiet = S_FALSE, .mRaised = SEC_E_ACCESS_DENIED, .mDeniedOut = true},
    {.mName = "UnmanagedTableNoExecute", .mWanted = kExecute, .mRequireAll = true, .mGranted = 0, .mDenied = 0, .mType = 15, .mBypassBit = true, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED},
    {.mName = "TopLevelWinsExecuteOnMetric", .mWanted = kExecute, .mRequireAll = true, .mGranted = 0, .mDenied = kExecute, .mType = 4, .mTopLevelWins = true},
    {.mName = "TopLevelWinsNotForExecuteAndRead", .mWanted = kExecute | kRead, .mRequireAll = true, .mGranted = 0, .mDenied = 0, .mType = 4, .mTopLevelWins = true,
     .mQuiet = S_FALSE, .mRaised = SEC_E_ACCESS_DENIED},
    {.mName = "TopLevelLosesExecuteOnMetric", .mWanted = kExecute, .mRequireAll = true, .mGranted = 0, .mDenied = 0, .mType = 4, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED},
    {.mName = "TopLevelWinsNotOnReport", .mWanted = kExecute, .mRequireAll = true, .mGranted = 0, .mDenied = 0, .mType = 3, .mTopLevelWins = true, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED},
    {.mName = "PrivilegeBypassesAll", .mWanted = kControl | kDelete, .mRequireAll = true, .mGranted = 0, .mDenied = kControl, .mBypassPrivilege = true},
    {.mName = "PropertyGroupFullyGranted", .mWanted = kWrite, .mRequireAll = true, .mGranted = 0, .mDenied = kWrite, .mType = 27},
    {.mName = "ServerWithoutRuntimeGrants", .mWanted = kWrite, .mRequireAll = true, .mGranted = 0, .mDenied = 0, .mRuntime = RuntimeMode::NoneServer},
    {.mName = "ClientWithoutRuntimeRefuses", .mWanted = kRead, .mRequireAll = true, .mGranted = 0, .mDenied = 0, .mRuntime = RuntimeMode::NoneClient, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED},
    {.mName = "ClientWithoutRuntimeKeepsFixedGrants", .mWanted = kWrite, .mRequireAll = true, .mGranted = 0, .mDenied = 0, .mBypassBit = true,
     .mRuntime = RuntimeMode::NoneClient},
    {.mName = "BrowseNeverReachesVersionGate", .mWanted = kBrowse, .mRequireAll = true, .mGranted = kBrowse, .mDenied = 0, .mReadVersion = 10000},
    {.mName = "ReadAboveClientVersion", .mWanted = kRead, .mRequireAll = true, .mGranted = kRead, .mDenied = 0, .mReadVersion = 9200, .mQuiet = S_FALSE,
     .mRaised = INSUFFICIENT_VERSION},
    {.mName = "ReadAtClientVersion", .mWanted = kRead, .mRequireAll = true, .mGranted = kRead, .mDenied = 0, .mLocal = 9200, .mRemote = 9300, .mReadVersion = 9200},
    {.mName = "SmallerOfLocalAndRemote", .mWanted = kRead, .mRequireAll = true, .mGranted = kRead, .mDenied = 0, .mLocal = 9500, .mRemote = 9000, .mReadVersion = 9200,
     .mQuiet = S_FALSE, .mRaised = INSUFFICIENT_VERSION},
    {.mName = "WriteGateAddsRead", .mWanted = kWrite, .mRequireAll = true, .mGranted = kWrite, .mDenied = 0, .mReadVersion = 10000, .mQuiet = S_FALSE,
     .mRaised = INSUFFICIENT_VERSION},
    {.mName = "ExecuteEntry", .mWanted = kExecute, .mRequireAll = true, .mGranted = kExecute, .mDenied = 0, .mLocal = 9100, .mRemote = 9100, .mExecuteVersion = 9200,
     .mQuiet = S_FALSE, .mRaised = INSUFFICIENT_VERSION},
    {.mName = "WriteEntryNotAskedForRead", .mWanted = kRead, .mRequireAll = true, .mGranted = kRead, .mDenied = 0, .mWriteVersion = 10000},
    {.mName = "RefusalBeforeVersionGate", .mWanted = kRead, .mRequireAll = true, .mGranted = 0, .mDenied = 0, .mReadVersion = 10000, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED},
    // Embedded: the container's check with control taken out of the wanted rights.
    {.mName = "EmbeddedReadGranted", .mWanted = kRead, .mRequireAll = true, .mGranted = kRead, .mDenied = 0, .mEmbedded = true},
    {.mName = "EmbeddedControlRemoved", .mWanted = kRead | kControl, .mRequireAll = true, .mGranted = kRead, .mDenied = kControl, .mEmbedded = true},
    {.mName = "StandAloneControlKept", .mWanted = kRead | kControl, .mRequireAll = true, .mGranted = kRead, .mDenied = kControl, .mQuiet = S_FALSE,
     .mRaised = SEC_E_ACCESS_DENIED, .mDeniedOut = true},
    {.mName = "EmbeddedReadDenied", .mWanted = kRead, .mRequireAll = true, .mGranted = 0, .mDenied = kRead, .mQuiet = S_FALSE, .mRaised = SEC_E_ACCESS_DENIED,
     .mDeniedOut = true, .mEmbedded = true},
    {.mName = "EmbeddedVersionGate", .mWanted = kRead, .mRequireAll = true, .mGranted = kRead, .mDenied = 0, .mReadVersion = 9200, .mQuiet = S_FALSE,
     .mRaised = INSUFFICIENT_VERSION, .mEmbedded = true},
    {.mName = "EmbeddedBypassBitIsContainers", .mWanted = kWrite, .mRequireAll = true, .mGranted = 0, .mDenied = kWrite, .mBypassBit = true, .mEmbedded = true},
};

TEST_F(ObjectAccessTest, CheckAccessTable) {
  for (const CheckCase& c : kCheckCases) {
    SCOPED_TRACE(c.mName);
    ProcessFlagGuard lProcess(c.mRuntime == RuntimeMode::NoneServer ? 1 : 0);
    mServer.mLocal = c.mLocal;
    mServer.mRemote = c.mRemote;
    mServer.mTopLevelWins = c.mTopLevelWins;
    mpRuntime->mPrivileges.clear();
    if (c.mBypassPrivilege) mpRuntime->mPrivileges.insert(CQRVUserRuntime::kBypassAccessChecks);

    Object* lpContainer = StandAlone(c.mType);
    Object* lpChecked = c.mEmbedded ? Embedded(lpContainer) : lpContainer;
    // The bypass bit that counts is the stand-alone object's own.
    if (c.mBypassBit) lpContainer->SetState(lpContainer->GetState() | QrvStateBypassWriteAccessCheck);
    Normal(lpContainer)->mIsManaged = c.mManaged;
    ASSERT_EQ(Security(lpContainer)->AddEntry(kUser, c.mGranted, c.mDenied), S_OK);
    Normal(lpContainer)->mRequiredVersion[0] = Version(c.mReadVersion);
    Normal(lpContainer)->mRequiredVersion[1] = Version(c.mExecuteVersion);
    Normal(lpContainer)->mRequiredVersion[2] = Version(c.mWriteVersion);
    IQRVUserRuntime* lpRuntime = c.mRuntime == RuntimeMode::Given ? mpRuntime : nullptr;

    bool lDenied = !c.mDeniedOut;
    EXPECT_EQ(Face(lpChecked)->CheckAccess(lpRuntime, c.mWanted, c.mRequireAll, false, &lDenied), c.mQuiet);
    EXPECT_EQ(lDenied, c.mDeniedOut);
    EXPECT_EQ(Face(lpChecked)->CheckAccess(lpRuntime, c.mWanted, c.mRequireAll, true, nullptr), c.mRaised);
    // Public face: the denied flag as -1 or 0.
    VARIANT_BOOL lDeniedFlag = 5;
    EXPECT_EQ(Face(lpChecked)->CheckAccess2(lpRuntime, c.mWanted, c.mRequireAll ? VARIANT_TRUE : VARIANT_FALSE,
                                            VARIANT_FALSE, &lDeniedFlag),
              c.mQuiet);
    EXPECT_EQ(lDeniedFlag, c.mDeniedOut ? VARIANT_TRUE : VARIANT_FALSE);
  }
}

TEST_F(ObjectAccessTest, RightsTestSkipsVersionGate) {
  Object* lpObject = StandAlone();
  Security(lpObject)->AddEntry(kUser, kRead, 0);
  Normal(lpObject)->mRequiredVersion[0] = Version(10000);
  EXPECT_EQ(Normal(lpObject)->hCheckAccess(mpRuntime, kRead, true, true, nullptr), S_OK);
  EXPECT_EQ(mServer.mCommands, 0);
  EXPECT_EQ(Normal(lpObject)->CheckAccess(mpRuntime, kRead, true, true, nullptr), INSUFFICIENT_VERSION);
  EXPECT_EQ(mServer.mCommands, 2);
}

TEST_F(ObjectAccessTest, RightsComeFromGroupsAndDenialOutweighs) {
  Object* lpObject = StandAlone();
  Security(lpObject)->AddEntry(kGroup, kRead | kWrite, 0);
  Security(lpObject)->AddEntry(kStranger, kDelete, 0);
  EXPECT_EQ(Face(lpObject)->CheckAccess(mpRuntime, kRead | kWrite, true, false, nullptr), S_OK);
  EXPECT_EQ(Face(lpObject)->CheckAccess(mpRuntime, kDelete, true, false, nullptr), S_FALSE);
  // Nothing is kept between checks: a new denial counts at once.
  Security(lpObject)->AddEntry(kUser, 0, kWrite);
  bool lDenied = false;
  EXPECT_EQ(Face(lpObject)->CheckAccess(mpRuntime, kWrite, true, false, &lDenied), S_FALSE);
  EXPECT_TRUE(lDenied);
}

TEST_F(ObjectAccessTest, RuntimeOfTheSessionWhenNoneGiven) {
  ProcessFlagGuard lProcess(0);
  Object* lpObject = StandAlone();
  Security(lpObject)->AddEntry(kUser, kRead, 0);
  mContent.mUserRuntime = mpRuntime;
  EXPECT_EQ(Face(lpObject)->CheckAccess(nullptr, kRead, true, true, nullptr), S_OK);
  mContent.mUserRuntime = nullptr;
  EXPECT_EQ(Face(lpObject)->CheckAccess(nullptr, kRead, true, false, nullptr), S_FALSE);
}

TEST_F(ObjectAccessTest, VersionAnswerThatIsNoIntegerIsAnError) {
  Object* lpObject = StandAlone();
  Security(lpObject)->AddEntry(kUser, kRead, 0);
  mServer.mLocalNotInteger = true;
  EXPECT_EQ(Face(lpObject)->CheckAccess(mpRuntime, kRead, true, false, nullptr), INTERNAL_ERROR);
}

TEST_F(ObjectAccessTest, DeletedObjectFailsTheStateCheck) {
  Object* lpObject = StandAlone();
  Security(lpObject)->AddEntry(kUser, kRead, 0);
  lpObject->SetState(lpObject->GetState() | QrvStateDeleted);
  bool lDenied = true;
  const HRESULT hr = Face(lpObject)->CheckAccess(mpRuntime, kRead, true, false, &lDenied);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_FALSE(lDenied);
  lpObject->SetState(lpObject->GetState() & ~QrvStateDeleted);
}

// ---------------------------------------------------------------------------
// Granted rights and their names

TEST_F(ObjectAccessTest, AccessGranted) {
  Object* lpObject = StandAlone();
  Object* lpEmbedded = Embedded(lpObject);
  Security(lpObject)->AddEntry(kUser, kBrowse | kRead | kWrite, kWrite);
  mContent.mUserRuntime = mpRuntime;
  {
    ProcessFlagGuard lProcess(0);
    int lRights = -1;
    EXPECT_EQ(Face(lpObject)->get_AccessGranted(&lRights), S_OK);
    EXPECT_EQ(lRights, kBrowse | kRead);
    lRights = -1;
    EXPECT_EQ(Face(lpEmbedded)->get_AccessGranted(&lRights), S_OK);
    EXPECT_EQ(lRights, kBrowse | kRead);
    EnumQRVAccessRightFlags lFlags{};
    EXPECT_EQ(Public(lpObject)->get_AccessGranted(&lFlags), S_OK);
    EXPECT_EQ(static_cast<int>(lFlags), kBrowse | kRead);
    BSTR lNames = nullptr;
    EXPECT_EQ(Public(lpObject)->get_AccessGrantedStr(VARIANT_FALSE, &lNames), S_OK);
    EXPECT_EQ(Text(lNames), L"Browse, Read");
    SysFreeString(lNames);
    // The fixed grants of the check are not granted rights.
    lpObject->SetState(lpObject->GetState() | QrvStateBypassWriteAccessCheck);
    EXPECT_EQ(Face(lpObject)->get_AccessGranted(&lRights), S_OK);
    EXPECT_EQ(lRights, kBrowse | kRead);
    mContent.mUserRuntime = nullptr;
    EXPECT_EQ(Face(lpObject)->get_AccessGranted(&lRights), E_INVALIDARG);
    EXPECT_EQ(lRights, 0);
    EXPECT_EQ(Face(lpObject)->get_AccessGranted(static_cast<int*>(nullptr)), E_POINTER);
  }
  {
    ProcessFlagGuard lProcess(1);
    int lRights = -1;
    EXPECT_EQ(Face(lpObject)->get_AccessGranted(&lRights), S_OK);
    EXPECT_EQ(lRights, 0);
  }
  EXPECT_EQ(Face(lpObject)->put_AccessGranted(kRead), E_NOTIMPL);
}

TEST_F(ObjectAccessTest, AccessRightNames) {
  struct Case {
    int mMask;
    VARIANT_BOOL mFull;
    int mFlags;
    HRESULT mResult;
    const wchar_t* mText;
  };
  const Case kCases[] = {
      {0, 0, 0, S_OK, L"No access"},
      {255, -1, 1, S_OK, L"Full control"},
      {kRead, 0, 1, S_OK, L"Read"},
      {kBrowse | kRead, 0, 1, S_OK, L"Browse and Read"},
      {kBrowse | kRead | kWrite, -1, 2, S_OK, L"Browse access, Read access or Write access"},
      {kUse | kExecute | kControl, 0, 0, S_OK, L"Control, Use, Execute"},
      {kRead, 1, 0, E_INVALIDARG, L""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mMask);
    BSTR lText = nullptr;
    EXPECT_EQ(CQRVSecuritySubsystem().get_AccessRightNames(c.mMask, c.mFull, c.mFlags, &lText), c.mResult);
    EXPECT_EQ(Text(lText), c.mText);
    SysFreeString(lText);
  }
}

// A first-class object without a state object (E_UNEXPECTED).
class Stateless : public Counted<TestObject> {
 public:
  Stateless() : Counted<TestObject>(nullptr) {}
};

TEST_F(ObjectAccessTest, ChecksWithoutAStateObjectAreUnexpected) {
  Stateless lObject;
  bool lDenied = true;
  EXPECT_EQ(static_cast<ICQRVObjectInfo&>(lObject).CheckAccess(mpRuntime, kRead, true, true, &lDenied), E_UNEXPECTED);
  EXPECT_EQ(static_cast<CQRVGovernor&>(lObject).CheckAccess(nullptr, kRead, true, false, nullptr), E_UNEXPECTED);
  EXPECT_EQ(lObject.HolderContextCheckAccess(kWrite, true, true), E_UNEXPECTED);
  VARIANT_BOOL lFlag = VARIANT_FALSE;
  EXPECT_EQ(lObject.CheckAccess2(mpRuntime, kRead, VARIANT_TRUE, VARIANT_TRUE, &lFlag), E_UNEXPECTED);
}

// A text of the process resource bundle replaced for one test.
class ResourceText {
 public:
  ResourceText(uint32_t iID, LANGID iLanguage, const char* ipText) : mID(iID), mLanguage(iLanguage) {
    mpBundle = KLogRouter::GetResourceBundle();
    mHad = mpBundle->GetMessage(iID, iLanguage, nullptr, mOld);
    mpBundle->Add(iID, iLanguage, ipText);
  }
  ~ResourceText() {
    // A text the bundle did not have in that language goes back to empty.
    mpBundle->Add(mID, mLanguage, mHad ? mOld.c_str() : "");
    mpBundle->Release();
  }

 private:
  uint32_t mID;
  LANGID mLanguage;
  KResource::ResourceBundle* mpBundle = nullptr;
  bool mHad = false;
  std::string mOld;
};

std::wstring LastError() {
  IErrorInfo* lpError = nullptr;
  if (GetErrorInfo(0, &lpError) != S_OK || lpError == nullptr) return L"";
  BSTR lText = nullptr;
  lpError->GetDescription(&lText);
  std::wstring lResult = lText != nullptr ? lText : L"";
  SysFreeString(lText);
  lpError->Release();
  return lResult;
}

// The right names, the joining words and the texts
// of no and full access are resource strings; the object offers them too.
TEST_F(ObjectAccessTest, AccessRightNamesAreResourceStrings) {
  Object* lpObject = StandAlone();
  const ResourceText lWrite(537, 1033, "WRITE-537");
  const ResourceText lReadShort(535, 1033, "read-535");
  const ResourceText lAnd(349, 1033, "AND-349");
  const ResourceText lNone(546, 1033, "NONE-546");
  struct Case {
    int mMask;
    VARIANT_BOOL mFull;
    int mFlags;
    const wchar_t* mText;
  } const kCases[] = {
      {kWrite, -1, 0, L"WRITE-537"},
      {kBrowse | kRead, 0, 1, L"Browse AND-349 read-535"},
      {0, 0, 0, L"NONE-546"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mMask);
    BSTR lText = nullptr;
    EXPECT_EQ(lpObject->get_AccessRightNames(c.mMask, c.mFull, c.mFlags, &lText), S_OK);
    EXPECT_EQ(Text(lText), c.mText);
    SysFreeString(lText);
  }
  EXPECT_EQ(lpObject->get_AccessRightNames(kRead, 1, 0, nullptr), E_POINTER);
}

// The version gate names the right by resource string 896, 537 or 534 in the
// process language; the unsupported right type by resource string type + 527.
TEST_F(ObjectAccessTest, VersionReportsNameRightsByResourceStrings) {
  ProcessFlagGuard lProcess(0);
  const ResourceText lExecute(896, 1033, "EXECUTE-896");
  const ResourceText lWrite(537, 1033, "WRITE-537");
  const ResourceText lRead(534, 1033, "READ-534");
  const ResourceText lDeleteType(532, 1033, "TYPE-5");
  struct Case {
    int mWanted;
    const wchar_t* mName;
  } const kCases[] = {{kExecute | kWrite, L"EXECUTE-896"}, {kWrite, L"WRITE-537"}, {kRead, L"READ-534"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mWanted);
    Object* lpObject = StandAlone();
    Security(lpObject)->AddEntry(kUser, 255, 0);
    Normal(lpObject)->mRequiredVersion[0] = Version(9500);
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(Face(lpObject)->CheckAccess(mpRuntime, c.mWanted, true, true, nullptr), INSUFFICIENT_VERSION);
    EXPECT_NE(LastError().find(c.mName), std::wstring::npos) << LastError();
  }
  Object* lpObject = StandAlone();
  mContent.mUserRuntime = mpRuntime;
  Security(lpObject)->AddEntry(kUser, kRead, 0);
  EnumQRVAPIVersion lVersion{};
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(Public(lpObject)->get_VersionRequiredForAccess(QrvAccessRightDelete, &lVersion),
            VERSION_CHECK_NOT_SUPPORTED);
  EXPECT_NE(LastError().find(L"TYPE-5"), std::wstring::npos) << LastError();
}

// ---------------------------------------------------------------------------
// Required versions

TEST_F(ObjectAccessTest, RequiredVersionsInternal) {
  Object* lpObject = StandAlone();
  struct Case {
    EnumQRVAccessRightType mRight;
    int mEntry;
  };
  const Case kCases[] = {{QrvAccessRightRead, 0}, {QrvAccessRightExecute, 1}, {QrvAccessRightWrite, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mEntry);
    lpObject->SetState(lpObject->GetState() & ~QrvStateDirty);
    EXPECT_EQ(Face(lpObject)->put_VersionRequiredForAccessNS(c.mRight, Version(9000 + c.mEntry)), S_OK);
    EXPECT_NE(lpObject->GetState() & QrvStateDirty, 0);
    EXPECT_EQ(Normal(lpObject)->mRequiredVersion[c.mEntry], 9000 + c.mEntry);
    EnumQRVAPIVersion lVersion{};
    EXPECT_EQ(Face(lpObject)->get_VersionRequiredForAccessNS(c.mRight, &lVersion), S_OK);
    EXPECT_EQ(lVersion, 9000 + c.mEntry);
  }
  EXPECT_EQ(Face(lpObject)->get_VersionRequiredForAccessNS(QrvAccessRightRead, nullptr), E_POINTER);
  // Right types without an entry touch nothing.
  EXPECT_EQ(Face(lpObject)->put_VersionRequiredForAccessNS(QrvAccessRightDelete, Version(9900)), E_INVALIDARG);
  EnumQRVAPIVersion lVersion{};
  EXPECT_EQ(Face(lpObject)->get_VersionRequiredForAccessNS(QrvAccessRightDelete, &lVersion), S_OK);
  EXPECT_EQ(lVersion, 7000);
}

TEST_F(ObjectAccessTest, EffectiveVersion) {
  Object* lpObject = StandAlone();
  Normal(lpObject)->mRequiredVersion[0] = Version(8000);   // read
  Normal(lpObject)->mRequiredVersion[1] = Version(9500);   // execute
  Normal(lpObject)->mRequiredVersion[2] = Version(7500);   // write
  struct Case {
    int mRights;
    int mVersion;
  };
  const Case kCases[] = {{kBrowse | kDelete, 7000}, {kWrite, 8000}, {kExecute, 9500}, {kRead, 8000},
                         {kWrite | kExecute, 9500}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mRights);
    EnumQRVAPIVersion lVersion{};
    EXPECT_EQ(Face(lpObject)->get_EffectiveVersionRequiredForAccessNS(c.mRights, &lVersion), S_OK);
    EXPECT_EQ(lVersion, c.mVersion);
  }
  Security(lpObject)->AddEntry(kUser, kRead, 0);
  mContent.mUserRuntime = mpRuntime;
  ProcessFlagGuard lProcess(0);
  EnumQRVAPIVersion lVersion{};
  EXPECT_EQ(Public(lpObject)->get_EffectiveVersionRequiredForAccess(kExecute, &lVersion), S_OK);
  EXPECT_EQ(lVersion, 9500);
  EXPECT_EQ(Public(lpObject)->get_EffectiveVersionRequiredForAccess(kExecute, nullptr), E_POINTER);
  mContent.mUserRuntime = nullptr;
  EXPECT_EQ(Public(lpObject)->get_EffectiveVersionRequiredForAccess(kExecute, &lVersion), SEC_E_ACCESS_DENIED);
  EXPECT_EQ(lVersion, 7000);
}

TEST_F(ObjectAccessTest, PublicVersionGetter) {
  ProcessFlagGuard lProcess(0);
  Object* lpObject = StandAlone();
  Normal(lpObject)->mRequiredVersion[2] = Version(8100);
  mContent.mUserRuntime = mpRuntime;
  EnumQRVAPIVersion lVersion{};
  // Without read access.
  EXPECT_EQ(Public(lpObject)->get_VersionRequiredForAccess(QrvAccessRightWrite, &lVersion), SEC_E_ACCESS_DENIED);
  EXPECT_EQ(lVersion, 7000);
  Security(lpObject)->AddEntry(kUser, kRead, 0);
  EXPECT_EQ(Public(lpObject)->get_VersionRequiredForAccess(QrvAccessRightWrite, &lVersion), S_OK);
  EXPECT_EQ(lVersion, 8100);
  EXPECT_EQ(Public(lpObject)->get_VersionRequiredForAccess(QrvAccessRightDelete, &lVersion),
            VERSION_CHECK_NOT_SUPPORTED);
  EXPECT_EQ(lVersion, 7000);
  EXPECT_EQ(Public(lpObject)->get_VersionRequiredForAccess(QrvAccessRightRead, nullptr), E_POINTER);
}

TEST_F(ObjectAccessTest, PublicVersionSetter) {
  ProcessFlagGuard lProcess(0);
  Object* lpObject = StandAlone();
  mContent.mUserRuntime = mpRuntime;
  mServer.mLocal = 9200;
  mServer.mRemote = 9200;
  EXPECT_EQ(Public(lpObject)->put_VersionRequiredForAccess(QrvAccessRightRead, Version(9000)), SEC_E_ACCESS_DENIED);
  Security(lpObject)->AddEntry(kUser, kRead | kWrite, 0);
  struct Case {
    EnumQRVAccessRightType mRight;
    int mVersion;
    HRESULT mResult;
  };
  const Case kCases[] = {
      {QrvAccessRightDelete, 9000, VERSION_CHECK_NOT_SUPPORTED},
      {QrvAccessRightRead, 6999, INTERNAL_ERROR},
      {QrvAccessRightRead, 9201, INTERNAL_ERROR},
      {QrvAccessRightExecute, 9200, S_OK},
      {QrvAccessRightRead, 7000, S_OK},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mVersion);
    EXPECT_EQ(Public(lpObject)->put_VersionRequiredForAccess(c.mRight, Version(c.mVersion)), c.mResult);
  }
  EXPECT_EQ(Normal(lpObject)->mRequiredVersion[1], 9200);
  EXPECT_EQ(Normal(lpObject)->mRequiredVersion[0], 7000);
  mServer.mLocalNotInteger = true;
  EXPECT_EQ(Public(lpObject)->put_VersionRequiredForAccess(QrvAccessRightRead, Version(7000)), INTERNAL_ERROR);
}

TEST_F(ObjectAccessTest, EmbeddedVersionsAreTheContainersAndNeverLowered) {
  Object* lpContainer = StandAlone();
  Object* lpEmbedded = Embedded(lpContainer);
  Normal(lpContainer)->mRequiredVersion[0] = Version(9000);
  EXPECT_EQ(Face(lpEmbedded)->put_VersionRequiredForAccessNS(QrvAccessRightRead, Version(8000)), S_OK);
  EXPECT_EQ(Normal(lpContainer)->mRequiredVersion[0], 9000);
  EXPECT_EQ(Face(lpEmbedded)->put_VersionRequiredForAccessNS(QrvAccessRightRead, Version(9300)), S_OK);
  EXPECT_EQ(Normal(lpContainer)->mRequiredVersion[0], 9300);
  EnumQRVAPIVersion lVersion{};
  EXPECT_EQ(Face(lpEmbedded)->get_VersionRequiredForAccessNS(QrvAccessRightRead, &lVersion), S_OK);
  EXPECT_EQ(lVersion, 9300);
  EXPECT_EQ(Face(lpEmbedded)->get_EffectiveVersionRequiredForAccessNS(kWrite, &lVersion), S_OK);
  EXPECT_EQ(lVersion, 9300);
}

// ---------------------------------------------------------------------------
// Visibility

TEST_F(ObjectAccessTest, Visible) {
  Object* lpThis = StandAlone(1, 1);
  Object* lpOther = StandAlone(1, 3);
  Object* lpOwn = Embedded(lpThis, 2, 2);
  Object* lpForeign = Embedded(lpOther, 2, 4);
  Object* lpGeneric = StandAlone(5, 5);
  EXPECT_EQ(lpThis->Visible(nullptr, true), S_OK);
  EXPECT_EQ(lpThis->Visible(Face(lpOther), true), S_OK);
  EXPECT_EQ(lpThis->Visible(Face(lpOwn), true), S_OK);
  EXPECT_EQ(lpThis->Visible(Face(lpForeign), false), OBJECT_INVISIBLE_EX);
  EXPECT_EQ(lpThis->Visible(Face(lpForeign), true), OBJECT_INVISIBLE_EX);
  // Asked through an embedded object: its container's folder decides.
  EXPECT_EQ(lpOwn->Visible(Face(lpOwn), true), S_OK);
  EXPECT_EQ(lpGeneric->Visible(Face(lpForeign), true), S_OK);
}


// ---------------------------------------------------------------------------
// Embedded objects and concrete elements

class StartRecorder final : public LeanConcreteElementsVisitor {
 public:
  void StartVisitObject(CQRVObjectInfo* ipObject) override {
    mStarted.push_back(ipObject);
    LeanConcreteElementsVisitor::StartVisitObject(ipObject);
  }
  std::vector<CQRVObjectInfo*> mStarted;
};

TEST_F(ObjectAccessTest, EmbeddedObjectsAreTheContainersMembers) {
  Object* lpContainer = StandAlone(1, 1);
  Object* lpFirst = Embedded(lpContainer, 2, 2);
  Object* lpSecond = Embedded(lpContainer, 1, 3);
  CQRVObjectBase::VectorType lFound;
  ASSERT_EQ(Normal(lpContainer)->FindEmbedded(lFound), S_OK);
  EXPECT_EQ(lFound, (CQRVObjectBase::VectorType{lpFirst, lpSecond}));
  // An embedded object has none of its own.
  CQRVObjectBase::VectorType lNone;
  EXPECT_EQ(lpFirst->GetObjectBase()->FindEmbedded(lNone), S_OK);
  EXPECT_TRUE(lNone.empty());

  // The container names itself once; its members add to its visit.
  StartRecorder lVisitor;
  EXPECT_EQ(lpContainer->GetObjectBase()->VisitObjectForConcreteElements(lVisitor), S_OK);
  EXPECT_EQ(lVisitor.mStarted, (std::vector<CQRVObjectInfo*>{lpContainer}));
  EXPECT_EQ(lVisitor.GetCurrentObject(), lpContainer);
  EXPECT_EQ(lpSecond->GetObjectBase()->VisitObjectForConcreteElements(lVisitor), S_OK);
  EXPECT_EQ(lVisitor.mStarted.size(), 1u);
}

// ---------------------------------------------------------------------------
// Project

TEST_F(ObjectAccessTest, ProjectIsFoundThroughTheSource) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  auto* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, nullptr);
  CComObjectFirstClass<CQRVProject>* lpProject = nullptr;
  CComObjectFirstClass<CQRVProject>::CreateInstance(&lpProject, lpState);
  lpProject->SetID(MakeID(77));
  lpProject->LeanObjectInit();
  lpProject->AddRef();
  mServer.mpFound = static_cast<ICQRVObjectInfo*>(lpProject);
  Object* lpObject = StandAlone(1, 1);

  struct Case {
    bool mProjectSource;
    EnumQRVObjectType mAsked;
  };
  for (const Case& c : {Case{true, QrvTypeProject}, Case{false, QrvTypeConfiguration}}) {
    SCOPED_TRACE(c.mProjectSource);
    mServer.mIsProjectSource = c.mProjectSource;
    ICQRVProject* lpInternal = nullptr;
    ASSERT_EQ(Face(lpObject)->get_Project(&lpInternal), S_OK);
    EXPECT_EQ(lpInternal, static_cast<ICQRVProject*>(lpProject));
    lpInternal->Release();
    EXPECT_EQ(mServer.mFoundType, c.mAsked);
    EXPECT_EQ(mServer.mFoundFlags, 127);
  }
  IQRVProject* lpPublic = nullptr;
  ASSERT_EQ(Public(lpObject)->get_Project(&lpPublic), S_OK);
  EXPECT_NE(lpPublic, nullptr);
  lpPublic->Release();
  EXPECT_EQ(Face(lpObject)->get_Project(static_cast<ICQRVProject**>(nullptr)), E_POINTER);

  // A source that answers nothing leaves the answer empty.
  mServer.mpFound = nullptr;
  ICQRVProject* lpNone = reinterpret_cast<ICQRVProject*>(lpObject);
  EXPECT_EQ(Face(lpObject)->get_Project(&lpNone), S_OK);
  EXPECT_EQ(lpNone, nullptr);
  static_cast<ICQRVObjectInfo*>(lpProject)->Release();
}

// An owning context that answers every member lookup the same way.
class MemberContext final : public ICQRVObjectContextMemberServices {
 public:
  HRESULT QueryInterface(REFIID, void** opp) override { return *opp = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetUserRuntime(IQRVUserRuntime** opp) override { return *opp = nullptr, S_OK; }
  HRESULT RegisterMember(ICQRVObjectInfo*) override { return S_OK; }
  HRESULT FindMember(const KCOMShared::CQRVReferenceKey& irKey, EnumQRVMemberLookup iLookup, int,
                     ICQRVObjectInfo** opp) override {
    mAsked = irKey.mID;
    mLookup = iLookup;
    *opp = nullptr;
    if (mAnswer == S_OK) {
      *opp = mpMember;
      mpMember->AddRef();
    }
    return mAnswer;
  }
  HRESULT mAnswer = S_OK;
  ICQRVObjectInfo* mpMember = nullptr;
  GUID mAsked = GUID_NULL;
  int mLookup = 0;
};

TEST_F(ObjectAccessTest, VisibleInsideTheOwningContextIsTheContextsAnswer) {
  struct Case {
    HRESULT mAnswer;
    HRESULT mVisible;
  };
  const Case kCases[] = {
      {S_OK, S_OK},
      {S_FALSE, OBJECT_INVISIBLE_EX},
      {static_cast<HRESULT>(0x80041FBF), OBJECT_INVISIBLE_EX},
      {E_OUTOFMEMORY, E_OUTOFMEMORY},
  };
  Object* lpThis = StandAlone(1, 1);
  Object* lpOther = StandAlone(1, 3);
  Object* lpOwn = Embedded(lpThis, 2, 2);
  Object* lpForeign = Embedded(lpOther, 2, 4);
  MemberContext lContext;
  lContext.mpMember = Face(lpForeign);
  Normal(lpThis)->mpOwner = &lContext;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mAnswer);
    lContext.mAnswer = c.mAnswer;
    EXPECT_EQ(lpThis->Visible(Face(lpForeign), false), c.mVisible);
    EXPECT_EQ(lContext.mAsked, lpForeign->getID());
    EXPECT_EQ(lContext.mLookup, QrvMemberLookupByID);
  }
  // With an owner, the context alone decides: even this object's own member.
  lContext.mAnswer = S_FALSE;
  EXPECT_EQ(lpThis->Visible(Face(lpOwn), false), OBJECT_INVISIBLE_EX);
  Normal(lpThis)->mpOwner = nullptr;
}

}  // namespace
}  // namespace objectaccess_test
