#include "KBase/SmartPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

int gDestroyed = 0;

struct Counted : KBase::ReferenceCounted {
  explicit Counted(int iValue = 0) : mValue(iValue) {}
  ~Counted() override { ++gDestroyed; }
  int mValue;
};

struct DerivedCounted : Counted {
  DerivedCounted() : Counted(7) {}
};

class SmartPtrTest : public ::testing::Test {
 protected:
  void SetUp() override { gDestroyed = 0; }
};

TEST_F(SmartPtrTest, ReferenceCountedDeletesItselfAtZero) {
  Counted* lpObject = new Counted;
  EXPECT_EQ(lpObject->GetReferenceCount(), 0);
  EXPECT_EQ(lpObject->AddRef(), 1);
  EXPECT_EQ(lpObject->AddRef(), 2);
  EXPECT_EQ(lpObject->Release(), 1);
  EXPECT_EQ(gDestroyed, 0);
  EXPECT_EQ(lpObject->Release(), 0);
  EXPECT_EQ(gDestroyed, 1);
}

TEST_F(SmartPtrTest, CopyOfCountedObjectStartsUnreferenced) {
  KBase::SmartPtrI<Counted> lOriginal(new Counted(5));
  Counted* lpCopy = new Counted(*lOriginal);
  EXPECT_EQ(lpCopy->GetReferenceCount(), 0);
  EXPECT_EQ(lpCopy->mValue, 5);
  KBase::SmartPtrI<Counted> lCopyRef(lpCopy);
  EXPECT_EQ(lOriginal->GetReferenceCount(), 1);
}

TEST_F(SmartPtrTest, SmartPtrICountsEveryHolder) {
  {
    KBase::SmartPtrI<Counted> lFirst(new Counted(1));
    EXPECT_EQ(lFirst->GetReferenceCount(), 1);
    KBase::SmartPtrI<Counted> lSecond = lFirst;
    EXPECT_EQ(lFirst->GetReferenceCount(), 2);
    KBase::SmartPtrI<Counted> lMoved = std::move(lSecond);
    EXPECT_EQ(lSecond.Get(), nullptr);
    EXPECT_EQ(lFirst->GetReferenceCount(), 2);
    lMoved = lFirst;  // same object: count unchanged
    EXPECT_EQ(lFirst->GetReferenceCount(), 2);
    lMoved = lMoved;
    EXPECT_EQ(lFirst->GetReferenceCount(), 2);
    lMoved.Reset();
    EXPECT_EQ(lFirst->GetReferenceCount(), 1);
    EXPECT_EQ(gDestroyed, 0);
  }
  EXPECT_EQ(gDestroyed, 1);
}

TEST_F(SmartPtrTest, AttachAndDetachHandOverAReference) {
  Counted* lpObject = new Counted;
  lpObject->AddRef();  // the reference handed over
  KBase::SmartPtrI<Counted> lPtr;
  lPtr.Attach(lpObject);
  EXPECT_EQ(lpObject->GetReferenceCount(), 1);
  Counted* lpDetached = lPtr.Detach();
  EXPECT_EQ(lpDetached, lpObject);
  EXPECT_FALSE(lPtr);
  EXPECT_EQ(lpObject->GetReferenceCount(), 1);
  // Attaching over a held object releases the old one.
  lPtr.Attach(lpDetached);
  Counted* lpOther = new Counted;
  lpOther->AddRef();
  lPtr.Attach(lpOther);
  EXPECT_EQ(gDestroyed, 1);
  lPtr.Reset(lpOther);  // resetting to itself keeps it
  EXPECT_EQ(lpOther->GetReferenceCount(), 1);
  lPtr = nullptr;
  EXPECT_EQ(gDestroyed, 2);
}

TEST_F(SmartPtrTest, ConvertsToBaseAndCompares) {
  KBase::SmartPtrI<DerivedCounted> lDerived(new DerivedCounted);
  KBase::SmartPtrI<Counted> lBase = lDerived;
  EXPECT_EQ(lBase->mValue, 7);
  EXPECT_EQ(lBase->GetReferenceCount(), 2);
  EXPECT_TRUE(lBase == lDerived.Get());
  EXPECT_FALSE(lBase == nullptr);
  KBase::SmartPtrI<Counted> lMoved(std::move(lDerived));
  EXPECT_EQ(lBase->GetReferenceCount(), 2);
  EXPECT_TRUE(lMoved == lBase);
}

