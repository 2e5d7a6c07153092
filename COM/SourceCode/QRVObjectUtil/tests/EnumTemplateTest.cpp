#include <gtest/gtest.h>

#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVObjectUtil/QRVEnumTemplate.h"

namespace enumtemplate_test {
namespace {

class IElement : public IDispatch {};

// Counted elements; one can refuse its dispatch face.
class Element : public IElement {
 public:
  HRESULT QueryInterface(REFIID irIID, void** oppObject) override {
    *oppObject = nullptr;
    if (mNoDispatch || !(InlineIsEqualGUID(irIID, IID_IDispatch) || InlineIsEqualGUID(irIID, IID_IUnknown)))
      return E_NOINTERFACE;
    *oppObject = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++mCount); }
  ULONG Release() override { return static_cast<ULONG>(--mCount); }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  long mCount = 0;
  bool mNoDispatch = false;
};

// A collection with a 1-based Item, whose answers a test can spoil.
class Collection : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID, void** oppObject) override { return *oppObject = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return static_cast<ULONG>(++mCount); }
  ULONG Release() override { return static_cast<ULONG>(--mCount); }
  HRESULT Count(int* opCount) {
    *opCount = static_cast<int>(mElements.size());
    return mCountAnswer;
  }
  HRESULT Item(int iPosition, IElement** oppElement) {
    *oppElement = nullptr;
    if (iPosition == mFailAt) return E_FAIL;
    if (iPosition < 1 || iPosition > static_cast<int>(mElements.size())) return E_INVALIDARG;
    *oppElement = mElements[static_cast<size_t>(iPosition - 1)];
    (*oppElement)->AddRef();
    return S_OK;
  }
  long mCount = 0;
  std::vector<Element*> mElements;
  HRESULT mCountAnswer = S_OK;
  int mFailAt = -1;
};

typedef CQRVEnumTemplate<Collection, IElement> Enumerator;
typedef CQRVEnumTemplateEx<Collection, IElement> EnumeratorEx;

class EnumTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    for (Element& lElement : mElements) mCollection.mElements.push_back(&lElement);
    mCollection.mElements.resize(2);
  }
  void TearDown() override {
    // Every reference the enumerators took is back.
    EXPECT_EQ(mCollection.mCount, 0);
    for (Element& lElement : mElements) EXPECT_EQ(lElement.mCount, 0);
    ObjectServer::gModuleMainPtr.Detach();
  }
  template <class E = Enumerator>
  CComPtr<IEnumVARIANT> Make(Collection* ipCollection) {
    CComObject<E>* lpEnum = nullptr;
    EXPECT_EQ(CComObject<E>::CreateInstance(&lpEnum), S_OK);
    lpEnum->SetCollection(ipCollection);
    CComPtr<IEnumVARIANT> lResult;
    EXPECT_EQ(lpEnum->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lResult)), S_OK);
    return lResult;
  }
  // Fetches up to iCount and answers the elements, releasing them.
  std::vector<Element*> Fetch(IEnumVARIANT* ipEnum, ULONG iCount, HRESULT iExpected) {
    std::vector<VARIANT> lOut(iCount + 1);
    ULONG lFetched = 99;
    EXPECT_EQ(ipEnum->Next(iCount, lOut.data(), &lFetched), iExpected);
    std::vector<Element*> lResult;
    for (ULONG i = 0; i < lFetched; ++i) {
      EXPECT_EQ(lOut[i].vt, VT_DISPATCH);
      lResult.push_back(static_cast<Element*>(static_cast<IElement*>(lOut[i].pdispVal)));
      VariantClear(&lOut[i]);
    }
    return lResult;
  }

  Element mElements[3];
  Collection mCollection;
};

TEST_F(EnumTemplateTest, NextFetchesAtTheMomentOfEachFetch) {
  for (bool lEx : {false, true}) {
    SCOPED_TRACE(lEx ? "Ex" : "plain");
    mCollection.mElements.resize(2);
    CComPtr<IEnumVARIANT> lEnum = lEx ? Make<EnumeratorEx>(&mCollection) : Make(&mCollection);
    EXPECT_EQ(mCollection.mCount, 1);
    EXPECT_EQ(Fetch(lEnum, 0, S_OK), std::vector<Element*>{});
    EXPECT_EQ(Fetch(lEnum, 3, S_FALSE), (std::vector<Element*>{&mElements[0], &mElements[1]}));
    EXPECT_EQ(Fetch(lEnum, 1, S_FALSE), std::vector<Element*>{});
    // An element added later is fetched when the position reaches it.
    mCollection.mElements.push_back(&mElements[2]);
    EXPECT_EQ(Fetch(lEnum, 1, S_OK), std::vector<Element*>{&mElements[2]});
    ASSERT_EQ(lEnum->Reset(), S_OK);
    EXPECT_EQ(Fetch(lEnum, 1, S_OK), std::vector<Element*>{&mElements[0]});
  }
}

