#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "COM/OleAuto.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "StateObjectDouble.h"

namespace qrvobject_test {
namespace {

using QRVObjectTesting::StateObjectDouble;
using QRVObjectTesting::TestObject;

// The container's state: a stand-alone double that also keeps embedded
// members and ends them with itself as the embedded folder does, answers the
// values an embedded object takes from it, and writes down what it was asked.
class ContainerState : public StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;

  void LeanObjectDestruct() override {
    StateObjectDouble::LeanObjectDestruct();
    for (int i = 0; i < mMemberCount; ++i) {
      CQRVObjectInfo* lpMember = mpMembers[i];
      if ((lpMember->GetState() & QrvStateDeletionHandled) != 0) continue;
      lpMember->SetState(lpMember->GetState() | QrvStateDeletionHandled);
      lpMember->LeanObjectDestruct();
    }
    mMemberCount = 0;
  }
  void AddMember(CQRVObjectInfo* ipMember) { mpMembers[mMemberCount++] = ipMember; }

  HRESULT DeleteEmbedded(CQRVObjectInfo* ipEmbedded) override {
    mpDeleted = ipEmbedded;
    return S_FALSE;
  }
  HRESULT get_CreationTime(DATE* opTime) override { return *opTime = 100.25, S_OK; }
  HRESULT get_ModificationTime(DATE* opTime) override { return *opTime = 200.5, S_OK; }
  HRESULT get_CreationTimeGMT(DATE* opTime) override { return *opTime = 100.0, S_OK; }
  HRESULT get_ModificationTimeGMT(DATE* opTime) override { return *opTime = 200.0, S_OK; }
  HRESULT get_Version(GUID* opVersion) override { return *opVersion = GUID{0xAB}, S_OK; }
  HRESULT get_OwnerID(GUID* opID) override { return *opID = GUID{0xCD}, S_OK; }
  HRESULT get_ProjectID(GUID* opID) override { return *opID = GUID{0xEF}, S_OK; }
  HRESULT put_ProjectID(GUID* ipID) override { return mProjectID = *ipID, S_OK; }
  HRESULT get_AccessGranted(int* opRights) override { return *opRights = 0x4D, S_OK; }
  HRESULT get_IconPath(BSTR* opPath) override { return *opPath = SysAllocString(mIconPath), S_OK; }
  HRESULT put_IconPath(BSTR iPath) override { return hStoreIconPath(iPath); }
  HRESULT get_IconPathNS(BSTR* opPath) override { return get_IconPath(opPath); }
  HRESULT put_IconPathNS(BSTR iPath) override { return hStoreIconPath(iPath); }
  HRESULT get_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion* opVersion) override {
    return *opVersion = mVersions[iRight], S_OK;
  }
  HRESULT put_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) override {
    mVersions[iRight] = iVersion;
    return S_FALSE;
  }
  HRESULT get_EffectiveVersionRequiredForAccess(int, EnumQRVAPIVersion* opVersion) override {
    return *opVersion = static_cast<EnumQRVAPIVersion>(9100), S_OK;
  }
  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool, bool*) override {
    mCheckedRights = iRights;
    return S_FALSE;
  }
  HRESULT hCheckAccess(IQRVUserRuntime*, int iRights, bool, bool, bool*) override {
    mCheckedRights = iRights;
    return S_FALSE;
  }
  HRESULT Visible(ICQRVObjectInfo*, bool) override { return QRV_HR(0x80041FAA); }
  HRESULT MarkReadOnly() override {
    ++mReadOnlyMarks;
    return S_FALSE;
  }
  HRESULT AddDependentEx(const GUID& irID, EnumQRVObjectType, const GUID&) override {
    mDependentID = irID;
    return S_OK;
  }

  CQRVObjectInfo* mpMembers[4] = {};
  int mMemberCount = 0;
  CQRVObjectInfo* mpDeleted = nullptr;
  wchar_t mIconPath[32] = L"container.png";
  EnumQRVAPIVersion mVersions[16] = {};
  int mCheckedRights = -1;
  int mReadOnlyMarks = 0;
  GUID mDependentID = GUID_NULL;

 private:
  HRESULT hStoreIconPath(BSTR iPath) {
    std::wcsncpy(mIconPath, iPath != nullptr ? iPath : L"", 31);
    return S_OK;
  }
};

