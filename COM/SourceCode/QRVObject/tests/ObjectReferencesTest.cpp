#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "COM/OleAuto.h"
#include "LeanHolders/IQRVObjectReference.h"
#include "QRVIncludes/ExtendedReferenceInterfaces.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVTemplate/QRVTemplate.h"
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


// An owning context that answers every member lookup the same way and
// records what it was asked.
class MemberContext final : public ICQRVObjectContextMemberServices {
 public:
  HRESULT QueryInterface(REFIID, void** opp) override { return *opp = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetUserRuntime(IQRVUserRuntime** opp) override { return *opp = nullptr, S_OK; }
  HRESULT RegisterMember(ICQRVObjectInfo*) override { return S_OK; }
  HRESULT FindMember(const KCOMShared::CQRVReferenceKey& irKey, EnumQRVMemberLookup iLookup, int iFlags,
                     ICQRVObjectInfo** opp) override {
    ++mAsked;
    mKey = irKey;
    mLookup = iLookup;
    mFlags = iFlags;
    *opp = nullptr;
    if (SUCCEEDED(mAnswer) && mpMember != nullptr) {
      *opp = mpMember;
      mpMember->AddRef();
    }
    return mAnswer;
  }
  HRESULT mAnswer = S_OK;
  ICQRVObjectInfo* mpMember = nullptr;
  int mAsked = 0;
  KCOMShared::CQRVReferenceKey mKey;
  int mLookup = 0;
  int mFlags = -1;
};

TEST_F(ObjectReferencesTest, TheOwningContextAnswersForItsObjectsFinally) {
  constexpr HRESULT kLostServer = static_cast<HRESULT>(0x8004115B);
  ReferenceFixtureObject lMember = MakeReferenceObject(7);
  ICQRVObjectInfo* lpMemberFace = static_cast<ICQRVObjectInfo*>(lMember.mpObject);
  struct Case {
    const char* mName;
    StructQRVObjectReference mReference;
    int mFlags;
    HRESULT mAnswer;
    bool mAsked;
    HRESULT mResult;
    bool mFound;
    int mFlagsPassed;
  };
  const Case lCases[] = {
      {"member", Ref(7, QrvTypeMetric), 0, S_OK, true, S_OK, true, 0},
      {"positive answer", Ref(7, QrvTypeMetric), 0, S_FALSE, true, S_OK, true, 0},
      {"search the owner", Ref(7, QrvTypeMetric), 0x80000, S_OK, true, S_OK, true, 2},
      {"not a member is final", Ref(7, QrvTypeMetric), 0, static_cast<HRESULT>(0x80041FBF), true,
       static_cast<HRESULT>(0x80041FBF), false, 0},
      {"member of another container", Ref(7, QrvTypeMetric, QrvReferenceStrong, 9, QrvTypeDocumentDefinition), 0,
       S_OK, true, S_OK, true, 0},
      // Not the owner's: found the plain way, which needs the lost server.
      {"configuration object", Ref(7, QrvTypeUser), 0, S_OK, false, kLostServer, false, -1},
      {"member of this object", Ref(7, QrvTypeMetric, QrvReferenceStrong, kSelf, QrvTypeFilter), 0, S_OK, false,
       kLostServer, false, -1},
  };
  MemberContext lContext;
  static_cast<ReferenceState*>(mObject->GetObjectBase())->mpOwner = &lContext;
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    lContext = MemberContext();
    lContext.mAnswer = c.mAnswer;
    lContext.mpMember = c.mAnswer == S_FALSE ? nullptr : lpMemberFace;
    KCOMShared::CQRVReferenceKey lKey(c.mReference);
    ICQRVObjectInfo* lpFound = nullptr;
    EXPECT_EQ(mObject->HolderContextFindReference(lKey, c.mFlags, &lpFound), c.mResult);
    EXPECT_EQ(lContext.mAsked, c.mAsked ? 1 : 0);
    if (c.mAsked) {
      EXPECT_EQ(lContext.mLookup, QrvMemberLookupByKey);
      EXPECT_EQ(lContext.mFlags, c.mFlagsPassed);
      EXPECT_EQ(lContext.mKey.Compare(lKey), 0);
    }
    EXPECT_EQ(lpFound, c.mFound && c.mAnswer != S_FALSE ? lpMemberFace : nullptr);
    if (lpFound != nullptr) lpFound->Release();
  }
  static_cast<ReferenceState*>(mObject->GetObjectBase())->mpOwner = nullptr;
  lpMemberFace->Release();
}

