#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/ReferenceReplacement.h"
#include "ReferenceObjectDouble.h"

using namespace QRVObjectTesting;
using KCOMShared::CQRVReferenceKey;

namespace {

constexpr HRESULT kWrongType = static_cast<HRESULT>(0x80041107);
constexpr int kAttributeDerived = 3077;

class ReferenceReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mObject = MakeReferenceObject(1);
    mObject->mReferences = {Ref(2, QrvTypeMetric), Ref(3, QrvTypeAttribute, QrvReferenceWeak),
                            Ref(4, QrvTypeMetric, QrvReferenceStrong, 1, QrvTypeFilter)};
  }
  void TearDown() override { static_cast<ICQRVObjectInfo*>(mObject.mpObject)->Release(); }

  ICQRVGenericData* Data() const { return static_cast<ICQRVGenericData*>(mObject.mpObject); }
  bool IsDirty() const { return (mObject->GetState() & QrvStateDirty) != 0; }

  ModuleScope mModule;
  ReferenceFixtureObject mObject;
};

TEST_F(ReferenceReplacementTest, AccumulatorKeepsEachKeyOnce) {
  mObject->mReferences.push_back(Ref(2, QrvTypeMetric));
  mObject->mReferences.push_back(Ref(5, QrvTypeMetric, QrvReferenceStrong, 1, QrvTypeFilter));
  KCOMShared::CQRVReferenceKeySet lKeys;
  ObjectReferenceAccumulator lPlain(mObject.mpObject, static_cast<EnumQRVReferenceQualities>(0), lKeys, false);
  EXPECT_EQ(mObject->VisitReferences(lPlain), VISIT_CONTINUE);
  EXPECT_EQ(lKeys.Count(), 4u);

  // Embedded references collapse to their container.
  KCOMShared::CQRVReferenceKeySet lContainers;
  ObjectReferenceAccumulator lTarget(mObject.mpObject, static_cast<EnumQRVReferenceQualities>(0), lContainers, true);
  mObject->VisitReferences(lTarget);
  EXPECT_EQ(lContainers.Count(), 3u);
  EXPECT_TRUE(lContainers.Contains(CQRVReferenceKey(RefID(1), QrvTypeFilter, GUID_NULL, 0)));
}

TEST_F(ReferenceReplacementTest, PopulateMapWithoutReplaceOnlyShows) {
  KCOMShared::CQRVReferenceKeySet lKeys;
  lKeys.Add(CQRVReferenceKey(Ref(2, QrvTypeMetric)));
  RecordingVisitor lVisitor;
  lVisitor.mReplacements[2] = Ref(7, QrvTypeMetric);
  TreeObjectReplaceReference lReplacer(mObject.mpObject, static_cast<EnumQRVReferenceQualities>(0));
  EXPECT_EQ(lReplacer.PopulateMap(lKeys, &lVisitor, static_cast<EnumQRVReferenceQualities>(0)), S_OK);
  EXPECT_EQ(lVisitor.mSlotGiven, std::vector<bool>{false});
  EXPECT_FALSE(lReplacer.HasReplacements());
}

TEST_F(ReferenceReplacementTest, PopulateMapRecordsOnlyRealReplacements) {
  struct Case {
    StructQRVObjectReference mReplacement;
    HRESULT mResult;
    bool mRecorded;
  };
  const Case lCases[] = {
      {Ref(7, QrvTypeMetric), S_OK, true},
      {Ref(2, QrvTypeMetric), S_OK, false},  // an equal key
      {Ref(7, QrvTypeFilter), kWrongType, false},
      {Ref(0, QrvTypeReserved, 0), S_OK, true},  // becomes a null reference
  };
  for (const Case& lCase : lCases) {
    KCOMShared::CQRVReferenceKeySet lKeys;
    lKeys.Add(CQRVReferenceKey(Ref(2, QrvTypeMetric)));
    RecordingVisitor lVisitor;
    lVisitor.mReplacements[2] = lCase.mReplacement;
    TreeObjectReplaceReference lReplacer(mObject.mpObject, static_cast<EnumQRVReferenceQualities>(0));
    EXPECT_EQ(lReplacer.PopulateMap(lKeys, &lVisitor, QrvReferenceReplace), lCase.mResult);
    EXPECT_EQ(lReplacer.HasReplacements(), lCase.mRecorded);
  }
}

