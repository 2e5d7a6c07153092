#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "COM/OleAuto.h"
#include "LeanHolders/IQRVObjectReference.h"
#include "ReferenceObjectDouble.h"

using namespace QRVObjectTesting;

namespace {

constexpr HRESULT kIterationAborted = static_cast<HRESULT>(0x800423FC);
constexpr HRESULT kWrongType = static_cast<HRESULT>(0x80041107);
constexpr unsigned kSelf = 1;

class ObjectReferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mObject = MakeReferenceObject(kSelf);
    mObject->mReferences = {
        Ref(2, QrvTypeMetric),                                      // other, strong, stand-alone
        Ref(3, QrvTypeAttribute, QrvReferenceWeak),                 // other, weak
        Ref(kSelf, QrvTypeFilter),                                  // this object itself
        Ref(4, QrvTypeMetric, QrvReferenceStrong, kSelf, QrvTypeFilter),      // embedded here
        Ref(5, QrvTypeMetric, QrvReferenceStrong, 9, QrvTypeDocumentDefinition),  // embedded elsewhere
    };
  }
  void TearDown() override { Face()->Release(); }

  ICQRVObjectInfo* Face() const { return static_cast<ICQRVObjectInfo*>(mObject.mpObject); }
  ICQRVGenericData* Data() const { return static_cast<ICQRVGenericData*>(mObject.mpObject); }
  bool IsDirty() const { return (mObject->GetState() & QrvStateDirty) != 0; }
  std::vector<unsigned> Ids() const {
    std::vector<unsigned> lIds;
    for (const auto& lrRef : mObject->mReferences) lIds.push_back(lrRef.mID.Data1);
    return lIds;
  }

  ModuleScope mModule;
  ReferenceFixtureObject mObject;
};

TEST_F(ObjectReferencesTest, IterationSelectsByQuality) {
  struct Case {
    int mQualities;
    std::vector<unsigned> mSeen;
  };
  const Case lCases[] = {
      {0, {2, 3, 4, 5}},  // every strength and embedding, not the object itself
      {QrvReferenceSelf, {kSelf}},
      {QrvReferenceWeak, {3}},
      {QrvReferenceStrong, {2, 4, 5}},
      {QrvReferenceInternalEmbedded, {4}},
      {QrvReferenceExternalEmbedded, {5}},
      {QrvReferenceNotContainer, {2, 3}},
      {QrvReferenceSelfOther | QrvReferenceContainer, {kSelf}},
      {QrvReferenceInEmbeddedObjects, {}},  // a stand-in state half has no members
  };
  for (const Case& lCase : lCases) {
    RecordingVisitor lVisitor;
    EXPECT_EQ(Data()->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(lCase.mQualities)), S_OK);
    std::sort(lVisitor.mSeen.begin(), lVisitor.mSeen.end());
    EXPECT_EQ(lVisitor.mSeen, lCase.mSeen) << "qualities " << lCase.mQualities;
    // Without the replace bit the visitor is only shown the references.
    EXPECT_TRUE(std::none_of(lVisitor.mSlotGiven.begin(), lVisitor.mSlotGiven.end(), [](bool b) { return b; }));
  }
  EXPECT_FALSE(IsDirty());
}

TEST_F(ObjectReferencesTest, TargetContainerReportsEachContainerOnce) {
  RecordingVisitor lVisitor;
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(
                                                     QrvReferenceEmbedded | QrvReferenceTargetContainer)),
            S_OK);
  std::sort(lVisitor.mSeen.begin(), lVisitor.mSeen.end());
  EXPECT_EQ(lVisitor.mSeen, (std::vector<unsigned>{kSelf, 9}));
}

TEST_F(ObjectReferencesTest, ReplacementOfTheSameTypeIsAppliedAndMarksDirty) {
  RecordingVisitor lVisitor;
  lVisitor.mReplacements[2] = Ref(7, QrvTypeMetric);
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, QrvReferenceReplace), S_OK);
  EXPECT_EQ(Ids(), (std::vector<unsigned>{7, 3, kSelf, 4, 5}));
  EXPECT_TRUE(IsDirty());
}