TEST_F(SmartPtrTest, ConcurrentCopiesBalance) {
  KBase::SmartPtrI<Counted> lShared(new Counted);
  std::vector<std::thread> lThreads;
  for (int t = 0; t < 8; ++t) {
    lThreads.emplace_back([lShared] {
      for (int i = 0; i < 10000; ++i) {
        KBase::SmartPtrI<Counted> lCopy = lShared;
      }
    });
  }
  for (std::thread& lrThread : lThreads) lrThread.join();
  EXPECT_EQ(lShared->GetReferenceCount(), 1);
  lShared.Reset();
  EXPECT_EQ(gDestroyed, 1);
}

TEST_F(SmartPtrTest, StrongPtrOwnsAlone) {
  {
    KBase::StrongPtr<Counted> lOwner(new Counted(3));
    EXPECT_EQ(lOwner->mValue, 3);
    KBase::StrongPtr<Counted> lNext(std::move(lOwner));
    EXPECT_FALSE(lOwner);
    lNext.Reset(new Counted(4));
    EXPECT_EQ(gDestroyed, 1);
    Counted* lpFreed = lNext.Detach();
    EXPECT_FALSE(lNext);
    delete lpFreed;
    EXPECT_EQ(gDestroyed, 2);
    lNext.Reset(new Counted);
    lOwner = std::move(lNext);
  }
  EXPECT_EQ(gDestroyed, 3);
}

TEST_F(SmartPtrTest, StrongArrayPtrDeletesTheArray) {
  {
    KBase::StrongArrayPtr<Counted> lArray(new Counted[4]);
    lArray[2].mValue = 9;
    EXPECT_EQ(lArray.Get()[2].mValue, 9);
    KBase::StrongArrayPtr<Counted> lMoved(std::move(lArray));
    lMoved.Reset(new Counted[2]);
    EXPECT_EQ(gDestroyed, 4);
  }
  EXPECT_EQ(gDestroyed, 6);
}

TEST_F(SmartPtrTest, RefContainerKeepsOrderAndElementAddresses) {
  KBase::RefContainer<std::string> lList;
  lList.reserve(2);
  lList.push_back("first");
  std::string* lpFirst = &lList[0];
  for (int i = 0; i < 1000; ++i) lList.push_back(std::to_string(i));
  // Growth does not move elements: records may point into the list.
  EXPECT_EQ(lpFirst, &lList[0]);
  EXPECT_EQ(lList.size(), 1001u);
  EXPECT_EQ(lList[1], "0");
  EXPECT_EQ(lList.back(), "999");

  std::string* lpLast = &lList.back();
  lList.erase(lList.begin() + 1);
  EXPECT_EQ(lpLast, &lList.back());
  EXPECT_EQ(lList[1], "1");

  std::string lJoined;
  for (auto lIt = lList.begin(); lIt != lList.begin() + 4; ++lIt) lJoined += *lIt;
  EXPECT_EQ(lJoined, "first123");
  EXPECT_EQ(lList.end() - lList.begin(), 1000);
}

TEST_F(SmartPtrTest, RefContainerOwnsAndReleasesItsEntries) {
  {
    KBase::RefContainer<KBase::SmartPtrI<Counted>> lList;
    Counted* lpShared = new Counted;
    lList.push_back(KBase::SmartPtrI<Counted>(lpShared));
    lList.emplace_back(lpShared);
    EXPECT_EQ(lpShared->GetReferenceCount(), 2);
    // A copy copies every entry, adding references.
    KBase::RefContainer<KBase::SmartPtrI<Counted>> lCopy(lList);
    EXPECT_EQ(lpShared->GetReferenceCount(), 4);
    lCopy.clear();
    EXPECT_EQ(lpShared->GetReferenceCount(), 2);
    lList.pop_back();
    EXPECT_EQ(lpShared->GetReferenceCount(), 1);
    KBase::RefContainer<KBase::RefContainer<KBase::SmartPtrI<Counted>>> lNested;
    lNested.push_back(std::move(lList));
    EXPECT_EQ(lpShared->GetReferenceCount(), 1);
    EXPECT_EQ(lNested[0].size(), 1u);
  }
  EXPECT_EQ(gDestroyed, 1);
}

}  // namespace