TEST_F(ReferenceReplacementTest, RemoveVisitorByTarget) {
  struct Case {
    StructQRVObjectReference mTarget;
    std::vector<unsigned> mLeft;
  };
  const Case lCases[] = {
      {Ref(1, QrvTypeFilter), {2, 3}},  // stand-alone: also what is embedded in it
      {Ref(4, QrvTypeMetric, QrvReferenceStrong, 1, QrvTypeFilter), {2, 3}},
      {Ref(5, QrvTypeMetric, QrvReferenceStrong, 1, QrvTypeFilter), {2, 3, 4}},  // another member
      {Ref(2, QrvTypeMetric), {3, 4}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mTarget.mID.Data1);
    mObject->mReferences = {Ref(2, QrvTypeMetric), Ref(3, QrvTypeAttribute, QrvReferenceWeak),
                            Ref(4, QrvTypeMetric, QrvReferenceStrong, 1, QrvTypeFilter)};
    CQRVReferenceKey lTarget(lCase.mTarget);
    RemoveReferenceVisitor lVisitor(mObject.mpObject, static_cast<EnumQRVReferenceQualities>(0), lTarget);
    lVisitor.ValidateQualities();
    mObject->VisitReferences(lVisitor);
    std::vector<unsigned> lLeft;
    for (const auto& lrRef : mObject->mReferences) lLeft.push_back(lrRef.mID.Data1);
    EXPECT_EQ(lLeft, lCase.mLeft);
  }
}

TEST_F(ReferenceReplacementTest, ScopedVisitorReportsScopesAndApplies) {
  mObject->mScoped = true;
  RecordingVisitor lVisitor;
  lVisitor.mScoped = true;
  lVisitor.mReplacements[2] = Ref(7, QrvTypeMetric);
  lVisitor.mReplacements[3] = Ref(0, QrvTypeReserved, 0);  // type 0 removes in the scoped pass
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, QrvReferenceReplace), S_OK);
  EXPECT_EQ(lVisitor.mScopeStarts, 1);
  EXPECT_EQ(lVisitor.mEndScopes, 1);
  EXPECT_EQ(lVisitor.mSeen, (std::vector<unsigned>{2, 3, 4}));
  ASSERT_EQ(mObject->mReferences.size(), 2u);
  EXPECT_EQ(mObject->mReferences[0].mID, RefID(7));
  EXPECT_TRUE(IsDirty());
}

TEST_F(ReferenceReplacementTest, ScopedVisitorRefusesAnotherType) {
  RecordingVisitor lVisitor;
  lVisitor.mScoped = true;
  lVisitor.mReplacements[2] = Ref(7, QrvTypeFilter);
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, QrvReferenceReplace), kWrongType);
  EXPECT_EQ(lVisitor.mSeen, std::vector<unsigned>{2});  // nothing after the failure
  EXPECT_EQ(mObject->mReferences[0].mID, RefID(2));
  EXPECT_FALSE(IsDirty());
}

