#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "LeanHolders/ReferenceKey.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVContentServer/ObjectCache.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/FolderInterfaceStubs.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObject/tests/StateObjectDouble.h"

namespace objectcache_test {
namespace {

using QRVObjectTesting::LocalObjectServer;
using QRVObjectTesting::StateObjectDouble;

const HRESULT OBJECTINFO_ERR_CORRUPTED_2P = static_cast<HRESULT>(0x80042457);
const HRESULT QRVCOM_E_PROHIBITED_WRITE = static_cast<HRESULT>(0x80041033);
const HRESULT kFailure = static_cast<HRESULT>(0x80040F02);
const int kDirtyBits = QrvStateDirty | 0x1F00000;

GUID MakeID(unsigned iValue) { return GUID{iValue, 0xCAC4, 0x11F0, {0x82, 0, 0, 0, 0, 0, 0, 0x06}}; }

// An embedded folder the test fills: its members are other test objects.
class FolderDouble : public CQRVEmbeddedFolderStubs {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return static_cast<ULONG>(++mReferences); }
  ULONG Release() override { return static_cast<ULONG>(--mReferences); }
  HRESULT Count(int* opCount) override {
    *opCount = static_cast<int>(mMembers.size());
    return mCountResult;
  }
  HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) override {
    *oppObject = mMembers[static_cast<size_t>(iIndex) - 1];
    (*oppObject)->AddRef();
    return S_OK;
  }
  HRESULT FindObject(const GUID&, EnumQRVObjectType, ICQRVObjectInfo** oppObject) override {
    *oppObject = nullptr;
    return S_OK;
  }
  std::vector<ICQRVObjectInfo*> mMembers;
  HRESULT mCountResult = S_OK;
  long mReferences = 0;
};

// A stand-alone state half whose dirty bits a load-state clear removes, with
// an optional embedded folder, project and container.
class CacheState : public StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;
  void LeanObjectReset(EnumQRVObjectState iParts) override {
    if ((iParts & QrvStateDirty) != 0) mObject->SetState(mObject->GetState() & ~kDirtyBits);
  }
  HRESULT get_Embedded(ICQRVEmbeddedFolder** oppEmbedded) override {
    *oppEmbedded = mpFolder;
    if (mpFolder != nullptr) mpFolder->AddRef();
    return S_OK;
  }
  HRESULT get_ProjectID(GUID* opID) override {
    *opID = mProjectID;
    return S_OK;
  }
  HRESULT get_Container(ICQRVObjectInfo** oppContainer) override {
    *oppContainer = mpContainer;
    if (mpContainer != nullptr) mpContainer->AddRef();
    return S_OK;
  }
  HRESULT CheckAccess(IQRVUserRuntime*, int, bool, bool, bool*) override {
    ++mAccessChecks;
    return mAccessResult;
  }
  FolderDouble* mpFolder = nullptr;
  ICQRVObjectInfo* mpContainer = nullptr;
  HRESULT mAccessResult = S_OK;
  int mAccessChecks = 0;
};

// An object whose cache hook and reference lookup the test decides.
class CacheObject : public CQRVObjectInfo {
 public:
  explicit CacheObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFilter, ipBase) {}
  const IID& HolderContextGetIID() override { return IID_IQRVObjectInfo; }
  HRESULT InternalNotifyCacheAdd() override {
    ++mHooks;
    if (mHookMarksDirty) SetState(GetState() | QrvStateDirty);
    return mHookResult;
  }
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int, ICQRVObjectInfo** oppObject) override {
    mLastKey = irKey;
    *oppObject = mpFound;
    if (mpFound != nullptr) mpFound->AddRef();
    return mFindResult;
  }
  int InitialQualities() const { return mInitialObjectRef.mQualities; }
  int mHooks = 0;
  bool mHookMarksDirty = false;
  HRESULT mHookResult = S_OK;
  ICQRVObjectInfo* mpFound = nullptr;
  HRESULT mFindResult = S_OK;
  KCOMShared::CQRVReferenceKey mLastKey;
};

class ObjectCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.SetContentSource(&mContent);
    mContent.mIsServerComponent = true;
    mSavedServerProcess = gIsServerProcess;
  }
  void TearDown() override {
    gIsServerProcess = mSavedServerProcess;
    for (CComObjectFirstClass<CacheObject>* lpObject : mObjects) lpObject->Release();
    ObjectServer::gModuleMainPtr.Detach();
  }

  CComObjectFirstClass<CacheObject>* Make(int iState = QrvStateDefnLoaded, unsigned iID = 0) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    CacheState* lpState = new (lpBuffer) CacheState(lpBuffer, &mServer);
    CComObjectFirstClass<CacheObject>* lpObject = nullptr;
    CComObjectFirstClass<CacheObject>::CreateInstance(&lpObject, lpState);
    lpObject->SetID(MakeID(iID != 0 ? iID : static_cast<unsigned>(mObjects.size() + 1)));
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->SetState(iState);
    mObjects.push_back(lpObject);
    return lpObject;
  }
  static CacheState* State(CQRVObjectInfo* ipObject) { return static_cast<CacheState*>(ipObject->GetObjectBase()); }
  static ICQRVObjectInfo* Face(CComObjectFirstClass<CacheObject>* ipObject) {
    return static_cast<ICQRVObjectInfo*>(ipObject);
  }

  CQRVContentServer mContent;
  LocalObjectServer mServer;
  short mSavedServerProcess = 0;
  std::vector<CComObjectFirstClass<CacheObject>*> mObjects;
};

// ---------------------------------------------------------------------------
// Cache notifications

TEST_F(ObjectCacheTest, NotifyCacheAddPreparesOnlyALoadedUnsharedServerObject) {
  struct Case {
    const char* mName;
    bool mServer;
    int mState;
    bool mPrepared;
  } const kCases[] = {
      {"loaded dirty server object", true, QrvStateDefnLoaded | QrvStateDirty, true},
      {"client object", false, QrvStateDefnLoaded | QrvStateDirty, false},
      {"definition not loaded", true, QrvStateBrowserLoaded | QrvStateDirty, false},
      {"already shared", true, QrvStateDefnLoaded | QrvStateDirty | QrvStateMultiThreaded, false},
  };
  for (const Case& lCase : kCases) {
    mContent.mIsServerComponent = lCase.mServer;
    CComObjectFirstClass<CacheObject>* lpObject = Make(lCase.mState);
    EXPECT_EQ(lpObject->NotifyCacheAdd(), S_OK) << lCase.mName;
    EXPECT_EQ(lpObject->mHooks, lCase.mPrepared ? 1 : 0) << lCase.mName;
    EXPECT_EQ(State(lpObject)->mDependentsAsked, lCase.mPrepared ? 1 : 0) << lCase.mName;
    EXPECT_EQ(lpObject->GetState(), lCase.mPrepared ? (lCase.mState & ~QrvStateDirty) : lCase.mState) << lCase.mName;
  }
}

TEST_F(ObjectCacheTest, NotifyCacheAddStopsAtTheFirstFailureAndLeavesTheObjectDirty) {
  CComObjectFirstClass<CacheObject>* lpHook = Make(QrvStateDefnLoaded | QrvStateDirty);
  lpHook->mHookResult = kFailure;
  EXPECT_EQ(lpHook->NotifyCacheAdd(), kFailure);
  EXPECT_EQ(State(lpHook)->mDependentsAsked, 0);
  EXPECT_NE(lpHook->GetState() & QrvStateDirty, 0);

  CComObjectFirstClass<CacheObject>* lpDependents = Make(QrvStateDefnLoaded | QrvStateDirty);
  State(lpDependents)->mDependentsResult = kFailure;
  EXPECT_EQ(lpDependents->NotifyCacheAdd(), kFailure);
  EXPECT_NE(lpDependents->GetState() & QrvStateDirty, 0);
}

