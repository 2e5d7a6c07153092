#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "COM/OleAuto.h"
#include "GovernorFake.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVObject/ComSubjectObject.h"

namespace qrvobject_test {
namespace {

using Part = CComSubjectObject<TestPart>;

// An owner with a chain of three nested parts, each placed in the owner's buffer.
class SecondClassObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    gpJournal = &mJournal;
    mpOwner = new FakeOwner(mJournal);
    mpOwner->AddRef();
    mpTop = hMakePart(mpOwner, 1);
    mpMiddle = hMakePart(mpTop, 2);
    mpDeep = hMakePart(mpMiddle, 3);
    mJournal.clear();
  }
  void TearDown() override {
    if (mpOwner != nullptr) mpOwner->Release();
    gpJournal = nullptr;
    ObjectServer::gModuleMainPtr.Detach();
  }
  Part* hMakePart(CQRVGovernor* ipGovernor, int iTag) {
    Part* lpPart = new (ipGovernor->GetBuffer()) Part(ipGovernor);
    lpPart->mTag = iTag;
    return lpPart;
  }

  Journal mJournal;
  FakeOwner* mpOwner = nullptr;
  Part* mpTop = nullptr;
  Part* mpMiddle = nullptr;
  Part* mpDeep = nullptr;
};

struct GovernorQuestion {
  const char* mName;
  // What the owner notes when asked.
  const char* mNote;
  std::function<std::intptr_t(CQRVGovernor&)> mAsk;
};

std::intptr_t hAddress(const void* ip) { return reinterpret_cast<std::intptr_t>(ip); }

const GovernorQuestion kQuestions[] = {
    {"GovernorLock", "GovernorLock", [](CQRVGovernor& g) { return g.GovernorLock(), std::intptr_t{0}; }},
    {"GovernorUnlock", "GovernorUnlock", [](CQRVGovernor& g) { return g.GovernorUnlock(), std::intptr_t{0}; }},
    {"FindObjectH", "FindObjectH 9 3 true",
     [](CQRVGovernor& g) {
       GUID lID{9, 0, 0, {}};
       GUID lProject{};
       CQRVObjectInfo* lpFound = nullptr;
       HRESULT hr = g.FindObjectH(lID, static_cast<EnumQRVObjectType>(3), &lpFound, &lProject);
       return hAddress(lpFound) ^ hr;
     }},
    {"HolderContextFindReference", "HolderContextFindReference 6",
     [](CQRVGovernor& g) {
       ICQRVObjectInfo* lpFound = nullptr;
       HRESULT hr = g.HolderContextFindReference(*hMarker<KCOMShared::CQRVReferenceKey>(6), 6, &lpFound);
       return hAddress(lpFound) ^ hr;
     }},
    {"MakeDirty", "MakeDirty 512", [](CQRVGovernor& g) { return std::intptr_t{g.MakeDirty(0x200)}; }},
    {"CheckAccess", "CheckAccess 5 true false",
     [](CQRVGovernor& g) {
       bool lDenied = false;
       HRESULT hr = g.CheckAccess(nullptr, 5, true, false, &lDenied);
       return std::intptr_t{hr} + (lDenied ? 0x10000 : 0);
     }},
    {"Checks", "Checks true 3 2",
     [](CQRVGovernor& g) { return std::intptr_t{g.Checks(true, 3, static_cast<EnumChecksOperations>(2))}; }},
    {"Visible", "Visible true", [](CQRVGovernor& g) { return std::intptr_t{g.Visible(nullptr, true)}; }},
    {"AddDependent", "AddDependent 77 4",
     [](CQRVGovernor& g) {
       GUID lID{77, 0, 0, {}};
       return std::intptr_t{g.AddDependent(&lID, static_cast<EnumQRVObjectType>(4))};
     }},
    {"GetSource", "GetSource", [](CQRVGovernor& g) { return hAddress(g.GetSource()); }},
    {"GetPromptInstancesC", "GetPromptInstancesC false true",
     [](CQRVGovernor& g) {
       CQRVPromptInstances* lpInstances = nullptr;
       HRESULT hr = g.GetPromptInstancesC(&lpInstances, false, true);
       return hAddress(lpInstances) ^ hr;
     }},
    {"SetLoadState", "SetLoadState 8", [](CQRVGovernor& g) { return std::intptr_t{g.SetLoadState(8)}; }},
    {"MakeZombie", "MakeZombie", [](CQRVGovernor& g) { return g.MakeZombie(), std::intptr_t{0}; }},
    {"getID", "getID", [](CQRVGovernor& g) { return std::intptr_t{g.getID().Data1}; }},
    {"getType", "getType", [](CQRVGovernor& g) { return std::intptr_t{g.getType()}; }},
    {"MakeExtendedType", "MakeExtendedType 1",
     [](CQRVGovernor& g) {
       std::set<GUID> lObjects{GUID{1, 0, 0, {}}};
       return std::intptr_t{g.MakeExtendedType(nullptr, lObjects)};
     }},
    {"GetInfo", "GetInfo", [](CQRVGovernor& g) { return hAddress(g.GetInfo()); }},
    {"GetFormatCollectionC", "GetFormatCollectionC true",
     [](CQRVGovernor& g) { return hAddress(g.GetFormatCollectionC(true)); }},
    {"GetFormatIndexMap", "GetFormatIndexMap", [](CQRVGovernor& g) { return hAddress(g.GetFormatIndexMap()); }},
    {"GetFormatIDPointersMap", "GetFormatIDPointersMap",
     [](CQRVGovernor& g) { return hAddress(g.GetFormatIDPointersMap()); }},
    {"GetBuffer", "GetBuffer", [](CQRVGovernor& g) { return hAddress(g.GetBuffer()); }},
    {"GetContainerState", "GetContainerState", [](CQRVGovernor& g) { return std::intptr_t{g.GetContainerState()}; }},
};

