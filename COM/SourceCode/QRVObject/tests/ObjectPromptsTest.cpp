#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "LeanHolders/ReferenceKey.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVObject/BufferParts.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/tests/StateObjectDouble.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVPrompt/QRVPrompt.h"
#include "XMLDOM/XMLDOM.h"

namespace objectprompts_test {
namespace {

using QRVObjectTesting::LocalObjectServer;
using QRVObjectTesting::StateObjectDouble;

const HRESULT RESSVR_E_NOT_PROMPTABLE = static_cast<HRESULT>(0x800411AD);
const HRESULT kAccessDenied = static_cast<HRESULT>(0x80041B0D);
const HRESULT kFailure = static_cast<HRESULT>(0x80040F01);

GUID MakeID(unsigned iValue) { return GUID{iValue, 0x7A11, 0x11F0, {0x81, 0, 0, 0, 0, 0, 0, 0x24}}; }

ICQRVResolutionWorkspace* Workspace(int& irDummy) { return reinterpret_cast<ICQRVResolutionWorkspace*>(&irDummy); }

// A state half whose access check the test decides.
class PromptState : public StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;
  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool, bool*) override {
    ++mAccessChecks;
    mLastRights = iRights;
    return mAccessResult;
  }
  HRESULT mAccessResult = S_OK;
  int mAccessChecks = 0;
  int mLastRights = 0;
};

// An instance that records what the resolution and the XML writer hand it.
class RecordingInstance : public CQRVPromptInstance {
 public:
  explicit RecordingInstance(CQRVGovernor* ipGovernor) noexcept : CQRVPromptInstance(ipGovernor) {}
  void IteratePromptDependents(HRESULT& ioResult, ICQRVResolutionWorkspace* ipWorkspace) override {
    mpWorkspace = ipWorkspace;
    if (FAILED(mResult)) ioResult = mResult;
  }
  HRESULT WriteToXML(ICQRVXMLContext* ipContext, IDispatch* ipElement) override {
    return ipContext->CreateChildElement(ipElement, L"pi", nullptr);
  }
  ICQRVResolutionWorkspace* mpWorkspace = nullptr;
  HRESULT mResult = S_OK;
};

// An object whose prompt sites and own dependents are recorded.
class PromptObject : public CQRVObjectInfo {
 public:
  explicit PromptObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFilter, ipBase) {}
  const IID& HolderContextGetIID() override { return IID_IQRVObjectInfo; }

  int IteratePromptSites(EnumQRVPromptOperation iOperation, int iIndex, ICQRVPrompt** oppPrompt) override {
    ++mSiteWalks;
    mLastOperation = iOperation;
    mLastCount = iIndex;
    mpLastPrompts = oppPrompt;
    // Whether the instances were locked while the sites were walked.
    CQRVPromptInstance* lpFirst = GetPromptInstances() != nullptr ? GetPromptInstances()->GetInstance(0) : nullptr;
    mLockedDuringWalk = lpFirst != nullptr && lpFirst->mIsLocked;
    return mSitesAnswer;
  }
  void IteratePromptDependents(HRESULT& ioResult, ICQRVResolutionWorkspace* ipWorkspace) override {
    ++mDependentsWalks;
    mpWorkspace = ipWorkspace;
    ioResult = mDependentsResult;
  }
  void DropPromptInstances() { QRVObjectParts::hDropPart(GetBuffer(), mPromptInstancesPtr); }

  // The object lives in its buffer and is never destroyed: no heap members.
  int mSiteWalks = 0;
  EnumQRVPromptOperation mLastOperation = QrvPromptOperationReserved;
  int mLastCount = -1;
  ICQRVPrompt** mpLastPrompts = nullptr;
  bool mLockedDuringWalk = false;
  int mSitesAnswer = 0;
  int mDependentsWalks = 0;
  ICQRVResolutionWorkspace* mpWorkspace = nullptr;
  HRESULT mDependentsResult = S_OK;
};

class ObjectPromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.SetContentSource(&mContent);
  }
  void TearDown() override {
    for (CComObjectFirstClass<PromptObject>* lpObject : mObjects) lpObject->Release();
    ObjectServer::gModuleMainPtr.Detach();
  }

  // A loaded stand-alone object of the type, ended by the fixture.
  CComObjectFirstClass<PromptObject>* Make(EnumQRVObjectType iType = QrvTypeFilter, bool iWithServer = false) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    mpState = new (lpBuffer) PromptState(lpBuffer, iWithServer ? &mServer : nullptr);
    CComObjectFirstClass<PromptObject>* lpObject = nullptr;
    CComObjectFirstClass<PromptObject>::CreateInstance(&lpObject, mpState);
    lpObject->SetType(iType);
    lpObject->SetID(MakeID(static_cast<unsigned>(mObjects.size() + 1)));
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->SetState(QrvStateDefnLoaded | QrvStateBrowserLoaded);
    mObjects.push_back(lpObject);
    return lpObject;
  }

  RecordingInstance* Attach(CQRVObjectInfo* ipObject, unsigned iPrompt, int iHolds) {
    CQRVPromptInstances* lpInstances = ipObject->GetPromptInstances();
    auto* lpInstance = new (ipObject->GetBuffer()) CComSubjectObject<RecordingInstance>(ipObject);
    lpInstance->SetPromptReference(KCOMShared::CQRVReferenceKey(MakeID(iPrompt), QrvTypePrompt, GUID_NULL,
                                                                QrvReferenceStrong),
                                   3);
    lpInstance->mRefCount = iHolds;
    lpInstances->AttachInstance(lpInstance);
    return lpInstance;
  }

  CQRVContentServer mContent;
  LocalObjectServer mServer;
  PromptState* mpState = nullptr;
  std::vector<CComObjectFirstClass<PromptObject>*> mObjects;
};

TEST_F(ObjectPromptsTest, BothFacesHandOutTheInstancesOfAPromptableObjectWithAReferenceOnTheObject) {
  CComObjectFirstClass<PromptObject>* lpObject = Make();
  const ULONG lBefore = lpObject->GetInternalRefCount();

  IQRVPrompts* lpPublic = nullptr;
  ASSERT_EQ(lpObject->get_Prompts(&lpPublic), S_OK);
  EXPECT_EQ(lpPublic, static_cast<IQRVPrompts*>(lpObject->GetPromptInstances()));
  EXPECT_EQ(mpState->mLastRights, 4);
  ICQRVPrompts* lpInternal = nullptr;
  ASSERT_EQ(lpObject->get_Prompts(&lpInternal), S_OK);
  EXPECT_EQ(lpInternal, static_cast<ICQRVPrompts*>(lpObject->GetPromptInstances()));
  EXPECT_EQ(lpObject->GetInternalRefCount(), lBefore + 2);
  lpPublic->Release();
  lpInternal->Release();
  EXPECT_EQ(lpObject->GetInternalRefCount(), lBefore);

  EXPECT_EQ(lpObject->get_Prompts(static_cast<IQRVPrompts**>(nullptr)), E_POINTER);
  EXPECT_EQ(lpObject->get_Prompts(static_cast<ICQRVPrompts**>(nullptr)), E_POINTER);
}

TEST_F(ObjectPromptsTest, OnlyThePublicFaceCreatesMissingInstances) {
  CComObjectFirstClass<PromptObject>* lpObject = Make();
  lpObject->DropPromptInstances();

  ICQRVPrompts* lpInternal = reinterpret_cast<ICQRVPrompts*>(1);
  EXPECT_EQ(lpObject->get_Prompts(&lpInternal), S_OK);
  EXPECT_EQ(lpInternal, nullptr);
  EXPECT_EQ(lpObject->GetPromptInstances(), nullptr);

  IQRVPrompts* lpPublic = nullptr;
  ASSERT_EQ(lpObject->get_Prompts(&lpPublic), S_OK);
  ASSERT_NE(lpPublic, nullptr);
  EXPECT_EQ(lpPublic, static_cast<IQRVPrompts*>(lpObject->GetPromptInstances()));
  lpPublic->Release();
}

