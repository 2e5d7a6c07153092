#include <gtest/gtest.h>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "LeanHolders/tests/MultilingualObjectFake.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVMultilingualString/QRVMultilingualString.h"

namespace {

std::wstring hText(const CComBSTR& irText) { return irText.m_str != nullptr ? irText.m_str : L"(null)"; }

class MultilingualStringObject : public ::testing::Test {
 protected:
  void SetUp() override { ObjectServer::gModuleMainPtr.Attach(); }
  void TearDown() override {
    mFaces.clear();
    // Every instance let go of the object it was bound to.
    EXPECT_EQ(mObject.mRefs, 0);
    ObjectServer::gModuleMainPtr.Detach();
  }

  // A bound instance, released by the fixture.
  CQRVMultilingualString* Make(LeanMultilingualString& irString) {
    CComObject<CQRVMultilingualString>* lp = nullptr;
    EXPECT_EQ(CComObject<CQRVMultilingualString>::CreateInstance(&lp), S_OK);
    mFaces.emplace_back(static_cast<IQRVMultilingualString*>(lp));
    EXPECT_EQ(lp->Init(&mObject, &mContext, &irString), S_OK);
    return lp;
  }

  Fakes::TranslatedObject mObject;
  Fakes::FakeContext mContext{&mObject};
  LeanMultilingualString mName{nullptr, QrvMultilingualName};
  std::vector<CComPtr<IQRVMultilingualString>> mFaces;
};

TEST_F(MultilingualStringObject, AnswersItsTwoFacesAndHoldsItsObjectWhileAlive) {
  CComObject<CQRVMultilingualString>* lp = nullptr;
  ASSERT_EQ(CComObject<CQRVMultilingualString>::CreateInstance(&lp), S_OK);
  lp->AddRef();
  EXPECT_EQ(lp->Init(nullptr, &mContext, &mName), E_INVALIDARG);
  EXPECT_EQ(lp->Init(&mObject, &mContext, &mName), S_OK);
  EXPECT_EQ(mObject.mRefs, 1);

  const struct {
    const IID* mIID;
    HRESULT mQuery;
    HRESULT mErrorInfo;
  } lCases[] = {{&IID_IQRVMultilingualString, S_OK, S_OK},
                {&IID_ICQRVMultilingualString, S_OK, S_OK},
                {&IID_IUnknown, S_OK, S_FALSE},
                {&IID_IDispatch, E_NOINTERFACE, S_FALSE},
                {&IID_IQRVObjectInfo, E_NOINTERFACE, S_FALSE}};
  for (const auto& c : lCases) {
    IUnknown* lpFace = nullptr;
    EXPECT_EQ(lp->QueryInterface(*c.mIID, reinterpret_cast<void**>(&lpFace)), c.mQuery);
    if (lpFace != nullptr) lpFace->Release();
    EXPECT_EQ(lp->InterfaceSupportsErrorInfo(*c.mIID), c.mErrorInfo);
  }
  EXPECT_EQ(lp->Invoke(0, IID_NULL, 0, 0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);

  ICQRVObjectInfo* lpInfo = nullptr;
  EXPECT_EQ(static_cast<ICQRVMultilingualString*>(lp)->get_Info(&lpInfo), S_OK);
  EXPECT_EQ(lpInfo, static_cast<ICQRVObjectInfo*>(&mObject));
  EXPECT_EQ(mObject.mRefs, 2);
  lpInfo->Release();
  EXPECT_EQ(static_cast<ICQRVMultilingualString*>(lp)->get_Info(static_cast<ICQRVObjectInfo**>(nullptr)), E_POINTER);
  IQRVObjectInfo* lpPublic = nullptr;
  // The public face is the object's own, counted on the object.
  EXPECT_EQ(static_cast<IQRVMultilingualString*>(lp)->get_Info(&lpPublic), S_OK);
  EXPECT_EQ(lpPublic, static_cast<IQRVObjectInfo*>(&mObject));
  EXPECT_EQ(mObject.mRefs, 2);
  if (lpPublic != nullptr) lpPublic->Release();

  EXPECT_EQ(lp->Release(), 0u);
  EXPECT_EQ(mObject.mRefs, 0);
}

TEST_F(MultilingualStringObject, ForwardsToTheHolderAndSharesItAcrossInstances) {
  CQRVMultilingualString* lpA = Make(mName);
  CQRVMultilingualString* lpB = Make(mName);
  mObject.mContent.mMaxNameLength = 10;
  EXPECT_EQ(lpA->put_Translation(1036, CComBSTR(L"  Ventes ")), S_OK);
  EXPECT_EQ(lpA->put_PrimaryTranslation(CComBSTR(L"Sales/Revenue")), static_cast<HRESULT>(0x80041E6D));
  EXPECT_EQ(lpA->put_TranslationNS(2048, nullptr, CComBSTR(L"Sales/Rev"), VARIANT_TRUE), S_OK);
  EXPECT_EQ(lpA->put_PrimaryTranslation(CComBSTR(L"Sales and Revenue")), static_cast<HRESULT>(0x80041E6A));

  CComBSTR lText;
  EXPECT_EQ(lpB->get_Translation(1036, &lText), S_OK);
  EXPECT_EQ(hText(lText), L"Ventes");
  lText.Empty();
  EXPECT_EQ(lpB->get_PrimaryTranslation(&lText), S_OK);
  EXPECT_EQ(hText(lText), L"Sales_Rev");
  int lCount = 0;
  EXPECT_EQ(static_cast<IQRVMultilingualString*>(lpB)->get_TranslationCount(&lCount), S_OK);
  EXPECT_EQ(lCount, 2);

  EXPECT_EQ(lpB->set_ExcludeFromIterationNS(5), S_OK);
  VARIANT_BOOL lExcluded = 0;
  EXPECT_EQ(lpA->get_ExcludeFromIteration(&lExcluded), S_OK);
  EXPECT_EQ(lExcluded, VARIANT_TRUE);
  int lAspects = 0;
  EXPECT_EQ(lpA->get_AspectsNS(&lAspects), S_OK);
  EXPECT_EQ(lAspects, QrvMultilingualName | QrvMultilingualStringExcludeFromIteration);

  EXPECT_EQ(lpA->Clear(), S_OK);
  EXPECT_EQ(static_cast<IQRVMultilingualString*>(lpB)->get_TranslationCount(&lCount), S_OK);
  EXPECT_EQ(lCount, 0);
}

TEST_F(MultilingualStringObject, PopulateCopiesEveryStoredEntryWithoutChecks) {
  LeanMultilingualString lSource;
  CQRVMultilingualString* lpSource = Make(lSource);
  CQRVMultilingualString* lpTarget = Make(mName);
  ASSERT_EQ(lpSource->put_Translation(1036, CComBSTR(L"Ventes")), S_OK);  // and the primary 1033
  ASSERT_EQ(lpSource->put_TranslationNV(1031, CComBSTR(L"Umsatz")), S_OK);
  // French (Canada) is no metadata locale: the source answers it with the
  // text of French (France), and that is what is copied under 3084.
  ASSERT_EQ(lpSource->put_TranslationNV(3084, CComBSTR(L"Quebec")), S_OK);
  ASSERT_EQ(lpTarget->put_Translation(1031, CComBSTR(L"Alt")), S_OK);
  mContext.mRefusedRights = 8;  // the copy asks no access

  EXPECT_EQ(static_cast<IQRVMultilingualString*>(lpTarget)->Populate(static_cast<IQRVMultilingualString*>(lpSource)),
            S_OK);
  const struct {
    int mLocale;
    const wchar_t* mText;
  } lExpected[] = {{1031, L"Umsatz"}, {1033, L"Ventes"}, {1036, L"Ventes"}, {3084, L"Ventes"}};
  for (const auto& c : lExpected) {
    CComBSTR lText;
    EXPECT_EQ(lpTarget->get_TranslationNV(c.mLocale, &lText), S_OK);
    EXPECT_EQ(hText(lText), c.mText);
  }
  EXPECT_EQ(static_cast<IQRVMultilingualString*>(lpTarget)->Populate(nullptr), E_INVALIDARG);
  EXPECT_EQ(static_cast<ICQRVMultilingualString*>(lpTarget)->Populate(nullptr), E_INVALIDARG);
}

TEST_F(MultilingualStringObject, PopulatingAStringFromItselfChangesNothing) {
  CQRVMultilingualString* lpA = Make(mName);
  CQRVMultilingualString* lpB = Make(mName);
  ASSERT_EQ(lpA->put_Translation(1036, CComBSTR(L"Ventes")), S_OK);
  mContext.mDirtyBits = 0;
  EXPECT_EQ(static_cast<ICQRVMultilingualString*>(lpA)->Populate(static_cast<ICQRVMultilingualString*>(lpA)), S_OK);
  EXPECT_EQ(static_cast<IQRVMultilingualString*>(lpA)->Populate(static_cast<IQRVMultilingualString*>(lpB)), S_OK);
  int lCount = 0;
  EXPECT_EQ(static_cast<ICQRVMultilingualString*>(lpA)->get_TranslationCount(&lCount), S_OK);
  EXPECT_EQ(lCount, 2);
  EXPECT_EQ(mContext.mDirtyBits, 0);
}

TEST_F(MultilingualStringObject, ADisconnectedServerIsAnsweredThroughTheInterface) {
  CQRVMultilingualString* lp = Make(mName);
  ASSERT_EQ(lp->put_Translation(1033, CComBSTR(L"Sales")), S_OK);
  mObject.Disconnect();
  CComBSTR lText;
  int lLocale = 127;
  EXPECT_EQ(lp->get_EffectiveTranslation(&lText), RPC_E_DISCONNECTED);
  EXPECT_EQ(lp->put_Translation(1036, CComBSTR(L"Ventes")), RPC_E_DISCONNECTED);
  EXPECT_EQ(lp->NextTranslation(&lLocale, VARIANT_TRUE, &lText), RPC_E_DISCONNECTED);
  EXPECT_EQ(static_cast<IQRVMultilingualString*>(lp)->get_PrimaryLocale(&lLocale), RPC_E_DISCONNECTED);
}

}  // namespace
