#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanPromptSite.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/PopulationContext.h"
#include "LeanHolders/tests/Fakes.h"
#include "LeanHolders/tests/XMLFixture.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVIncludes/PromptInterfaces.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

using namespace Fakes;

namespace {

const GUID kProject = MakeID(0x9001);
const int kAllTypes = -1;
const EnumQRVPromptType kElementPrompt = static_cast<EnumQRVPromptType>(2);
const EnumQRVPromptType kValuePrompt = static_cast<EnumQRVPromptType>(3);

// A prompt object: a first-class object that is its own prompt.
class TestPrompt : public FakeObject, public ICQRVPrompt, public IDispatchImpl<IQRVPrompt> {
 public:
  TestPrompt(uint32_t iID, EnumQRVPromptType iType, const wchar_t* ipName = L"Region")
      : FakeObject(MakeID(iID), QrvTypePrompt, kProject), mPromptType(iType), mName(ipName) {}

  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    if (irIID == IID_ICQRVPrompt) {
      *opp = static_cast<ICQRVPrompt*>(this);
    } else if (irIID == IID_IQRVPrompt) {
      *opp = static_cast<IQRVPrompt*>(this);
    } else {
      return FakeObject::QueryInterface(irIID, opp);
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return FakeObject::AddRef(); }
  ULONG Release() override { return FakeObject::Release(); }

  HRESULT get_PromptObjectType(EnumQRVPromptObjectType* op) override { return *op = QrvPromptTypeObject, S_OK; }
  HRESULT get_PromptTypeNS(EnumQRVPromptType* op) override { return *op = mPromptType, S_OK; }
  HRESULT get_IsDormantNS(VARIANT_BOOL* op) override { return *op = mDormant ? VARIANT_TRUE : VARIANT_FALSE, S_OK; }
  HRESULT get_Info(ICQRVObjectInfo** opp) override {
    *opp = static_cast<ICQRVObjectInfo*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT get_Answer(VARIANT* op) override {
    VariantInit(op);
    op->vt = VT_I4;
    op->lVal = mAnswer;
    return mAnswerResult;
  }
  HRESULT get_OriginNS(VARIANT* op) override {
    VariantInit(op);
    if (mpOrigin == nullptr) return S_OK;
    op->vt = VT_DISPATCH;
    op->pdispVal = static_cast<IQRVObjectInfo*>(mpOrigin);
    op->pdispVal->AddRef();
    return S_OK;
  }
  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool, bool*) override {
    mRightsAsked |= iRights;
    return mAccessResult;
  }
  HRESULT get_NameNS(BSTR* op) override {
    *op = SysAllocString(mName.c_str());
    return S_OK;
  }

  EnumQRVPromptType mPromptType;
  std::wstring mName;
  bool mDormant = false;
  int mAnswer = 0;
  HRESULT mAnswerResult = S_OK;
  int mRightsAsked = 0;
  HRESULT mAccessResult = S_OK;
  FakeObject* mpOrigin = nullptr;
};

// A prompt with only the public face.
class DispatchOnly : public Counted<IDispatchImpl<IQRVPrompt>> {};

// A governing object that finds the prompts the test lets it see.
class PromptGovernor : public FakeObject {
 public:
  using FakeObject::FakeObject;
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                     ICQRVObjectInfo** opp) override {
    mLastFindFlags = iFlags;
    StructQRVObjectReference lReference = irKey;
    return FindReferenceFromObject(&lReference, iFlags, opp);
  }
  HRESULT Visible(ICQRVObjectInfo*, bool) override { return mVisibleResult; }
  int mLastFindFlags = -1;
  HRESULT mVisibleResult = S_OK;
};

// A promptable object whose sites the tests hold, with a few prompts it can see.
class PromptSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    for (TestPrompt* lp : {&mRegion, &mYear, &mCity}) mGovernor.mFindable.push_back(lp);
  }
  void TearDown() override { ObjectServer::gModuleMainPtr.Detach(); }

  CQRVPromptInstances& Instances() { return mGovernor.mPrompts; }
  CQRVPromptInstance* Instance(int iIndex) { return Instances().GetInstance(iIndex); }
  HRESULT Put(LeanPromptSite& irSite, ICQRVPrompt* ipPrompt, int iValid = kAllTypes) {
    return irSite.put_PromptNS(&mContext, &mGovernor, ipPrompt, iValid, true);
  }

  PromptGovernor mGovernor{MakeID(1), QrvTypeTemplate, kProject};
  FakeContext mContext{&mGovernor};
  TestPrompt mRegion{0x501, kElementPrompt, L"Region"};
  TestPrompt mYear{0x502, kValuePrompt, L"Year of sale"};
  TestPrompt mCity{0x503, kElementPrompt, L"City"};
};

// ---------------------------------------------------------------------------
// Binding

TEST_F(PromptSiteTest, SitesOfOnePromptShareOneCountedInstance) {
  LeanPromptSite lFirst, lSecond, lThird;
  mYear.mDormant = true;
  ASSERT_EQ(Put(lFirst, &mRegion), S_OK);
  ASSERT_EQ(Put(lSecond, &mRegion), S_OK);
  ASSERT_EQ(Put(lThird, &mYear), S_OK);
  ASSERT_EQ(Instances().Count(), 2);
  EXPECT_EQ(lFirst.mpInstance, Instance(0));
  EXPECT_EQ(lSecond.mpInstance, Instance(0));
  EXPECT_EQ(Instance(0)->mRefCount, 2);
  EXPECT_TRUE(lFirst.IsActive());
  // A new instance takes the prompt's dormancy.
  EXPECT_TRUE(Instance(1)->mIsDormant);
  EXPECT_FALSE(lThird.IsActive());

  // The bound instance given back is no change at all.
  EXPECT_EQ(Put(lFirst, Instance(0)), S_OK);
  EXPECT_EQ(Instance(0)->mRefCount, 2);

  CComPtr<IQRVPrompt> lPrompt;
  ASSERT_EQ(lFirst.get_Prompt(&mContext, &lPrompt), S_OK);
  EXPECT_EQ(lPrompt.p, static_cast<IQRVPrompt*>(Instance(0)));
  EXPECT_EQ(mContext.mRightsAsked, 4);

  // Another prompt moves the count; null unbinds.
  EXPECT_EQ(Put(lSecond, &mYear), S_OK);
  EXPECT_EQ(Instance(0)->mRefCount, 1);
  EXPECT_EQ(Instance(1)->mRefCount, 2);
  EXPECT_EQ(Put(lFirst, nullptr), S_OK);
  EXPECT_EQ(lFirst.mpInstance, nullptr);
  EXPECT_EQ(Instance(0)->mRefCount, 0);
  lSecond.Clear();
  lThird.Clear();
  EXPECT_EQ(Instance(1)->mRefCount, 0);
}

