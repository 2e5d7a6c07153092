#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "COM/Atl.h"
#include "COM/Registry.h"
#include "TestComponent.h"

namespace {

// Every test starts and ends with no component library loaded.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    CoFreeAllLibraries();
    ASSERT_EQ(CoRegisterServerLibrary(QRV_TEST_COMPONENT_PATH), S_OK);
  }
  void TearDown() override { CoFreeAllLibraries(); }

  static CComPtr<ITestProbe> hCreateProbe() {
    CComPtr<ITestProbe> pProbe;
    EXPECT_EQ(CoCreateInstance(CLSID_TestProbe, nullptr, CLSCTX_INPROC_SERVER, IID_ITestProbe,
                               reinterpret_cast<void**>(&pProbe)),
              S_OK);
    return pProbe;
  }
};

TEST_F(Registry, CreatesByClassIdAndUnloadsWhenUnused) {
  LPOLESTR pszProgID = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_TestProbe, &pszProgID), S_OK);
  EXPECT_STREQ(pszProgID, TEST_PROBE_PROGID);
  CoTaskMemFree(pszProgID);

  CComPtr<ITestProbe> pFirst = hCreateProbe();
  ASSERT_TRUE(pFirst);
  CComPtr<ITestProbe> pSecond = hCreateProbe();
  EXPECT_EQ(pFirst->GetAttachCount(), 1);  // registered and created: attached once
  long nDetaches = 0;
  pFirst->WatchDetach(&nDetaches);

  // Live objects keep the library loaded.
  CoFreeUnusedLibraries();
  EXPECT_EQ(nDetaches, 0);
  EXPECT_EQ(pSecond->GetAttachCount(), 1);

  pFirst.Release();
  pSecond.Release();
  CoFreeUnusedLibraries();
  EXPECT_EQ(nDetaches, 1);

  // Creation loads the library again, into a fresh copy.
  CComPtr<ITestProbe> pThird = hCreateProbe();
  ASSERT_TRUE(pThird);
  EXPECT_EQ(pThird->GetAttachCount(), 1);
  long nFinalDetaches = 0;
  pThird->WatchDetach(&nFinalDetaches);
  pThird.Release();
  CoFreeAllLibraries();
  EXPECT_EQ(nFinalDetaches, 1);
}

TEST_F(Registry, KeptFactoryIsHandedOutAgain) {
  CComPtr<IClassFactory> pFirst, pSecond;
  ASSERT_EQ(CoGetClassObject(CLSID_TestProbe, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&pFirst)),
            S_OK);
  ASSERT_EQ(CoGetClassObject(CLSID_TestProbe, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&pSecond)),
            S_OK);
  EXPECT_TRUE(pFirst == pSecond.p);
  CComPtr<ITestProbe> pProbe;
  ASSERT_EQ(pFirst->CreateInstance(nullptr, IID_ITestProbe, reinterpret_cast<void**>(&pProbe)), S_OK);
  long nDetaches = 0;
  pProbe->WatchDetach(&nDetaches);
  pProbe.Release();
  // A factory held by a client keeps its library loaded too.
  CoFreeUnusedLibraries();
  EXPECT_EQ(nDetaches, 0);
  pFirst.Release();
  pSecond.Release();
  CoFreeUnusedLibraries();
  EXPECT_EQ(nDetaches, 1);
}

TEST_F(Registry, ConcurrentCreationLoadsOnce) {
  CoFreeAllLibraries();  // the next creation loads the library
  std::vector<CComPtr<ITestProbe>> probes(8);
  std::vector<std::thread> threads;
  for (auto& rProbe : probes)
    threads.emplace_back([&rProbe] {
      CoCreateInstance(CLSID_TestProbe, nullptr, CLSCTX_INPROC_SERVER, IID_ITestProbe,
                       reinterpret_cast<void**>(&rProbe));
    });
  for (auto& rThread : threads) rThread.join();
  for (auto& rProbe : probes) {
    ASSERT_TRUE(rProbe);
    EXPECT_EQ(rProbe->GetAttachCount(), 1);
  }
}

TEST_F(Registry, ErrorsNameTheCause) {
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(hTestGuid("Qrv.Test.Nobody"), nullptr, CLSCTX_ALL, IID_IUnknown, &p),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
  // Registered by the library but not built there yet.
  EXPECT_EQ(CoCreateInstance(CLSID_TestNotBuilt, nullptr, CLSCTX_ALL, IID_IUnknown, &p), CLASS_E_CLASSNOTAVAILABLE);
  CComPtr<ITestProbe> pOuter = hCreateProbe();
  EXPECT_EQ(CoCreateInstance(CLSID_TestProbe, pOuter, CLSCTX_ALL, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CoCreateInstance(CLSID_TestProbe, nullptr, CLSCTX_ALL, IID_IStream, &p), E_NOINTERFACE);
  EXPECT_EQ(CoCreateInstance(CLSID_TestProbe, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(CoRegisterServerLibrary("/nonexistent/libnothing.so"), CO_E_DLLNOTFOUND);
  EXPECT_EQ(CoRegisterServerLibrary(nullptr), E_INVALIDARG);
}

}  // namespace
