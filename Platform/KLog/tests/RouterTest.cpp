#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "COM/ComBase.h"
#include "KLog/Format.h"
#include "KLog/Initializer.h"
#include "KLog/Router.h"
#include "KLog/Sink.h"
#include "KLog/SystemLog.h"
#include "KResource/MessageFormatter.h"
#include "KResource/MessageTemplate.h"
#include "KResource/ResourceBundle.h"
#include "KResource/tests/FailingAllocations.h"
#include "TestSink.h"

namespace {

const int kNotNesting = -3;

struct DefaultCase {
  const char* mpCategory;
  bool mEnabled;
};

class DefaultEnabled : public testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultEnabled, FollowsTheCategoryName) {
  KLog::RouterPtr lRouter = KLog::CreateRouter("Defaults Test", GetParam().mpCategory, kNotNesting);
  EXPECT_EQ(lRouter->IsEnabled(), GetParam().mEnabled);
  EXPECT_STREQ(lRouter->GetComponent(), "Defaults Test");
  EXPECT_STREQ(lRouter->GetCategory(), GetParam().mpCategory);
  EXPECT_EQ(lRouter->GetLockStackCategory(), kNotNesting);
}

INSTANTIATE_TEST_SUITE_P(Table, DefaultEnabled,
                         testing::Values(DefaultCase{"Fatal", true}, DefaultCase{"Error", true},
                                         DefaultCase{"Warning", true}, DefaultCase{"Info", true},
                                         DefaultCase{"Audit", true}, DefaultCase{"Trace", false},
                                         DefaultCase{"Scope Trace", false}, DefaultCase{"Memory Trace", false},
                                         DefaultCase{"Trace Level", true}));

TEST(Router, SetEnabledReachesExistingAndLaterRouters) {
  // Rules stay for the process: fresh component names keep repeated runs apart.
  static int sRun = 0;
  const std::string lA = "Enable Test A" + std::to_string(++sRun);
  const std::string lB = "Enable Test B" + std::to_string(sRun);
  KLog::RouterPtr lEarly = KLog::CreateRouter(lA.c_str(), "Cache Trace", kNotNesting);
  EXPECT_FALSE(lEarly->IsEnabled());

  KLog::SetEnabled("*", "Cache Trace", true);
  EXPECT_TRUE(lEarly->IsEnabled());
  KLog::RouterPtr lLater = KLog::CreateRouter(lB.c_str(), "Cache Trace", kNotNesting);
  EXPECT_TRUE(lLater->IsEnabled());

  // The exact component wins over "*", in either order of setting.
  KLog::SetEnabled(lB.c_str(), "Cache Trace", false);
  EXPECT_TRUE(lEarly->IsEnabled());
  EXPECT_FALSE(lLater->IsEnabled());

  KLog::SetEnabled(lA.c_str(), "Error", false);
  EXPECT_FALSE(KLog::CreateRouter(lA.c_str(), "Error", kNotNesting)->IsEnabled());
  EXPECT_TRUE(KLog::CreateRouter(lB.c_str(), "Error", kNotNesting)->IsEnabled());

  KLog::SetEnabled("*", "Cache Trace", false);
  EXPECT_FALSE(lEarly->IsEnabled());
}

TEST(Router, EnableListFromTheEnvironmentIsReadWhenTheLibraryComesUp) {
  ASSERT_EQ(KLog::Initializer::UsageCount(), 0u);
  setenv("QRV_LOG_ENABLE", "Env Test/Scope Trace; */Env Only Trace ,Broken Entry,Env Test/", 1);
  {
    KLog::Initializer lUp;
    EXPECT_TRUE(KLog::CreateRouter("Env Test", "Scope Trace", kNotNesting)->IsEnabled());
    EXPECT_TRUE(KLog::CreateRouter("Other", "Env Only Trace", kNotNesting)->IsEnabled());
    EXPECT_FALSE(KLog::CreateRouter("Env Test", "Memory Trace", kNotNesting)->IsEnabled());
  }
  unsetenv("QRV_LOG_ENABLE");
  KLog::SetEnabled("Env Test", "Scope Trace", false);
  KLog::SetEnabled("*", "Env Only Trace", false);
}

TEST(Router, RoutersOfOneComponentAndCategoryAreShared) {
  KLog::RouterPtr lFirst = KLog::CreateRouter("Share Test", "Error", kNotNesting);
  KLog::RouterPtr lSecond = KLog::CreateRouter("Share Test", "Error", kNotNesting);
  KLog::RouterPtr lOtherCategory = KLog::CreateRouter("Share Test", "Warning", kNotNesting);
  KLog::RouterPtr lOwnBundle = KLog::CreateRouter("Share Test", "Error", kNotNesting, nullptr);
  EXPECT_EQ(lFirst.Get(), lSecond.Get());
  EXPECT_NE(lFirst.Get(), lOtherCategory.Get());
  EXPECT_NE(lFirst.Get(), lOwnBundle.Get());
  // The shared object counts both holders.
  EXPECT_EQ(lFirst->AddRef(), 3u);
  EXPECT_EQ(lFirst->Release(), 2u);
}

