#include <gtest/gtest.h>

#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "LeanHolders/IQRVPopulationStrategist.h"
#include "LeanHolders/PopulationContext.h"
#include "ObjectServer/ObjectServerModule.h"
#include "LeanHolders/tests/Fakes.h"

using namespace Fakes;
using KCOMShared::CQRVReferenceKey;

namespace {

const HRESULT kObjectInvisible = static_cast<HRESULT>(0x8004102C);
const HRESULT kInternalError = static_cast<HRESULT>(0x80041001);
const HRESULT kPromptNotMapped = static_cast<HRESULT>(0x800423F1);
const EnumQRVObjectType kReport = static_cast<EnumQRVObjectType>(3);
const EnumQRVObjectType kMetric = static_cast<EnumQRVObjectType>(4);
const EnumQRVObjectType kFilter = static_cast<EnumQRVObjectType>(1);

// A source report with one embedded metric, copied into another report.
class PopulateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mEmbedded.mpContainer = &mSource;
    mSource.mFolder.mItems.push_back(&mEmbedded);
  }
  void TearDown() override { ObjectServer::gModuleMainPtr.Detach(); }

  PopulationContext* Make(int iCopyFlags, int iMode, EnumQRVPopulationStrategy iEmbedded,
                          EnumQRVPopulationStrategy iExternal, PopulationContext::Strategist* ipStrategist = nullptr,
                          CQRVObjectInfo* ipDestination = nullptr) {
    PopulationContext* lpContext = nullptr;
    EXPECT_EQ(mFactory.Make(ipDestination ? ipDestination : &mDestination, &mSource, iCopyFlags, iMode, iEmbedded,
                            iExternal, ipStrategist, lpContext),
              S_OK);
    return lpContext;
  }

  StructQRVObjectReference EmbeddedReference() {
    return CQRVReferenceKey(mEmbedded.mID, kMetric, mSource.mID, kReport, mProject, QrvReferenceStrong);
  }

  GUID mProject = MakeID(0x9001);
  GUID mOtherProject = MakeID(0x9002);
  FakeObject mSource{MakeID(1), kReport, mProject};
  FakeObject mEmbedded{MakeID(11), kMetric, mProject};
  FakeObject mDestination{MakeID(2), kReport, mProject};
  PopulationContextFactory mFactory;
};

struct IdFormCase {
  EnumQRVPopulationStrategy mStrategy;
  enum { SAME, NEW, NONE } mExpectedID;
  bool mQueued;
  HRESULT mExpectedHR;
};

class PopulateIdForm : public PopulateTest, public ::testing::WithParamInterface<IdFormCase> {};

TEST_P(PopulateIdForm, EmbeddedReferenceFollowsTheStrategyAndIsRememberedForLaterReferences) {
  const IdFormCase& c = GetParam();
  PopulationContext* lpContext = Make(0, POPULATION_CONTEXT_TREE, c.mStrategy, QrvPopulationDoNotCopy);
  GUID lID = mEmbedded.mID;
  int lQualities = QrvQualitiesEmbedded;
  EXPECT_EQ(lpContext->MapReferenceID(lID, kMetric, lQualities), c.mExpectedHR);
  EXPECT_EQ(lpContext->HasEmbeddedToCopy(), c.mQueued);
  if (FAILED(c.mExpectedHR)) {
    EXPECT_EQ(lID, mEmbedded.mID);
    return;
  }
  switch (c.mExpectedID) {
    case IdFormCase::SAME: EXPECT_EQ(lID, mEmbedded.mID); break;
    case IdFormCase::NEW: EXPECT_NE(lID, mEmbedded.mID); EXPECT_NE(lID, GUID_NULL); break;
    case IdFormCase::NONE: EXPECT_EQ(lID, GUID_NULL); EXPECT_EQ(lQualities, 0); break;
  }
  // The same reference met again maps to the same target and stays embedded.
  GUID lAgain = mEmbedded.mID;
  int lAgainQualities = QrvQualitiesEmbedded;
  EXPECT_EQ(lpContext->MapReferenceID(lAgain, kMetric, lAgainQualities), S_OK);
  EXPECT_EQ(lAgain, lID);
  EXPECT_EQ(lAgainQualities, QrvQualitiesEmbedded);
}

INSTANTIATE_TEST_SUITE_P(
    Strategies, PopulateIdForm,
    ::testing::Values(IdFormCase{QrvPopulationEmbedIdentical, IdFormCase::SAME, true, S_OK},
                      IdFormCase{QrvPopulationEmbed, IdFormCase::NEW, true, S_OK},
                      IdFormCase{QrvPopulationSetToNull, IdFormCase::NONE, false, S_OK},
                      IdFormCase{QrvPopulationDoNotCopy, IdFormCase::SAME, false, kObjectInvisible}));