TEST_F(SecondClassObjectTest, EveryQuestionOfADeepPartIsAnsweredByTheOwnerAtTheTop) {
  for (const GovernorQuestion& lQuestion : kQuestions) {
    SCOPED_TRACE(lQuestion.mName);
    const std::intptr_t lFromOwner = lQuestion.mAsk(*mpOwner);
    mJournal.clear();
    EXPECT_EQ(lQuestion.mAsk(*mpDeep), lFromOwner);
    EXPECT_EQ(mJournal, Journal{lQuestion.mNote});
    mJournal.clear();
  }
}

TEST_F(SecondClassObjectTest, GetGovernorHandsOutTheOwnerWithAReference) {
  ICQRVObjectInfo* lpInfo = nullptr;
  ASSERT_EQ(mpDeep->get_Governor(&lpInfo), S_OK);
  EXPECT_EQ(lpInfo, static_cast<ICQRVObjectInfo*>(mpOwner));
  EXPECT_EQ(mpOwner->Count(), 2);
  lpInfo->Release();
  EXPECT_EQ(mpOwner->Count(), 1);
  EXPECT_EQ(mpDeep->get_Governor(nullptr), E_POINTER);
}

TEST_F(SecondClassObjectTest, ReferencesOnAPartAreReferencesOnTheOwner) {
  ITestPart* lpPart = mpMiddle;
  EXPECT_EQ(lpPart->AddRef(), 2u);
  EXPECT_EQ(mpOwner->Count(), 2);
  EXPECT_EQ(lpPart->Release(), 1u);
  EXPECT_EQ(mpOwner->Count(), 1);
  EXPECT_EQ(static_cast<long>(mpMiddle->m_dwRef), 0);
}

TEST_F(SecondClassObjectTest, ThePartsLastReleaseEndsTheOwner) {
  ITestPart* lpPart = mpDeep;
  lpPart->AddRef();
  mpOwner->Release();
  mpOwner = nullptr;
  EXPECT_TRUE(mJournal.empty());
  lpPart->Release();
  EXPECT_EQ(mJournal, Journal{"owner ended"});
}

struct LookupCase {
  const char* mName;
  IID mIID;
  HRESULT mExpected;
};

TEST_F(SecondClassObjectTest, APartAnswersOnlyItsOwnInterfaces) {
  const LookupCase kCases[] = {
      {"its interface", IID_ICQRVCollection, S_OK},
      {"IUnknown", IID_IUnknown, S_OK},
      {"the owner's interface", IID_ICQRVObjectInfo, E_NOINTERFACE},
      {"the governor protocol", IID_ICQRVGovernor, E_NOINTERFACE},
  };
  for (const LookupCase& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    void* lpAnswer = nullptr;
    EXPECT_EQ(mpDeep->QueryInterface(lCase.mIID, &lpAnswer), lCase.mExpected);
    if (lCase.mExpected != S_OK) {
      EXPECT_EQ(lpAnswer, nullptr);
      continue;
    }
    // The part's own first interface, never the owner's, counted on the owner.
    EXPECT_EQ(lpAnswer, static_cast<ITestPart*>(mpDeep));
    EXPECT_EQ(mpOwner->Count(), 2);
    static_cast<IUnknown*>(lpAnswer)->Release();
  }
  EXPECT_EQ(mpDeep->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(SecondClassObjectTest, ARemovedPartIsAZombieUntilItsOwnerEnds) {
  EXPECT_EQ(mpDeep->Touch(), S_OK);
  mpMiddle->MakeZombie(mpDeep, true);
  EXPECT_TRUE(mpDeep->IsDeleted());
  EXPECT_EQ(mpDeep->Touch(), QRV_HR(0x80041008));
  EXPECT_EQ(mpMiddle->Touch(), S_OK);

  IErrorInfo* lpError = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &lpError), S_OK);
  ASSERT_NE(lpError, nullptr);
  GUID lIID{};
  lpError->GetGUID(&lIID);
  EXPECT_EQ(lIID, IID_ICQRVCollection);
  BSTR lText = nullptr;
  lpError->GetDescription(&lText);
  ASSERT_NE(lText, nullptr);
  EXPECT_NE(std::wstring(lText).find(L"Second Class"), std::wstring::npos);
  SysFreeString(lText);
  lpError->Release();

  mJournal.clear();
  mpOwner->Release();
  mpOwner = nullptr;
  EXPECT_EQ(mJournal, (Journal{"lean-destruct 3", "owner ended"}));
}

}  // namespace
}  // namespace qrvobject_test