// A first-class object that counts its per-type lean destruction outside the
// buffer, so that the count survives the end of the tree.
class CountedObject : public TestObject {
 public:
  using TestObject::TestObject;
  void LeanDestruct() override {
    TestObject::LeanDestruct();
    if (mpLeanDestructs != nullptr) ++*mpLeanDestructs;
  }
  int* mpLeanDestructs = nullptr;
};
using Wrapped = CComObjectFirstClass<CountedObject>;

const GUID kEmbeddedID = {0x11, 0x12, 0x13, {1, 1, 1, 1, 1, 1, 1, 1}};

class EmbeddedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    mpContainerState = new (mpBuffer) ContainerState(mpBuffer);
    mpContainerState->mpDestructCounter = &mContainerStateDestructs;
    Wrapped::CreateInstance(&mpContainer, mpContainerState);
    mpContainer->mpLeanDestructs = &mContainerLeanDestructs;
    mpContainer->LeanObjectInit();
    mpContainer->AddRef();

    mpEmbeddedState = new (mpBuffer) CQRVObjectEmbedded(mpContainer);
    Wrapped::CreateInstance(&mpEmbedded, mpEmbeddedState);
    mpEmbedded->mpLeanDestructs = &mEmbeddedLeanDestructs;
    mpEmbedded->SetID(kEmbeddedID);
    mpEmbedded->LeanObjectInit();
  }
  void TearDown() override {
    if (mpContainer != nullptr) mpContainer->Release();
    ObjectServer::gModuleMainPtr.Detach();
  }
  // The tree ended in the test itself.
  void Ended() { mpContainer = nullptr; }
  long ContainerCount() const { return static_cast<long>(mpContainer->GetInternalRefCount()); }

  KBase::Buffer* mpBuffer = nullptr;
  ContainerState* mpContainerState = nullptr;
  Wrapped* mpContainer = nullptr;
  CQRVObjectEmbedded* mpEmbeddedState = nullptr;
  Wrapped* mpEmbedded = nullptr;
  int mContainerStateDestructs = 0;
  int mContainerLeanDestructs = 0;
  int mEmbeddedLeanDestructs = 0;
};

// ---------------------------------------------------------------------------
// Construction and life cycle

TEST_F(EmbeddedObjectTest, NewEmbeddedObjectIsMarkedAndEmpty) {
  EXPECT_NE(mpEmbedded->GetState() & QrvStateEmbedded, 0);
  EXPECT_EQ(mpContainer->GetState() & QrvStateEmbedded, 0);
  EXPECT_EQ(mpEmbeddedState->mContainer, mpContainer);
  EXPECT_EQ(mpEmbeddedState->mRelativeID, GUID_NULL);
  EXPECT_EQ(mpEmbeddedState->GetRef(), 0);
  EXPECT_EQ(mpEmbeddedState->mObject, mpEmbedded);
}

TEST_F(EmbeddedObjectTest, BufferSourceAndStateAreTheContainers) {
  EXPECT_EQ(mpEmbedded->GetBuffer(), mpBuffer);
  EXPECT_EQ(mpEmbeddedState->GetBuffer(), mpBuffer);
  EXPECT_EQ(mpEmbedded->GetSource(), mpContainer->GetSource());
  mpContainer->SetState(mpContainer->GetState() | QrvStateMultiThreaded);
  EXPECT_EQ(mpEmbedded->GetContainerState(), mpContainer->GetState());
  EXPECT_EQ(mpEmbedded->GetStandAlone(), mpContainer);
}

TEST_F(EmbeddedObjectTest, AddRefCountsOwnAndContainerAndAnswersContainers) {
  EXPECT_EQ(mpEmbedded->AddRef(), 2u);
  EXPECT_EQ(mpEmbeddedState->GetRef(), 1);
  EXPECT_EQ(ContainerCount(), 2);
  EXPECT_EQ(mpEmbedded->AddRef(), 3u);
  EXPECT_EQ(mpEmbeddedState->GetRef(), 2);

  EXPECT_EQ(mpEmbedded->Release(), 2u);
  EXPECT_EQ(mpEmbedded->Release(), 1u);
  EXPECT_EQ(mpEmbeddedState->GetRef(), 0);
  EXPECT_EQ(ContainerCount(), 1);
  EXPECT_EQ(mEmbeddedLeanDestructs, 0);
  EXPECT_EQ(mContainerStateDestructs, 0);
}

