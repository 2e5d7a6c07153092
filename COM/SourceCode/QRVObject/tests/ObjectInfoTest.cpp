// The first-class object on a stand-alone state double: construction, load
// state, lean destruction and teardown, reference counting, the state gate,
// dirty marking, the scoped lock and the holder contexts.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "COM/OleAuto.h"
#include "KResource/Language.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVObject/HolderContextAdapters.h"
#include "QRVObject/ObjectServerSmartLock.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVErrors.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVSource/ObjectServer.h"
#include "StateObjectDouble.h"

namespace qrvobject_test {
namespace {

using QRVObjectTesting::MakeStandAlone;
using QRVObjectTesting::StandAloneObject;
using QRVObjectTesting::StateObjectDouble;
using QRVObjectTesting::TestObject;

// A content server that writes down what the state gate asks of it.
class RecordingContentServer : public CQRVContentServer {
 public:
  HRESULT RefreshObjectC(CQRVObjectInfo* ipObject, int iParts, IQRVUserRuntime* ipRuntime, int iCookie,
                         int iUserData, bool iChangedID) override {
    mRefreshedParts.push_back(iParts);
    mLastRefreshArgs = {ipRuntime == nullptr, iCookie == 0 && iUserData == 0, iChangedID};
    if (SUCCEEDED(mRefreshResult)) ipObject->SetState(ipObject->GetState() | (iParts & QrvStateTotalObjectLoaded));
    return mRefreshResult;
  }
  HRESULT AddToCache(ICQRVObjectInfo*) override {
    ++mCacheAdds;
    return mCacheResult;
  }
  std::vector<int> mRefreshedParts;
  struct {
    bool mNoRuntime, mZeroCookie, mChangedID;
  } mLastRefreshArgs{};
  HRESULT mRefreshResult = S_OK;
  HRESULT mCacheResult = S_OK;
  int mCacheAdds = 0;
};

// Saves and restores the process flags a test changes.
class ProcessFlagsGuard {
 public:
  ProcessFlagsGuard() : mServer(gIsServerProcess), mOneTier(gIsOneTierProcess) {}
  ~ProcessFlagsGuard() {
    gIsServerProcess = mServer;
    gIsOneTierProcess = mOneTier;
  }

 private:
  short mServer;
  short mOneTier;
};

class ObjectInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    ASSERT_EQ(CComObject<CQRVObjectServer>::CreateInstance(&mpServer), S_OK);
    mpServer->AddRef();
    mpServer->SetContentSource(&mContent);
  }
  void TearDown() override {
    mpServer->Release();
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }

  // The code and description of the last error reported on this thread.
  static std::wstring LastError() {
    IErrorInfo* lpError = nullptr;
    if (GetErrorInfo(0, &lpError) != S_OK || lpError == nullptr) return L"";
    BSTR lText = nullptr;
    lpError->GetDescription(&lText);
    std::wstring lResult = lText != nullptr ? lText : L"";
    SysFreeString(lText);
    lpError->Release();
    return lResult;
  }

  RecordingContentServer mContent;
  CComObject<CQRVObjectServer>* mpServer = nullptr;
  ProcessFlagsGuard mFlags;
};

TEST_F(ObjectInfoTest, NewObjectStartsUnloadedWithNullIdAndItsParts) {
  StandAloneObject lObject = MakeStandAlone(nullptr, QrvTypeReportDefinition);
  CComObjectFirstClass<TestObject>* lpObject = lObject.mpObject;
  EXPECT_EQ(lpObject->GetState(), QrvStateDependentsDirty);
  EXPECT_TRUE(InlineIsEqualGUID(lpObject->getID(), GUID_NULL));
  EXPECT_EQ(lpObject->GetSubTypeFromDefn(), 768);
  EXPECT_EQ(lpObject->GetInternalRefCount(), 1u);
  ASSERT_NE(lpObject->GetPropertyGroupValue(), nullptr);
  ASSERT_NE(lpObject->GetPromptInstances(), nullptr);
  // Both parts live in the object's buffer and are governed by it.
  EXPECT_EQ(lpObject->GetPropertyGroupValue()->GetInfo(), lpObject);
  EXPECT_EQ(lpObject->GetPromptInstances()->GetInfo(), lpObject);
  EXPECT_EQ(lObject.mpState->mObject, lpObject);
  EXPECT_EQ(lpObject->Release(), 0u);
}

