// The walk over an object's translated strings, the keys that name them, and
// the maintenance of translations: migration, cleaning and merging.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KRegistry/KRegistry.h"
#include "KResource/Language.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/MultilingualStringWalk.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVMultilingualString/IQRVMultilingualString.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectNormal.h"
#include "StateObjectDouble.h"

namespace objecttranslations_test {
namespace {

using QRVObjectTesting::LocalObjectServer;
using Translations = std::map<int, std::wstring>;

const HRESULT kInvalidKey = QRV_HR(0x80041E6E);
const HRESULT kAccessDenied = QRV_HR(0x80041B0D);
const HRESULT kNoLocaleID = QRV_HR(0x8004245A);
constexpr KGenerics::SemanticTag kCaptionTag = 4000;

GUID MakeID(unsigned iValue) { return GUID{iValue, 0x7A11, 0x11F0, {0x80, 0, 0, 0, 0, 0, 0, 0x66}}; }

// An object type with one translated string in its definition, at index 1 of
// a structure at index 5.
class DefnObject : public CQRVObjectInfo {
 public:
  DefnObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFilter, ipBase), mCaption(ipBase->GetBuffer()) {}
  const IID& HolderContextGetIID() override { return IID_IQRVObjectInfo; }
  int VisitAll(LeanUniversalVisitor& irVisitor, int) override {
    irVisitor.BeginVisitStructure(5, this, kCaptionTag);
    irVisitor.VisitMultilingual(1, &mCaption, GetBuffer());
    irVisitor.EndVisitStructure(5, this, kCaptionTag);
    return VISIT_CONTINUE;
  }
  LeanMultilingualString mCaption;
};
using Wrapped = CComObjectFirstClass<DefnObject>;

// A stand-alone state half whose rights the test refuses.
class TestState : public CQRVObjectNormal {
 public:
  using CQRVObjectNormal::CQRVObjectNormal;
  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool iRaise, bool*) override {
    if ((iRights & mDenied) == 0) return S_OK;
    return iRaise ? kAccessDenied : S_FALSE;
  }
  int mDenied = 0;
};

// Writes down the 1033 text of every string visited.
class LeanRecorder final : public LeanUniversalVisitor {
 public:
  VisitCode VisitMultilingual(int, LeanMultilingualString* ipString, KBase::Buffer*) override {
    mTexts.push_back(ipString->GetTranslationNV(1033).c_str());
    return VISIT_CONTINUE;
  }
  std::vector<std::wstring> mTexts;
};

// A caller's visitor living on the test's stack: it writes down the 1033 text
// of every string and answers mAnswer.
class PublicRecorder final : public IQRVVisitMultilingualString {
 public:
  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    if (!InlineIsEqualGUID(irIID, IID_IUnknown) && !InlineIsEqualGUID(irIID, IID_IDispatch) &&
        !InlineIsEqualGUID(irIID, IID_IQRVVisitMultilingualString))
      return *opp = nullptr, E_NOINTERFACE;
    *opp = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++mReferences); }
  ULONG Release() override { return static_cast<ULONG>(--mReferences); }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT Visit(IQRVMultilingualString* ipString) override {
    BSTR lText = nullptr;
    EXPECT_EQ(ipString->get_Translation(1033, &lText), S_OK);
    mTexts.push_back(lText != nullptr ? lText : L"");
    SysFreeString(lText);
    return mAnswer;
  }
  std::vector<std::wstring> mTexts;
  HRESULT mAnswer = S_OK;
  long mReferences = 0;
};

void Fill(LeanMultilingualString& irString, const Translations& irTexts, KBase::Buffer* ipBuffer) {
  for (const auto& [lLocale, lrText] : irTexts) irString.SetTranslationNV(lLocale, lrText.c_str(), ipBuffer);
}

Translations Dump(const LeanMultilingualString& irString) {
  Translations lResult;
  for (const auto& [lLocale, lpText] : irString.GetTranslations()) lResult[lLocale] = lpText->c_str();
  return lResult;
}

