#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KDataType/Binary.h"
#include "LeanHolders/ObjectModel.h"
#include "LeanHolders/PopulationContext.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVComments/QRVComments.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVFilter/QRVFilter.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVDependents.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSource/ObjectServer.h"
#include "StateObjectDouble.h"

namespace objectpopulate_test {
namespace {

GUID ID(unsigned iValue) { return GUID{iValue, 0x51C0, 0x11F0, {0x81, 0, 0, 0, 0, 0, 0, 0x17}}; }

const GUID kProject = ID(0x100);
const GUID kExternal = ID(0x300);
const GUID kMemberExternal = ID(0x301);
const GUID kMemberID = ID(0x50);
const HRESULT kWrongType = QRV_HR(0x80041107);
const HRESULT kLostServer = QRV_HR(0x8004115B);
const HRESULT kInvalidMakeOwned = QRV_HR(0x800424FE);
constexpr int kAllParts = QrvSourceTotalObject;

using Translations = std::map<int, std::wstring>;

// A first-class object whose definition is a number, a reference to a
// stand-alone object and a reference to an object embedded in its container.
class Item : public CQRVObjectInfo {
 public:
  explicit Item(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFilter, ipBase) {}
  const IID& HolderContextGetIID() override { return IID_IQRVObjectInfo; }
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVObjectInfo* ipSource) override {
    const Item* lpSource = static_cast<const Item*>(ipSource);
    if (lpSource->mFailCopy) {
      ioResult = E_FAIL;
      return;
    }
    mValue = lpSource->mValue;
    mExternal = lpSource->mExternal;
    int lQualities = 0;
    if (mExternal != GUID_NULL) ioResult = irContext.MapReferenceID(mExternal, QrvTypeMetric, lQualities);
    mMember = lpSource->mMember;
    lQualities = QrvQualitiesEmbedded;
    if (SUCCEEDED(ioResult) && mMember != GUID_NULL) {
      ioResult = irContext.MapReferenceID(mMember, QrvTypeFilter, lQualities);
    }
  }

  LeanMultilingualString& Name() { return mMultilingualName; }
  LeanMultilingualString& Description() { return mMultilingualDescription; }
  LeanMultilingualString& Alias() { return mMultilingualAlias; }