TEST_F(ObjectInfoTest, CreatedObjectHasNoReferenceUntilTheCreatorTakesOne) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  StateObjectDouble* lpState = new (lpBuffer) StateObjectDouble(lpBuffer);
  CComObjectFirstClass<TestObject>* lpObject = nullptr;
  ASSERT_EQ(CComObjectFirstClass<TestObject>::CreateInstance(&lpObject, lpState), S_OK);
  EXPECT_EQ(lpObject->GetInternalRefCount(), 0u);
  EXPECT_EQ(lpObject->AddRef(), 1u);
  EXPECT_EQ(lpObject->Release(), 0u);  // the buffer goes; LeakSanitizer checks it
}

TEST_F(ObjectInfoTest, SetLoadStateAddsBitsAndDependentsWithDefinition) {
  StandAloneObject lObject = MakeStandAlone();
  ASSERT_EQ(lObject.mpObject->SetLoadState(QrvStateDefnLoaded), S_OK);
  EXPECT_EQ(lObject.mpObject->GetState() & 0x11, 0x11);
  lObject.mpObject->Release();
}

TEST_F(ObjectInfoTest, BecomingSharedInTheServerLoadsDependentsFirst) {
  mContent.mIsServerComponent = true;
  struct Case {
    const char* mName;
    int mStartState;
    HRESULT mDependentsResult;
    int mExpectedAsks;
    HRESULT mExpected;
    bool mSetsBit;
  } const kCases[] = {
      {"definition loaded", QrvStateDefnLoaded, S_OK, 1, S_OK, true},
      {"dependents fail", QrvStateDefnLoaded, E_FAIL, 1, E_FAIL, false},
      {"definition not loaded", 0, S_OK, 0, S_OK, true},
      {"already shared", QrvStateDefnLoaded | QrvStateMultiThreaded, S_OK, 0, S_OK, true},
  };
  for (const Case& lCase : kCases) {
    StandAloneObject lObject = MakeStandAlone(mpServer);
    lObject.mpObject->SetState(lCase.mStartState);
    lObject.mpState->mDependentsResult = lCase.mDependentsResult;
    EXPECT_EQ(lObject.mpObject->SetLoadState(QrvStateMultiThreaded), lCase.mExpected) << lCase.mName;
    EXPECT_EQ(lObject.mpState->mDependentsAsked, lCase.mExpectedAsks) << lCase.mName;
    EXPECT_EQ((lObject.mpObject->GetState() & QrvStateMultiThreaded) != 0, lCase.mSetsBit) << lCase.mName;
    lObject.mpObject->Release();
  }
  // A client object is shared without fetching its dependents.
  mContent.mIsServerComponent = false;
  StandAloneObject lClient = MakeStandAlone(mpServer);
  lClient.mpObject->SetState(QrvStateDefnLoaded);
  EXPECT_EQ(lClient.mpObject->SetLoadState(QrvStateMultiThreaded), S_OK);
  EXPECT_EQ(lClient.mpState->mDependentsAsked, 0);
  lClient.mpObject->Release();
}

// Exposes the translated strings so that clearing can be observed.
class NamedObject : public TestObject {
 public:
  explicit NamedObject(CQRVObjectBase* ipBase) : TestObject(ipBase) {}
  LeanMultilingualString& Name() { return mMultilingualName; }
  LeanMultilingualString& Alias() { return mMultilingualAlias; }
  void LeanReset() override { ++mResets; }
  int mResets = 0;
};