TEST_F(ObjectCacheTest, AContainerRunsTheHookOfEveryEmbeddedObjectFirst) {
  CComObjectFirstClass<CacheObject>* lpFirst = Make(0);
  CComObjectFirstClass<CacheObject>* lpSecond = Make(0);
  CComObjectFirstClass<CacheObject>* lpContainer = Make(QrvStateDefnLoaded | QrvStateContainer);
  FolderDouble lFolder;
  lFolder.mMembers = {Face(lpFirst), Face(lpSecond)};
  State(lpContainer)->mpFolder = &lFolder;
  const ULONG lMemberRefs = lpFirst->GetInternalRefCount();

  EXPECT_EQ(lpContainer->NotifyCacheAdd(), S_OK);
  EXPECT_EQ(lpFirst->mHooks, 1);
  EXPECT_EQ(lpSecond->mHooks, 1);
  EXPECT_EQ(lpContainer->mHooks, 1);
  EXPECT_EQ(lpFirst->GetInternalRefCount(), lMemberRefs);
  EXPECT_EQ(lFolder.mReferences, 0);

  // The first failing member stops the walk; the container's own hook does not run.
  lpFirst->mHookResult = kFailure;
  EXPECT_EQ(lpContainer->NotifyCacheAdd(), kFailure);
  EXPECT_EQ(lpSecond->mHooks, 1);
  EXPECT_EQ(lpContainer->mHooks, 1);
  EXPECT_EQ(lFolder.mReferences, 0);

  lpFirst->mHookResult = S_OK;
  lFolder.mCountResult = kFailure;
  EXPECT_EQ(lpContainer->NotifyBindingTableAdd(), kFailure);
  EXPECT_EQ(lFolder.mReferences, 0);
}

TEST_F(ObjectCacheTest, AContainerWithoutItsFolderIsReportedCorruptByBothNotifications) {
  CComObjectFirstClass<CacheObject>* lpContainer = Make(QrvStateDefnLoaded | QrvStateContainer);
  EXPECT_EQ(lpContainer->NotifyCacheAdd(), OBJECTINFO_ERR_CORRUPTED_2P);
  EXPECT_EQ(lpContainer->NotifyBindingTableAdd(), OBJECTINFO_ERR_CORRUPTED_2P);
  EXPECT_EQ(lpContainer->mHooks, 0);
}

TEST_F(ObjectCacheTest, NotifyCacheRemoveClearsOnlyTheCachedBit) {
  CComObjectFirstClass<CacheObject>* lpObject = Make(QrvStateDefnLoaded | QrvStateCached | QrvStateMultiThreaded);
  lpObject->NotifyCacheRemove();
  EXPECT_EQ(lpObject->GetState(), QrvStateDefnLoaded | QrvStateMultiThreaded);
}

TEST_F(ObjectCacheTest, NotifyBindingTableAddUndoesOnlyTheDirtyMarkOfTheHooks) {
  struct Case {
    const char* mName;
    int mState;
    bool mHookMarksDirty;
    HRESULT mHookResult;
    HRESULT mAnswer;
    bool mDirtyAfter;
  } const kCases[] = {
      {"dirty before stays dirty", QrvStateDefnLoaded | QrvStateDirty, false, S_OK, S_OK, true},
      {"clean made dirty by the hook is clean again", QrvStateDefnLoaded, true, S_OK, S_OK, false},
      {"clean stays clean", QrvStateDefnLoaded, false, S_OK, S_OK, false},
      {"a failing hook is answered and the mark stays", QrvStateDefnLoaded, true, kFailure, kFailure, true},
  };
  for (const Case& lCase : kCases) {
    CComObjectFirstClass<CacheObject>* lpObject = Make(lCase.mState);
    lpObject->mHookMarksDirty = lCase.mHookMarksDirty;
    lpObject->mHookResult = lCase.mHookResult;
    EXPECT_EQ(lpObject->NotifyBindingTableAdd(), lCase.mAnswer) << lCase.mName;
    EXPECT_EQ((lpObject->GetState() & QrvStateDirty) != 0, lCase.mDirtyAfter) << lCase.mName;
    // The binding table never loads the dependents.
    EXPECT_EQ(State(lpObject)->mDependentsAsked, 0) << lCase.mName;
  }
}

