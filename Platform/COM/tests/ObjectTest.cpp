#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "COM/Atl.h"
#include "KSynch/CriticalSection.h"
#include "TestClasses.h"
#include "TestObjects.h"

namespace {

class Objects : public ::testing::Test {
 protected:
  void SetUp() override {
    gEvents.clear();
    mnLocks = _Module.GetLockCount();
  }
  void TearDown() override { EXPECT_EQ(_Module.GetLockCount(), mnLocks); }

  LONG mnLocks = 0;
};

TEST_F(Objects, InterfaceMapAnswersInOrderWithOneIdentity) {
  CComObject<CDog>* pDog = nullptr;
  ASSERT_EQ(CComObject<CDog>::CreateInstance(&pDog), S_OK);
  EXPECT_EQ(pDog->m_dwRef.Get(), 0);  // the caller takes the first reference
  EXPECT_EQ(pDog->AddRef(), 1u);
  EXPECT_EQ(_Module.GetLockCount(), mnLocks + 1);

  IUnknown* pUnknown = nullptr;
  IAlpha* pAlpha = nullptr;
  IDispatch* pDispatch = nullptr;
  IBeta* pBeta = nullptr;
  ASSERT_EQ(pDog->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnknown)), S_OK);
  ASSERT_EQ(pDog->QueryInterface(&pAlpha), S_OK);
  ASSERT_EQ(pDog->QueryInterface(&pDispatch), S_OK);
  ASSERT_EQ(pDog->QueryInterface(&pBeta), S_OK);  // through the chained base map
  // IUnknown is the first entry; IDispatch is reached through IAlpha.
  EXPECT_EQ(static_cast<void*>(pUnknown), static_cast<void*>(pAlpha));
  EXPECT_EQ(static_cast<void*>(pDispatch), static_cast<void*>(pAlpha));
  IUnknown* pUnknownFromBeta = nullptr;
  ASSERT_EQ(pBeta->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnknownFromBeta)), S_OK);
  EXPECT_EQ(pUnknownFromBeta, pUnknown);
  EXPECT_EQ(pDog->m_dwRef.Get(), 6);

  LONG nValue = 0;
  pAlpha->Alpha(&nValue);
  EXPECT_EQ(nValue, 1);
  pBeta->Beta(&nValue);
  EXPECT_EQ(nValue, 2);
  EXPECT_EQ(pDispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(pDispatch->Invoke(1, IID_IAlpha, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);

  void* pNothing = reinterpret_cast<void*>(1);
  EXPECT_EQ(pDog->QueryInterface(IID_IGamma, &pNothing), E_NOINTERFACE);
  EXPECT_EQ(pNothing, nullptr);
  EXPECT_EQ(pDog->QueryInterface(IID_IBeta, nullptr), E_POINTER);

  for (IUnknown* p : {pUnknownFromBeta, static_cast<IUnknown*>(pBeta), static_cast<IUnknown*>(pDispatch),
                      static_cast<IUnknown*>(pAlpha), pUnknown})
    p->Release();
  EXPECT_EQ(pDog->m_dwRef.Get(), 1);
  EXPECT_TRUE(gEvents == std::vector<std::string>({"CDog::FinalConstruct"}));
  EXPECT_EQ(pDog->Release(), 0u);
  EXPECT_TRUE(gEvents == std::vector<std::string>({"CDog::FinalConstruct", "CDog::FinalRelease", "~CDog"}));
}

TEST_F(Objects, CountsFromManyThreadsEndAtZeroOnce) {
  CComPtr<IAlpha> pAlpha;
  ASSERT_EQ(CDog::CreateInstance(&pAlpha), S_OK);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([p = pAlpha.p] {
      for (int i = 0; i < 10000; ++i) {
        p->AddRef();
        p->Release();
      }
    });
  }
  for (auto& rThread : threads) rThread.join();
  pAlpha.Release();
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), std::string("~CDog")), 1);
}

