// Locale resolution of first-class objects and their translated names,
// descriptions and aliases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "LeanHolders/ConcreteElementServices.h"
#include "LeanHolders/ObjectServerServices.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVMultilingualString/IQRVMultilingualString.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVShortcut/QRVShortcutObject.h"
#include "StateObjectDouble.h"

namespace objectnames_test {
namespace {

using QRVObjectTesting::LocalObjectServer;
using QRVObjectTesting::TestObject;

constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80041B0D);
constexpr HRESULT kUnsupportedLocale = static_cast<HRESULT>(0x80041FFC);
constexpr HRESULT kReadOnly = static_cast<HRESULT>(0x8004100D);
constexpr int kNoRuntimeLocale = 127;

GUID MakeID(unsigned iValue) { return GUID{iValue, 0x6C0A, 0x11F0, {0x82, 0, 0, 0, 0, 0, 0, 0x18}}; }
const GUID kProject = MakeID(0x100);
const GUID kConfiguration = MakeID(0x101);

// The text, freed.
std::wstring Take(BSTR iText) {
  std::wstring lText = iText != nullptr ? std::wstring(iText, SysStringLen(iText)) : L"<null>";
  SysFreeString(iText);
  return lText;
}

class FakeRuntime final : public IQRVUserRuntime, public ICQRVUserRuntime {
 public:
  HRESULT QueryInterface(REFIID irIID, void** oppObject) override {
    *oppObject = nullptr;
    if (IsEqualIID(irIID, IID_ICQRVUserRuntime) && mHasInternal)
      *oppObject = static_cast<ICQRVUserRuntime*>(this);
    else if (IsEqualIID(irIID, IID_IUnknown) || IsEqualIID(irIID, IID_IQRVUserRuntime))
      *oppObject = static_cast<IQRVUserRuntime*>(this);
    if (*oppObject == nullptr) return E_NOINTERFACE;
    ++mRefs;
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override { return --mRefs; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_Locale2(const GUID& irProjectID, EnumQRVLocaleFor iFor, int* opLocale) override {
    mAskedProject = irProjectID;
    mAskedFor = iFor;
    *opLocale = mLocale;
    return mResult;
  }
  bool mHasInternal = true;
  int mLocale = kNoRuntimeLocale;
  HRESULT mResult = S_OK;
  GUID mAskedProject = GUID_NULL;
  int mAskedFor = -1;
  ULONG mRefs = 0;
};

// An owning context whose session runtime the test sets.
class FakeOwner final : public ICQRVObjectContextMemberServices {
 public:
  HRESULT QueryInterface(REFIID, void** oppObject) override { return *oppObject = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetUserRuntime(IQRVUserRuntime** oppRuntime) override {
    *oppRuntime = mpRuntime;
    if (mpRuntime != nullptr) mpRuntime->AddRef();
    return mResult;
  }
  HRESULT RegisterMember(ICQRVObjectInfo*) override { return E_NOTIMPL; }
  HRESULT FindMember(const KCOMShared::CQRVReferenceKey&, EnumQRVMemberLookup, int, ICQRVObjectInfo**) override {
    return E_NOTIMPL;
  }
  IQRVUserRuntime* mpRuntime = nullptr;
  HRESULT mResult = S_OK;
};

// A content server that knows the object servers of described projects.
class ProjectsContent : public CQRVContentServer {
 public:
  HRESULT FindObjectSource(const GUID& irProjectID, ICQRVSource** oppSource, CTable**, bool) override {
    *oppSource = nullptr;
    if (mpDescribed == nullptr || irProjectID != mDescribedID) return QRV_HR(0x80041F0B);
    *oppSource = static_cast<ICQRVSource*>(mpDescribed);
    (*oppSource)->AddRef();
    return S_OK;
  }
  CQRVObjectServer* mpDescribed = nullptr;
  GUID mDescribedID = GUID_NULL;
};

// The stand-alone state half with rights the test grants or denies.
class RightsState : public CQRVObjectNormal {
 public:
  using CQRVObjectNormal::CQRVObjectNormal;
  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool iRaise, bool*) override {
    mAskedRights |= iRights;
    if ((iRights & mDenied) == 0) return S_OK;
    return iRaise ? kAccessDenied : S_FALSE;
  }
  int mDenied = 0;
  int mAskedRights = 0;
};

class SetServerProcess {
 public:
  explicit SetServerProcess(short iValue) : mSaved(gIsServerProcess) { gIsServerProcess = iValue; }
  ~SetServerProcess() { gIsServerProcess = mSaved; }

 private:
  short mSaved;
};

class ObjectNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    hProjectServer(mServer, {1031, 1033, 1034, 1036, 2057}, 1033);
    mServer.mpContentSource = &mContent;
    mSavedServerProcess = gIsServerProcess;
  }
  void TearDown() override {
    for (IUnknown* lpObject : mObjects) lpObject->Release();
    gIsServerProcess = mSavedServerProcess;
    EXPECT_EQ(mSession.mRefs, 0u);
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }
  static void hProjectServer(LocalObjectServer& irServer, std::initializer_list<int> iLocales, int iPrimary) {
    irServer.mIsProjectSource = true;
    irServer.mProjectID = kProject;
    irServer.mConfigurationID = kConfiguration;
    for (int lLocale : iLocales) irServer.mMetadataLocales.Add(lLocale);
    irServer.mMetadataLocales.SetPrimary(iPrimary);
  }