TEST_F(PromptSiteTest, RefusedPromptLeavesTheBoundInstanceInPlace) {
  struct Case {
    const char* mName;
    EnumQRVPromptType mType;
    int mValid;
    bool mPromptable;
    HRESULT mChecks;
    HRESULT mVisible;
    HRESULT mExpected;
  } lCases[] = {
      {"no prompt type", QrvPromptReserved, kAllTypes, true, S_OK, S_OK, OBJSVR_E_NO_PROMPT_TYPE},
      {"type not valid here", kValuePrompt, 1 << kElementPrompt, true, S_OK, S_OK, OBJSVR_E_CONFLICTS_PROMPT_TYPE},
      {"object keeps no prompts", kValuePrompt, kAllTypes, false, S_OK, S_OK, RESSVR_E_NOT_PROMPTABLE},
      {"definition check", kValuePrompt, kAllTypes, true, E_ACCESSDENIED, S_OK, E_ACCESSDENIED},
      // Our container's folder here cannot take a copy of the invisible prompt.
      {"invisible, no copy", kValuePrompt, kAllTypes, true, S_OK, E_ACCESSDENIED, E_NOINTERFACE},
  };
  for (const Case& c : lCases) {
    LeanPromptSite lSite;
    ASSERT_EQ(Put(lSite, &mRegion), S_OK);
    CQRVPromptInstance* lpBound = lSite.mpInstance;
    TestPrompt lOffered(0x600, c.mType);
    mGovernor.mHasPrompts = c.mPromptable;
    mContext.mChecksResult = c.mChecks;
    mGovernor.mVisibleResult = c.mVisible;
    EXPECT_EQ(Put(lSite, &lOffered, c.mValid), c.mExpected) << c.mName;
    EXPECT_EQ(lSite.mpInstance, lpBound) << c.mName;
    EXPECT_EQ(lpBound->mRefCount, 1) << c.mName;
    mGovernor.mHasPrompts = true;
    mContext.mChecksResult = S_OK;
    mGovernor.mVisibleResult = S_OK;
    lSite.Clear();
  }
  EXPECT_EQ(Instances().Count(), 1);
}

TEST_F(PromptSiteTest, PublicAccessorsCheckRightsAndFaces) {
  LeanPromptSite lSite;
  EXPECT_EQ(lSite.get_Prompt(&mContext, nullptr), E_POINTER);
  mContext.mRefusedRights = 8;
  EXPECT_EQ(lSite.put_Prompt(&mContext, &mGovernor, static_cast<IQRVPrompt*>(&mRegion), kAllTypes), E_ACCESSDENIED);
  mContext.mRefusedRights = 0;
  DispatchOnly lForeign;
  EXPECT_EQ(lSite.put_Prompt(&mContext, &mGovernor, &lForeign, kAllTypes), E_NOINTERFACE);
  EXPECT_EQ(lSite.mpInstance, nullptr);
  mRegion.mAccessResult = E_ACCESSDENIED;
  EXPECT_EQ(lSite.put_Prompt(&mContext, &mGovernor, static_cast<IQRVPrompt*>(&mRegion), kAllTypes), E_ACCESSDENIED);
  EXPECT_EQ(mRegion.mRightsAsked, 64);
  EXPECT_EQ(lSite.mpInstance, nullptr);
  mRegion.mAccessResult = S_OK;
  ASSERT_EQ(lSite.put_Prompt(&mContext, &mGovernor, static_cast<IQRVPrompt*>(&mRegion), kAllTypes), S_OK);
  mContext.mRefusedRights = 4;
  IQRVPrompt* lpPrompt = nullptr;
  EXPECT_EQ(lSite.get_Prompt(&mContext, &lpPrompt), E_ACCESSDENIED);
  EXPECT_EQ(lpPrompt, nullptr);
  lSite.Clear();
}

// ---------------------------------------------------------------------------
// Populate

class PromptSitePopulate : public PromptSiteTest {
 protected:
  FakeObject mSource{MakeID(2), QrvTypeTemplate, kProject};
  FakeObject mDestination{MakeID(3), QrvTypeTemplate, kProject};
};

