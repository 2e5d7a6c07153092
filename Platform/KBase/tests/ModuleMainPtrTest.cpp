#include "KBase/ModuleMainPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "KBase/SpinLock.h"

namespace {

// Counts the module objects alive and built; can be told to fail construction.
struct Stats {
  std::atomic<int> mAlive{0};
  std::atomic<int> mBuilt{0};
  std::atomic<bool> mFail{false};
};
Stats gStats;

struct ModuleInterface {
  virtual ~ModuleInterface() = default;
  virtual int Answer() const = 0;
};

struct Module : ModuleInterface {
  Module() {
    if (gStats.mFail) throw std::runtime_error("initialiser failed");
    ++gStats.mAlive;
    ++gStats.mBuilt;
  }
  ~Module() override { --gStats.mAlive; }
  int Answer() const override { return 42; }
};

using Record = KBase::ModuleMainPtr<ModuleInterface, Module>;

// Constant initialisation is what makes the record safe to use from any
// library's start-up code: this fails to compile if it is not possible.
constinit Record gRecord{};
static_assert(std::is_aggregate_v<Record>);

class ModuleMainPtrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gStats.mFail = false;
    gStats.mBuilt = 0;
  }
  void TearDown() override {
    while (gRecord.mnUsageCounter > 0) gRecord.Detach();
    EXPECT_EQ(gStats.mAlive, 0);
    EXPECT_EQ(gRecord.mSpinLock.mValue, 0);
  }
};

TEST_F(ModuleMainPtrTest, StartsZeroed) {
  EXPECT_EQ(gRecord.mSpinLock.mValue, 0);
  EXPECT_EQ(gRecord.mnUsageCounter, 0u);
  EXPECT_EQ(gRecord.mpModuleMain, nullptr);
}

TEST_F(ModuleMainPtrTest, FirstAttachBuildsLastDetachDestroys) {
  gRecord.Attach();
  ModuleInterface* lpFirst = gRecord.mpModuleMain;
  ASSERT_NE(lpFirst, nullptr);
  EXPECT_EQ(lpFirst->Answer(), 42);
  gRecord.Attach();
  EXPECT_EQ(gRecord.mnUsageCounter, 2u);
  EXPECT_EQ(gRecord.mpModuleMain, lpFirst);
  EXPECT_EQ(gStats.mBuilt, 1);

  gRecord.Detach();
  EXPECT_EQ(gRecord.mnUsageCounter, 1u);
  EXPECT_EQ(gRecord.mpModuleMain, lpFirst);
  EXPECT_EQ(gStats.mAlive, 1);
  gRecord.Detach();
  EXPECT_EQ(gRecord.mnUsageCounter, 0u);
  EXPECT_EQ(gRecord.mpModuleMain, nullptr);
  EXPECT_EQ(gStats.mAlive, 0);

  // A later attach builds a new module object.
  gRecord.Attach();
  EXPECT_EQ(gStats.mBuilt, 2);
  EXPECT_EQ(gStats.mAlive, 1);
}

TEST_F(ModuleMainPtrTest, ConstructorThatThrowsRestoresCounterAndLock) {
  gStats.mFail = true;
  EXPECT_THROW(gRecord.Attach(), std::runtime_error);
  EXPECT_EQ(gRecord.mnUsageCounter, 0u);
  EXPECT_EQ(gRecord.mpModuleMain, nullptr);
  EXPECT_EQ(gRecord.mSpinLock.mValue, 0);
  // Nothing is left half-done: the next attach succeeds.
  gStats.mFail = false;
  gRecord.Attach();
  EXPECT_EQ(gRecord.mnUsageCounter, 1u);
  EXPECT_NE(gRecord.mpModuleMain, nullptr);
}

TEST_F(ModuleMainPtrTest, UnmatchedDetachChangesNothing) {
  gRecord.Detach();
  EXPECT_EQ(gRecord.mnUsageCounter, 0u);
  // The counter did not wrap: one attach and one detach still build and destroy.
  gRecord.Attach();
  EXPECT_EQ(gStats.mAlive, 1);
  gRecord.Detach();
  EXPECT_EQ(gStats.mAlive, 0);
  EXPECT_EQ(gRecord.mpModuleMain, nullptr);
}

TEST_F(ModuleMainPtrTest, ConcurrentAttachAndDetach) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::atomic<bool> lWrongObject{false};
  std::vector<std::thread> lThreads;
  for (int t = 0; t < kThreads; ++t) {
    lThreads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        gRecord.Attach();
        // While attached, a module object exists and works.
        {
          KBase::SpinLockGuard lGuard(gRecord.mSpinLock);
          if (gRecord.mpModuleMain == nullptr || gRecord.mpModuleMain->Answer() != 42) lWrongObject = true;
        }
        gRecord.Detach();
      }
    });
  }
  for (std::thread& lrThread : lThreads) lrThread.join();
  EXPECT_FALSE(lWrongObject);
  EXPECT_EQ(gRecord.mnUsageCounter, 0u);
  EXPECT_EQ(gRecord.mpModuleMain, nullptr);
  EXPECT_EQ(gStats.mAlive, 0);
  EXPECT_GE(gStats.mBuilt, 1);
}

TEST(SpinLock, ExcludesOtherThreads) {
  static KBase::SpinLock sLock;  // zero: free
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  // Not atomic on purpose: only the lock keeps the increments whole.
  long lCounter = 0;
  std::atomic<int> lInside{0};
  std::atomic<bool> lOverlap{false};
  std::vector<std::thread> lThreads;
  for (int t = 0; t < kThreads; ++t) {
    lThreads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        sLock.Lock();
        if (lInside.fetch_add(1) != 0) lOverlap = true;
        ++lCounter;
        lInside.fetch_sub(1);
        sLock.Unlock();
      }
    });
  }
  for (std::thread& lrThread : lThreads) lrThread.join();
  EXPECT_FALSE(lOverlap);
  EXPECT_EQ(lCounter, static_cast<long>(kThreads) * kRounds);
  EXPECT_EQ(sLock.mValue, 0);
}

TEST(SpinLock, HeldWordHasTheMarkerValue) {
  KBase::SpinLock lLock{0};
  lLock.Lock();
  EXPECT_EQ(lLock.mValue, 0x12345678);
  lLock.Unlock();
  EXPECT_EQ(lLock.mValue, 0);
}

}  // namespace