TEST_F(EmbeddedObjectTest, RemovedObjectEndsAtItsLastReleaseWhileContainerLives) {
  mpEmbedded->AddRef();
  mpEmbedded->SetState(mpEmbedded->GetState() | QrvStateDeletionHandled);
  EXPECT_EQ(mpEmbedded->Release(), 1u);
  EXPECT_EQ(mEmbeddedLeanDestructs, 1);
  EXPECT_EQ(mpEmbedded->GetObjectBase(), nullptr);
  // The container goes on, and ends on its own once.
  EXPECT_EQ(mContainerStateDestructs, 0);
  EXPECT_EQ(ContainerCount(), 1);
  mpContainer->Release();
  Ended();
  EXPECT_EQ(mContainerStateDestructs, 1);
  EXPECT_EQ(mContainerLeanDestructs, 1);
  EXPECT_EQ(mEmbeddedLeanDestructs, 1);
}

TEST_F(EmbeddedObjectTest, LastReleaseOfTreeThroughRemovedObjectEndsTreeOnce) {
  mpEmbedded->AddRef();
  mpContainer->Release();
  Ended();
  mpEmbedded->SetState(mpEmbedded->GetState() | QrvStateDeletionHandled);
  // The bit is cleared on the way, so the wrapper's destruction reaches the
  // container; the buffer goes once (ASan and LSan watch).
  EXPECT_EQ(mpEmbedded->Release(), 0u);
  EXPECT_EQ(mEmbeddedLeanDestructs, 1);
  EXPECT_EQ(mContainerLeanDestructs, 1);
  EXPECT_EQ(mContainerStateDestructs, 1);
}

TEST_F(EmbeddedObjectTest, LastReleaseOfTreeThroughMemberEndsTreeOnce) {
  mpContainerState->AddMember(mpEmbedded);
  mpEmbedded->AddRef();
  mpContainer->Release();
  Ended();
  EXPECT_EQ(mContainerStateDestructs, 0);
  EXPECT_EQ(mpEmbedded->Release(), 0u);
  // The member already handled is not destructed again by its container.
  EXPECT_EQ(mEmbeddedLeanDestructs, 1);
  EXPECT_EQ(mContainerLeanDestructs, 1);
  EXPECT_EQ(mContainerStateDestructs, 1);
}

TEST_F(EmbeddedObjectTest, ContainerEndingEndsItsMembersOnce) {
  mpContainerState->AddMember(mpEmbedded);
  mpContainer->Release();
  Ended();
  EXPECT_EQ(mContainerStateDestructs, 1);
  EXPECT_EQ(mContainerLeanDestructs, 1);
  EXPECT_EQ(mEmbeddedLeanDestructs, 1);
}

TEST_F(EmbeddedObjectTest, LeanDestructTwiceDoesTheWorkOnce) {
  mpEmbeddedState->LeanObjectDestruct();
  EXPECT_NE(mpEmbedded->GetState() & QrvStateDeletionHandled, 0);
  EXPECT_EQ(mContainerStateDestructs, 1);
  EXPECT_EQ(mContainerLeanDestructs, 1);
  mpEmbeddedState->LeanObjectDestruct();
  EXPECT_EQ(mContainerStateDestructs, 1);
  EXPECT_EQ(mContainerLeanDestructs, 1);
  // The container has no state object any more: its buffer goes by hand.
  mpBuffer->Delete();
  Ended();
}

TEST_F(EmbeddedObjectTest, LeanObjectResetDropsStatusBitsOnly) {
  struct ResetCase {
    int mState;
    int mReset;
    int mExpected;
  };
  const int lDirtyTemplate = QrvStateTemplateViewDirty;
  const std::vector<ResetCase> lCases = {
      // Load bits stay: the object resets its own parts.
      {QrvStateEmbedded | QrvStateDefnLoaded | QrvStateDirty, QrvStateDefnLoaded | QrvStateDirty,
       QrvStateEmbedded | QrvStateDefnLoaded},
      // The dirty bit takes the template and filter dirty bits with it.
      {QrvStateEmbedded | QrvStateDirty | lDirtyTemplate, QrvStateDirty, QrvStateEmbedded},
      {QrvStateEmbedded | QrvStateDirty | lDirtyTemplate, lDirtyTemplate, QrvStateEmbedded | QrvStateDirty},
      {QrvStateEmbedded | QrvStateDeleted, 0, QrvStateEmbedded | QrvStateDeleted},
  };
  for (const ResetCase& lCase : lCases) {
    mpEmbedded->SetState(lCase.mState);
    mpEmbeddedState->LeanObjectReset(static_cast<EnumQRVObjectState>(lCase.mReset));
    EXPECT_EQ(mpEmbedded->GetState(), lCase.mExpected) << std::hex << lCase.mState << " " << lCase.mReset;
  }
}

