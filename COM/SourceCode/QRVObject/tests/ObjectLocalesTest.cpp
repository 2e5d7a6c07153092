// The supported primary locale and the migration of translations after a
// copy.
#include <gtest/gtest.h>

#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVObject/QRVObjectInfo.h"
#include "StateObjectDouble.h"

namespace objectlocales_test {
namespace {

using QRVObjectTesting::LocalObjectServer;
using QRVObjectTesting::StateObjectDouble;

// A state half whose stored primary locale the test sets.
class LocaleState : public StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;
  HRESULT get_PrimaryLocaleNV(int* opLocale) override { return *opLocale = mPrimary, S_OK; }
  HRESULT put_PrimaryLocaleNV(int iLocale) override { return mPrimary = iLocale, S_OK; }
  int mPrimary = 1033;
};

// Exposes the translated strings.
class NamedObject : public QRVObjectTesting::TestObject {
 public:
  explicit NamedObject(CQRVObjectBase* ipBase) : TestObject(ipBase) {}
  LeanMultilingualString& Name() { return mMultilingualName; }
  LeanMultilingualString& Alias() { return mMultilingualAlias; }
};

class ObjectLocalesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.mpContentSource = &mContent;
    mServer.mIsProjectSource = true;
    mServer.mMetadataLocales.Add(1033);
    mServer.mMetadataLocales.Add(1036);
    mServer.mMetadataLocales.SetPrimary(1033);
  }
  void TearDown() override {
    for (CComObjectFirstClass<NamedObject>* lpObject : mObjects) lpObject->Release();
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }

  CComObjectFirstClass<NamedObject>* Make(int iPrimary, CQRVObjectServer* ipServer) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    LocaleState* lpState = new (lpBuffer) LocaleState(lpBuffer, ipServer);
    lpState->mPrimary = iPrimary;
    CComObjectFirstClass<NamedObject>* lpObject = nullptr;
    CComObjectFirstClass<NamedObject>::CreateInstance(&lpObject, lpState);
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->SetState(QrvStateTotalObjectLoaded);
    mObjects.push_back(lpObject);
    return lpObject;
  }

  CQRVContentServer mContent;
  LocalObjectServer mServer;
  std::vector<CComObjectFirstClass<NamedObject>*> mObjects;
};

TEST_F(ObjectLocalesTest, SupportedPrimaryLocaleFallsBackToTheSources) {
  struct Case {
    int mStored;
    int mExpected;
  } const kCases[] = {{1033, 1033}, {1036, 1036}, {1031, 1033}, {127, 1033}};
  for (const Case& lCase : kCases) {
    int lLocale = -1;
    EXPECT_EQ(Make(lCase.mStored, &mServer)->get_PrimaryLocaleNS(&lLocale), S_OK) << lCase.mStored;
    EXPECT_EQ(lLocale, lCase.mExpected) << lCase.mStored;
  }
  int lLocale = -1;
  EXPECT_EQ(Make(1033, nullptr)->get_PrimaryLocaleNS(&lLocale), QRV_HR(0x8004115B));
  EXPECT_EQ(lLocale, 0);
  EXPECT_EQ(Make(1033, &mServer)->get_PrimaryLocaleNS(nullptr), E_POINTER);
}

TEST_F(ObjectLocalesTest, MigrationFillsOnlyMissingTranslationsOfLoadedParts) {
  struct Case {
    const char* mName;
    int mFrom;
    int mTo;
    int mState;
    HRESULT mExpected;
    const wchar_t* mNameAfter;  // the name's French text afterwards, null for none
  } const kCases[] = {
      {"migrated", 1033, 1036, QrvStateTotalObjectLoaded, S_OK, L"Revenue"},
      {"same locale", 1033, 1033, QrvStateTotalObjectLoaded, S_OK, nullptr},
      {"browser part not loaded", 1033, 1036, QrvStateDefnLoaded, S_OK, nullptr},
      {"reserved source", 127, 1036, QrvStateTotalObjectLoaded, E_INVALIDARG, nullptr},
      {"effective destination", 1033, 1024, QrvStateTotalObjectLoaded, E_INVALIDARG, nullptr},
      {"primary destination", 1033, 2048, QrvStateTotalObjectLoaded, E_INVALIDARG, nullptr},
  };
  for (const Case& lCase : kCases) {
    CComObjectFirstClass<NamedObject>* lpObject = Make(1033, &mServer);
    lpObject->Name().SetTranslationNV(1033, L"Revenue", lpObject->GetBuffer());
    lpObject->Alias().SetTranslationNV(1033, L"Rev", lpObject->GetBuffer());
    lpObject->Alias().SetTranslationNV(1036, L"Rec", lpObject->GetBuffer());
    lpObject->SetState(lCase.mState);
    EXPECT_EQ(lpObject->MigrateTranslations(lCase.mFrom, lCase.mTo), lCase.mExpected) << lCase.mName;
    const bool lHasFrench = lpObject->Name().HasTranslationNV(1036);
    EXPECT_EQ(lHasFrench, lCase.mNameAfter != nullptr) << lCase.mName;
    if (lHasFrench) EXPECT_EQ(lpObject->Name().GetTranslationNV(1036), lCase.mNameAfter) << lCase.mName;
    // A translation already there is never overwritten.
    EXPECT_EQ(lpObject->Alias().GetTranslationNV(1036), L"Rec") << lCase.mName;
  }
}

TEST_F(ObjectLocalesTest, CopyCarriesTheSourcesPrimaryTranslation) {
  CComObjectFirstClass<NamedObject>* lpSource = Make(1036, &mServer);
  CComObjectFirstClass<NamedObject>* lpCopy = Make(1033, &mServer);
  lpCopy->Name().SetTranslationNV(1036, L"Recettes", lpCopy->GetBuffer());
  EXPECT_EQ(lpCopy->hMigratePrimaryLocaleTranslation(static_cast<ICQRVObjectInfo*>(lpSource)), S_OK);
  EXPECT_EQ(lpCopy->Name().GetTranslationNV(1033), L"Recettes");
  EXPECT_EQ(lpCopy->hMigratePrimaryLocaleTranslation(nullptr), E_INVALIDARG);
  // A source without a server cannot say its primary locale.
  CComObjectFirstClass<NamedObject>* lpDetached = Make(1036, nullptr);
  EXPECT_EQ(lpCopy->hMigratePrimaryLocaleTranslation(static_cast<ICQRVObjectInfo*>(lpDetached)),
            QRV_HR(0x8004115B));
}

}  // namespace
}  // namespace objectlocales_test