std::wstring Text(ICQRVMultilingualString* ipString) {
  BSTR lText = nullptr;
  ipString->get_TranslationNV(1033, &lText);
  std::wstring lResult = lText != nullptr ? lText : L"";
  SysFreeString(lText);
  return lResult;
}

class ObjectTranslationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.SetContentSource(&mContent);
    mServer.mIsProjectSource = true;
    mServer.mProjectID = MakeID(0x100);
    Locales({1033, 1036}, 1033);
  }
  void TearDown() override {
    for (Wrapped* lpObject : mObjects) lpObject->Release();
    EXPECT_EQ(mServer.mReferences, 0);
    KResource::SetThreadLanguageID(0);
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }

  void Locales(const std::vector<int>& irLocales, int iPrimary) {
    mServer.mMetadataLocales = KCOMShared::Locales();
    for (int lLocale : irLocales) mServer.mMetadataLocales.Add(lLocale);
    mServer.mMetadataLocales.SetPrimary(iPrimary);
  }

  // A stand-alone object with every part loaded and clean, released by the fixture.
  Wrapped* Make(unsigned iID, EnumQRVObjectType iType = QrvTypeReportDefinition) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    auto* lpState = new (lpBuffer) TestState(lpBuffer, &mServer);
    Wrapped* lpObject = nullptr;
    Wrapped::CreateInstance(&lpObject, lpState);
    lpObject->SetType(iType);
    lpObject->SetID(MakeID(iID));
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->SetState(QrvStateTotalObjectLoaded);
    lpState->mPrimaryLocale = 1033;
    mObjects.push_back(lpObject);
    return lpObject;
  }
  static TestState* State(Wrapped* ipObject) { return static_cast<TestState*>(ipObject->GetObjectBase()); }

  Wrapped* Member(Wrapped* ipContainer, unsigned iID) {
    auto* lpState = new (ipContainer->GetBuffer()) CQRVObjectEmbedded(ipContainer);
    Wrapped* lpMember = nullptr;
    Wrapped::CreateInstance(&lpMember, lpState);
    lpMember->SetType(QrvTypeMetric);
    lpMember->SetID(MakeID(iID));
    lpMember->LeanObjectInit();
    lpMember->SetState(lpMember->GetState() | QrvStateTotalObjectLoaded);
    State(ipContainer)->mEmbeddedFolderPtr->GetMembers().push_back(lpMember);
    ipContainer->SetState(ipContainer->GetState() | QrvStateContainer);
    return lpMember;
  }

  static void Comment(Wrapped* ipObject, const Translations& irTexts) {
    CQRVMultilingualComments* lpComments = State(ipObject)->mCommentsPtr;
    ICQRVMultilingualString* lpNew = nullptr;
    ASSERT_EQ(lpComments->AddMultilingualComment(&lpNew), S_OK);
    lpNew->Release();
    Fill(*lpComments->GetItems().back(), irTexts, ipObject->GetBuffer());
  }
  static Translations CommentAt(Wrapped* ipObject, size_t iIndex) {
    return Dump(*State(ipObject)->mCommentsPtr->GetItems().at(iIndex));
  }

  // A report definition with a name, description, alias, caption and two
  // comments, holding two embedded members that have a name and a caption.
  Wrapped* Sample() {
    Wrapped* lpObject = Make(1);
    KBase::Buffer* lpBuffer = lpObject->GetBuffer();
    Fill(lpObject->GetMultilingualName(), {{1033, L"N"}}, lpBuffer);
    Fill(lpObject->GetMultilingualDescription(), {{1033, L"D"}}, lpBuffer);
    Fill(lpObject->GetMultilingualAlias(), {{1033, L"A"}}, lpBuffer);
    Fill(lpObject->mCaption, {{1033, L"C"}}, lpBuffer);
    Comment(lpObject, {{1033, L"K0"}});
    Comment(lpObject, {{1033, L"K1"}});
    for (unsigned lID : {11u, 12u}) {
      Wrapped* lpMember = Member(lpObject, lID);
      const std::wstring lTag = L"E" + std::to_wstring(lID);
      Fill(lpMember->GetMultilingualName(), {{1033, lTag + L"n"}}, lpBuffer);
      Fill(lpMember->mCaption, {{1033, lTag + L"c"}}, lpBuffer);
    }
    lpObject->SetState(lpObject->GetState() & ~QrvStateDirty);
    return lpObject;
  }

  CQRVContentServer mContent;
  LocalObjectServer mServer;
  std::vector<Wrapped*> mObjects;
};

