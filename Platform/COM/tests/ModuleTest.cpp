#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "COM/Atl.h"
#include "TestClasses.h"

namespace {

BEGIN_OBJECT_MAP(gTestObjectMap)
OBJECT_ENTRY(CLSID_Dog, CDog)
OBJECT_ENTRY_PROGID(CLSID_Solo, CSolo, L"Qrv.Solo.1")
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_Later)
END_OBJECT_MAP()

// The test executable's module serves the map above for each test.
class Module : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(_Module.Init(gTestObjectMap, nullptr), S_OK);
    mnLocks = _Module.GetLockCount();
  }
  void TearDown() override {
    EXPECT_EQ(_Module.GetLockCount(), mnLocks);
    _Module.Term();
  }

  LONG mnLocks = 0;
};

TEST_F(Module, CachedFactoryIsOneObjectAndLocksWhileHeld) {
  CComPtr<IClassFactory> pFirst, pSecond;
  ASSERT_EQ(_Module.GetClassObject(CLSID_Dog, IID_IClassFactory, reinterpret_cast<void**>(&pFirst)), S_OK);
  ASSERT_EQ(_Module.GetClassObject(CLSID_Dog, IID_IClassFactory, reinterpret_cast<void**>(&pSecond)), S_OK);
  EXPECT_TRUE(pFirst == pSecond.p);
  EXPECT_EQ(_Module.GetLockCount(), mnLocks + 1);
  pSecond.Release();
  EXPECT_EQ(_Module.GetLockCount(), mnLocks + 1);

  ASSERT_EQ(pFirst->LockServer(TRUE), S_OK);
  EXPECT_EQ(_Module.GetLockCount(), mnLocks + 2);
  ASSERT_EQ(pFirst->LockServer(FALSE), S_OK);

  CComPtr<IAlpha> pAlpha;
  ASSERT_EQ(pFirst->CreateInstance(nullptr, IID_IAlpha, reinterpret_cast<void**>(&pAlpha)), S_OK);
  EXPECT_EQ(_Module.GetLockCount(), mnLocks + 2);
  pAlpha.Release();
  pFirst.Release();
  // Only the map's own reference is left: the module can unload.
  EXPECT_EQ(_Module.GetLockCount(), mnLocks);

  CComPtr<IClassFactory> pAgain;
  ASSERT_EQ(_Module.GetClassObject(CLSID_Dog, IID_IClassFactory, reinterpret_cast<void**>(&pAgain)), S_OK);
  pAgain.Release();
  _Module.Term();  // the cached factory goes; the next request builds another
  ASSERT_EQ(_Module.GetClassObject(CLSID_Dog, IID_IClassFactory, reinterpret_cast<void**>(&pAgain)), S_OK);
  EXPECT_TRUE(pAgain.p != nullptr);
}

TEST_F(Module, ConcurrentFirstRequestsShareOneFactory) {
  std::vector<IClassFactory*> factories(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < factories.size(); ++i)
    threads.emplace_back([&factories, i] {
      _Module.GetClassObject(CLSID_Solo, IID_IClassFactory, reinterpret_cast<void**>(&factories[i]));
    });
  for (auto& rThread : threads) rThread.join();
  for (IClassFactory* p : factories) EXPECT_EQ(p, factories[0]);
  for (IClassFactory* p : factories)
    if (p != nullptr) p->Release();
}

TEST_F(Module, ClassesNotServedAreNotAvailable) {
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(_Module.GetClassObject(CLSID_Later, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(_Module.GetClassObject(hTestGuid("Qrv.Test.Unknown"), IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(_Module.GetClassObject(CLSID_Dog, IID_IClassFactory, nullptr), E_POINTER);
  EXPECT_EQ(_Module.GetClassObject(CLSID_Dog, IID_IBeta, &p), E_NOINTERFACE);
}

TEST_F(Module, FactoryRefusesAggregationWhereItCannotWork) {
  CComPtr<IClassFactory> pDogFactory, pSoloFactory;
  ASSERT_EQ(_Module.GetClassObject(CLSID_Dog, IID_IClassFactory, reinterpret_cast<void**>(&pDogFactory)), S_OK);
  ASSERT_EQ(_Module.GetClassObject(CLSID_Solo, IID_IClassFactory, reinterpret_cast<void**>(&pSoloFactory)), S_OK);
  CComPtr<IAlpha> pOuter;
  ASSERT_EQ(pDogFactory->CreateInstance(nullptr, IID_IAlpha, reinterpret_cast<void**>(&pOuter)), S_OK);
  void* p = nullptr;
  // An aggregated object can only be handed out as its inner unknown.
  EXPECT_EQ(pDogFactory->CreateInstance(pOuter, IID_IAlpha, &p), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(pSoloFactory->CreateInstance(pOuter, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(p, nullptr);
}

TEST_F(Module, HostClassObjectsCreateByClassId) {
  CComPtr<IClassFactory> pFactory;
  ASSERT_EQ(_Module.GetClassObject(CLSID_Solo, IID_IClassFactory, reinterpret_cast<void**>(&pFactory)), S_OK);
  DWORD nCookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_Solo, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &nCookie), S_OK);
  CComPtr<IBeta> pBeta;
  ASSERT_EQ(pBeta.CoCreateInstance(CLSID_Solo), S_OK);
  LONG nValue = 0;
  pBeta->Beta(&nValue);
  EXPECT_EQ(nValue, 5);
  ASSERT_EQ(CoRevokeClassObject(nCookie), S_OK);
  EXPECT_EQ(CoRevokeClassObject(nCookie), CO_E_OBJNOTREG);
  pBeta.Release();
  EXPECT_EQ(pBeta.CoCreateInstance(CLSID_Solo), REGDB_E_CLASSNOTREG);
}

}  // namespace

namespace {

TEST_F(Module, RegistersItsClassesWithTheirProgramIds) {
  ASSERT_EQ(_Module.RegisterServer(FALSE), S_OK);
  LPOLESTR psz = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_Solo, &psz), S_OK);
  EXPECT_STREQ(psz, L"Qrv.Solo.1");
  CoTaskMemFree(psz);
  EXPECT_EQ(ProgIDFromCLSID(CLSID_Dog, &psz), REGDB_E_CLASSNOTREG);  // registered without one
  ASSERT_EQ(_Module.UnregisterServer(FALSE), S_OK);
  EXPECT_EQ(ProgIDFromCLSID(CLSID_Solo, &psz), REGDB_E_CLASSNOTREG);
}

}  // namespace