TEST_F(PopulateTest, StructureFormRemapsEmbeddedReferencesIntoTheDestinationContainer) {
  struct Case {
    EnumQRVPopulationStrategy mStrategy;
    bool mSameID;
    GUID mContainer;
  } lCases[] = {{QrvPopulationEmbedIdentical, true, MakeID(2)},
                {QrvPopulationEmbed, false, MakeID(2)},
                {QrvPopulationSetToNull, false, GUID_NULL},
                {QrvPopulationDoNotCopy, true, MakeID(1)}};
  for (const Case& c : lCases) {
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    ASSERT_EQ(lFactory.Make(&mDestination, &mSource, QrvSourceCopyMakeDependents, POPULATION_CONTEXT_TREE, c.mStrategy,
                            QrvPopulationDoNotCopy, nullptr, lpContext),
              S_OK);
    StructQRVObjectReference lReference = EmbeddedReference();
    EXPECT_EQ(lpContext->MapReferenceStructure(lReference), S_OK) << c.mStrategy;
    EXPECT_EQ(lReference.mContainerID, c.mContainer) << c.mStrategy;
    EXPECT_EQ(lReference.mID == mEmbedded.mID, c.mSameID) << c.mStrategy;
    if (c.mStrategy == QrvPopulationSetToNull) {
      EXPECT_EQ(lReference.mType, QrvTypeReserved);
    }
    // Kept references into another container make the destination depend on it.
    const bool lDepends = c.mStrategy == QrvPopulationDoNotCopy;
    ASSERT_EQ(lpContext->GetDependents().size(), lDepends ? 1u : 0u) << c.mStrategy;
    if (lDepends) {
      EXPECT_EQ((*lpContext->GetDependents().begin())->mID, mSource.mID);
    }
  }
}

TEST_F(PopulateTest, ExternalReferencesMoveToTheDestinationProjectUnlessConfigurationLevel) {
  PopulationContext* lpContext = Make(QrvSourceCopyMakeDependents, POPULATION_CONTEXT_TREE, QrvPopulationEmbed,
                                      QrvPopulationDoNotCopy);
  StructQRVObjectReference lExternal = CQRVReferenceKey(MakeID(50), kFilter, mOtherProject, QrvReferenceStrong);
  StructQRVObjectReference lConfiguration =
      CQRVReferenceKey(MakeID(51), kFilter, gID_Configuration, QrvReferenceWeak);
  StructQRVObjectReference lSelf = CQRVReferenceKey(mSource.mID, kReport, mOtherProject, QrvReferenceStrong);
  EXPECT_EQ(lpContext->MapReferenceStructure(lExternal), S_OK);
  EXPECT_EQ(lpContext->MapReferenceStructure(lConfiguration), S_OK);
  EXPECT_EQ(lpContext->MapReferenceStructure(lSelf), S_OK);
  EXPECT_EQ(lExternal.mID, MakeID(50));
  EXPECT_EQ(lExternal.mProjectID, mProject);
  EXPECT_EQ(lConfiguration.mProjectID, gID_Configuration);
  // Initialize registered the source itself: the self reference names the destination.
  EXPECT_EQ(lSelf.mID, mDestination.mID);
  // Only the strong external reference is a dependent; the weak one is not.
  ASSERT_EQ(lpContext->GetDependents().size(), 1u);
  EXPECT_EQ((*lpContext->GetDependents().begin())->mID, MakeID(50));
}

TEST_F(PopulateTest, ExternalReferenceSetToNull) {
  PopulationContext* lpContext = Make(0, POPULATION_CONTEXT_TREE, QrvPopulationEmbed, QrvPopulationSetToNull);
  GUID lID = MakeID(50);
  int lQualities = 0;
  EXPECT_EQ(lpContext->MapReferenceID(lID, kFilter, lQualities), S_OK);
  EXPECT_EQ(lID, GUID_NULL);
}

TEST_F(PopulateTest, ContainerIdentityChoosesTheLegacyStrategy) {
  // Another instance of the same object: embedded references keep their ids and are queued.
  FakeObject lTwin(mSource.mID, kReport, mProject);
  {
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    ASSERT_EQ(lFactory.Make(&lTwin, &mSource, 0, POPULATION_CONTEXT_TREE, lpContext), S_OK);
    GUID lID = mEmbedded.mID;
    int lQualities = QrvQualitiesEmbedded;
    EXPECT_EQ(lpContext->MapReferenceID(lID, kMetric, lQualities), S_OK);
    EXPECT_EQ(lID, mEmbedded.mID);
    EXPECT_TRUE(lpContext->HasEmbeddedToCopy());
  }
  // The very same container: nothing is copied.
  {
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    ASSERT_EQ(lFactory.Make(&mSource, &mSource, 0, POPULATION_CONTEXT_TREE, lpContext), S_OK);
    GUID lID = mEmbedded.mID;
    int lQualities = QrvQualitiesEmbedded;
    EXPECT_EQ(lpContext->MapReferenceID(lID, kMetric, lQualities), S_OK);
    EXPECT_EQ(lID, mEmbedded.mID);
    EXPECT_FALSE(lpContext->HasEmbeddedToCopy());
  }
}

TEST_F(PopulateTest, DefaultStrategiesFollowTheCopyFlags) {
  struct Case {
    int mCopyFlags;
    HRESULT mExpected;
    bool mSameID;
  } lCases[] = {{0, S_OK, false},
                {QrvSourceCopyIdentical, S_OK, true},
                {QrvSourceCopyIdentical | QrvSourceCopyWithExternalEmbeddedReference, kObjectInvisible, true}};
  for (const Case& c : lCases) {
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    ASSERT_EQ(lFactory.Make(&mDestination, &mSource, c.mCopyFlags, POPULATION_CONTEXT_TREE, lpContext), S_OK);
    GUID lID = mEmbedded.mID;
    int lQualities = QrvQualitiesEmbedded;
    EXPECT_EQ(lpContext->MapReferenceID(lID, kMetric, lQualities), c.mExpected) << c.mCopyFlags;
    EXPECT_EQ(lID == mEmbedded.mID, c.mSameID) << c.mCopyFlags;
  }
}

