#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "COM/AtlBase.h"
#include "COM/AtlCom.h"
#include "COM/Registry.h"
#include "QRVIncludes/ICQRVCollection.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace {

// An item that counts its references.
class Item : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    if (InlineIsEqualGUID(irIID, IID_IUnknown) || InlineIsEqualGUID(irIID, IID_IDispatch)) {
      *opp = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *opp = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++mRefs); }
  ULONG Release() override { return static_cast<ULONG>(--mRefs); }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  long mRefs = 0;
};

class QRVCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, QRVCollection::RegisterClassObjects());
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVCollection, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVCollection,
                                     reinterpret_cast<void**>(&mpCollection)));
  }
  void TearDown() override {
    if (mpCollection != nullptr) mpCollection->Release();
    QRVCollection::RevokeClassObjects();
  }
  ICQRVCollection* mpCollection = nullptr;
};

TEST_F(QRVCollectionTest, KeepsItemsInOrderOnBothFaces) {
  Item lFirst, lSecond;
  ASSERT_EQ(S_OK, mpCollection->Add(static_cast<IUnknown*>(&lFirst)));
  IQRVCollection* lpPublic = nullptr;
  ASSERT_EQ(S_OK, mpCollection->QueryInterface(IID_IQRVCollection, reinterpret_cast<void**>(&lpPublic)));
  ASSERT_EQ(S_OK, lpPublic->Add(static_cast<IDispatch*>(&lSecond)));
  int lCount = 0;
  EXPECT_EQ(S_OK, lpPublic->Count(&lCount));
  EXPECT_EQ(2, lCount);

  IUnknown* lpItem = nullptr;
  ASSERT_EQ(S_OK, mpCollection->Item(1, &lpItem));
  EXPECT_EQ(static_cast<IUnknown*>(&lFirst), lpItem);
  lpItem->Release();
  IDispatch* lpDispatch = nullptr;
  ASSERT_EQ(S_OK, lpPublic->Item(2, &lpDispatch));
  EXPECT_EQ(static_cast<IDispatch*>(&lSecond), lpDispatch);
  lpDispatch->Release();

  lpPublic->Release();
  // The collection holds one reference per item until it goes.
  EXPECT_EQ(1, lFirst.mRefs);
  mpCollection->Release();
  mpCollection = nullptr;
  EXPECT_EQ(0, lFirst.mRefs);
  EXPECT_EQ(0, lSecond.mRefs);
}

// An item that several threads may reference at once.
class SharedItem : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID, void** opp) override {
    *opp = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++mRefs); }
  ULONG Release() override { return static_cast<ULONG>(--mRefs); }
  std::atomic<long> mRefs{0};
};

// Threads add to one collection while others read it: every item added is
// kept once, every read answers an item, and every reference goes back.
TEST_F(QRVCollectionTest, ThreadsShareTheCollection) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  std::vector<SharedItem> lItems(kThreads * kPerThread);
  std::vector<int> lWrong(kThreads, 0);
  std::vector<std::thread> lThreads;
  for (int t = 0; t < kThreads; ++t) {
    lThreads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        if (mpCollection->Add(&lItems[static_cast<size_t>(t * kPerThread + i)]) != S_OK) ++lWrong[t];
        int lCount = 0;
        if (mpCollection->Count(&lCount) != S_OK || lCount < i + 1) ++lWrong[t];
        IUnknown* lpItem = nullptr;
        if (mpCollection->Item(lCount, &lpItem) != S_OK || lpItem == nullptr) {
          ++lWrong[t];
          continue;
        }
        lpItem->Release();
      }
    });
  }
  for (std::thread& lr : lThreads) lr.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(0, lWrong[t]) << t;
  int lCount = 0;
  EXPECT_EQ(S_OK, mpCollection->Count(&lCount));
  EXPECT_EQ(kThreads * kPerThread, lCount);
  for (const SharedItem& lr : lItems) EXPECT_EQ(1, lr.mRefs.load());
  mpCollection->Release();
  mpCollection = nullptr;
  for (const SharedItem& lr : lItems) EXPECT_EQ(0, lr.mRefs.load());
}

TEST_F(QRVCollectionTest, RefusesBadPositionsAndNullItems) {
  IUnknown* lpItem = reinterpret_cast<IUnknown*>(0x1);
  struct Case {
    int mIndex;
  } lCases[] = {{0}, {1}, {-1}};
  for (const Case& lrCase : lCases) {
    EXPECT_EQ(E_INVALIDARG, mpCollection->Item(lrCase.mIndex, &lpItem)) << lrCase.mIndex;
    EXPECT_EQ(nullptr, lpItem);
  }
  EXPECT_EQ(E_INVALIDARG, mpCollection->Add(static_cast<IUnknown*>(nullptr)));
  EXPECT_EQ(E_POINTER, mpCollection->Count(nullptr));
}

}  // namespace