TEST_F(ObjectCacheTest, TheBaseBindingTableSlotIsEmpty) {
  CComObjectFirstClass<CacheObject>* lpObject = Make();
  ICQRVBindingTable* lpTable = reinterpret_cast<ICQRVBindingTable*>(1);
  EXPECT_EQ(lpObject->get_BindingTable(&lpTable), S_OK);
  EXPECT_EQ(lpTable, nullptr);
  EXPECT_EQ(lpObject->get_BindingTable(nullptr), E_POINTER);
  EXPECT_EQ(lpObject->put_BindingTable(reinterpret_cast<ICQRVBindingTable*>(1)), S_OK);
  EXPECT_EQ(lpObject->ReleaseBindingTable(nullptr), S_OK);
}

// ---------------------------------------------------------------------------
// The object cache

TEST_F(ObjectCacheTest, TheCacheSharesAnObjectByProcessAndTheObjectRefusesWritesInTheServer) {
  struct Case {
    const char* mName;
    short mServerProcess;
    bool mServerComponent;
    int mState;
    bool mTaken;
    int mBitsAfter;
    HRESULT mWrite;
  } const kCases[] = {
      {"server, clean", 1, true, QrvStateDefnLoaded, true, QrvStateCached | QrvStateMultiThreaded,
       QRVCOM_E_PROHIBITED_WRITE},
      {"client, dirty", 0, false, QrvStateDefnLoaded | QrvStateDirty, true, QrvStateCached, S_OK},
      {"server, dirty", 1, true, QrvStateDefnLoaded | QrvStateDirty, false, 0, S_OK},
      {"not validated", 1, true, QrvStateDefnLoaded | QrvStateInstanceNotValidated, false, 0, S_OK},
  };
  for (const Case& lCase : kCases) {
    gIsServerProcess = lCase.mServerProcess;
    mContent.mIsServerComponent = lCase.mServerComponent;
    CTable lTable;
    CComObjectFirstClass<CacheObject>* lpObject = Make(lCase.mState);
    const ULONG lRefs = lpObject->GetInternalRefCount();
    EXPECT_EQ(lTable.Replace(Face(lpObject)), S_OK) << lCase.mName;
    EXPECT_EQ(lTable.Count(), lCase.mTaken ? 1 : 0) << lCase.mName;
    EXPECT_EQ(lpObject->GetState() & (QrvStateCached | QrvStateMultiThreaded), lCase.mBitsAfter) << lCase.mName;
    EXPECT_EQ(lpObject->GetInternalRefCount(), lRefs + (lCase.mTaken ? 1 : 0)) << lCase.mName;
    // Validation would reload the object; only the sharing decides here.
    lpObject->SetState(lpObject->GetState() & ~QrvStateInstanceNotValidated);
    EXPECT_EQ(lpObject->Checks(false, 0, CHECKS_WRITE), lCase.mWrite) << lCase.mName;
    lTable.Clear();
    EXPECT_EQ(lpObject->GetState() & QrvStateCached, 0) << lCase.mName;
    EXPECT_EQ(lpObject->GetInternalRefCount(), lRefs) << lCase.mName;
  }
}

TEST_F(ObjectCacheTest, AFailedNotificationKeepsTheObjectOutAndDropsTheCachedOneOfItsID) {
  gIsServerProcess = 1;
  CTable lTable;
  CComObjectFirstClass<CacheObject>* lpOld = Make(QrvStateDefnLoaded, 7);
  CComObjectFirstClass<CacheObject>* lpNew = Make(QrvStateDefnLoaded, 7);
  const ULONG lOldRefs = lpOld->GetInternalRefCount();
  ASSERT_EQ(lTable.Replace(Face(lpOld)), S_OK);
  lpNew->mHookResult = kFailure;
  EXPECT_EQ(lTable.Replace(Face(lpNew)), S_OK);
  EXPECT_EQ(lTable.Count(), 0);
  EXPECT_EQ(lpOld->GetState() & QrvStateCached, 0);
  EXPECT_EQ(lpOld->GetInternalRefCount(), lOldRefs);
  EXPECT_EQ(lpNew->GetState() & QrvStateCached, 0);

  // Removal hands the cache's reference to the caller when asked.
  lpNew->mHookResult = S_OK;
  ASSERT_EQ(lTable.Replace(Face(lpNew)), S_OK);
  ICQRVObjectInfo* lpRemoved = nullptr;
  EXPECT_EQ(lTable.Remove(MakeID(7), &lpRemoved), S_OK);
  EXPECT_EQ(lpRemoved, Face(lpNew));
  EXPECT_EQ(lpNew->GetState() & QrvStateCached, 0);
  EXPECT_NE(lpNew->GetState() & QrvStateMultiThreaded, 0);
  lpRemoved->Release();
  EXPECT_EQ(lTable.Remove(MakeID(7), nullptr), S_FALSE);
}

