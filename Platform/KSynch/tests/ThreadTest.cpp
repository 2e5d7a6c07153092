#include "KSynch/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "KSynch/Event.h"

namespace {

std::atomic<int> gRunnablesAlive{0};

// Runs a given step; signals when done and can be held at a gate.
class Step : public KSynch::Runnable {
 public:
  enum class Action { kCount, kThrow, kWait };
  Step(Action iAction, std::atomic<int>& irCounter, KSynch::Event* ipGate = nullptr)
      : mAction(iAction), mrCounter(irCounter), mpGate(ipGate) {
    ++gRunnablesAlive;
  }
  ~Step() override { --gRunnablesAlive; }

  void Run() override {
    switch (mAction) {
      case Action::kCount:
        ++mrCounter;
        break;
      case Action::kThrow:
        throw std::runtime_error("escaped from the body");
      case Action::kWait:
        mpGate->Wait();
        ++mrCounter;
        break;
    }
  }

 private:
  const Action mAction;
  std::atomic<int>& mrCounter;
  KSynch::Event* mpGate;
};

class ThreadTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Threads drop their runnable when they end; detached ones may be finishing.
    const auto lDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (gRunnablesAlive != 0 && std::chrono::steady_clock::now() < lDeadline) KSynch::Sleep(1);
    EXPECT_EQ(gRunnablesAlive, 0);
  }
  std::atomic<int> mCounter{0};
};

TEST_F(ThreadTest, RunsTheRunnableAndJoins) {
  KBase::SmartPtrI<KSynch::Thread> lThread = KSynch::SpawnThread(new Step(Step::Action::kCount, mCounter));
  ASSERT_TRUE(lThread);
  EXPECT_TRUE(lThread->Join());
  EXPECT_TRUE(lThread->IsFinished());
  EXPECT_EQ(mCounter, 1);
  // Joining again is harmless.
  EXPECT_TRUE(lThread->Join());
}

TEST_F(ThreadTest, ThreadHoldsTheRunnableWhileItRuns) {
  KSynch::Event lGate(true);
  KBase::SmartPtrI<Step> lStep(new Step(Step::Action::kWait, mCounter, &lGate));
  KBase::SmartPtrI<KSynch::Thread> lThread = KSynch::SpawnThread(lStep.Get());
  ASSERT_TRUE(lThread);
  EXPECT_EQ(lStep->GetReferenceCount(), 2);
  EXPECT_FALSE(lThread->IsFinished());
  lGate.Set();
  lThread->Join();
  EXPECT_EQ(lStep->GetReferenceCount(), 1);
}

TEST_F(ThreadTest, ReleasedThreadRunsOnDetached) {
  KSynch::Event lGate(true);
  {
    KBase::SmartPtrI<KSynch::Thread> lThread = KSynch::SpawnThread(new Step(Step::Action::kWait, mCounter, &lGate));
    ASSERT_TRUE(lThread);
  }
  lGate.Set();
  const auto lDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (mCounter == 0 && std::chrono::steady_clock::now() < lDeadline) KSynch::Sleep(1);
  EXPECT_EQ(mCounter, 1);
}

TEST_F(ThreadTest, ExceptionInRunEndsTheThreadQuietly) {
  KBase::SmartPtrI<KSynch::Thread> lThread = KSynch::SpawnThread(new Step(Step::Action::kThrow, mCounter));
  ASSERT_TRUE(lThread);
  EXPECT_TRUE(lThread->Join());
  EXPECT_TRUE(lThread->IsFinished());
}

// Waits until told which thread it runs on, then tries to join that thread.
class SelfJoiner : public KSynch::Runnable {
 public:
  void Run() override {
    mReady.Wait();
    mAnswer = mpThread->Join() ? 1 : 0;
  }
  KSynch::Event mReady{true};
  KSynch::Thread* mpThread = nullptr;
  std::atomic<int> mAnswer{-1};
};

TEST_F(ThreadTest, ThreadCannotJoinItself) {
  KBase::SmartPtrI<SelfJoiner> lJoiner(new SelfJoiner);
  KBase::SmartPtrI<KSynch::Thread> lThread = KSynch::SpawnThread(lJoiner.Get());
  ASSERT_TRUE(lThread);
  lJoiner->mpThread = lThread.Get();
  lJoiner->mReady.Set();
  EXPECT_TRUE(lThread->Join());
  EXPECT_EQ(lJoiner->mAnswer, 0);
}

TEST_F(ThreadTest, NullRunnableGivesNoThread) {
  EXPECT_FALSE(KSynch::SpawnThread(nullptr));
}

TEST(Sleep, WaitsAtLeastTheGivenTime) {
  const auto lStart = std::chrono::steady_clock::now();
  KSynch::Sleep(30);
  EXPECT_GE(std::chrono::steady_clock::now() - lStart, std::chrono::milliseconds(30));
  KSynch::Sleep(0);
}

}  // namespace