const std::vector<std::wstring> kOwn = {L"N", L"D", L"A", L"C", L"K0", L"K1"};
const std::vector<std::wstring> kMembers = {L"E11n", L"", L"", L"E11c", L"E12n", L"", L"", L"E12c"};

std::vector<std::wstring> Join(std::vector<std::wstring> iFirst, const std::vector<std::wstring>& irSecond) {
  iFirst.insert(iFirst.end(), irSecond.begin(), irSecond.end());
  return iFirst;
}

// ---------------------------------------------------------------------------
// The walk

TEST_F(ObjectTranslationsTest, LeanWalkVisitsTheStringsTheQualitiesChoose) {
  Wrapped* lpObject = Sample();
  CQRVObjectInfo* lpMember = State(lpObject)->mEmbeddedFolderPtr->GetMembers().front();
  struct Case {
    const char* mName;
    bool mOnMember;
    int mState;  // the container's loaded parts
    int mQualities;
    std::vector<std::wstring> mExpected;
  } const kCases[] = {
      {"no qualities: the object's own strings", false, 0x7F, 0, kOwn},
      {"browser", false, 0x7F, 2, {L"N", L"D"}},
      {"comments", false, 0x7F, 8, {L"K0", L"K1"}},
      {"definition reaches the embedded objects", false, 0x7F, 1, Join({L"A", L"C"}, kMembers)},
      {"embedded objects only", false, 0x7F, 0x200, kMembers},
      {"loaded parts, all loaded", false, 0x7F, 0x800, Join(kOwn, kMembers)},
      {"loaded parts, browser only", false, 0x2, 0x800, {L"N", L"D"}},
      {"member, no qualities: its own strings", true, 0x7F, 0, {L"E11n", L"", L"", L"E11c"}},
      {"member, embedded objects: the container's", true, 0x7F, 0x200, kMembers},
  };
  for (const Case& lCase : kCases) {
    lpObject->SetState(QrvStateContainer | lCase.mState);
    LeanRecorder lRecorder;
    (lCase.mOnMember ? lpMember : lpObject)
        ->IterateMultilingualStrings(lRecorder, static_cast<EnumQRVMultilingualStringQualities>(lCase.mQualities));
    EXPECT_EQ(lRecorder.mTexts, lCase.mExpected) << lCase.mName;
  }
}