  int mValue = 0;
  GUID mExternal = GUID_NULL;
  GUID mMember = GUID_NULL;
  bool mFailCopy = false;
};
using Wrapped = CComObjectFirstClass<Item>;

// The translated name of any first-class object, read through a pointer to
// the member so that no object is cast to a class it is not.
struct NameAccess : CQRVObjectInfo {
  static LeanMultilingualString CQRVObjectInfo::*Name() { return &NameAccess::mMultilingualName; }
};
const LeanMultilingualString& NameOf(CQRVObjectInfo* ipObject) { return ipObject->*NameAccess::Name(); }

Translations TranslationsOf(const LeanMultilingualString& irString) {
  Translations lResult;
  for (int lLocale = irString.NextNV(127); lLocale != 127; lLocale = irString.NextNV(lLocale)) {
    const KBase::String& lText = irString.GetTranslationNV(lLocale);
    lResult[lLocale] = std::wstring(lText.begin(), lText.end());
  }
  return lResult;
}

std::vector<int> KeyOf(const LeanMultilingualString::KeyVector* ipKey) {
  return ipKey != nullptr ? std::vector<int>(ipKey->begin(), ipKey->end()) : std::vector<int>();
}

// The stand-alone state half with what the folder and the access checks will
// do: it records the rights asked, and copies pending embedded members into
// new embedded objects of its own (which it ends with itself).
class State : public CQRVObjectNormal {
 public:
  using CQRVObjectNormal::CQRVObjectNormal;

  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool, bool*) override {
    if (mRightsCount < 4) mRights[mRightsCount++] = iRights;
    return (iRights & mRefused) != 0 ? E_ACCESSDENIED : S_OK;
  }
  HRESULT hPopulateEmbedded(PopulationContext* ipContext) override {
    if (!mCopiesMembers) return CQRVObjectNormal::hPopulateEmbedded(ipContext);
    while (ipContext->HasEmbeddedToCopy()) {
      ICQRVObjectInfo* lpSource = nullptr;
      GUID lNewID = GUID_NULL;
      HRESULT hr = ipContext->NextEmbeddedToCopy(&lpSource, &lNewID);
      if (FAILED(hr)) return hr;
      if (lpSource == nullptr) continue;
      Wrapped* lpCopy = AddMember(lNewID != GUID_NULL ? lNewID : hObjectInfoFromInterface(lpSource)->getID());
      hr = ipContext->StartEmbeddedCopy(lpCopy);
      if (SUCCEEDED(hr)) hr = lpCopy->hPopulateImpl(lpSource, ipContext->GetCopyFlags() | kAllParts, ipContext, false);
      lpSource->Release();
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }
  void LeanObjectDestruct() override {
    for (CQRVObjectInfo* lpMember : mEmbeddedFolderPtr->GetMembers()) {
      lpMember->SetState(lpMember->GetState() | QrvStateDeletionHandled);
      lpMember->LeanObjectDestruct();
    }
    CQRVObjectNormal::LeanObjectDestruct();
  }

  Wrapped* AddMember(const GUID& irID) {
    auto* lpState = new (mpBuffer) CQRVObjectEmbedded(mObject);
    Wrapped* lpMember = nullptr;
    Wrapped::CreateInstance(&lpMember, lpState);
    lpMember->SetID(irID);
    lpMember->LeanObjectInit();
    mEmbeddedFolderPtr->GetMembers().push_back(lpMember);
    return lpMember;
  }
  // A member the test made itself (AddMember, or the test's own copy).
  Item* Member(size_t iIndex) { return static_cast<Item*>(mEmbeddedFolderPtr->GetMembers().at(iIndex)); }
  // Any member, also one the folder made of another class.
  CQRVObjectInfo* AnyMember(size_t iIndex) { return mEmbeddedFolderPtr->GetMembers().at(iIndex); }
  size_t MemberCount() { return mEmbeddedFolderPtr->GetMembers().size(); }

  bool mCopiesMembers = true;
  int mRefused = 0;
  int mRights[4] = {};
  int mRightsCount = 0;
};

// The object cache and the repository as the tests need them.
class Server : public QRVObjectTesting::LocalObjectServer {
 public:
  HRESULT FindObjectC(const GUID&, EnumQRVObjectType, int iFlags, CQRVObjectInfo** oppObject) override {
    ++mCacheLookups;
    mLastCacheFlags = iFlags;
    *oppObject = mpCached;
    if (mpCached != nullptr) static_cast<ICQRVObjectInfo*>(mpCached)->AddRef();
    return S_OK;
  }
  HRESULT FindObject(GUID*, EnumQRVObjectType, int iFlags, IQRVUserRuntime*, int, int,
                     ICQRVObjectInfo** oppObject) override {
    ++mFinds;
    mLastFindFlags = iFlags;
    *oppObject = mpFound != nullptr ? static_cast<ICQRVObjectInfo*>(mpFound) : nullptr;
    if (*oppObject != nullptr) (*oppObject)->AddRef();
    return S_OK;
  }
  HRESULT CopyObject(ICQRVObjectInfo* ipObject, IUnknown* ipFolder, BSTR iName, int iFlags, IQRVUserRuntime*, int,
                     int, IQRVObjectInfo** oppCopy) override {
    mpCopied = ipObject;
    mpCopyFolder = ipFolder;
    mCopyFlags = iFlags;
    mCopyName = iName != nullptr ? iName : L"";
    *oppCopy = nullptr;
    return S_FALSE;
  }
  CQRVObjectInfo* mpCached = nullptr;
  CQRVObjectInfo* mpFound = nullptr;
  int mCacheLookups = 0;
  int mLastCacheFlags = 0;
  int mFinds = 0;
  int mLastFindFlags = 0;
  ICQRVObjectInfo* mpCopied = nullptr;
  IUnknown* mpCopyFolder = nullptr;
  int mCopyFlags = -1;
  std::wstring mCopyName;
};

class Content : public CQRVContentServer {
 public:
  HRESULT RefreshObjectC(CQRVObjectInfo*, int iParts, IQRVUserRuntime*, int, int, bool) override {
    mRefreshed.push_back(iParts);
    return S_OK;
  }
  HRESULT LoadObjectsDependents(const StructQRVObjectReference* ipObjects, int iCount, int iParts,
                                IQRVUserRuntime*, int, int) override {
    mDependentsLoaded.assign(ipObjects, ipObjects + iCount);
    mDependentsParts = iParts;
    return S_OK;
  }
  std::vector<int> mRefreshed;
  std::vector<StructQRVObjectReference> mDependentsLoaded;
  int mDependentsParts = -1;
};

class Owner : public ICQRVObjectContextMemberServices {
 public:
  HRESULT QueryInterface(REFIID, void** opp) override { return *opp = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return static_cast<ULONG>(++mCount); }
  ULONG Release() override { return static_cast<ULONG>(--mCount); }
  HRESULT GetUserRuntime(IQRVUserRuntime** oppRuntime) override { return *oppRuntime = nullptr, S_OK; }
  HRESULT RegisterMember(ICQRVObjectInfo*) override { return S_OK; }
  HRESULT FindMember(const KCOMShared::CQRVReferenceKey&, EnumQRVMemberLookup, int, ICQRVObjectInfo** opp) override {
    return *opp = nullptr, S_FALSE;
  }
  long mCount = 0;
};

class ObjectPopulateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.SetContentSource(&mContent);
    mServer.mIsProjectSource = true;
    mServer.mProjectID = kProject;
  }
  void TearDown() override {
    for (auto* lpObject : mObjects) lpObject->Release();
    EXPECT_EQ(mServer.mReferences, 0);
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }

  // A stand-alone object with one reference, released by the fixture.
  Wrapped* Make(unsigned iID, EnumQRVObjectType iType = QrvTypeFilter) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    auto* lpState = new (lpBuffer) State(lpBuffer, &mServer);
    Wrapped* lpObject = nullptr;
    Wrapped::CreateInstance(&lpObject, lpState);
    lpObject->SetType(iType);
    lpObject->SetID(ID(iID));
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    mObjects.push_back(static_cast<ICQRVObjectInfo*>(lpObject));
    return lpObject;
  }
  static State* StateOf(CQRVObjectInfo* ipObject) { return static_cast<State*>(ipObject->GetObjectBase()); }

  // A loaded, persisted source with every part the object model holds now,
  // and one embedded member that refers to a stand-alone object.
  Wrapped* MakeSource(unsigned iID = 1) {
    Wrapped* lpSource = Make(iID);
    KBase::Buffer* lpBuffer = lpSource->GetBuffer();
    lpSource->Name().SetTranslationNV(1033, L"Sales", lpBuffer);
    lpSource->Name().SetTranslationNV(1036, L"Ventes", lpBuffer);
    lpSource->Name().InitializeKeys({1, 2}, {7}, lpBuffer);
    lpSource->Description().SetTranslationNV(1033, L"Sales by region", lpBuffer);
    lpSource->Alias().SetTranslationNV(1031, L"Umsatz", lpBuffer);
    lpSource->mValue = 42;
    lpSource->mExternal = kExternal;
    lpSource->mMember = kMemberID;

    State* lpState = StateOf(lpSource);
    lpState->mAbbreviation.assign(L"SLS");
    lpState->mIconPath.assign(L"sales.png");
    lpState->mIsHidden = true;
    lpState->mViewMedia = static_cast<EnumQRVViewMedia>(4);
    const unsigned char lBytes[] = {1, 2, 3};
    lpState->mThumbnailPtr = new KDataType::Binary(lBytes, sizeof lBytes);
    lpState->mRequiredVersion[0] = static_cast<EnumQRVAPIVersion>(7100);
    lpState->mRequiredVersion[1] = static_cast<EnumQRVAPIVersion>(7200);
    lpState->mRequiredVersion[2] = static_cast<EnumQRVAPIVersion>(7300);
    lpState->mOwnerID = ID(0x700);
    lpState->mParentID = ID(0x701);
    lpState->mCreationTime = 100.0;
    lpState->mModificationTime = 200.0;
    lpState->mPrimaryLocale = 1033;

    Wrapped* lpMember = lpState->AddMember(kMemberID);
    lpMember->Name().SetTranslationNV(1033, L"Inner", lpBuffer);
    lpMember->mValue = 7;
    lpMember->mExternal = kMemberExternal;
    lpMember->SetState(lpMember->GetState() | kAllParts);

    lpSource->SetState(lpSource->GetState() | kAllParts | QrvStatePersisted);
    return lpSource;
  }

  Server mServer;
  Content mContent;
  std::vector<ICQRVObjectInfo*> mObjects;
};