TEST_F(PromptSitePopulate, SiteMapsToTheDestinationInstanceOrStaysUnbound) {
  FakePromptInstance* lpFirst = static_cast<FakePrompts&>(mSource.mPrompts).Add(mRegion.mID);
  static_cast<FakePrompts&>(mSource.mPrompts).Add(mYear.mID);
  // An instance whose index lies past the source collection, as a damaged
  // definition could hold.
  FakePromptInstance lStray;
  lStray.mIndex = 7;

  struct Case {
    const char* mName;
    CQRVPromptInstance* mpSourceInstance;
    bool mCanceled;
    bool mBound;
    HRESULT mError;
  } lCases[] = {
      {"mapped", lpFirst, true, true, S_OK},
      {"unbound source", nullptr, true, false, S_OK},
      {"index out of range", &lStray, false, false, E_INVALIDARG},
  };
  for (const Case& c : lCases) {
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    ASSERT_EQ(lFactory.Make(&mDestination, &mSource, QrvSourceDefn, POPULATION_CONTEXT_TREE, QrvPopulationDoNotCopy,
                            QrvPopulationDoNotCopy, nullptr, lpContext),
              S_OK);
    LeanPromptSite lSource, lCopy;
    lSource.mpInstance = c.mpSourceInstance;
    lSource.mCanceled = c.mCanceled;
    lCopy.mCanceled = true;
    lCopy.Populate(*lpContext, lSource);
    EXPECT_EQ(lCopy.mpInstance != nullptr, c.mBound) << c.mName;
    EXPECT_EQ(lCopy.mCanceled, c.mBound && c.mCanceled) << c.mName;
    EXPECT_EQ(lpContext->GetErrorCode(), c.mError) << c.mName;
    if (c.mBound) {
      EXPECT_EQ(lCopy.mpInstance->mRefCount, 1) << c.mName;
      EXPECT_EQ(lpContext->FinishObjectCopy(), S_OK);
      EXPECT_EQ(mDestination.mPrompts.GetInstance(0), lCopy.mpInstance) << c.mName;
    }
    lSource.mpInstance = nullptr;
    lCopy.Clear();
  }
}

// ---------------------------------------------------------------------------
// The checks of the owners' walks

TEST_F(PromptSiteTest, SubstitutionAnswersFromTheQuestionAtTheInstancePosition) {
  LeanPromptSite lSite;
  ICQRVPrompt* lQuestions[2] = {nullptr, &mYear};
  CComVariant lAnswer;
  EXPECT_EQ(lSite.CheckSubstitution(2, lQuestions, &lAnswer), S_FALSE);
  ASSERT_EQ(Put(lSite, &mRegion), S_OK);
  ASSERT_EQ(Put(lSite, &mCity), S_OK);  // position 2
  mYear.mAnswer = 42;
  struct Case {
    int mCount;
    HRESULT mAnswerResult;
    HRESULT mExpected;
  } lCases[] = {{1, S_OK, S_FALSE}, {2, S_FALSE, S_OK}, {2, E_FAIL, E_FAIL}};
  for (const Case& c : lCases) {
    mYear.mAnswerResult = c.mAnswerResult;
    lAnswer.Clear();
    EXPECT_EQ(lSite.CheckSubstitution(c.mCount, lQuestions, &lAnswer), c.mExpected) << c.mCount;
    if (c.mExpected == S_OK) EXPECT_EQ(lAnswer.lVal, 42);
  }
  lQuestions[1] = nullptr;
  EXPECT_EQ(lSite.CheckSubstitution(2, lQuestions, &lAnswer), S_FALSE);
  lSite.Clear();
}

TEST_F(PromptSiteTest, WakingAndRemovalConcernOnlyTheirOwnInstance) {
  LeanPromptSite lSite, lOther;
  ASSERT_EQ(Put(lSite, &mRegion), S_OK);
  ASSERT_EQ(Put(lOther, &mYear), S_OK);
  CQRVPromptInstance* lpRegion = lSite.mpInstance;
  CQRVPromptInstance* lpYear = lOther.mpInstance;
  bool lWasCanceled = false, lLast = false;
  EXPECT_EQ(lSite.hCheckWakenInner(&mGovernor, lpYear, lpRegion, lWasCanceled, lLast), S_FALSE);
  lSite.mCanceled = true;
  EXPECT_EQ(lSite.hCheckWakenInner(&mGovernor, lpRegion, lpRegion, lWasCanceled, lLast), S_OK);
  EXPECT_TRUE(lWasCanceled);
  EXPECT_TRUE(lLast);
  EXPECT_FALSE(lSite.mCanceled);

  struct Case {
    const char* mName;
    bool mOtherPrompt;
    bool mDormant;
    bool mCanceled;
    HRESULT mExpected;
    bool mWasCanceled;
  } lCases[] = {
      {"another prompt", true, false, false, S_FALSE, false},
      {"active instance", false, false, false, S_OK, true},
      {"dormant instance", false, true, false, S_OK, false},
      {"dormant but canceled", false, true, true, S_OK, true},
  };
  for (const Case& c : lCases) {
    CQRVPromptInstance* lpHeld = lpRegion;
    lpRegion->mIsDormant = c.mDormant;
    lSite.mCanceled = c.mCanceled;
    bool lRemoved = false;
    ICQRVPrompt* lpGiven = c.mOtherPrompt ? static_cast<ICQRVPrompt*>(lpYear) : static_cast<ICQRVPrompt*>(lpRegion);
    EXPECT_EQ(lSite.hCheckRemove(lpGiven, lpHeld, lRemoved), c.mExpected) << c.mName;
    EXPECT_EQ(lRemoved, c.mWasCanceled) << c.mName;
    EXPECT_EQ(lpHeld == nullptr, c.mExpected == S_OK) << c.mName;
    EXPECT_EQ(lpRegion->mRefCount, 1) << c.mName;
  }
  lSite.Clear();
  lOther.Clear();
}

TEST_F(PromptSiteTest, TextNamesTheActivePrompt) {
  struct Case {
    const char* mName;
    TestPrompt* mpPrompt;
    bool mDormant;
    bool mCanceled;
    bool mExtended;
    HRESULT mExpected;
    const wchar_t* mText;
  } lCases[] = {
      {"unbound", nullptr, false, false, false, S_FALSE, nullptr},
      {"unbound canceled", nullptr, false, true, false, S_OK, L""},
      {"dormant", &mRegion, true, false, false, S_FALSE, nullptr},
      {"dormant canceled", &mRegion, true, true, false, S_OK, L""},
      {"plain name", &mRegion, false, false, false, S_OK, L"? Region"},
      {"name needing brackets", &mYear, false, false, false, S_OK, L"? [Year of sale]"},
      {"extended form", &mYear, false, false, true, S_OK, L"{Year of sale}"},
  };
  for (const Case& c : lCases) {
    LeanPromptSite lSite;
    if (c.mpPrompt != nullptr) ASSERT_EQ(Put(lSite, c.mpPrompt), S_OK);
    if (lSite.mpInstance != nullptr) lSite.mpInstance->mIsDormant = c.mDormant;
    lSite.mCanceled = c.mCanceled;
    CComBSTR lText;
    EXPECT_EQ(lSite.get_TextC(c.mExtended, &lText), c.mExpected) << c.mName;
    if (c.mText == nullptr)
      EXPECT_EQ(lText.m_str, nullptr) << c.mName;
    else
      EXPECT_STREQ(lText.m_str, c.mText) << c.mName;
    lSite.Clear();
  }
}