  // A stand-alone object of the type with every part loaded, its stored
  // primary locale set and not dirty; kept until the end of the test.
  template <class T = TestObject>
  CComObjectFirstClass<T>* Make(EnumQRVObjectType iType = QrvTypeFilter, int iPrimary = 1033,
                                CQRVObjectServer* ipServer = nullptr) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    RightsState* lpState = new (lpBuffer) RightsState(lpBuffer, ipServer != nullptr ? ipServer : &mServer);
    CComObjectFirstClass<T>* lpObject = nullptr;
    CComObjectFirstClass<T>::CreateInstance(&lpObject, lpState);
    lpObject->SetType(iType);
    lpObject->SetID(MakeID(static_cast<unsigned>(mObjects.size() + 1)));
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpState->mPrimaryLocale = iPrimary;
    lpObject->SetState(QrvStateTotalObjectLoaded);
    mObjects.push_back(static_cast<ICQRVObjectInfo*>(lpObject));
    return lpObject;
  }
  // The session's user sees metadata in the locale (a client process).
  void SeenIn(int iLocale) {
    gIsServerProcess = 0;
    mSession.mLocale = iLocale;
    mContent.mUserRuntime = &mSession;
  }
  static RightsState* State(CQRVObjectInfo* ipObject) { return static_cast<RightsState*>(ipObject->GetObjectBase()); }
  static void Translate(CQRVObjectInfo* ipObject, LeanMultilingualString& irString, int iLocale,
                        const wchar_t* ipText) {
    irString.SetTranslationNV(iLocale, ipText, ipObject->GetBuffer());
  }

  ProjectsContent mContent;
  LocalObjectServer mServer;
  FakeRuntime mSession;
  short mSavedServerProcess = 0;
  std::vector<IUnknown*> mObjects;
};

// ---------------------------------------------------------------------------
// Locale resolution

enum RuntimeFrom { kNoRuntime, kCallerRuntime, kOwnerRuntime, kSessionRuntime };

TEST_F(ObjectNamesTest, EffectiveLocaleResolution) {
  struct Case {
    const char* mName;
    int mSchema;
    bool mProject;
    int mFixed;  // the object server's fixed locale
    RuntimeFrom mFrom;
    int mUserLocale;
    short mServerProcess;
    int mExpected;
  } const kCases[] = {
      {"no translated metadata", 0, true, 127, kCallerRuntime, 1036, 0, 0},
      {"supported user locale", 1, true, 127, kCallerRuntime, 1036, 0, 1036},
      {"fixed locale ignores the user", 1, true, 1034, kCallerRuntime, 1036, 0, 1034},
      {"same language (3082 to 1034)", 1, true, 127, kCallerRuntime, 3082, 0, 1034},
      {"base locale before language (0x10809 to 2057)", 1, true, 127, kCallerRuntime, 0x10809, 0, 2057},
      {"derived locale (0x10409 to 1033)", 1, true, 127, kCallerRuntime, 0x10409, 0, 1033},
      {"no match: project primary", 1, true, 127, kCallerRuntime, 1041, 0, 1033},
      {"runtime knows no locale", 1, true, 127, kCallerRuntime, 127, 0, 1033},
      {"owning context's runtime", 1, true, 127, kOwnerRuntime, 1031, 1, 1031},
      {"session runtime outside the server", 1, true, 127, kSessionRuntime, 1036, 0, 1036},
      {"no session runtime in the server", 1, true, 127, kSessionRuntime, 1036, 1, 1033},
      {"no runtime at all", 1, true, 127, kNoRuntime, 127, 0, 1033},
      {"connection user's locale kept by the server", 1, true, 127, kNoRuntime, 1036, 1, 1036},
      {"configuration keeps any locale", 1, false, 127, kCallerRuntime, 3082, 0, 3082},
      {"configuration, neutral user", 1, false, 127, kCallerRuntime, 0, 0, 1033},
  };
  for (const Case& lCase : kCases) {
    SetServerProcess lProcess(lCase.mServerProcess);
    mContent.mMetadataSchemaVersion = lCase.mSchema;
    mServer.mIsProjectSource = lCase.mProject;
    mServer.mMetadataLocale = lCase.mFixed;
    mServer.mUserMetadataLocale = lCase.mFrom == kNoRuntime && lCase.mUserLocale != 127 ? lCase.mUserLocale : 0;
    FakeRuntime lRuntime;
    lRuntime.mLocale = lCase.mUserLocale;
    FakeOwner lOwner;
    auto* lpObject = Make();
    if (lCase.mFrom == kOwnerRuntime) {
      lOwner.mpRuntime = &lRuntime;
      ASSERT_EQ(State(lpObject)->MakeOwned(&lOwner), S_OK);
    }
    mContent.mUserRuntime = lCase.mFrom == kSessionRuntime ? &lRuntime : nullptr;
    int lLocale = -1;
    EXPECT_EQ(lpObject->get_EffectiveLocale(lCase.mFrom == kCallerRuntime ? &lRuntime : nullptr, &lLocale), S_OK)
        << lCase.mName;
    EXPECT_EQ(lLocale, lCase.mExpected) << lCase.mName;
    if (lRuntime.mAskedFor != -1) {
      EXPECT_EQ(lRuntime.mAskedFor, static_cast<int>(QrvLocaleForMD)) << lCase.mName;
      EXPECT_EQ(lRuntime.mAskedProject, lCase.mProject ? kProject : kConfiguration) << lCase.mName;
    }
    EXPECT_EQ(lRuntime.mRefs, 0u) << lCase.mName;
    State(lpObject)->MakeOwned(nullptr);
    mContent.mUserRuntime = nullptr;
  }
  EXPECT_EQ(Make()->get_EffectiveLocale(nullptr, nullptr), E_POINTER);
}