TEST_F(ObjectPromptsTest, AnObjectThatCannotCarryPromptsAnswersNullAndReportsOnlyWhenAsked) {
  CComObjectFirstClass<PromptObject>* lpObject = Make(QrvTypeFolder);
  IQRVPrompts* lpPublic = reinterpret_cast<IQRVPrompts*>(1);
  EXPECT_EQ(lpObject->get_Prompts(&lpPublic), S_OK);
  EXPECT_EQ(lpPublic, nullptr);
  ICQRVPrompts* lpInternal = reinterpret_cast<ICQRVPrompts*>(1);
  EXPECT_EQ(lpObject->get_Prompts(&lpInternal), S_OK);
  EXPECT_EQ(lpInternal, nullptr);

  CQRVPromptInstances* lpInstances = nullptr;
  EXPECT_EQ(lpObject->GetPromptInstancesC(&lpInstances, false, true), S_OK);
  EXPECT_EQ(lpInstances, nullptr);
  EXPECT_EQ(lpObject->GetPromptInstancesC(&lpInstances, true, true), RESSVR_E_NOT_PROMPTABLE);
  EXPECT_EQ(lpInstances, nullptr);
}

TEST_F(ObjectPromptsTest, ThePublicFaceFailsOnTheAccessCheckBeforeLookingAtInstances) {
  CComObjectFirstClass<PromptObject>* lpObject = Make();
  lpObject->DropPromptInstances();
  mpState->mAccessResult = kAccessDenied;
  IQRVPrompts* lpPublic = reinterpret_cast<IQRVPrompts*>(1);
  EXPECT_EQ(lpObject->get_Prompts(&lpPublic), kAccessDenied);
  EXPECT_EQ(lpPublic, nullptr);
  EXPECT_EQ(lpObject->GetPromptInstances(), nullptr);
}

TEST_F(ObjectPromptsTest, ADeletedObjectFailsItsStateCheckEverywhere) {
  CComObjectFirstClass<PromptObject>* lpObject = Make();
  lpObject->SetState(lpObject->GetState() | QrvStateDeleted);
  const HRESULT kDeleted = static_cast<HRESULT>(0x8004115C);
  int lDummy = 0;
  IQRVPrompts* lpPublic = nullptr;
  EXPECT_EQ(lpObject->get_Prompts(&lpPublic), kDeleted);
  EXPECT_EQ(lpObject->ResolvePrompts(Workspace(lDummy)), kDeleted);
  EXPECT_EQ(lpObject->ResolveDependentsNoPrompts(Workspace(lDummy)), kDeleted);
  EXPECT_EQ(lpObject->ResolveDependents(Workspace(lDummy)), kDeleted);
  EXPECT_EQ(mpState->mAccessChecks, 0);
  EXPECT_EQ(lpObject->mDependentsWalks, 0);
}

TEST_F(ObjectPromptsTest, SubstituteWalksTheSitesWithLockedInstancesAndCleansUpByType) {
  struct Case {
    EnumQRVObjectType mType;
    int mRemaining;
  } const kCases[] = {
      {QrvTypeFilter, 1}, {QrvTypeMetric, 1}, {QrvTypeReportDefinition, 2}, {QrvTypeDocumentDefinition, 2}};
  for (const Case& lCase : kCases) {
    CComObjectFirstClass<PromptObject>* lpObject = Make(lCase.mType);
    RecordingInstance* lpUnheld = Attach(lpObject, 1, 0);
    RecordingInstance* lpHeld = Attach(lpObject, 2, 1);
    lpObject->mSitesAnswer = 7;
    ICQRVPrompt* lPrompts[2] = {nullptr, nullptr};

    EXPECT_EQ(lpObject->Substitute(2, lPrompts), 7) << lCase.mType;
    EXPECT_EQ(lpObject->mSiteWalks, 1);
    EXPECT_EQ(lpObject->mLastOperation, QrvPromptOperationSubstitute);
    EXPECT_EQ(lpObject->mLastCount, 2);
    EXPECT_EQ(lpObject->mpLastPrompts, lPrompts);
    EXPECT_TRUE(lpObject->mLockedDuringWalk) << lCase.mType;
    EXPECT_FALSE(lpHeld->mIsLocked);
    CQRVPromptInstances* lpInstances = lpObject->GetPromptInstances();
    ASSERT_EQ(lpInstances->Count(), lCase.mRemaining) << lCase.mType;
    if (lCase.mRemaining == 1) {
      EXPECT_EQ(lpInstances->GetInstance(0), lpHeld);
      EXPECT_EQ(lpHeld->mIndex, 0);
      EXPECT_TRUE(lpUnheld->IsDeleted());
    }
  }
}