TEST_F(ObjectInfoTest, ClearLoadStateDropsOnlyLoadedParts) {
  struct Case {
    const char* mName;
    int mLoaded;
    int mCleared;
    bool mNameDropped;
    bool mAliasDropped;
  } const kCases[] = {
      {"browser not loaded", QrvStateDefnLoaded, QrvStateBrowserLoaded, false, false},
      {"browser loaded", QrvStateBrowserLoaded, QrvStateBrowserLoaded, true, false},
      {"definition loaded", QrvStateDefnLoaded | QrvStateBrowserLoaded, QrvStateDefnLoaded, false, true},
  };
  for (const Case& lCase : kCases) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    StateObjectDouble* lpState = new (lpBuffer) StateObjectDouble(lpBuffer);
    CComObjectFirstClass<NamedObject>* lpObject = nullptr;
    CComObjectFirstClass<NamedObject>::CreateInstance(&lpObject, lpState);
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->Name().SetTranslationNV(1033, L"Revenue", lpBuffer);
    lpObject->Alias().SetTranslationNV(1033, L"Rev", lpBuffer);
    lpObject->SetState(lCase.mLoaded);

    EXPECT_EQ(lpObject->ClearLoadState(lCase.mCleared), S_OK) << lCase.mName;
    EXPECT_EQ(lpObject->Name().CountNV() == 0, lCase.mNameDropped) << lCase.mName;
    EXPECT_EQ(lpObject->Alias().CountNV() == 0, lCase.mAliasDropped) << lCase.mName;
    EXPECT_EQ(lpObject->mResets, lCase.mAliasDropped ? 1 : 0) << lCase.mName;
    // The state object always resets its own fields for the parts named.
    EXPECT_EQ(lpState->mLastReset, lCase.mCleared) << lCase.mName;
    lpObject->Release();
  }
}

// A removed part that counts its lean destructions.
class CountingPart : public CQRVSecondClassObject {
 public:
  explicit CountingPart(CQRVGovernor* ipGovernor) : CQRVSecondClassObject(ipGovernor) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  void LeanDestruct() override { ++mLeanDestructs; }
  int mLeanDestructs = 0;
};

TEST_F(ObjectInfoTest, ZombiesAnswerDeletedAndEndWithTheObject) {
  StandAloneObject lObject = MakeStandAlone();
  CountingPart* lpPart = new (lObject.mpBuffer) CountingPart(lObject.mpObject);
  lObject.mpObject->MakeZombie(lpPart, false);
  EXPECT_TRUE(lpPart->IsDeleted());
  EXPECT_EQ(lObject.mpObject->GetZombieCount(), 1u);
  EXPECT_EQ(lpPart->Checks(IID_ICQRVObjectInfo), QRV_HR(0x80041008));

  // The lean destruction runs the object's own hook, the zombies' and the
  // state object's, once each, and detaches the state object.
  lObject.mpObject->LeanObjectDestruct();
  EXPECT_EQ(lObject.mpObject->mLeanDestructs, 1);
  EXPECT_EQ(lpPart->mLeanDestructs, 1);
  EXPECT_EQ(lObject.mpState->mDestructs, 1);
  EXPECT_EQ(lObject.mpObject->GetObjectBase(), nullptr);
  lObject.mpBuffer->Delete();
}

// Takes and drops a reference during its own teardown, as a part that
// briefly holds its object might.
class ReenteringObject : public TestObject {
 public:
  explicit ReenteringObject(CQRVObjectBase* ipBase) : TestObject(ipBase) {}
  void LeanDestruct() override {
    ++mLeanDestructs;
    static_cast<ICQRVObjectInfo*>(this)->AddRef();
    static_cast<ICQRVObjectInfo*>(this)->Release();
  }
};

TEST_F(ObjectInfoTest, ReferenceTakenDuringTeardownStartsNoSecondTeardown) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  int lStateDestructs = 0;
  StateObjectDouble* lpState = new (lpBuffer) StateObjectDouble(lpBuffer);
  lpState->mpDestructCounter = &lStateDestructs;
  CComObjectFirstClass<ReenteringObject>* lpObject = nullptr;
  CComObjectFirstClass<ReenteringObject>::CreateInstance(&lpObject, lpState);
  lpObject->LeanObjectInit();
  lpObject->AddRef();
  EXPECT_EQ(lpObject->Release(), 0u);
  EXPECT_EQ(lStateDestructs, 1);
}

