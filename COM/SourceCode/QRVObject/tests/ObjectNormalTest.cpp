#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KDataType/Binary.h"
#include "KSynch/CriticalSection.h"
#include "LeanHolders/ReferenceKey.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/UserInterfaces.h"
#include "QRVMultilingualString/IQRVMultilingualString.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVDependents.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVIncludes/FolderInterfaceStubs.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSource/ObjectServer.h"

namespace objectnormal_test {
namespace {

GUID MakeID(unsigned iValue) { return GUID{iValue, 0x4E1A, 0x11F0, {0x80, 0, 0, 0, 0, 0, 0, 0x42}}; }

const GUID kProject = MakeID(0x100);
const GUID kOtherProject = MakeID(0x101);
const GUID kConfiguration = MakeID(0x102);
// The parts a reset never forgets.
constexpr int kKeptParts = QrvStateBrowserLoaded | QrvStateDatesLoaded | QrvStateSecurityLoaded;

std::wstring Text(BSTR iText) { return iText != nullptr ? std::wstring(iText, SysStringLen(iText)) : L""; }

// Objects the tests can look up by id: folders by reference key and through
// the object server.
typedef std::map<unsigned, ICQRVObjectInfo*> Directory;

unsigned KeyOf(const GUID& irID) { return irID.Data1; }

// A first-class object on the stand-alone state half. The accessors that the
// state half calls back on the object are answered here from its own fields
// (they live in the buffer, so they hold no heap memory).
class NormalObject : public CQRVObjectInfo {
 public:
  explicit NormalObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFilter, ipBase) {}
  const IID& HolderContextGetIID() override { return IID_IQRVObjectInfo; }

  HRESULT get_NameNS(BSTR* opName) override {
    *opName = SysAllocString(mpName);
    return mNameResult;
  }
  HRESULT get_PathNS(BSTR* opPath) override { return GetObjectBase()->get_Path(opPath); }
  HRESULT get_ProjectID(GUID* opID) override { return GetObjectBase()->get_ProjectID(opID); }
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int, ICQRVObjectInfo** oppObject) override {
    *oppObject = nullptr;
    mLastKey = irKey;
    if (mpDirectory == nullptr) return S_OK;
    auto lFound = mpDirectory->find(KeyOf(irKey.mID));
    if (lFound == mpDirectory->end()) return S_OK;
    *oppObject = lFound->second;
    (*oppObject)->AddRef();
    return S_OK;
  }
  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool, bool*) override {
    mLastRights = iRights;
    return mAccessResult;
  }
  HRESULT get_MultilingualName(ICQRVMultilingualString** oppName) override {
    *oppName = mpMultilingualName;
    if (mpMultilingualName == nullptr) return E_NOTIMPL;
    mpMultilingualName->AddRef();
    return S_OK;
  }
  void IterateMetadataDependents() override {
    ++mIterations;
    GUID lID = MakeID(0x500);
    AddDependent(&lID, QrvTypeMetric);
  }

  CQRVObjectNormal* State() { return static_cast<CQRVObjectNormal*>(GetObjectBase()); }

  const wchar_t* mpName = L"Sales";
  HRESULT mNameResult = S_OK;
  Directory* mpDirectory = nullptr;
  KCOMShared::CQRVReferenceKey mLastKey;
  int mLastRights = 0;
  HRESULT mAccessResult = S_OK;
  ICQRVMultilingualString* mpMultilingualName = nullptr;
  int mIterations = 0;
};

class NormalFolder : public NormalObject,
                     public TCQRVFolderStubs<ICQRVFolder>,
                     public IDispatchImpl<TQRVFolderStubs<IQRVFolder>, &IID_IQRVFolder> {
 public:
  BEGIN_COM_MAP(NormalFolder)
    COM_INTERFACE_ENTRY(ICQRVFolder)
    COM_INTERFACE_ENTRY(IQRVFolder)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()
  explicit NormalFolder(CQRVObjectBase* ipBase) : NormalObject(ipBase) {}
};

// The object server: records what is handed to it and finds the folders of
// the directory.
class RecordingServer : public CQRVObjectServer {
 public:
  // Counted, never deleted by a release: the test owns it and checks that
  // every hold was given back.
  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    return InternalQueryInterface(this, _GetEntries(), irIID, opp);
  }
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }

  HRESULT SaveObject(ICQRVObjectInfo* ipObject, ICQRVFolder* ipFolder, int iFlags, IQRVUserRuntime*, int, int,
                     ICQRVObjectInfo** oppObject) override {
    Record("Save", ipObject, ipFolder, iFlags);
    if (oppObject != nullptr) *oppObject = nullptr;
    return mResult;
  }
  HRESULT MoveObject(ICQRVObjectInfo* ipObject, ICQRVFolder* ipFolder, int iFlags, IQRVUserRuntime*, int,
                     int) override {
    Record("Move", ipObject, ipFolder, iFlags);
    return mResult;
  }
  HRESULT DeleteObject(ICQRVObjectInfo* ipObject, ICQRVFolder* ipFolder, int iFlags, IQRVUserRuntime*, int,
                       int) override {
    Record("Delete", ipObject, ipFolder, iFlags);
    return mResult;
  }
  HRESULT FindObject(GUID* ipID, EnumQRVObjectType iType, int iFlags, IQRVUserRuntime*, int, int,
                     ICQRVObjectInfo** oppObject) override {
    *oppObject = nullptr;
    mCalls.push_back("Find");
    mLastFlags = iFlags;
    if (iType != QrvTypeFolder || mpDirectory == nullptr) return E_INVALIDARG;
    auto lFound = mpDirectory->find(KeyOf(*ipID));
    if (lFound == mpDirectory->end()) return S_OK;
    *oppObject = lFound->second;
    (*oppObject)->AddRef();
    return S_OK;
  }

  void Record(const char* ipCall, ICQRVObjectInfo* ipObject, ICQRVFolder* ipFolder, int iFlags) {
    mCalls.push_back(ipCall);
    mpLastObject = ipObject;
    mpLastFolder = ipFolder;
    mLastFlags = iFlags;
  }

  std::vector<std::string> mCalls;
  ICQRVObjectInfo* mpLastObject = nullptr;
  ICQRVFolder* mpLastFolder = nullptr;
  int mLastFlags = -1;
  HRESULT mResult = S_OK;
  Directory* mpDirectory = nullptr;
};

class ContentFace : public ICQRVContentSource {
 public:
  HRESULT QueryInterface(REFIID, void** opp) override { return *opp = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return ++mCount; }
  ULONG Release() override { return --mCount; }
  ULONG mCount = 0;
};

class RecordingContent : public CQRVContentServer {
 public:
  ICQRVContentSource* GetContentSourceFace() override { return mpFace; }
  ICQRVContentSource* mpFace = nullptr;
  HRESULT RefreshObjectC(CQRVObjectInfo*, int iParts, IQRVUserRuntime*, int, int, bool) override {
    mRefreshedParts.push_back(iParts);
    return S_OK;
  }
  HRESULT FindObjectSource(const GUID& irProjectID, ICQRVSource** oppSource, CTable** oppTable,
                           bool iReport) override {
    if (irProjectID == kOtherProject && mpOther != nullptr) {
      *oppSource = static_cast<ICQRVSource*>(mpOther);
      (*oppSource)->AddRef();
      return S_OK;
    }
    return CQRVContentServer::FindObjectSource(irProjectID, oppSource, oppTable, iReport);
  }
  std::vector<int> mRefreshedParts;
  CQRVObjectServer* mpOther = nullptr;
};