TEST_F(ObjectReferencesTest, KeyOfAnIdOwnedByTheContext) {
  ReferenceFixtureObject lContainer = MakeContainerObject(8, QrvTypeReportDefinition);
  ReferenceFixtureObject lMember = MakeReferenceObject(7);
  MemberContext lContext;
  lContext.mpMember = static_cast<ICQRVObjectInfo*>(lMember.mpObject);
  auto* lpState = static_cast<CQRVObjectNormal*>(lContainer->GetObjectBase());
  lpState->mpOwner = &lContext;
  struct Case {
    HRESULT mAnswer;
    EnumQRVObjectType mExpectedType;
  };
  // The member's own key when the context knows the id; otherwise the asked one.
  const Case lCases[] = {{S_OK, QrvTypeFilter}, {static_cast<HRESULT>(0x80041FBF), QrvTypeMetric}, {E_FAIL, QrvTypeMetric}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mAnswer);
    lContext.mAnswer = c.mAnswer;
    lContext.mAsked = 0;
    GUID lID = RefID(7);
    KCOMShared::CQRVReferenceKey* lpKey = lpState->GetKeyFromID(&lID, QrvTypeMetric);
    ASSERT_NE(lpKey, nullptr);
    EXPECT_EQ(lContext.mAsked, 1);
    EXPECT_EQ(lContext.mLookup, QrvMemberLookupByID);
    EXPECT_EQ(lpKey->mID, lID);
    EXPECT_EQ(lpKey->mType, c.mExpectedType);
    EXPECT_FALSE(lpKey->IsEmbedded());
    delete lpKey;
  }
  GUID lNull = GUID_NULL;
  lContext.mAsked = 0;
  KCOMShared::CQRVReferenceKey* lpEmpty = lpState->GetKeyFromID(&lNull, QrvTypeMetric);
  ASSERT_NE(lpEmpty, nullptr);
  EXPECT_EQ(lpEmpty->mType, QrvTypeReserved);
  EXPECT_EQ(lContext.mAsked, 0);
  delete lpEmpty;
  lpState->mpOwner = nullptr;
  static_cast<ICQRVObjectInfo*>(lMember.mpObject)->Release();
  static_cast<ICQRVObjectInfo*>(lContainer.mpObject)->Release();
}

// A stand-alone object (on the real stand-alone state half)
// answers S_FALSE and null for its container, on both faces.
TEST(StandAloneContainer, IsSFalseAndNull) {
  ModuleScope lModule;
  ReferenceFixtureObject lObject = MakeContainerObject(30, QrvTypeReportDefinition);
  ICQRVObjectInfo* lpInternal = reinterpret_cast<ICQRVObjectInfo*>(&lObject);
  EXPECT_EQ(static_cast<ICQRVObjectInfo*>(lObject.mpObject)->get_Container(&lpInternal), S_FALSE);
  EXPECT_EQ(lpInternal, nullptr);
  IQRVObjectInfo* lpPublic = reinterpret_cast<IQRVObjectInfo*>(&lObject);
  EXPECT_EQ(static_cast<IQRVObjectInfo*>(lObject.mpObject)->get_Container(&lpPublic), S_FALSE);
  EXPECT_EQ(lpPublic, nullptr);
  // The reference key of the object is whole all the same.
  KCOMShared::CQRVReferenceKey lKey;
  EXPECT_EQ(lKey.AssignObject(static_cast<ICQRVObjectInfo*>(lObject.mpObject)), S_OK);
  EXPECT_EQ(lKey.mID, RefID(30));
  static_cast<ICQRVObjectInfo*>(lObject.mpObject)->Release();
}

