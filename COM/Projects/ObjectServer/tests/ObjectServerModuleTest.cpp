#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "KBase/LifecycleJournal.h"
#include "KeyManager/KeyManager.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVSecuritySubsystem/SecuritySubsystemModule.h"

namespace {

using ObjectServer::gModuleMainPtr;

// A key manager that counts its references and frees itself at zero, so that a
// release too many or a reference taken after the last release is caught.
class CountingKeyManager : public KeyManager::KeyManager {
 public:
  explicit CountingKeyManager(std::atomic<int>* ipLive) : mpLive(ipLive) { ++*mpLive; }
  void AddRef() override { ++mRefs; }
  void Release() override {
    if (--mRefs == 0) delete this;
  }
  int Refs() const { return mRefs; }

 private:
  ~CountingKeyManager() override { --*mpLive; }
  std::atomic<int> mRefs{1};
  std::atomic<int>* mpLive;
};

class ObjectServerModuleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    while (gModuleMainPtr.mnUsageCounter > 0) gModuleMainPtr.Detach();
  }
};

TEST_F(ObjectServerModuleTest, AttachCountsAndKeepsOneModuleObject) {
  gModuleMainPtr.Attach();
  ObjectServer::ModuleMain* lpFirst = gModuleMainPtr.mpModuleMain;
  ASSERT_NE(lpFirst, nullptr);
  KLog::Router* lpError = lpFirst->mRouterPtr_COM_Error.Get();

  gModuleMainPtr.Attach();
  EXPECT_EQ(gModuleMainPtr.mnUsageCounter, 2u);
  EXPECT_EQ(gModuleMainPtr.mpModuleMain, lpFirst);
  EXPECT_EQ(gModuleMainPtr.mpModuleMain->mRouterPtr_COM_Error.Get(), lpError);

  gModuleMainPtr.Detach();
  EXPECT_EQ(gModuleMainPtr.mpModuleMain, lpFirst);
  gModuleMainPtr.Detach();
  EXPECT_EQ(gModuleMainPtr.mnUsageCounter, 0u);
  EXPECT_EQ(gModuleMainPtr.mpModuleMain, nullptr);
}

TEST_F(ObjectServerModuleTest, BringsPlatformUpInOrderAndDownInReverse) {
  KBase::LifecycleJournalOpen();
  gModuleMainPtr.Attach();
  gModuleMainPtr.Detach();
  const std::vector<std::string> lEvents = KBase::LifecycleJournalClose();

  const std::vector<std::string> lUp = {
      "KLog up",           "KLogRouter up",      "KFormat up",      "KSecuritySubsystem up",
      "KGraph up",         "KCOMSerialization up", "KHolder up",    "KCOMShared up",
      "ZKTPerformanceMonitor up", "KDb Database up", "KDb DatabaseConnection up"};
  std::vector<std::string> lExpected = lUp;
  for (auto it = lUp.rbegin(); it != lUp.rend(); ++it) {
    std::string lDown = *it;
    lDown.replace(lDown.size() - 2, 2, "down");
    lExpected.push_back(lDown);
  }
  EXPECT_EQ(lEvents, lExpected);
}

struct RouterRow {
  KLog::RouterPtr ObjectServer::ModuleMain::*mMember;
  const char* mCategory;
};

TEST_F(ObjectServerModuleTest, RoutersHaveTheirComponentAndCategory) {
  const RouterRow lRows[] = {
      {&ObjectServer::ModuleMain::mRouterPtr_COM_Fatal, "Fatal"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_Error, "Error"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_Warning, "Warning"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_Info, "Info"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_Trace, "Trace"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_QITrace, "QueryInterface Trace"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_MemoryTrace, "Memory Trace"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_ScopeTrace, "Scope Trace"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_ContentSourceTrace, "Content Source Trace"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_ObjectSourceTrace, "Object Source Trace"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_RemoteContentSourceTrace, "Remote Content Source Trace"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_SecurityFilterTrace, "Security Filter Trace"},
      {&ObjectServer::ModuleMain::mRouterPtr_COM_ElementOptionsTrace, "Element Options Trace"},
  };
  gModuleMainPtr.Attach();
  for (const RouterRow& lRow : lRows) {
    const KLog::RouterPtr& lRouter = gModuleMainPtr.mpModuleMain->*lRow.mMember;
    ASSERT_TRUE(lRouter.Get() != nullptr) << lRow.mCategory;
    EXPECT_STREQ(lRouter->GetComponent(), "Object Server");
    EXPECT_STREQ(lRouter->GetCategory(), lRow.mCategory);
    EXPECT_EQ(lRouter->GetLockStackCategory(), -3);
  }
}

