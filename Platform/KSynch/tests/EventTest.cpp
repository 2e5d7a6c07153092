#include "KSynch/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point iStart) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - iStart).count());
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
  KSynch::Event lEvent(true);
  EXPECT_FALSE(lEvent.Wait(0));
  lEvent.Set();
  EXPECT_TRUE(lEvent.Wait(0));
  EXPECT_TRUE(lEvent.Wait(0));
  EXPECT_TRUE(lEvent.Wait());
  lEvent.Reset();
  EXPECT_FALSE(lEvent.Wait(0));
}

TEST(Event, AutoResetReleasesOneWait) {
  KSynch::Event lEvent(false, true);
  EXPECT_TRUE(lEvent.Wait(0));
  EXPECT_FALSE(lEvent.Wait(0));
  lEvent.Set();
  lEvent.Set();  // does not count twice
  EXPECT_TRUE(lEvent.Wait(10));
  EXPECT_FALSE(lEvent.Wait(0));
}

TEST(Event, WaitTimesOutAfterTheGivenTime) {
  KSynch::Event lEvent(false);
  const Clock::time_point lStart = Clock::now();
  EXPECT_FALSE(lEvent.Wait(60));
  EXPECT_GE(ElapsedMs(lStart), 60);
}

TEST(Event, SetWakesWaitersOnOtherThreads) {
  for (bool lManual : {true, false}) {
    KSynch::Event lEvent(lManual);
    std::atomic<int> lWoken{0};
    constexpr int kWaiters = 4;
    std::vector<std::thread> lThreads;
    for (int t = 0; t < kWaiters; ++t)
      lThreads.emplace_back([&] {
        if (lEvent.Wait(KSynch::kInfiniteWait)) ++lWoken;
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (lManual) {
      // One Set releases every waiter.
      lEvent.Set();
    } else {
      // Each Set releases exactly one.
      for (int t = 0; t < kWaiters; ++t) {
        lEvent.Set();
        const Clock::time_point lStart = Clock::now();
        while (lWoken < t + 1 && ElapsedMs(lStart) < 5000) std::this_thread::yield();
        ASSERT_EQ(lWoken, t + 1);
      }
    }
    for (std::thread& lrThread : lThreads) lrThread.join();
    EXPECT_EQ(lWoken, kWaiters);
  }
}

}  // namespace