TEST_F(PopulateTest, FirstErrorStopsEveryLaterVoidMapping) {
  PopulationContext* lpContext = Make(0, POPULATION_CONTEXT_TREE, QrvPopulationDoNotCopy, QrvPopulationSetToNull);
  GUID lID = mEmbedded.mID;
  int lQualities = QrvQualitiesEmbedded;
  EXPECT_EQ(lpContext->MapReferenceIDVoid(lID, kMetric, lQualities), kObjectInvisible);
  StructQRVObjectReference lExternal = CQRVReferenceKey(MakeID(50), kFilter, mProject, QrvReferenceStrong);
  EXPECT_EQ(lpContext->MapReferenceStructureVoid(lExternal), kObjectInvisible);
  EXPECT_EQ(lExternal.mID, MakeID(50));
  EXPECT_EQ(lpContext->GetErrorCode(), kObjectInvisible);
}

TEST_F(PopulateTest, FactoryRefusesBadRequests) {
  PopulationContext* lpContext = nullptr;
  {
    PopulationContextFactory lFactory;
    EXPECT_EQ(lFactory.Make(&mDestination, &mSource, 0, POPULATION_CONTEXT_TREE, QrvPopulationAsk,
                            QrvPopulationDoNotCopy, nullptr, lpContext),
              E_INVALIDARG);
  }
  {
    PopulationContextFactory lFactory;
    EXPECT_EQ(lFactory.Make(&mDestination, nullptr, 0, POPULATION_CONTEXT_TREE, lpContext), E_INVALIDARG);
  }
  {
    PopulationContextFactory lFactory;
    EXPECT_EQ(lFactory.Make(&mDestination, &mSource, 0, POPULATION_CONTEXT_TREE, lpContext), S_OK);
    EXPECT_EQ(lFactory.Make(&mDestination, &mSource, 0, POPULATION_CONTEXT_TREE, lpContext), E_UNEXPECTED);
  }
  {
    FakeObject lTypeless(MakeID(7), QrvTypeReserved, mProject);
    PopulationContextFactory lFactory;
    EXPECT_EQ(lFactory.Make(&lTypeless, &mSource, 0, POPULATION_CONTEXT_TREE, lpContext), E_INVALIDARG);
  }
}

TEST_F(PopulateTest, AllModeMapsAndQueuesTheWholeFolderBeforeAnyPart) {
  PopulationContext* lpContext =
      Make(QrvSourceDefn, POPULATION_CONTEXT_ALL, QrvPopulationEmbed, QrvPopulationDoNotCopy);
  ASSERT_TRUE(lpContext->HasEmbeddedToCopy());
  GUID lID = mEmbedded.mID;
  int lQualities = QrvQualitiesEmbedded;
  EXPECT_EQ(lpContext->MapReferenceID(lID, kMetric, lQualities), S_OK);

  ICQRVObjectInfo* lpNext = nullptr;
  GUID lNewID;
  EXPECT_EQ(lpContext->NextEmbeddedToCopy(&lpNext, &lNewID), S_OK);
  EXPECT_EQ(lpNext, &mEmbedded);
  EXPECT_EQ(lNewID, lID);
  lpNext->Release();
  EXPECT_FALSE(lpContext->HasEmbeddedToCopy());
}

TEST_F(PopulateTest, BrokenInternalReferenceIsSkipped) {
  PopulationContext* lpContext = Make(QrvSourceDefn, POPULATION_CONTEXT_TREE, QrvPopulationEmbed, QrvPopulationDoNotCopy);
  GUID lID = MakeID(12);  // not in the folder
  int lQualities = QrvQualitiesEmbedded;
  EXPECT_EQ(lpContext->MapReferenceID(lID, kMetric, lQualities), S_OK);
  ICQRVObjectInfo* lpNext = nullptr;
  GUID lNewID;
  EXPECT_EQ(lpContext->NextEmbeddedToCopy(&lpNext, &lNewID), S_FALSE);
  EXPECT_EQ(lpNext, nullptr);
  EXPECT_FALSE(lpContext->HasEmbeddedToCopy());
}

TEST_F(PopulateTest, WithoutTheDefinitionNothingQueuedIsLeftToCopy) {
  PopulationContext* lpContext = Make(0, POPULATION_CONTEXT_TREE, QrvPopulationEmbedIdentical, QrvPopulationDoNotCopy);
  GUID lID = mEmbedded.mID;
  int lQualities = QrvQualitiesEmbedded;
  EXPECT_EQ(lpContext->MapReferenceID(lID, kMetric, lQualities), S_OK);
  ASSERT_TRUE(lpContext->HasEmbeddedToCopy());
  ICQRVObjectInfo* lpNext = &mSource;
  GUID lNewID = MakeID(3);
  EXPECT_EQ(lpContext->NextEmbeddedToCopy(&lpNext, &lNewID), S_OK);
  EXPECT_EQ(lpNext, nullptr);
  EXPECT_EQ(lNewID, GUID_NULL);
  // A driver looping while something is pending must come to an end.
  EXPECT_FALSE(lpContext->HasEmbeddedToCopy());
}

// --- prompt instances ---------------------------------------------------------