TEST_F(ObjectTranslationsTest, PublicWalkHandsStringObjectsToTheCallersVisitor) {
  Wrapped* lpObject = Sample();
  IQRVGenericData* lpData = static_cast<IQRVGenericData*>(lpObject);
  struct Case {
    const char* mName;
    int mQualities;
    HRESULT mAnswer;
    HRESULT mExpected;
    std::vector<std::wstring> mTexts;
  } const kCases[] = {
      {"own strings", 0, S_OK, S_OK, kOwn},
      {"container and embedded objects", 0x300, S_OK, S_OK, Join(kOwn, kMembers)},
      {"embedded objects", 0x200, S_OK, S_OK, kMembers},
      {"a failing visitor stops the walk", 0x300, E_FAIL, E_FAIL, {L"N"}},
  };
  for (const Case& lCase : kCases) {
    PublicRecorder lVisitor;
    lVisitor.mAnswer = lCase.mAnswer;
    EXPECT_EQ(lpData->IterateMultilingualStrings(
                  &lVisitor, static_cast<EnumQRVMultilingualStringQualities>(lCase.mQualities), nullptr),
              lCase.mExpected)
        << lCase.mName;
    EXPECT_EQ(lVisitor.mTexts, lCase.mTexts) << lCase.mName;
    EXPECT_EQ(lVisitor.mReferences, 0) << lCase.mName;
  }
  EXPECT_EQ(lpData->IterateMultilingualStrings(nullptr, QrvMultilingualStringNoQualities, nullptr), E_INVALIDARG);
  EXPECT_EQ(static_cast<ICQRVGenericData*>(lpObject)->IterateMultilingualStrings(
                static_cast<ICQRVVisitMultilingualString*>(nullptr), QrvMultilingualStringNoQualities, nullptr),
            E_NOTIMPL);
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(ObjectTranslationsTest, StringsAreFoundByTheirKeys) {
  Wrapped* lpObject = Sample();
  Wrapped* lpMember = static_cast<Wrapped*>(State(lpObject)->mEmbeddedFolderPtr->GetMembers().front());
  struct Case {
    const wchar_t* mKey;
    bool mOnMember;
    HRESULT mExpected;
    const wchar_t* mText;          // the 1033 text of the string found
    const wchar_t* mSemanticKey;   // its semantic key, hexadecimal
  } const kCases[] = {
      {L"1:0:", false, S_OK, L"N", L"6000:6a:"},
      {L"1:2:", false, S_OK, L"D", L"6000:6a:"},
      {L"0:3:", false, S_OK, L"A", L"6100:6a:"},
      {L"0:5:1:", false, S_OK, L"C", L"6100:fa0:6a:"},
      {L"2:0:0:1:", false, S_OK, L"K1", L"6200:65:1:6a:"},
      {L"2:0:0:0:tail", false, S_OK, L"K0", L"6200:65:1:6a:"},
      {L"0:5:1:", true, S_OK, L"E11c", L"6100:fa0:6a:"},
      {L"1:0", false, kInvalidKey, nullptr, nullptr},
      {L"2:0:0:2:", false, kInvalidKey, nullptr, nullptr},
      {L"10", false, E_INVALIDARG, nullptr, nullptr},
      {nullptr, false, E_INVALIDARG, nullptr, nullptr},
  };
  for (const Case& lCase : kCases) {
    const std::wstring lName = lCase.mKey != nullptr ? lCase.mKey : L"(null)";
    ICQRVMultilingualString* lpString = reinterpret_cast<ICQRVMultilingualString*>(1);
    EXPECT_EQ((lCase.mOnMember ? lpMember : lpObject)->get_MultilingualString(const_cast<wchar_t*>(lCase.mKey), &lpString),
              lCase.mExpected)
        << lName;
    if (lCase.mText == nullptr) {
      EXPECT_EQ(lpString, nullptr) << lName;
      continue;
    }
    ASSERT_NE(lpString, nullptr) << lName;
    EXPECT_EQ(Text(lpString), lCase.mText) << lName;
    IQRVMultilingualString* lpPublic = nullptr;
    ASSERT_EQ(lpString->QueryInterface(IID_IQRVMultilingualString, reinterpret_cast<void**>(&lpPublic)), S_OK);
    BSTR lKey = nullptr;
    EXPECT_EQ(lpPublic->get_SemanticTagKey(&lKey), S_OK);
    EXPECT_STREQ(lKey, lCase.mSemanticKey) << lName;
    SysFreeString(lKey);
    lpPublic->Release();
    lpString->Release();
  }
  EXPECT_EQ(lpObject->get_MultilingualString(const_cast<wchar_t*>(L"1:0:"), static_cast<ICQRVMultilingualString**>(nullptr)),
            E_POINTER);
}

// The unknown-key report names the object by its
// display name (supported primary locale, else stored primary locale), not
// in the caller's effective locale.
TEST_F(ObjectTranslationsTest, UnknownKeyReportNamesTheObjectByItsDisplayName) {
  mServer.mMetadataLocale = 1036;  // every caller sees 1036
  struct Case {
    const char* mName;
    int mStored;
    Translations mNames;
    const wchar_t* mShown;
  } const kCases[] = {
      {"stored and supported", 1033, {{1033, L"Sales"}, {1036, L"Ventes"}}, L"'Sales'"},
      {"stored not supported: the project's primary", 3082, {{1033, L"Sales"}, {3082, L"Ventas"}, {1036, L"Ventes"}},
       L"'Sales'"},
      {"no supported translation: the stored one", 3082, {{3082, L"Ventas"}, {1036, L"Ventes"}}, L"'Ventas'"},
  };
  unsigned lID = 40;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpObject = Make(lID++);
    State(lpObject)->mPrimaryLocale = c.mStored;
    Fill(lpObject->GetMultilingualName(), c.mNames, lpObject->GetBuffer());
    EXPECT_EQ(lpObject->GetDisplayName(), std::wstring(c.mShown).substr(1, std::wcslen(c.mShown) - 2));
    SetErrorInfo(0, nullptr);
    ICQRVMultilingualString* lpString = nullptr;
    EXPECT_EQ(lpObject->get_MultilingualString(const_cast<wchar_t*>(L"9:9:"), &lpString), kInvalidKey);
    IErrorInfo* lpError = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &lpError), S_OK);
    ASSERT_NE(lpError, nullptr);
    BSTR lText = nullptr;
    lpError->GetDescription(&lText);
    const std::wstring lDescription = lText != nullptr ? lText : L"";
    SysFreeString(lText);
    lpError->Release();
    EXPECT_NE(lDescription.find(c.mShown), std::wstring::npos) << std::string(lDescription.begin(), lDescription.end());
    EXPECT_EQ(lDescription.find(L"Ventes"), std::wstring::npos);
  }
}