// A template that writes down its population flag when a reference is removed.
class WatchedTemplate : public CQRVTemplate {
 public:
  explicit WatchedTemplate(CQRVObjectBase* ipBase) : CQRVTemplate(ipBase) {}
  HRESULT RemoveReferenceImpl(KCOMShared::CQRVReferenceKey&, EnumQRVReferenceQualities) override {
    mFlagSeen.push_back(mIsInPopulationOrSetPromptLayoutProcess);
    return mAnswer;
  }
  // No destructor runs in a buffer: what lies on the heap goes here.
  void LeanDestruct() override { std::vector<bool>().swap(mFlagSeen); }
  std::vector<bool> mFlagSeen;
  HRESULT mAnswer = S_OK;
};

// RemoveReference steps 2 and 5: a template is marked as in
// population while broken references are removed, and only then.
TEST(TemplateRemoveReference, MarksThePopulationFlagForBrokenReferences) {
  ModuleScope lModule;
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  auto* lpState = new (lpBuffer) ReferenceState(lpBuffer);
  CComObjectFirstClass<WatchedTemplate>* lpTemplate = nullptr;
  CComObjectFirstClass<WatchedTemplate>::CreateInstance(&lpTemplate, lpState);
  lpTemplate->LeanObjectInit();
  lpTemplate->AddRef();
  lpTemplate->SetID(RefID(40));
  lpTemplate->SetState(QrvStateDefnLoaded);
  ICQRVObjectReference* lpTarget = nullptr;
  ASSERT_EQ(KCOMShared::CreateObjectReference(KCOMShared::CQRVReferenceKey(Ref(2, QrvTypeMetric)), &lpTarget), S_OK);
  ICQRVGenericData* lpData = static_cast<ICQRVGenericData*>(lpTemplate);
  EXPECT_EQ(lpData->RemoveReference(lpTarget, QrvReferenceBroken), S_OK);
  EXPECT_EQ(lpData->RemoveReference(lpTarget, static_cast<EnumQRVReferenceQualities>(0)), S_OK);
  lpTemplate->mAnswer = E_FAIL;
  EXPECT_EQ(lpData->RemoveReference(lpTarget, QrvReferenceBroken), E_FAIL);
  EXPECT_EQ(lpTemplate->mFlagSeen, (std::vector<bool>{true, false, true}));
  // Cleared again after every removal, the failed one included.
  EXPECT_FALSE(lpTemplate->mIsInPopulationOrSetPromptLayoutProcess);
  lpTarget->Release();
  static_cast<ICQRVObjectInfo*>(lpTemplate)->Release();
}

// The iteration-aborted report names the object by
// its display name: the translation for the supported primary locale, else
// for the stored one (here no source: the stored one).
TEST(IterationAbortedReport, NamesTheObjectByItsDisplayName) {
  ModuleScope lModule;
  ReferenceFixtureObject lObject = MakeContainerObject(50, QrvTypeReportDefinition);
  static_cast<CQRVObjectNormal*>(lObject->GetObjectBase())->mPrimaryLocale = 1036;
  KBase::Buffer* lpBuffer = lObject->GetBuffer();
  lObject->GetMultilingualName().SetTranslationNV(1033, L"Sales", lpBuffer);
  lObject->GetMultilingualName().SetTranslationNV(1036, L"Ventes", lpBuffer);
  EXPECT_EQ(lObject->GetDisplayName(), L"Ventes");
  lObject->mAbort = true;
  RecordingVisitor lVisitor;
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(static_cast<ICQRVGenericData*>(lObject.mpObject)
                ->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(0)),
            kIterationAborted);
  IErrorInfo* lpError = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &lpError), S_OK);
  ASSERT_NE(lpError, nullptr);
  GUID lIID{};
  lpError->GetGUID(&lIID);
  EXPECT_EQ(lIID, IID_IQRVObjectInfo);
  BSTR lText = nullptr;
  lpError->GetDescription(&lText);
  const std::wstring lDescription = lText != nullptr ? lText : L"";
  SysFreeString(lText);
  lpError->Release();
  EXPECT_NE(lDescription.find(L"'Ventes'"), std::wstring::npos)
      << std::string(lDescription.begin(), lDescription.end());
  lObject->mAbort = false;
  static_cast<ICQRVObjectInfo*>(lObject.mpObject)->Release();
}