TEST_F(ObjectServerModuleTest, SecurityRuntimeLivesWithTheModuleObject) {
  gModuleMainPtr.Attach();
  EXPECT_EQ(KSecuritySubsystem::gModuleMainPtr.mnUsageCounter, 1u);
  EXPECT_NE(KSecuritySubsystem::gModuleMainPtr.mpModuleMain, nullptr);
  gModuleMainPtr.Detach();
  EXPECT_EQ(KSecuritySubsystem::gModuleMainPtr.mnUsageCounter, 0u);
  EXPECT_EQ(KSecuritySubsystem::gModuleMainPtr.mpModuleMain, nullptr);
}

TEST_F(ObjectServerModuleTest, KeyManagerSlotReferenceRules) {
  std::atomic<int> lLive{0};
  gModuleMainPtr.Attach();
  ObjectServer::ModuleMain& lModule = *gModuleMainPtr.mpModuleMain;

  EXPECT_EQ(lModule.GetKeyManager(nullptr), E_INVALIDARG);

  KeyManager::KeyManager* lpOut = reinterpret_cast<KeyManager::KeyManager*>(0x1);
  EXPECT_EQ(lModule.GetKeyManager(&lpOut), S_OK);
  EXPECT_EQ(lpOut, nullptr);  // empty slot: null, no reference

  auto* lpFirst = new CountingKeyManager(&lLive);  // the slot takes over this reference
  EXPECT_EQ(lModule.SetKeyManager(lpFirst), S_OK);
  EXPECT_EQ(lpFirst->Refs(), 1);

  ASSERT_EQ(lModule.GetKeyManager(&lpOut), S_OK);
  EXPECT_EQ(lpOut, lpFirst);
  EXPECT_EQ(lpFirst->Refs(), 2);
  lpOut->Release();

  auto* lpSecond = new CountingKeyManager(&lLive);
  EXPECT_EQ(lModule.SetKeyManager(lpSecond), S_OK);  // releases the first
  EXPECT_EQ(lLive.load(), 1);

  EXPECT_EQ(lModule.SetKeyManager(nullptr), S_OK);  // releases the second, slot empty
  EXPECT_EQ(lLive.load(), 0);
  ASSERT_EQ(lModule.GetKeyManager(&lpOut), S_OK);
  EXPECT_EQ(lpOut, nullptr);

  lModule.SetKeyManager(new CountingKeyManager(&lLive));
  gModuleMainPtr.Detach();  // the module object releases what the slot holds
  EXPECT_EQ(lLive.load(), 0);

  gModuleMainPtr.Attach();  // a new module object starts with an empty slot
  ASSERT_EQ(gModuleMainPtr.mpModuleMain->GetKeyManager(&lpOut), S_OK);
  EXPECT_EQ(lpOut, nullptr);
}

// A reader between loading the slot and adding its reference must not lose the
// key manager to a concurrent swap; under AddressSanitizer an unguarded slot
// shows up here as a use after free.
TEST_F(ObjectServerModuleTest, KeyManagerSwapAndReadRaceSafely) {
  std::atomic<int> lLive{0};
  gModuleMainPtr.Attach();
  ObjectServer::ModuleMain& lModule = *gModuleMainPtr.mpModuleMain;
  std::atomic<bool> lStop{false};

  std::vector<std::thread> lReaders;
  for (int t = 0; t < 3; ++t) {
    lReaders.emplace_back([&] {
      while (!lStop.load()) {
        KeyManager::KeyManager* lpKeyManager = nullptr;
        lModule.GetKeyManager(&lpKeyManager);
        if (lpKeyManager) lpKeyManager->Release();
      }
    });
  }
  for (int i = 0; i < 20000; ++i) lModule.SetKeyManager(new CountingKeyManager(&lLive));
  lStop = true;
  for (std::thread& lThread : lReaders) lThread.join();
  lModule.SetKeyManager(nullptr);
  EXPECT_EQ(lLive.load(), 0);
}

TEST_F(ObjectServerModuleTest, MessagesFromTheRouterLibraryBundle) {
  gModuleMainPtr.Attach();
  KBase::String lText(L"untouched");
  // A message the bundle does not have, with no default: nothing changes.
  EXPECT_FALSE(ObjectServer::GetMessageFromDLL(0x7FFFFFF0u, lText, L""));
  EXPECT_EQ(lText, KBase::String(L"untouched"));
  // With a default text the bundle yields the default.
  EXPECT_TRUE(ObjectServer::GetMessageFromDLL(0x7FFFFFF0u, lText, L"fallback"));
  EXPECT_EQ(lText, KBase::String(L"fallback"));
  // A message the bundle has.
  EXPECT_TRUE(ObjectServer::GetMessageFromDLL(0x80041001u, lText, L""));
  EXPECT_FALSE(lText.empty());
  EXPECT_NE(lText, KBase::String(L"fallback"));
}

}  // namespace
