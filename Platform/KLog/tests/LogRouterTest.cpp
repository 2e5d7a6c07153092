#include <gtest/gtest.h>

#include <thread>

#include "COM/Unknwn.h"
#include "KLog/Initializer.h"
#include "KLog/LogRouter.h"
#include "KLog/Router.h"
#include "KResource/Language.h"
#include "KResource/ResourceBundle.h"

// The request context is our own interface with IUnknown as its first base;
// this stand-in counts the references it is given.
struct ICQRVProcessContext : public IUnknown {};

namespace {

class FakeContext : public ICQRVProcessContext {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return static_cast<ULONG>(++mReferences); }
  ULONG Release() override { return static_cast<ULONG>(--mReferences); }
  std::atomic<long> mReferences{0};
};

TEST(LogRouter, ProcessBundleExistsOnlyWhileTheLibraryIsUp) {
  ASSERT_EQ(KLogRouter::Initializer::UsageCount(), 0u);
  EXPECT_EQ(KLogRouter::GetResourceBundle(), nullptr);
  KLog::RouterPtr lRouter = KLog::CreateRouter("Process Bundle Test", "Error", -3);
  EXPECT_EQ(lRouter->GetResourceBundle(), nullptr);

  KResource::ResourceBundle* lpKept = nullptr;
  {
    KLogRouter::Initializer lUp;
    lpKept = KLogRouter::GetResourceBundle();
    ASSERT_NE(lpKept, nullptr);
    EXPECT_STREQ(lpKept->GetMessageTemplate(0x80041001u, 1033, nullptr).GetText(), "Internal error in %1.");
    // Routers made before the library came up read the same bundle.
    KResource::ResourceBundle* lpRouterBundle = lRouter->GetResourceBundle();
    EXPECT_EQ(lpRouterBundle, lpKept);
    lpRouterBundle->Release();
  }
  EXPECT_EQ(KLogRouter::GetResourceBundle(), nullptr);
  // A reference taken while up stays valid after the library went down.
  EXPECT_STREQ(lpKept->GetMessageTemplate(0x80041008u, 1031, nullptr).GetText(), "Das Objekt %1 wurde gelöscht.");
  EXPECT_EQ(lpKept->Release(), 0u);
}

TEST(LogRouter, DefaultLanguageIsTheProcessLanguage) {
  LANGID lSaved = KResource::GetProcessLanguageID();
  KResource::SetProcessLanguageID(1031);
  EXPECT_EQ(KLogRouter::GetDefaultLanguageID(), 1031);
  KResource::SetProcessLanguageID(lSaved);
  EXPECT_EQ(KLogRouter::GetDefaultLanguageID(), lSaved);
}

TEST(LogRouter, ProcessContextSlotCountsReferences) {
  FakeContext lFirst;
  FakeContext lSecond;
  EXPECT_EQ(KLogRouter::GetQRVProcessContext(), nullptr);

  KLogRouter::SetQRVProcessContext(&lFirst);
  EXPECT_EQ(lFirst.mReferences, 1);
  ICQRVProcessContext* lpAnswered = KLogRouter::GetQRVProcessContext();
  EXPECT_EQ(lpAnswered, &lFirst);
  EXPECT_EQ(lFirst.mReferences, 2);
  lpAnswered->Release();

  // Setting the same context again keeps one reference.
  KLogRouter::SetQRVProcessContext(&lFirst);
  EXPECT_EQ(lFirst.mReferences, 1);

  KLogRouter::SetQRVProcessContext(&lSecond);
  EXPECT_EQ(lFirst.mReferences, 0);
  EXPECT_EQ(lSecond.mReferences, 1);

  // Another thread has its own slot.
  std::thread([] { EXPECT_EQ(KLogRouter::GetQRVProcessContext(), nullptr); }).join();

  KLogRouter::SetQRVProcessContext(nullptr);
  EXPECT_EQ(lSecond.mReferences, 0);
  EXPECT_EQ(KLogRouter::GetQRVProcessContext(), nullptr);
}

TEST(LogRouter, ThreadEndReleasesItsContext) {
  FakeContext lContext;
  std::thread([&] {
    KLogRouter::SetQRVProcessContext(&lContext);
    EXPECT_EQ(lContext.mReferences, 1);
  }).join();
  EXPECT_EQ(lContext.mReferences, 0);
}

TEST(LogRouter, ErrorReportingFlagIsPerThread) {
  EXPECT_TRUE(KLogRouter::FlagComErrorReporting());
  EXPECT_FALSE(KLogRouter::FlagComErrorReporting());
  bool lOtherThread = false;
  std::thread([&] {
    lOtherThread = KLogRouter::FlagComErrorReporting();
    KLogRouter::UnflagComErrorReporting();
  }).join();
  EXPECT_TRUE(lOtherThread);
  EXPECT_FALSE(KLogRouter::FlagComErrorReporting());
  KLogRouter::UnflagComErrorReporting();
  EXPECT_TRUE(KLogRouter::FlagComErrorReporting());
  KLogRouter::UnflagComErrorReporting();
}

}  // namespace