TEST_F(ObjectReferencesTest, ReplaceDependentIsGone) {
  GUID lOld = RefID(2), lNew = RefID(3);
  EXPECT_EQ(Face()->ReplaceDependent(&lOld, &lNew, nullptr), E_NOTIMPL);
  EXPECT_EQ(Ids(), (std::vector<unsigned>{2, 3, kSelf, 4, 5}));
}

// ---------------------------------------------------------------------------
// This object as an extended reference

constexpr HRESULT kLostServer = static_cast<HRESULT>(0x8004115B);
constexpr HRESULT kNameFailure = static_cast<HRESULT>(0x80041F01);

// A stand-alone state half with a parent folder.
class PathState : public ReferenceState {
 public:
  using ReferenceState::ReferenceState;
  HRESULT get_ParentID(GUID* opID) override {
    *opID = mParentID;
    return S_OK;
  }
  GUID mParentID = GUID_NULL;
};

// An object whose names and primary locale answer what the test sets.
class NamedObject : public ReferenceObject {
 public:
  using ReferenceObject::ReferenceObject;
  using CQRVObjectInfo::get_MultilingualDescription;
  using CQRVObjectInfo::get_MultilingualName;
  HRESULT get_MultilingualName(ICQRVMultilingualString** oppName) override {
    *oppName = nullptr;
    return mNameResult;
  }
  HRESULT get_MultilingualDescription(ICQRVMultilingualString** oppDescription) override {
    *oppDescription = nullptr;
    return mDescriptionResult;
  }
  HRESULT get_PrimaryLocaleNS(int* opLocale) override {
    *opLocale = 1033;
    return mLocaleResult;
  }
  HRESULT mNameResult = S_OK;
  HRESULT mDescriptionResult = S_OK;
  HRESULT mLocaleResult = S_OK;
};

struct NamedFixtureObject {
  PathState* mpState = nullptr;
  CComObjectFirstClass<NamedObject>* mpObject = nullptr;
  ICQRVObjectInfo* Face() const { return static_cast<ICQRVObjectInfo*>(mpObject); }
};

NamedFixtureObject MakeNamedObject(unsigned iID, EnumQRVObjectType iType, unsigned iParent,
                                   CQRVObjectServer* ipServer) {
  NamedFixtureObject lResult;
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  lResult.mpState = new (lpBuffer) PathState(lpBuffer, ipServer);
  lResult.mpState->mProjectID = RefID(77);
  lResult.mpState->mParentID = iParent != 0 ? RefID(iParent) : GUID_NULL;
  CComObjectFirstClass<NamedObject>::CreateInstance(&lResult.mpObject, lResult.mpState);
  lResult.mpObject->SetType(iType);
  lResult.mpObject->LeanObjectInit();
  lResult.mpObject->AddRef();
  lResult.mpObject->SetID(RefID(iID));
  lResult.mpObject->SetState(QrvStateDefnLoaded | QrvStatePersisted);
  return lResult;
}

// Answers the folders it holds by id and records what it was asked.
class FolderServer : public LocalObjectServer {
 public:
  HRESULT FindObject(GUID* ipID, EnumQRVObjectType iType, int iFlags, IQRVUserRuntime*, int, int,
                     ICQRVObjectInfo** oppObject) override {
    mAsked.push_back({ipID->Data1, iType, iFlags});
    *oppObject = nullptr;
    for (const NamedFixtureObject& lrFolder : mFolders) {
      if (lrFolder.mpObject->getID() == *ipID) {
        *oppObject = lrFolder.Face();
        (*oppObject)->AddRef();
        return S_OK;
      }
    }
    return mMissingResult;
  }
  struct Asked {
    unsigned mID;
    EnumQRVObjectType mType;
    int mFlags;
    bool operator==(const Asked&) const = default;
  };
  std::vector<NamedFixtureObject> mFolders;
  std::vector<Asked> mAsked;
  HRESULT mMissingResult = E_FAIL;
};

class ExtendedReferenceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const NamedFixtureObject& lrFolder : mServer.mFolders) EXPECT_EQ(lrFolder.Face()->Release(), 0u);
  }
  ModuleScope mModule;
  FolderServer mServer;
};

TEST_F(ExtendedReferenceTest, CarriesTheObjectAndItsFolderPathFromTheRoot) {
  mServer.mFolders = {MakeNamedObject(10, QrvTypeFolder, 0, &mServer), MakeNamedObject(11, QrvTypeFolder, 10, &mServer)};
  NamedFixtureObject lObject = MakeNamedObject(kSelf, QrvTypeFilter, 11, &mServer);
  lObject.mpObject->mSubType = 0x0301;

  ICQRVExtendedReference* lpReference = nullptr;
  ASSERT_EQ(lObject.Face()->get_ExtendedReference(VARIANT_TRUE, &lpReference), S_OK);
  KCOMShared::CQRVReferenceKey lKey;
  ASSERT_EQ(KCOMShared::AssignReference(lKey, lpReference), S_OK);
  EXPECT_EQ(lKey.mID, RefID(kSelf));
  EXPECT_EQ(lKey.mType, QrvTypeFilter);
  EXPECT_EQ(lKey.mProjectID, RefID(77));
  EXPECT_FALSE(lKey.IsEmbedded());
  EnumQRVSubTypes lSubType = static_cast<EnumQRVSubTypes>(0);
  EXPECT_EQ(lpReference->get_SubTypeNS(&lSubType), S_OK);
  EXPECT_EQ(static_cast<int>(lSubType), 0x0301);
  lpReference->Release();
  // Folders are found by id as folders, with no parts asked, up to the root.
  EXPECT_EQ(mServer.mAsked, (std::vector<FolderServer::Asked>{{11, QrvTypeFolder, 0}, {10, QrvTypeFolder, 0}}));

  ICQRVExtendedReferences* lpPath = nullptr;
  ASSERT_EQ(lObject.mpObject->hGetPathAsExtendedReferences(&lpPath), S_OK);
  int lCount = 0;
  EXPECT_EQ(lpPath->get_Count(&lCount), S_OK);
  ASSERT_EQ(lCount, 2);
  for (int i = 0; i < 2; ++i) {
    ICQRVExtendedReference* lpFolder = nullptr;
    ASSERT_EQ(lpPath->get_Item(i, &lpFolder), S_OK);
    GUID lID = GUID_NULL;
    EXPECT_EQ(lpFolder->get_IDNS(&lID), S_OK);
    EXPECT_EQ(lID, RefID(10 + i)) << "item " << i;  // the root first
    lpFolder->Release();
  }
  ICQRVExtendedReference* lpNone = nullptr;
  EXPECT_EQ(lpPath->get_Item(2, &lpNone), E_INVALIDARG);
  lpPath->Release();

  // The public face asks for the path and hands out its own interface.
  IQRVExtendedReference* lpPublic = nullptr;
  ASSERT_EQ(static_cast<IQRVObjectInfo*>(lObject.mpObject)->get_ExtendedReference(&lpPublic), S_OK);
  ASSERT_NE(lpPublic, nullptr);
  lpPublic->Release();
  EXPECT_EQ(lObject.Face()->Release(), 0u);
}

