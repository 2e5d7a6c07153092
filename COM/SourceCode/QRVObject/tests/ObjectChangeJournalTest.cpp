#include <gtest/gtest.h>

#include <vector>

#include "COM/AtlCom.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ChangeJournalInterfaces.h"
#include "QRVIncludes/ICQRVObjectCollection.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVSource/ObjectServer.h"
#include "StateObjectDouble.h"

namespace objectchangejournal_test {
namespace {

using QRVObjectTesting::LocalObjectServer;
using QRVObjectTesting::StateObjectDouble;
using QRVObjectTesting::TestObject;

constexpr HRESULT kLostServer = static_cast<HRESULT>(0x8004115B);
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80041B0D);

// The objects a search was given; it keeps no references.
class RecordingCollection final : public ICQRVObjectCollection {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return static_cast<ULONG>(++mReferences); }
  ULONG Release() override { return static_cast<ULONG>(--mReferences); }
  HRESULT Add(ICQRVObjectInfo* ipObject) override {
    mAdded.push_back(ipObject);
    return S_OK;
  }
  std::vector<ICQRVObjectInfo*> mAdded;
  long mReferences = 0;
};

// A search that is a first-class object, as the object server makes them.
class SearchObject : public TestObject, public ICQRVChangeJournalSearch {
 public:
  BEGIN_COM_MAP(SearchObject)
    COM_INTERFACE_ENTRY(ICQRVChangeJournalSearch)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()
  explicit SearchObject(CQRVObjectBase* ipBase) : TestObject(ipBase, QrvTypeChangeJournalSearch) {}

  HRESULT get_Objects(ICQRVObjectCollection** oppObjects) override {
    *oppObjects = mpObjects;
    mpObjects->AddRef();
    return S_OK;
  }
  HRESULT put_FlagsNS(int iFlags) override {
    mFlags = iFlags;
    return S_OK;
  }
  RecordingCollection* mpObjects = nullptr;
  int mFlags = 0;
};

// The entry list a search answers, in both faces.
class JournalList final : public ICQRVChangeJournalList,
                          public IDispatchImpl<IQRVChangeJournalList, &IID_IQRVChangeJournalList> {
 public:
  HRESULT QueryInterface(REFIID irIID, void** oppObject) override {
    *oppObject = nullptr;
    if (InlineIsEqualGUID(irIID, IID_ICQRVChangeJournalList)) {
      *oppObject = static_cast<ICQRVChangeJournalList*>(this);
    } else if (InlineIsEqualGUID(irIID, IID_IQRVChangeJournalList)) {
      *oppObject = static_cast<IQRVChangeJournalList*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++mReferences); }
  ULONG Release() override { return static_cast<ULONG>(--mReferences); }
  long mReferences = 0;
};

// Makes the object it is told to and records the search it is asked to run.
class JournalServer : public LocalObjectServer {
 public:
  HRESULT NewObject(EnumQRVObjectType iType, int iFlags, IQRVUserRuntime* ipRuntime,
                    IQRVObjectInfo** oppObject) override {
    ++mNewCalls;
    mNewType = iType;
    mNewFlags = iFlags;
    mpNewRuntime = ipRuntime;
    *oppObject = nullptr;
    if (FAILED(mNewResult)) return mNewResult;
    *oppObject = mpAnswer;
    if (mpAnswer != nullptr) mpAnswer->AddRef();
    return S_OK;
  }
  HRESULT SearchChangeJournalH(ICQRVChangeJournalSearch* ipSearch, int iMaxEntries, IQRVUserRuntime* ipRuntime,
                               bool iSwitch, ICQRVChangeJournalList** oppList) override {
    ++mSearchCalls;
    mpSearch = ipSearch;
    mMaxEntries = iMaxEntries;
    mpSearchRuntime = ipRuntime;
    mSwitch = iSwitch;
    *oppList = nullptr;
    if (FAILED(mSearchResult)) return mSearchResult;
    *oppList = &mList;
    mList.AddRef();
    return S_OK;
  }