TEST_F(ObjectInfoTest, ConcurrentReferencesEndTheObjectOnce) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, true);
  int lStateDestructs = 0;
  StateObjectDouble* lpState = new (lpBuffer) StateObjectDouble(lpBuffer);
  lpState->mpDestructCounter = &lStateDestructs;
  CComObjectFirstClass<TestObject>* lpObject = nullptr;
  CComObjectFirstClass<TestObject>::CreateInstance(&lpObject, lpState);
  lpObject->LeanObjectInit();
  lpObject->AddRef();

  std::vector<std::thread> lThreads;
  for (int t = 0; t < 8; ++t) {
    lpObject->AddRef();
    lThreads.emplace_back([lpObject] {
      for (int i = 0; i < 2000; ++i) {
        lpObject->AddRef();
        lpObject->Release();
      }
      lpObject->Release();
    });
  }
  for (std::thread& lThread : lThreads) lThread.join();
  EXPECT_EQ(lpObject->GetInternalRefCount(), 1u);
  EXPECT_EQ(lStateDestructs, 0);
  EXPECT_EQ(lpObject->Release(), 0u);
  EXPECT_EQ(lStateDestructs, 1);
}

TEST_F(ObjectInfoTest, TypeDisplayNamesFollowTheMessageNumbering) {
  struct Case {
    int mType;
    const wchar_t* mText;
  } const kCases[] = {
      {1, L"Filter"},                // message 258
      {58, L"Security filter"},      // 315
      {59, L"Prompt answer"},        // 968
      {62, L"Change journal search"},  // 971
      {63, L"Blob"},                 // 973
      {75, L"Bookmark"},             // 985
      {76, L"Unknown object type"},  // 256
      {0, L"Unknown object type"},
      {-3, L"Unknown object type"},
  };
  for (const Case& lCase : kCases) {
    EXPECT_EQ(Type2String(static_cast<EnumQRVObjectType>(lCase.mType), 1033), lCase.mText) << lCase.mType;
  }
  // A language without its own text falls back to the default one.
  EXPECT_EQ(Type2String(QrvTypeFilter, 1031), L"Filter");
}

TEST_F(ObjectInfoTest, ErrorInfoIsSupportedForTheOlderObjectInterfacesOnly) {
  StandAloneObject lObject = MakeStandAlone();
  const struct {
    const IID* mpIID;
    HRESULT mExpected;
  } kCases[] = {
      {&IID_IQRVObjectInfo, S_OK},   {&IID_IQRVObjectInfo2, S_OK},  {&IID_IQRVObjectInfo7, S_OK},
      {&IID_ICQRVObjectInfo, S_OK},  {&IID_IQRVObjectInfo8, S_FALSE}, {&IID_IQRVObjectInfo9, S_FALSE},
      {&IID_IQRVGenericData, S_FALSE},
  };
  for (const auto& lCase : kCases) {
    EXPECT_EQ(lObject.mpObject->InterfaceSupportsErrorInfo(*lCase.mpIID), lCase.mExpected);
  }
  lObject.mpObject->Release();
}

// ---------------------------------------------------------------------------
// The state gate