TEST_F(ObjectNamesTest, ProjectObjectsAreSeenInTheirProjectsLocales) {
  LocalObjectServer lDescribed;
  hProjectServer(lDescribed, {1036, 1040}, 1040);
  lDescribed.mpContentSource = &mContent;
  mContent.mpDescribed = &lDescribed;
  FakeRuntime lRuntime;
  lRuntime.mLocale = 1036;

  auto* lpProject = Make(QrvTypeProject, 1034);
  mContent.mDescribedID = lpProject->getID();
  int lLocale = -1;
  EXPECT_EQ(lpProject->get_EffectiveLocale(&lRuntime, &lLocale), S_OK);
  EXPECT_EQ(lLocale, 1036);
  lRuntime.mLocale = 1031;  // not one of the described project's locales
  EXPECT_EQ(lpProject->get_EffectiveLocale(&lRuntime, &lLocale), S_OK);
  EXPECT_EQ(lLocale, 1040);

  // A described project without locales of its own: the object's primary.
  LocalObjectServer lBare;
  lBare.mpContentSource = &mContent;
  lBare.mMetadataLocales.SetPrimary(0);
  mContent.mpDescribed = &lBare;
  EXPECT_EQ(lpProject->get_EffectiveLocale(&lRuntime, &lLocale), S_OK);
  EXPECT_EQ(lLocale, 1034);
  EXPECT_EQ(lDescribed.mReferences, 0);
  EXPECT_EQ(lBare.mReferences, 0);
}

TEST_F(ObjectNamesTest, MapToSupportedLocale) {
  struct Case {
    const char* mName;
    int mSchema;
    bool mProject;
    int mStoredPrimary;
    int mLocale;
    int mExpected;
  } const kCases[] = {
      {"supported as is", 1, true, 1033, 1036, 1036},
      {"same language", 1, true, 1033, 3082, 1034},
      {"same base locale", 1, true, 1033, 0x10809, 2057},
      {"no match: supported primary", 1, true, 1036, 1041, 1036},
      {"neutral: supported primary", 1, true, 1036, 0, 1036},
      {"primary sentinel", 1, true, 1036, 2048, 1036},
      {"stored primary unsupported", 1, true, 1041, 1042, 1033},
      {"configuration keeps a locale", 1, false, 1036, 1041, 1041},
      {"configuration keeps the effective sentinel", 1, false, 1036, 1024, 1024},
      {"configuration, neutral", 1, false, 1036, 0, 1036},
      {"configuration, primary sentinel", 1, false, 1036, 2048, 1036},
      {"no translated metadata", 0, true, 1036, 1036, 0},
  };
  for (const Case& lCase : kCases) {
    mContent.mMetadataSchemaVersion = lCase.mSchema;
    mServer.mIsProjectSource = lCase.mProject;
    int lLocale = -1;
    EXPECT_EQ(Make(QrvTypeFilter, lCase.mStoredPrimary)->MapToSupportedLocale(lCase.mLocale, &lLocale), S_OK)
        << lCase.mName;
    EXPECT_EQ(lLocale, lCase.mExpected) << lCase.mName;
  }
  EXPECT_EQ(Make()->MapToSupportedLocale(1033, nullptr), E_POINTER);
  mServer.mpContentSource = nullptr;
  int lLocale = -1;
  EXPECT_EQ(Make()->MapToSupportedLocale(1033, &lLocale), RPC_E_DISCONNECTED);
}