TEST_F(ReferenceReplacementTest, DerivedObjectsFollowTheReconciliationOptions) {
  struct Case {
    int mOptions;
    bool mReplaced;  // reference 2 changed
    bool mRemoved;   // reference 3 removed
  };
  const Case lCases[] = {
      {QrvReconciliationReserved, true, true},
      {QrvReconciliationIgnoreDerivedObjects, false, false},
      {QrvReconciliationIgnoreRemoveWithinDerivedObjects, true, false},
  };
  mObject->mSubType = kAttributeDerived;
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mOptions);
    mObject->mReferences = {Ref(2, QrvTypeMetric), Ref(3, QrvTypeAttribute, QrvReferenceWeak)};
    mObject->SetState(mObject->GetState() & ~QrvStateDirty);
    RecordingVisitor lVisitor;
    lVisitor.mScoped = true;
    lVisitor.mOptions = static_cast<EnumQRVReconciliationOptions>(lCase.mOptions);
    lVisitor.mReplacements[2] = Ref(7, QrvTypeMetric);
    lVisitor.mReplacements[3] = Ref(0, QrvTypeReserved, 0);
    EXPECT_EQ(Data()->IterateReferences(&lVisitor, QrvReferenceReplace), S_OK);
    EXPECT_EQ(mObject->mReferences[0].mID == RefID(7), lCase.mReplaced);
    EXPECT_EQ(mObject->mReferences.size() == 1u, lCase.mRemoved);
    EXPECT_EQ(IsDirty(), lCase.mReplaced || lCase.mRemoved);
  }
}

}  // namespace

namespace {

// A container (id 1) on a real stand-alone state half with one member (id 4).
class EmbeddedReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mContainer = MakeContainerObject(1, QrvTypeReportDefinition);
    mMember = MakeReferenceObject(4);
    mMember->SetType(QrvTypeMetric);
    FolderOf(mContainer)->GetMembers().push_back(mMember.mpObject);
  }
  void TearDown() override {
    FolderOf(mContainer)->GetMembers().clear();
    static_cast<ICQRVObjectInfo*>(mMember.mpObject)->Release();
    static_cast<ICQRVObjectInfo*>(mContainer.mpObject)->Release();
  }
  ICQRVGenericData* Data() const { return static_cast<ICQRVGenericData*>(mContainer.mpObject); }

  ModuleScope mModule;
  ReferenceFixtureObject mContainer;
  ReferenceFixtureObject mMember;
};

constexpr int kAllSources = QrvReferenceInContainerObject | QrvReferenceInEmbeddedObjects;

TEST_F(EmbeddedReplacementTest, SourceBitsChooseWhoseReferencesAreVisited) {
  mContainer->mReferences = {Ref(2, QrvTypeMetric)};
  mMember->mReferences = {Ref(20, QrvTypeMetric)};
  struct Case {
    int mQualities;
    std::vector<unsigned> mSeen;
  };
  const Case lCases[] = {
      {0, {2}},
      {QrvReferenceInEmbeddedObjects, {20}},
      {kAllSources, {2, 20}},
  };
  for (const Case& lCase : lCases) {
    RecordingVisitor lVisitor;
    EXPECT_EQ(Data()->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(lCase.mQualities)), S_OK);
    std::sort(lVisitor.mSeen.begin(), lVisitor.mSeen.end());
    EXPECT_EQ(lVisitor.mSeen, lCase.mSeen) << lCase.mQualities;
  }
}

TEST_F(EmbeddedReplacementTest, ScopedVisitDescendsIntoAMemberOnce) {
  mContainer->mScoped = true;
  const StructQRVObjectReference lToMember = Ref(4, QrvTypeMetric, QrvReferenceStrong, 1, QrvTypeReportDefinition);
  mContainer->mReferences = {lToMember, lToMember};
  mMember->mReferences = {Ref(20, QrvTypeMetric)};
  RecordingVisitor lVisitor;
  lVisitor.mScoped = true;
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(kAllSources)), S_OK);
  EXPECT_EQ(lVisitor.mSeen, (std::vector<unsigned>{4, 20, 4}));
  EXPECT_EQ(lVisitor.mEndScopes, 1);
}