TEST_F(ObjectTranslationsTest, PublicLookupAndMergeAskForRights) {
  Wrapped* lpObject = Sample();
  Wrapped* lpSource = Make(2);
  Fill(lpSource->GetMultilingualName(), {{1036, L"F"}}, lpSource->GetBuffer());
  IQRVObjectInfo* lpSourceFace = static_cast<IQRVObjectInfo*>(lpSource);
  struct Case {
    const char* mName;
    int mDeniedHere;
    int mDeniedOnSource;
    HRESULT mLookup;
    HRESULT mMerge;
  } const kCases[] = {
      {"granted", 0, 0, S_OK, S_OK},
      {"read refused", 4, 0, kAccessDenied, S_OK},
      {"write refused", 8, 0, S_OK, kAccessDenied},
      {"source read refused", 0, 4, S_OK, kAccessDenied},
  };
  for (const Case& lCase : kCases) {
    State(lpObject)->mDenied = lCase.mDeniedHere;
    State(lpSource)->mDenied = lCase.mDeniedOnSource;
    IQRVMultilingualString* lpString = nullptr;
    BSTR lKey = SysAllocString(L"1:0:");
    EXPECT_EQ(lpObject->get_MultilingualString(lKey, &lpString), lCase.mLookup) << lCase.mName;
    SysFreeString(lKey);
    EXPECT_EQ(lpString != nullptr, lCase.mLookup == S_OK) << lCase.mName;
    if (lpString != nullptr) lpString->Release();
    int lCount = -1;
    EXPECT_EQ(lpObject->MergeTranslations(lpSourceFace, QrvMergeTranslationsDefault, 0, nullptr, nullptr, &lCount),
              lCase.mMerge)
        << lCase.mName;
  }
  EXPECT_EQ(lpObject->GetMultilingualName().GetTranslationNV(1036), L"F");
  EXPECT_EQ(lpObject->MergeTranslations(static_cast<IQRVObjectInfo*>(nullptr), QrvMergeTranslationsDefault, 0, nullptr,
                                        nullptr, nullptr),
            E_INVALIDARG);
}

// ---------------------------------------------------------------------------
// Migration and cleaning

