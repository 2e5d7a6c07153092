#include "KBase/Buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Deletes the buffer at the end of a test, whatever happens.
struct BufferDeleter {
  void operator()(KBase::Buffer* ipBuffer) const { ipBuffer->Delete(); }
};
using BufferHolder = std::unique_ptr<KBase::Buffer, BufferDeleter>;

BufferHolder NewBuffer(unsigned iInitial, unsigned iGrow, size_t iPage, bool iThreadSafe = false) {
  return BufferHolder(KBase::CreateBuffer(iInitial, iGrow, iPage, iThreadSafe));
}

bool Disjoint(const std::pair<uintptr_t, size_t>& irA, const std::pair<uintptr_t, size_t>& irB) {
  return irA.first + irA.second <= irB.first || irB.first + irB.second <= irA.first;
}

TEST(Buffer, AllocationsAreAlignedAndDisjoint) {
  struct Case {
    size_t mSize;
    size_t mAlign;
  };
  const Case lCases[] = {{1, 1}, {3, 2},   {7, 4},     {12, 8},  {1, 16}, {40, 16},
                         {5, 32}, {64, 64}, {100, 256}, {0, 8},   {9, 4096}, {4000, 1}};
  for (bool lThreadSafe : {false, true}) {
    BufferHolder lBuffer = NewBuffer(1, 1, 4096, lThreadSafe);
    std::vector<std::pair<uintptr_t, size_t>> lBlocks;
    for (int lRound = 0; lRound < 20; ++lRound) {
      for (const Case& lrCase : lCases) {
        void* lpMemory = lBuffer->Allocate(lrCase.mSize, lrCase.mAlign);
        ASSERT_NE(lpMemory, nullptr);
        const uintptr_t lAddress = reinterpret_cast<uintptr_t>(lpMemory);
        EXPECT_EQ(lAddress % lrCase.mAlign, 0u) << "size " << lrCase.mSize << " align " << lrCase.mAlign;
        // The whole block is usable.
        std::memset(lpMemory, 0xA5, lrCase.mSize);
        lBlocks.emplace_back(lAddress, std::max<size_t>(lrCase.mSize, 1));
      }
    }
    std::sort(lBlocks.begin(), lBlocks.end());
    for (size_t i = 1; i < lBlocks.size(); ++i) ASSERT_TRUE(Disjoint(lBlocks[i - 1], lBlocks[i]));
  }
}

TEST(Buffer, DefaultAlignmentSuitsAnyFundamentalType) {
  BufferHolder lBuffer = NewBuffer(1, 1, 4096);
  lBuffer->Allocate(1, 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(lBuffer->Allocate(8)) % alignof(std::max_align_t), 0u);
}

TEST(Buffer, ReportsReservedPages) {
  struct Case {
    unsigned mInitial;
    unsigned mGrow;
    size_t mPage;
    size_t mExpectedAtStart;
    size_t mGrowth;
  };
  const Case lCases[] = {
      {1, 1, 4096, 4096, 4096},
      {4, 2, 1024, 4096, 2048},
      {0, 3, 512, 0, 1536},
      {2, 0, 0, 8192, 4096},  // defaults: page 4096, grow 1
  };
  for (const Case& lrCase : lCases) {
    BufferHolder lBuffer = NewBuffer(lrCase.mInitial, lrCase.mGrow, lrCase.mPage);
    const size_t lPage = lBuffer->GetPageSize();
    EXPECT_EQ(lPage, lrCase.mPage != 0 ? lrCase.mPage : 4096u);
    EXPECT_EQ(lBuffer->GetSize(), lrCase.mExpectedAtStart);
    // Fill past what is reserved with page-sized allocations: each takes a new growth chunk.
    size_t lBefore = lBuffer->GetSize();
    while (lBuffer->GetSize() == lBefore) lBuffer->Allocate(lPage, 1);
    EXPECT_EQ(lBuffer->GetSize() - lBefore, lrCase.mGrowth);
  }
}