TEST_F(PopulateTest, PromptInstancesAreMadePopulatedAndAttachedInOrder) {
  FakePromptInstance* lpFirst = mSource.mPrompts.Add(MakeID(0x500));
  FakePromptInstance* lpSecond = mSource.mPrompts.Add(MakeID(0x501));
  PopulationContext* lpContext = Make(QrvSourceDefn, POPULATION_CONTEXT_TREE, QrvPopulationEmbed, QrvPopulationDoNotCopy);
  CQRVPromptInstance* lpMapped = lpContext->MapPrompt(lpSecond);
  ASSERT_NE(lpMapped, nullptr);
  EXPECT_EQ(static_cast<FakePromptInstance*>(lpMapped)->mPromptID, MakeID(0x501));
  EXPECT_EQ(static_cast<FakePromptInstance*>(lpMapped)->mMadeFor.mType, QrvTypePrompt);
  EXPECT_EQ(lpContext->FinishObjectCopy(), S_OK);
  ASSERT_EQ(mDestination.mPrompts.Count(), 2);
  EXPECT_EQ(mDestination.mPrompts.GetInstance(1), lpMapped);
  EXPECT_EQ(static_cast<FakePromptInstance*>(mDestination.mPrompts.GetInstance(0))->mpPopulatedFrom, lpFirst);
  EXPECT_EQ(static_cast<FakePromptInstance*>(lpMapped)->mpPopulatedFrom, lpSecond);
}

TEST_F(PopulateTest, PromptIndexOutOfRangeAnswersAnErrorAndNoInstance) {
  mSource.mPrompts.Add(MakeID(0x500));
  PopulationContext* lpContext = Make(QrvSourceDefn, POPULATION_CONTEXT_SUBTREE, QrvPopulationEmbed, QrvPopulationDoNotCopy);
  FakePromptInstance lStray;
  lStray.mPromptID = MakeID(0x777);
  for (int lIndex : {-1, 1, 40}) {
    lStray.mIndex = lIndex;
    EXPECT_EQ(lpContext->MapPrompt(&lStray), nullptr) << lIndex;
    EXPECT_EQ(lpContext->GetErrorCode(), E_INVALIDARG) << lIndex;
  }
}

TEST_F(PopulateTest, SubtreePromptMappingReusesTheDestinationsInstance) {
  FakePromptInstance* lpSource = mSource.mPrompts.Add(MakeID(0x500));
  FakePromptInstance* lpExisting = mDestination.mPrompts.Add(MakeID(0x500));
  PopulationContext* lpContext = Make(QrvSourceDefn, POPULATION_CONTEXT_SUBTREE, QrvPopulationEmbed, QrvPopulationDoNotCopy);
  EXPECT_EQ(lpContext->MapPrompt(lpSource), lpExisting);
  EXPECT_EQ(lpContext->FinishObjectCopy(), S_OK);
  // A subtree copy keeps what the destination had.
  EXPECT_EQ(mDestination.mPrompts.Count(), 1);
}

TEST_F(PopulateTest, PromptMappingNeedsBothCollections) {
  FakePromptInstance* lpSource = mSource.mPrompts.Add(MakeID(0x500));
  {
    PopulationContext* lpContext = Make(0, POPULATION_CONTEXT_TREE, QrvPopulationEmbed, QrvPopulationDoNotCopy);
    EXPECT_EQ(lpContext->MapPrompt(lpSource), nullptr);
    EXPECT_EQ(lpContext->GetErrorCode(), S_OK);
  }
  PopulationContextFactory lFactory;
  FakeObject lNoPrompts(MakeID(3), kReport, mProject);
  lNoPrompts.mHasPrompts = false;
  PopulationContext* lpContext = nullptr;
  ASSERT_EQ(lFactory.Make(&lNoPrompts, &mSource, QrvSourceDefn, POPULATION_CONTEXT_TREE, lpContext), S_OK);
  EXPECT_EQ(lpContext->MapPrompt(lpSource), nullptr);
  EXPECT_EQ(lpContext->GetErrorCode(), kPromptNotMapped);
}

TEST_F(PopulateTest, UnfinishedCopyDiscardsItsFreshInstances) {
  mSource.mPrompts.Add(MakeID(0x500));
  {
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    ASSERT_EQ(lFactory.Make(&mDestination, &mSource, QrvSourceDefn, POPULATION_CONTEXT_TREE, lpContext), S_OK);
  }
  ASSERT_EQ(mDestination.mPrompts.mOwned.size(), 1u);
  EXPECT_TRUE(mDestination.mPrompts.mOwned[0]->mCleared);
  EXPECT_TRUE(mDestination.mPrompts.mOwned[0]->IsDeleted());
  EXPECT_EQ(mDestination.mPrompts.Count(), 0);
}

TEST_F(PopulateTest, SameCollectionHoldsInstancesForTheCopy) {
  FakePromptInstance* lpInstance = mSource.mPrompts.Add(MakeID(0x500));
  PopulationContextFactory lFactory;
  PopulationContext* lpContext = nullptr;
  ASSERT_EQ(lFactory.Make(&mSource, &mSource, QrvSourceDefn, POPULATION_CONTEXT_SUBTREE, lpContext), S_OK);
  EXPECT_EQ(lpInstance->mRefCount, 1);
  EXPECT_EQ(lpContext->MapPrompt(lpInstance), lpInstance);
  EXPECT_EQ(lpContext->FinishObjectCopy(), S_OK);
  EXPECT_EQ(lpInstance->mRefCount, 0);
}

// --- evaluation order, strategists, deep copy -------------------------------------

TEST_F(PopulateTest, ApplyOrderKeys) {
  {
    PopulationContext* lpContext = Make(0, POPULATION_CONTEXT_TREE, QrvPopulationEmbed, QrvPopulationDoNotCopy);
    int lDestination = 9;
    lpContext->MapApplyOrderKey(4, lDestination);
    EXPECT_EQ(lDestination, 4);
  }
  PopulationContextFactory lFactory;
  PopulationContext* lpContext = nullptr;
  ASSERT_EQ(lFactory.Make(&mDestination, &mSource, 0, POPULATION_CONTEXT_SUBTREE, lpContext), S_OK);
  int lDestination = -1;
  lpContext->MapApplyOrderKey(-1, lDestination);
  EXPECT_EQ(lDestination, -1);
  mSource.mApplyOrder.mKeys = {7, 8};
  lpContext->MapApplyOrderKey(8, lDestination);
  EXPECT_EQ(lDestination, 100);  // a new key in the destination order
  EXPECT_EQ(mDestination.mApplyOrder.GetPosition(100), 0);
  lpContext->MapApplyOrderKey(-1, lDestination);
  EXPECT_EQ(lDestination, -1);
  EXPECT_EQ(mDestination.mApplyOrder.GetPosition(100), -1);
}