TEST_F(ObjectTranslationsTest, MaintenanceMovesAndCleansTranslations) {
  // The machine's legacy default locale for the thread language 1033.
  KRegistry::Key* lpKey = KRegistry::OpenKeyFromRoot(3, L"SOFTWARE\\Quorlandex\\Languages\\1033", true);
  lpKey->SetStringValue(L"LocaleID", L"0x040C");
  lpKey->Delete();
  lpKey = KRegistry::OpenKeyFromRoot(3, L"SOFTWARE\\Quorlandex\\Languages\\1042", true);
  lpKey->SetStringValue(L"LocaleID", L"0xZZ");
  lpKey->Delete();
  auto lAdjustIn = [](LANGID iLanguage) {
    return [iLanguage](CQRVObjectInfo* p) {
      KResource::SetThreadLanguageID(iLanguage);
      const HRESULT hr = p->AdjustActualPrimaryTranslations();
      KResource::SetThreadLanguageID(0);
      return hr;
    };
  };

  struct Case {
    const char* mName;
    std::vector<int> mLocales;
    int mStoredPrimary;
    Translations mNameBefore;
    Translations mMemberBefore;  // an embedded member's name
    std::function<HRESULT(CQRVObjectInfo*)> mRun;
    HRESULT mExpected;
    Translations mNameAfter;
    Translations mMemberAfter;
    int mStoredAfter;
    bool mDirty;
  };
  const Case kCases[] = {
      {"migrate fills the missing destination", {1033, 1036}, 1033, {{1033, L"R"}}, {{1033, L"M"}, {1036, L"MF"}},
       [](CQRVObjectInfo* p) { return p->MigrateTranslations(1033, 1036); }, S_OK, {{1033, L"R"}, {1036, L"R"}},
       {{1033, L"M"}, {1036, L"MF"}}, 1033, false},
      {"migrate into a non-primary locale fills the primary first", {1033, 1036, 3084}, 1033, {{1036, L"F"}}, {},
       [](CQRVObjectInfo* p) { return p->MigrateTranslations(1036, 3084); }, S_OK,
       {{1033, L"F"}, {1036, L"F"}, {3084, L"F"}}, {}, 1033, false},
      {"migrate within one locale", {1033, 1036}, 1033, {{1033, L"R"}}, {},
       [](CQRVObjectInfo* p) { return p->MigrateTranslations(1033, 1033); }, S_OK, {{1033, L"R"}}, {}, 1033, false},
      {"migrate from a sentinel", {1033, 1036}, 1033, {{1033, L"R"}}, {},
       [](CQRVObjectInfo* p) { return p->MigrateTranslations(2048, 1036); }, E_INVALIDARG, {{1033, L"R"}}, {}, 1033,
       false},
      {"unsupported stored primary moves to the project's", {1033, 1036}, 1049, {{1049, L"P"}}, {{1049, L"MP"}},
       [](CQRVObjectInfo* p) { return p->MigrateTranslationsToSupportedPrimaryLocale(); }, S_OK,
       {{1033, L"P"}, {1049, L"P"}}, {{1033, L"MP"}, {1049, L"MP"}}, 1033, false},
      {"supported stored primary stays", {1033, 1036}, 1036, {{1036, L"P"}}, {},
       [](CQRVObjectInfo* p) { return p->MigrateTranslationsToSupportedPrimaryLocale(); }, S_OK, {{1036, L"P"}}, {},
       1036, false},
      {"base locales fill the project's locales", {1033, 2057, 3081}, 1033, {{1033, L"US"}, {2057, L"UK"}},
       {{2057, L"MUK"}}, [](CQRVObjectInfo* p) { return p->MigrateTranslationsFromBaseLocales(nullptr); }, S_OK,
       {{1033, L"US"}, {2057, L"UK"}, {3081, L"US"}}, {{1033, L"MUK"}, {2057, L"MUK"}, {3081, L"MUK"}}, 1033, false},
      {"unsupported translations go, the primary text moves", {1033, 1036}, 1049,
       {{1031, L"X"}, {1036, L"F"}, {1049, L"R"}}, {{1031, L"MX"}},
       [](CQRVObjectInfo* p) { return p->RemoveUnsupportedTranslations(); }, S_OK, {{1033, L"R"}, {1036, L"F"}}, {},
       1033, true},
      {"only primary translations stay", {1033, 1036}, 1033, {{1033, L"N"}, {1036, L"F"}}, {{1036, L"MF"}},
       [](CQRVObjectInfo* p) { return p->ClearNonPrimaryTranslations(); }, S_OK, {{1033, L"N"}}, {}, 1033, false},
      {"the legacy default locale gives the missing primary", {1033, 1036}, 1033, {{1036, L"F"}}, {{1033, L"M"}},
       [](CQRVObjectInfo* p) { return p->AdjustActualPrimaryTranslations(); }, S_OK, {{1033, L"F"}, {1036, L"F"}},
       {{1033, L"M"}}, 1033, false},
      {"no legacy default locale for the thread language", {1033, 1036}, 1033, {{1036, L"F"}}, {}, lAdjustIn(1041),
       kNoLocaleID, {{1036, L"F"}}, {}, 1033, false},
      {"an unreadable legacy default locale", {1033, 1036}, 1033, {{1036, L"F"}}, {}, lAdjustIn(1042), kNoLocaleID,
       {{1036, L"F"}}, {}, 1033, false},
  };
  for (const Case& lCase : kCases) {
    Locales(lCase.mLocales, lCase.mLocales.front());
    Wrapped* lpObject = Make(1);
    Wrapped* lpMember = Member(lpObject, 11);
    State(lpObject)->mPrimaryLocale = lCase.mStoredPrimary;
    Fill(lpObject->GetMultilingualName(), lCase.mNameBefore, lpObject->GetBuffer());
    Fill(lpMember->GetMultilingualName(), lCase.mMemberBefore, lpObject->GetBuffer());
    lpObject->SetState(lpObject->GetState() & ~QrvStateDirty);

    EXPECT_EQ(lCase.mRun(lpObject), lCase.mExpected) << lCase.mName;
    EXPECT_EQ(Dump(lpObject->GetMultilingualName()), lCase.mNameAfter) << lCase.mName;
    EXPECT_EQ(Dump(lpMember->GetMultilingualName()), lCase.mMemberAfter) << lCase.mName;
    EXPECT_EQ(State(lpObject)->mPrimaryLocale, lCase.mStoredAfter) << lCase.mName;
    EXPECT_EQ((lpObject->GetState() & QrvStateDirty) != 0, lCase.mDirty) << lCase.mName;
  }
}