// ---------------------------------------------------------------------------
// Concurrency: many holders of one embedded object, one end of the tree

class EmbeddedObjectConcurrencyTest : public EmbeddedObjectTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EmbeddedObjectConcurrencyTest, ConcurrentHoldsEndTheTreeOnce) {
  const bool lContainerLetGo = GetParam();
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  mpContainerState->AddMember(mpEmbedded);
  // Each thread owns one hold from the start and drops it last.
  for (int i = 0; i < kThreads; ++i) mpEmbedded->AddRef();
  std::vector<std::thread> lThreads;
  Wrapped* lpEmbedded = mpEmbedded;
  for (int i = 0; i < kThreads; ++i) {
    lThreads.emplace_back([lpEmbedded] {
      for (int k = 0; k < kRounds; ++k) {
        lpEmbedded->AddRef();
        lpEmbedded->Release();
      }
      lpEmbedded->Release();
    });
  }
  if (lContainerLetGo) {
    // The container's own hold goes while the threads run: the last of
    // their releases ends the tree.
    mpContainer->Release();
    Ended();
  }
  for (std::thread& lThread : lThreads) lThread.join();
  if (!lContainerLetGo) {
    EXPECT_EQ(mpEmbeddedState->GetRef(), 0);
    EXPECT_EQ(ContainerCount(), 1);
    EXPECT_EQ(mContainerStateDestructs, 0);
    mpContainer->Release();
    Ended();
  }
  EXPECT_EQ(mContainerStateDestructs, 1);
  EXPECT_EQ(mContainerLeanDestructs, 1);
  EXPECT_EQ(mEmbeddedLeanDestructs, 1);
}

INSTANTIATE_TEST_SUITE_P(ContainerHold, EmbeddedObjectConcurrencyTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& irInfo) {
                           return irInfo.param ? std::string("ReleasedMeanwhile") : std::string("Kept");
                         });

// ---------------------------------------------------------------------------
// Dirty marking and the lock

TEST_F(EmbeddedObjectTest, MakeDirtyPassesAllButTemplateBitsToContainer) {
  struct DirtyCase {
    const char* mName;
    int mBits;
    int mEmbedded;
    int mContainer;
  };
  const std::vector<DirtyCase> lCases = {
      {"dirty", QrvStateDirty, QrvStateDirty, QrvStateDirty},
      {"template view dirty", QrvStateTemplateViewDirty, QrvStateTemplateViewDirty, 0},
      {"all five template bits", QrvStatesDirty, QrvStatesDirty, 0},
      {"dependents dirty", QrvStateDependentsDirty, 0, QrvStateDependentsDirty},
      {"dirty and template", QrvStateDirty | QrvStateTemplateViewDirty, QrvStateDirty | QrvStateTemplateViewDirty,
       QrvStateDirty},
  };
  for (const DirtyCase& lCase : lCases) {
    mpEmbedded->SetState(QrvStateEmbedded);
    mpContainer->SetState(0);
    mpEmbedded->MakeDirty(lCase.mBits);
    EXPECT_EQ(mpEmbedded->GetState(), QrvStateEmbedded | lCase.mEmbedded) << lCase.mName;
    EXPECT_EQ(mpContainer->GetState(), lCase.mContainer) << lCase.mName;
  }
}

TEST_F(EmbeddedObjectTest, LockIsTheContainersStateLock) {
  mpEmbedded->Lock();
  EXPECT_EQ(mpContainerState->mLockDepth, 1);
  mpEmbedded->GovernorLock();
  EXPECT_EQ(mpContainerState->mLockDepth, 2);
  mpEmbedded->GovernorUnlock();
  mpEmbedded->Unlock();
  EXPECT_EQ(mpContainerState->mLockDepth, 0);
}

// ---------------------------------------------------------------------------
// Identity