TEST_F(ObjectReferencesTest, ReplacementOfTypeZeroMakesANullReference) {
  RecordingVisitor lVisitor;
  lVisitor.mReplacements[3] = Ref(0, QrvTypeReserved, 0);
  lVisitor.mReplacements[3].mID = GUID_NULL;
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, QrvReferenceReplace), S_OK);
  EXPECT_EQ(mObject->mReferences[1].mType, QrvTypeReserved);
  EXPECT_EQ(mObject->mReferences[1].mID, GUID_NULL);
}

TEST_F(ObjectReferencesTest, ReplacementOfAnotherTypeIsRefused) {
  RecordingVisitor lVisitor;
  lVisitor.mReplacements[2] = Ref(7, QrvTypeAttribute);
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, QrvReferenceReplace), kWrongType);
  EXPECT_EQ(Ids(), (std::vector<unsigned>{2, 3, kSelf, 4, 5}));
  EXPECT_FALSE(IsDirty());
}

TEST_F(ObjectReferencesTest, AnswersThatChangeNothingLeaveTheObjectClean) {
  RecordingVisitor lSame;
  lSame.mAnswerSame = true;
  EXPECT_EQ(Data()->IterateReferences(&lSame, QrvReferenceReplace), S_OK);
  RecordingVisitor lEqual;
  lEqual.mReplacements[2] = Ref(2, QrvTypeMetric);
  EXPECT_EQ(Data()->IterateReferences(&lEqual, QrvReferenceReplace), S_OK);
  RecordingVisitor lNone;
  EXPECT_EQ(Data()->IterateReferences(&lNone, QrvReferenceReplace), S_OK);
  EXPECT_FALSE(IsDirty());
  EXPECT_EQ(Ids(), (std::vector<unsigned>{2, 3, kSelf, 4, 5}));
}

TEST_F(ObjectReferencesTest, AbortedVisitAndFailingVisitor) {
  RecordingVisitor lFailing;
  lFailing.mAnswer = E_ACCESSDENIED;
  EXPECT_EQ(Data()->IterateReferences(&lFailing, static_cast<EnumQRVReferenceQualities>(0)), E_ACCESSDENIED);

  mObject->mAbort = true;
  RecordingVisitor lVisitor;
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(0)), kIterationAborted);
  lVisitor.mScoped = true;
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(0)), kIterationAborted);
  EXPECT_TRUE(lVisitor.mSeen.empty());
}

TEST_F(ObjectReferencesTest, IterationArgumentsAreChecked) {
  RecordingVisitor lVisitor;
  EXPECT_EQ(Data()->IterateReferences(nullptr, static_cast<EnumQRVReferenceQualities>(0)), E_INVALIDARG);
  EXPECT_EQ(Data()->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(
                                                     QrvReferenceTargetContainer | QrvReferenceReplace)),
            E_INVALIDARG);
}

TEST_F(ObjectReferencesTest, RemoveReferenceDropsTheNamedObject) {
  ICQRVObjectReference* lpTarget = nullptr;
  ASSERT_EQ(KCOMShared::CreateObjectReference(KCOMShared::CQRVReferenceKey(Ref(2, QrvTypeMetric)), &lpTarget), S_OK);
  EXPECT_EQ(Data()->RemoveReference(lpTarget, static_cast<EnumQRVReferenceQualities>(0)), S_OK);
  lpTarget->Release();
  EXPECT_EQ(Ids(), (std::vector<unsigned>{3, kSelf, 4, 5}));
}

TEST_F(ObjectReferencesTest, RemoveReferenceOfAStandAloneTargetTakesItsMembersToo) {
  ICQRVObjectReference* lpTarget = nullptr;
  ASSERT_EQ(KCOMShared::CreateObjectReference(
                KCOMShared::CQRVReferenceKey(Ref(9, QrvTypeDocumentDefinition)), &lpTarget),
            S_OK);
  EXPECT_EQ(Data()->RemoveReference(lpTarget, static_cast<EnumQRVReferenceQualities>(0)), S_OK);
  lpTarget->Release();
  EXPECT_EQ(Ids(), (std::vector<unsigned>{2, 3, kSelf, 4}));
}