TEST_F(ObjectNamesTest, NamesReadTheEffectiveThenTheStoredPrimaryTranslation) {
  struct Case {
    const char* mName;
    int mSchema;
    int mUserLocale;
    bool mDropPrimaryText;
    const wchar_t* mExpected;
  } const kCases[] = {
      {"user's own locale", 1, 1036, false, L"Recettes"},
      {"supported locale without text", 1, 1031, false, L"Revenue"},
      {"primary text gone", 1, 1031, true, L""},
      {"no translated metadata", 0, 1036, false, L"Neutral"},
  };
  for (const Case& lCase : kCases) {
    mContent.mMetadataSchemaVersion = lCase.mSchema;
    SeenIn(lCase.mUserLocale);
    auto* lpObject = Make();
    Translate(lpObject, lpObject->GetMultilingualName(), 1033, lCase.mDropPrimaryText ? nullptr : L"Revenue");
    Translate(lpObject, lpObject->GetMultilingualName(), 1036, L"Recettes");
    Translate(lpObject, lpObject->GetMultilingualName(), 0, L"Neutral");
    BSTR lName = nullptr;
    EXPECT_EQ(lpObject->get_Name(&lName), S_OK) << lCase.mName;
    EXPECT_EQ(Take(lName), lCase.mExpected) << lCase.mName;
    EXPECT_EQ(lpObject->get_NameNS(&lName), S_OK) << lCase.mName;
    EXPECT_EQ(Take(lName), lCase.mExpected) << lCase.mName;
  }
}

// ---------------------------------------------------------------------------
// Accessors and rights

TEST_F(ObjectNamesTest, AccessorsAskTheirRights) {
  typedef std::function<HRESULT(CQRVObjectInfo*)> Call;
  auto lGetText = [](HRESULT (CQRVObjectInfo::*ipGet)(BSTR*)) {
    return [ipGet](CQRVObjectInfo* ipObject) {
      BSTR lText = nullptr;
      const HRESULT hr = (ipObject->*ipGet)(&lText);
      SysFreeString(lText);
      return hr;
    };
  };
  auto lPutText = [](HRESULT (CQRVObjectInfo::*ipPut)(BSTR)) {
    return [ipPut](CQRVObjectInfo* ipObject) {
      BSTR lText = SysAllocString(L"Sales");
      const HRESULT hr = (ipObject->*ipPut)(lText);
      SysFreeString(lText);
      return hr;
    };
  };
  auto lGetPublicString = [](HRESULT (CQRVObjectInfo::*ipGet)(IQRVMultilingualString**)) {
    return [ipGet](CQRVObjectInfo* ipObject) {
      IQRVMultilingualString* lpString = nullptr;
      const HRESULT hr = (ipObject->*ipGet)(&lpString);
      if (lpString != nullptr) lpString->Release();
      return hr;
    };
  };
  auto lGetString = [](HRESULT (CQRVObjectInfo::*ipGet)(ICQRVMultilingualString**)) {
    return [ipGet](CQRVObjectInfo* ipObject) {
      ICQRVMultilingualString* lpString = nullptr;
      const HRESULT hr = (ipObject->*ipGet)(&lpString);
      if (lpString != nullptr) lpString->Release();
      return hr;
    };
  };
  typedef HRESULT (CQRVObjectInfo::*GetText)(BSTR*);
  typedef HRESULT (CQRVObjectInfo::*PutText)(BSTR);
  typedef HRESULT (CQRVObjectInfo::*GetPublic)(IQRVMultilingualString**);
  typedef HRESULT (CQRVObjectInfo::*GetInternal)(ICQRVMultilingualString**);
  struct Case {
    const char* mName;
    Call mCall;
    int mRight;  // 0: none asked
  } const kCases[] = {
      {"get_Name", lGetText(static_cast<GetText>(&CQRVObjectInfo::get_Name)), 0},
      {"get_NameNS", lGetText(static_cast<GetText>(&CQRVObjectInfo::get_NameNS)), 0},
      {"get_Description", lGetText(static_cast<GetText>(&CQRVObjectInfo::get_Description)), 0},
      {"get_DescriptionNS", lGetText(static_cast<GetText>(&CQRVObjectInfo::get_DescriptionNS)), 0},
      {"get_Alias", lGetText(static_cast<GetText>(&CQRVObjectInfo::get_Alias)), 4},
      {"get_AliasNS", lGetText(static_cast<GetText>(&CQRVObjectInfo::get_AliasNS)), 0},
      {"put_Name", lPutText(static_cast<PutText>(&CQRVObjectInfo::put_Name)), 8},
      {"put_NameString", lPutText(static_cast<PutText>(&CQRVObjectInfo::put_NameString)), 0},
      {"put_Description", lPutText(static_cast<PutText>(&CQRVObjectInfo::put_Description)), 8},
      {"put_DescriptionString", lPutText(static_cast<PutText>(&CQRVObjectInfo::put_DescriptionString)), 0},
      {"put_Alias", lPutText(static_cast<PutText>(&CQRVObjectInfo::put_Alias)), 8},
      {"put_AliasNS", lPutText(static_cast<PutText>(&CQRVObjectInfo::put_AliasNS)), 0},
      {"public get_MultilingualName",
       lGetPublicString(static_cast<GetPublic>(&CQRVObjectInfo::get_MultilingualName)), 0},
      {"public get_MultilingualDescription",
       lGetPublicString(static_cast<GetPublic>(&CQRVObjectInfo::get_MultilingualDescription)), 0},
      {"public get_MultilingualAlias",
       lGetPublicString(static_cast<GetPublic>(&CQRVObjectInfo::get_MultilingualAlias)), 4},
      {"get_MultilingualAlias", lGetString(static_cast<GetInternal>(&CQRVObjectInfo::get_MultilingualAlias)), 0},
      {"get_PrimaryLocale",
       [](CQRVObjectInfo* ipObject) {
         int lLocale = 0;
         return ipObject->get_PrimaryLocale(&lLocale);
       },
       0},
      {"put_PrimaryLocale", [](CQRVObjectInfo* ipObject) { return ipObject->put_PrimaryLocale(1036); }, 8},
  };
  for (const Case& lCase : kCases) {
    for (bool lDenied : {false, true}) {
      auto* lpObject = Make();
      State(lpObject)->mDenied = lDenied ? 0xFF : 0;
      const HRESULT lExpected = lDenied && lCase.mRight != 0 ? kAccessDenied : S_OK;
      EXPECT_EQ(lCase.mCall(lpObject), lExpected) << lCase.mName << (lDenied ? " denied" : " granted");
      EXPECT_EQ(State(lpObject)->mAskedRights, lCase.mRight) << lCase.mName;
    }
  }
}

