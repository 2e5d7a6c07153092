#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "COM/AtlBase.h"
#include "COM/OleAuto.h"
#include "COM/Registry.h"
#include "TestIds.h"

namespace {

constexpr IID kIID_Reporting = hTestGuid("Qrv.Test.IReporting");
constexpr CLSID kCLSID_Reporter = hTestGuid("Qrv.Test.Reporter");

// Leaves the thread's slot empty whatever a test did.
class ErrorInfo : public ::testing::Test {
 protected:
  void TearDown() override { SetErrorInfo(0, nullptr); }

  static CComPtr<IErrorInfo> hMake(const OLECHAR* ipDescription) {
    CComPtr<ICreateErrorInfo> pCreate;
    EXPECT_EQ(CreateErrorInfo(&pCreate), S_OK);
    pCreate->SetDescription(const_cast<LPOLESTR>(ipDescription));
    CComQIPtr<IErrorInfo> pInfo(pCreate.p);
    return pInfo;
  }
};

TEST_F(ErrorInfo, FieldsRoundTripAndGetTakesTheObject) {
  CComPtr<ICreateErrorInfo> pCreate;
  ASSERT_EQ(CreateErrorInfo(&pCreate), S_OK);
  pCreate->SetGUID(kIID_Reporting);
  pCreate->SetSource(const_cast<LPOLESTR>(L"Qrv.Source"));
  pCreate->SetDescription(const_cast<LPOLESTR>(L"went wrong"));
  pCreate->SetHelpFile(const_cast<LPOLESTR>(L"help.txt"));
  pCreate->SetHelpContext(7);
  CComQIPtr<IErrorInfo> pInfo(pCreate.p);
  ASSERT_TRUE(pInfo);
  ASSERT_EQ(SetErrorInfo(0, pInfo), S_OK);

  CComPtr<IErrorInfo> pGot;
  ASSERT_EQ(GetErrorInfo(0, &pGot), S_OK);
  EXPECT_TRUE(pGot == pInfo.p);
  GUID guid = GUID_NULL;
  pGot->GetGUID(&guid);
  EXPECT_EQ(guid, kIID_Reporting);
  CComBSTR source, description, helpFile;
  pGot->GetSource(&source);
  pGot->GetDescription(&description);
  pGot->GetHelpFile(&helpFile);
  DWORD nContext = 0;
  pGot->GetHelpContext(&nContext);
  EXPECT_TRUE(source == L"Qrv.Source");
  EXPECT_TRUE(description == L"went wrong");
  EXPECT_TRUE(helpFile == L"help.txt");
  EXPECT_EQ(nContext, 7u);

  CComPtr<IErrorInfo> pAgain;
  EXPECT_EQ(GetErrorInfo(0, &pAgain), S_FALSE);
  EXPECT_TRUE(!pAgain);
  EXPECT_EQ(SetErrorInfo(1, pInfo), E_INVALIDARG);
}

TEST_F(ErrorInfo, EachThreadHasItsOwn) {
  ASSERT_EQ(SetErrorInfo(0, hMake(L"main")), S_OK);
  HRESULT hrOther = E_FAIL;
  std::thread other([&hrOther] {
    CComPtr<IErrorInfo> pSeen;
    hrOther = GetErrorInfo(0, &pSeen);
    // Left set when the thread ends: the thread's slot releases it.
    SetErrorInfo(0, hMake(L"other"));
  });
  other.join();
  EXPECT_EQ(hrOther, S_FALSE);
  CComPtr<IErrorInfo> pMine;
  ASSERT_EQ(GetErrorInfo(0, &pMine), S_OK);
  CComBSTR description;
  pMine->GetDescription(&description);
  EXPECT_TRUE(description == L"main");
}

// One error object filled by some threads while others read it: every read
// answers one of the texts written, whole.
TEST_F(ErrorInfo, ThreadsShareOneObject) {
  CComPtr<ICreateErrorInfo> pCreate;
  ASSERT_EQ(CreateErrorInfo(&pCreate), S_OK);
  CComQIPtr<IErrorInfo> pInfo(pCreate.p);
  ASSERT_TRUE(!!pInfo);
  const OLECHAR* const kTexts[] = {L"first description", L"second, longer description of the failure"};
  pCreate->SetDescription(const_cast<LPOLESTR>(kTexts[0]));
  int wrong[4] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 1000; ++i) {
        if (t % 2 == 0) {
          if (pCreate->SetDescription(const_cast<LPOLESTR>(kTexts[i % 2])) != S_OK) ++wrong[t];
          continue;
        }
        CComBSTR description;
        if (pInfo->GetDescription(&description) != S_OK ||
            !(description == kTexts[0] || description == kTexts[1]))
          ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << t;
}

TEST_F(ErrorInfo, StandardRoutineNamesTheRegisteredSource) {
  ASSERT_EQ(CoRegisterClassLibrary(kCLSID_Reporter, "/nonexistent/libreporter.so", L"Qrv.Reporter.1"), S_OK);
  EXPECT_EQ(AtlSetErrorInfo(kCLSID_Reporter, L"bad input", 0, nullptr, kIID_Reporting, E_INVALIDARG, nullptr),
            E_INVALIDARG);
  CComPtr<IErrorInfo> pInfo;
  ASSERT_EQ(GetErrorInfo(0, &pInfo), S_OK);
  CComBSTR source, description;
  pInfo->GetSource(&source);
  pInfo->GetDescription(&description);
  EXPECT_TRUE(source == L"Qrv.Reporter.1");
  EXPECT_TRUE(description == L"bad input");
  EXPECT_EQ(CoUnregisterClassLibrary(kCLSID_Reporter, "/nonexistent/libreporter.so"), S_OK);

  // Without a registered class there is no source; a success code becomes
  // the dispatch exception code.
  EXPECT_EQ(AtlSetErrorInfo(kCLSID_Reporter, L"again", 0, nullptr, kIID_Reporting, S_OK, nullptr), DISP_E_EXCEPTION);
  pInfo.Release();
  ASSERT_EQ(GetErrorInfo(0, &pInfo), S_OK);
  CComBSTR noSource;
  pInfo->GetSource(&noSource);
  EXPECT_TRUE(!noSource);
}

TEST(ProgID, AnswersOnlyRegisteredClasses) {
  LPOLESTR psz = reinterpret_cast<LPOLESTR>(1);
  EXPECT_EQ(ProgIDFromCLSID(hTestGuid("Qrv.Test.Unregistered"), &psz), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(psz, nullptr);
  ASSERT_EQ(CoRegisterClassLibrary(kCLSID_Reporter, "/nonexistent/lib.so", nullptr), S_OK);
  EXPECT_EQ(ProgIDFromCLSID(kCLSID_Reporter, &psz), REGDB_E_CLASSNOTREG);
  ASSERT_EQ(CoRegisterClassLibrary(kCLSID_Reporter, "/nonexistent/lib.so", L"Qrv.P.2"), S_OK);
  ASSERT_EQ(ProgIDFromCLSID(kCLSID_Reporter, &psz), S_OK);
  EXPECT_STREQ(psz, L"Qrv.P.2");
  CoTaskMemFree(psz);
  // Another library cannot unregister the class.
  EXPECT_EQ(CoUnregisterClassLibrary(kCLSID_Reporter, "/nonexistent/other.so"), S_FALSE);
  EXPECT_EQ(CoUnregisterClassLibrary(kCLSID_Reporter, "/nonexistent/lib.so"), S_OK);
}

TEST(Guid, RandomVersionFour) {
  GUID a = GUID_NULL, b = GUID_NULL;
  ASSERT_EQ(CoCreateGuid(&a), S_OK);
  ASSERT_EQ(CoCreateGuid(&b), S_OK);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.Data3 >> 12, 4);
  EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
  EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

}  // namespace