TEST(Buffer, LargeAllocationGetsItsOwnChunkOfWholePages) {
  BufferHolder lBuffer = NewBuffer(1, 1, 4096);
  char* lpSmall = static_cast<char*>(lBuffer->Allocate(16));
  ASSERT_EQ(lBuffer->GetSize(), 4096u);

  char* lpLarge = static_cast<char*>(lBuffer->Allocate(10000));
  std::memset(lpLarge, 1, 10000);
  EXPECT_EQ(lBuffer->GetSize(), 4096u + 12288u);

  // The first page still serves small allocations: no new growth chunk.
  char* lpNext = static_cast<char*>(lBuffer->Allocate(16));
  EXPECT_EQ(lBuffer->GetSize(), 4096u + 12288u);
  EXPECT_EQ(lpNext, lpSmall + 16);

  // An over-aligned large block keeps its alignment.
  void* lpAligned = lBuffer->Allocate(5000, 4096);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(lpAligned) % 4096, 0u);
}

TEST(Buffer, RefusesImpossibleRequests) {
  BufferHolder lBuffer = NewBuffer(1, 1, 4096);
  EXPECT_THROW(lBuffer->Allocate(SIZE_MAX), std::bad_alloc);
  EXPECT_THROW(lBuffer->Allocate(SIZE_MAX - 4096, 16), std::bad_alloc);
  EXPECT_THROW(lBuffer->Allocate(8, 3), std::invalid_argument);
  EXPECT_THROW(lBuffer->Allocate(8, 0), std::invalid_argument);
  EXPECT_THROW(KBase::CreateBuffer(4, 1, SIZE_MAX / 2, false), std::bad_alloc);
  EXPECT_THROW(KBase::CreateBuffer(1, 0xFFFFFFFFu, SIZE_MAX / 1024, false), std::bad_alloc);
  // The buffer still works after a refusal.
  EXPECT_NE(lBuffer->Allocate(8), nullptr);
}

// Objects whose destructors must not run: Delete reclaims their memory
// anyway, and LeakSanitizer would report any chunk left behind.
struct Node {
  explicit Node(int iValue) : mValue(iValue) {}
  ~Node() { ADD_FAILURE() << "no destructor runs in a buffer"; }
  int mValue;
  Node* mpNext = nullptr;
};

TEST(Buffer, DeleteReleasesEverythingWithoutDestructors) {
  for (bool lThreadSafe : {false, true}) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 2, 1024, lThreadSafe);
    Node* lpHead = nullptr;
    for (int i = 0; i < 5000; ++i) {
      Node* lpNode = new (lpBuffer) Node(i);
      lpNode->mpNext = lpHead;
      lpHead = lpNode;
    }
    int* lpArray = new (lpBuffer) int[10000];
    lpArray[9999] = 7;
    lpBuffer->Allocate(100000, 64);
    EXPECT_EQ(lpHead->mValue, 4999);
    lpBuffer->Delete();
  }
}

struct alignas(128) OverAligned {
  char mBytes[8];
};

TEST(Buffer, PlacementNewHonoursOverAlignment) {
  BufferHolder lBuffer = NewBuffer(1, 1, 4096);
  lBuffer->Allocate(1, 1);
  OverAligned* lpObject = new (lBuffer.get()) OverAligned;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(lpObject) % 128, 0u);
  OverAligned* lpArray = new (lBuffer.get()) OverAligned[3];
  EXPECT_EQ(reinterpret_cast<uintptr_t>(lpArray) % 128, 0u);
}

struct Throwing {
  Throwing() { throw std::runtime_error("constructor failed"); }
};

TEST(Buffer, ConstructorThatThrowsLeavesBufferUsable) {
  BufferHolder lBuffer = NewBuffer(1, 1, 4096);
  EXPECT_THROW(new (lBuffer.get()) Throwing, std::runtime_error);
  // In heap mode the memory goes back to the heap (LeakSanitizer checks).
  KBase::Buffer* lpNoBuffer = nullptr;
  EXPECT_THROW(new (lpNoBuffer) Throwing, std::runtime_error);
  EXPECT_NE(lBuffer->Allocate(4), nullptr);
}

