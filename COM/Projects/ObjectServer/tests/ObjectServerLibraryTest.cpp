// libmetacore as the host sees it: loaded through the class registry.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "COM/Atl.h"
#include "COM/ComServer.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace {

class ObjectServerLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoRegisterServerLibrary(QRV_METACORE_PATH), S_OK);
    mHandle = dlopen(QRV_METACORE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(mHandle, nullptr);
  }
  void TearDown() override {
    if (mHandle) dlclose(mHandle);  // drop our own handle before the registry unloads
    CoFreeAllLibraries();
  }
  template <class F>
  F* Entry(const char* ipName) {
    return reinterpret_cast<F*>(dlsym(mHandle, ipName));
  }
  void* mHandle = nullptr;
};

TEST_F(ObjectServerLibraryTest, ServedClassesNotBuiltAnswerClassNotAvailable) {
  for (const CLSID* lpClassID : {&CLSID_QRVObjectServer, &CLSID_QRVContentServer}) {
    IUnknown* lpUnknown = nullptr;
    EXPECT_EQ(CoCreateInstance(*lpClassID, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&lpUnknown)),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(lpUnknown, nullptr);
  }
}

TEST_F(ObjectServerLibraryTest, ServesTheErrorsCollection) {
  IDispatch* lpErrors = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_QRVErrors, nullptr, CLSCTX_INPROC_SERVER, IID_IQRVErrors2,
                             reinterpret_cast<void**>(&lpErrors)),
            S_OK);
  ASSERT_NE(lpErrors, nullptr);
  IUnknown* lpSame = nullptr;
  EXPECT_EQ(lpErrors->QueryInterface(IID_IQRVErrors, reinterpret_cast<void**>(&lpSame)), S_OK);
  lpSame->Release();
  lpErrors->Release();
}

TEST_F(ObjectServerLibraryTest, EntryPointsAreExportedAndAnswerAsPromised) {
  auto* lpDllMain = Entry<int(void*, unsigned long, void*)>("DllMain");
  auto* lpCanUnload = Entry<HRESULT()>("DllCanUnloadNow");
  auto* lpUnregister = Entry<HRESULT()>("DllUnregisterServer");
  auto* lpPurecall = Entry<int()>("TestExport_purecall");
  ASSERT_TRUE(lpDllMain && lpCanUnload && lpUnregister && lpPurecall);
  ASSERT_NE(Entry<void>("DllGetClassObject"), nullptr);
  ASSERT_NE(Entry<void>("DllRegisterServer"), nullptr);

  // Thread attach and detach change nothing.
  EXPECT_EQ(lpDllMain(mHandle, 2, nullptr), 1);
  EXPECT_EQ(lpDllMain(mHandle, 3, nullptr), 1);
  EXPECT_EQ(lpCanUnload(), S_OK);
  EXPECT_EQ(lpPurecall(), 255);
  EXPECT_EQ(lpUnregister(), S_OK);
  EXPECT_EQ(lpUnregister(), S_OK);  // success even when there is nothing left to unregister
}

TEST_F(ObjectServerLibraryTest, ExportsIdsAndKeyNames) {
  const auto* lpClassID = Entry<const GUID>("CLSID_QRVObjectServer");
  ASSERT_NE(lpClassID, nullptr);
  EXPECT_EQ(*lpClassID, CLSID_QRVObjectServer);
  const auto* lpAcl = Entry<const wchar_t* const>("Att_Acl");
  ASSERT_NE(lpAcl, nullptr);
  EXPECT_STREQ(*lpAcl, L"acl");
}

}  // namespace