  IQRVObjectInfo* mpAnswer = nullptr;
  HRESULT mNewResult = S_OK;
  HRESULT mSearchResult = S_OK;
  int mNewCalls = 0;
  EnumQRVObjectType mNewType = QrvTypeReserved;
  int mNewFlags = -1;
  IQRVUserRuntime* mpNewRuntime = reinterpret_cast<IQRVUserRuntime*>(1);
  int mSearchCalls = 0;
  ICQRVChangeJournalSearch* mpSearch = nullptr;
  int mMaxEntries = -1;
  IQRVUserRuntime* mpSearchRuntime = reinterpret_cast<IQRVUserRuntime*>(1);
  bool mSwitch = true;
  JournalList mList;
};

// A state half whose rights answer is set by the test.
class JournalState : public StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;
  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool, bool*) override {
    mLastRights = iRights;
    return mAccessResult;
  }
  HRESULT mAccessResult = S_OK;
  int mLastRights = 0;
};

// A first-class object of class T on a JournalState, with one reference.
template <class T>
CComObjectFirstClass<T>* MakeObject(CQRVObjectServer* ipServer, JournalState** oppState = nullptr) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  auto* lpState = new (lpBuffer) JournalState(lpBuffer, ipServer);
  CComObjectFirstClass<T>* lpObject = nullptr;
  CComObjectFirstClass<T>::CreateInstance(&lpObject, lpState);
  lpObject->LeanObjectInit();
  lpObject->AddRef();
  if (oppState != nullptr) *oppState = lpState;
  return lpObject;
}

class ObjectChangeJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.SetContentSource(&mContent);
    mpSearch = MakeObject<SearchObject>(nullptr);
    mpSearch->mpObjects = &mObjects;
    mpBare = MakeObject<TestObject>(nullptr);
    mpObject = MakeObject<TestObject>(&mServer, &mpState);
    mpOrphan = MakeObject<TestObject>(nullptr);
    mServer.mpAnswer = static_cast<IQRVObjectInfo*>(mpSearch);
  }
  void TearDown() override {
    for (CQRVObjectInfo* lpObject : {static_cast<CQRVObjectInfo*>(mpObject), static_cast<CQRVObjectInfo*>(mpOrphan),
                                     static_cast<CQRVObjectInfo*>(mpSearch), static_cast<CQRVObjectInfo*>(mpBare)})
      EXPECT_EQ(static_cast<ICQRVObjectInfo*>(lpObject)->Release(), 0u);
    EXPECT_EQ(mServer.mList.mReferences, 0);
    EXPECT_EQ(mObjects.mReferences, 0);
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }

  CQRVContentServer mContent;
  JournalServer mServer;
  RecordingCollection mObjects;
  CComObjectFirstClass<SearchObject>* mpSearch = nullptr;
  CComObjectFirstClass<TestObject>* mpBare = nullptr;
  CComObjectFirstClass<TestObject>* mpObject = nullptr;
  CComObjectFirstClass<TestObject>* mpOrphan = nullptr;
  JournalState* mpState = nullptr;
};