TEST_F(EnumTemplateTest, MissingPointersAndMissingCollection) {
  CComPtr<IEnumVARIANT> lEnum = Make(&mCollection);
  VARIANT lOut[2];
  EXPECT_EQ(lEnum->Next(2, lOut, nullptr), E_POINTER);
  EXPECT_EQ(lEnum->Next(1, nullptr, nullptr), E_POINTER);
  ASSERT_EQ(lEnum->Next(1, lOut, nullptr), S_OK);
  VariantClear(&lOut[0]);
  EXPECT_EQ(lEnum->Clone(nullptr), E_POINTER);

  CComPtr<IEnumVARIANT> lEmpty = Make(nullptr);
  ULONG lFetched = 0;
  EXPECT_EQ(lEmpty->Next(1, lOut, &lFetched), E_UNEXPECTED);
  EXPECT_EQ(lEmpty->Skip(1), E_UNEXPECTED);
  EXPECT_EQ(lEmpty->Reset(), S_OK);
  IEnumVARIANT* lpClone = reinterpret_cast<IEnumVARIANT*>(&lFetched);
  EXPECT_EQ(lEmpty->Clone(&lpClone), E_UNEXPECTED);
  EXPECT_EQ(lpClone, nullptr);
}

TEST_F(EnumTemplateTest, SkipMovesWithoutClampingAndCloneContinuesIndependently) {
  struct Case {
    ULONG mSkip;
    HRESULT mExpected;
  };
  for (const Case& lCase : {Case{0, S_OK}, Case{1, S_OK}, Case{2, S_FALSE}, Case{5, S_FALSE}}) {
    CComPtr<IEnumVARIANT> lEnum = Make(&mCollection);
    EXPECT_EQ(lEnum->Skip(lCase.mSkip), lCase.mExpected) << lCase.mSkip;
  }
  CComPtr<IEnumVARIANT> lEnum = Make(&mCollection);
  EXPECT_EQ(Fetch(lEnum, 1, S_OK), std::vector<Element*>{&mElements[0]});
  CComPtr<IEnumVARIANT> lClone;
  ASSERT_EQ(lEnum->Clone(&lClone), S_OK);
  EXPECT_EQ(mCollection.mCount, 2);
  EXPECT_EQ(Fetch(lClone, 1, S_OK), std::vector<Element*>{&mElements[1]});
  EXPECT_EQ(Fetch(lEnum, 2, S_FALSE), std::vector<Element*>{&mElements[1]});
  ASSERT_EQ(lClone->Reset(), S_OK);
  EXPECT_EQ(Fetch(lClone, 1, S_OK), std::vector<Element*>{&mElements[0]});
}

TEST_F(EnumTemplateTest, FailuresOfTheCollectionAndOfTheElementStopTheFetch) {
  // A failing Item keeps what was placed before it.
  CComPtr<IEnumVARIANT> lEnum = Make(&mCollection);
  mCollection.mFailAt = 2;
  VARIANT lOut[2];
  ULONG lFetched = 0;
  EXPECT_EQ(lEnum->Next(2, lOut, &lFetched), E_FAIL);
  ASSERT_EQ(lFetched, 1u);
  VariantClear(&lOut[0]);
  mCollection.mFailAt = -1;
  // An element without a dispatch face stops there without moving on.
  mElements[1].mNoDispatch = true;
  EXPECT_EQ(lEnum->Next(2, lOut, &lFetched), S_FALSE);
  EXPECT_EQ(lFetched, 0u);
  EXPECT_EQ(lOut[0].vt, VT_DISPATCH);
  EXPECT_EQ(lOut[0].pdispVal, nullptr);
  mElements[1].mNoDispatch = false;
  EXPECT_EQ(Fetch(lEnum, 1, S_OK), std::vector<Element*>{&mElements[1]});
  // The count's failure is answered unchanged.
  mCollection.mCountAnswer = E_ACCESSDENIED;
  EXPECT_EQ(lEnum->Next(1, lOut, &lFetched), E_ACCESSDENIED);
  EXPECT_EQ(lEnum->Skip(1), E_ACCESSDENIED);
  mCollection.mCountAnswer = S_OK;
}

}  // namespace
}  // namespace enumtemplate_test