TEST_F(PopulateTest, TypeStrategistAnswersBySpecialTypes) {
  const EnumQRVObjectType lFormats[] = {QrvTypeFormat, QrvTypeReserved};
  const EnumQRVObjectType lEmpty[] = {QrvTypeReserved, QrvTypeFormat};
  PopulationContextTypeStrategist lWithList(lFormats, QrvPopulationEmbedLegacy, QrvPopulationEmbed);
  PopulationContextTypeStrategist lWithout(lEmpty, QrvPopulationEmbedLegacy, QrvPopulationEmbed);
  CQRVReferenceKey lFormat(MakeID(1), QrvTypeFormat, mProject, 0);
  CQRVReferenceKey lMetric(MakeID(1), kMetric, mProject, 0);
  EXPECT_EQ(lWithList.Ask(lFormat, true), QrvPopulationEmbed);
  EXPECT_EQ(lWithList.Ask(lMetric, true), QrvPopulationEmbedLegacy);
  EXPECT_EQ(lWithout.Ask(lFormat, false), QrvPopulationEmbedLegacy);

  PopulationContextTypeStrategist::NodeIdentifierMap lMap{{KBase::String(L"K1"), KBase::String(L"K9")}};
  lWithList.put_MapOfNodeIdentifiers(&lMap);
  KBase::String lNew(L"unchanged");
  EXPECT_EQ(lWithList.GetNodeIdentifier(L"K2", lNew), S_OK);
  EXPECT_EQ(lNew, L"unchanged");
  EXPECT_EQ(lWithList.GetNodeIdentifier(L"K1", lNew), S_OK);
  EXPECT_EQ(lNew, L"K9");

  // Embedded references asked of the strategist: formats get new ids, the rest the legacy answer.
  PopulationContext* lpContext =
      Make(0, POPULATION_CONTEXT_TREE, QrvPopulationAsk, QrvPopulationDoNotCopy, &lWithList);
  EnumQRVKeyGenerationApproach lApproach = static_cast<EnumQRVKeyGenerationApproach>(5);
  EXPECT_EQ(lpContext->GetKeyGenerationApproach(&lApproach), S_OK);
  EXPECT_EQ(lApproach, QRVKeyGenerationApproachReserved);
  GUID lFormatID = MakeID(21), lMetricID = MakeID(22);
  int lQualities = QrvQualitiesEmbedded;
  EXPECT_EQ(lpContext->MapReferenceID(lFormatID, QrvTypeFormat, lQualities), S_OK);
  lQualities = QrvQualitiesEmbedded;
  EXPECT_EQ(lpContext->MapReferenceID(lMetricID, kMetric, lQualities), S_OK);
  EXPECT_NE(lFormatID, MakeID(21));
  EXPECT_NE(lMetricID, MakeID(22));  // legacy into another container: a new id as well
}

TEST_F(PopulateTest, DeepCopyOfAnExternalObject) {
  FakeObject lReferenced(MakeID(50), kFilter, mProject);
  lReferenced.mManaged = true;
  mSource.mFindable.push_back(&lReferenced);
  StructQRVObjectReference lReference = CQRVReferenceKey(MakeID(50), kFilter, mProject, QrvReferenceStrong);

  // Without an owning context the copy cannot be made.
  {
    PopulationContext* lpContext = Make(0, POPULATION_CONTEXT_TREE, QrvPopulationEmbed, QrvPopulationCopy);
    StructQRVObjectReference lCopy = lReference;
    EXPECT_EQ(lpContext->MapReferenceStructure(lCopy), kInternalError);
  }
  FakeObjectContext lOwner;
  mDestination.mpOwningContext = &lOwner;
  // Unmanaged objects are not copied under copy-if-managed.
  lReferenced.mManaged = false;
  {
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    ASSERT_EQ(lFactory.Make(&mDestination, &mSource, 0, POPULATION_CONTEXT_TREE, QrvPopulationEmbed,
                            QrvPopulationCopyIfManaged, nullptr, lpContext),
              S_OK);
    StructQRVObjectReference lCopy = lReference;
    EXPECT_EQ(lpContext->MapReferenceStructure(lCopy), S_OK);
    EXPECT_EQ(lCopy.mID, MakeID(50));
    EXPECT_TRUE(lOwner.mMade.empty());
  }
  lReferenced.mManaged = true;
  PopulationContextFactory lFactory;
  PopulationContext* lpContext = nullptr;
  ASSERT_EQ(lFactory.Make(&mDestination, &mSource, QrvSourceCopyMakeDependents, POPULATION_CONTEXT_TREE,
                          QrvPopulationEmbed, QrvPopulationCopyIfManaged, nullptr, lpContext),
            S_OK);
  StructQRVObjectReference lCopy = lReference;
  EXPECT_EQ(lpContext->MapReferenceStructure(lCopy), S_OK);
  ASSERT_EQ(lOwner.mMade.size(), 1u);
  FakeObject& lMade = *lOwner.mMade[0];
  EXPECT_EQ(lCopy.mID, lMade.mID);
  EXPECT_EQ(lMade.mpPopulatedFrom, &lReferenced);
  EXPECT_TRUE(lMade.mManaged);
  ASSERT_EQ(lpContext->GetDependents().size(), 1u);
  EXPECT_EQ((*lpContext->GetDependents().begin())->mID, lMade.mID);
  // Met again, the reference names the same copy.
  StructQRVObjectReference lAgain = lReference;
  EXPECT_EQ(lpContext->MapReferenceStructure(lAgain), S_OK);
  EXPECT_EQ(lAgain.mID, lMade.mID);
  EXPECT_EQ(lOwner.mMade.size(), 1u);
}

