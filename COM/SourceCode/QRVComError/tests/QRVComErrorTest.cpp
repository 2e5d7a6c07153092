#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "COM/Registry.h"
#include "COM/Unknwn.h"
#include "KBase/Conversions.h"
#include "KLog/Format.h"
#include "KLog/Initializer.h"
#include "KLog/LogRouter.h"
#include "KLog/Router.h"
#include "KLog/Sink.h"
#include "KRegistry/KRegistry.h"
#include "KResource/Language.h"
#include "KResource/ResourceBundle.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "TestProcessContext.h"
#include "ZKTMessage/Message.h"
#include "ZKTMessage/ZKTMessagePacker.h"
#include "ZKTMessage/ZKTMessageUnpacker.h"

namespace {

constexpr HRESULT kCode = QRV_HR(0x8004FE01);
constexpr HRESULT kSecond = QRV_HR(0x8004FE02);
constexpr HRESULT kThird = QRV_HR(0x8004FE03);
constexpr LANGID kEnglish = 1033;
constexpr LANGID kGerman = 1031;
const GUID kClsid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x01}};
const GUID kIid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x02}};

template <class T>
struct Ref {
  T* mp = nullptr;
  Ref() = default;
  explicit Ref(T* ip) : mp(ip) {}
  Ref(const Ref&) = delete;
  ~Ref() {
    if (mp) mp->Release();
  }
  T* operator->() const { return mp; }
  T** operator&() { return &mp; }
};

std::wstring hTake(BSTR iText) {
  std::wstring text = iText ? iText : L"";
  SysFreeString(iText);
  return text;
}

struct ErrorInfo {
  GUID mIid;
  std::wstring mSource;
  std::wstring mDescription;
};

// Takes the thread's error information (and so clears it).
std::optional<ErrorInfo> hTakeErrorInfo() {
  Ref<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK || !info.mp) return std::nullopt;
  ErrorInfo out;
  info->GetGUID(&out.mIid);
  BSTR text = nullptr;
  info->GetSource(&text);
  out.mSource = hTake(text);
  text = nullptr;
  info->GetDescription(&text);
  out.mDescription = hTake(text);
  return out;
}

// Installs error information with a known text, to see whether it is replaced.
void hSetMarker() {
  Ref<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(L"marker"));
  Ref<IErrorInfo> info;
  ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  SetErrorInfo(0, info.mp);
}

class RecordingSink : public KLog::Sink {
 public:
  void Write(const KLog::Record& irRecord) override {
    std::lock_guard<std::mutex> lock(mLock);
    mRecords.push_back({irRecord.mCode, irRecord.mpText});
  }
  std::vector<std::pair<HRESULT, std::string>> Records() {
    std::lock_guard<std::mutex> lock(mLock);
    return mRecords;
  }

 private:
  std::mutex mLock;
  std::vector<std::pair<HRESULT, std::string>> mRecords;
};

class ComErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KLog::AddSink(&mSink);
    KResource::SetProcessLanguageID(kEnglish);
    KResource::SetThreadLanguageID(0);
    mBundle = KResource::ResourceBundle::Create(false);
    mBundle->Add(static_cast<uint32_t>(kCode), kEnglish, "Failed %1 with %2");
    mBundle->Add(static_cast<uint32_t>(kCode), kGerman, "Fehler %1 mit %2");
    mRouter = KLog::CreateRouter("ComErrorTest", "Error", QrvLkStkCatNotNestingLock, mBundle);
    mBareRouter = KLog::CreateRouter("ComErrorTest", "Bare", QrvLkStkCatNotNestingLock, nullptr);
    // Texts the unpacker finds in the process bundle.
    Ref<KResource::ResourceBundle> process(KLogRouter::GetResourceBundle());
    ASSERT_NE(process.mp, nullptr);
    process->Add(static_cast<uint32_t>(kCode), kEnglish, "Failed %1 with %2");
    process->Add(static_cast<uint32_t>(kCode), kGerman, "Fehler %1 mit %2");
    process->Add(static_cast<uint32_t>(kSecond), kEnglish, "second %1");
    process->Add(static_cast<uint32_t>(kThird), kEnglish, "third");
    ASSERT_EQ(CoRegisterClassLibrary(kClsid, "/nonexistent/libtest.so", L"Test.Reporter.1"), S_OK);
    ASSERT_EQ(KMessage::CQRVWriteMessage::Create(&mMessage.mp), S_OK);
    hTakeErrorInfo();
  }
  void TearDown() override {
    CoUnregisterClassLibrary(kClsid, "/nonexistent/libtest.so");
    KLog::RemoveSink(&mSink);
    KResource::SetThreadLanguageID(0);
    KLogRouter::SetQRVProcessContext(nullptr);
    mBundle->Release();
    hTakeErrorInfo();
    unsetenv("QRV_REGISTRY_FILE");
    KRegistry::Reload();
  }

  // The entries of the context's error message: id and English text.
  std::vector<std::pair<unsigned, std::string>> Entries() {
    Ref<ICQRVReadMessage> read;
    EXPECT_EQ(mMessage->ToReadMessage(&read), S_OK);
    Ref<ICQRVReadBlockStream> stream;
    EXPECT_EQ(read->QueryInterface(IID_ICQRVReadBlockStream, reinterpret_cast<void**>(&stream)), S_OK);
    std::vector<std::pair<unsigned, std::string>> entries;
    for (;;) {
      const auto unpacker = ZKTMessageUnpacker::Create(stream.mp, kEnglish);
      EXPECT_NE(unpacker, nullptr);
      if (!unpacker || unpacker->IsMessageEmpty()) break;
      EXPECT_EQ(unpacker->GetModule(), "MODULE");
      entries.emplace_back(unpacker->GetMessageID(), unpacker->Build());
      if (unpacker->IsLastMessage()) break;
    }
    return entries;
  }

  KLog::Initializer mLog;
  KLogRouter::Initializer mLogRouter;
  RecordingSink mSink;
  KResource::ResourceBundle* mBundle = nullptr;
  KLog::RouterPtr mRouter;
  KLog::RouterPtr mBareRouter;
  Ref<KMessage::CQRVWriteMessage> mMessage;
};

