#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "KSynch/CriticalSection.h"
#include "KSynch/LockStack.h"
#include "KSynch/ReadWriteLock.h"

namespace {

using SectionPtr = std::unique_ptr<KSynch::CriticalSection>;

SectionPtr NewSection(int iCategory) { return SectionPtr(KSynch::CreateCriticalSection(iCategory)); }

TEST(CriticalSection, IsRecursiveAndKeepsItsCategory) {
  SectionPtr lSection = NewSection(169);
  EXPECT_EQ(lSection->GetCategory(), 169);
  lSection->Lock();
  lSection->Lock();
  EXPECT_TRUE(lSection->TryLock());
  lSection->Unlock();
  lSection->Unlock();
  // Still held once: another thread cannot take it.
  bool lTaken = true;
  std::thread([&] { lTaken = lSection->TryLock(); }).join();
  EXPECT_FALSE(lTaken);
  lSection->Unlock();
  std::thread([&] {
    lTaken = lSection->TryLock();
    if (lTaken) lSection->Unlock();
  }).join();
  EXPECT_TRUE(lTaken);
}

TEST(CriticalSection, ExcludesOtherThreads) {
  SectionPtr lSection = NewSection(KSynch::kLockStackCategoryUnset);
  long lCounter = 0;  // guarded by the section only
  std::vector<std::thread> lThreads;
  for (int t = 0; t < 8; ++t) {
    lThreads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        KSynch::CriticalSectionGuard lGuard(*lSection);
        ++lCounter;
      }
    });
  }
  for (std::thread& lrThread : lThreads) lrThread.join();
  EXPECT_EQ(lCounter, 8L * 20000);
}

TEST(ReadWriteLock, ReadersShareWritersExclude) {
  KSynch::ReadWriteLock lLock(KSynch::kLockStackCategoryUnset);
  EXPECT_EQ(lLock.GetCategory(), KSynch::kLockStackCategoryUnset);
  // Two readers inside at once.
  std::atomic<int> lReadersInside{0};
  std::atomic<bool> lBothInside{false};
  auto lReader = [&] {
    KSynch::ReadWriteLock::SharedGuard lGuard(lLock);
    ++lReadersInside;
    for (int i = 0; i < 2000 && !lBothInside; ++i) {
      if (lReadersInside == 2) lBothInside = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  std::thread lFirst(lReader), lSecond(lReader);
  lFirst.join();
  lSecond.join();
  EXPECT_TRUE(lBothInside);

  // Writers exclude each other and readers.
  long lValue = 0;
  std::atomic<bool> lTorn{false};
  std::vector<std::thread> lThreads;
  for (int t = 0; t < 4; ++t) {
    lThreads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        KSynch::ReadWriteLock::ExclusiveGuard lGuard(lLock);
        lValue += 1;
        lValue += 1;
      }
    });
    lThreads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        KSynch::ReadWriteLock::SharedGuard lGuard(lLock);
        if (lValue % 2 != 0) lTorn = true;
      }
    });
  }
  for (std::thread& lrThread : lThreads) lrThread.join();
  EXPECT_FALSE(lTorn);
  EXPECT_EQ(lValue, 4L * 5000 * 2);
}

TEST(ReadWriteLock, SharedLockReenters) {
  KSynch::ReadWriteLock lLock(1);
  lLock.LockShared();
  lLock.LockShared();
  lLock.UnlockShared();
  lLock.UnlockShared();
  KSynch::ReadWriteLock::ExclusiveGuard lGuard(lLock);
}

// Each case takes locks in order (category list), then releases them in
// the given order, and states how many nesting violations that makes.
enum class Kind { kSection, kShared, kExclusive };
struct NestingCase {
  const char* mpName;
  std::vector<std::pair<int, Kind>> mLocks;
  uint64_t mViolations;
};

class LockNesting : public ::testing::TestWithParam<NestingCase> {};