// Every object it makes holds one embedded metric, as a populated copy of a
// document with one metric would.
class ContainerMakingContext : public FakeObjectContext {
 public:
  HRESULT CreateObject(EnumQRVObjectType iType, const GUID& irProject, const GUID* ipID,
                       CQRVObjectInfo** opp) override {
    HRESULT hr = FakeObjectContext::CreateObject(iType, irProject, ipID, opp);
    FakeObject* lpMade = mMade.back().get();
    mItems.push_back(std::make_unique<FakeObject>(MakeID(0xE000 + static_cast<uint32_t>(mItems.size())), kMetric,
                                                  irProject));
    mItems.back()->mpContainer = lpMade;
    lpMade->mFolder.mItems.push_back(mItems.back().get());
    return hr;
  }
  std::vector<std::unique_ptr<FakeObject>> mItems;
};

TEST_F(PopulateTest, DeepCopyOfAnObjectEmbeddedElsewhereCopiesItsContainer) {
  const EnumQRVObjectType kDocument = QrvTypeDocumentDefinition;
  FakeObject lDocument(MakeID(60), kDocument, mProject);
  FakeObject lMetric(MakeID(61), kMetric, mProject);
  lMetric.mpContainer = &lDocument;
  lDocument.mFolder.mItems.push_back(&lMetric);
  lDocument.mManaged = true;
  mSource.mFindable = {&lDocument, &lMetric};
  ContainerMakingContext lOwner;
  mDestination.mpOwningContext = &lOwner;

  PopulationContext* lpContext = Make(0, POPULATION_CONTEXT_TREE, QrvPopulationEmbed, QrvPopulationCopy);
  StructQRVObjectReference lReference =
      CQRVReferenceKey(lMetric.mID, kMetric, lDocument.mID, kDocument, mProject, QrvReferenceStrong);
  EXPECT_EQ(lpContext->MapReferenceStructure(lReference), S_OK);
  ASSERT_EQ(lOwner.mMade.size(), 1u);
  FakeObject& lCopy = *lOwner.mMade[0];
  // The document is copied whole, and the reference names the metric of the copy.
  EXPECT_EQ(lCopy.mType, kDocument);
  EXPECT_EQ(lCopy.mpPopulatedFrom, &lDocument);
  EXPECT_EQ(lReference.mID, lOwner.mItems[0]->mID);
  EXPECT_EQ(lReference.mContainerID, lCopy.mID);
  EXPECT_EQ(lReference.mContainerType, kDocument);
}

class SharedStrategist : public Counted<KCOMShared::CQRVPopulationStrategist> {
 public:
  HRESULT Ask(const StructQRVObjectReference&, VARIANT_BOOL iInternal, EnumQRVPopulationStrategy* op) override {
    ++mAsked;
    mLastInternal = iInternal;
    *op = mAnswer;
    return mAskResult;
  }
  HRESULT GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* op) override {
    *op = static_cast<EnumQRVKeyGenerationApproach>(2);
    return S_FALSE;
  }
  HRESULT GetNodeIdentifier(const wchar_t*, KBase::String& orNew) override {
    orNew = L"N2";
    return S_OK;
  }
  HRESULT FindTargetKey(const CQRVReferenceKey& irSource, CQRVReferenceKey& orTarget) override {
    if (irSource.mID != mKnownSource) return S_FALSE;
    orTarget = CQRVReferenceKey(mKnownTarget, irSource.mType, irSource.mProjectID, 0);
    return S_OK;
  }
  HRESULT put_ReferenceKeyPair(const CQRVReferenceKey& irSource, const CQRVReferenceKey& irTarget) override {
    mPairs.emplace_back(irSource.mID, irTarget.mID);
    return S_OK;
  }
  EnumQRVPopulationStrategy mAnswer = QrvPopulationEmbed;
  HRESULT mAskResult = S_OK;
  int mAsked = 0;
  VARIANT_BOOL mLastInternal = 0;
  GUID mKnownSource = GUID_NULL;
  GUID mKnownTarget = GUID_NULL;
  std::vector<std::pair<GUID, GUID>> mPairs;
};

