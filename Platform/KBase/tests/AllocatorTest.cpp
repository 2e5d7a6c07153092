#include "KBase/Allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "KBase/Buffer.h"
#include "KBase/String.h"

namespace {

using IntVector = std::vector<int, KBase::Allocator<int>>;
using IntMap = std::map<int, KBase::String, std::less<int>, KBase::Allocator<std::pair<const int, KBase::String>>>;

// Runs each case once with a buffer and once in heap mode. In heap mode every
// container must free what it took (LeakSanitizer checks at exit); in buffer
// mode nothing is freed one by one and the buffer goes at the end.
class AllocatorModes : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) mpBuffer = KBase::CreateBuffer(1, 1, 4096, false);
  }
  void TearDown() override {
    if (mpBuffer != nullptr) mpBuffer->Delete();
  }
  size_t BufferSize() const { return mpBuffer != nullptr ? mpBuffer->GetSize() : 0; }

  KBase::Buffer* mpBuffer = nullptr;
};

TEST_P(AllocatorModes, VectorGrowsAndKeepsValues) {
  IntVector lVector{KBase::Allocator<int>(mpBuffer)};
  for (int i = 0; i < 10000; ++i) lVector.push_back(i);
  EXPECT_EQ(lVector.get_allocator().GetBuffer(), mpBuffer);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(lVector[i], i);
  if (mpBuffer != nullptr) {
    EXPECT_GT(BufferSize(), 4096u);
  }
  lVector.clear();
  lVector.shrink_to_fit();
}

TEST_P(AllocatorModes, MapOfStringsLivesWhereItsAllocatorSays) {
  KBase::Allocator<int> lAllocator(mpBuffer);
  IntMap lMap{lAllocator};
  for (int i = 0; i < 500; ++i) {
    // Long enough to leave the string's inline storage.
    KBase::String lText(L"value number ", lAllocator);
    lText += std::to_wstring(i).c_str();
    // A value made inside the map gets the map's buffer only when given it.
    lMap.emplace(std::piecewise_construct, std::forward_as_tuple(i), std::forward_as_tuple(lText, lAllocator));
  }
  EXPECT_EQ(lMap.size(), 500u);
  EXPECT_EQ(lMap.at(321), L"value number 321");
  EXPECT_EQ(lMap.at(7).get_allocator().GetBuffer(), mpBuffer);
  EXPECT_EQ(lMap.get_allocator().GetBuffer(), mpBuffer);
  lMap.erase(lMap.begin(), lMap.find(250));
  EXPECT_EQ(lMap.size(), 250u);
}

TEST_P(AllocatorModes, StringOperations) {
  KBase::String lText(L"The quick brown fox jumps over the lazy dog", mpBuffer);
  lText.append(L" and runs away");
  lText.replace(4, 5, L"slow");
  EXPECT_EQ(lText, L"The slow brown fox jumps over the lazy dog and runs away");
  EXPECT_EQ(lText.substr(4, 4), L"slow");
  EXPECT_EQ(lText.get_allocator().GetBuffer(), mpBuffer);
}

TEST_P(AllocatorModes, CopyIsHeapModeUnlessAllocatorGiven) {
  KBase::String lOriginal(L"a text long enough to need its own storage", mpBuffer);
  // A plain copy must not draw from (or outlive) the source's buffer.
  KBase::String lCopy(lOriginal);
  EXPECT_EQ(lCopy.get_allocator().GetBuffer(), nullptr);
  EXPECT_EQ(lCopy, lOriginal);
  KBase::String lIntoBuffer(lOriginal, mpBuffer);
  EXPECT_EQ(lIntoBuffer.get_allocator().GetBuffer(), mpBuffer);
  // Assignment keeps the target's allocator.
  KBase::String lTarget(mpBuffer);
  lTarget = lCopy;
  EXPECT_EQ(lTarget.get_allocator().GetBuffer(), mpBuffer);
  lTarget = std::move(lCopy);
  EXPECT_EQ(lTarget.get_allocator().GetBuffer(), mpBuffer);
  EXPECT_EQ(lTarget, lOriginal);
}

INSTANTIATE_TEST_SUITE_P(BufferAndHeap, AllocatorModes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& irInfo) { return irInfo.param ? "Buffer" : "Heap"; });

TEST(Allocator, EqualityFollowsTheBuffer) {
  KBase::Buffer* lpFirst = KBase::CreateBuffer(1, 1, 4096, false);
  KBase::Buffer* lpSecond = KBase::CreateBuffer(1, 1, 4096, false);
  EXPECT_EQ(KBase::Allocator<int>(lpFirst), KBase::Allocator<double>(lpFirst));
  EXPECT_NE(KBase::Allocator<int>(lpFirst), KBase::Allocator<int>(lpSecond));
  EXPECT_NE(KBase::Allocator<int>(lpFirst), KBase::Allocator<int>());
  EXPECT_EQ(KBase::Allocator<int>(), KBase::Allocator<char>(nullptr));
  // Rebinding keeps the buffer.
  KBase::Allocator<char> lRebound(KBase::Allocator<int>{lpSecond});
  EXPECT_EQ(lRebound.GetBuffer(), lpSecond);
  lpFirst->Delete();
  lpSecond->Delete();
}

struct alignas(64) Wide {
  char mBytes[64];
};

TEST(Allocator, OverAlignedValuesInBothModes) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 4096, false);
  for (KBase::Buffer* lpMode : {lpBuffer, static_cast<KBase::Buffer*>(nullptr)}) {
    std::vector<Wide, KBase::Allocator<Wide>> lVector{KBase::Allocator<Wide>(lpMode)};
    lVector.resize(5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(lVector.data()) % 64, 0u);
  }
  lpBuffer->Delete();
}

TEST(Allocator, RefusesCountsThatOverflow) {
  KBase::Allocator<int64_t> lAllocator;
  EXPECT_THROW(lAllocator.allocate(SIZE_MAX / 4), std::bad_array_new_length);
}

}  // namespace