TEST_F(ObjectInfoTest, ChecksRefusesAndLoadsInItsOrder) {
  const HRESULT kDeleted = QRV_HR(0x8004115C), kCorrupt = QRV_HR(0x80042457), kProhibited = QRV_HR(0x80041033),
                kLostServer = QRV_HR(0x8004115B);
  const int kLoaded = QrvStateDefnLoaded | QrvStateBrowserLoaded;
  struct Case {
    const char* mName;
    int mState;
    bool mWithServer;
    bool mServerProcess;
    bool mCheckSource;
    int mParts;
    EnumChecksOperations mOperation;
    HRESULT mExpected;
    std::vector<int> mRefreshed;
    int mCacheAdds;
  } const kCases[] = {
      {"deleted, parts loaded", QrvStateDeleted | kLoaded, true, false, false, 1, CHECKS_READ, kDeleted, {}, 0},
      {"deleted and corrupt", QrvStateDeleted | QrvStateCorrupt, true, false, true, 0, CHECKS_READ, kDeleted, {}, 0},
      {"corrupt", QrvStateCorrupt, true, false, false, 0, CHECKS_UNSPECIFIED, kCorrupt, {}, 0},
      {"nothing asked, no server", kLoaded, false, false, false, 0, CHECKS_UNSPECIFIED, S_OK, {}, 0},
      {"source asked, no server", kLoaded, false, false, true, 0, CHECKS_UNSPECIFIED, kLostServer, {}, 0},
      {"missing part, no server", 0, false, false, false, 1, CHECKS_READ, kLostServer, {}, 0},
      {"write, nothing missing, no server", kLoaded, false, false, false, 0, CHECKS_WRITE, S_OK, {}, 0},
      {"write, missing part, no server", 0, false, false, false, 1, CHECKS_WRITE, kLostServer, {}, 0},
      {"shared write in server", kLoaded | QrvStateMultiThreaded, true, true, false, 0, CHECKS_WRITE, kProhibited,
       {}, 0},
      {"shared write in server, source", kLoaded | QrvStateMultiThreaded, true, true, true, 0, CHECKS_WRITE,
       kProhibited, {}, 0},
      {"shared read of missing part", kLoaded | QrvStateMultiThreaded, true, true, false, 4, CHECKS_READ,
       kProhibited, {}, 0},
      {"shared read of loaded parts", kLoaded | QrvStateMultiThreaded, true, true, true, 3, CHECKS_READ, S_OK, {}, 0},
      {"shared write in a client", kLoaded | QrvStateMultiThreaded, true, false, false, 0, CHECKS_WRITE, S_OK, {},
       0},
      {"missing parts are loaded", QrvStateBrowserLoaded, true, false, true, 1 | 2 | 4, CHECKS_READ, S_OK, {1 | 4},
       0},
      {"only part bits are loaded", kLoaded, true, false, false, 0x80 | 1, CHECKS_READ, S_OK, {}, 0},
      {"not validated", kLoaded | QrvStateInstanceNotValidated, true, false, false, 0, CHECKS_UNSPECIFIED, S_OK,
       {0x46}, 1},
      {"not validated with parts", kLoaded | QrvStateInstanceNotValidated, true, false, true, 1, CHECKS_READ, S_OK,
       {0x47}, 1},
  };
  for (const Case& lCase : kCases) {
    mContent.mRefreshedParts.clear();
    mContent.mCacheAdds = 0;
    mContent.mIsServerComponent = lCase.mServerProcess;
    StandAloneObject lObject = MakeStandAlone(lCase.mWithServer ? mpServer : nullptr);
    lObject.mpObject->SetState(lCase.mState);
    EXPECT_EQ(lObject.mpObject->Checks(lCase.mCheckSource, lCase.mParts, lCase.mOperation), lCase.mExpected)
        << lCase.mName;
    EXPECT_EQ(mContent.mRefreshedParts, lCase.mRefreshed) << lCase.mName;
    EXPECT_EQ(mContent.mCacheAdds, lCase.mCacheAdds) << lCase.mName;
    EXPECT_EQ(lObject.mpObject->GetState() & QrvStateInstanceNotValidated, 0) << lCase.mName;
    lObject.mpObject->Release();
  }
  EXPECT_TRUE(mContent.mLastRefreshArgs.mNoRuntime);
  EXPECT_TRUE(mContent.mLastRefreshArgs.mZeroCookie);
  EXPECT_TRUE(mContent.mLastRefreshArgs.mChangedID);
}