// The least counted COM objects the tests hand in.
template <class Face>
class Counted : public Face {
 public:
  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    if (InlineIsEqualGUID(irIID, QRV_IID_OF(Face)) || InlineIsEqualGUID(irIID, IID_IUnknown)) {
      *opp = static_cast<Face*>(this);
      AddRef();
      return S_OK;
    }
    *opp = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++mCount; }
  ULONG Release() override { return --mCount; }
  ULONG mCount = 0;
};

class FakeRuntime : public Counted<IQRVUserRuntime> {
 public:
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

class FakeContext : public ICQRVObjectContextMemberServices {
 public:
  HRESULT QueryInterface(REFIID, void** opp) override { return *opp = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetUserRuntime(IQRVUserRuntime** oppRuntime) override {
    *oppRuntime = mpRuntime;
    if (mpRuntime != nullptr) mpRuntime->AddRef();
    return mResult;
  }
  HRESULT RegisterMember(ICQRVObjectInfo* ipObject) override {
    mpRegistered = ipObject;
    return mRegisterResult;
  }
  HRESULT FindMember(const KCOMShared::CQRVReferenceKey&, EnumQRVMemberLookup, int, ICQRVObjectInfo** opp) override {
    return *opp = nullptr, S_FALSE;
  }
  IQRVUserRuntime* mpRuntime = nullptr;
  HRESULT mResult = S_OK;
  ICQRVObjectInfo* mpRegistered = nullptr;
  HRESULT mRegisterResult = S_FALSE;
};

// A translated name with one text per locale.
class FakeName : public ICQRVMultilingualString {
 public:
  HRESULT QueryInterface(REFIID, void** opp) override { return *opp = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return ++mCount; }
  ULONG Release() override { return --mCount; }
  HRESULT get_TranslationNS(int iLocale, CQRVUserRuntime*, BSTR* op) override { return get_TranslationNV(iLocale, op); }
  HRESULT get_TranslationNV(int iLocale, BSTR* op) override {
    auto lFound = mTexts.find(iLocale);
    *op = lFound != mTexts.end() ? SysAllocString(lFound->second.c_str()) : nullptr;
    return S_OK;
  }
  HRESULT put_TranslationNS(int, CQRVUserRuntime*, BSTR, VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_TranslationNV(int, BSTR) override { return E_NOTIMPL; }
  HRESULT get_HasTranslationNS(int, CQRVUserRuntime*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_HasTranslationNS(int, CQRVUserRuntime*, VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_HasTranslationNV(int, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_HasTranslationNV(int, VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_TranslationCount(int*) override { return E_NOTIMPL; }
  HRESULT NextTranslation(int*, VARIANT_BOOL, BSTR*) override { return E_NOTIMPL; }
  HRESULT Populate(ICQRVMultilingualString*) override { return E_NOTIMPL; }
  HRESULT ClearNS() override { return E_NOTIMPL; }
  HRESULT get_PrimaryLocale(int*) override { return E_NOTIMPL; }
  HRESULT get_EffectiveLocale(int*) override { return E_NOTIMPL; }
  HRESULT get_Info(ICQRVObjectInfo**) override { return E_NOTIMPL; }
  HRESULT get_Key(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_SemanticTagKey(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_HumanReadableKey(int, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_ExcludeFromIterationNS(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT set_ExcludeFromIterationNS(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_AspectsNS(int*) override { return E_NOTIMPL; }
  std::map<int, std::wstring> mTexts;
  ULONG mCount = 0;
};

class ProcessFlagGuard {
 public:
  explicit ProcessFlagGuard(short iServer) : mSaved(gIsServerProcess) { gIsServerProcess = iServer; }
  ~ProcessFlagGuard() { gIsServerProcess = mSaved; }

 private:
  short mSaved;
};

class ObjectNormalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mpServer = new RecordingServer;
    mpServer->AddRef();
    mpServer->SetContentSource(&mContent);
    mpServer->mIsProjectSource = true;
    mpServer->mProjectID = kProject;
    mpServer->mConfigurationID = kConfiguration;
    mpServer->mpDirectory = &mDirectory;
  }
  void TearDown() override {
    for (auto lEntry : mDirectory) lEntry.second->Release();
    for (auto* lpObject : mObjects) lpObject->Release();
    EXPECT_EQ(mpServer->Release(), 0u);
    delete mpServer;
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }

  template <class T = NormalObject>
  T* Make(EnumQRVObjectType iType = QrvTypeFilter, unsigned iID = 1, CQRVObjectServer* ipServer = nullptr,
          bool iUseServer = true) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    CQRVObjectNormal* lpState =
        new (lpBuffer) CQRVObjectNormal(lpBuffer, iUseServer ? (ipServer != nullptr ? ipServer : mpServer) : nullptr);
    CComObjectFirstClass<T>* lpObject = nullptr;
    CComObjectFirstClass<T>::CreateInstance(&lpObject, lpState);
    lpObject->SetType(iType);
    lpObject->SetID(MakeID(iID));
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->mpDirectory = &mDirectory;
    return lpObject;
  }
  // A new object, kept until the end of the test.
  NormalObject* Object(EnumQRVObjectType iType = QrvTypeFilter, unsigned iID = 1) {
    NormalObject* lpObject = Make(iType, iID);
    mObjects.push_back(static_cast<ICQRVObjectInfo*>(lpObject));
    return lpObject;
  }
  // A folder in the directory, found by id.
  NormalFolder* Folder(unsigned iID, const wchar_t* ipName, const GUID& irParent = GUID_NULL) {
    NormalFolder* lpFolder = Make<NormalFolder>(QrvTypeFolder, iID);
    lpFolder->mpName = ipName;
    lpFolder->State()->mParentID = irParent;
    lpFolder->SetState(lpFolder->GetState() | QrvStateTotalObjectLoaded);
    mDirectory[iID] = static_cast<ICQRVObjectInfo*>(static_cast<NormalObject*>(lpFolder));
    return lpFolder;
  }

  RecordingContent mContent;
  RecordingServer* mpServer = nullptr;
  Directory mDirectory;
  std::vector<ICQRVObjectInfo*> mObjects;
};

// ---------------------------------------------------------------------------
// Construction and life cycle

TEST_F(ObjectNormalTest, NewObjectHasTheDefaults) {
  NormalObject* lpObject = Object();
  CQRVObjectNormal* lpState = lpObject->State();
  EXPECT_EQ(lpState->mSubType, QrvSubTypeUnknown);
  EXPECT_EQ(lpState->mPrimaryLocale, 127);
  for (const GUID* lpID : {&lpState->mOwnerID, &lpState->mVersionID, &lpState->mParentID,
                           &lpState->mDestinationFolderID}) {
    EXPECT_EQ(*lpID, GUID_NULL);
  }
  EXPECT_EQ(lpState->mCreationTime, 0.0);
  EXPECT_EQ(lpState->mModificationTime, 0.0);
  for (EnumQRVAPIVersion lVersion : lpState->mRequiredVersion) EXPECT_EQ(lVersion, QrvAPIVersion700);
  EXPECT_FALSE(lpState->mIsHidden);
  EXPECT_FALSE(lpState->mIsManaged);
  EXPECT_EQ(lpState->GetBuffer(), lpObject->GetBuffer());
  EXPECT_EQ(lpState->GetSource(), static_cast<CQRVObjectServer*>(mpServer));
  EXPECT_EQ(lpState->GetProjectID(), kProject);
  EXPECT_EQ(lpState->GetThumbnail(), nullptr);
  // The parts exist from the initialisation on.
  EXPECT_NE(lpState->mSecurityPtr, nullptr);
  EXPECT_NE(lpState->mDependentsPtr, nullptr);
  EXPECT_NE(lpState->mEmbeddedFolderPtr, nullptr);
  EXPECT_NE(lpState->mCommentsPtr, nullptr);
  EXPECT_NE(lpState->mChangeJournalCommentsPtr, nullptr);
}

TEST_F(ObjectNormalTest, ProjectIsTheServersProjectOrConfiguration) {
  NormalObject* lpObject = Object();
  GUID lID = GUID_NULL;
  ASSERT_EQ(lpObject->State()->get_ProjectID(&lID), S_OK);
  EXPECT_EQ(lID, kProject);
  mpServer->mIsProjectSource = false;
  EXPECT_EQ(lpObject->State()->GetProjectID(), kConfiguration);
}

TEST_F(ObjectNormalTest, LockCategoryDependsOnProcessAndType) {
  struct Case {
    short mServerFlag;
    EnumQRVObjectType mType;
    int mCategory;
  };
  const Case kCases[] = {{1, QrvTypeFilter, 176}, {-1, QrvTypeFolder, 176}, {0, QrvTypeFilter, 45},
                         {0, QrvTypeFolder, 52}};
  for (const Case& lCase : kCases) {
    ProcessFlagGuard lFlag(lCase.mServerFlag);
    NormalObject* lpObject = Object(lCase.mType);
    ASSERT_NE(lpObject->State()->mCSPtr, nullptr);
    EXPECT_EQ(lpObject->State()->mCSPtr->GetCategory(), lCase.mCategory) << lCase.mServerFlag << " " << lCase.mType;
  }
}

TEST_F(ObjectNormalTest, LockAndUnlockNest) {
  NormalObject* lpObject = Object();
  lpObject->Lock();
  lpObject->Lock();
  EXPECT_TRUE(lpObject->State()->mCSPtr->TryLock());
  lpObject->State()->mCSPtr->Unlock();
  lpObject->Unlock();
  lpObject->Unlock();
}

TEST_F(ObjectNormalTest, DestructReleasesServerAndHeldValues) {
  NormalObject* lpObject = Make();
  EXPECT_EQ(mpServer->m_dwRef.Get(), 2);
  unsigned char lBytes[] = {1, 2, 3};
  KDataType::Binary lImage(lBytes, sizeof lBytes);
  ASSERT_EQ(lpObject->State()->SetThumbnail(&lImage), S_OK);
  BSTR lText = SysAllocString(L"yesterday");
  ASSERT_EQ(lpObject->State()->put_LastUpdated(lText), S_OK);
  SysFreeString(lText);
  // The last release lean-destructs the object and deletes the buffer; the
  // sanitizer reports anything left behind.
  static_cast<ICQRVObjectInfo*>(lpObject)->Release();
  EXPECT_EQ(mpServer->m_dwRef.Get(), 1);
}

TEST_F(ObjectNormalTest, ResetForgetsBrowserFieldsButKeepsTheBit) {
  NormalObject* lpObject = Object();
  CQRVObjectNormal* lpState = lpObject->State();
  lpObject->SetState(QrvStateTotalObjectLoaded | QrvStateDirty);
  BSTR lIcon = SysAllocString(L"icon.png");
  ASSERT_EQ(lpState->put_IconPathNS(lIcon), S_OK);
  SysFreeString(lIcon);
  lpState->mAbbreviation = L"abbr";
  lpState->mIsHidden = true;
  lpState->mDestinationFolderID = MakeID(9);
  lpState->mOwnerID = MakeID(10);

  lpObject->ClearLoadState(QrvStateBrowserLoaded | QrvStateDefnLoaded | QrvStateDatesLoaded);

  EXPECT_TRUE(lpState->mIconPath.empty());
  EXPECT_TRUE(lpState->mAbbreviation.empty());
  EXPECT_FALSE(lpState->mIsHidden);
  EXPECT_EQ(lpState->mDestinationFolderID, GUID_NULL);
  // The owner is not a browser field.
  EXPECT_EQ(lpState->mOwnerID, MakeID(10));
  EXPECT_EQ(lpObject->GetState() & (QrvStateBrowserLoaded | QrvStateDatesLoaded),
            QrvStateBrowserLoaded | QrvStateDatesLoaded);
  EXPECT_EQ(lpObject->GetState() & QrvStateDefnLoaded, 0);
}

TEST_F(ObjectNormalTest, ResetOfDirtyClearsTheDirtyGroup) {
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateDefnLoaded | QrvStateDirty | QrvStateTemplateViewDirty | QrvStateFilterAppObjectDirty |
                     QrvStateSecurityLoaded);
  lpObject->State()->LeanObjectReset(static_cast<EnumQRVObjectState>(QrvStateDirty | QrvStateSecurityLoaded));
  EXPECT_EQ(lpObject->GetState(), QrvStateDefnLoaded | QrvStateSecurityLoaded);
}

TEST_F(ObjectNormalTest, ResetOfDependentsEmptiesThem) {
  NormalObject* lpObject = Object();
  GUID lID = MakeID(77);
  ASSERT_EQ(lpObject->State()->AddDependent(&lID, QrvTypeMetric), S_OK);
  lpObject->SetState(lpObject->GetState() | QrvStateDependentsLoaded);
  lpObject->State()->LeanObjectReset(QrvStateDependentsLoaded);
  EXPECT_TRUE(lpObject->State()->mDependentsPtr->GetEntries().empty());
  EXPECT_EQ(lpObject->GetState() & QrvStateDependentsLoaded, 0);
}

TEST_F(ObjectNormalTest, ResetReachesTheEmbeddedMembers) {
  NormalObject* lpContainer = Object(QrvTypeReportDefinition, 1);
  NormalObject* lpMember = Object(QrvTypeFilter, 2);
  lpContainer->State()->mEmbeddedFolderPtr->GetMembers().push_back(lpMember);
  lpContainer->SetState(QrvStateTotalObjectLoaded | QrvStateDirty);

  lpMember->SetState(QrvStateTotalObjectLoaded | QrvStateDirty | QrvStateTemplateViewDirty);
  lpContainer->State()->LeanObjectReset(QrvStateDirty);
  EXPECT_EQ(lpMember->GetState(), QrvStateTotalObjectLoaded);

  // Forgetting the container's definition makes every member load again.
  lpContainer->State()->LeanObjectReset(QrvStateDefnLoaded);
  EXPECT_EQ(lpMember->GetState(), kKeptParts);
  EXPECT_EQ(lpContainer->GetState(), QrvStateTotalObjectLoaded & ~QrvStateDefnLoaded);
  lpContainer->State()->mEmbeddedFolderPtr->GetMembers().clear();
}

TEST_F(ObjectNormalTest, DeleteEmbeddedNeedsAMember) {
  NormalObject* lpContainer = Object(QrvTypeReportDefinition, 1);
  NormalObject* lpMember = Object(QrvTypeFilter, 2);
  NormalObject* lpStranger = Object(QrvTypeFilter, 3);
  lpContainer->State()->mEmbeddedFolderPtr->GetMembers().push_back(lpMember);
  lpContainer->SetState(QrvStateTotalObjectLoaded);
  CQRVObjectNormal* lpState = lpContainer->State();
  EXPECT_EQ(lpState->DeleteEmbedded(nullptr), E_INVALIDARG);
  EXPECT_EQ(lpState->DeleteEmbedded(lpStranger), QRV_HR(0x8004101B));

  ICQRVEmbeddedFolder* lpFolder = nullptr;
  ASSERT_EQ(lpState->get_Embedded(&lpFolder), S_OK);
  ICQRVObjectInfo* lpFound = nullptr;
  ASSERT_EQ(lpFolder->FindObject(MakeID(2), QrvTypeReserved, &lpFound), S_OK);
  EXPECT_EQ(lpFound, static_cast<ICQRVObjectInfo*>(lpMember));
  lpFound->Release();
  ASSERT_EQ(lpFolder->Item(1, &lpFound), S_OK);
  EXPECT_EQ(lpFound, static_cast<ICQRVObjectInfo*>(lpMember));
  lpFound->Release();
  EXPECT_EQ(lpFolder->Item(2, &lpFound), QRV_HR(0x80041018));
  lpFolder->Release();
  lpState->mEmbeddedFolderPtr->GetMembers().clear();
}

TEST_F(ObjectNormalTest, ContentSourceFaceIsCounted) {
  NormalObject* lpObject = Object();
  ICQRVContentSource* lpFace = reinterpret_cast<ICQRVContentSource*>(1);
  EXPECT_EQ(lpObject->State()->get_ContentSource(&lpFace), E_NOINTERFACE);
  EXPECT_EQ(lpFace, nullptr);
  ContentFace lFace;
  mContent.mpFace = &lFace;
  ASSERT_EQ(lpObject->State()->get_ContentSource(&lpFace), S_OK);
  EXPECT_EQ(lpFace, &lFace);
  EXPECT_EQ(lFace.mCount, 1u);
  lpFace->Release();
  mContent.mpFace = nullptr;
}

TEST_F(ObjectNormalTest, LostContentSourceIsNotCaughtHere) {
  NormalObject* lpObject = Object();
  mpServer->SetContentSource(nullptr);
  ICQRVContentSource* lpFace = nullptr;
  EXPECT_THROW(lpObject->State()->get_ContentSource(&lpFace), ObjectServerDisconnectedException);
  EXPECT_THROW(lpObject->State()->Refresh(), ObjectServerDisconnectedException);
  GUID lOther = kOtherProject;
  EXPECT_THROW(lpObject->State()->put_ProjectID(&lOther), ObjectServerDisconnectedException);
  mpServer->SetContentSource(&mContent);
}

// ---------------------------------------------------------------------------
// Path, parent and destination

TEST_F(ObjectNormalTest, PathWithoutParentIsSeparatorAndName) {
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateTotalObjectLoaded);
  BSTR lPath = nullptr;
  ASSERT_EQ(lpObject->State()->get_Path(&lPath), S_OK);
  EXPECT_EQ(Text(lPath), L"\\Sales");
  SysFreeString(lPath);
}

TEST_F(ObjectNormalTest, PathFollowsTheParentFolders) {
  Folder(20, L"Public Objects");
  Folder(21, L"Reports", MakeID(20));
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateTotalObjectLoaded);
  lpObject->State()->mParentID = MakeID(21);
  BSTR lPath = nullptr;
  ASSERT_EQ(lpObject->State()->get_Path(&lPath), S_OK);
  EXPECT_EQ(Text(lPath), L"\\Public Objects\\Reports\\Sales");
  SysFreeString(lPath);
  EXPECT_EQ(mpServer->mLastFlags, QrvSourceBrowser);
}

TEST_F(ObjectNormalTest, PathOfAMissingParentFolderFails) {
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateTotalObjectLoaded);
  lpObject->State()->mParentID = MakeID(99);
  BSTR lPath = nullptr;
  EXPECT_EQ(lpObject->State()->get_Path(&lPath), E_POINTER);
  EXPECT_EQ(lPath, nullptr);
}

TEST_F(ObjectNormalTest, PathExOfRootsAndFolders) {
  NormalFolder* lpProjectRoot = Folder(30, L"");
  NormalFolder* lpConfigurationRoot = Folder(31, L"");
  lpConfigurationRoot->SetID(gID_ConfigurationRootFolder);
  NormalFolder* lpChild = Folder(32, L"", MakeID(30));
  NormalFolder* lpGrandChild = Folder(33, L"", MakeID(32));
  FakeName lChildName;
  lChildName.mTexts[1033] = L"Shared";
  FakeName lGrandChildName;
  // No text in the locale asked for: the primary locale's text.
  lGrandChildName.mTexts[127] = L"Deep";
  lpChild->mpMultilingualName = &lChildName;
  lpGrandChild->mpMultilingualName = &lGrandChildName;

  EXPECT_EQ(lpProjectRoot->State()->GetPathEx(1033), L"\\");
  EXPECT_EQ(lpConfigurationRoot->State()->GetPathEx(1033), L"\\\\");
  EXPECT_EQ(lpChild->State()->GetPathEx(1033), L"\\Shared");
  EXPECT_EQ(lpGrandChild->State()->GetPathEx(1033), L"\\Shared\\Deep");
  EXPECT_EQ(lChildName.mCount, 0u);
  EXPECT_EQ(lGrandChildName.mCount, 0u);
}

TEST_F(ObjectNormalTest, ParentIsFoundByKeyInTheProject) {
  Folder(40, L"Home");
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateTotalObjectLoaded);
  lpObject->State()->mParentID = MakeID(40);
  IQRVFolder* lpFolder = nullptr;
  ASSERT_EQ(lpObject->State()->get_Parent(&lpFolder), S_OK);
  ASSERT_NE(lpFolder, nullptr);
  lpFolder->Release();
  EXPECT_EQ(lpObject->mLastKey.mType, QrvTypeFolder);
  EXPECT_EQ(lpObject->mLastKey.mProjectID, kProject);
  lpObject->State()->mParentID = GUID_NULL;
  ASSERT_EQ(lpObject->State()->get_Parent(&lpFolder), S_OK);
  EXPECT_EQ(lpFolder, nullptr);
}

TEST_F(ObjectNormalTest, PutParentIDRefusesNullIdAndSavedObjects) {
  Folder(41, L"Target");
  struct Case {
    const char* mName;
    unsigned mFolder;
    int mState;
    HRESULT mResult;
  };
  const Case kCases[] = {{"null id", 0, 0, QRV_HR(0x8004110D)},
                         {"saved object", 41, QrvStatePersisted, QRV_HR(0x8004110D)},
                         {"new object", 41, 0, S_OK}};
  for (const Case& lCase : kCases) {
    NormalObject* lpObject = Object();
    lpObject->SetState(lCase.mState);
    mpServer->mCalls.clear();
    GUID lID = lCase.mFolder != 0 ? MakeID(lCase.mFolder) : GUID_NULL;
    EXPECT_EQ(lpObject->State()->put_ParentID(&lID), lCase.mResult) << lCase.mName;
    EXPECT_EQ(mpServer->mCalls.size(), lCase.mResult == S_OK ? 1u : 0u) << lCase.mName;
  }
  EXPECT_EQ(mpServer->mLastFlags, QrvSourceTotalObject);
  EXPECT_NE(mpServer->mpLastFolder, nullptr);
  EXPECT_EQ(Object()->State()->put_ParentID(nullptr), E_INVALIDARG);
}

TEST_F(ObjectNormalTest, PutParentMovesThroughTheServer) {
  NormalFolder* lpFolder = Folder(42, L"Target");
  for (int lState : {0, static_cast<int>(QrvStatePersisted)}) {
    NormalObject* lpObject = Object();
    lpObject->SetState(lState);
    mpServer->mCalls.clear();
    mpServer->mResult = S_FALSE;
    EXPECT_EQ(lpObject->State()->put_Parent(static_cast<ICQRVFolder*>(lpFolder)), S_OK);
    ASSERT_EQ(mpServer->mCalls, std::vector<std::string>{"Move"});
    EXPECT_EQ(mpServer->mpLastObject, static_cast<ICQRVObjectInfo*>(lpObject));
    EXPECT_EQ(mpServer->mLastFlags, QrvSourceTotalObject);
  }
  EXPECT_EQ(Object()->State()->put_Parent(nullptr), E_INVALIDARG);
}

TEST_F(ObjectNormalTest, DestinationFolderMustBeInTheSameProject) {
  NormalFolder* lpSame = Folder(50, L"Same");
  RecordingServer* lpOtherServer = new RecordingServer;
  lpOtherServer->AddRef();
  lpOtherServer->SetContentSource(&mContent);
  lpOtherServer->mIsProjectSource = true;
  lpOtherServer->mProjectID = kOtherProject;
  NormalFolder* lpOther = Make<NormalFolder>(QrvTypeFolder, 51, lpOtherServer);

  NormalObject* lpObject = Object();
  ASSERT_EQ(lpObject->State()->put_DestinationFolder(static_cast<ICQRVFolder*>(lpSame)), S_OK);
  EXPECT_EQ(lpObject->State()->mDestinationFolderID, MakeID(50));
  EXPECT_EQ(lpObject->State()->put_DestinationFolder(static_cast<ICQRVFolder*>(lpOther)), QRV_HR(0x8004143C));
  EXPECT_EQ(lpObject->State()->mDestinationFolderID, MakeID(50));
  ICQRVFolder* lpFound = nullptr;
  ASSERT_EQ(lpObject->State()->get_DestinationFolder(&lpFound), S_OK);
  EXPECT_EQ(lpFound, static_cast<ICQRVFolder*>(lpSame));
  lpFound->Release();
  ASSERT_EQ(lpObject->State()->put_DestinationFolder(nullptr), S_OK);
  EXPECT_EQ(lpObject->State()->mDestinationFolderID, GUID_NULL);

  static_cast<ICQRVObjectInfo*>(static_cast<NormalObject*>(lpOther))->Release();
  EXPECT_EQ(lpOtherServer->Release(), 0u);
  delete lpOtherServer;
}

TEST_F(ObjectNormalTest, PublicDestinationFolderChecksRights) {
  NormalFolder* lpFolder = Folder(52, L"Target");
  NormalObject* lpObject = Object();
  ASSERT_EQ(lpObject->State()->putref_DestinationFolder(static_cast<IQRVFolder*>(lpFolder)), S_OK);
  EXPECT_EQ(lpObject->mLastRights, 8);
  IQRVFolder* lpFound = nullptr;
  ASSERT_EQ(lpObject->State()->get_DestinationFolder(&lpFound), S_OK);
  EXPECT_EQ(lpObject->mLastRights, 4);
  ASSERT_NE(lpFound, nullptr);
  lpFound->Release();
  lpObject->mAccessResult = QRV_HR(0x80041B0D);
  EXPECT_EQ(lpObject->State()->putref_DestinationFolder(nullptr), QRV_HR(0x80041B0D));
  EXPECT_EQ(lpObject->State()->mDestinationFolderID, MakeID(52));
}

// ---------------------------------------------------------------------------
// Owner, times, version

TEST_F(ObjectNormalTest, ModificationTimeRoundTripsThroughLocalTime) {
  // A zone with an offset and summer time, whatever the machine's zone is.
  const char* lpSavedZone = std::getenv("TZ");
  const std::string lSaved = lpSavedZone != nullptr ? lpSavedZone : "";
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();

  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateTotalObjectLoaded);
  CQRVObjectNormal* lpState = lpObject->State();
  struct Case {
    DATE mLocal;
    double mHoursAhead;
  };
  // 2024-01-15 12:00 (winter, one hour ahead) and 2024-07-15 12:00 (summer, two).
  const Case kCases[] = {{45306.5, 1.0}, {45488.5, 2.0}};
  for (const Case& lCase : kCases) {
    ASSERT_EQ(lpState->put_ModificationTime(lCase.mLocal), S_OK);
    DATE lGMT = 0.0;
    ASSERT_EQ(lpState->get_ModificationTimeGMT(&lGMT), S_OK);
    EXPECT_NEAR(lGMT, lCase.mLocal - lCase.mHoursAhead / 24.0, 1e-9);
    DATE lLocal = 0.0;
    ASSERT_EQ(lpState->get_ModificationTime(&lLocal), S_OK);
    EXPECT_NEAR(lLocal, lCase.mLocal, 1e-9);
  }
  EXPECT_NE(lpObject->GetState() & QrvStateDirty, 0);

  if (lpSavedZone != nullptr) {
    setenv("TZ", lSaved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(ObjectNormalTest, GMTTimesAreStoredUnchanged) {
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateTotalObjectLoaded);
  CQRVObjectNormal* lpState = lpObject->State();
  ASSERT_EQ(lpState->put_CreationTimeGMT(45000.25), S_OK);
  ASSERT_EQ(lpState->put_ModificationTimeGMT(45001.75), S_OK);
  DATE lTime = 0.0;
  ASSERT_EQ(lpState->get_CreationTimeGMT(&lTime), S_OK);
  EXPECT_EQ(lTime, 45000.25);
  ASSERT_EQ(lpState->get_ModificationTimeGMT(&lTime), S_OK);
  EXPECT_EQ(lTime, 45001.75);
  // The GMT setters mark nothing.
  EXPECT_EQ(lpObject->GetState() & QrvStateDirty, 0);
}

TEST_F(ObjectNormalTest, GettersOfADeletedObjectFail) {
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateTotalObjectLoaded | QrvStateDeleted);
  CQRVObjectNormal* lpState = lpObject->State();
  DATE lTime = 1.0;
  EXPECT_EQ(lpState->get_CreationTimeGMT(&lTime), QRV_HR(0x8004115C));
  EXPECT_EQ(lTime, 0.0);
  GUID lID = MakeID(3);
  EXPECT_EQ(lpState->get_Version(&lID), QRV_HR(0x8004115C));
  EXPECT_EQ(lID, MakeID(3));
  VARIANT_BOOL lFlag = 1;
  EXPECT_EQ(lpState->get_IsManagedNS(&lFlag), QRV_HR(0x8004115C));
  EXPECT_EQ(lFlag, 0);
  // These check the state before the pointer.
  EXPECT_EQ(lpState->get_Hidden(nullptr), QRV_HR(0x8004115C));
  EXPECT_EQ(lpState->get_ParentID(nullptr), QRV_HR(0x8004115C));
  EXPECT_EQ(lpState->get_CreationTime(nullptr), QRV_HR(0x8004115C));
}

TEST_F(ObjectNormalTest, VersionAndOwnerIDs) {
  NormalObject* lpObject = Object();
  CQRVObjectNormal* lpState = lpObject->State();
  GUID lVersion = MakeID(0xABCDEF01);
  ASSERT_EQ(lpState->put_Version(&lVersion), S_OK);
  BSTR lText = nullptr;
  ASSERT_EQ(lpState->get_Version(&lText), S_OK);
  EXPECT_EQ(Text(lText), L"ABCDEF014E1A11F08000000000000042");
  SysFreeString(lText);
  ASSERT_EQ(lpState->put_Version(nullptr), S_OK);
  EXPECT_EQ(lpState->mVersionID, GUID_NULL);

  GUID lOwner = MakeID(60);
  EXPECT_EQ(lpState->put_OwnerID(nullptr), E_INVALIDARG);
  ASSERT_EQ(lpState->put_OwnerID(&lOwner), S_OK);
  EXPECT_NE(lpObject->GetState() & QrvStateDirty, 0);
  GUID lRead = GUID_NULL;
  ASSERT_EQ(lpState->get_OwnerID(&lRead), S_OK);
  EXPECT_EQ(lRead, lOwner);
  ICQRVUser* lpUser = reinterpret_cast<ICQRVUser*>(1);
  ASSERT_EQ(lpState->get_Owner(&lpUser), S_OK);
  EXPECT_EQ(lpUser, nullptr);
  EXPECT_EQ(lpObject->mLastKey.mType, QrvTypeUser);
  EXPECT_EQ(lpObject->mLastKey.mProjectID, gID_Configuration);
}

// ---------------------------------------------------------------------------
// Flags, texts and thumbnail

TEST_F(ObjectNormalTest, IconPathIsTrimmedAndLimited) {
  mContent.mMaxNameLength = 8;
  struct Case {
    const wchar_t* mText;
    HRESULT mResult;
    const wchar_t* mStored;
  };
  const Case kCases[] = {
      {L" \t icon.png\t  ", S_OK, L"icon.png"},
      {L"\x85\r\nabcdefgh\v\f", S_OK, L"abcdefgh"},
      {L"  abcdefghi ", QRV_HR(0x80042361), L"old"},
      {nullptr, S_OK, L""},
  };
  for (const Case& lCase : kCases) {
    NormalObject* lpObject = Object();
    lpObject->State()->mIconPath = L"old";
    BSTR lText = lCase.mText != nullptr ? SysAllocString(lCase.mText) : nullptr;
    EXPECT_EQ(lpObject->State()->put_IconPathNS(lText), lCase.mResult);
    SysFreeString(lText);
    BSTR lRead = nullptr;
    ASSERT_EQ(lpObject->State()->get_IconPathNS(&lRead), S_OK);
    EXPECT_EQ(Text(lRead), lCase.mStored);
    SysFreeString(lRead);
    EXPECT_EQ((lpObject->GetState() & QrvStateDirty) != 0, lCase.mResult == S_OK);
  }
}

TEST_F(ObjectNormalTest, IconPathTooLongReturnsNameFailure) {
  mContent.mMaxNameLength = 2;
  NormalObject* lpObject = Object();
  lpObject->mNameResult = E_OUTOFMEMORY;
  BSTR lText = SysAllocString(L"abc");
  EXPECT_EQ(lpObject->State()->put_IconPathNS(lText), E_OUTOFMEMORY);
  SysFreeString(lText);
}

TEST_F(ObjectNormalTest, PublicIconPathChecksRights) {
  NormalObject* lpObject = Object();
  BSTR lText = SysAllocString(L"x.png");
  ASSERT_EQ(lpObject->State()->put_IconPath(lText), S_OK);
  EXPECT_EQ(lpObject->mLastRights, 8);
  lpObject->mAccessResult = QRV_HR(0x80041B0D);
  BSTR lRead = nullptr;
  EXPECT_EQ(lpObject->State()->get_IconPath(&lRead), QRV_HR(0x80041B0D));
  EXPECT_EQ(lpObject->mLastRights, 4);
  EXPECT_EQ(lRead, nullptr);
  SysFreeString(lText);
}

TEST_F(ObjectNormalTest, ThumbnailLimit) {
  mpServer->mThumbnailSizeLimit = 4;
  struct Case {
    const char* mName;
    size_t mSize;
    HRESULT mResult;
    size_t mKept;
  };
  const Case kCases[] = {{"at the limit", 4, S_OK, 4}, {"one byte more", 5, QRV_HR(0x80044B1C), 2},
                         {"empty", 0, S_OK, 0}, {"smaller", 1, S_OK, 1}};
  for (const Case& lCase : kCases) {
    NormalObject* lpObject = Object();
    const unsigned char lBytes[] = {1, 2, 3, 4, 5};
    KDataType::Binary lFirst(lBytes, 2);
    ASSERT_EQ(lpObject->State()->SetThumbnail(&lFirst), S_OK);
    lpObject->SetState(0);
    KDataType::Binary lImage(lBytes, lCase.mSize);
    EXPECT_EQ(lpObject->State()->SetThumbnail(&lImage), lCase.mResult) << lCase.mName;
    KDataType::Binary* lpKept = lpObject->State()->GetThumbnail();
    EXPECT_EQ(lpKept != nullptr ? lpKept->GetSize() : 0u, lCase.mKept) << lCase.mName;
    EXPECT_EQ((lpObject->GetState() & QrvStateDirty) != 0, lCase.mResult == S_OK) << lCase.mName;
  }
  NormalObject* lpObject = Object();
  EXPECT_EQ(lpObject->State()->SetThumbnail(nullptr), S_OK);
  EXPECT_EQ(lpObject->State()->GetThumbnail(), nullptr);
}

TEST_F(ObjectNormalTest, ManagedFlagPerType) {
  struct Case {
    EnumQRVObjectType mType;
    bool mRefused;
  };
  const Case kCases[] = {{QrvTypeGeneric, true},       {QrvTypeFolder, true},   {QrvTypePropertyGroup, true},
                         {QrvTypePropertySet, true},   {QrvTypeProject, true},  {QrvTypeUser, true},
                         {QrvTypeConfiguration, true}, {QrvTypeLink, true},     {QrvTypeFilter, false},
                         {QrvTypeReportDefinition, false}, {QrvTypeServerDef, false}};
  for (const Case& lCase : kCases) {
    NormalObject* lpObject = Object(lCase.mType);
    EXPECT_EQ(lpObject->State()->put_IsManagedNS(VARIANT_TRUE), lCase.mRefused ? QRV_HR(0x80041FD7) : S_OK)
        << lCase.mType;
    VARIANT_BOOL lManaged = 1;
    ASSERT_EQ(lpObject->State()->get_IsManagedNS(&lManaged), S_OK);
    EXPECT_EQ(lManaged, lCase.mRefused ? VARIANT_FALSE : VARIANT_TRUE) << lCase.mType;
    // Clearing is allowed for every type.
    EXPECT_EQ(lpObject->State()->put_IsManagedNS(VARIANT_FALSE), S_OK) << lCase.mType;
    EXPECT_NE(lpObject->GetState() & QrvStateDirty, 0);
  }
}

TEST_F(ObjectNormalTest, HiddenAndLastUpdated) {
  NormalObject* lpObject = Object();
  CQRVObjectNormal* lpState = lpObject->State();
  ASSERT_EQ(lpState->put_Hidden(2), S_OK);
  VARIANT_BOOL lHidden = 0;
  ASSERT_EQ(lpState->get_Hidden(&lHidden), S_OK);
  EXPECT_EQ(lHidden, VARIANT_TRUE);

  BSTR lRead = reinterpret_cast<BSTR>(1);
  ASSERT_EQ(lpState->get_LastUpdated(&lRead), S_OK);
  EXPECT_EQ(lRead, nullptr);
  // The text is kept with its length, embedded zeros included.
  BSTR lText = SysAllocStringLen(L"a\0b", 3);
  ASSERT_EQ(lpState->put_LastUpdated(lText), S_OK);
  SysFreeString(lText);
  ASSERT_EQ(lpState->get_LastUpdated(&lRead), S_OK);
  EXPECT_EQ(Text(lRead), std::wstring(L"a\0b", 3));
  SysFreeString(lRead);
  ASSERT_EQ(lpState->put_LastUpdated(nullptr), S_OK);
  EXPECT_EQ(lpState->mLastUpdated, nullptr);
}

// ---------------------------------------------------------------------------
// Parts and dependents

TEST_F(ObjectNormalTest, PartFacesCountOnTheObject) {
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateTotalObjectLoaded);
  CQRVObjectNormal* lpState = lpObject->State();
  const ULONG lBefore = lpObject->GetInternalRefCount();
  IQRVComments* lpComments = nullptr;
  ASSERT_EQ(lpState->get_Comments(&lpComments), S_OK);
  IQRVObjectSecurity* lpSecurity = nullptr;
  ASSERT_EQ(lpState->get_Security(&lpSecurity), S_OK);
  ICQRVEmbeddedFolder* lpEmbedded = nullptr;
  ASSERT_EQ(lpState->get_Embedded(&lpEmbedded), S_OK);
  ICQRVComments* lpJournal = nullptr;
  ASSERT_EQ(lpState->get_ChangeJournalComments(&lpJournal), S_OK);
  EXPECT_EQ(lpObject->GetInternalRefCount(), lBefore + 4);
  int lCount = -1;
  ASSERT_EQ(lpEmbedded->Count(&lCount), S_OK);
  EXPECT_EQ(lCount, 0);
  lpComments->Release();
  lpSecurity->Release();
  lpEmbedded->Release();
  lpJournal->Release();
  EXPECT_EQ(lpObject->GetInternalRefCount(), lBefore);
}

TEST_F(ObjectNormalTest, DependentsAreCollectedOnlyWhenDirty) {
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateTotalObjectLoaded | QrvStateDependentsDirty);
  ICQRVDependents* lpDependents = nullptr;
  ASSERT_EQ(lpObject->State()->get_Dependents(&lpDependents), S_OK);
  lpDependents->Release();
  EXPECT_EQ(lpObject->mIterations, 1);
  EXPECT_EQ(lpObject->GetState() & QrvStateDependentsDirty, 0);
  ASSERT_EQ(lpObject->State()->mDependentsPtr->GetEntries().size(), 1u);
  EXPECT_EQ(lpObject->State()->mDependentsPtr->GetEntries()[0].mID, MakeID(0x500));