TEST_F(ObjectNamesTest, SettersWriteTheEffectiveLocalesTranslation) {
  SeenIn(3082);  // seen as 1034
  auto* lpObject = Make();
  BSTR lText = SysAllocString(L"  Ventas  ");
  EXPECT_EQ(lpObject->put_Name(lText), S_OK);
  EXPECT_EQ(lpObject->put_DescriptionString(lText), S_OK);
  EXPECT_EQ(lpObject->put_AliasNS(lText), S_OK);
  SysFreeString(lText);
  // The primary locale gets the first text too, so that others fall back on it.
  EXPECT_EQ(lpObject->GetMultilingualName().GetTranslationNV(1034), L"Ventas");
  EXPECT_EQ(lpObject->GetMultilingualName().GetTranslationNV(1033), L"Ventas");
  EXPECT_EQ(lpObject->GetMultilingualDescription().GetTranslationNV(1034), L"Ventas");
  EXPECT_EQ(lpObject->GetMultilingualAlias().GetTranslationNV(1034), L"  Ventas  ");
  EXPECT_NE(lpObject->GetState() & QrvStateDirty, 0);
  EXPECT_EQ(lpObject->get_Name(nullptr), E_POINTER);
  EXPECT_EQ(lpObject->get_Alias(nullptr), E_POINTER);
}

TEST_F(ObjectNamesTest, AliasFallsBackToTheName) {
  auto* lpObject = Make();
  Translate(lpObject, lpObject->GetMultilingualName(), 1033, L"Revenue");
  BSTR lAlias = nullptr;
  EXPECT_EQ(lpObject->get_Alias(&lAlias), S_OK);
  EXPECT_EQ(Take(lAlias), L"Revenue");
  Translate(lpObject, lpObject->GetMultilingualAlias(), 1033, L"Rev");
  EXPECT_EQ(lpObject->get_Alias(&lAlias), S_OK);
  EXPECT_EQ(Take(lAlias), L"Rev");
}

TEST_F(ObjectNamesTest, StringObjectsAreBoundToTheObjectsHolders) {
  auto* lpObject = Make();
  Translate(lpObject, lpObject->GetMultilingualDescription(), 1033, L"All sales");
  const ULONG lBefore = lpObject->GetInternalRefCount();
  IQRVMultilingualString* lpString = nullptr;
  ASSERT_EQ(lpObject->get_MultilingualDescription(&lpString), S_OK);
  ASSERT_NE(lpString, nullptr);
  // The string keeps the object alive.
  EXPECT_GT(lpObject->GetInternalRefCount(), lBefore);
  BSTR lText = nullptr;
  EXPECT_EQ(lpString->get_PrimaryTranslation(&lText), S_OK);
  EXPECT_EQ(Take(lText), L"All sales");
  lpString->Release();
  EXPECT_EQ(lpObject->GetInternalRefCount(), lBefore);

  // A part that is not loaded cannot be loaded without a repository.
  lpObject->SetState(QrvStateDefnLoaded);
  ICQRVMultilingualString* lpName = nullptr;
  EXPECT_TRUE(FAILED(lpObject->get_MultilingualName(&lpName)));
  EXPECT_EQ(lpName, nullptr);
  EXPECT_EQ(lpObject->get_MultilingualName(static_cast<ICQRVMultilingualString**>(nullptr)), E_POINTER);
}