TEST(Router, SharedRoutersSurviveConcurrentCreationAndRelease) {
  TestSink lSink;
  std::vector<std::thread> lThreads;
  for (int i = 0; i < 8; ++i)
    lThreads.emplace_back([] {
      for (int j = 0; j < 300; ++j) {
        KLog::RouterPtr lRouter = KLog::CreateRouter("Race Test", "Error", kNotNesting);
        if (j % 100 == 0) lRouter->Log(S_OK, "alive");
      }
    });
  for (std::thread& lrThread : lThreads) lrThread.join();
  EXPECT_EQ(lSink.Of("Race Test").size(), 24u);
}

TEST(Router, RecordsReachTheSinksOnlyWhenEnabled) {
  TestSink lSink;
  KLog::RouterPtr lError = KLog::CreateRouter("Sink Test", "Error", kNotNesting);
  KLog::RouterPtr lTrace = KLog::CreateRouter("Sink Test", "Scope Trace", kNotNesting);

  lError->Log(QRV_HR(0x80041001), "first");
  lError->Log(S_OK, nullptr);
  lTrace->Log(S_OK, "not written");

  std::vector<SavedRecord> lRecords = lSink.Of("Sink Test");
  ASSERT_EQ(lRecords.size(), 2u);
  EXPECT_EQ(lRecords[0].mCategory, "Error");
  EXPECT_EQ(lRecords[0].mCode, QRV_HR(0x80041001));
  EXPECT_EQ(lRecords[0].mText, "first");
  EXPECT_EQ(lRecords[1].mText, "");
}

TEST(Router, RemovedSinkReceivesNothing) {
  KLog::RouterPtr lRouter = KLog::CreateRouter("Remove Test", "Error", kNotNesting);
  TestSink lKept;
  TestSink lRemoved;
  lRouter->Log(S_OK, "both");
  KLog::RemoveSink(&lRemoved);
  lRouter->Log(S_OK, "kept only");
  EXPECT_EQ(lRemoved.Of("Remove Test").size(), 1u);
  EXPECT_EQ(lKept.Of("Remove Test").size(), 2u);
}

// Counts what the router asks of it.
class CountingFormatter : public KResource::MessageFormatter {
 public:
  char* Format(const KResource::MessageTemplate& irTemplate) override {
    ++mFormats;
    return strdup(irTemplate.GetText());  // freed by KResource::FreeString
  }
  void SetNumberFormat(unsigned short, unsigned short) override {}
  void Clear() override {}
  MessageFormatter& operator<<(bool) override { return *this; }
  MessageFormatter& operator<<(int) override { return *this; }
  MessageFormatter& operator<<(long) override { return *this; }
  MessageFormatter& operator<<(unsigned int) override { return *this; }
  MessageFormatter& operator<<(unsigned long) override { return *this; }
  MessageFormatter& operator<<(double) override { return *this; }
  MessageFormatter& operator<<(void*) override { return *this; }
  MessageFormatter& operator<<(const wchar_t*) override { return *this; }
  MessageFormatter& operator<<(const char*) override { return *this; }
  MessageFormatter& operator<<(const GUID&) override { return *this; }
  MessageFormatter& operator<<(Manipulator) override { return *this; }
  MessageFormatter& operator<<(long long) override { return *this; }
  MessageFormatter& operator<<(unsigned long long) override { return *this; }
  int mFormats = 0;
};

TEST(Router, DisabledRouterFormatsNothing) {
  TestSink lSink;
  KLog::RouterPtr lTrace = KLog::CreateRouter("Format Test", "Scope Trace", kNotNesting);
  KLog::RouterPtr lInfo = KLog::CreateRouter("Format Test", "Info", kNotNesting);
  CountingFormatter lFormatter;
  KResource::MessageTemplate lTemplate = KResource::GetMessageTemplate("plain");

  lTrace->LogMessage(S_OK, lTemplate, lFormatter);
  EXPECT_EQ(lFormatter.mFormats, 0);
  lInfo->LogMessage(S_OK, lTemplate, lFormatter);
  EXPECT_EQ(lFormatter.mFormats, 1);
  ASSERT_EQ(lSink.Of("Format Test").size(), 1u);
  EXPECT_EQ(lSink.Of("Format Test")[0].mText, "plain");
}