  ASSERT_EQ(lpObject->State()->get_Dependents(&lpDependents), S_OK);
  lpDependents->Release();
  EXPECT_EQ(lpObject->mIterations, 1);
}

TEST_F(ObjectNormalTest, AddDependentSkipsNullAndOwnId) {
  NormalObject* lpObject = Object(QrvTypeFilter, 7);
  CQRVObjectNormal* lpState = lpObject->State();
  GUID lNull = GUID_NULL;
  GUID lOwn = MakeID(7);
  GUID lOther = MakeID(8);
  GUID lConfiguration = kConfiguration;
  GUID lProject = kProject;
  EXPECT_EQ(lpState->AddDependent(nullptr, QrvTypeMetric), E_INVALIDARG);
  EXPECT_EQ(lpState->AddDependentEx(&lOther, QrvTypeMetric, nullptr), E_INVALIDARG);
  EXPECT_EQ(lpState->AddDependent(&lNull, QrvTypeMetric), S_OK);
  EXPECT_EQ(lpState->AddDependent(&lOwn, QrvTypeFilter), S_OK);
  EXPECT_EQ(lpState->AddDependentEx(&lOwn, QrvTypeFilter, &lProject), S_OK);
  lpState->AddDependentEx(lOwn, QrvTypeFilter, kProject);
  EXPECT_TRUE(lpState->mDependentsPtr->GetEntries().empty());

  EXPECT_EQ(lpState->AddDependentEx(&lOther, QrvTypeUser, &lConfiguration), S_OK);
  EXPECT_EQ(lpState->AddDependent(&lOther, QrvTypeUser), S_OK);
  lpState->AddDependentEx(MakeID(9), QrvTypeMetric, kProject);
  const auto& lrEntries = lpState->mDependentsPtr->GetEntries();
  ASSERT_EQ(lrEntries.size(), 2u);
  EXPECT_TRUE(lrEntries[0].mInConfiguration);
  EXPECT_FALSE(lrEntries[1].mInConfiguration);
}

// The object itself offers AddDependentEx(GUID*, type, project),
// which is its state object's.
TEST_F(ObjectNormalTest, AddDependentExOnTheObjectIsTheStateObjects) {
  NormalObject* lpObject = Object(QrvTypeFilter, 7);
  GUID lOther = MakeID(8);
  GUID lConfiguration = kConfiguration;
  EXPECT_EQ(lpObject->AddDependentEx(&lOther, QrvTypeMetric, nullptr), E_INVALIDARG);
  EXPECT_EQ(lpObject->AddDependentEx(&lOther, QrvTypeUser, &lConfiguration), S_OK);
  const auto& lrEntries = lpObject->State()->mDependentsPtr->GetEntries();
  ASSERT_EQ(lrEntries.size(), 1u);
  EXPECT_EQ(lrEntries[0].mID, lOther);
  EXPECT_TRUE(lrEntries[0].mInConfiguration);
}

TEST_F(ObjectNormalTest, AddDependentOnASharedServerObjectIsReportedAndDone) {
  mContent.mIsServerComponent = true;
  NormalObject* lpObject = Object();
  ASSERT_EQ(lpObject->State()->MarkReadOnly(), S_OK);
  EXPECT_NE(lpObject->GetState() & QrvStateMultiThreaded, 0);
  SetErrorInfo(0, nullptr);
  GUID lOther = MakeID(8);
  EXPECT_EQ(lpObject->State()->AddDependent(&lOther, QrvTypeMetric), S_OK);
  EXPECT_EQ(lpObject->State()->mDependentsPtr->GetEntries().size(), 1u);
  IErrorInfo* lpError = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &lpError), S_OK);
  ASSERT_NE(lpError, nullptr);
  lpError->Release();
}