TEST_F(ObjectPromptsTest, AFailingSiteWalkStillUnlocksAndCleansUp) {
  CComObjectFirstClass<PromptObject>* lpObject = Make();
  RecordingInstance* lpUnheld = Attach(lpObject, 1, 0);
  lpObject->mSitesAnswer = kFailure;
  EXPECT_EQ(lpObject->Substitute(0, nullptr), kFailure);
  EXPECT_FALSE(lpUnheld->mIsLocked);
  EXPECT_EQ(lpObject->GetPromptInstances()->Count(), 0);
  // A single null prompt is not asked what it is: the sites are substituted.
  ICQRVPrompt* lpNone = nullptr;
  lpObject->Substitute(1, &lpNone);
  EXPECT_EQ(lpObject->mSiteWalks, 2);
  EXPECT_EQ(lpObject->mLastOperation, QrvPromptOperationSubstitute);
}

// A prompt pointer that answers the kind the test gives it.
class KindPrompt : public ICQRVPrompt {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT get_PromptObjectType(EnumQRVPromptObjectType* opType) override {
    *opType = mType;
    return mResult;
  }
  EnumQRVPromptObjectType mType = QrvPromptTypeQuestion;
  HRESULT mResult = S_OK;
};

TEST_F(ObjectPromptsTest, OnePromptThatIsNoQuestionOnlyAwakensTheSites) {
  struct Case {
    const char* mpName;
    EnumQRVPromptObjectType mType;  // QrvPromptTypeReserved: a real prompt instance
    HRESULT mKindResult;
    int mAnswer;
    int mWalks;
    EnumQRVPromptOperation mOperation;
    bool mLocked;
    int mRemaining;
  } const kCases[] = {
      {"instance", QrvPromptTypeReserved, S_OK, 7, 1, QrvPromptOperationAwaken, false, 2},
      {"prompt", QrvPromptTypeObject, S_OK, 7, 1, QrvPromptOperationAwaken, false, 2},
      {"blank question", QrvPromptTypeBlankQuestion, S_OK, 7, 1, QrvPromptOperationAwaken, false, 2},
      {"question", QrvPromptTypeQuestion, S_OK, 7, 1, QrvPromptOperationSubstitute, true, 1},
      {"kind unknown", QrvPromptTypeInstance, kFailure, kFailure, 0, QrvPromptOperationReserved, false, 2},
  };
  for (const Case& lCase : kCases) {
    CComObjectFirstClass<PromptObject>* lpObject = Make();
    RecordingInstance* lpUnheld = Attach(lpObject, 1, 0);
    RecordingInstance* lpHeld = Attach(lpObject, 2, 1);
    lpObject->mSitesAnswer = 7;
    KindPrompt lKind;
    lKind.mType = lCase.mType;
    lKind.mResult = lCase.mKindResult;
    ICQRVPrompt* lpPrompt = &lKind;
    if (lCase.mType == QrvPromptTypeReserved) {
      ICQRVGovernor* lpGovernorFace = lpHeld;
      ASSERT_EQ(lpGovernorFace->QueryInterface(IID_ICQRVPrompt, reinterpret_cast<void**>(&lpPrompt)), S_OK);
      EXPECT_EQ(lpPrompt, static_cast<ICQRVPrompt*>(lpHeld));
      lpPrompt->Release();
    }

    EXPECT_EQ(lpObject->Substitute(1, &lpPrompt), lCase.mAnswer) << lCase.mpName;
    EXPECT_EQ(lpObject->mSiteWalks, lCase.mWalks) << lCase.mpName;
    EXPECT_EQ(lpObject->mLastOperation, lCase.mOperation) << lCase.mpName;
    EXPECT_EQ(lpObject->mLockedDuringWalk, lCase.mLocked) << lCase.mpName;
    EXPECT_EQ(lpObject->GetPromptInstances()->Count(), lCase.mRemaining) << lCase.mpName;
    if (lCase.mWalks == 1) EXPECT_EQ(lpObject->mLastCount, 1) << lCase.mpName;
    EXPECT_FALSE(lpUnheld->mIsLocked);
  }
}