TEST_F(PopulateTest, CallersStrategistChoosesTargetsAndLearnsThePairs) {
  SharedStrategist lShared;
  lShared.mKnownSource = mEmbedded.mID;
  lShared.mKnownTarget = MakeID(0x77);
  {
    PopulationContextICQRVStrategist lAdapter(&lShared);
    PopulationContext* lpContext = Make(0, POPULATION_CONTEXT_TREE, QrvPopulationAsk, QrvPopulationDoNotCopy, &lAdapter);
    GUID lID = mEmbedded.mID;
    int lQualities = QrvQualitiesEmbedded;
    EXPECT_EQ(lpContext->MapReferenceID(lID, kMetric, lQualities), S_OK);
    EXPECT_EQ(lID, MakeID(0x77));
    EXPECT_EQ(lShared.mLastInternal, VARIANT_TRUE);
    // The pairs of Initialize and of this mapping went to the caller's strategist.
    ASSERT_FALSE(lShared.mPairs.empty());
    EXPECT_EQ(lShared.mPairs.back(), std::make_pair(mEmbedded.mID, MakeID(0x77)));
    EnumQRVKeyGenerationApproach lApproach;
    EXPECT_EQ(lpContext->GetKeyGenerationApproach(&lApproach), S_OK);
    EXPECT_EQ(lApproach, 2);
    KBase::String lNode;
    EXPECT_EQ(lpContext->GetNodeIdentifier(L"N1", lNode), S_OK);
    EXPECT_EQ(lNode, L"N2");
  }
  EXPECT_EQ(lShared.mRefs, 0);
}

TEST_F(PopulateTest, FailingStrategistIsKeptAndAskedNoMore) {
  SharedStrategist lShared;
  lShared.mAskResult = E_FAIL;
  PopulationContextICQRVStrategist lAdapter(&lShared);
  CQRVReferenceKey lKey(MakeID(50), kFilter, mProject, 0);
  EXPECT_EQ(lAdapter.Ask(lKey, false), QrvPopulationDoNotCopy);
  EXPECT_EQ(lAdapter.Ask(lKey, false), QrvPopulationDoNotCopy);
  EXPECT_EQ(lShared.mAsked, 1);
  EXPECT_EQ(lAdapter.GetErrorCode(), E_FAIL);
}

// What a public strategist sees of one reference.
struct SeenReference {
  KBase::String mID;
  EnumQRVObjectType mType = QrvTypeReserved;
  KBase::String mContainerID;
  VARIANT_BOOL mInternal = 0;
};

KBase::String TakeText(BSTR iText) {
  KBase::String lText(iText != nullptr ? iText : L"");
  SysFreeString(iText);
  return lText;
}

class PublicStrategist : public Counted<IQRVPopulationStrategist> {
 public:
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT Ask(IQRVObjectReference* ipReference, VARIANT_BOOL iInternal, EnumQRVPopulationStrategy* op) override {
    SeenReference lSeen;
    BSTR lText = nullptr;
    EXPECT_EQ(ipReference->get_ID(&lText), S_OK);
    lSeen.mID = TakeText(lText);
    EXPECT_EQ(ipReference->get_Type(&lSeen.mType), S_OK);
    EXPECT_EQ(ipReference->get_ContainerID(&lText), S_OK);
    lSeen.mContainerID = TakeText(lText);
    lSeen.mInternal = iInternal;
    mSeen.push_back(lSeen);
    *op = mAnswer;
    return mAskResult;
  }
  EnumQRVPopulationStrategy mAnswer = QrvPopulationCopy;
  HRESULT mAskResult = S_OK;
  std::vector<SeenReference> mSeen;
};

struct PublicAskCase {
  const char* mName;
  EnumQRVPopulationStrategy mAnswer;
  HRESULT mAskResult;
  bool mInternal;
  EnumQRVPopulationStrategy mExpected;
  HRESULT mExpectedError;
};

class PublicStrategistAsk : public ::testing::TestWithParam<PublicAskCase> {};