// ---------------------------------------------------------------------------
// Repository operations

TEST_F(ObjectNormalTest, SaveDeleteRefreshHandOver) {
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateDefnLoaded | QrvStateBrowserLoaded);
  mpServer->mResult = QRV_HR(0x80041234);
  EXPECT_EQ(lpObject->State()->Save(), QRV_HR(0x80041234));
  EXPECT_EQ(mpServer->mLastFlags, QrvSourceTotalObject);
  EXPECT_EQ(mpServer->mpLastFolder, nullptr);
  EXPECT_EQ(lpObject->State()->Delete(), QRV_HR(0x80041234));
  EXPECT_EQ(mpServer->mLastFlags, 0);
  EXPECT_EQ(mpServer->mCalls, (std::vector<std::string>{"Save", "Delete"}));
  EXPECT_EQ(lpObject->GetState() & QrvStateDeleted, 0);

  ASSERT_EQ(lpObject->State()->Refresh(), S_OK);
  ASSERT_EQ(mContent.mRefreshedParts.size(), 1u);
  EXPECT_EQ(mContent.mRefreshedParts[0], QrvSourceDefn | QrvSourceBrowser | QrvSourceFindFresh);
}

TEST_F(ObjectNormalTest, DeleteOfAFailingObjectOnlyMarksIt) {
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStateCorrupt);
  EXPECT_EQ(lpObject->State()->Delete(), QRV_HR(0x80042457));
  EXPECT_NE(lpObject->GetState() & QrvStateDeleted, 0);
  EXPECT_TRUE(mpServer->mCalls.empty());
}