TEST(Buffer, NullBufferAllocatesOnTheHeap) {
  struct Plain {
    int mValue;
  };
  KBase::Buffer* lpNoBuffer = nullptr;
  Plain* lpPlain = new (lpNoBuffer) Plain{3};
  EXPECT_EQ(lpPlain->mValue, 3);
  delete lpPlain;
  int* lpArray = new (lpNoBuffer) int[4]{1, 2, 3, 4};
  EXPECT_EQ(lpArray[3], 4);
  delete[] lpArray;
}

TEST(Buffer, ThreadSafeBufferServesConcurrentAllocations) {
  BufferHolder lBuffer = NewBuffer(1, 1, 4096, true);
  constexpr int kThreads = 8;
  constexpr int kPerThread = 5000;
  std::vector<std::vector<std::pair<uintptr_t, size_t>>> lBlocks(kThreads);
  std::vector<std::thread> lThreads;
  for (int t = 0; t < kThreads; ++t) {
    lThreads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        const size_t lSize = 8 + static_cast<size_t>((i * 7 + t) % 57);
        void* lpMemory = lBuffer->Allocate(lSize, 8);
        std::memset(lpMemory, t, lSize);
        lBlocks[t].emplace_back(reinterpret_cast<uintptr_t>(lpMemory), lSize);
      }
    });
  }
  for (std::thread& lrThread : lThreads) lrThread.join();
  std::vector<std::pair<uintptr_t, size_t>> lAll;
  for (const auto& lrBlocks : lBlocks) lAll.insert(lAll.end(), lrBlocks.begin(), lrBlocks.end());
  std::sort(lAll.begin(), lAll.end());
  ASSERT_EQ(lAll.size(), static_cast<size_t>(kThreads * kPerThread));
  for (size_t i = 1; i < lAll.size(); ++i) ASSERT_TRUE(Disjoint(lAll[i - 1], lAll[i]));
}

// The inline bump serves a page up to its last byte; the next allocation
// that does not fit takes a new page, and the old page's rest stays unused.
TEST(Buffer, PageBoundaries) {
  struct Case {
    const char* mName;
    size_t mFirst;       // bytes allocated first (alignment 1)
    size_t mSize;        // then this many
    size_t mAlign;       //   with this alignment
    bool mNewPage;       // whether that took a new page
  };
  const Case lCases[] = {
      {"fills the page exactly", 1000, 24, 8, false},
      {"one byte too many", 1001, 24, 8, true},
      {"padding makes it not fit", 1009, 8, 16, true},
      {"padding still fits", 1001, 16, 8, false},
      {"empty allocation at the very end", 1024, 0, 1, true},
      {"empty allocation before the end", 1023, 0, 1, false},
      {"whole page on an empty page", 0, 1024, 1, false},
  };
  for (bool lThreadSafe : {false, true}) {
    for (const Case& c : lCases) {
      SCOPED_TRACE(std::string(c.mName) + (lThreadSafe ? " (thread-safe)" : ""));
      BufferHolder lBuffer = NewBuffer(1, 1, 1024, lThreadSafe);
      char* lpFirst = c.mFirst > 0 ? static_cast<char*>(lBuffer->Allocate(c.mFirst, 1)) : nullptr;
      // A thread-safe buffer rounds sizes up to multiples of 8.
      if (lThreadSafe && c.mFirst % 8 != 0) continue;
      char* lpNext = static_cast<char*>(lBuffer->Allocate(c.mSize, c.mAlign));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(lpNext) % c.mAlign, 0u);
      std::memset(lpNext, 0x5A, c.mSize);
      EXPECT_EQ(lBuffer->GetSize(), c.mNewPage ? 2048u : 1024u);
      if (lpFirst != nullptr && !c.mNewPage) {
        EXPECT_GE(lpNext, lpFirst + c.mFirst);
        EXPECT_LT(lpNext, lpFirst + c.mFirst + c.mAlign);
      }
      // A new page serves the next small allocation.
      if (c.mNewPage) {
        lBuffer->Allocate(8, 8);
        EXPECT_EQ(lBuffer->GetSize(), 2048u);
      }
    }
  }
}