TEST_F(ObjectInfoTest, FailedLoadsLeaveTheStateForTheNextTry) {
  mContent.mRefreshResult = E_FAIL;
  StandAloneObject lObject = MakeStandAlone(mpServer);
  lObject.mpObject->SetState(QrvStateInstanceNotValidated);
  EXPECT_EQ(lObject.mpObject->Checks(false, 0, CHECKS_UNSPECIFIED), E_FAIL);
  EXPECT_EQ(lObject.mpObject->GetState(), QrvStateInstanceNotValidated);
  EXPECT_EQ(mContent.mCacheAdds, 0);

  lObject.mpObject->SetState(QrvStateBrowserLoaded);
  EXPECT_EQ(lObject.mpObject->Checks(true, 1, CHECKS_READ), E_FAIL);
  EXPECT_EQ(lObject.mpObject->GetState(), QrvStateBrowserLoaded);

  // A positive answer of the refresh counts as success.
  mContent.mRefreshResult = S_FALSE;
  EXPECT_EQ(lObject.mpObject->Checks(true, 1, CHECKS_READ), S_OK);
  // A failure to cache a refreshed object is answered.
  mContent.mRefreshResult = S_OK;
  mContent.mCacheResult = E_OUTOFMEMORY;
  lObject.mpObject->SetState(QrvStateInstanceNotValidated);
  EXPECT_EQ(lObject.mpObject->Checks(false, 0, CHECKS_UNSPECIFIED), E_OUTOFMEMORY);
  lObject.mpObject->Release();
}

TEST_F(ObjectInfoTest, DisconnectedServerLetsTheExceptionPass) {
  StandAloneObject lObject = MakeStandAlone(mpServer);
  mpServer->SetContentSource(nullptr);
  EXPECT_THROW(lObject.mpObject->Checks(true, 0, CHECKS_UNSPECIFIED), ObjectServerDisconnectedException);
  EXPECT_THROW(lObject.mpObject->CheckSource(), ObjectServerDisconnectedException);
  EXPECT_THROW(lObject.mpObject->IsServerObject(), ObjectServerDisconnectedException);
  lObject.mpObject->Release();
}

TEST_F(ObjectInfoTest, ValidateChecksTheSource) {
  StandAloneObject lObject = MakeStandAlone();
  lObject.mpObject->SetState(QrvStateTotalObjectLoaded);
  EXPECT_EQ(lObject.mpObject->Validate(0), QRV_HR(0x8004115B));
  lObject.mpObject->Release();
}

TEST_F(ObjectInfoTest, MakeDirtyOnACachedServerObjectReportsAndStillMarks) {
  mContent.mIsServerComponent = true;
  StandAloneObject lObject = MakeStandAlone(mpServer);
  lObject.mpObject->SetState(QrvStateCached);
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(lObject.mpObject->MakeDirty(QrvStateDirty), S_OK);
  EXPECT_NE(lObject.mpObject->GetState() & QrvStateDirty, 0);
  EXPECT_NE(LastError().find(L"read-only"), std::wstring::npos);

  // Not cached, or not in the server: nothing is reported.
  lObject.mpObject->SetState(0);
  SetErrorInfo(0, nullptr);
  lObject.mpObject->MakeDirty(QrvStateDirty);
  EXPECT_EQ(LastError(), L"");
  lObject.mpObject->Release();
}

TEST_F(ObjectInfoTest, SafeToWriteUntilShared) {
  StandAloneObject lObject = MakeStandAlone();
  EXPECT_TRUE(lObject.mpObject->IsSafeToWrite());
  lObject.mpObject->SetState(QrvStateMultiThreaded);
  EXPECT_FALSE(lObject.mpObject->IsSafeToWrite());
  lObject.mpObject->Release();
}

TEST_F(ObjectInfoTest, ErrorsCollectionIsNewAtEveryCall) {
  StandAloneObject lObject = MakeStandAlone();
  IQRVErrors* lpFirst = nullptr;
  IQRVErrors* lpSecond = nullptr;
  ASSERT_EQ(lObject.mpObject->get_Errors(&lpFirst), S_OK);
  ASSERT_EQ(lObject.mpObject->get_Errors(&lpSecond), S_OK);
  EXPECT_NE(lpFirst, lpSecond);
  int lCount = -1;
  EXPECT_EQ(lpFirst->Count(&lCount), S_OK);
  EXPECT_EQ(lCount, 0);
  lpFirst->Release();
  lpSecond->Release();
  EXPECT_EQ(lObject.mpObject->get_Errors(nullptr), E_POINTER);
  lObject.mpObject->Release();
}

// ---------------------------------------------------------------------------
// The scoped lock

// A part whose governor is the object, or no typed object at all.
class PlainPart : public CQRVSecondClassObject {
 public:
  explicit PlainPart(CQRVGovernor* ipGovernor) : CQRVSecondClassObject(ipGovernor) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  void LeanDestruct() override {}
};