TEST_F(ObjectNormalTest, ObjectWithoutServer) {
  NormalObject* lpObject = Make(QrvTypeFilter, 1, nullptr, false);
  mObjects.push_back(static_cast<ICQRVObjectInfo*>(lpObject));
  EXPECT_EQ(lpObject->State()->GetSource(), nullptr);
  EXPECT_EQ(lpObject->State()->GetProjectID(), GUID_NULL);
  EXPECT_EQ(lpObject->State()->Save(), QRV_HR(0x8004115B));
  EXPECT_EQ(lpObject->State()->Delete(), QRV_HR(0x8004115B));
  EXPECT_NE(lpObject->GetState() & QrvStateDeleted, 0);
}

TEST_F(ObjectNormalTest, PutProjectID) {
  RecordingServer* lpOtherServer = new RecordingServer;
  lpOtherServer->AddRef();
  lpOtherServer->SetContentSource(&mContent);
  lpOtherServer->mIsProjectSource = true;
  lpOtherServer->mProjectID = kOtherProject;
  mContent.mpOther = lpOtherServer;

  NormalObject* lpObject = Object();
  lpObject->SetState(0);
  GUID lSame = kProject;
  ASSERT_EQ(lpObject->State()->put_ProjectID(&lSame), S_OK);
  EXPECT_EQ(lpObject->GetState(), 0);
  EXPECT_EQ(lpObject->State()->put_ProjectID(nullptr), E_INVALIDARG);

  GUID lUnknown = MakeID(0x777);
  EXPECT_EQ(lpObject->State()->put_ProjectID(&lUnknown), QRV_HR(0x800411D3));
  EXPECT_EQ(lpObject->State()->GetSource(), static_cast<CQRVObjectServer*>(mpServer));

  GUID lOther = kOtherProject;
  ASSERT_EQ(lpObject->State()->put_ProjectID(&lOther), S_OK);
  EXPECT_EQ(lpObject->State()->GetSource(), static_cast<CQRVObjectServer*>(lpOtherServer));
  EXPECT_EQ(lpObject->State()->GetProjectID(), kOtherProject);
  EXPECT_NE(lpObject->GetState() & QrvStateDependentsDirty, 0);
  EXPECT_EQ(lpObject->GetPropertyGroupValue()->GetBoundType(), QrvTypeFilter);
  EXPECT_EQ(lpOtherServer->m_dwRef.Get(), 2);

  mObjects.clear();
  static_cast<ICQRVObjectInfo*>(lpObject)->Release();
  EXPECT_EQ(lpOtherServer->Release(), 0u);
  delete lpOtherServer;
}