TEST_P(LockNesting, CountsOnlyNotNestingInsideNotNesting) {
  const NestingCase& lrCase = GetParam();
  std::vector<SectionPtr> lSections;
  std::vector<std::unique_ptr<KSynch::ReadWriteLock>> lRwLocks;
  const uint64_t lBefore = KSynch::GetLockNestingViolationCount();
  for (const auto& [lCategory, lKind] : lrCase.mLocks) {
    if (lKind == Kind::kSection) {
      lSections.push_back(NewSection(lCategory));
      lSections.back()->Lock();
    } else {
      lRwLocks.push_back(std::make_unique<KSynch::ReadWriteLock>(lCategory));
      if (lKind == Kind::kShared)
        lRwLocks.back()->LockShared();
      else
        lRwLocks.back()->LockExclusive();
    }
  }
  EXPECT_EQ(KSynch::GetLockNestingViolationCount() - lBefore, lrCase.mViolations);
  for (size_t i = 0, lSection = 0, lRw = 0; i < lrCase.mLocks.size(); ++i) {
    const Kind lKind = lrCase.mLocks[i].second;
    if (lKind == Kind::kSection)
      lSections[lSection++]->Unlock();
    else if (lKind == Kind::kShared)
      lRwLocks[lRw++]->UnlockShared();
    else
      lRwLocks[lRw++]->UnlockExclusive();
  }
}

constexpr int kNotNesting = KSynch::kLockStackCategoryNotNesting;

INSTANTIATE_TEST_SUITE_P(
    Categories, LockNesting,
    ::testing::Values(
        NestingCase{"two_not_nesting", {{kNotNesting, Kind::kSection}, {kNotNesting, Kind::kSection}}, 1},
        NestingCase{"three_not_nesting",
                    {{kNotNesting, Kind::kSection}, {kNotNesting, Kind::kSection}, {kNotNesting, Kind::kSection}},
                    2},
        NestingCase{"plain_inside_not_nesting", {{kNotNesting, Kind::kSection}, {5, Kind::kSection}}, 0},
        NestingCase{"not_nesting_inside_plain", {{5, Kind::kSection}, {kNotNesting, Kind::kSection}}, 0},
        NestingCase{"markers_are_plain",
                    {{-1, Kind::kSection}, {-2, Kind::kSection}, {-4, Kind::kSection}, {kNotNesting, Kind::kSection}},
                    0},
        NestingCase{"not_nesting_under_plain_between",
                    {{kNotNesting, Kind::kSection}, {7, Kind::kSection}, {kNotNesting, Kind::kSection}},
                    1},
        NestingCase{"reader_writer_locks",
                    {{kNotNesting, Kind::kShared}, {kNotNesting, Kind::kExclusive}},
                    1},
        NestingCase{"section_inside_reader",
                    {{kNotNesting, Kind::kShared}, {kNotNesting, Kind::kSection}},
                    1}),
    [](const ::testing::TestParamInfo<NestingCase>& irInfo) { return std::string(irInfo.param.mpName); });

TEST(LockNestingRules, ReentryAndReleaseAreNotNesting) {
  SectionPtr lFirst = NewSection(kNotNesting);
  SectionPtr lSecond = NewSection(kNotNesting);
  const uint64_t lBefore = KSynch::GetLockNestingViolationCount();
  // Re-entering the same lock is no nesting.
  lFirst->Lock();
  lFirst->Lock();
  ASSERT_TRUE(lFirst->TryLock());
  lFirst->Unlock();
  lFirst->Unlock();
  lFirst->Unlock();
  // Released locks are forgotten: taking them one after the other is fine.
  lSecond->Lock();
  lSecond->Unlock();
  EXPECT_EQ(KSynch::GetLockNestingViolationCount(), lBefore);

  // Out-of-order release: after the first goes, the second is alone.
  lFirst->Lock();
  lSecond->Lock();
  EXPECT_EQ(KSynch::GetLockNestingViolationCount(), lBefore + 1);
  lFirst->Unlock();
  SectionPtr lThird = NewSection(kNotNesting);
  ASSERT_TRUE(lThird->TryLock());
  EXPECT_EQ(KSynch::GetLockNestingViolationCount(), lBefore + 2);
  lThird->Unlock();
  lSecond->Unlock();
  lThird->Lock();
  lThird->Unlock();
  EXPECT_EQ(KSynch::GetLockNestingViolationCount(), lBefore + 2);
}

TEST(LockNestingRules, StacksArePerThread) {
  SectionPtr lMine = NewSection(kNotNesting);
  SectionPtr lTheirs = NewSection(kNotNesting);
  const uint64_t lBefore = KSynch::GetLockNestingViolationCount();
  lMine->Lock();
  std::thread([&] {
    lTheirs->Lock();
    lTheirs->Unlock();
  }).join();
  lMine->Unlock();
  EXPECT_EQ(KSynch::GetLockNestingViolationCount(), lBefore);
}

}  // namespace