// Requests of several threads share one table: each thread caches, finds and
// removes its own objects while it looks up the others'. Every find answers
// the object of the id asked, and every reference the table took goes back.
TEST_F(ObjectCacheTest, ThreadsShareTheTable) {
  gIsServerProcess = 1;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 8;
  constexpr int kRounds = 150;
  std::vector<std::vector<CComObjectFirstClass<CacheObject>*>> lOwned(kThreads);
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kPerThread; ++i)
      lOwned[static_cast<size_t>(t)].push_back(Make(QrvStateDefnLoaded, static_cast<unsigned>(100 + t * kPerThread + i)));
  std::vector<ULONG> lRefs;
  for (CComObjectFirstClass<CacheObject>* lpObject : mObjects) lRefs.push_back(lpObject->GetInternalRefCount());

  CTable lTable;
  std::vector<int> lWrong(kThreads, 0);
  std::vector<std::thread> lThreads;
  for (int t = 0; t < kThreads; ++t) {
    lThreads.emplace_back([&, t] {
      const auto& lrMine = lOwned[static_cast<size_t>(t)];
      const auto& lrTheirs = lOwned[static_cast<size_t>((t + 1) % kThreads)];
      for (int r = 0; r < kRounds; ++r) {
        for (auto* lpObject : lrMine) lTable.Replace(Face(lpObject));
        for (size_t i = 0; i < lrMine.size(); ++i) {
          ICQRVObjectInfo* lpFound = nullptr;
          lTable.Find(lrMine[i]->getID(), &lpFound);
          if (lpFound != Face(lrMine[i])) ++lWrong[static_cast<size_t>(t)];
          if (lpFound != nullptr) lpFound->Release();
          lTable.Find(lrTheirs[i]->getID(), &lpFound);
          if (lpFound != nullptr && lpFound != Face(lrTheirs[i])) ++lWrong[static_cast<size_t>(t)];
          if (lpFound != nullptr) lpFound->Release();
        }
        for (auto* lpObject : lrMine) {
          if (lTable.Remove(lpObject->getID(), nullptr) != S_OK) ++lWrong[static_cast<size_t>(t)];
        }
      }
    });
  }
  for (std::thread& lrThread : lThreads) lrThread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(lWrong[static_cast<size_t>(t)], 0) << t;
  EXPECT_EQ(lTable.Count(), 0);
  for (size_t i = 0; i < mObjects.size(); ++i) EXPECT_EQ(mObjects[i]->GetInternalRefCount(), lRefs[i]) << i;
}

TEST_F(ObjectCacheTest, MarkReadOnlyRunsTheHookBeforeSharingTheObject) {
  for (const HRESULT lHook : {S_OK, kFailure}) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    CQRVObjectNormal* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, nullptr);
    CComObjectFirstClass<CacheObject>* lpObject = nullptr;
    CComObjectFirstClass<CacheObject>::CreateInstance(&lpObject, lpState);
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->mHookResult = lHook;
    EXPECT_EQ(lpState->MarkReadOnly(), lHook);
    EXPECT_EQ(lpObject->mHooks, 1);
    EXPECT_EQ((lpObject->GetState() & QrvStateMultiThreaded) != 0, lHook == S_OK);
    lpObject->Release();
  }
}

// ---------------------------------------------------------------------------
// Initial object