// Many threads at once, with mixed sizes and alignments and blocks larger
// than a page, on small pages so that new pages are added while others bump.
TEST(Buffer, ThreadSafeBufferUnderContentionKeepsAlignmentAndDisjointness) {
  BufferHolder lBuffer = NewBuffer(0, 1, 256, true);
  constexpr int kThreads = 8;
  constexpr int kPerThread = 4000;
  const size_t kAligns[] = {1, 2, 4, 8, 16, 32, 64};
  std::vector<std::vector<std::pair<uintptr_t, size_t>>> lBlocks(kThreads);
  std::vector<std::thread> lThreads;
  for (int t = 0; t < kThreads; ++t) {
    lThreads.emplace_back([&, t] {
      uint32_t lState = 7u + static_cast<uint32_t>(t);
      for (int i = 0; i < kPerThread; ++i) {
        lState = lState * 1664525u + 1013904223u;
        const size_t lSize = (lState >> 8) % 97 == 0 ? 300 + (lState >> 20) % 400 : (lState >> 12) % 40;
        const size_t lAlign = kAligns[(lState >> 24) % 7];
        char* lpMemory = static_cast<char*>(lBuffer->Allocate(lSize, lAlign));
        if (reinterpret_cast<uintptr_t>(lpMemory) % lAlign != 0) ADD_FAILURE() << "misaligned";
        std::memset(lpMemory, t, lSize);
        lBlocks[t].emplace_back(reinterpret_cast<uintptr_t>(lpMemory), lSize);
      }
    });
  }
  for (std::thread& lrThread : lThreads) lrThread.join();
  std::vector<std::pair<uintptr_t, size_t>> lAll;
  for (const auto& lrBlocks : lBlocks) {
    for (const auto& [lAddress, lSize] : lrBlocks) lAll.emplace_back(lAddress, std::max<size_t>(lSize, 1));
  }
  std::sort(lAll.begin(), lAll.end());
  ASSERT_EQ(lAll.size(), static_cast<size_t>(kThreads * kPerThread));
  for (size_t i = 1; i < lAll.size(); ++i) ASSERT_TRUE(Disjoint(lAll[i - 1], lAll[i]));
  // What each thread wrote is still there: nothing was handed out twice.
  for (int t = 0; t < kThreads; ++t) {
    for (const auto& [lAddress, lSize] : lBlocks[t]) {
      const char* lpBytes = reinterpret_cast<const char*>(lAddress);
      if (lSize > 0 && (lpBytes[0] != t || lpBytes[lSize - 1] != t)) {
        ADD_FAILURE() << "block of thread " << t << " overwritten";
        return;
      }
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
// Arena memory is checked like heap memory: past the end of an object, and
// after the buffer is gone (its pages may be recycled by later buffers).
TEST(BufferDeathTest, ReadingPastAnObjectIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool lThreadSafe : {false, true}) {
    SCOPED_TRACE(lThreadSafe ? "thread-safe" : "single thread");
    EXPECT_DEATH(
        {
          KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 4096, lThreadSafe);
          lpBuffer->Allocate(3, 1);
          volatile char* lpBytes = static_cast<char*>(lpBuffer->Allocate(13, 1));
          lpBytes[13] = 1;
          lpBuffer->Delete();
        },
        "use-after-poison|heap-buffer-overflow");
  }
}

TEST(BufferDeathTest, UseAfterDeleteIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 4096, false);
        volatile int* lpValue = new (lpBuffer) int(5);
        lpBuffer->Delete();
        *lpValue = 6;
      },
      "use-after-poison|heap-use-after-free");
}

// A heap allocation that only a deleted buffer pointed to is a leak, even
// when the buffer's pages are kept for reuse.
TEST(BufferDeathTest, LeakOnlyReferencedFromDeletedBufferIsFound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 4096, false);
        int** lpSlot = new (lpBuffer) int*(new int(7));
        (void)lpSlot;
        lpBuffer->Delete();
        std::_Exit(__lsan_do_recoverable_leak_check() != 0 ? 42 : 0);
      },
      ::testing::ExitedWithCode(42), "");
}
#endif

}  // namespace