ICQRVObjectInfo* Internal(CQRVObjectInfo* ipObject) { return static_cast<ICQRVObjectInfo*>(ipObject); }
IQRVObjectInfo* Public(CQRVObjectInfo* ipObject) { return static_cast<IQRVObjectInfo9*>(ipObject); }

// ---------------------------------------------------------------------------
// Deep copy

TEST_F(ObjectPopulateTest, DeepCopyMatchesSourceFieldByFieldWithRemappedReferences) {
  Wrapped* lpSource = MakeSource();
  Wrapped* lpCopy = Make(2);

  ASSERT_EQ(lpCopy->PopulateObject(Public(lpSource), kAllParts), S_OK);

  // Translated names, with their keys.
  EXPECT_EQ(TranslationsOf(lpCopy->Name()), (Translations{{1033, L"Sales"}, {1036, L"Ventes"}}));
  EXPECT_EQ(KeyOf(lpCopy->Name().GetKey()), (std::vector<int>{1, 2}));
  EXPECT_EQ(KeyOf(lpCopy->Name().GetSemanticKey()), (std::vector<int>{7}));
  EXPECT_EQ(TranslationsOf(lpCopy->Description()), TranslationsOf(lpSource->Description()));
  EXPECT_EQ(TranslationsOf(lpCopy->Alias()), (Translations{{1031, L"Umsatz"}}));
  // The copy's strings live in its own buffer.
  EXPECT_NE(&lpCopy->Name().GetTranslationNV(1033), &lpSource->Name().GetTranslationNV(1033));

  // The state half's own fields of a non-identical copy.
  State* lpState = StateOf(lpCopy);
  State* lpSourceState = StateOf(lpSource);
  EXPECT_EQ(std::wstring(lpState->mAbbreviation.c_str()), L"SLS");
  EXPECT_EQ(std::wstring(lpState->mIconPath.c_str()), L"sales.png");
  EXPECT_TRUE(lpState->mIsHidden);
  EXPECT_EQ(lpState->mViewMedia, lpSourceState->mViewMedia);
  ASSERT_NE(lpState->mThumbnailPtr, nullptr);
  EXPECT_NE(lpState->mThumbnailPtr, lpSourceState->mThumbnailPtr);
  EXPECT_EQ(std::vector<unsigned char>(lpState->mThumbnailPtr->GetData(), lpState->mThumbnailPtr->GetData() + 3),
            (std::vector<unsigned char>{1, 2, 3}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lpState->mRequiredVersion[i], lpSourceState->mRequiredVersion[i]);
  // Identity stays the destination's; the identity fields need an identical
  // copy of the same object.
  EXPECT_EQ(lpCopy->getID(), ID(2));
  EXPECT_EQ(lpState->mOwnerID, GUID_NULL);
  EXPECT_EQ(lpState->mParentID, GUID_NULL);
  EXPECT_EQ(lpState->mCreationTime, 0.0);
  EXPECT_EQ(lpState->mPrimaryLocale, 127);

  // The definition: the stand-alone reference kept, the embedded one remapped
  // to a new member that is a copy of the source's member.
  EXPECT_EQ(lpCopy->mValue, 42);
  EXPECT_EQ(lpCopy->mExternal, kExternal);
  EXPECT_NE(lpCopy->mMember, kMemberID);
  EXPECT_NE(lpCopy->mMember, GUID_NULL);
  ASSERT_EQ(lpState->MemberCount(), 1u);
  Item* lpMember = lpState->Member(0);
  EXPECT_EQ(lpMember->getID(), lpCopy->mMember);
  EXPECT_TRUE(lpMember->IsEmbedded());
  EXPECT_EQ(lpMember->mValue, 7);
  EXPECT_EQ(lpMember->mExternal, kMemberExternal);
  EXPECT_EQ(TranslationsOf(lpMember->Name()), (Translations{{1033, L"Inner"}}));
  EXPECT_EQ(lpMember->GetState() & kAllParts, kAllParts);

  // A non-identical copy leaves the copy and its dependents dirty.
  EXPECT_EQ(lpCopy->GetState() & (QrvStateDirty | QrvStateDependentsDirty), QrvStateDirty | QrvStateDependentsDirty);
  EXPECT_EQ(lpCopy->GetState() & kAllParts, kAllParts);
  EXPECT_EQ(lpCopy->GetState() & QrvStateCorrupt, 0);
  // The source is untouched.
  EXPECT_EQ(lpSourceState->MemberCount(), 1u);
  EXPECT_EQ(lpSource->mMember, kMemberID);
}

TEST_F(ObjectPopulateTest, EmbeddedFolderCopiesPendingMembersIntoNewMembers) {
  // The destination's own folder makes the member: a shell of the member's
  // type with the remapped id, its parts copied through the same context.
  Wrapped* lpSource = MakeSource();
  Wrapped* lpCopy = Make(2);
  StateOf(lpCopy)->mCopiesMembers = false;

  ASSERT_EQ(lpCopy->PopulateObject(Internal(lpSource), kAllParts), S_OK);

  State* lpState = StateOf(lpCopy);
  ASSERT_EQ(lpState->MemberCount(), 1u);
  CQRVObjectInfo* lpMember = lpState->mEmbeddedFolderPtr->GetMembers()[0];
  EXPECT_NE(dynamic_cast<CQRVFilter*>(lpMember), nullptr);
  EXPECT_EQ(lpMember->getID(), lpCopy->mMember);
  EXPECT_NE(lpMember->getID(), kMemberID);
  EXPECT_TRUE(lpMember->IsEmbedded());
  EXPECT_EQ(lpMember->getType(), QrvTypeFilter);
  EXPECT_EQ(TranslationsOf(NameOf(lpMember)), (Translations{{1033, L"Inner"}}));
  EXPECT_EQ(lpMember->GetState() & kAllParts, kAllParts);
  EXPECT_EQ(lpCopy->GetState() & (QrvStateContainer | QrvStateCorrupt), QrvStateContainer);
  // The source keeps its own member.
  EXPECT_EQ(StateOf(lpSource)->Member(0)->getID(), kMemberID);
}

TEST_F(ObjectPopulateTest, DefinitionCopyEmptiesTheFolderBeforeTheMembersComeBack) {
  struct Case {
    const char* mName;
    int mFlags;
    size_t mMembersAfter;
    bool mStaleKept;
  };
  const Case kCases[] = {
      {"definition", kAllParts, 1u, false},
      {"definition twice", kAllParts, 1u, false},
      {"browser only", QrvSourceBrowser, 2u, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpSource = MakeSource();
    Wrapped* lpCopy = Make(2);
    State* lpState = StateOf(lpCopy);
    lpState->mCopiesMembers = false;
    Wrapped* lpStale = lpState->AddMember(ID(0x60));
    lpState->AddMember(ID(0x61));
    if (std::string(c.mName) == "definition twice") {
      ASSERT_EQ(lpCopy->PopulateObject(Internal(lpSource), c.mFlags), S_OK);
    }
    ASSERT_EQ(lpCopy->PopulateObject(Internal(lpSource), c.mFlags), S_OK);
    ASSERT_EQ(lpState->MemberCount(), c.mMembersAfter);
    EXPECT_EQ(lpState->mEmbeddedFolderPtr->GetMembers()[0] == lpStale, c.mStaleKept);
    if (!c.mStaleKept) {
      EXPECT_EQ(lpState->AnyMember(0)->getID(), lpCopy->mMember);
    }
  }
}

TEST_F(ObjectPopulateTest, EmbeddedCopyKeepsOnlyTheLastMemberOfARepeatedID) {
  Wrapped* lpSource = Make(1);
  Wrapped* lpCopy = Make(2);
  State* lpState = StateOf(lpCopy);
  lpState->AddMember(ID(0x60));
  Wrapped* lpOther = lpState->AddMember(ID(0x61));
  Wrapped* lpLast = lpState->AddMember(ID(0x60));
  lpCopy->SetState(lpCopy->GetState() & ~QrvStateDirty);

  PopulationContextFactory lFactory;
  PopulationContext* lpContext = nullptr;
  ASSERT_EQ(lFactory.Make(lpCopy, Internal(lpSource), kAllParts, POPULATION_CONTEXT_TREE, lpContext), S_OK);
  ASSERT_EQ(lpState->mEmbeddedFolderPtr->hPopulateEmbedded(lpContext), S_OK);

  ASSERT_EQ(lpState->MemberCount(), 2u);
  EXPECT_EQ(lpState->Member(0), lpOther);
  EXPECT_EQ(lpState->Member(1), lpLast);
  // Removing a repeated member marks nothing.
  EXPECT_EQ(lpCopy->GetState() & QrvStateDirty, 0);
}

TEST_F(ObjectPopulateTest, ForceClearDeletesEveryMemberAndMarksTheContainer) {
  Wrapped* lpObject = Make(1);
  State* lpState = StateOf(lpObject);
  lpState->AddMember(ID(0x60));
  lpState->AddMember(ID(0x61));
  lpObject->SetState(lpObject->GetState() & ~(QrvStateDirty | QrvStateDependentsDirty));

  ASSERT_EQ(lpState->mEmbeddedFolderPtr->ForceClear(), S_OK);
  EXPECT_EQ(lpState->MemberCount(), 0u);
  EXPECT_EQ(lpObject->GetState() & (QrvStateDirty | QrvStateDependentsDirty),
            QrvStateDirty | QrvStateDependentsDirty);
}

// ---------------------------------------------------------------------------
// Strategies

TEST_F(ObjectPopulateTest, StrategiesDecideWhereReferencesPoint) {
  enum Member { kNew, kSame, kNull };
  struct Case {
    const char* mName;
    int mFlags;
    EnumQRVPopulationStrategy mEmbedded;
    EnumQRVPopulationStrategy mExternal;
    bool mWithStrategist;
    HRESULT mResult;
    bool mExternalKept;
    Member mMember;
  };
  const Case kCases[] = {
      {"defaults: embed legacy, do not copy", kAllParts, QrvPopulationReserved, QrvPopulationReserved, false, S_OK,
       true, kNew},
      {"one default replaces both", kAllParts, QrvPopulationReserved, QrvPopulationSetToNull, false, S_OK, true, kNew},
      {"identical defaults: embed identical", kAllParts | QrvSourceCopyIdentical, QrvPopulationReserved,
       QrvPopulationReserved, false, S_OK, true, kSame},
      {"embed, external set to null", kAllParts, QrvPopulationEmbed, QrvPopulationSetToNull, false, S_OK, false,
       kNew},
      {"embed identical", kAllParts, QrvPopulationEmbedIdentical, QrvPopulationDoNotCopy, false, S_OK, true, kSame},
      {"members set to null", kAllParts, QrvPopulationSetToNull, QrvPopulationDoNotCopy, false, S_OK, true, kNull},
      {"ask without strategist", kAllParts, QrvPopulationEmbed, QrvPopulationAsk, false, E_INVALIDARG, true, kNull},
      {"ask the strategist", kAllParts, QrvPopulationEmbed, QrvPopulationAsk, true, S_OK, false, kNew},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpSource = MakeSource();
    Wrapped* lpCopy = Make(2);
    PopulationContextTypeStrategist lStrategist(nullptr, QrvPopulationSetToNull, QrvPopulationSetToNull);
    const int lState = lpCopy->GetState();
    EXPECT_EQ(lpCopy->PopulateC(Internal(lpSource), c.mFlags, c.mEmbedded, c.mExternal,
                                c.mWithStrategist ? &lStrategist : nullptr),
              c.mResult);
    if (FAILED(c.mResult)) {
      // The context was never made: nothing copied, nothing marked.
      EXPECT_EQ(lpCopy->GetState(), lState);
      EXPECT_EQ(lpCopy->mValue, 0);
      continue;
    }
    EXPECT_EQ(lpCopy->mExternal, c.mExternalKept ? kExternal : GUID_NULL);
    switch (c.mMember) {
      case kNew:
        EXPECT_NE(lpCopy->mMember, kMemberID);
        EXPECT_NE(lpCopy->mMember, GUID_NULL);
        break;
      case kSame:
        EXPECT_EQ(lpCopy->mMember, kMemberID);
        break;
      case kNull:
        EXPECT_EQ(lpCopy->mMember, GUID_NULL);
        break;
    }
    EXPECT_EQ(StateOf(lpCopy)->MemberCount(), c.mMember == kNull ? 0u : 1u);
    if (c.mMember != kNull) {
      EXPECT_EQ(StateOf(lpCopy)->Member(0)->getID(), lpCopy->mMember);
    }
  }
}

// ---------------------------------------------------------------------------
// Failures, checks and the state bits

TEST_F(ObjectPopulateTest, FailedDefinitionCopyMarksObjectCorrupt) {
  Wrapped* lpSource = MakeSource();
  lpSource->mFailCopy = true;
  Wrapped* lpCopy = Make(2);
  EXPECT_EQ(lpCopy->PopulateObject(Internal(lpSource), kAllParts), E_FAIL);
  EXPECT_NE(lpCopy->GetState() & QrvStateCorrupt, 0);
  // The parts were marked loaded before they were copied.
  EXPECT_EQ(lpCopy->GetState() & kAllParts, kAllParts);
  // From now on the object refuses to work.
  EXPECT_TRUE(FAILED(lpCopy->Checks(true, 0, CHECKS_READ)));
}

TEST_F(ObjectPopulateTest, SourceOfAnotherTypeIsRefusedAndNothingCopied) {
  Wrapped* lpSource = MakeSource();
  Wrapped* lpCopy = Make(2, QrvTypeMetric);
  const int lState = lpCopy->GetState();
  EXPECT_EQ(lpCopy->PopulateObject(Internal(lpSource), kAllParts), kWrongType);
  EXPECT_EQ(lpCopy->GetState(), lState);
  EXPECT_EQ(lpCopy->mValue, 0);
  EXPECT_EQ(TranslationsOf(lpCopy->Name()).size(), 0u);
}

TEST_F(ObjectPopulateTest, PopulateFromItselfChangesNothing) {
  Wrapped* lpSource = MakeSource();
  const int lState = lpSource->GetState();
  EXPECT_EQ(lpSource->PopulateObject(Public(lpSource), kAllParts), S_OK);
  EXPECT_EQ(lpSource->PopulateObject(Internal(lpSource), kAllParts), S_OK);
  EXPECT_EQ(lpSource->GetState(), lState);
  EXPECT_EQ(StateOf(lpSource)->MemberCount(), 1u);
}

TEST_F(ObjectPopulateTest, NullSourcesAreInvalid) {
  Wrapped* lpCopy = Make(2);
  EXPECT_EQ(lpCopy->PopulateObject(static_cast<IQRVObjectInfo*>(nullptr), kAllParts), E_INVALIDARG);
  EXPECT_EQ(lpCopy->PopulateObject(static_cast<ICQRVObjectInfo*>(nullptr), kAllParts), E_INVALIDARG);
  EXPECT_EQ(lpCopy->PopulateC(static_cast<IQRVObjectInfo*>(nullptr), kAllParts), E_INVALIDARG);
  EXPECT_EQ(lpCopy->hPopulateImpl(nullptr, kAllParts, nullptr, false), E_INVALIDARG);
}

TEST_F(ObjectPopulateTest, IdenticalCopyTakesStateBitsFromSource) {
  struct Case {
    const char* mName;
    bool mSourceDirty;
    bool mSameID;
    bool mPreserve;
    bool mDirty;
    bool mPersisted;
  };
  const Case kCases[] = {
      {"clean source, same id", false, true, true, false, true},
      {"clean source, other id", false, false, true, false, false},
      {"dirty source, same id", true, true, false, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpSource = MakeSource();
    if (c.mSourceDirty) lpSource->SetState(lpSource->GetState() | QrvStateDirty);
    Wrapped* lpCopy = Make(c.mSameID ? 1 : 2);
    ASSERT_EQ(lpCopy->PopulateObject(Internal(lpSource), kAllParts | QrvSourceCopyIdentical), S_OK);
    EXPECT_EQ((lpCopy->GetState() & QrvStatePreserve) != 0, c.mPreserve);
    EXPECT_EQ((lpCopy->GetState() & QrvStateDirty) != 0, c.mDirty);
    EXPECT_EQ((lpCopy->GetState() & QrvStatePersisted) != 0, c.mPersisted);
    // The identity fields of the state half travel only for the same object.
    State* lpState = StateOf(lpCopy);
    EXPECT_EQ(lpState->mOwnerID, c.mSameID ? ID(0x700) : GUID_NULL);
    EXPECT_EQ(lpState->mParentID, c.mSameID ? ID(0x701) : GUID_NULL);
    EXPECT_EQ(lpState->mCreationTime, c.mSameID ? 100.0 : 0.0);
    EXPECT_EQ(lpState->mModificationTime, c.mSameID ? 200.0 : 0.0);
    EXPECT_EQ(lpState->mPrimaryLocale, c.mSameID ? 1033 : 127);
    EXPECT_EQ(lpCopy->mValue, 42);
  }
}

TEST_F(ObjectPopulateTest, IdenticalCopyTakesOnlyThePartsTheSourceHas) {
  Wrapped* lpSource = MakeSource();
  lpSource->SetState(lpSource->GetState() & ~QrvStateDefnLoaded);
  Wrapped* lpCopy = Make(2);
  ASSERT_EQ(lpCopy->PopulateObject(Internal(lpSource), kAllParts | QrvSourceCopyIdentical), S_OK);
  EXPECT_EQ(lpCopy->GetState() & QrvStateDefnLoaded, 0);
  EXPECT_EQ(lpCopy->mValue, 0);
  EXPECT_EQ(TranslationsOf(lpCopy->Name()).size(), 2u);
  // Nothing was loaded into the source.
  EXPECT_TRUE(mContent.mRefreshed.empty());
}

TEST_F(ObjectPopulateTest, CopyMakeDependentsRegistersTheReferences) {
  Wrapped* lpSource = MakeSource();
  Wrapped* lpCopy = Make(2);
  ASSERT_EQ(lpCopy->PopulateObject(Internal(lpSource), kAllParts | QrvSourceCopyMakeDependents), S_OK);
  bool lFound = false;
  CQRVDependents* lpDependents = StateOf(lpCopy)->mDependentsPtr;
  ASSERT_NE(lpDependents, nullptr);
  for (const auto& lEntry : lpDependents->GetEntries()) lFound = lFound || lEntry.mID == kExternal;
  EXPECT_TRUE(lFound);
  EXPECT_EQ(lpCopy->GetState() & QrvStateDependentsDirty, 0);
}

TEST_F(ObjectPopulateTest, PublicPopulateAsksTheRightsOfTheParts) {
  struct Case {
    const char* mName;
    int mFlags;
    int mRefused;
    HRESULT mResult;
    std::vector<int> mRights;
  };
  const Case kCases[] = {
      {"security only: control", QrvSourceSecurity, 0, S_OK, {32}},
      {"definition only: write", QrvSourceDefn, 0, S_OK, {8}},
      {"both", QrvSourceSecurity | QrvSourceBrowser, 0, S_OK, {32, 8}},
      {"control refused", kAllParts, 32, E_ACCESSDENIED, {32}},
      {"write refused", kAllParts, 8, E_ACCESSDENIED, {32, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpSource = MakeSource();
    Wrapped* lpCopy = Make(2);
    State* lpState = StateOf(lpCopy);
    lpState->mRefused = c.mRefused;
    EXPECT_EQ(lpCopy->PopulateObjectEx(Public(lpSource), c.mFlags, QrvPopulationReserved, QrvPopulationReserved,
                                       static_cast<IQRVPopulationStrategist*>(nullptr)),
              c.mResult);
    EXPECT_EQ(std::vector<int>(lpState->mRights, lpState->mRights + lpState->mRightsCount), c.mRights);
    if (FAILED(c.mResult)) {
      EXPECT_EQ(lpCopy->GetState() & kAllParts, 0);
    }
  }
}

TEST_F(ObjectPopulateTest, InternalPopulateAsksNoRights) {
  Wrapped* lpSource = MakeSource();
  Wrapped* lpCopy = Make(2);
  EXPECT_EQ(lpCopy->PopulateObjectEx(Internal(lpSource), kAllParts, QrvPopulationReserved, QrvPopulationReserved,
                                     static_cast<ICQRVPopulationStrategist*>(nullptr)),
            S_OK);
  EXPECT_EQ(StateOf(lpCopy)->mRightsCount, 0);
  EXPECT_EQ(lpCopy->mValue, 42);
}

// ---------------------------------------------------------------------------
// Load

TEST_F(ObjectPopulateTest, LoadWithNothingMissingTouchesNothing) {
  Wrapped* lpObject = MakeSource();
  EXPECT_EQ(lpObject->Load(QrvSourceDefn | QrvSourceBrowser, nullptr, 0, 0), S_OK);
  EXPECT_EQ(mServer.mCacheLookups, 0);
  EXPECT_TRUE(mContent.mRefreshed.empty());
}

TEST_F(ObjectPopulateTest, LoadAsksTheRepositoryForMissingParts) {
  Wrapped* lpObject = Make(2);
  lpObject->SetState(lpObject->GetState() | QrvStateBrowserLoaded);
  // Dependents' parts add the dependents part when it is not loaded.
  EXPECT_EQ(lpObject->Load(QrvSourceDefn | QrvSourceBrowser | 0x100, nullptr, 0, 0), S_OK);
  EXPECT_EQ(mServer.mCacheLookups, 1);
  EXPECT_EQ(mServer.mLastCacheFlags, QrvSourceLocalOnly);
  ASSERT_FALSE(mContent.mRefreshed.empty());
  EXPECT_EQ(mContent.mRefreshed.front(), QrvSourceDefn | QrvSourceDependents);
  EXPECT_EQ(mContent.mDependentsParts, 1);
}

TEST_F(ObjectPopulateTest, LoadFromCachePopulatesMissingPartsIdentically) {
  Wrapped* lpCached = MakeSource(2);
  Wrapped* lpObject = Make(2);
  lpObject->SetState((lpObject->GetState() | QrvStateDefnLoaded) & ~QrvStateDirty);
  mServer.mpCached = lpCached;
  mServer.mpFound = lpCached;
  EXPECT_EQ(lpObject->Load(QrvSourceBrowser | 0x20000000, nullptr, 0, 0), S_OK);
  EXPECT_EQ(mServer.mFinds, 1);
  EXPECT_EQ(mServer.mLastFindFlags, QrvSourceBrowser);
  EXPECT_EQ(TranslationsOf(lpObject->Name()), TranslationsOf(lpCached->Name()));
  EXPECT_EQ(lpObject->GetState() & QrvStateDirty, 0);
  // Only the missing part came over.
  EXPECT_EQ(lpObject->mValue, 0);
  EXPECT_TRUE(mContent.mRefreshed.empty());
}

// ---------------------------------------------------------------------------
// Copy through the repository

TEST_F(ObjectPopulateTest, CopyGoesThroughTheSourceAndNeedsOne) {
  Wrapped* lpObject = Make(2);
  IQRVObjectInfo* lpCopy = nullptr;
  BSTR lName = SysAllocString(L"Copy of Sales");
  // The folder and the flags go on to the source.
  IQRVFolder* lpFolder = reinterpret_cast<IQRVFolder*>(static_cast<IUnknown*>(Internal(lpObject)));
  const auto lFlags = static_cast<EnumQRVSourceFlags>(QrvSourceDefn | QrvSourceBrowser | 0x40000000);
  EXPECT_EQ(lpObject->Copy(lpFolder, lName, lFlags, &lpCopy), S_FALSE);
  EXPECT_EQ(mServer.mpCopied, Internal(lpObject));
  EXPECT_EQ(static_cast<void*>(mServer.mpCopyFolder), static_cast<void*>(lpFolder));
  EXPECT_EQ(mServer.mCopyFlags, static_cast<int>(lFlags));
  EXPECT_EQ(mServer.mCopyName, L"Copy of Sales");
  EXPECT_EQ(lpObject->Copy(static_cast<IQRVFolder*>(nullptr), lName, static_cast<EnumQRVSourceFlags>(0), &lpCopy),
            S_FALSE);
  EXPECT_EQ(mServer.mpCopyFolder, nullptr);
  EXPECT_EQ(mServer.mCopyFlags, 0);
  ICQRVObjectInfo* lpInternal = nullptr;
  EXPECT_EQ(lpObject->Copy(static_cast<ICQRVFolder*>(nullptr), lName, 0, &lpInternal), E_NOTIMPL);

  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  auto* lpState = new (lpBuffer) State(lpBuffer, nullptr);
  Wrapped* lpLost = nullptr;
  Wrapped::CreateInstance(&lpLost, lpState);
  lpLost->LeanObjectInit();
  lpLost->AddRef();
  EXPECT_EQ(lpLost->Copy(static_cast<IQRVFolder*>(nullptr), lName, static_cast<EnumQRVSourceFlags>(0), &lpCopy),
            kLostServer);
  lpLost->Release();
  SysFreeString(lName);
}

// ---------------------------------------------------------------------------
// Ownership

TEST_F(ObjectPopulateTest, MakeOwnedCases) {
  enum Start { kNoOwner, kOwnedByA };
  struct Case {
    const char* mName;
    EnumQRVObjectType mType;
    int mExtraState;
    Start mStart;
    bool mAskB;  // else A, or null when mAskNull
    bool mAskNull;
    HRESULT mResult;
    int mOwnerAfter;  // 0 none, 1 A, 2 B
  };
  const Case kCases[] = {
      {"same owner", QrvTypeFilter, 0, kOwnedByA, false, false, S_OK, 1},
      {"first owner", QrvTypeFilter, 0, kNoOwner, false, false, S_OK, 1},
      {"folder", QrvTypeFolder, 0, kNoOwner, false, false, kInvalidMakeOwned, 0},
      {"shared", QrvTypeFilter, QrvStateMultiThreaded, kNoOwner, false, false, kInvalidMakeOwned, 0},
      {"second owner", QrvTypeFilter, 0, kOwnedByA, true, false, E_UNEXPECTED, 1},
      {"null without owner", QrvTypeFilter, 0, kNoOwner, false, true, S_OK, 0},
      {"null clears owner", QrvTypeFilter, 0, kOwnedByA, false, true, S_OK, 0},
  };
  Owner lA;
  Owner lB;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpObject = Make(2, c.mType);
    if (c.mStart == kOwnedByA) StateOf(lpObject)->mpOwner = &lA;
    lpObject->SetState(lpObject->GetState() | c.mExtraState);
    ICQRVObjectContextMemberServices* lpAsk = c.mAskNull ? nullptr : (c.mAskB ? &lB : &lA);
    EXPECT_EQ(lpObject->MakeOwned(lpAsk), c.mResult);

    ICQRVObjectContextMemberServices* lpOwner = nullptr;
    ASSERT_EQ(lpObject->get_OwningContext(&lpOwner), S_OK);
    ICQRVObjectContextMemberServices* const kOwners[] = {nullptr, &lA, &lB};
    EXPECT_EQ(lpOwner, kOwners[c.mOwnerAfter]);
    if (lpOwner != nullptr) {
      // Handed out with a reference; the object itself keeps none.
      EXPECT_EQ(static_cast<Owner*>(lpOwner)->mCount, 1);
      lpOwner->Release();
    }
    EXPECT_EQ(lA.mCount, 0);
    EXPECT_EQ(lB.mCount, 0);
    StateOf(lpObject)->mpOwner = nullptr;
  }
}

TEST_F(ObjectPopulateTest, EmbeddedObjectIsNeverOwnedAndAnswersItsContainersOwner) {
  Wrapped* lpContainer = MakeSource();
  Item* lpMember = StateOf(lpContainer)->Member(0);
  Owner lOwner;
  ASSERT_EQ(lpContainer->MakeOwned(&lOwner), S_OK);
  EXPECT_EQ(lpMember->MakeOwned(&lOwner), E_NOTIMPL);
  EXPECT_EQ(lpMember->MakeOwned(nullptr), E_NOTIMPL);
  ICQRVObjectContextMemberServices* lpOwner = nullptr;
  ASSERT_EQ(lpMember->get_OwningContext(&lpOwner), S_OK);
  EXPECT_EQ(lpOwner, &lOwner);
  if (lpOwner != nullptr) lpOwner->Release();
  EXPECT_EQ(lpMember->get_OwningContext(nullptr), E_POINTER);
  EXPECT_EQ(lpContainer->MakeOwned(nullptr), S_OK);
}

TEST_F(ObjectPopulateTest, OwnershipIsNotCopied) {
  Wrapped* lpSource = MakeSource();
  Owner lOwner;
  ASSERT_EQ(lpSource->MakeOwned(&lOwner), S_OK);
  Wrapped* lpCopy = Make(2);
  ASSERT_EQ(lpCopy->PopulateObject(Internal(lpSource), kAllParts | QrvSourceCopyIdentical), S_OK);
  EXPECT_EQ(StateOf(lpCopy)->mpOwner, nullptr);
  StateOf(lpSource)->mpOwner = nullptr;
}


// ---------------------------------------------------------------------------
// Property values and comments

std::vector<std::wstring> TextsOf(IQRVComments* ipComments) {
  std::vector<std::wstring> lTexts;
  int lCount = 0;
  EXPECT_EQ(ipComments->Count(&lCount), S_OK);
  for (int i = 1; i <= lCount; ++i) {
    BSTR lText = nullptr;
    EXPECT_EQ(ipComments->Item(i, &lText), S_OK);
    lTexts.emplace_back(lText != nullptr ? lText : L"");
    SysFreeString(lText);
  }
  return lTexts;
}

TEST_F(ObjectPopulateTest, PropertyValuesAndCommentsTravelWithTheirParts) {
  struct Case {
    const char* mName;
    int mFlags;
    unsigned mDestinationID;
    bool mProperties;
    bool mComments;
    bool mJournal;
  };
  const Case kCases[] = {
      {"every part of another object", kAllParts, 2, true, true, false},
      {"identical copy of the same object", kAllParts | QrvSourceCopyIdentical, 1, true, true, true},
      {"identical copy of another object", kAllParts | QrvSourceCopyIdentical, 2, true, true, false},
      {"properties and comments only", QrvSourceProperties | QrvSourceComments, 2, true, true, false},
      {"browser only", QrvSourceBrowser, 2, false, false, false},
  };
  const std::vector<std::wstring> kComments = {L"checked", L"approved"};
  const std::vector<std::wstring> kJournal = {L"created"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpSource = MakeSource();
    ASSERT_EQ(lpSource->GetPropertyGroupValue()->Init(QrvTypeProject), S_OK);
    State* lpSourceState = StateOf(lpSource);
    for (const auto& lText : kComments) ASSERT_EQ(lpSourceState->mCommentsPtr->Add(lText.c_str()), S_OK);
    for (const auto& lText : kJournal) ASSERT_EQ(lpSourceState->mChangeJournalCommentsPtr->Add(lText.c_str()), S_OK);

    Wrapped* lpCopy = Make(c.mDestinationID);
    State* lpState = StateOf(lpCopy);
    // What the destination had of its own goes when the part is copied.
    ASSERT_EQ(lpState->mCommentsPtr->Add(L"stale"), S_OK);
    const std::vector<std::wstring> lOwnComments = TextsOf(lpState->mCommentsPtr);

    ASSERT_EQ(lpCopy->PopulateObject(Internal(lpSource), c.mFlags), S_OK);

    EXPECT_EQ(lpCopy->GetPropertyGroupValue()->GetBoundType() == QrvTypeProject, c.mProperties);
    EXPECT_EQ(TextsOf(lpState->mCommentsPtr), c.mComments ? kComments : lOwnComments);
    EXPECT_EQ(TextsOf(lpState->mChangeJournalCommentsPtr), c.mJournal ? kJournal : std::vector<std::wstring>());
    // The source keeps its own.
    EXPECT_EQ(TextsOf(lpSourceState->mCommentsPtr), kComments);
  }
}

// ---------------------------------------------------------------------------
// Members the destination already holds

TEST_F(ObjectPopulateTest, PendingMemberOverwritesTheMemberWithItsIdOnlyWhenIdentitiesAreKept) {
  struct Case {
    const char* mName;
    int mFlags;
    EnumQRVPopulationStrategy mEmbedded;
    bool mWithStrategist;
    EnumQRVPopulationStrategy mAnswer;
    bool mReused;
  };
  const Case kCases[] = {
      {"embed identical", kAllParts, QrvPopulationEmbedIdentical, false, QrvPopulationReserved, true},
      {"ask, answered embed identical", kAllParts, QrvPopulationAsk, true, QrvPopulationEmbedIdentical, true},
      {"identical copy, default strategies", kAllParts | QrvSourceCopyIdentical, QrvPopulationReserved, false,
       QrvPopulationReserved, true},
      {"embed", kAllParts, QrvPopulationEmbed, false, QrvPopulationReserved, false},
      {"ask, answered embed", kAllParts, QrvPopulationAsk, true, QrvPopulationEmbed, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpSource = MakeSource();
    Wrapped* lpCopy = Make(2);
    State* lpState = StateOf(lpCopy);
    Wrapped* lpExisting = lpState->AddMember(kMemberID);
    lpExisting->mValue = 1;

    PopulationContextTypeStrategist lStrategist(nullptr, c.mAnswer, c.mAnswer);
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    const EnumQRVPopulationStrategy lExternal =
        c.mEmbedded == QrvPopulationReserved ? QrvPopulationReserved : QrvPopulationDoNotCopy;
    ASSERT_EQ(lFactory.Make(lpCopy, Internal(lpSource), c.mFlags, POPULATION_CONTEXT_TREE, c.mEmbedded, lExternal,
                            c.mWithStrategist ? &lStrategist : nullptr, lpContext),
              S_OK);
    // The copy of the container's definition refers to the source's member.
    GUID lMapped = kMemberID;
    int lQualities = QrvQualitiesEmbedded;
    ASSERT_EQ(lpContext->MapReferenceID(lMapped, QrvTypeFilter, lQualities), S_OK);
    ASSERT_TRUE(lpContext->HasEmbeddedToCopy());
    ASSERT_EQ(lpState->mEmbeddedFolderPtr->hPopulateEmbedded(lpContext), S_OK);
    EXPECT_FALSE(lpContext->HasEmbeddedToCopy());

    if (c.mReused) {
      EXPECT_EQ(lMapped, kMemberID);
      ASSERT_EQ(lpState->MemberCount(), 1u);
      EXPECT_EQ(lpState->Member(0), lpExisting);
      EXPECT_EQ(lpExisting->mValue, 7);
    } else {
      EXPECT_NE(lMapped, kMemberID);
      ASSERT_EQ(lpState->MemberCount(), 2u);
      EXPECT_EQ(lpState->Member(0), lpExisting);
      EXPECT_EQ(lpExisting->mValue, 1);
      EXPECT_EQ(lpState->AnyMember(1)->getID(), lMapped);
      EXPECT_EQ(TranslationsOf(NameOf(lpState->AnyMember(1))), (Translations{{1033, L"Inner"}}));
    }
  }
}

}  // namespace
}  // namespace objectpopulate_test