TEST_F(PromptSiteTest, ExpressionPromptOnADimensionInATemplateIsFlagged) {
  FakeObject lDimension{MakeID(0x700), QrvTypeDimension, kProject};
  FakeObject lMetric{MakeID(0x701), QrvTypeMetric, kProject};
  FakeObject lReport{MakeID(0x702), static_cast<EnumQRVObjectType>(3), kProject};
  struct Case {
    const char* mName;
    EnumQRVPromptType mType;
    FakeObject* mpOrigin;
    FakeObject* mpGovernor;
    bool mFlag;
  } lCases[] = {
      {"dimension origin", QrvPromptExpression, &lDimension, &mGovernor, true},
      {"metric origin", QrvPromptExpression, &lMetric, &mGovernor, false},
      {"no origin", QrvPromptExpression, nullptr, &mGovernor, false},
      {"not an expression prompt", kElementPrompt, &lDimension, &mGovernor, false},
      {"not in a template", QrvPromptExpression, &lDimension, &lReport, false},
  };
  for (const Case& c : lCases) {
    TestPrompt lPrompt(0x650, c.mType);
    lPrompt.mpOrigin = c.mpOrigin;
    bool lFlag = false;
    EXPECT_EQ(LeanPromptSite::hIsHierOrElemPromptInTemplate(c.mpGovernor, &lPrompt, lFlag), S_OK) << c.mName;
    EXPECT_EQ(lFlag, c.mFlag) << c.mName;
    // The flag is only ever set.
    lFlag = true;
    EXPECT_EQ(LeanPromptSite::hIsHierOrElemPromptInTemplate(c.mpGovernor, &lPrompt, lFlag), S_OK) << c.mName;
    EXPECT_TRUE(lFlag) << c.mName;
  }
  EXPECT_EQ(lDimension.mRefs, 0);
}

// ---------------------------------------------------------------------------
// Persistence

TEST_F(PromptSiteTest, BlockStreamBindsByIndexWithoutACount) {
  LeanPromptSite lFirst, lSecond;
  ASSERT_EQ(Put(lFirst, &mRegion), S_OK);
  ASSERT_EQ(Put(lSecond, &mYear), S_OK);
  KSerialization::WriteBlockStream lOut;
  lSecond.Write(lOut);
  StreamSize lSize;
  lSecond.Size(lSize);
  EXPECT_EQ(lSize.mIntegerCount, 1);

  LeanPromptSite lRead;
  KSerialization::ReadBlockStream lIn(lOut.GetData(), lOut.GetSize());
  EXPECT_TRUE(lRead.ReadInstance(&mGovernor, lIn));
  EXPECT_EQ(lRead.mpInstance, Instance(1));
  EXPECT_EQ(Instance(1)->mRefCount, 1);

  struct Case {
    int mIndex;
    bool mAnswer;
  } lCases[] = {{-1, false}, {-7, false}, {2, true}, {0x7FFFFFFF, true}};
  for (const Case& c : lCases) {
    KSerialization::WriteBlockStream lStored;
    lStored << c.mIndex;
    KSerialization::ReadBlockStream lBytes(lStored.GetData(), lStored.GetSize());
    LeanPromptSite lSite;
    EXPECT_EQ(lSite.ReadInstance(&mGovernor, lBytes), c.mAnswer) << c.mIndex;
    EXPECT_EQ(lSite.mpInstance, nullptr) << c.mIndex;
  }
  KSerialization::ReadBlockStream lEmpty(lOut.GetData(), 2);
  LeanPromptSite lShort;
  EXPECT_THROW(lShort.ReadInstance(&mGovernor, lEmpty), KSerialization::ReadStreamException);
  EXPECT_EQ(lShort.mpInstance, nullptr);
  lRead.mpInstance = nullptr;

  // Read back with its collection, the site finds the instance counted once.
  KSerialization::WriteBlockStream lDefinition;
  Instances().Write(lDefinition, 0);
  lSecond.Write(lDefinition);
  PromptGovernor lCopy{MakeID(4), QrvTypeTemplate, kProject};
  KSerialization::ReadBlockStream lBack(lDefinition.GetData(), lDefinition.GetSize());
  lCopy.mPrompts.Read(lBack, 0);
  LeanPromptSite lReloaded;
  EXPECT_TRUE(lReloaded.ReadInstance(&lCopy, lBack));
  ASSERT_EQ(lCopy.mPrompts.Count(), 2);
  EXPECT_EQ(lReloaded.mpInstance, lCopy.mPrompts.GetInstance(1));
  EXPECT_EQ(lCopy.mPrompts.GetInstance(1)->mRefCount, 1);
  lReloaded.Clear();
  EXPECT_EQ(lCopy.mPrompts.GetInstance(1)->mRefCount, 0);
  lFirst.Clear();
  lSecond.Clear();
}