TEST_F(EmbeddedObjectTest, RelativeIDFallsBackToOwnID) {
  GUID lID{};
  EXPECT_EQ(mpEmbeddedState->get_RelativeID(&lID), S_OK);
  EXPECT_EQ(lID, kEmbeddedID);
  const GUID lRelative = {0x99, 0x98, 0x97, {7}};
  mpEmbeddedState->mRelativeID = lRelative;
  EXPECT_EQ(mpEmbeddedState->get_RelativeID(&lID), S_OK);
  EXPECT_EQ(lID, lRelative);
  EXPECT_EQ(mpEmbeddedState->get_RelativeID(nullptr), E_POINTER);
}

TEST_F(EmbeddedObjectTest, RelativeIDCannotBeSet) {
  GUID lID = {0x42};
  EXPECT_EQ(mpEmbeddedState->put_RelativeID(&lID), E_UNEXPECTED);
  EXPECT_EQ(mpEmbeddedState->put_RelativeID(nullptr), E_UNEXPECTED);
  EXPECT_EQ(mpEmbeddedState->mRelativeID, GUID_NULL);
}

TEST_F(EmbeddedObjectTest, ContainerIsAnsweredWithAReference) {
  ICQRVObjectInfo* lpContainer = nullptr;
  EXPECT_EQ(mpEmbeddedState->get_Container(&lpContainer), S_OK);
  EXPECT_EQ(lpContainer, static_cast<ICQRVObjectInfo*>(mpContainer));
  EXPECT_EQ(ContainerCount(), 2);
  lpContainer->Release();
  EXPECT_EQ(mpEmbeddedState->get_Container(nullptr), E_POINTER);
}

// ---------------------------------------------------------------------------
// Values taken from the container

TEST_F(EmbeddedObjectTest, ValuesAreTheContainersStateAnswers) {
  // Each probe renders the answer of one operation; the embedded state and
  // the container's state must render alike, and not as a refusal.
  using Probe = std::function<std::wstring(CQRVObjectBase&)>;
  auto lDate = [](HRESULT (CQRVObjectBase::*ipGet)(DATE*)) {
    return [ipGet](CQRVObjectBase& s) {
      DATE l = 0;
      const HRESULT hr = (s.*ipGet)(&l);
      return std::to_wstring(hr) + L":" + std::to_wstring(l);
    };
  };
  auto lGuid = [](HRESULT (CQRVObjectBase::*ipGet)(GUID*)) {
    return [ipGet](CQRVObjectBase& s) {
      GUID l{};
      const HRESULT hr = (s.*ipGet)(&l);
      return std::to_wstring(hr) + L":" + std::to_wstring(l.Data1);
    };
  };
  auto lText = [](HRESULT (CQRVObjectBase::*ipGet)(BSTR*)) {
    return [ipGet](CQRVObjectBase& s) {
      BSTR l = nullptr;
      const HRESULT hr = (s.*ipGet)(&l);
      std::wstring lResult = std::to_wstring(hr) + L":" + (l != nullptr ? l : L"(null)");
      SysFreeString(l);
      return lResult;
    };
  };
  struct ValueCase {
    const char* mName;
    Probe mProbe;
  };
  const std::vector<ValueCase> lCases = {
      {"get_CreationTime", lDate(&CQRVObjectBase::get_CreationTime)},
      {"get_ModificationTime", lDate(&CQRVObjectBase::get_ModificationTime)},
      {"get_CreationTimeGMT", lDate(&CQRVObjectBase::get_CreationTimeGMT)},
      {"get_ModificationTimeGMT", lDate(&CQRVObjectBase::get_ModificationTimeGMT)},
      {"get_Version", lGuid(static_cast<HRESULT (CQRVObjectBase::*)(GUID*)>(&CQRVObjectBase::get_Version))},
      {"get_OwnerID", lGuid(&CQRVObjectBase::get_OwnerID)},
      {"get_ProjectID", lGuid(&CQRVObjectBase::get_ProjectID)},
      {"get_IconPath", lText(&CQRVObjectBase::get_IconPath)},
      {"get_IconPathNS", lText(&CQRVObjectBase::get_IconPathNS)},
      {"get_AccessGranted",
       [](CQRVObjectBase& s) {
         int l = 0;
         return std::to_wstring(s.get_AccessGranted(&l)) + L":" + std::to_wstring(l);
       }},
      {"get_PrimaryLocaleNV",
       [](CQRVObjectBase& s) {
         int l = 0;
         return std::to_wstring(s.get_PrimaryLocaleNV(&l)) + L":" + std::to_wstring(l);
       }},
      {"get_VersionRequiredForAccessNS",
       [](CQRVObjectBase& s) {
         EnumQRVAPIVersion l{};
         const HRESULT hr = s.get_VersionRequiredForAccessNS(static_cast<EnumQRVAccessRightType>(3), &l);
         return std::to_wstring(hr) + L":" + std::to_wstring(static_cast<int>(l));
       }},
      {"get_EffectiveVersionRequiredForAccess",
       [](CQRVObjectBase& s) {
         EnumQRVAPIVersion l{};
         const HRESULT hr = s.get_EffectiveVersionRequiredForAccess(4, &l);
         return std::to_wstring(hr) + L":" + std::to_wstring(static_cast<int>(l));
       }},
      {"Visible", [](CQRVObjectBase& s) { return std::to_wstring(s.Visible(nullptr, false)); }},
      {"GetProjectID", [](CQRVObjectBase& s) { return std::to_wstring(s.GetProjectID().Data1); }},
      {"GetOwner",
       [](CQRVObjectBase& s) { return std::to_wstring(reinterpret_cast<std::uintptr_t>(s.GetOwner())); }},
  };
  mpContainerState->mProjectID = GUID{0x5A};
  mpContainerState->mpOwner = reinterpret_cast<ICQRVObjectContextMemberServices*>(mpBuffer);  // only compared
  mpContainerState->mVersions[3] = static_cast<EnumQRVAPIVersion>(9050);
  const std::wstring lRefused = std::to_wstring(E_NOTIMPL);
  for (const ValueCase& lCase : lCases) {
    const std::wstring lFromContainer = lCase.mProbe(*mpContainerState);
    EXPECT_EQ(lCase.mProbe(*mpEmbeddedState), lFromContainer) << lCase.mName;
    EXPECT_NE(lFromContainer.rfind(lRefused, 0), 0u) << lCase.mName;
  }
}