TEST_F(ObjectInfoTest, ScopedLockFollowsTheProcessFlags) {
  struct Case {
    short mServer;
    short mOneTier;
    bool mSpecial;
    bool mObjectLocks;
    bool mTypedPartLocks;
    bool mUntypedPartLocks;
  } const kCases[] = {
      // Both flags still at their initial value count as set: the server rules.
      {-1, -1, false, false, false, true},
      {-1, -1, true, true, true, true},
      {1, 0, false, false, false, true},
      {1, 0, true, true, true, true},
      {0, 1, false, true, true, true},
      {0, 1, true, false, true, true},
      {0, 0, false, true, true, true},
      {0, 0, true, false, false, true},
  };
  for (const Case& lCase : kCases) {
    gIsServerProcess = lCase.mServer;
    gIsOneTierProcess = lCase.mOneTier;
    const std::string lName = std::to_string(lCase.mServer) + "/" + std::to_string(lCase.mOneTier) +
                              (lCase.mSpecial ? " special" : " ordinary");
    StandAloneObject lObject = MakeStandAlone(nullptr, QrvTypeFilter);
    {
      CCom_ObjectServerSmartLock lLock(static_cast<CQRVObjectInfo*>(lObject.mpObject), lCase.mSpecial);
      EXPECT_EQ(lLock.IsLocked(), lCase.mObjectLocks) << lName;
      EXPECT_EQ(lObject.mpState->mLockDepth, lCase.mObjectLocks ? 1 : 0) << lName;
    }
    EXPECT_EQ(lObject.mpState->mLockDepth, 0) << lName;

    PlainPart lPart(lObject.mpObject);
    {
      CCom_ObjectServerSmartLock lLock(&lPart, lCase.mSpecial);
      EXPECT_EQ(lLock.IsLocked(), lCase.mTypedPartLocks) << lName;
      EXPECT_EQ(lObject.mpState->mLockDepth, lCase.mTypedPartLocks ? 1 : 0) << lName;
      lLock.Unlock();
      EXPECT_EQ(lObject.mpState->mLockDepth, 0) << lName;
    }
    EXPECT_EQ(lObject.mpState->mLockDepth, 0) << lName;

    // A governor that is not a typed first-class object locks in more cases.
    lObject.mpObject->SetType(QrvTypeReserved);
    {
      CCom_ObjectServerSmartLock lLock(&lPart, lCase.mSpecial);
      EXPECT_EQ(lLock.IsLocked(), lCase.mUntypedPartLocks) << lName;
    }
    EXPECT_EQ(lObject.mpState->mLockDepth, 0) << lName;
    lObject.mpObject->Release();
  }
}

TEST_F(ObjectInfoTest, ScopedLockOnAComObjectTakesItsSectionWhenItHasOne) {
  CComObjectRootEx<CComMultiThreadModel> lRoot;
  {
    CCom_ObjectServerSmartLock lLock(&lRoot);
    EXPECT_FALSE(lLock.IsLocked());
  }
  lRoot.m_pcritsec = new CComAutoCriticalSection(0);
  {
    CCom_ObjectServerSmartLock lLock(&lRoot);
    EXPECT_TRUE(lLock.IsLocked());
  }
}

// ---------------------------------------------------------------------------
// Holder contexts

TEST_F(ObjectInfoTest, HolderContextReachesTheObject) {
  StandAloneObject lObject = MakeStandAlone();
  KHolder::Context* lpContext = lObject.mpObject;
  ICQRVObjectInfo* lpGovernor = nullptr;
  EXPECT_EQ(lpContext->HolderContextGetGovernor(&lpGovernor), S_OK);
  EXPECT_EQ(lpGovernor, static_cast<ICQRVObjectInfo*>(lObject.mpObject));
  EXPECT_EQ(lObject.mpObject->GetInternalRefCount(), 2u);
  lpGovernor->Release();

  lpContext->HolderContextMakeDirty(QrvStateDirty);
  EXPECT_NE(lObject.mpObject->GetState() & QrvStateDirty, 0);
  EXPECT_TRUE(lpContext->HolderContextLogErrors());
  // The check runs without the source: a missing part needs the server.
  EXPECT_EQ(lpContext->HolderContextChecks(QrvStateDefnLoaded), QRV_HR(0x8004115B));
  EXPECT_EQ(lpContext->HolderContextGetRuntime(nullptr), E_POINTER);
  IQRVUserRuntime* lpRuntime = reinterpret_cast<IQRVUserRuntime*>(&lpContext);
  EXPECT_EQ(lpContext->HolderContextGetRuntime(&lpRuntime), S_OK);
  EXPECT_EQ(lpRuntime, nullptr);
  lObject.mpObject->Release();
}

