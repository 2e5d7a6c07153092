#include "KBase/LifecycleJournal.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LifecycleJournal, RecordsOnlyWhileOpen) {
  KBase::LifecycleJournalRecord("before");
  KBase::LifecycleJournalOpen();
  KBase::LifecycleJournalRecord("KLog up");
  KBase::LifecycleJournalRecord("KFormat up");
  KBase::LifecycleJournalRecord("KLog down");
  EXPECT_EQ(KBase::LifecycleJournalClose(), (std::vector<std::string>{"KLog up", "KFormat up", "KLog down"}));
  KBase::LifecycleJournalRecord("after");
  EXPECT_TRUE(KBase::LifecycleJournalClose().empty());
}

TEST(LifecycleJournal, OpenStartsEmpty) {
  KBase::LifecycleJournalOpen();
  KBase::LifecycleJournalRecord("stale");
  KBase::LifecycleJournalOpen();
  KBase::LifecycleJournalRecord("fresh");
  EXPECT_EQ(KBase::LifecycleJournalClose(), std::vector<std::string>{"fresh"});
}

TEST(LifecycleJournal, KeepsEveryEntryFromManyThreads) {
  KBase::LifecycleJournalOpen();
  std::vector<std::thread> lThreads;
  for (int t = 0; t < 8; ++t) {
    lThreads.emplace_back([t] {
      const std::string lName = "thread " + std::to_string(t);
      for (int i = 0; i < 500; ++i) KBase::LifecycleJournalRecord(lName.c_str());
    });
  }
  for (std::thread& lrThread : lThreads) lrThread.join();
  EXPECT_EQ(KBase::LifecycleJournalClose().size(), 4000u);
}

}  // namespace