TEST_F(ObjectReferencesTest, RemovingBrokenReferencesKeepsTheDirtyState) {
  for (bool lDirty : {false, true}) {
    const int lState = mObject->GetState();
    mObject->SetState(lDirty ? lState | QrvStateDirty : lState & ~QrvStateDirty);
    ICQRVObjectReference* lpTarget = nullptr;
    ASSERT_EQ(KCOMShared::CreateObjectReference(KCOMShared::CQRVReferenceKey(Ref(3, QrvTypeAttribute)), &lpTarget),
              S_OK);
    EXPECT_EQ(Data()->RemoveReference(lpTarget, QrvReferenceBroken), S_OK);
    lpTarget->Release();
    EXPECT_EQ(IsDirty(), lDirty);
    mObject->mReferences.insert(mObject->mReferences.begin() + 1, Ref(3, QrvTypeAttribute, QrvReferenceWeak));
  }
}

TEST_F(ObjectReferencesTest, RemoveReferenceThroughTheStateHalf) {
  ICQRVObjectReference* lpTarget = nullptr;
  ASSERT_EQ(KCOMShared::CreateObjectReference(KCOMShared::CQRVReferenceKey(Ref(2, QrvTypeMetric)), &lpTarget), S_OK);
  EXPECT_EQ(Data()->RemoveReference(lpTarget, QrvReferenceInContainerObject), S_OK);
  lpTarget->Release();
  EXPECT_EQ(Ids(), (std::vector<unsigned>{3, kSelf, 4, 5}));
}

TEST_F(ObjectReferencesTest, RemoveReferenceArgumentsAreChecked) {
  ICQRVObjectReference* lpTarget = nullptr;
  ASSERT_EQ(KCOMShared::CreateObjectReference(KCOMShared::CQRVReferenceKey(Ref(2, QrvTypeMetric)), &lpTarget), S_OK);
  ICQRVObjectReference* lpNoType = nullptr;
  ASSERT_EQ(KCOMShared::CreateObjectReference(KCOMShared::CQRVReferenceKey(Ref(2, QrvTypeReserved)), &lpNoType), S_OK);
  struct Case {
    ICQRVObjectReference* mpReference;
    int mQualities;
  };
  const Case lCases[] = {
      {nullptr, 0},
      {lpTarget, QrvReferenceSelf},                 // outside the allowed mask
      {lpTarget, QrvReferenceInEmbeddedObjects},    // members without the object
      {lpNoType, 0},
  };
  for (const Case& lCase : lCases) {
    EXPECT_EQ(Data()->RemoveReference(lCase.mpReference, static_cast<EnumQRVReferenceQualities>(lCase.mQualities)),
              E_INVALIDARG)
        << lCase.mQualities;
  }
  lpTarget->Release();
  lpNoType->Release();
  EXPECT_EQ(Ids(), (std::vector<unsigned>{2, 3, kSelf, 4, 5}));
}

TEST_F(ObjectReferencesTest, LookupArgumentsAreChecked) {
  StructQRVObjectReference lReference = Ref(2, QrvTypeMetric);
  ICQRVObjectInfo* lpFound = reinterpret_cast<ICQRVObjectInfo*>(&lReference);
  EXPECT_EQ(Data()->FindReferenceFromObject(&lReference, 0, nullptr), E_POINTER);
  EXPECT_EQ(Data()->FindReferenceFromObject(nullptr, 0, &lpFound), E_INVALIDARG);
  EXPECT_EQ(lpFound, nullptr);
  KCOMShared::CQRVReferenceKey lEmpty;
  EXPECT_EQ(mObject->HolderContextFindReference(lEmpty, 0, &lpFound), E_INVALIDARG);
}

TEST_F(ObjectReferencesTest, ThisObjectAsAReference) {
  ICQRVObjectReference* lpReference = nullptr;
  ASSERT_EQ(Face()->get_Reference(&lpReference), S_OK);
  KCOMShared::CQRVReferenceKey lKey;
  ASSERT_EQ(KCOMShared::AssignReference(lKey, lpReference), S_OK);
  lpReference->Release();
  EXPECT_EQ(lKey.mID, RefID(kSelf));
  EXPECT_EQ(lKey.mType, QrvTypeFilter);
  EXPECT_FALSE(lKey.IsEmbedded());

  IQRVObjectInfo* lpContainer = reinterpret_cast<IQRVObjectInfo*>(&lKey);
  EXPECT_EQ(static_cast<IQRVObjectInfo*>(mObject.mpObject)->get_Container(&lpContainer), S_FALSE);
  EXPECT_EQ(lpContainer, nullptr);
}

}  // namespace
