#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "KBase/LifecycleJournal.h"
#include "KCOMSerialization/Initializer.h"
#include "KCOMShared/Initializer.h"
#include "KDb/DatabaseInitializer.h"
#include "KFormat/Initializer.h"
#include "KGraph/Initializer.h"
#include "KHolder/Initializer.h"
#include "KLog/Initializer.h"
#include "ZKTPerformanceMonitor/Initializer.h"

namespace {

using Journal = std::vector<std::string>;

// The platform part of a library's module object, in its member order.
struct ModuleLike {
  KLog::Initializer mLog;
  KLogRouter::Initializer mLogRouter;
  KFormat::Initializer mFormat;
  KGraph::Initializer mGraph;
  KCOMSerialization::Initializer mSerialization;
  KHolder::Initializer mHolder;
  KCOMShared::Initializer mShared;
  ZKTPerformanceMonitor::Initializer mPerformance;
  KDb::DatabaseInitializer mDatabase;
  KDb::DatabaseConnectionInitializer mConnection;
};

TEST(Initializers, ComeUpInMemberOrderAndGoDownInReverse) {
  KBase::LifecycleJournalOpen();
  { ModuleLike lModule; }
  Journal lJournal = KBase::LifecycleJournalClose();
  EXPECT_EQ(lJournal, (Journal{"KLog up", "KLogRouter up", "KFormat up", "KGraph up", "KCOMSerialization up",
                               "KHolder up", "KCOMShared up", "ZKTPerformanceMonitor up", "KDb Database up",
                               "KDb DatabaseConnection up", "KDb DatabaseConnection down", "KDb Database down",
                               "ZKTPerformanceMonitor down", "KCOMShared down", "KHolder down",
                               "KCOMSerialization down", "KGraph down", "KFormat down", "KLogRouter down",
                               "KLog down"}));
}

TEST(Initializers, OnlyTheFirstAndLastUserChangeTheLibrary) {
  KBase::LifecycleJournalOpen();
  {
    ModuleLike lFirst;
    {
      ModuleLike lSecond;
      EXPECT_EQ(KLog::Initializer::UsageCount(), 2u);
      EXPECT_EQ(KLogRouter::Initializer::UsageCount(), 2u);
      EXPECT_EQ(KFormat::Initializer::UsageCount(), 2u);
      EXPECT_EQ(KGraph::Initializer::UsageCount(), 2u);
      EXPECT_EQ(KCOMSerialization::Initializer::UsageCount(), 2u);
      EXPECT_EQ(KHolder::Initializer::UsageCount(), 2u);
      EXPECT_EQ(KCOMShared::Initializer::UsageCount(), 2u);
      EXPECT_EQ(ZKTPerformanceMonitor::Initializer::UsageCount(), 2u);
      EXPECT_EQ(KDb::DatabaseInitializer::UsageCount(), 2u);
      EXPECT_EQ(KDb::DatabaseConnectionInitializer::UsageCount(), 2u);
    }
    EXPECT_EQ(KFormat::Initializer::UsageCount(), 1u);
    EXPECT_EQ(KDb::DatabaseInitializer::UsageCount(), 1u);
    EXPECT_EQ(KBase::LifecycleJournalClose().size(), 10u);  // ups only
    KBase::LifecycleJournalOpen();
  }
  EXPECT_EQ(KLog::Initializer::UsageCount(), 0u);
  EXPECT_EQ(KDb::DatabaseConnectionInitializer::UsageCount(), 0u);
  EXPECT_EQ(KBase::LifecycleJournalClose().size(), 10u);  // downs only
}

TEST(Initializers, ConcurrentUsersLeaveTheLibraryBalanced) {
  KBase::LifecycleJournalOpen();
  std::vector<std::thread> lThreads;
  for (int i = 0; i < 8; ++i)
    lThreads.emplace_back([] {
      for (int j = 0; j < 200; ++j) {
        KDb::DatabaseInitializer lDatabase;
        KLogRouter::Initializer lRouter;
      }
    });
  for (std::thread& lrThread : lThreads) lrThread.join();
  Journal lJournal = KBase::LifecycleJournalClose();

  EXPECT_EQ(KDb::DatabaseInitializer::UsageCount(), 0u);
  EXPECT_EQ(KLogRouter::Initializer::UsageCount(), 0u);
  // Per library, ups and downs alternate, starting with an up.
  for (std::string lName : {"KDb Database", "KLogRouter"}) {
    bool lUp = false;
    size_t lCount = 0;
    for (const std::string& lrEntry : lJournal) {
      if (lrEntry != lName + " up" && lrEntry != lName + " down") continue;
      EXPECT_EQ(lrEntry, lName + (lUp ? " down" : " up"));
      lUp = !lUp;
      ++lCount;
    }
    EXPECT_GT(lCount, 0u);
    EXPECT_FALSE(lUp);
  }
}

}  // namespace
