#include <gtest/gtest.h>

#include <optional>

#include "QRVSecuritySubsystem/SecuritySubsystemModule.h"

namespace {

using KSecuritySubsystem::gModuleMainPtr;

TEST(SecuritySubsystemModule, FirstInitializerCreatesAndLastDestroysTheModuleObject) {
  std::optional<KSecuritySubsystem::Initializer> lFirst(std::in_place);
  KSecuritySubsystem::ModuleMain* lpModule = gModuleMainPtr.mpModuleMain;
  ASSERT_NE(lpModule, nullptr);
  {
    KSecuritySubsystem::Initializer lSecond;
    EXPECT_EQ(gModuleMainPtr.mnUsageCounter, 2u);
    EXPECT_EQ(gModuleMainPtr.mpModuleMain, lpModule);
  }
  EXPECT_EQ(gModuleMainPtr.mnUsageCounter, 1u);
  EXPECT_EQ(gModuleMainPtr.mpModuleMain, lpModule);
  lFirst.reset();
  EXPECT_EQ(gModuleMainPtr.mnUsageCounter, 0u);
  EXPECT_EQ(gModuleMainPtr.mpModuleMain, nullptr);
  EXPECT_EQ(gModuleMainPtr.mSpinLock.mValue, 0);
}

TEST(SecuritySubsystemModule, RoutersOfTheSecurityRuntime) {
  KSecuritySubsystem::Initializer lInitializer;
  const KSecuritySubsystem::ModuleMain& lModule = *gModuleMainPtr.mpModuleMain;
  struct Row {
    const KLog::RouterPtr* mpRouter;
    const char* mCategory;
  } const lRows[] = {{&lModule.mRouterPtr_COM_Error, "Error"},
                     {&lModule.mRouterPtr_Security_Error, "Error"},
                     {&lModule.mRouterPtr_Security_ScopeTrace, "Scope Trace"}};
  for (const Row& lRow : lRows) {
    ASSERT_TRUE(lRow.mpRouter->Get() != nullptr);
    EXPECT_STREQ((*lRow.mpRouter)->GetComponent(), "Security Subsystem");
    EXPECT_STREQ((*lRow.mpRouter)->GetCategory(), lRow.mCategory);
    EXPECT_EQ((*lRow.mpRouter)->GetLockStackCategory(), -3);
  }
  EXPECT_FALSE(lModule.mRouterPtr_Security_ScopeTrace->IsEnabled());  // trace is off unless configured
}

}  // namespace
