// libreportexec as its users see it: a shared library that exports the error
// reporter.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KLog/Router.h"
#include "KLog/Sink.h"

namespace {

class ReportServerLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mHandle = dlopen(QRV_REPORTEXEC_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(mHandle, nullptr) << dlerror();
  }
  void TearDown() override {
    if (mHandle) dlclose(mHandle);
  }
  void* mHandle = nullptr;
};

// Every operation of the reporter and of its formatter, as the linker names them.
TEST_F(ReportServerLibraryTest, ExportsTheErrorReporter) {
  const char* const kSymbols[] = {
      // QRVComError::Report, full and short form
      "_ZN11QRVComError6ReportERK4GUIDS2_iRN9KResource16MessageFormatterEPKcRN4KLog6RouterE",
      "_ZN11QRVComError6ReportERK4GUIDS2_iPKcRN4KLog6RouterE",
      // Generate, GenerateStringWithoutLog, RestartError, SetCOMStatus
      "_ZN11QRVComError8GenerateB5cxx11EiRN9KResource16MessageFormatterEPKcRN4KLog6RouterE",
      "_ZN11QRVComError24GenerateStringWithoutLogB5cxx11EiRN9KResource16MessageFormatterEPKcRN4KLog6RouterE",
      "_ZN11QRVComError12RestartErrorEP19ICQRVProcessContext",
      "_ZN11QRVComError12SetCOMStatusEP16ICQRVReadMessageRK4GUIDS4_P16ICreateErrorInfoPi",
      // MessageFormatter: constructors, destructors, table and type
      "_ZN11QRVComError16MessageFormatterC1Ev",
      "_ZN11QRVComError16MessageFormatterC1EiP19ICQRVProcessContextb",
      "_ZN11QRVComError16MessageFormatterD1Ev",
      "_ZN11QRVComError16MessageFormatterD0Ev",
      "_ZTVN11QRVComError16MessageFormatterE",
      "_ZTIN11QRVComError16MessageFormatterE",
      // CreateMessagePacker, Format, SetNumberFormat, Clear
      "_ZN11QRVComError16MessageFormatter19CreateMessagePackerEjP19ICQRVProcessContextb",
      "_ZN11QRVComError16MessageFormatter6FormatERKN9KResource15MessageTemplateE",
      "_ZN11QRVComError16MessageFormatter15SetNumberFormatEtt",
      "_ZN11QRVComError16MessageFormatter5ClearEv",
      // operator<< for bool, int, long, unsigned, unsigned long, double, void*,
      // wide text, text, GUID, manipulator, long long, unsigned long long
      "_ZN11QRVComError16MessageFormatterlsEb",
      "_ZN11QRVComError16MessageFormatterlsEi",
      "_ZN11QRVComError16MessageFormatterlsEl",
      "_ZN11QRVComError16MessageFormatterlsEj",
      "_ZN11QRVComError16MessageFormatterlsEm",
      "_ZN11QRVComError16MessageFormatterlsEd",
      "_ZN11QRVComError16MessageFormatterlsEPv",
      "_ZN11QRVComError16MessageFormatterlsEPKw",
      "_ZN11QRVComError16MessageFormatterlsEPKc",
      "_ZN11QRVComError16MessageFormatterlsERK4GUID",
      "_ZN11QRVComError16MessageFormatterlsEPFvRN9KResource16MessageFormatterEE",
      "_ZN11QRVComError16MessageFormatterlsEx",
      "_ZN11QRVComError16MessageFormatterlsEy",
  };
  for (const char* lpSymbol : kSymbols) {
    void* lpAddress = dlsym(mHandle, lpSymbol);
    ASSERT_NE(lpAddress, nullptr) << lpSymbol;
    // The library's own definition, not one it found elsewhere.
    Dl_info lInfo;
    ASSERT_NE(dladdr(lpAddress, &lInfo), 0) << lpSymbol;
    EXPECT_EQ(std::string(lInfo.dli_fname), std::string(QRV_REPORTEXEC_PATH)) << lpSymbol;
  }
}

class RecordSink : public KLog::Sink {
 public:
  RecordSink() { KLog::AddSink(this); }
  ~RecordSink() override { KLog::RemoveSink(this); }
  void Write(const KLog::Record& irRecord) override {
    if (std::string(irRecord.mpComponent) == "ReportServerLibraryTest") mTexts.emplace_back(irRecord.mpText);
  }
  std::vector<std::string> mTexts;
};

TEST_F(ReportServerLibraryTest, TheExportedReporterReports) {
  using ShortReport = HRESULT(const GUID&, const GUID&, HRESULT, const char*, KLog::Router&);
  auto* lpReport =
      reinterpret_cast<ShortReport*>(dlsym(mHandle, "_ZN11QRVComError6ReportERK4GUIDS2_iPKcRN4KLog6RouterE"));
  ASSERT_NE(lpReport, nullptr);
  KLog::RouterPtr lRouter = KLog::CreateRouter("ReportServerLibraryTest", "Error", 0, nullptr);
  RecordSink lSink;
  const GUID kIID = {0x5A5A0001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  const HRESULT kCode = static_cast<HRESULT>(0x80041001);
  EXPECT_EQ(lpReport(GUID_NULL, kIID, kCode, "reported through the library", *lRouter), kCode);
  EXPECT_EQ(lSink.mTexts, std::vector<std::string>{"reported through the library"});
  CComPtr<IErrorInfo> lInfo;
  ASSERT_EQ(GetErrorInfo(0, &lInfo), S_OK);
  CComBSTR lDescription;
  ASSERT_EQ(lInfo->GetDescription(&lDescription), S_OK);
  EXPECT_STREQ(static_cast<BSTR>(lDescription), L"reported through the library");
}

}  // namespace