struct ReportCase {
  const char* mName;
  LANGID mThreadLanguage;
  bool mWithBundle;
  HRESULT mCode;
  const char* mLogged;
  const wchar_t* mErrorInfo;
};

void PrintTo(const ReportCase& irCase, std::ostream* opStream) { *opStream << irCase.mName; }

class ReportTest : public ComErrorTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTest, LogsInProcessLanguageAndSetsThreadLanguage) {
  const ReportCase& c = GetParam();
  KResource::SetThreadLanguageID(c.mThreadLanguage);
  HRESULT answered;
  {
    QRVComError::MessageFormatter formatter(c.mCode, nullptr, false);
    formatter << L"open" << 5;
    answered = QRVComError::Report(kClsid, kIid, c.mCode, formatter, "QRVTEST_E_FALLBACK",
                                   c.mWithBundle ? *mRouter : *mBareRouter);
  }
  EXPECT_EQ(answered, c.mCode);
  const auto records = mSink.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].first, c.mCode);
  EXPECT_EQ(records[0].second, c.mLogged);
  const auto info = hTakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->mDescription, c.mErrorInfo);
  EXPECT_EQ(info->mIid, kIid);
  EXPECT_EQ(info->mSource, L"Test.Reporter.1");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ReportTest,
    ::testing::Values(ReportCase{"SameLanguage", kEnglish, true, kCode, "Failed open with 5", L"Failed open with 5"},
                      ReportCase{"ThreadLanguageDiffers", kGerman, true, kCode, "Failed open with 5",
                                 L"Fehler open mit 5"},
                      ReportCase{"NoTextForCode", kEnglish, true, kSecond, "QRVTEST_E_FALLBACK", L"QRVTEST_E_FALLBACK"},
                      ReportCase{"NoBundle", kEnglish, false, kCode, "-?- ", L"-?- "},
                      ReportCase{"NoBundleOtherLanguage", kGerman, false, kCode, "-?- ", L"-?- "}),
    [](const ::testing::TestParamInfo<ReportCase>& iInfo) { return std::string(iInfo.param.mName); });

TEST_F(ComErrorTest, ReportWithoutProgIDLeavesSourceEmpty) {
  const GUID unregistered = {0x99, 0, 0, {0}};
  QRVComError::MessageFormatter formatter;
  EXPECT_EQ(QRVComError::Report(unregistered, kIid, kCode, formatter, "X", *mRouter), kCode);
  const auto info = hTakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->mSource, L"");
  EXPECT_EQ(info->mDescription, L"Failed  with ");
}

TEST_F(ComErrorTest, ShortReport) {
  EXPECT_EQ(QRVComError::Report(kClsid, kIid, kCode, static_cast<const char*>(nullptr), *mRouter), kCode);
  EXPECT_TRUE(mSink.Records().empty());
  EXPECT_FALSE(hTakeErrorInfo());

  EXPECT_EQ(QRVComError::Report(kClsid, kIid, kCode, "ready \xC3\xA9", *mRouter), kCode);
  ASSERT_EQ(mSink.Records().size(), 1u);
  EXPECT_EQ(mSink.Records()[0].second, "ready \xC3\xA9");
  const auto info = hTakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->mDescription, L"ready \u00e9");
}