// ---------------------------------------------------------------------------
// Primary locale

TEST_F(ObjectNamesTest, ChangingThePrimaryLocale) {
  struct Case {
    const char* mName;
    EnumQRVObjectType mType;
    int mLocale;
    HRESULT mExpected;
    int mPrimaryAfter;
    bool mDirty;
    const wchar_t* mFrenchAfter;  // null: no French name
  } const kCases[] = {
      {"new supported locale", QrvTypeFilter, 1036, S_OK, 1036, true, L"Revenue"},
      {"current locale", QrvTypeFilter, 1033, S_OK, 1033, false, nullptr},
      {"unsupported locale", QrvTypeFilter, 1041, kUnsupportedLocale, 1033, false, nullptr},
      {"shortcut keeps its texts", QrvTypeShortcut, 1036, S_OK, 1036, true, nullptr},
  };
  for (const Case& lCase : kCases) {
    auto* lpObject = Make(lCase.mType);
    Translate(lpObject, lpObject->GetMultilingualName(), 1033, L"Revenue");
    EXPECT_EQ(lpObject->put_PrimaryLocaleNS(lCase.mLocale), lCase.mExpected) << lCase.mName;
    EXPECT_EQ(State(lpObject)->mPrimaryLocale, lCase.mPrimaryAfter) << lCase.mName;
    EXPECT_EQ((lpObject->GetState() & QrvStateDirty) != 0, lCase.mDirty) << lCase.mName;
    const bool lHasFrench = lpObject->GetMultilingualName().HasTranslationNV(1036);
    EXPECT_EQ(lHasFrench, lCase.mFrenchAfter != nullptr) << lCase.mName;
    if (lHasFrench) {
      EXPECT_EQ(lpObject->GetMultilingualName().GetTranslationNV(1036), lCase.mFrenchAfter) << lCase.mName;
    }
  }
  // Without translated metadata only the neutral locale is accepted.
  mContent.mMetadataSchemaVersion = 0;
  auto* lpObject = Make(QrvTypeFilter, 0);
  EXPECT_EQ(lpObject->put_PrimaryLocaleNS(1033), kUnsupportedLocale);
  EXPECT_EQ(lpObject->put_PrimaryLocaleNS(0), S_OK);
  int lLocale = -1;
  EXPECT_EQ(lpObject->get_PrimaryLocale(&lLocale), S_OK);
  EXPECT_EQ(lLocale, 0);
  EXPECT_EQ(lpObject->get_PrimaryLocale(nullptr), E_POINTER);
}

// ---------------------------------------------------------------------------
// User locales of a kind

TEST_F(ObjectNamesTest, StandAloneLocaleOfAKind) {
  struct Case {
    const char* mName;
    RuntimeFrom mFrom;
    bool mOwnerHasRuntime;
    HRESULT mRuntimeAnswer;
    HRESULT mExpected;
    int mLocale;
  } const kCases[] = {
      {"caller's runtime", kCallerRuntime, false, S_OK, S_OK, 1036},
      {"positive answer is success", kCallerRuntime, false, S_FALSE, S_OK, 1036},
      {"runtime failure", kCallerRuntime, false, E_FAIL, E_FAIL, 1036},
      {"owner's runtime", kOwnerRuntime, true, S_OK, S_OK, 1036},
      {"owner without runtime", kOwnerRuntime, false, S_OK, E_NOINTERFACE, 0},
      {"session runtime", kSessionRuntime, false, S_OK, S_OK, 1036},
      {"no runtime", kNoRuntime, false, S_OK, S_OK, 0},
  };
  for (const Case& lCase : kCases) {
    FakeRuntime lRuntime;
    lRuntime.mLocale = 1036;
    lRuntime.mResult = lCase.mRuntimeAnswer;
    FakeOwner lOwner;
    lOwner.mpRuntime = lCase.mOwnerHasRuntime ? &lRuntime : nullptr;
    auto* lpObject = Make();
    if (lCase.mFrom == kOwnerRuntime) {
      ASSERT_EQ(State(lpObject)->MakeOwned(&lOwner), S_OK);
    }
    mContent.mUserRuntime = lCase.mFrom == kSessionRuntime ? &lRuntime : nullptr;
    int lLocale = -1;
    EXPECT_EQ(lpObject->get_Locale(lCase.mFrom == kCallerRuntime ? &lRuntime : nullptr, QrvLocaleForData, &lLocale),
              lCase.mExpected)
        << lCase.mName;
    EXPECT_EQ(lLocale, lCase.mLocale) << lCase.mName;
    if (lRuntime.mAskedFor != -1) {
      EXPECT_EQ(lRuntime.mAskedFor, QrvLocaleForData) << lCase.mName;
      EXPECT_EQ(lRuntime.mAskedProject, kProject) << lCase.mName;
    }
    EXPECT_EQ(lRuntime.mRefs, 0u) << lCase.mName;
    State(lpObject)->MakeOwned(nullptr);
    mContent.mUserRuntime = nullptr;
  }
  EXPECT_EQ(Make()->get_Locale(nullptr, QrvLocaleForData, nullptr), E_POINTER);
}