TEST_F(ExtendedReferenceTest, FailuresArePassedOnAndNothingIsAnswered) {
  struct Case {
    const char* mName;
    HRESULT NamedObject::*mpResult;
    bool mWithSource;
    unsigned mParent;
    HRESULT mExpected;
  };
  const Case lCases[] = {
      {"name", &NamedObject::mNameResult, true, 0, kNameFailure},
      {"description", &NamedObject::mDescriptionResult, true, 0, kNameFailure},
      {"primary locale", &NamedObject::mLocaleResult, true, 0, kNameFailure},
      {"folder not found", nullptr, true, 12, E_FAIL},
      {"no source for the path", nullptr, false, 12, kLostServer},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    NamedFixtureObject lObject = MakeNamedObject(kSelf, QrvTypeFilter, lCase.mParent,
                                                 lCase.mWithSource ? &mServer : nullptr);
    if (lCase.mpResult != nullptr) lObject.mpObject->*lCase.mpResult = kNameFailure;
    ICQRVExtendedReference* lpReference = reinterpret_cast<ICQRVExtendedReference*>(&lObject);
    EXPECT_EQ(lObject.Face()->get_ExtendedReference(VARIANT_TRUE, &lpReference), lCase.mExpected);
    EXPECT_EQ(lpReference, nullptr);
    IQRVExtendedReference* lpPublic = reinterpret_cast<IQRVExtendedReference*>(&lObject);
    EXPECT_EQ(static_cast<IQRVObjectInfo*>(lObject.mpObject)->get_ExtendedReference(&lpPublic), lCase.mExpected);
    EXPECT_EQ(lpPublic, nullptr);
    EXPECT_EQ(lObject.Face()->Release(), 0u);
  }
  SetErrorInfo(0, nullptr);
}

TEST_F(ExtendedReferenceTest, PathlessRequestsAndBadArguments) {
  // Without the path switch the source is never asked, even with a parent.
  NamedFixtureObject lObject = MakeNamedObject(kSelf, QrvTypeFilter, 12, nullptr);
  ICQRVExtendedReference* lpReference = nullptr;
  ASSERT_EQ(lObject.Face()->get_ExtendedReference(VARIANT_FALSE, &lpReference), S_OK);
  lpReference->Release();
  EXPECT_EQ(lObject.Face()->get_ExtendedReference(VARIANT_TRUE, nullptr), E_POINTER);
  EXPECT_EQ(static_cast<IQRVObjectInfo*>(lObject.mpObject)->get_ExtendedReference(nullptr), E_POINTER);
  EXPECT_EQ(lObject.mpObject->hGetPathAsExtendedReferences(nullptr), E_POINTER);

  // An object in the root has an empty path; an embedded object has none.
  NamedFixtureObject lRooted = MakeNamedObject(3, QrvTypeFilter, 0, nullptr);
  ICQRVExtendedReferences* lpPath = nullptr;
  ASSERT_EQ(lRooted.mpObject->hGetPathAsExtendedReferences(&lpPath), S_OK);
  int lCount = -1;
  EXPECT_EQ(lpPath->get_Count(&lCount), S_OK);
  EXPECT_EQ(lCount, 0);
  lpPath->Release();
  lRooted.mpObject->SetState(lRooted.mpObject->GetState() | QrvStateEmbedded);
  lpPath = reinterpret_cast<ICQRVExtendedReferences*>(&lCount);
  EXPECT_EQ(lRooted.mpObject->hGetPathAsExtendedReferences(&lpPath), E_INVALIDARG);
  EXPECT_EQ(lpPath, nullptr);
  lRooted.mpObject->SetState(lRooted.mpObject->GetState() & ~QrvStateEmbedded);
  EXPECT_EQ(lRooted.Face()->Release(), 0u);
  EXPECT_EQ(lObject.Face()->Release(), 0u);
}

TEST_F(ExtendedReferenceTest, AFolderChainThatComesBackOnItselfFails) {
  mServer.mFolders = {MakeNamedObject(10, QrvTypeFolder, 11, &mServer), MakeNamedObject(11, QrvTypeFolder, 10, &mServer)};
  NamedFixtureObject lObject = MakeNamedObject(kSelf, QrvTypeFilter, 11, &mServer);
  ICQRVExtendedReferences* lpPath = nullptr;
  EXPECT_EQ(lObject.mpObject->hGetPathAsExtendedReferences(&lpPath), E_UNEXPECTED);
  EXPECT_EQ(lpPath, nullptr);
  EXPECT_EQ(mServer.mAsked.size(), 2u);
  EXPECT_EQ(lObject.Face()->Release(), 0u);
}

}  // namespace