TEST_F(ObjectCacheTest, AnObjectWithoutAnInitialObjectIsItsOwnWithoutAnAccessCheck) {
  CComObjectFirstClass<CacheObject>* lpObject = Make();
  State(lpObject)->mAccessResult = kFailure;
  const ULONG lRefs = lpObject->GetInternalRefCount();
  IQRVObjectInfo* lpInitial = nullptr;
  ASSERT_EQ(lpObject->get_InitialObject(&lpInitial), S_OK);
  EXPECT_EQ(lpInitial, static_cast<IQRVObjectInfo*>(static_cast<IQRVObjectInfo9*>(lpObject)));
  EXPECT_EQ(lpObject->GetInternalRefCount(), lRefs + 1);
  lpInitial->Release();
  EXPECT_EQ(State(lpObject)->mAccessChecks, 0);
  EXPECT_EQ(lpObject->get_InitialObject(nullptr), E_POINTER);

  GUID lID = MakeID(99);
  EXPECT_EQ(lpObject->get_InitialID(&lID), S_OK);
  EXPECT_EQ(lID, GUID_NULL);
  EXPECT_EQ(lpObject->get_InitialID(nullptr), E_INVALIDARG);
  EXPECT_EQ(lpObject->put_InitialObject(nullptr), E_INVALIDARG);
  EXPECT_EQ(lpObject->get_InitialObjectAsStructure(nullptr), E_INVALIDARG);
}

TEST_F(ObjectCacheTest, PutInitialObjectDerivesTheQualitiesFromWhereTheObjectLives) {
  CComObjectFirstClass<CacheObject>* lpObject = Make(QrvStateDefnLoaded, 1);
  State(lpObject)->mProjectID = MakeID(0x100);
  CComObjectFirstClass<CacheObject>* lpOtherContainer = Make(QrvStateDefnLoaded, 2);
  CComObjectFirstClass<CacheObject>* lpStandAlone = Make(QrvStateDefnLoaded, 3);
  CComObjectFirstClass<CacheObject>* lpInSame = Make(QrvStateDefnLoaded, 4);
  State(lpInSame)->mpContainer = Face(lpObject);
  CComObjectFirstClass<CacheObject>* lpInOther = Make(QrvStateDefnLoaded, 5);
  State(lpInOther)->mpContainer = Face(lpOtherContainer);
  CComObjectFirstClass<CacheObject>* lpConfiguration = Make(QrvStateDefnLoaded, 6);
  State(lpConfiguration)->mProjectID = gID_Configuration;
  // A user belongs to the configuration whatever project id it carries.
  CComObjectFirstClass<CacheObject>* lpUser = Make(QrvStateDefnLoaded, 7);
  lpUser->SetType(QrvTypeUser);
  State(lpUser)->mProjectID = MakeID(0x100);

  struct Case {
    const char* mName;
    CComObjectFirstClass<CacheObject>* mpGiven;
    EnumQRVObjectType mType;
    GUID mContainerID;
    int mQualities;
    GUID mProjectID;
    int mReference;
  } const kCases[] = {
      {"stand-alone", lpStandAlone, QrvTypeFilter, GUID_NULL, 0, MakeID(0x100), QrvReferenceStrong},
      {"embedded in this object", lpInSame, QrvTypeFilter, MakeID(1), QrvQualitiesEmbedded, MakeID(0x100),
       QrvReferenceStrong},
      {"embedded elsewhere", lpInOther, QrvTypeFilter, MakeID(2), QrvQualitiesWeak | QrvQualitiesExternalEmbedded,
       MakeID(0x100), QrvReferenceWeak},
      {"configuration", lpConfiguration, QrvTypeFilter, GUID_NULL, QrvQualitiesWeak | QrvQualitiesConfiguration,
       gID_Configuration, QrvReferenceWeak},
      {"configuration type", lpUser, QrvTypeUser, GUID_NULL, QrvQualitiesWeak | QrvQualitiesConfiguration,
       gID_Configuration, QrvReferenceWeak},
      {"back in the project", lpStandAlone, QrvTypeFilter, GUID_NULL, QrvQualitiesWeak, MakeID(0x100),
       QrvReferenceWeak},
  };
  // Weak, once added, stays: the cases run in this order on one object.
  for (const Case& lCase : kCases) {
    ASSERT_EQ(lpObject->put_InitialObject(Face(lCase.mpGiven)), S_OK) << lCase.mName;
    EXPECT_EQ(lpObject->InitialQualities(), lCase.mQualities) << lCase.mName;
    StructQRVObjectReference lReference{};
    ASSERT_EQ(lpObject->get_InitialObjectAsStructure(&lReference), S_OK) << lCase.mName;
    EXPECT_EQ(lReference.mID, lCase.mpGiven->getID()) << lCase.mName;
    EXPECT_EQ(lReference.mType, lCase.mType) << lCase.mName;
    EXPECT_EQ(lReference.mContainerID, lCase.mContainerID) << lCase.mName;
    EXPECT_EQ(lReference.mContainerType, lCase.mContainerID == GUID_NULL ? QrvTypeReserved : QrvTypeFilter)
        << lCase.mName;
    EXPECT_EQ(lReference.mProjectID, lCase.mProjectID) << lCase.mName;
    EXPECT_EQ(lReference.mQualities, lCase.mReference) << lCase.mName;
  }
  // Nothing of it marks the object dirty.
  EXPECT_EQ(lpObject->GetState() & QrvStateDirty, 0);

  // The object itself empties the reference.
  ASSERT_EQ(lpObject->put_InitialObject(Face(lpObject)), S_OK);
  GUID lID = MakeID(99);
  EXPECT_EQ(lpObject->get_InitialID(&lID), S_OK);
  EXPECT_EQ(lID, GUID_NULL);
  EXPECT_EQ(lpObject->InitialQualities(), QrvQualitiesWeak);
}