// ---------------------------------------------------------------------------
// Merge

TEST_F(ObjectTranslationsTest, MergeCombinesTheSourcesTranslations) {
  Locales({1033, 1031, 1036}, 1033);
  struct Case {
    const char* mName;
    int mFlags;
    int mLocale;
    EnumQRVObjectType mType;
    Translations mDestination;  // the name; the alias gets the same texts with "a" added
    Translations mSource;
    Translations mNameAfter;
    bool mAliasMerged;
    int mCount;
  } const kCases[] = {
      {"adds where the destination has none", 0, 0, QrvTypeReportDefinition, {{1033, L"N"}},
       {{1033, L"S"}, {1036, L"F"}, {1041, L"J"}}, {{1033, L"N"}, {1036, L"F"}}, true, 2},
      {"from the other side overwrites", 1, 0, QrvTypeReportDefinition, {{1033, L"N"}, {1036, L"X"}},
       {{1033, L"S"}, {1036, L"F"}}, {{1033, L"S"}, {1036, L"F"}}, true, 6},
      {"nullify removes what the source lacks", 4, 0, QrvTypeReportDefinition, {{1033, L"N"}, {1031, L"G"}},
       {{1033, L"S"}, {1036, L"F"}}, {{1033, L"N"}, {1036, L"F"}}, true, 4},
      {"one locale", 0, 1036, QrvTypeReportDefinition, {{1033, L"N"}}, {{1031, L"G"}, {1036, L"F"}},
       {{1033, L"N"}, {1036, L"F"}}, true, 2},
      {"keep: names and descriptions only, the destination wins", 16, 0, QrvTypeReportDefinition, {{1033, L"N"}},
       {{1033, L"S"}, {1036, L"F"}}, {{1033, L"N"}, {1036, L"F"}}, false, 1},
      {"overwrite: equal texts are not stored again", 8, 0, QrvTypeReportDefinition, {{1033, L"N"}, {1036, L"F"}},
       {{1033, L"S"}, {1036, L"F"}}, {{1033, L"S"}, {1036, L"F"}}, false, 1},
      {"a shortcut keeps its primary locale", 0, 0, QrvTypeShortcut, {{1036, L"X"}}, {{1033, L"S"}, {1036, L"F"}},
       {{1036, L"X"}}, true, 0},
  };
  for (const Case& lCase : kCases) {
    Wrapped* lpObject = Make(1, lCase.mType);
    Wrapped* lpSource = Make(1, lCase.mType);
    auto lAlias = [](const Translations& irTexts) {
      Translations lResult;
      for (const auto& [lLocale, lrText] : irTexts) lResult[lLocale] = lrText + L"a";
      return lResult;
    };
    Fill(lpObject->GetMultilingualName(), lCase.mDestination, lpObject->GetBuffer());
    Fill(lpObject->GetMultilingualAlias(), lAlias(lCase.mDestination), lpObject->GetBuffer());
    Fill(lpSource->GetMultilingualName(), lCase.mSource, lpSource->GetBuffer());
    Fill(lpSource->GetMultilingualAlias(), lAlias(lCase.mSource), lpSource->GetBuffer());
    lpObject->SetState(lpObject->GetState() & ~QrvStateDirty);

    int lCount = -1;
    EXPECT_EQ(lpObject->MergeTranslations(static_cast<ICQRVObjectInfo*>(lpSource),
                                          static_cast<EnumQRVMergeTranslations>(lCase.mFlags), lCase.mLocale, &lCount,
                                          nullptr, nullptr),
              S_OK)
        << lCase.mName;
    EXPECT_EQ(Dump(lpObject->GetMultilingualName()), lCase.mNameAfter) << lCase.mName;
    EXPECT_EQ(Dump(lpObject->GetMultilingualAlias()),
              lAlias(lCase.mAliasMerged ? lCase.mNameAfter : lCase.mDestination))
        << lCase.mName;
    EXPECT_EQ(lCount, lCase.mCount) << lCase.mName;
    EXPECT_EQ((lpObject->GetState() & QrvStateDirty) != 0, lCase.mCount > 0) << lCase.mName;
  }
}