TEST(Router, LogMessageSubstitutesTheArguments) {
  TestSink lSink;
  KLog::RouterPtr lRouter = KLog::CreateRouter("Message Test", "Warning", kNotNesting);
  KResource::MessageFormatter& lrFormatter = KResource::GetMessageFormatter();
  lrFormatter << L"Folder" << KLog::Format::WideHex << 0x1001;
  lRouter->LogMessage(QRV_HR(0x8004100A), KResource::GetMessageTemplate("%1 is not ready (%2)."), lrFormatter);
  KResource::ReleaseMessageFormatter(lrFormatter);
  ASSERT_EQ(lSink.Of("Message Test").size(), 1u);
  EXPECT_EQ(lSink.Of("Message Test")[0].mText, "Folder is not ready (00001001).");
}

TEST(Router, OwnBundleIsHeldAndAnswered) {
  KResource::ResourceBundle* lpBundle = KResource::ResourceBundle::Create(false);
  lpBundle->Add(42, 1033, "answer");
  {
    KLog::RouterPtr lRouter = KLog::CreateRouter("Bundle Test", "Error", kNotNesting, lpBundle);
    KResource::ResourceBundle* lpAnswered = lRouter->GetResourceBundle();
    EXPECT_EQ(lpAnswered, lpBundle);
    EXPECT_STREQ(lpAnswered->GetMessageTemplate(42, 1033, nullptr).GetText(), "answer");
    // Ours, the router's and the answered one.
    EXPECT_EQ(lpBundle->AddRef(), 4u);
    lpBundle->Release();
    lpAnswered->Release();

    KLog::RouterPtr lNone = KLog::CreateRouter("Bundle Test", "Error", kNotNesting, nullptr);
    EXPECT_EQ(lNone->GetResourceBundle(), nullptr);
  }
  EXPECT_EQ(lpBundle->Release(), 0u);
}

TEST(Router, SystemLogEventsBecomeRecords) {
  TestSink lSink;
  KLog::Destination* lpDestination = KLog::GetDestination_SystemLog();
  lpDestination->Event("service stopped", 1, QRV_HR(0x80004005));
  lpDestination->Event("service started", 0, S_OK);
  lpDestination->Release();
  std::vector<SavedRecord> lRecords = lSink.Of("System Log");
  ASSERT_EQ(lRecords.size(), 2u);
  EXPECT_EQ(lRecords[0].mCategory, "Warning");
  EXPECT_EQ(lRecords[0].mText, "service stopped");
  EXPECT_EQ(lRecords[1].mCategory, "Info");
}

TEST(Router, LogFileHoldsOneLinePerRecord) {
  ASSERT_EQ(KLog::Initializer::UsageCount(), 0u);
  char lPath[] = "/tmp/klog_testXXXXXX";
  int lFile = mkstemp(lPath);
  ASSERT_GE(lFile, 0);
  close(lFile);
  setenv("QRV_LOG_FILE", lPath, 1);
  const char* lpOff = std::getenv("QRV_LOG_OFF");
  std::string lSavedOff = lpOff ? lpOff : "";
  unsetenv("QRV_LOG_OFF");
  {
    KLog::Initializer lUp;
    KLog::RouterPtr lRouter = KLog::CreateRouter("File Test", "Error", kNotNesting);
    lRouter->Log(QRV_HR(0x80041001), "line one\nline two");
    lRouter->Log(S_OK, "second");
  }
  unsetenv("QRV_LOG_FILE");
  if (lpOff) setenv("QRV_LOG_OFF", lSavedOff.c_str(), 1);

  std::ifstream lStream(lPath);
  std::vector<std::string> lLines;
  for (std::string lLine; std::getline(lStream, lLine);) lLines.push_back(lLine);
  std::remove(lPath);
  ASSERT_EQ(lLines.size(), 2u);
  // "<time> [component] [category] 0x<code> <text>"
  EXPECT_NE(lLines[0].find("Z [File Test] [Error] 0x80041001 line one\\nline two"), std::string::npos) << lLines[0];
  EXPECT_NE(lLines[1].find("[File Test] [Error] 0x00000000 second"), std::string::npos) << lLines[1];
}

}  // namespace

TEST(RouterCreation, ARouterIsFreedWhenItsCreationRunsOutOfMemory) {
  for (bool lShared : {true, false}) {
    SCOPED_TRACE(lShared ? "shared" : "own catalog");
    int lRun = 0;
    const int lFailures = FailingAllocations::FailEachAllocation([&] {
      // A name of its own each time, so that no shared router is found again.
      const std::string lComponent = "AllocationFailure" + std::to_string(++lRun);
      KLog::RouterPtr lRouter = lShared ? KLog::CreateRouter(lComponent.c_str(), "Error", 0)
                                        : KLog::CreateRouter(lComponent.c_str(), "Error", 0, nullptr);
    });
    EXPECT_GT(lFailures, 2);
  }
  EXPECT_TRUE(FailingAllocations::NoLeaks());
}