TEST_F(EmbeddedObjectTest, IconPathSetThroughEmbeddedIsTheContainers) {
  wchar_t lPath[] = L"embedded.png";
  EXPECT_EQ(mpEmbeddedState->put_IconPath(lPath), S_OK);
  EXPECT_STREQ(mpContainerState->mIconPath, L"embedded.png");
  wchar_t lOther[] = L"other.png";
  EXPECT_EQ(mpEmbeddedState->put_IconPathNS(lOther), S_OK);
  EXPECT_STREQ(mpContainerState->mIconPath, L"other.png");
}

TEST_F(EmbeddedObjectTest, ProjectChangeMovesTheContainer) {
  GUID lProject = {0x31};
  EXPECT_EQ(mpEmbeddedState->put_ProjectID(&lProject), S_OK);
  EXPECT_EQ(mpContainerState->mProjectID, lProject);
}

TEST_F(EmbeddedObjectTest, DependentsAreTheContainers) {
  mpContainerState->mDependentsResult = S_FALSE;
  ICQRVDependents* lpDependents = nullptr;
  EXPECT_EQ(mpEmbeddedState->get_Dependents(&lpDependents), S_FALSE);
  EXPECT_EQ(mpContainerState->mDependentsAsked, 1);
  const GUID lID = {0x61};
  EXPECT_EQ(mpEmbeddedState->AddDependentEx(lID, QrvTypeFilter, GUID_NULL), S_OK);
  EXPECT_EQ(mpContainerState->mDependentID, lID);
}

// ---------------------------------------------------------------------------
// Access: the container's, never with the control right

TEST_F(EmbeddedObjectTest, AccessChecksDropTheControlRight) {
  struct AccessCase {
    int mWanted;
    int mAsked;
  };
  const std::vector<AccessCase> lCases = {{4, 4}, {32, 0}, {32 | 4 | 8, 4 | 8}, {255, 255 & ~32}};
  for (const AccessCase& lCase : lCases) {
    mpContainerState->mCheckedRights = -1;
    EXPECT_EQ(mpEmbeddedState->hCheckAccess(nullptr, lCase.mWanted, true, false, nullptr), S_FALSE);
    EXPECT_EQ(mpContainerState->mCheckedRights, lCase.mAsked) << lCase.mWanted;
    mpContainerState->mCheckedRights = -1;
    EXPECT_EQ(mpEmbeddedState->CheckAccess(nullptr, lCase.mWanted, true, false, nullptr), S_FALSE);
    EXPECT_EQ(mpContainerState->mCheckedRights, lCase.mAsked) << lCase.mWanted;
  }
}