// The outer object controls the lifetime; the inner object's interfaces
// count on the outer and answer for it.
TEST_F(Objects, AggregationDelegatesToTheOuter) {
  CComObject<CKennel>* pKennel = nullptr;
  ASSERT_EQ(CComObject<CKennel>::CreateInstance(&pKennel), S_OK);
  pKennel->AddRef();
  EXPECT_EQ(_Module.GetLockCount(), mnLocks + 2);  // the kennel and its keeper

  IGamma* pGamma = nullptr;
  ASSERT_EQ(pKennel->QueryInterface(&pGamma), S_OK);
  EXPECT_EQ(pKennel->m_dwRef.Get(), 2);
  LONG nValue = 0;
  pGamma->Gamma(&nValue);
  EXPECT_EQ(nValue, 3);
  EXPECT_EQ(pGamma->AddRef(), 3u);
  EXPECT_EQ(pGamma->Release(), 2u);

  IAlpha* pAlpha = nullptr;
  ASSERT_EQ(pGamma->QueryInterface(IID_IAlpha, reinterpret_cast<void**>(&pAlpha)), S_OK);
  EXPECT_EQ(static_cast<IAlpha*>(pKennel), pAlpha);
  IUnknown* pFromInner = nullptr;
  IUnknown* pFromOuter = nullptr;
  pGamma->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pFromInner));
  pKennel->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pFromOuter));
  EXPECT_EQ(pFromInner, pFromOuter);

  void* pMarshal = reinterpret_cast<void*>(1);
  EXPECT_EQ(pKennel->QueryInterface(IID_IMarshal, &pMarshal), E_NOINTERFACE);
  EXPECT_EQ(pMarshal, nullptr);

  pFromInner->Release();
  pFromOuter->Release();
  pAlpha->Release();
  pKennel->Release();
  EXPECT_TRUE(gEvents.empty());
  pGamma->Release();  // the last reference, held on the inner object
  EXPECT_TRUE(gEvents == std::vector<std::string>(
                             {"CKennel::FinalRelease", "CKeeper::FinalRelease", "~CKeeper", "~CKennel"}));
}