TEST_F(EmbeddedReplacementTest, WeakFilterPrunesAScopeStartingStrong) {
  mContainer->mScoped = true;
  mContainer->mReferences = {Ref(2, QrvTypeMetric), Ref(3, QrvTypeMetric, QrvReferenceWeak)};
  mMember->mReferences = {Ref(21, QrvTypeMetric, QrvReferenceWeak), Ref(22, QrvTypeMetric)};
  RecordingVisitor lVisitor;
  lVisitor.mScoped = true;
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(kAllSources | QrvReferenceWeak)),
            S_OK);
  // Nothing of the pruned scope, and the member's weak reference only.
  EXPECT_EQ(lVisitor.mSeen, std::vector<unsigned>{21});
  EXPECT_EQ(lVisitor.mScopeStarts, 0);
  EXPECT_EQ(lVisitor.mEndScopes, 0);
}

TEST_F(EmbeddedReplacementTest, MakeConsistentIDRepairsReferences) {
  StructQRVObjectReference lTypeless = Ref(5, QrvTypeReserved);
  mContainer->mReferences = {lTypeless, Ref(6, QrvTypeUser), Ref(4, QrvTypeMetric), Ref(7, QrvTypeMetric)};
  MakeConsistentIDVisitor lVisitor(mContainer.mpObject);
  EXPECT_EQ(mContainer->VisitReferences(lVisitor), VISIT_CONTINUE);
  const auto& lrRefs = mContainer->mReferences;
  ASSERT_EQ(lrRefs.size(), 3u);
  EXPECT_EQ(lrRefs[0].mProjectID, gID_Configuration);  // a configuration-level type
  EXPECT_EQ(lrRefs[1].mContainerID, RefID(1));                     // a member of the folder
  EXPECT_EQ(lrRefs[1].mContainerType, QrvTypeReportDefinition);
  EXPECT_EQ(lrRefs[2].mContainerID, GUID_NULL);
}

}  // namespace

namespace {

// A stand-alone key that names a prompt member by its
// relative id is found (FindObjectEx with the relative-id flag for a prompt)
// and takes the member's id and the container.
TEST_F(EmbeddedReplacementTest, MakeConsistentIDFindsAPromptByItsRelativeID) {
  auto* lpState = new (mContainer->GetBuffer()) CQRVObjectEmbedded(mContainer.mpObject);
  CComObjectFirstClass<ReferenceObject>* lpPrompt = nullptr;
  CComObjectFirstClass<ReferenceObject>::CreateInstance(&lpPrompt, lpState);
  lpPrompt->SetType(QrvTypePrompt);
  lpPrompt->SetID(RefID(9));
  lpPrompt->LeanObjectInit();
  lpState->mRelativeID = RefID(8);
  FolderOf(mContainer)->GetMembers().push_back(lpPrompt);

  // A metric is not looked up by relative id: the key naming the prompt's
  // relative id as a metric stays stand-alone.
  mContainer->mReferences = {Ref(8, QrvTypePrompt), Ref(8, QrvTypeMetric)};
  MakeConsistentIDVisitor lVisitor(mContainer.mpObject);
  EXPECT_EQ(mContainer->VisitReferences(lVisitor), VISIT_CONTINUE);
  const auto& lrRefs = mContainer->mReferences;
  ASSERT_EQ(lrRefs.size(), 2u);
  EXPECT_EQ(lrRefs[0].mID, RefID(9));
  EXPECT_EQ(lrRefs[0].mContainerID, RefID(1));
  EXPECT_EQ(lrRefs[0].mContainerType, QrvTypeReportDefinition);
  EXPECT_EQ(lrRefs[1].mID, RefID(8));
  EXPECT_EQ(lrRefs[1].mContainerID, GUID_NULL);

  // Ended alone: the bit keeps the container out of it.
  lpPrompt->SetState(lpPrompt->GetState() | QrvStateDeletionHandled);
  lpPrompt->LeanObjectDestruct();
  FolderOf(mContainer)->GetMembers().pop_back();
}

}  // namespace