TEST_F(PromptSiteTest, TreeKeepsTheCanceledFlagAndTheOuterInstance) {
  LeanPromptToPromptSite lSite;
  ASSERT_EQ(Put(lSite, &mRegion), S_OK);
  ASSERT_EQ(Put(lSite, &mYear), S_OK);  // the site's instance is the second
  lSite.mpOuterInstance = Instance(0);
  lSite.mpOuterInstance->MyAddRef();
  lSite.mCanceled = true;
  KGenerics::Map lRoot;
  lSite.WriteTree(&lRoot);

  LeanPromptToPromptSite lRead;
  lRead.mpInstance = Instance(1);
  lRead.mpInstance->MyAddRef();
  lRead.ReadTree(&mGovernor, &lRoot);
  EXPECT_TRUE(lRead.mCanceled);
  EXPECT_EQ(lRead.mpOuterInstance, Instance(0));

  // Another site of the same instance, not canceled, shares the flag map.
  LeanPromptSite lPlain;
  lPlain.mpInstance = Instance(0);
  lPlain.WriteTree(&lRoot);
  lPlain.mCanceled = true;
  lPlain.ReadTree(&lRoot);
  EXPECT_FALSE(lPlain.mCanceled);
  lRead.mCanceled = false;
  lRead.ReadTree(&mGovernor, &lRoot);
  EXPECT_TRUE(lRead.mCanceled);

  // Stored indexes outside the collection bind no outer instance.
  for (int lStored : {-5, 0, 3, 0x7FFFFFFF, static_cast<int>(0x80000000)}) {
    KGenerics::Map lBad;
    lBad.AddMember(kLeanOuterPromptMember, KGenerics::NODE_MAP, 0, KGenerics::TAG_OBJECT_WITH_PROMPTS)
        ->AddMember(1, KGenerics::NODE_INTEGER, 0, 0);
    static_cast<KGenerics::Integer*>(
        static_cast<KGenerics::Map*>(lBad.GetMember(kLeanOuterPromptMember))->GetMember(1))
        ->Set(lStored);
    lRead.mpOuterInstance = nullptr;
    lRead.ReadTree(&mGovernor, &lBad);
    EXPECT_EQ(lRead.mpOuterInstance, nullptr) << lStored;
    EXPECT_FALSE(lRead.mCanceled);
  }
  lPlain.mpInstance = nullptr;
  lRead.mpInstance = nullptr;
  lSite.Clear();
}

TEST_F(PromptSiteTest, JSONCarriesIndexCancelAndOuterIndex) {
  LeanPromptToPromptSite lSite;
  KBase::String lText;
  lSite.WriteJSON(lText, L"pr", true);
  EXPECT_EQ(lText, L"");
  LeanPromptSite lUnbound;
  lUnbound.WriteJSON(lText, L"pr", false, nullptr);
  EXPECT_EQ(lText, L",\"pr\":{}");

  ASSERT_EQ(Put(lSite, &mRegion), S_OK);
  ASSERT_EQ(Put(lSite, &mYear), S_OK);
  lText.clear();
  lSite.WriteJSON(lText, nullptr, true);
  EXPECT_EQ(lText, L"{\"ix\":1,\"cf\":0}");
  lSite.mpOuterInstance = Instance(0);
  lSite.mpOuterInstance->MyAddRef();
  lSite.mCanceled = true;
  lText.clear();
  lSite.WriteJSON(lText, L"pr", true);
  EXPECT_EQ(lText, L"\"pr\":{\"ix\":1,\"cf\":1,\"otix\":0}");
  lSite.Clear();
}

// ---------------------------------------------------------------------------
// Light XML

class PromptSiteXML : public PromptSiteTest {
 protected:
  void SetUp() override {
    PromptSiteTest::SetUp();
    ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                     reinterpret_cast<void**>(&mXML)));
    CComPtr<IDispatch> lDocument;
    ASSERT_EQ(S_OK, mXML->get_Document(&lDocument));
    ASSERT_EQ(S_OK, mXML->CreateChildElement(lDocument, L"mi", &mRoot));
    NewNode();
  }
  // A fresh working node, made the context's current node.
  void NewNode() {
    mNode.Release();
    ASSERT_EQ(S_OK, mXML->CreateChildElement(mRoot, L"nd", &mNode));
    ASSERT_EQ(S_OK, mXML->put_CurrentNode(mNode));
  }
  // A "pr" element under the node with the given attributes.
  void Element(std::vector<std::pair<const wchar_t*, CComVariant>> iAttributes, const wchar_t* ipTag = L"pr") {
    CComPtr<IDispatch> lElement;
    ASSERT_EQ(mXML->CreateChildElement(mNode, ipTag, &lElement), S_OK);
    for (auto& lr : iAttributes) ASSERT_EQ(mXML->SetAttribute(lElement, lr.first, lr.second), S_OK);
  }
  CComPtr<ICQRVXMLContext> mXML;
  CComPtr<IDispatch> mRoot;
  CComPtr<IDispatch> mNode;
};

TEST_F(PromptSiteXML, ElementRoundTripAndIndexBindsByPosition) {
  LeanPromptSite lFirst, lSecond;
  ASSERT_EQ(Put(lFirst, &mRegion), S_OK);
  ASSERT_EQ(Put(lSecond, &mYear), S_OK);
  lSecond.mCanceled = true;
  ASSERT_EQ(lSecond.WriteXML(mXML, mNode, L"pr"), S_OK);

  // The owner binds first; the element's index moves the site to the
  // instance at that position and renumbers nothing.
  LeanPromptSite lRead;
  ASSERT_EQ(Put(lRead, &mRegion), S_OK);
  ASSERT_EQ(lRead.ReadXML(&mGovernor, mXML, mNode, L"pr"), S_OK);
  EXPECT_EQ(lRead.mpInstance, Instance(1));
  EXPECT_TRUE(lRead.mCanceled);
  EXPECT_EQ(Instance(0)->mIndex, 0);
  EXPECT_EQ(Instance(1)->mIndex, 1);
  EXPECT_EQ(Instance(0)->mRefCount, 1);
  EXPECT_EQ(Instance(1)->mRefCount, 2);
  lRead.Clear();
  lFirst.Clear();
  lSecond.Clear();
}