TEST_F(EmbeddedObjectTest, RequiredVersionIsRaisedNeverLowered) {
  const auto lRead = static_cast<EnumQRVAccessRightType>(3);
  struct VersionCase {
    int mBefore;
    int mPut;
    int mAfter;
  };
  const std::vector<VersionCase> lCases = {{9000, 9100, 9100}, {9100, 9000, 9100}, {9100, 9100, 9100}};
  for (const VersionCase& lCase : lCases) {
    mpContainerState->mVersions[lRead] = static_cast<EnumQRVAPIVersion>(lCase.mBefore);
    // A positive answer of the container's setter is answered as S_OK.
    EXPECT_EQ(mpEmbeddedState->put_VersionRequiredForAccessNS(lRead, static_cast<EnumQRVAPIVersion>(lCase.mPut)),
              S_OK);
    EXPECT_EQ(static_cast<int>(mpContainerState->mVersions[lRead]), lCase.mAfter) << lCase.mPut;
  }
}

// ---------------------------------------------------------------------------
// Parent, deletion and refusals

TEST_F(EmbeddedObjectTest, DeleteAndReadOnlyAreTheContainersStates) {
  EXPECT_EQ(mpEmbeddedState->Delete(), S_FALSE);
  EXPECT_EQ(mpContainerState->mpDeleted, mpEmbedded);
  EXPECT_EQ(mpEmbeddedState->MarkReadOnly(), S_FALSE);
  EXPECT_EQ(mpContainerState->mReadOnlyMarks, 1);
}

TEST_F(EmbeddedObjectTest, ParentIsAskedOfTheContainer) {
  EXPECT_EQ(mpEmbeddedState->get_Parent(static_cast<IQRVFolder**>(nullptr)), E_POINTER);
  EXPECT_EQ(mpEmbeddedState->get_Parent(static_cast<ICQRVFolder**>(nullptr)), E_POINTER);
  // The container's public embedded folder asks read first; the container's
  // double refuses quietly, and that answer comes back with no folder.
  IQRVFolder* lpFolder = reinterpret_cast<IQRVFolder*>(mpBuffer);
  EXPECT_EQ(mpEmbeddedState->get_Parent(&lpFolder), S_FALSE);
  EXPECT_EQ(lpFolder, nullptr);
  // The container's state double holds no folder: no parent, no failure.
  ICQRVFolder* lpInternal = reinterpret_cast<ICQRVFolder*>(mpBuffer);
  EXPECT_EQ(mpEmbeddedState->get_Parent(&lpInternal), S_OK);
  EXPECT_EQ(lpInternal, nullptr);
}

TEST_F(EmbeddedObjectTest, RefusedAndEmptyAnswers) {
  using Call = std::function<HRESULT(CQRVObjectBase&)>;
  struct RefusalCase {
    const char* mName;
    Call mCall;
    HRESULT mExpected;
  };
  const std::vector<RefusalCase> lCases = {
      {"Save", [](CQRVObjectBase& s) { return s.Save(); }, E_NOTIMPL},
      {"Refresh", [](CQRVObjectBase& s) { return s.Refresh(); }, E_NOTIMPL},
      {"SetThumbnail", [](CQRVObjectBase& s) { return s.SetThumbnail(nullptr); }, E_NOTIMPL},
      {"get_Path",
       [](CQRVObjectBase& s) {
         BSTR l = reinterpret_cast<BSTR>(&s);
         const HRESULT hr = s.get_Path(&l);
         return l == nullptr ? hr : E_FAIL;
       },
       S_OK},
      {"get_Hidden",
       [](CQRVObjectBase& s) {
         VARIANT_BOOL l = 0;
         const HRESULT hr = s.get_Hidden(&l);
         return l == -1 ? hr : E_FAIL;
       },
       S_OK},
  };
  for (const RefusalCase& lCase : lCases) EXPECT_EQ(lCase.mCall(*mpEmbeddedState), lCase.mExpected) << lCase.mName;
  EXPECT_EQ(mpEmbeddedState->GetThumbnail(), nullptr);
}

}  // namespace
}  // namespace qrvobject_test