TEST_F(ComErrorTest, GenerateLeavesErrorInfoAlone) {
  KResource::SetThreadLanguageID(kGerman);
  hSetMarker();
  QRVComError::MessageFormatter formatter;
  formatter << "a" << 1;
  EXPECT_EQ(QRVComError::GenerateStringWithoutLog(kCode, formatter, "X", *mRouter), L"Fehler a mit 1");
  EXPECT_TRUE(mSink.Records().empty());
  EXPECT_EQ(QRVComError::Generate(kCode, formatter, "X", *mRouter), L"Fehler a mit 1");
  ASSERT_EQ(mSink.Records().size(), 1u);
  EXPECT_EQ(mSink.Records()[0].second, "Failed a with 1");
  const auto info = hTakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->mDescription, L"marker");
}

TEST_F(ComErrorTest, FormatterPacksIntoTheContextsErrorMessage) {
  auto* context = new TestProcessContext(mMessage.mp);
  { ZKTMessagePacker(mMessage.mp, "MODULE", static_cast<unsigned>(kThird)); }
  const struct {
    bool mClear;
    std::vector<std::pair<unsigned, std::string>> mExpected;
  } cases[] = {
      {false, {{unsigned(kThird), "third"}, {unsigned(kCode), "Failed x with 7"}}},
      {true, {{unsigned(kCode), "Failed x with 7"}}},
  };
  for (const auto& c : cases) {
    {
      QRVComError::MessageFormatter formatter(kCode, context, c.mClear);
      formatter << "x" << 7;
      EXPECT_EQ(QRVComError::Report(kClsid, kIid, kCode, formatter, "X", *mRouter), kCode);
    }
    EXPECT_EQ(Entries(), c.mExpected) << c.mClear;
    mMessage->Clear();
    { ZKTMessagePacker(mMessage.mp, "MODULE", static_cast<unsigned>(kThird)); }
  }
  EXPECT_EQ(context->RefCount(), 1u);
  context->Release();
}

TEST_F(ComErrorTest, FormatterUsesTheThreadsContextAndManipulators) {
  auto* context = new TestProcessContext(mMessage.mp);
  KLogRouter::SetQRVProcessContext(context);
  {
    QRVComError::MessageFormatter formatter(kCode, nullptr, false);
    formatter << KLog::Format::WideHex << 255 << "y";
    QRVComError::Report(kClsid, kIid, kCode, formatter, "X", *mRouter);
  }
  ASSERT_EQ(mSink.Records().size(), 1u);
  EXPECT_EQ(mSink.Records()[0].second, "Failed 000000FF with y");
  EXPECT_EQ(Entries(), (std::vector<std::pair<unsigned, std::string>>{{unsigned(kCode), "Failed 000000FF with y"}}));
  KLogRouter::SetQRVProcessContext(nullptr);
  EXPECT_EQ(context->RefCount(), 1u);
  context->Release();
}

TEST_F(ComErrorTest, FormatterWithoutContextOnlyFormats) {
  auto* context = new TestProcessContext(nullptr);  // a context without an error message
  {
    QRVComError::MessageFormatter formatter(kCode, context, true);
    formatter << "z" << 1;
    EXPECT_EQ(QRVComError::Report(kClsid, kIid, kCode, formatter, "X", *mRouter), kCode);
  }
  {
    QRVComError::MessageFormatter formatter(kCode, nullptr, false);
    formatter << "z" << 2;
    EXPECT_EQ(QRVComError::Report(kClsid, kIid, kCode, formatter, "X", *mRouter), kCode);
  }
  ASSERT_EQ(mSink.Records().size(), 2u);
  EXPECT_EQ(mSink.Records()[1].second, "Failed z with 2");
  context->Release();
}

TEST_F(ComErrorTest, RestartError) {
  EXPECT_EQ(QRVComError::RestartError(nullptr), S_OK);

  auto* context = new TestProcessContext(mMessage.mp);
  { ZKTMessagePacker(mMessage.mp, "MODULE", 1); }
  EXPECT_EQ(QRVComError::RestartError(context), S_OK);
  EXPECT_EQ(mMessage->GetSize(), 0u);

  { ZKTMessagePacker(mMessage.mp, "MODULE", 1); }
  KLogRouter::SetQRVProcessContext(context);
  EXPECT_EQ(QRVComError::RestartError(nullptr), S_OK);
  EXPECT_EQ(mMessage->GetSize(), 0u);
  KLogRouter::SetQRVProcessContext(nullptr);
  EXPECT_EQ(context->RefCount(), 1u);
  context->Release();

  auto* failing = new TestProcessContext(nullptr, E_ACCESSDENIED);
  EXPECT_EQ(QRVComError::RestartError(failing), E_ACCESSDENIED);
  failing->Release();
}

// ---------------------------------------------------------------------------
// SetCOMStatus