TEST_F(ObjectPromptsTest, PromptsAndInstancesSayWhatTheyAre) {
  CComObjectFirstClass<PromptObject>* lpObject = Make();
  RecordingInstance* lpInstance = Attach(lpObject, 1, 1);
  EnumQRVPromptObjectType lType = QrvPromptTypeReserved;
  EXPECT_EQ(lpInstance->get_PromptObjectType(&lType), S_OK);
  EXPECT_EQ(lType, QrvPromptTypeInstance);
  EXPECT_EQ(lpInstance->get_PromptObjectType(nullptr), E_INVALIDARG);

  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  StateObjectDouble* lpState = new (lpBuffer) StateObjectDouble(lpBuffer, nullptr);
  CComObjectFirstClass<CQRVPrompt>* lpPrompt = nullptr;
  CComObjectFirstClass<CQRVPrompt>::CreateInstance(&lpPrompt, lpState);
  lpPrompt->SetID(MakeID(90));
  lpPrompt->LeanObjectInit();
  lpPrompt->AddRef();
  ICQRVPrompt* lpFace = nullptr;
  ASSERT_EQ(lpPrompt->QueryInterface(IID_ICQRVPrompt, reinterpret_cast<void**>(&lpFace)), S_OK);
  lType = QrvPromptTypeReserved;
  EXPECT_EQ(lpFace->get_PromptObjectType(&lType), S_OK);
  EXPECT_EQ(lType, QrvPromptTypeObject);
  EXPECT_EQ(lpFace->get_PromptObjectType(nullptr), E_INVALIDARG);
  lpFace->Release();
  lpPrompt->Release();
}

TEST_F(ObjectPromptsTest, ResolutionRejectsANullWorkspace) {
  CComObjectFirstClass<PromptObject>* lpObject = Make();
  EXPECT_EQ(lpObject->ResolvePrompts(nullptr), E_INVALIDARG);
  EXPECT_EQ(lpObject->ResolveDependentsNoPrompts(nullptr), E_INVALIDARG);
  EXPECT_EQ(lpObject->ResolveDependents(nullptr), E_INVALIDARG);
  EXPECT_EQ(lpObject->mDependentsWalks, 0);
}

TEST_F(ObjectPromptsTest, ResolveDependentsPassesTheWorkspaceToInstancesThenToTheDefinition) {
  CComObjectFirstClass<PromptObject>* lpObject = Make();
  RecordingInstance* lpInstance = Attach(lpObject, 1, 1);
  const ULONG lBefore = lpObject->GetInternalRefCount();
  int lDummy = 0;
  lpObject->mDependentsResult = S_FALSE;
  EXPECT_EQ(lpObject->ResolveDependents(Workspace(lDummy)), S_OK);
  EXPECT_EQ(lpInstance->mpWorkspace, Workspace(lDummy));
  EXPECT_EQ(lpObject->mpWorkspace, Workspace(lDummy));
  EXPECT_EQ(lpObject->GetInternalRefCount(), lBefore);

  // The definition's own walk answers as it is, positive answers included.
  EXPECT_EQ(lpObject->ResolveDependentsNoPrompts(Workspace(lDummy)), S_FALSE);

  // A failing instance stops before the definition is walked.
  lpInstance->mResult = kFailure;
  const int lWalks = lpObject->mDependentsWalks;
  EXPECT_EQ(lpObject->ResolveDependents(Workspace(lDummy)), kFailure);
  EXPECT_EQ(lpObject->mDependentsWalks, lWalks);
  EXPECT_EQ(lpObject->GetInternalRefCount(), lBefore);
}