TEST_F(ObjectCacheTest, PutInitialObjectOnADeletedObjectFailsAndKeepsTheReference) {
  CComObjectFirstClass<CacheObject>* lpObject = Make();
  CComObjectFirstClass<CacheObject>* lpGiven = Make();
  ASSERT_EQ(lpObject->put_InitialObject(Face(lpGiven)), S_OK);
  lpObject->SetState(lpObject->GetState() | QrvStateDeleted);
  EXPECT_EQ(lpObject->put_InitialObject(Face(lpObject)), static_cast<HRESULT>(0x8004115C));
  lpObject->SetState(lpObject->GetState() & ~QrvStateDeleted);
  GUID lID = GUID_NULL;
  lpObject->get_InitialID(&lID);
  EXPECT_EQ(lID, lpGiven->getID());
}

TEST_F(ObjectCacheTest, GetInitialObjectFindsTheRecordedObjectByItsKey) {
  CComObjectFirstClass<CacheObject>* lpObject = Make(QrvStateDefnLoaded, 1);
  State(lpObject)->mProjectID = MakeID(0x100);
  CComObjectFirstClass<CacheObject>* lpGiven = Make(QrvStateDefnLoaded, 2);
  ASSERT_EQ(lpObject->put_InitialObject(Face(lpGiven)), S_OK);

  // Found.
  lpObject->mpFound = Face(lpGiven);
  const ULONG lRefs = lpGiven->GetInternalRefCount();
  IQRVObjectInfo* lpInitial = nullptr;
  ASSERT_EQ(lpObject->get_InitialObject(&lpInitial), S_OK);
  EXPECT_EQ(lpInitial, static_cast<IQRVObjectInfo*>(static_cast<IQRVObjectInfo9*>(lpGiven)));
  EXPECT_EQ(lpObject->mLastKey.mID, MakeID(2));
  EXPECT_EQ(lpObject->mLastKey.mProjectID, MakeID(0x100));
  EXPECT_EQ(lpObject->mLastKey.mQualities, QrvReferenceStrong);
  EXPECT_EQ(State(lpObject)->mAccessChecks, 1);
  lpInitial->Release();
  EXPECT_EQ(lpGiven->GetInternalRefCount(), lRefs);

  // Nothing found, a failing lookup, a refused access.
  lpObject->mpFound = nullptr;
  EXPECT_EQ(lpObject->get_InitialObject(&lpInitial), S_OK);
  EXPECT_EQ(lpInitial, nullptr);
  lpObject->mFindResult = kFailure;
  EXPECT_EQ(lpObject->get_InitialObject(&lpInitial), kFailure);
  State(lpObject)->mAccessResult = static_cast<HRESULT>(0x80041B0D);
  lpObject->mFindResult = S_OK;
  EXPECT_EQ(lpObject->get_InitialObject(&lpInitial), static_cast<HRESULT>(0x80041B0D));
  EXPECT_EQ(lpInitial, nullptr);
}

}  // namespace
}  // namespace objectcache_test