TEST_F(ObjectChangeJournalTest, SearchesTheJournalForThisObjectOnly) {
  enum Answer { kSearch, kBare, kNothing };
  struct Case {
    const char* mName;
    bool mWithSource;
    HRESULT mNewResult;
    Answer mAnswer;
    HRESULT mSearchResult;
    HRESULT mExpected;
    int mNewCalls;
    int mSearchCalls;
  };
  const Case lCases[] = {
      {"no source", false, S_OK, kSearch, S_OK, kLostServer, 0, 0},
      {"search not made", true, E_OUTOFMEMORY, kSearch, S_OK, E_OUTOFMEMORY, 1, 0},
      {"made object is no search", true, S_OK, kBare, S_OK, E_NOINTERFACE, 1, 0},
      {"nothing made", true, S_OK, kNothing, S_OK, E_NOINTERFACE, 1, 0},
      {"search fails", true, S_OK, kSearch, E_FAIL, E_FAIL, 1, 1},
      {"found", true, S_OK, kSearch, S_OK, S_OK, 1, 1},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    mServer.mNewCalls = mServer.mSearchCalls = 0;
    mServer.mNewResult = lCase.mNewResult;
    mServer.mSearchResult = lCase.mSearchResult;
    mServer.mpAnswer = lCase.mAnswer == kSearch  ? static_cast<IQRVObjectInfo*>(mpSearch)
                       : lCase.mAnswer == kBare ? static_cast<IQRVObjectInfo*>(mpBare)
                                                : nullptr;
    mObjects.mAdded.clear();
    mpSearch->mFlags = 0;
    ICQRVObjectInfo* lpObject = lCase.mWithSource ? static_cast<ICQRVObjectInfo*>(mpObject)
                                                  : static_cast<ICQRVObjectInfo*>(mpOrphan);

    ICQRVChangeJournalList* lpList = reinterpret_cast<ICQRVChangeJournalList*>(&mObjects);
    EXPECT_EQ(lpObject->get_ChangeJournal(25, &lpList), lCase.mExpected);
    EXPECT_EQ(mServer.mNewCalls, lCase.mNewCalls);
    EXPECT_EQ(mServer.mSearchCalls, lCase.mSearchCalls);
    if (lCase.mNewCalls != 0) {
      EXPECT_EQ(mServer.mNewType, QrvTypeChangeJournalSearch);
      EXPECT_EQ(mServer.mNewFlags, 0);
      EXPECT_EQ(mServer.mpNewRuntime, nullptr);
    }
    if (lCase.mSearchCalls != 0) {
      EXPECT_EQ(mServer.mpSearch, static_cast<ICQRVChangeJournalSearch*>(mpSearch));
      EXPECT_EQ(mServer.mMaxEntries, 25);
      EXPECT_EQ(mServer.mpSearchRuntime, nullptr);
      EXPECT_FALSE(mServer.mSwitch);
      EXPECT_EQ(mObjects.mAdded, std::vector<ICQRVObjectInfo*>{lpObject});
      EXPECT_EQ(mpSearch->mFlags, QrvChangeJournalSearchUseObjectFiltering);
    }
    if (SUCCEEDED(lCase.mExpected)) {
      EXPECT_EQ(lpList, static_cast<ICQRVChangeJournalList*>(&mServer.mList));
      if (lpList != nullptr) lpList->Release();
    } else {
      EXPECT_EQ(lpList, nullptr);
    }
  }
  EXPECT_EQ(static_cast<ICQRVObjectInfo*>(mpObject)->get_ChangeJournal(1, nullptr), E_POINTER);
}

TEST_F(ObjectChangeJournalTest, ThePublicFaceAsksBrowseFirst) {
  IQRVObjectInfo* lpPublic = static_cast<IQRVObjectInfo*>(mpObject);
  IQRVChangeJournalList* lpList = nullptr;
  mpState->mAccessResult = kAccessDenied;
  EXPECT_EQ(lpPublic->get_ChangeJournal(10, &lpList), kAccessDenied);
  EXPECT_EQ(mpState->mLastRights, 1);
  EXPECT_EQ(mServer.mNewCalls, 0);
  EXPECT_EQ(lpList, nullptr);

  mpState->mAccessResult = S_OK;
  ASSERT_EQ(lpPublic->get_ChangeJournal(10, &lpList), S_OK);
  EXPECT_EQ(lpList, static_cast<IQRVChangeJournalList*>(&mServer.mList));
  EXPECT_EQ(mServer.mMaxEntries, 10);
  lpList->Release();
  EXPECT_EQ(lpPublic->get_ChangeJournal(10, nullptr), E_POINTER);
}

}  // namespace
}  // namespace objectchangejournal_test