// ---------------------------------------------------------------------------
// Embedded objects

TEST_F(ObjectNamesTest, EmbeddedObjectsUseTheirContainersLocales) {
  auto* lpContainer = Make(QrvTypeFilter, 1036);
  KBase::Buffer* lpBuffer = lpContainer->GetBuffer();
  CQRVObjectEmbedded* lpState = new (lpBuffer) CQRVObjectEmbedded(lpContainer);
  CComObjectFirstClass<TestObject>* lpEmbedded = nullptr;
  CComObjectFirstClass<TestObject>::CreateInstance(&lpEmbedded, lpState);
  lpEmbedded->SetID(MakeID(0x77));
  lpEmbedded->LeanObjectInit();
  lpEmbedded->SetState(lpEmbedded->GetState() | QrvStateTotalObjectLoaded);

  int lLocale = -1;
  EXPECT_EQ(lpEmbedded->get_PrimaryLocale(&lLocale), S_OK);
  EXPECT_EQ(lLocale, 1036);
  FakeRuntime lRuntime;
  lRuntime.mLocale = 1031;
  EXPECT_EQ(lpEmbedded->get_Locale(&lRuntime, QrvLocaleForMessage, &lLocale), S_OK);
  EXPECT_EQ(lLocale, 1031);
  EXPECT_EQ(lRuntime.mAskedFor, QrvLocaleForMessage);

  // Its primary locale is its container's: a change is refused, and leaves
  // its texts as they were.
  Translate(lpEmbedded, lpEmbedded->GetMultilingualDescription(), 1036, L"Toutes les ventes");
  EXPECT_EQ(lpEmbedded->put_PrimaryLocaleNS(1036), S_OK);
  EXPECT_EQ(lpEmbedded->put_PrimaryLocaleNS(1033), kReadOnly);
  EXPECT_EQ(State(lpContainer)->mPrimaryLocale, 1036);
  EXPECT_FALSE(lpEmbedded->GetMultilingualDescription().HasTranslationNV(1033));

  // Names fall back on the container's primary locale.
  Translate(lpEmbedded, lpEmbedded->GetMultilingualName(), 1036, L"Recettes");
  BSTR lName = nullptr;
  EXPECT_EQ(lpEmbedded->get_Name(&lName), S_OK);
  EXPECT_EQ(Take(lName), L"Recettes");
  EXPECT_EQ(lRuntime.mRefs, 0u);
}

// ---------------------------------------------------------------------------
// Shortcuts

TEST_F(ObjectNamesTest, ShortcutsShowTheirOwnTextInTheUsersLocaleElseTheirPrimary) {
  struct Case {
    const char* mName;
    int mUserLocale;
    const wchar_t* mOwnFrench;
    const wchar_t* mExpected;
  } const kCases[] = {
      {"own text in the user's locale", 1036, L"Recettes", L"Recettes"},
      {"no own text, no target: primary", 1031, nullptr, L"Revenue"},
  };
  for (const Case& lCase : kCases) {
    SeenIn(lCase.mUserLocale);
    auto* lpShortcut = Make<CQRVShortcutObject>(QrvTypeShortcut);
    Translate(lpShortcut, lpShortcut->GetMultilingualName(), 1033, L"Revenue");
    Translate(lpShortcut, lpShortcut->GetMultilingualName(), 1036, lCase.mOwnFrench);
    BSTR lName = nullptr;
    EXPECT_EQ(lpShortcut->get_Name(&lName), S_OK) << lCase.mName;
    EXPECT_EQ(Take(lName), lCase.mExpected) << lCase.mName;
  }
  auto* lpShortcut = Make<CQRVShortcutObject>(QrvTypeShortcut);
  wchar_t* lpText = nullptr;
  EXPECT_EQ(lpShortcut->hGetTranslationForShortcut(nullptr, &lpText, true, nullptr), E_INVALIDARG);
  EXPECT_EQ(lpShortcut->hGetTranslationForShortcut(nullptr, nullptr, true, nullptr), E_POINTER);
}

// An object server that finds one target object by id, or answers "not found".
class TargetServer : public LocalObjectServer {
 public:
  HRESULT FindObject(GUID* ipID, EnumQRVObjectType iType, int iFlags, IQRVUserRuntime*, int, int,
                     ICQRVObjectInfo** oppObject) override {
    *oppObject = nullptr;
    mAskedFlags = iFlags;
    mAskedType = iType;
    if (mpTarget == nullptr || *ipID != mTargetID) return kNotFound;
    *oppObject = mpTarget;
    mpTarget->AddRef();
    return S_OK;
  }
  static constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80042351);
  ICQRVObjectInfo* mpTarget = nullptr;
  GUID mTargetID = GUID_NULL;
  int mAskedFlags = 0;
  EnumQRVObjectType mAskedType = QrvTypeReserved;
};