TEST_F(ObjectTranslationsTest, MergeMatchesCommentsByPositionAndMembersById) {
  Wrapped* lpObject = Make(1);
  Wrapped* lpSource = Make(1);
  Comment(lpObject, {{1033, L"d0"}});
  for (const wchar_t* lpText : {L"c0", L"c1", L"c2"}) Comment(lpSource, {{1033, lpText}, {1036, L"f"}});
  Wrapped* lpMember = Member(lpObject, 11);
  Wrapped* lpSourceMember = Member(lpSource, 11);
  Fill(lpMember->GetMultilingualName(), {{1033, L"M"}}, lpObject->GetBuffer());
  Fill(lpSourceMember->GetMultilingualName(), {{1033, L"S"}, {1036, L"MF"}}, lpSource->GetBuffer());

  // Without the whole object the members are left alone.
  int lCount = -1;
  EXPECT_EQ(lpObject->MergeTranslations(static_cast<ICQRVObjectInfo*>(lpSource), QrvMergeTranslationsDefault, 0,
                                        &lCount, nullptr, nullptr),
            S_OK);
  ASSERT_EQ(State(lpObject)->mCommentsPtr->GetItems().size(), 3u);
  EXPECT_EQ(CommentAt(lpObject, 0), (Translations{{1033, L"d0"}, {1036, L"f"}}));
  EXPECT_EQ(CommentAt(lpObject, 2), (Translations{{1033, L"c2"}, {1036, L"f"}}));
  EXPECT_EQ(lCount, 5);
  EXPECT_EQ(Dump(lpMember->GetMultilingualName()), (Translations{{1033, L"M"}}));

  EXPECT_EQ(lpObject->MergeTranslations(static_cast<ICQRVObjectInfo*>(lpSource), QrvMergeTranslationsEntireObject, 0,
                                        &lCount, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(Dump(lpMember->GetMultilingualName()), (Translations{{1033, L"M"}, {1036, L"MF"}}));
  EXPECT_EQ(lCount, 1);
}

}  // namespace
}  // namespace objecttranslations_test
