#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "GovernorFake.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVObject/QRVThirdClassFactory.h"

namespace qrvobject_test {
namespace {

using Factory = CQRVThirdClassFactory<TestPart, ITestPart>;

class ThirdClassFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    gpJournal = &mJournal;
    mpOwner = new FakeOwner(mJournal);
    mpOwner->AddRef();
  }
  void TearDown() override {
    mpOwner->Release();
    gpJournal = nullptr;
    ObjectServer::gModuleMainPtr.Detach();
  }

  Journal mJournal;
  FakeOwner* mpOwner = nullptr;
};

TEST_F(ThirdClassFactoryTest, TheLastReleaseEndsGovernorPartAndBuffer) {
  ITestPart* lpPart = nullptr;
  {
    Factory lFactory(nullptr, false);
    lFactory.GetPayload()->mTag = 1;
    lpPart = lFactory.Detach();
    EXPECT_EQ(lFactory.Detach(), nullptr);
  }
  ASSERT_NE(lpPart, nullptr);
  EXPECT_EQ(lpPart->AddRef(), 2u);
  EXPECT_EQ(lpPart->Release(), 1u);
  EXPECT_TRUE(mJournal.empty());
  EXPECT_EQ(lpPart->Release(), 0u);
  EXPECT_EQ(mJournal, Journal{"lean-destruct 1"});
}

TEST_F(ThirdClassFactoryTest, AFactoryNeverDetachedFreesWhatItBuilt) {
  {
    Factory lFactory(mpOwner, true);
    lFactory.GetPayload()->mTag = 1;
    // References taken and dropped while building do not end the part.
    ITestPart* lpPart = lFactory.GetPayload();
    lpPart->AddRef();
    lpPart->Release();
    EXPECT_TRUE(mJournal.empty());
  }
  EXPECT_EQ(mJournal, Journal{"lean-destruct 1"});
  EXPECT_EQ(mpOwner->Count(), 1);
}

struct CountStep {
  const char* mName;
  std::function<ULONG(ITestPart*)> mAct;
  ULONG mPartCount;
  long mOwnerCount;
};

// An owned item holds its owner from its second reference down to its last.
TEST_F(ThirdClassFactoryTest, AnOwnedItemHoldsItsOwnerBeyondItsFirstReference) {
  Factory lFactory(mpOwner, true);
  ITestPart* lpPart = lFactory.Detach();
  const CountStep kSteps[] = {
      {"second reference", [](ITestPart* p) { return p->AddRef(); }, 2, 2},
      {"third reference", [](ITestPart* p) { return p->AddRef(); }, 3, 2},
      {"back to two", [](ITestPart* p) { return p->Release(); }, 2, 2},
      {"back to one", [](ITestPart* p) { return p->Release(); }, 1, 1},
      {"again two", [](ITestPart* p) { return p->AddRef(); }, 2, 2},
      {"again one", [](ITestPart* p) { return p->Release(); }, 1, 1},
      {"last", [](ITestPart* p) { return p->Release(); }, 0, 1},
  };
  for (const CountStep& lStep : kSteps) {
    SCOPED_TRACE(lStep.mName);
    EXPECT_EQ(lStep.mAct(lpPart), lStep.mPartCount);
    EXPECT_EQ(mpOwner->Count(), lStep.mOwnerCount);
  }
}

TEST_F(ThirdClassFactoryTest, AnUnownedItemHoldsTheFirstClassObjectOfItsGovernorForLife) {
  CComSubjectObject<TestPart>* lpOuterPart =
      new (mpOwner->GetBuffer()) CComSubjectObject<TestPart>(mpOwner);
  ITestPart* lpPart = nullptr;
  {
    Factory lFactory(lpOuterPart, false);
    EXPECT_EQ(mpOwner->Count(), 2);
    lpPart = lFactory.Detach();
  }
  ICQRVObjectInfo* lpInfo = nullptr;
  ASSERT_EQ(static_cast<TestPart*>(lpPart)->get_Governor(&lpInfo), S_OK);
  EXPECT_EQ(lpInfo, static_cast<ICQRVObjectInfo*>(mpOwner));
  lpInfo->Release();
  EXPECT_EQ(mpOwner->Count(), 2);
  lpPart->Release();
  EXPECT_EQ(mpOwner->Count(), 1);
}