TEST_F(PromptSiteXML, CorruptElementsAnswerErrorsAndChangeNothing) {
  struct Case {
    const char* mName;
    std::vector<std::pair<const wchar_t*, CComVariant>> mAttributes;
    HRESULT mExpected;
    bool mCanceledAfter;
  } lCases[] = {
      {"index past the end", {{L"ix", CComVariant(2)}, {L"cf", CComVariant(L"-1")}}, E_ZKT_XML_SYNTAX_ERROR, false},
      {"negative index", {{L"ix", CComVariant(-1)}}, E_ZKT_XML_SYNTAX_ERROR, false},
      {"index no number", {{L"ix", CComVariant(L"many")}}, DISP_E_TYPEMISMATCH, false},
      {"flag no boolean", {{L"ix", CComVariant(0)}, {L"cf", CComVariant(L"perhaps")}}, DISP_E_TYPEMISMATCH, false},
      {"no attributes", {}, S_OK, false},
      {"same index canceled", {{L"ix", CComVariant(0)}, {L"cf", CComVariant(L"-1")}}, S_OK, true},
  };
  for (const Case& c : lCases) {
    NewNode();
    Element(c.mAttributes);
    LeanPromptSite lSite;
    ASSERT_EQ(Put(lSite, &mRegion), S_OK);
    const HRESULT hr = lSite.ReadXML(&mGovernor, mXML, mNode, L"pr");
    if (c.mExpected == DISP_E_TYPEMISMATCH)
      EXPECT_TRUE(FAILED(hr)) << c.mName;
    else
      EXPECT_EQ(hr, c.mExpected) << c.mName;
    EXPECT_EQ(lSite.mpInstance, Instance(0)) << c.mName;
    EXPECT_EQ(lSite.mCanceled, c.mCanceledAfter) << c.mName;
    EXPECT_EQ(Instance(0)->mRefCount, 1) << c.mName;
    lSite.Clear();
  }
  LeanPromptSite lSite;
  ASSERT_EQ(Put(lSite, &mRegion), S_OK);
  EXPECT_EQ(lSite.ReadXML(&mGovernor, mXML, nullptr, L"pr"), E_NOINTERFACE);
  lSite.Clear();
}

TEST_F(PromptSiteXML, CollectionFormBindsBothLocations) {
  LeanPromptToPromptSite lSite;
  ASSERT_EQ(Put(lSite, &mRegion), S_OK);
  ASSERT_EQ(Put(lSite, &mYear), S_OK);
  lSite.mpOuterInstance = Instance(0);
  lSite.mpOuterInstance->MyAddRef();
  ASSERT_EQ(lSite.WriteToXMLAsCollection(&mGovernor, mXML), S_OK);
  EXPECT_EQ(lSite.WriteToXMLAsCollection(&mGovernor, nullptr), E_INVALIDARG);

  LeanPromptToPromptSite lRead;
  ASSERT_EQ(lRead.LoadFromXMLAsCollection(&mGovernor, mXML), S_OK);
  EXPECT_EQ(lRead.mpInstance, Instance(1));
  EXPECT_EQ(lRead.mpOuterInstance, Instance(0));
  EXPECT_EQ(Instance(0)->mRefCount, 2);
  EXPECT_EQ(Instance(1)->mRefCount, 2);

  // The plain site reads the same element, taking location 0 only.
  LeanPromptSite lPlain;
  ASSERT_EQ(lPlain.LoadFromXMLAsCollection(&mGovernor, mXML), S_OK);
  EXPECT_EQ(lPlain.mpInstance, Instance(1));
  EXPECT_EQ(Instance(0)->mRefCount, 2);
  lPlain.Clear();
  lRead.Clear();
  lSite.Clear();
  EXPECT_EQ(Instance(0)->mRefCount, 0);
  EXPECT_EQ(Instance(1)->mRefCount, 0);
}

TEST_F(PromptSiteXML, CorruptCollectionChildrenAreSkippedOrRefused) {
  LeanPromptSite lOwner;
  ASSERT_EQ(Put(lOwner, &mRegion), S_OK);
  const CComVariant lOwnID(KBase::Guid2String(mGovernor.mID).c_str());
  struct Case {
    const char* mName;
    std::vector<std::pair<const wchar_t*, CComVariant>> mAttributes;
    HRESULT mExpected;
    bool mBound;
  } lCases[] = {
      {"own instance", {{L"pin", CComVariant(1)}, {L"plin", CComVariant(0)}, {L"did", lOwnID}}, S_OK, true},
      {"no id means own", {{L"pin", CComVariant(1)}, {L"plin", CComVariant(0)}}, S_OK, true},
      {"position past the end", {{L"pin", CComVariant(5)}, {L"plin", CComVariant(0)}}, S_OK, false},
      {"position zero", {{L"pin", CComVariant(0)}, {L"plin", CComVariant(0)}}, S_OK, false},
      {"no position", {{L"plin", CComVariant(0)}}, S_OK, false},
      {"no location", {{L"pin", CComVariant(1)}}, S_OK, false},
      {"other location", {{L"pin", CComVariant(1)}, {L"plin", CComVariant(4)}}, S_OK, false},
      {"bad id", {{L"pin", CComVariant(1)}, {L"plin", CComVariant(0)}, {L"did", CComVariant(L"x")}}, E_INVALIDARG,
       false},
      {"unknown object without type",
       {{L"pin", CComVariant(1)}, {L"plin", CComVariant(0)}, {L"did", CComVariant(KBase::Guid2String(MakeID(77)).c_str())}},
       S_OK,
       false},
      {"unknown object falls back to own",
       {{L"pin", CComVariant(1)},
        {L"plin", CComVariant(0)},
        {L"did", CComVariant(KBase::Guid2String(MakeID(77)).c_str())},
        {L"tp", CComVariant(2)}},
       S_OK,
       true},
  };
  for (const Case& c : lCases) {
    NewNode();
    CComPtr<IDispatch> lList;
    ASSERT_EQ(mXML->CreateChildElement(mNode, L"prompt_instances", &lList), S_OK);
    CComPtr<IDispatch> lChild;
    ASSERT_EQ(mXML->CreateChildElement(lList, L"prompt_instance", &lChild), S_OK);
    for (auto& lr : c.mAttributes) ASSERT_EQ(mXML->SetAttribute(lChild, lr.first, lr.second), S_OK);
    LeanPromptSite lSite;
    EXPECT_EQ(lSite.LoadFromXMLAsCollection(&mGovernor, mXML), c.mExpected) << c.mName;
    EXPECT_EQ(lSite.mpInstance != nullptr, c.mBound) << c.mName;
    lSite.Clear();
    EXPECT_EQ(Instance(0)->mRefCount, 1) << c.mName;
  }
  lOwner.Clear();
}