TEST_F(ObjectInfoTest, AdaptersWeakenTheContext) {
  StandAloneObject lObject = MakeStandAlone();
  CQRVObjectInfo::DisableDefnCheckContext lDefn(lObject.mpObject, lObject.mpObject);
  // No part is demanded and nothing is marked while a definition is read.
  EXPECT_EQ(lDefn.HolderContextChecks(QrvStateDefnLoaded), S_OK);
  lDefn.HolderContextMakeDirty(QrvStateDirty);
  EXPECT_EQ(lObject.mpObject->GetState() & QrvStateDirty, 0);
  // The object's own state is still checked.
  lObject.mpObject->SetState(QrvStateDeleted);
  EXPECT_EQ(lDefn.HolderContextChecks(0), QRV_HR(0x8004115C));
  EXPECT_TRUE(lDefn.HolderContextLogErrors());

  CQRVObjectInfo::DisableErrorLoggingContext lQuiet(lObject.mpObject);
  EXPECT_FALSE(lQuiet.HolderContextLogErrors());
  lQuiet.HolderContextMakeDirty(QrvStateDirty);
  EXPECT_NE(lObject.mpObject->GetState() & QrvStateDirty, 0);
  EXPECT_TRUE(InlineIsEqualGUID(lQuiet.HolderContextGetIID(), IID_IQRVObjectInfo));
  lObject.mpObject->Release();
}

TEST_F(ObjectInfoTest, InstanceLocksPassToThePromptInstances) {
  StandAloneObject lObject = MakeStandAlone();
  EXPECT_EQ(lObject.mpObject->LockInstances(), S_OK);
  EXPECT_EQ(lObject.mpObject->UnlockInstances(), S_OK);
  lObject.mpObject->Release();
}

}  // namespace
}  // namespace qrvobject_test

namespace qrvobject_test {
namespace {

TEST_F(ObjectInfoTest, PromptInstancesAreHandedOutWithAReferenceOnTheObject) {
  struct Case {
    const char* mName;
    EnumQRVObjectType mType;
    bool mReport;
    HRESULT mExpected;
    bool mHandedOut;
  } const kCases[] = {
      {"promptable type", QrvTypeFilter, true, S_OK, true},
      {"folder, quiet", QrvTypeFolder, false, S_OK, false},
      {"folder, reported", QrvTypeFolder, true, QRV_HR(0x800411AD), false},
  };
  for (const Case& lCase : kCases) {
    StandAloneObject lObject = MakeStandAlone(nullptr, lCase.mType);
    CQRVPromptInstances* lpInstances = nullptr;
    EXPECT_EQ(lObject.mpObject->GetPromptInstancesC(&lpInstances, lCase.mReport, false), lCase.mExpected)
        << lCase.mName;
    EXPECT_EQ(lpInstances != nullptr, lCase.mHandedOut) << lCase.mName;
    if (lpInstances != nullptr) {
      EXPECT_EQ(lpInstances, lObject.mpObject->GetPromptInstances()) << lCase.mName;
      EXPECT_EQ(lObject.mpObject->GetInternalRefCount(), 2u) << lCase.mName;
      static_cast<ICQRVObjectInfo*>(lObject.mpObject)->Release();
    }
    EXPECT_EQ(lObject.mpObject->GetPromptInstancesC(nullptr, false, false), E_POINTER);
    EXPECT_EQ(lObject.mpObject->Release(), 0u) << lCase.mName;
  }
}

}  // namespace
}  // namespace qrvobject_test