TEST_F(ObjectPromptsTest, AnObjectSharedInTheServerIsNotResolved) {
  struct Case {
    bool mServer;
    int mState;
    bool mResolved;
  } const kCases[] = {
      {true, QrvStateMultiThreaded, false},
      {true, 0, true},
      {false, QrvStateMultiThreaded, true},
  };
  for (const Case& lCase : kCases) {
    mContent.mIsServerComponent = lCase.mServer;
    CComObjectFirstClass<PromptObject>* lpObject = Make(QrvTypeFilter, true);
    lpObject->SetState(lpObject->GetState() | lCase.mState);
    RecordingInstance* lpInstance = Attach(lpObject, 1, 1);
    int lDummy = 0;
    EXPECT_EQ(lpObject->ResolvePrompts(Workspace(lDummy)), S_OK);
    EXPECT_EQ(lpInstance->mpWorkspace != nullptr, lCase.mResolved) << lCase.mServer << " " << lCase.mState;
  }
}

class PromptsXMLTest : public ObjectPromptsTest {
 protected:
  void SetUp() override {
    ObjectPromptsTest::SetUp();
    ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                     reinterpret_cast<void**>(&mContext)));
    ASSERT_EQ(S_OK, mContext->get_Document(&mDocument));
    ASSERT_EQ(S_OK, mContext->CreateChildElement(mDocument, L"oi", &mRoot));
    ASSERT_EQ(S_OK, mContext->CreateChildElement(mRoot, L"parent", &mParent));
    ASSERT_EQ(S_OK, mContext->put_CurrentNode(mRoot));
  }
  std::wstring Xml(IDispatch* ipNode) {
    CComQIPtr<MSXML20::IXMLDOMNode> lNode(ipNode);
    CComBSTR lXml;
    if (!lNode || lNode->get_xml(&lXml) != S_OK) return L"?";
    return std::wstring(static_cast<BSTR>(lXml));
  }
  CComPtr<ICQRVXMLContext> mContext;
  CComPtr<IDispatch> mDocument, mRoot, mParent;
};

TEST_F(PromptsXMLTest, InstancesAreWrittenUnderTheParentAndTheCurrentNodeComesBack) {
  CComObjectFirstClass<PromptObject>* lpObject = Make();
  EXPECT_EQ(lpObject->SavePromptInstancesToXML(nullptr, nullptr), E_INVALIDARG);
  // No instances: nothing written.
  EXPECT_EQ(lpObject->SavePromptInstancesToXML(mContext, mParent), S_OK);
  EXPECT_EQ(Xml(mRoot), L"<oi><parent/></oi>");

  Attach(lpObject, 1, 1);
  Attach(lpObject, 2, 1);
  EXPECT_EQ(lpObject->SavePromptInstancesToXML(mContext, mParent), S_OK);
  EXPECT_EQ(Xml(mRoot), L"<oi><parent><prompt_instances cn=\"2\"><pi/><pi/></prompt_instances></parent></oi>");
  CComPtr<IDispatch> lCurrent;
  ASSERT_EQ(mContext->get_CurrentNode(&lCurrent), S_OK);
  EXPECT_EQ(Xml(lCurrent), Xml(mRoot));

  // Without a parent they go under the current node.
  EXPECT_EQ(lpObject->SavePromptInstancesToXML(mContext, nullptr), S_OK);
  EXPECT_NE(Xml(mRoot).find(L"</parent><prompt_instances cn=\"2\">"), std::wstring::npos);
}

TEST_F(PromptsXMLTest, AnObjectWithoutPromptsWritesNothing) {
  CComObjectFirstClass<PromptObject>* lpObject = Make(QrvTypeFolder);
  EXPECT_EQ(lpObject->SavePromptInstancesToXML(mContext, mParent), S_OK);
  EXPECT_EQ(Xml(mRoot), L"<oi><parent/></oi>");
}

}  // namespace
}  // namespace objectprompts_test