TEST_P(PublicStrategistAsk, AnswersWhatTheCallerChoseAndKeepsItsFailure) {
  const PublicAskCase& c = GetParam();
  PublicStrategist lPublic;
  lPublic.mAnswer = c.mAnswer;
  lPublic.mAskResult = c.mAskResult;
  {
    PopulationContextIQRVStrategist lAdapter(&lPublic);
    CQRVReferenceKey lKey(MakeID(50), kMetric, MakeID(1), kReport, MakeID(0x9001), QrvReferenceStrong);
    EXPECT_EQ(lAdapter.Ask(lKey, c.mInternal), c.mExpected);
    EXPECT_EQ(lAdapter.GetErrorCode(), c.mExpectedError);
    ASSERT_EQ(lPublic.mSeen.size(), 1u);
    EXPECT_EQ(lPublic.mSeen[0].mID, KBase::Guid2String(MakeID(50)));
    EXPECT_EQ(lPublic.mSeen[0].mType, kMetric);
    EXPECT_EQ(lPublic.mSeen[0].mContainerID, KBase::Guid2String(MakeID(1)));
    EXPECT_EQ(lPublic.mSeen[0].mInternal, c.mInternal ? VARIANT_TRUE : VARIANT_FALSE);
  }
  EXPECT_EQ(lPublic.mRefs, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PublicStrategistAsk,
    ::testing::Values(PublicAskCase{"External", QrvPopulationCopy, S_OK, false, QrvPopulationCopy, 0},
                      PublicAskCase{"Internal", QrvPopulationEmbed, S_OK, true, QrvPopulationEmbed, 0},
                      PublicAskCase{"PositiveResult", QrvPopulationSetToNull, S_FALSE, false,
                                    QrvPopulationSetToNull, 0},
                      PublicAskCase{"Failure", QrvPopulationCopy, E_FAIL, true, QrvPopulationDoNotCopy, E_FAIL}),
    [](const ::testing::TestParamInfo<PublicAskCase>& i) { return std::string(i.param.mName); });

TEST(PublicStrategistAdapter, AfterAFailureTheCallerIsNotAskedAgain) {
  PublicStrategist lPublic;
  lPublic.mAskResult = E_FAIL;
  PopulationContextIQRVStrategist lAdapter(&lPublic);
  EXPECT_EQ(lAdapter.Ask(CQRVReferenceKey(MakeID(50), kFilter, MakeID(0x9001), 0), false), QrvPopulationDoNotCopy);
  lPublic.mAskResult = S_OK;
  EXPECT_EQ(lAdapter.Ask(CQRVReferenceKey(MakeID(51), kFilter, MakeID(0x9001), 0), false), QrvPopulationDoNotCopy);
  ASSERT_EQ(lPublic.mSeen.size(), 1u);
  EXPECT_EQ(lPublic.mSeen[0].mID, KBase::Guid2String(MakeID(50)));
  EXPECT_EQ(lAdapter.GetErrorCode(), E_FAIL);
}

TEST(PublicStrategistAdapter, KeyNamingNoObjectIsNotOfferedToTheCaller) {
  PublicStrategist lPublic;
  PopulationContextIQRVStrategist lAdapter(&lPublic);
  EXPECT_EQ(lAdapter.Ask(CQRVReferenceKey(), true), QrvPopulationReserved);
  EXPECT_TRUE(lPublic.mSeen.empty());
  EXPECT_EQ(lAdapter.GetErrorCode(), 0);
}

TEST(PublicStrategistAdapter, OffersNothingBesidesItsAnswers) {
  PublicStrategist lPublic;
  for (IQRVPopulationStrategist* lpStrategist : {static_cast<IQRVPopulationStrategist*>(&lPublic),
                                                 static_cast<IQRVPopulationStrategist*>(nullptr)}) {
    PopulationContextIQRVStrategist lAdapter(lpStrategist);
    KCOMShared::CQRVPopulationStrategist* lpShared = reinterpret_cast<KCOMShared::CQRVPopulationStrategist*>(&lPublic);
    EXPECT_EQ(lAdapter.get_Strategist(&lpShared), S_FALSE);
    EXPECT_EQ(lpShared, nullptr);
    auto lApproach = static_cast<EnumQRVKeyGenerationApproach>(5);
    EXPECT_EQ(lAdapter.GetKeyGenerationApproach(&lApproach), S_FALSE);
    EXPECT_EQ(lApproach, QRVKeyGenerationApproachReserved);
    EXPECT_EQ(lAdapter.GetKeyGenerationApproach(nullptr), S_FALSE);
    KBase::String lNode(L"N1");
    EXPECT_EQ(lAdapter.GetNodeIdentifier(L"N1", lNode), S_FALSE);
    EXPECT_EQ(lNode, L"N1");
  }
  PopulationContextIQRVStrategist lWithout(nullptr);
  EXPECT_EQ(lWithout.Ask(CQRVReferenceKey(MakeID(50), kFilter, MakeID(0x9001), 0), false), QrvPopulationDoNotCopy);
  EXPECT_EQ(lWithout.GetErrorCode(), 0);
}

TEST_F(PopulateTest, PublicStrategistDecidesEmbeddedReferences) {
  PublicStrategist lPublic;
  lPublic.mAnswer = QrvPopulationEmbedIdentical;
  {
    PopulationContextIQRVStrategist lAdapter(&lPublic);
    PopulationContext* lpContext = Make(0, POPULATION_CONTEXT_TREE, QrvPopulationAsk, QrvPopulationDoNotCopy, &lAdapter);
    GUID lID = mEmbedded.mID;
    int lQualities = QrvQualitiesEmbedded;
    EXPECT_EQ(lpContext->MapReferenceID(lID, kMetric, lQualities), S_OK);
    EXPECT_EQ(lID, mEmbedded.mID);
    EXPECT_TRUE(lpContext->HasEmbeddedToCopy());
    ASSERT_FALSE(lPublic.mSeen.empty());
    EXPECT_EQ(lPublic.mSeen.back().mID, KBase::Guid2String(mEmbedded.mID));
    EXPECT_EQ(lPublic.mSeen.back().mInternal, VARIANT_TRUE);
  }
  EXPECT_EQ(lPublic.mRefs, 0);
}

TEST(ReferenceKeyObjectReference, ShowsTheKeyAndCannotBeChanged) {
  const CQRVReferenceKey lKey(MakeID(7), kMetric, MakeID(8), kReport, MakeID(9), QrvReferenceWeak);
  IQRVObjectReference* lpReference = nullptr;
  ASSERT_EQ(lKey.GetObjectReference(&lpReference), S_OK);
  ASSERT_NE(lpReference, nullptr);
  BSTR lText = nullptr;
  EXPECT_EQ(lpReference->get_ProjectID(&lText), S_OK);
  EXPECT_EQ(TakeText(lText), KBase::Guid2String(MakeID(9)));
  EnumQRVObjectType lType = QrvTypeReserved;
  EXPECT_EQ(lpReference->get_ContainerType(&lType), S_OK);
  EXPECT_EQ(lType, kReport);
  EnumQRVReferenceQualities lQualities = QrvReferenceNoQualities;
  EXPECT_EQ(lpReference->get_Qualities(&lQualities), S_OK);
  EXPECT_EQ(lQualities, QrvReferenceWeak);
  EXPECT_EQ(lpReference->put_Type(kFilter), E_NOTIMPL);
  EXPECT_EQ(lpReference->get_ID(nullptr), E_POINTER);
  IQRVObjectReference* lpAgain = nullptr;
  EXPECT_EQ(lpReference->QueryInterface(&lpAgain), S_OK);
  EXPECT_EQ(lpAgain, lpReference);
  lpAgain->Release();
  lpReference->Release();

  EXPECT_EQ(CQRVReferenceKey().GetObjectReference(&lpReference), S_FALSE);
  EXPECT_EQ(lpReference, nullptr);
}

}  // namespace