TEST_F(ObjectNamesTest, ShortcutsBorrowTheirTargetsTexts) {
  struct Case {
    const char* mName;
    bool mTargetFound;
    const wchar_t* mTargetFrench;  // the target's text in the user's locale
    const wchar_t* mOwnEnglish;    // the shortcut's primary text
    const wchar_t* mExpected;
  } const kCases[] = {
      {"target's text in the user's locale", true, L"Recettes", L"Shortcut", L"Recettes"},
      {"target without it: own primary", true, nullptr, L"Shortcut", L"Shortcut"},
      {"neither: target's primary", true, nullptr, nullptr, L"Revenue"},
      {"target missing: own primary", false, L"Recettes", L"Shortcut", L"Shortcut"},
  };
  for (const Case& lCase : kCases) {
    TargetServer lServer;
    hProjectServer(lServer, {1031, 1033, 1034, 1036, 2057}, 1033);
    lServer.mpContentSource = &mContent;
    SeenIn(1036);
    auto* lpTarget = Make<TestObject>(QrvTypeFilter, 1033, &lServer);
    Translate(lpTarget, lpTarget->GetMultilingualName(), 1033, L"Revenue");
    Translate(lpTarget, lpTarget->GetMultilingualName(), 1036, lCase.mTargetFrench);
    if (lCase.mTargetFound) lServer.mpTarget = static_cast<ICQRVObjectInfo*>(lpTarget);
    lServer.mTargetID = lpTarget->getID();
    auto* lpShortcut = Make<CQRVShortcutObject>(QrvTypeShortcut, 1033, &lServer);
    Translate(lpShortcut, lpShortcut->GetMultilingualName(), 1033, lCase.mOwnEnglish);
    GUID lTargetID = lpTarget->getID();
    wchar_t lTargetName[] = L"Revenue";
    ASSERT_EQ(lpShortcut->PutTargetInfo(&lTargetID, QrvTypeFilter, lTargetName), S_OK) << lCase.mName;
    BSTR lName = nullptr;
    EXPECT_EQ(lpShortcut->get_Name(&lName), S_OK) << lCase.mName;
    EXPECT_EQ(Take(lName), lCase.mExpected) << lCase.mName;
    EXPECT_EQ(lServer.mAskedFlags, QrvSourceProbeOnly) << lCase.mName;
    EXPECT_EQ(lServer.mAskedType, QrvTypeFilter) << lCase.mName;
    // The objects go before their server.
    for (IUnknown* lpObject : mObjects) lpObject->Release();
    mObjects.clear();
    EXPECT_EQ(lServer.mReferences, 0) << lCase.mName;
  }
}

TEST_F(ObjectNamesTest, ShortcutTargetInfo) {
  auto* lpShortcut = Make<CQRVShortcutObject>(QrvTypeShortcut);
  GUID lID = MakeID(0x55);
  EnumQRVObjectType lType = QrvTypeFilter;
  wchar_t* lpName = nullptr;
  // No target yet: the null id and type 0.
  EXPECT_EQ(lpShortcut->GetTargetInfo(&lID, &lType, nullptr), S_OK);
  EXPECT_EQ(lID, GUID_NULL);
  EXPECT_EQ(lType, QrvTypeReserved);
  wchar_t lTargetName[] = L"Revenue";
  EXPECT_EQ(lpShortcut->PutTargetInfo(nullptr, QrvTypeFilter, lTargetName), E_INVALIDARG);
  lID = MakeID(0x55);
  EXPECT_EQ(lpShortcut->PutTargetInfo(&lID, QrvTypeFilter, nullptr), E_INVALIDARG);
  ASSERT_EQ(lpShortcut->PutTargetInfo(&lID, QrvTypeFilter, lTargetName), S_OK);
  EXPECT_NE(lpShortcut->GetState() & QrvStateDirty, 0);
  lID = GUID_NULL;
  EXPECT_EQ(lpShortcut->GetTargetInfo(&lID, &lType, &lpName), S_OK);
  EXPECT_EQ(lID, MakeID(0x55));
  EXPECT_EQ(lType, QrvTypeFilter);
  EXPECT_EQ(Take(lpName), L"Revenue");
  // Every out may be left out.
  EXPECT_EQ(lpShortcut->GetTargetInfo(nullptr, nullptr, nullptr), S_OK);
  // A shortcut never points at another shortcut.
  auto* lpOther = Make<CQRVShortcutObject>(QrvTypeShortcut);
  EXPECT_EQ(lpShortcut->put_Target(static_cast<ICQRVObjectInfo*>(lpOther)), static_cast<HRESULT>(0x80041144));
}

}  // namespace
}  // namespace objectnames_test