TEST_F(Objects, CreatorsHonourAggregationRules) {
  CountingDispatch outer;
  IUnknown* pInner = nullptr;
  // Aggregatable by default: the inner unknown is handed out.
  ASSERT_EQ(CDog::_CreatorClass::CreateInstance(static_cast<IUnknown*>(&outer), IID_IUnknown,
                                                reinterpret_cast<void**>(&pInner)),
            S_OK);
  IBeta* pBeta = nullptr;
  ASSERT_EQ(pInner->QueryInterface(IID_IBeta, reinterpret_cast<void**>(&pBeta)), S_OK);
  EXPECT_EQ(outer.mnRef, 2);  // counted on the outer
  pBeta->Release();
  EXPECT_EQ(outer.mnRef, 1);
  pInner->Release();

  void* pSolo = reinterpret_cast<void*>(1);
  EXPECT_EQ(CSolo::_CreatorClass::CreateInstance(static_cast<IUnknown*>(&outer), IID_IUnknown, &pSolo),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(pSolo, nullptr);
  ASSERT_EQ(CSolo::_CreatorClass::CreateInstance(nullptr, IID_IBeta, &pSolo), S_OK);
  static_cast<IBeta*>(pSolo)->Release();
  EXPECT_EQ(CSolo::_CreatorClass::CreateInstance(nullptr, IID_IGamma, &pSolo), E_NOINTERFACE);
  EXPECT_EQ(pSolo, nullptr);
}

TEST_F(Objects, SmartPointersReleaseOnEveryPath) {
  CountingDispatch object;
  {
    CComPtr<IDispatch> p1(&object);
    CComPtr<IDispatch> p2 = p1;
    EXPECT_EQ(object.mnRef, 3);
    p1 = p1.p;  // the same pointer again keeps its reference
    p1 = p2;
    EXPECT_EQ(object.mnRef, 3);
    CComPtr<IDispatch> p3(std::move(p2));
    EXPECT_TRUE(!p2);
    CComQIPtr<IBeta> pNone(p3.p);
    EXPECT_TRUE(!pNone);
    CComQIPtr<IDispatch> pSame(static_cast<IUnknown*>(&object));
    EXPECT_TRUE(pSame.IsEqualObject(p3));
    IDispatch* pCopy = nullptr;
    p3.CopyTo(&pCopy);
    EXPECT_EQ(object.mnRef, 5);
    p3.Attach(pCopy);  // takes the copy's reference over, drops its own
    EXPECT_EQ(object.mnRef, 4);
  }
  EXPECT_EQ(object.mnRef, 1);
}

TEST_F(Objects, CriticalSectionLockIsScoped) {
  CComAutoCriticalSection section(-3);
  {
    CComCritSecLock<CComAutoCriticalSection> lock(section);
    CComCritSecLock<CComAutoCriticalSection> again(section);  // recursive
    lock.Unlock();
  }
  std::thread other([&section] {
    CComCritSecLock<CComAutoCriticalSection> lock(section);
  });
  other.join();

  // The root owns its section: a replacement deletes the one before.
  CComObject<CDog>* pDog = nullptr;
  ASSERT_EQ(CComObject<CDog>::CreateInstance(&pDog), S_OK);
  pDog->AddRef();
  pDog->m_pcritsec = new CComAutoCriticalSection(490);
  EXPECT_EQ(pDog->m_pcritsec->GetSection()->GetCategory(), 490);
  pDog->Release();
}

typedef CComEnumOnSTL<IEnumVARIANT, &IID_IEnumVARIANT, VARIANT, _Copy<VARIANT>, std::vector<CComVariant>>
    VariantEnumOnVector;
typedef CComEnum<IEnumVARIANT, &IID_IEnumVARIANT, VARIANT, _Copy<VARIANT>> VariantEnumOnArray;

TEST_F(Objects, EnumeratorOwnsItsSnapshot) {
  CountingDispatch item;
  {
    std::vector<CComVariant> snapshot;
    snapshot.emplace_back(L"first");
    snapshot.emplace_back(static_cast<IDispatch*>(&item));
    snapshot.emplace_back(3);
    CComObject<VariantEnumOnVector>* pEnumObject = nullptr;
    ASSERT_EQ(CComObject<VariantEnumOnVector>::CreateInstance(&pEnumObject), S_OK);
    CComPtr<IEnumVARIANT> pEnum(pEnumObject);
    pEnumObject->Init(std::move(snapshot));

    VARIANT aOut[4];
    ULONG nFetched = 0;
    ASSERT_EQ(pEnum->Next(2, aOut, &nFetched), S_OK);
    EXPECT_EQ(nFetched, 2u);
    EXPECT_STREQ(aOut[0].bstrVal, L"first");
    EXPECT_EQ(aOut[1].pdispVal, static_cast<IDispatch*>(&item));
    EXPECT_EQ(item.mnRef, 3);
    VariantClear(&aOut[0]);
    VariantClear(&aOut[1]);

    CComPtr<IEnumVARIANT> pClone;
    ASSERT_EQ(pEnum->Clone(&pClone), S_OK);
    pEnum.Release();  // the clone keeps the snapshot alive
    ASSERT_EQ(pClone->Next(4, aOut, &nFetched), S_FALSE);
    ASSERT_EQ(nFetched, 1u);
    EXPECT_EQ(aOut[0].lVal, 3);
    EXPECT_EQ(pClone->Skip(1), S_FALSE);
    ASSERT_EQ(pClone->Reset(), S_OK);
    EXPECT_EQ(pClone->Skip(3), S_OK);
    EXPECT_EQ(pClone->Next(2, aOut, nullptr), E_POINTER);
  }
  EXPECT_EQ(item.mnRef, 1);
}

TEST_F(Objects, ArrayEnumeratorTakesOwnershipOrCopies) {
  VARIANT* pArray = new VARIANT[2];
  pArray[0].vt = VT_BSTR;
  pArray[0].bstrVal = SysAllocString(L"owned");
  pArray[1].vt = VT_I4;
  pArray[1].lVal = 2;
  CComObject<VariantEnumOnArray>* pOwner = nullptr;
  ASSERT_EQ(CComObject<VariantEnumOnArray>::CreateInstance(&pOwner), S_OK);
  CComPtr<IEnumVARIANT> pEnum(pOwner);
  ASSERT_EQ(pOwner->Init(pArray, pArray + 2, nullptr, AtlFlagTakeOwnership), S_OK);

  CComVariant stack[1] = {CComVariant(L"copied")};
  CComObject<VariantEnumOnArray>* pCopier = nullptr;
  ASSERT_EQ(CComObject<VariantEnumOnArray>::CreateInstance(&pCopier), S_OK);
  CComPtr<IEnumVARIANT> pCopyEnum(pCopier);
  ASSERT_EQ(pCopier->Init(stack, stack + 1, nullptr, AtlFlagCopy), S_OK);
  stack[0] = 0;

  CComVariant out;
  ASSERT_EQ(pCopyEnum->Next(1, &out, nullptr), S_OK);
  EXPECT_TRUE(out == CComVariant(L"copied"));
  out.Clear();
  ASSERT_EQ(pEnum->Next(1, &out, nullptr), S_OK);
  EXPECT_TRUE(out == CComVariant(L"owned"));
}

}  // namespace