TEST_F(ThirdClassFactoryTest, APartRemovedInsideIsAZombieUntilTheGovernorEnds) {
  Factory lFactory(nullptr, false);
  TestPart* lpPayload = lFactory.GetPayload();
  lpPayload->mTag = 1;
  auto* lpInner = new (lpPayload->GetBuffer()) CComSubjectObject<TestPart>(lpPayload);
  lpInner->mTag = 2;

  lpPayload->MakeZombie(lpPayload, true);
  EXPECT_FALSE(lpPayload->IsDeleted());
  lpPayload->MakeZombie(lpInner, true);
  EXPECT_EQ(lpInner->Touch(), QRV_HR(0x80041008));

  ITestPart* lpPart = lFactory.Detach();
  EXPECT_EQ(lpPart->Touch(), S_OK);
  lpPart->Release();
  EXPECT_EQ(mJournal, (Journal{"lean-destruct 1", "lean-destruct 2"}));
}

struct SlotCase {
  const char* mName;
  std::function<std::intptr_t(CQRVGovernor&)> mAsk;
  std::intptr_t mWithout;
  std::intptr_t mWithOwner;
};

std::intptr_t hAddress(const void* ip) { return reinterpret_cast<std::intptr_t>(ip); }

TEST_F(ThirdClassFactoryTest, GovernorAnswersWithAndWithoutAnOuterGovernor) {
  const std::intptr_t lOwner = hAddress(static_cast<CQRVObjectInfo*>(mpOwner));
  const SlotCase kCases[] = {
      {"QueryInterface",
       [](CQRVGovernor& g) {
         void* lp = &g;
         HRESULT hr = g.QueryInterface(IID_IUnknown, &lp);
         return std::intptr_t{hr} ^ hAddress(lp);
       },
       E_NOINTERFACE, E_NOINTERFACE},
      {"FindObjectH",
       [](CQRVGovernor& g) {
         GUID lID{};
         CQRVObjectInfo* lp = nullptr;
         return std::intptr_t{g.FindObjectH(lID, static_cast<EnumQRVObjectType>(3), &lp, nullptr)};
       },
       E_UNEXPECTED, 0x101},
      {"HolderContextFindReference",
       [](CQRVGovernor& g) {
         ICQRVObjectInfo* lp = nullptr;
         return std::intptr_t{g.HolderContextFindReference(*hMarker<KCOMShared::CQRVReferenceKey>(6), 0, &lp)};
       },
       E_UNEXPECTED, 0x102},
      {"CheckAccess",
       [](CQRVGovernor& g) {
         bool lDenied = false;
         return std::intptr_t{g.CheckAccess(nullptr, 1, true, true, &lDenied)};
       },
       S_OK, 0x104},
      {"Checks", [](CQRVGovernor& g) { return std::intptr_t{g.Checks(true, 1, static_cast<EnumChecksOperations>(1))}; },
       S_OK, 0x105},
      {"Visible", [](CQRVGovernor& g) { return std::intptr_t{g.Visible(nullptr, true)}; }, E_UNEXPECTED,
       E_UNEXPECTED},
      {"MakeExtendedType",
       [](CQRVGovernor& g) {
         std::set<GUID> lObjects;
         return std::intptr_t{g.MakeExtendedType(nullptr, lObjects)};
       },
       E_UNEXPECTED, E_UNEXPECTED},
      {"AddDependent", [](CQRVGovernor& g) { return std::intptr_t{g.AddDependent(nullptr, {})}; }, S_OK, S_OK},
      {"SetLoadState", [](CQRVGovernor& g) { return std::intptr_t{g.SetLoadState(4)}; }, S_OK, S_OK},
      {"GetSource", [](CQRVGovernor& g) { return hAddress(g.GetSource()); }, 0,
       hAddress(hMarker<CQRVObjectServer>(1))},
      {"GetPromptInstancesC",
       [](CQRVGovernor& g) {
         CQRVPromptInstances* lp = hMarker<CQRVPromptInstances>(7);
         HRESULT hr = g.GetPromptInstancesC(&lp, true, true);
         return std::intptr_t{hr} ^ hAddress(lp);
       },
       S_OK, S_OK},
      {"GetPromptInstancesC null",
       [](CQRVGovernor& g) { return std::intptr_t{g.GetPromptInstancesC(nullptr, true, true)}; }, E_POINTER,
       E_POINTER},
      {"getID", [](CQRVGovernor& g) { return std::intptr_t{g.getID().Data1}; }, 0, 0x51},
      {"getType", [](CQRVGovernor& g) { return std::intptr_t{g.getType()}; }, 0, 12},
      {"GetInfo", [](CQRVGovernor& g) { return hAddress(g.GetInfo()); }, 0, lOwner},
      {"GetFormatCollectionC", [](CQRVGovernor& g) { return hAddress(g.GetFormatCollectionC(true)); }, 0, 0},
      {"GetFormatIndexMap", [](CQRVGovernor& g) { return hAddress(g.GetFormatIndexMap()); }, 0, 0},
      {"GetFormatIDPointersMap", [](CQRVGovernor& g) { return hAddress(g.GetFormatIDPointersMap()); }, 0, 0},
      {"GetContainerState", [](CQRVGovernor& g) { return std::intptr_t{g.GetContainerState()}; }, 0, 0},
  };
  Factory lWithout(nullptr, false);
  Factory lWithOwner(mpOwner, true);
  for (const SlotCase& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    EXPECT_EQ(lCase.mAsk(*lWithout.GetPayload()->GetGovernor()), lCase.mWithout);
    EXPECT_EQ(lCase.mAsk(*lWithOwner.GetPayload()->GetGovernor()), lCase.mWithOwner);
  }
  EXPECT_NE(lWithout.GetPayload()->GetBuffer(), nullptr);
  EXPECT_NE(lWithout.GetPayload()->GetBuffer(), lWithOwner.GetPayload()->GetBuffer());
  EXPECT_NE(lWithOwner.GetPayload()->GetBuffer(), mpOwner->GetBuffer());

  ICQRVObjectInfo* lpInfo = hMarker<ICQRVObjectInfo>(8);
  EXPECT_EQ(lWithout.GetPayload()->GetGovernor()->get_Governor(&lpInfo), E_UNEXPECTED);
  EXPECT_EQ(lpInfo, nullptr);
  EXPECT_EQ(lWithout.GetPayload()->GetGovernor()->get_Governor(nullptr), E_POINTER);
}

struct DirtyCase {
  const char* mName;
  bool mOwned;
  bool mAnswersLinkItem;
  bool mPassedOn;
  // An unowned item holds the owner while it lives.
  long mOwnerCount;
};

TEST_F(ThirdClassFactoryTest, OnlyAnOwnedLinkItemMakesItsOwnerDirty) {
  const DirtyCase kCases[] = {
      {"owned link item", true, true, true, 1},
      {"owned, not a link item", true, false, false, 1},
      {"not owned", false, true, false, 2},
  };
  for (const DirtyCase& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    mpOwner->mAnswersLinkItem = lCase.mAnswersLinkItem;
    Factory lFactory(mpOwner, lCase.mOwned);
    mJournal.clear();
    lFactory.GetPayload()->MakeDirty(0x200);
    bool lPassedOn = false;
    for (const std::string& lNote : mJournal) lPassedOn |= lNote == "MakeDirty 512";
    EXPECT_EQ(lPassedOn, lCase.mPassedOn);
    EXPECT_EQ(mpOwner->Count(), lCase.mOwnerCount);
  }
  mJournal.clear();
}

}  // namespace
}  // namespace qrvobject_test