TEST_F(ObjectNormalTest, UserRuntimeFromContextOrContentSource) {
  ProcessFlagGuard lClient(0);
  FakeRuntime lSessionRuntime;
  FakeRuntime lContextRuntime;
  mContent.mUserRuntime = &lSessionRuntime;
  NormalObject* lpObject = Object();

  IQRVUserRuntime* lpRuntime = nullptr;
  ASSERT_EQ(lpObject->State()->GetUserRuntime(&lpRuntime), S_OK);
  EXPECT_EQ(lpRuntime, &lSessionRuntime);
  lpRuntime->Release();

  FakeContext lContext;
  lContext.mpRuntime = &lContextRuntime;
  ASSERT_EQ(lpObject->State()->MakeOwned(&lContext), S_OK);
  EXPECT_EQ(lpObject->State()->GetOwner(), &lContext);
  lpRuntime = nullptr;
  ASSERT_EQ(lpObject->State()->GetUserRuntime(&lpRuntime), S_OK);
  EXPECT_EQ(lpRuntime, &lContextRuntime);
  lpRuntime->Release();

  {
    // In the server a context without runtime gives none.
    ProcessFlagGuard lServer(1);
    lContext.mpRuntime = nullptr;
    lpRuntime = nullptr;
    ASSERT_EQ(lpObject->State()->GetUserRuntime(&lpRuntime), S_OK);
    EXPECT_EQ(lpRuntime, nullptr);
  }
  lContext.mResult = E_FAIL;
  EXPECT_EQ(lpObject->State()->GetUserRuntime(&lpRuntime), E_FAIL);
  EXPECT_EQ(lSessionRuntime.mCount, 0u);
  EXPECT_EQ(lContextRuntime.mCount, 0u);
  mContent.mUserRuntime = nullptr;
}