// ---------------------------------------------------------------------------
// Legacy archive

// Top-level blocks of integers; reading past a block's items fails as a
// truncated archive does.
class MemoryArchive : public CQRVReadArchive, public CQRVWriteArchive {
 public:
  struct Block {
    short mType;
    std::vector<int> mItems;
  };
  void Add(short iType, std::vector<int> iItems) { mBlocks.push_back({iType, std::move(iItems)}); }

  HRESULT ReadChar(wchar_t&) override { return E_NOTIMPL; }
  HRESULT ReadDouble(double&) override { return E_NOTIMPL; }
  HRESULT ReadID(QRV_ID&) override { return E_NOTIMPL; }
  HRESULT ReadLong(int& orValue) override {
    if (mCurrent < 0) return E_UNEXPECTED;
    std::vector<int>& lrItems = mBlocks[static_cast<size_t>(mCurrent)].mItems;
    if (mCursor >= lrItems.size()) return SER_E_UNEXPECTED_END;
    orValue = lrItems[mCursor++];
    return S_OK;
  }
  HRESULT ReadLong64(long long&) override { return E_NOTIMPL; }
  HRESULT ReadString(KBase::String&) override { return E_NOTIMPL; }
  HRESULT ReadVariant(VARIANT&) override { return E_NOTIMPL; }
  HRESULT FindStartBlock(short iWanted, short* opFound) override {
    for (size_t i = 0; i < mBlocks.size(); ++i)
      if (mBlocks[i].mType == iWanted) {
        mCurrent = static_cast<int>(i);
        mCursor = 0;
        if (opFound) *opFound = iWanted;
        return S_OK;
      }
    return S_FALSE;
  }
  HRESULT ReadStartBlock(short iWanted, short* opFound) override {
    return FindStartBlock(iWanted, opFound) == S_OK ? S_OK : SER_E_BLOCK_NOT_FOUND;
  }
  HRESULT ReadEndBlock() override {
    mCurrent = -1;
    return S_OK;
  }
  HRESULT WriteChar(wchar_t) override { return E_NOTIMPL; }
  HRESULT WriteDouble(double) override { return E_NOTIMPL; }
  HRESULT WriteID(const QRV_ID&) override { return E_NOTIMPL; }
  HRESULT WriteLong(int iValue) override {
    if (mCurrent < 0) return E_UNEXPECTED;
    mBlocks[static_cast<size_t>(mCurrent)].mItems.push_back(iValue);
    return S_OK;
  }
  HRESULT WriteLong64(long long) override { return E_NOTIMPL; }
  HRESULT WriteString(const wchar_t*) override { return E_NOTIMPL; }
  HRESULT WriteVariant(const VARIANT&) override { return E_NOTIMPL; }
  HRESULT WriteStartBlock(short iType) override {
    Add(iType, {});
    mCurrent = static_cast<int>(mBlocks.size()) - 1;
    return S_OK;
  }
  HRESULT WriteEndBlock() override {
    mCurrent = -1;
    return S_OK;
  }

  std::vector<Block> mBlocks;
  int mCurrent = -1;
  size_t mCursor = 0;
};

TEST_F(PromptSiteTest, ArchiveKeepsActiveAndDormantInstancesApart) {
  LeanPromptSite lFirst, lSecond;
  ASSERT_EQ(Put(lFirst, &mRegion), S_OK);
  ASSERT_EQ(Put(lSecond, &mYear), S_OK);
  for (bool lDormant : {false, true}) {
    Instance(1)->mIsDormant = lDormant;
    MemoryArchive lArchive;
    ASSERT_EQ(lSecond.WriteDefnToArchiveAsCollection(&lArchive), S_OK);
    ASSERT_EQ(lArchive.mBlocks.size(), 1u);
    EXPECT_EQ(lArchive.mBlocks[0].mType, lDormant ? QrvBlockDormantPrompts : QrvBlockPromptDefn);
    CQRVPromptInstance* lpRead = nullptr;
    ASSERT_EQ(LeanPromptSite::hReadDefnFromArchive(&mGovernor, &lArchive, 1, &lpRead), S_OK) << lDormant;
    EXPECT_EQ(lpRead, Instance(1)) << lDormant;
    EXPECT_EQ(Instance(1)->mRefCount, 2) << lDormant;
    lpRead->MyRelease(true);
  }
  EXPECT_EQ(lFirst.WriteDefnToArchiveAsCollection(nullptr), E_INVALIDARG);
  LeanPromptSite lNone;
  MemoryArchive lEmpty;
  EXPECT_EQ(lNone.WriteDefnToArchiveAsCollection(&lEmpty), S_OK);
  EXPECT_TRUE(lEmpty.mBlocks.empty());

  // The count-and-pairs form of block 125.
  MemoryArchive lPairs;
  lPairs.Add(QrvBlockPromptDefn, {2, 0, 2, 3, 1});
  LeanPromptSite lSite;
  ASSERT_EQ(lSite.ReadDefnFromArchiveAsCollection(&mGovernor, &lPairs), S_OK);
  EXPECT_EQ(lSite.mpInstance, Instance(1));
  lSite.Clear();
  lFirst.Clear();
  lSecond.Clear();
  EXPECT_EQ(Instance(0)->mRefCount, 0);
  EXPECT_EQ(Instance(1)->mRefCount, 0);
}