// A reply that cannot be read as a block stream.
class StreamlessReply final : public ICQRVReadMessage {
 public:
  HRESULT QueryInterface(REFIID, void** oppObject) override {
    *oppObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

class SetCOMStatusTest : public ComErrorTest {
 protected:
  void Pack(HRESULT iCode, const char* ipArgument) {
    ZKTMessagePacker packer(mMessage.mp, "MODULE", static_cast<unsigned>(iCode));
    if (ipArgument) packer << ipArgument << 3;
  }
  HRESULT Run(ICreateErrorInfo* ipCEI, int* opErrCode) {
    Ref<ICQRVReadMessage> reply;
    EXPECT_EQ(mMessage->ToReadMessage(&reply), S_OK);
    return QRVComError::SetCOMStatus(reply.mp, kClsid, kIid, ipCEI, opErrCode);
  }
};

TEST_F(SetCOMStatusTest, NullReply) {
  hSetMarker();
  int code = 42;
  EXPECT_EQ(QRVComError::SetCOMStatus(nullptr, kClsid, kIid, nullptr, &code), S_FALSE);
  EXPECT_EQ(code, 42);
  EXPECT_EQ(hTakeErrorInfo()->mDescription, L"marker");
}

TEST_F(SetCOMStatusTest, ThreeEntriesBecomeTheThreadsErrorInfo) {
  Pack(kCode, "a");
  Pack(kSecond, "b");
  Pack(kThird, nullptr);
  int code = 0;
  EXPECT_EQ(Run(nullptr, &code), kCode);
  EXPECT_EQ(code, kCode);
  const auto info = hTakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->mDescription, L"Failed a with 3\nsecond b\nthird");
  EXPECT_EQ(info->mIid, kIid);
  EXPECT_EQ(info->mSource, L"Test.Reporter.1");
}

TEST_F(SetCOMStatusTest, GivenErrorInfoObjectIsFilledAndTheThreadsLeftAlone) {
  Pack(kCode, "a");
  Pack(kSecond, "b");
  hSetMarker();
  Ref<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  EXPECT_EQ(Run(create.mp, nullptr), kCode);
  EXPECT_EQ(hTakeErrorInfo()->mDescription, L"marker");

  Ref<IErrorInfo> filled;
  ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&filled)), S_OK);
  BSTR text = nullptr;
  filled->GetDescription(&text);
  EXPECT_EQ(hTake(text), L"Failed a with 3\nsecond b");
  text = nullptr;
  filled->GetSource(&text);
  EXPECT_EQ(hTake(text), L"Test.Reporter.1");
  GUID iid = GUID_NULL;
  filled->GetGUID(&iid);
  EXPECT_EQ(iid, kIid);
}

TEST_F(SetCOMStatusTest, EmptyReplyAnswersZero) {
  int code = 42;
  EXPECT_EQ(Run(nullptr, &code), S_OK);
  EXPECT_EQ(code, 0);
}

TEST_F(SetCOMStatusTest, FailuresSetTheirExactText) {
  StreamlessReply streamless;
  EXPECT_EQ(QRVComError::SetCOMStatus(&streamless, kClsid, kIid, nullptr, nullptr), E_UNEXPECTED);
  auto info = hTakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->mDescription,
            L"UNEXPECTED ERROR in SetCOMStatus:  cannot get ICQRVReadBlockStream interface on input message");

  // A good entry followed by a torn one: what was read is dropped.
  Pack(kCode, "a");
  mMessage->Append("ZKTE", 4);
  int code = 42;
  EXPECT_EQ(Run(nullptr, &code), E_FAIL);
  EXPECT_EQ(code, 42);
  info = hTakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->mDescription, L"UNEXPECTED ERROR in SetCOMStatus:  ZKTMessageUnpacker::Create failed");
  EXPECT_EQ(info->mIid, kIid);
}

TEST_F(SetCOMStatusTest, RegistryChoosesTheLanguage) {
  Pack(kCode, "a");
  const struct {
    const wchar_t* mValue;  // null: no language key
    const wchar_t* mExpected;
  } cases[] = {
      {nullptr, L"Failed a with 3"},
      {L"407", L"Fehler a mit 3"},
      {L"409", L"Failed a with 3"},
      {L"not hex", L"Failed a with 3"},
  };
  for (const auto& c : cases) {
    unsetenv("QRV_REGISTRY_FILE");
    KRegistry::Reload();
    if (c.mValue) {
      KRegistry::Key* key =
          KRegistry::OpenKeyFromRoot(KRegistry::KEY_CURRENT_USER, L"SOFTWARE\\Quorlandex\\Language", true);
      key->SetStringValue(L"", c.mValue);
      key->Delete();
    }
    EXPECT_EQ(Run(nullptr, nullptr), kCode);
    const auto info = hTakeErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->mDescription, c.mExpected) << (c.mValue ? c.mValue : L"none");
  }
}

}  // namespace