TEST_F(ObjectNormalTest, MakeOwnedRules) {
  FakeContext lFirst;
  FakeContext lSecond;
  NormalObject* lpObject = Object();
  EXPECT_EQ(lpObject->State()->MakeOwned(nullptr), S_OK);
  ASSERT_EQ(lpObject->State()->MakeOwned(&lFirst), S_OK);
  EXPECT_EQ(lpObject->State()->MakeOwned(&lFirst), S_OK);
  EXPECT_EQ(lpObject->State()->MakeOwned(&lSecond), E_UNEXPECTED);
  ASSERT_EQ(lpObject->State()->MakeOwned(nullptr), S_OK);
  EXPECT_EQ(lpObject->State()->GetOwner(), nullptr);
  EXPECT_EQ(Object(QrvTypeFolder, 2)->State()->MakeOwned(&lFirst), QRV_HR(0x800424FE));
}

TEST_F(ObjectNormalTest, MakeDirtyClearsPreserve) {
  NormalObject* lpObject = Object();
  lpObject->SetState(QrvStatePreserve);
  lpObject->State()->MakeDirty(QrvStateDependentsDirty);
  EXPECT_NE(lpObject->GetState() & QrvStatePreserve, 0);
  lpObject->State()->MakeDirty(QrvStateDirty);
  EXPECT_EQ(lpObject->GetState(), QrvStateDependentsDirty | QrvStateDirty);
}

}  // namespace
}  // namespace objectnormal_test