TEST_F(PromptSiteTest, CorruptArchiveAnswersAnErrorAndHoldsNothingExtra) {
  LeanPromptSite lHolder;
  ASSERT_EQ(Put(lHolder, &mRegion), S_OK);
  struct Case {
    const char* mName;
    short mBlock;
    std::vector<int> mItems;
    int mSlots;
    HRESULT mExpected;
    int mHeld;
  } lCases[] = {
      {"position past the end", QrvBlockPromptDefn, {2}, 1, E_INVALIDARG, 0},
      {"position zero", QrvBlockPromptDefn, {0}, 1, E_INVALIDARG, 0},
      {"truncated", QrvBlockPromptDefn, {}, 1, SER_E_UNEXPECTED_END, 0},
      {"negative count", QrvBlockDormantPrompts, {-1}, 1, E_INVALIDARG, 0},
      {"huge count, few entries", QrvBlockDormantPrompts, {0x7FFFFFFF, 0, 1}, 1, SER_E_UNEXPECTED_END, 1},
      {"pair position out of range", QrvBlockDormantPrompts, {1, 0, 9}, 1, E_INVALIDARG, 0},
      {"slot out of range ignored", QrvBlockDormantPrompts, {2, 5, 9, -1, 1}, 1, S_OK, 0},
      {"many slots", QrvBlockPromptDefn, {2, 1, 1, 0, 1}, 3, S_OK, 2},
  };
  for (const Case& c : lCases) {
    MemoryArchive lArchive;
    lArchive.Add(c.mBlock, c.mItems);
    std::vector<CQRVPromptInstance*> lSlots(static_cast<size_t>(c.mSlots), nullptr);
    EXPECT_EQ(LeanPromptSite::hReadDefnFromArchive(&mGovernor, &lArchive, c.mSlots, lSlots.data()), c.mExpected)
        << c.mName;
    int lHeld = 0;
    for (CQRVPromptInstance*& lp : lSlots) {
      if (lp == nullptr) continue;
      ++lHeld;
      lp->MyRelease(true);
    }
    EXPECT_EQ(Instance(0)->mRefCount, 1) << c.mName;
    EXPECT_EQ(lHeld, c.mHeld) << c.mName;
  }
  lHolder.Clear();
}

// ---------------------------------------------------------------------------
// Prompt answered by another prompt

TEST_F(PromptSiteTest, PromptToPromptSubstitutesOnceAndGoesBack) {
  LeanPromptToPromptSite lSite;
  ASSERT_EQ(Put(lSite, &mRegion), S_OK);
  CQRVPromptInstance* lpRegion = lSite.mpInstance;
  KCOMShared::CQRVReferenceKey lCityKey(mCity.mID, QrvTypePrompt, kProject, QrvReferenceStrong);
  ASSERT_EQ(lSite.SubstitutePromptToPrompt(&mContext, &mGovernor, lCityKey, kAllTypes), S_OK);
  EXPECT_EQ(mGovernor.mLastFindFlags, 127);
  EXPECT_EQ(lSite.mpOuterInstance, lpRegion);
  EXPECT_TRUE(lpRegion->mIsDormant);
  EXPECT_EQ(lpRegion->mRefCount, 1);
  ASSERT_NE(lSite.mpInstance, nullptr);
  CQRVPromptInstance* lpCity = lSite.mpInstance;
  EXPECT_NE(lpCity, lpRegion);
  EXPECT_EQ(lpCity->mRefCount, 1);

  KCOMShared::CQRVReferenceKey lYearKey(mYear.mID, QrvTypePrompt, kProject, QrvReferenceStrong);
  EXPECT_EQ(lSite.SubstitutePromptToPrompt(&mContext, &mGovernor, lYearKey, kAllTypes),
            QRVCOM_E_NESTED_PROMPT_TO_PROMPT);
  EXPECT_EQ(lSite.mpInstance, lpCity);

  ASSERT_EQ(lSite.MakeDormant(), S_OK);
  EXPECT_EQ(lSite.mpInstance, lpRegion);
  EXPECT_EQ(lSite.mpOuterInstance, nullptr);
  EXPECT_EQ(lpCity->mRefCount, 0);
  EXPECT_EQ(lpRegion->mRefCount, 1);

  // A refused answer leaves the plain site, ready for another substitution.
  lpRegion->mIsDormant = false;
  EXPECT_EQ(lSite.SubstitutePromptToPrompt(&mContext, &mGovernor, lYearKey, 1 << kElementPrompt),
            OBJSVR_E_CONFLICTS_PROMPT_TYPE);
  EXPECT_EQ(lSite.mpInstance, lpRegion);
  EXPECT_EQ(lSite.mpOuterInstance, nullptr);
  EXPECT_FALSE(lpRegion->mIsDormant);
  EXPECT_EQ(lpRegion->mRefCount, 1);
  KCOMShared::CQRVReferenceKey lMissing(MakeID(0x777), QrvTypePrompt, kProject, QrvReferenceStrong);
  EXPECT_EQ(lSite.SubstitutePromptToPrompt(&mContext, &mGovernor, lMissing, kAllTypes), E_NOINTERFACE);
  EXPECT_EQ(lSite.mpOuterInstance, nullptr);

  // Without an outer instance, going dormant only marks the instance.
  ASSERT_EQ(lSite.MakeDormant(), S_OK);
  EXPECT_TRUE(lpRegion->mIsDormant);
  lSite.Clear();
  EXPECT_EQ(lpRegion->mRefCount, 0);
}

}  // namespace
