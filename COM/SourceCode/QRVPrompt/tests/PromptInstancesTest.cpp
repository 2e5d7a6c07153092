#include <gtest/gtest.h>

#include "QRVObject/QRVObjectInfo.h"
#include "LeanHolders/PopulationContext.h"
#include "LeanHolders/ReferenceKey.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVObject/tests/StateObjectDouble.h"
#include "QRVPrompt/PromptInstances.h"

namespace {

GUID hID(uint32_t iValue) { return GUID{iValue, 0x4444, 0x5555, {1, 2, 3, 4, 5, 6, 7, 8}}; }

// A stand-alone object with its own collection, ended by its last release.
class PromptInstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mObject = QRVObjectTesting::MakeStandAlone();
    mpInstances = mObject.mpObject->GetPromptInstances();
    ASSERT_NE(mpInstances, nullptr);
  }
  void TearDown() override {
    mObject.mpObject->Release();
    ObjectServer::gModuleMainPtr.Detach();
  }

  CQRVPromptInstance* Attach(uint32_t iPrompt, int iQualities = QrvReferenceStrong) {
    KCOMShared::CQRVReferenceKey lKey(hID(iPrompt), QrvTypePrompt, hID(0x900), QrvTypeReportDefinition, GUID_NULL,
                                      iQualities);
    CQRVPromptInstance* lp = mpInstances->MakeInstance(lKey, 3);
    if (lp != nullptr) mpInstances->AttachInstance(lp);
    return lp;
  }

  QRVObjectTesting::StandAloneObject mObject;
  CQRVPromptInstances* mpInstances = nullptr;
};

TEST_F(PromptInstancesTest, MadeInstancesLiveWithTheObjectAndAreFoundByPromptInOrder) {
  EXPECT_EQ(mpInstances->Count(), 0);
  CQRVPromptInstance* lpFirst = Attach(1);
  CQRVPromptInstance* lpSecond = Attach(2, QrvReferenceWeak | QrvReferenceConfiguration);
  ASSERT_NE(lpFirst, nullptr);
  ASSERT_NE(lpSecond, nullptr);
  EXPECT_EQ(lpFirst->GetGovernor(), static_cast<CQRVGovernor*>(mObject.mpObject));
  EXPECT_EQ(mpInstances->Count(), 2);
  EXPECT_EQ(mpInstances->GetInstance(0), lpFirst);
  EXPECT_EQ(mpInstances->GetInstance(1), lpSecond);
  for (int lOutside : {-1, 2, 50}) EXPECT_EQ(mpInstances->GetInstance(lOutside), nullptr) << lOutside;
  EXPECT_EQ(lpSecond->mIndex, 1);
  EXPECT_EQ(lpSecond->mpParent, mpInstances);
  EXPECT_EQ(mpInstances->SearchInstance(hID(2)), lpSecond);
  EXPECT_EQ(mpInstances->SearchInstance(hID(3)), nullptr);

  GUID lID, lContainerID;
  EnumQRVObjectType lContainerType = QrvTypeReserved;
  int lQualities = -1;
  lpSecond->GetPromptReference(lID, lContainerID, lContainerType, lQualities);
  EXPECT_EQ(lID, hID(2));
  EXPECT_EQ(lContainerID, hID(0x900));
  EXPECT_EQ(lContainerType, QrvTypeReportDefinition);
  EXPECT_EQ(lQualities, QrvQualitiesWeak | QrvQualitiesConfiguration);
  EXPECT_EQ(lpSecond->GetPromptType(), 3);
  lpFirst->GetPromptReference(lID, lContainerID, lContainerType, lQualities);
  EXPECT_EQ(lQualities, 0);
}

TEST_F(PromptInstancesTest, LocksAreSetOnEveryInstanceAndClearedByTheObject) {
  CQRVPromptInstance* lpFirst = Attach(1);
  CQRVPromptInstance* lpSecond = Attach(2);
  EXPECT_EQ(mObject.mpObject->LockInstances(), S_OK);
  EXPECT_TRUE(lpFirst->mIsLocked);
  EXPECT_TRUE(lpSecond->mIsLocked);
  EXPECT_EQ(mObject.mpObject->UnlockInstances(), S_OK);
  EXPECT_FALSE(lpFirst->mIsLocked);
  EXPECT_FALSE(lpSecond->mIsLocked);
}

TEST_F(PromptInstancesTest, ResetParksTheDetachedInstancesWithTheObject) {
  CQRVPromptInstance* lpFirst = Attach(1);
  Attach(2);
  const size_t lZombies = mObject.mpObject->GetZombieCount();
  mpInstances->LeanReset();
  EXPECT_EQ(mpInstances->Count(), 0);
  EXPECT_EQ(mObject.mpObject->GetZombieCount(), lZombies + 2);
  EXPECT_TRUE(lpFirst->IsDeleted());
  EXPECT_EQ(lpFirst->mpParent, nullptr);
  // The collection goes on taking instances after a reset.
  EXPECT_NE(Attach(3), nullptr);
  EXPECT_EQ(mpInstances->Count(), 1);
}

TEST_F(PromptInstancesTest, HoldsAreCountedAndNeverGoBelowZero) {
  CQRVPromptInstance* lp = Attach(1);
  EXPECT_EQ(lp->MyAddRef(), 1);
  EXPECT_EQ(lp->MyAddRef(), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lp->MyRelease(true), S_OK);
  EXPECT_EQ(lp->mRefCount, 0);
}

TEST_F(PromptInstancesTest, PopulateTakesTypeAndDormancyAndClearForgetsTheReference) {
  CQRVPromptInstance* lpSource = Attach(1);
  lpSource->mIsDormant = true;
  KCOMShared::CQRVReferenceKey lKey(hID(7), QrvTypePrompt, GUID_NULL, QrvReferenceStrong);
  CQRVPromptInstance* lpCopy = mpInstances->MakeInstance(lKey, 9);
  ASSERT_NE(lpCopy, nullptr);
  HRESULT hr = S_OK;
  PopulationContext lContext(nullptr, 0, POPULATION_CONTEXT_TREE, QrvPopulationDoNotCopy, QrvPopulationDoNotCopy,
                             nullptr);
  lpCopy->Populate(hr, lContext, lpSource);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(lpCopy->GetPromptType(), 3);
  EXPECT_TRUE(lpCopy->mIsDormant);

  lpCopy->LeanClear();
  GUID lID, lContainerID;
  EnumQRVObjectType lContainerType = QrvTypeFilter;
  int lQualities = -1;
  lpCopy->GetPromptReference(lID, lContainerID, lContainerType, lQualities);
  EXPECT_EQ(lID, GUID_NULL);
  EXPECT_EQ(lContainerType, QrvTypeReserved);
  EXPECT_FALSE(lpCopy->mIsDormant);
}

}  // namespace