namespace objectnormal_test {
namespace {

// ---------------------------------------------------------------------------
// An embedded object split out into a stand-alone one

TEST_F(ObjectNormalTest, SplitObjectTakesOverTheContainersValues) {
  NormalObject* lpContainer = Object(QrvTypeDocumentDefinition, 1);
  CQRVObjectNormal* lpSource = lpContainer->State();
  lpSource->mPrimaryLocale = 1036;
  lpSource->mCreationTime = 45000.25;
  lpSource->mModificationTime = 45001.5;
  lpSource->mOwnerID = MakeID(7);
  FakeContext lContext;
  lpSource->mpOwner = &lContext;

  NormalObject* lpSplit = Object(QrvTypeFilter, 2);
  lpSplit->SetState(lpSplit->GetState() | QrvStateTotalObjectLoaded);
  ASSERT_EQ(lpSplit->hToNormal(&lpSource), S_OK);
  CQRVObjectNormal* lpState = lpSplit->State();
  EXPECT_EQ(lpState->mPrimaryLocale, 1036);
  EXPECT_EQ(lpState->mCreationTime, 45000.25);
  EXPECT_EQ(lpState->mModificationTime, 45001.5);
  EXPECT_TRUE(InlineIsEqualGUID(lpState->mOwnerID, MakeID(7)));
  // It joins the context that owned the container; a positive answer of the
  // registration is success.
  EXPECT_EQ(lpState->mpOwner, &lContext);
  EXPECT_EQ(lContext.mpRegistered, static_cast<ICQRVObjectInfo*>(lpSplit));
}

TEST_F(ObjectNormalTest, SplitStopsAtTheFirstFailure) {
  NormalObject* lpContainer = Object(QrvTypeDocumentDefinition, 1);
  CQRVObjectNormal* lpSource = lpContainer->State();
  lpSource->mPrimaryLocale = 1031;
  FakeContext lContext;
  lContext.mRegisterResult = E_FAIL;
  lpSource->mpOwner = &lContext;

  NormalObject* lpSplit = Object(QrvTypeFilter, 2);
  lpSplit->SetState(lpSplit->GetState() | QrvStateTotalObjectLoaded);
  EXPECT_EQ(lpSplit->hToNormal(&lpSource), E_FAIL);
  // What was copied before the failure stays.
  EXPECT_EQ(lpSplit->State()->mPrimaryLocale, 1031);

  // Without an object server nothing is copied.
  NormalObject* lpDetached = Make(QrvTypeFilter, 3, nullptr, false);
  mObjects.push_back(static_cast<ICQRVObjectInfo*>(lpDetached));
  EXPECT_EQ(lpDetached->hToNormal(&lpSource), QRV_HR(0x8004115B));
  EXPECT_EQ(lpDetached->State()->mPrimaryLocale, 127);
}

}  // namespace
}  // namespace objectnormal_test
