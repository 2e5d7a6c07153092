// The block-stream and archive forms of a stand-alone object: round trips
// through every form, the older stream version, part gating, the state word
// taken from outside, and truncated or corrupt input.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "COM/Stream.h"
#include "COM/Unknwn.h"
#include "KBase/Buffer.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "KSerialization/BlockStreamFaces.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVComments/QRVComments.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVBlockStream.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVDocumentDefinition/QRVDocumentDefinition.h"
#include "QRVObject/QRVObjectStreamShared.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "LeanHolders/FormatServices.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVSerialize/QRVBinaryStream.h"
#include "QRVSerialize/QRVBlockArchive.h"
#include "QRVSerialize/QRVTextStream.h"
#include "QRVSerialize/StreamSize.h"
#include "QRVSource/ObjectServer.h"
#include "StateObjectDouble.h"
#include "QRVUser/ObjectSecurity.h"

namespace objectstream_test {
namespace {

GUID MakeID(unsigned iValue) { return GUID{iValue, 0x5A1B, 0x11F0, {0x81, 0, 0, 0, 0, 0, 0, 0x17}}; }

constexpr HRESULT kReadException = static_cast<HRESULT>(0x80041F8F);
constexpr HRESULT kWrongType = static_cast<HRESULT>(0x80041105);
constexpr HRESULT kBlockNotFound = static_cast<HRESULT>(0x8004119A);
constexpr int kBypass = static_cast<int>(0x80000000u);

// A first-class class with a definition of its own: one integer.
class StreamObject : public CQRVObjectInfo {
 public:
  explicit StreamObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFilter, ipBase) {}
  const IID& HolderContextGetIID() override { return IID_IQRVObjectInfo; }
  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags) override { irStream << mValue; }
  void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags) override { irStream >> mValue; }
  void Size(StreamSize& irSize, EnumQRVSourceFlags) override { irSize.AccumulateIntegers(1); }
  HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive) override { return ipArchive->WriteLong(mValue); }
  HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive) override { return ipArchive->ReadLong(mValue); }
  // The definition's own node in the generic tree.
  void WriteTree(KGenerics::Node* ipNode, int iPosition) override {
    static_cast<KGenerics::Integer*>(ipNode->AddMember(iPosition, KGenerics::NODE_INTEGER, 0, 0x7001))->Set(mTreeValue);
  }
  void ReadTree(KGenerics::Map* ipMap) override {
    auto* lpValue = dynamic_cast<KGenerics::Integer*>(ipMap->GetMember(0));
    mTreeValue = lpValue != nullptr ? lpValue->Get() : -1;
  }
  CQRVObjectNormal* State() { return static_cast<CQRVObjectNormal*>(GetObjectBase()); }
  int mValue = 0;
  int mTreeValue = 0;
};

std::wstring Text(BSTR iText) { return iText != nullptr ? std::wstring(iText, SysStringLen(iText)) : L""; }

// An archive form: a writer, then a reader over what was written, possibly
// cut short.
class Form {
 public:
  virtual ~Form() = default;
  virtual CQRVWriteArchive& Writer() = 0;
  // Finishes writing; the reader sees the first iKeep units (all when negative).
  virtual void Finish() = 0;
  virtual size_t Length() const = 0;
  virtual CQRVReadArchive& Reader(long iKeep = -1) = 0;
};

std::vector<uint8_t> StreamBytes(IStream* ipStream) {
  STATSTG lStat;
  ipStream->Stat(&lStat, STATFLAG_NONAME);
  std::vector<uint8_t> lBytes(lStat.cbSize.QuadPart);
  LARGE_INTEGER lZero;
  lZero.QuadPart = 0;
  ipStream->Seek(lZero, STREAM_SEEK_SET, nullptr);
  ULONG lRead = 0;
  if (!lBytes.empty()) ipStream->Read(lBytes.data(), static_cast<ULONG>(lBytes.size()), &lRead);
  return lBytes;
}

class BlockForm : public Form {
 public:
  BlockForm() {
    KSerialization::CreateWriteBlockStream(&mpWrite);
    mWriter.SetStream(mpWrite);
  }
  ~BlockForm() override {
    if (mpRead != nullptr) mpRead->Release();
    mpWrite->Release();
  }
  CQRVWriteArchive& Writer() override { return mWriter; }
  void Finish() override {
    KSerialization::WriteBlockStream* lpStream = nullptr;
    mpWrite->GetStream(&lpStream);
    mBytes.assign(lpStream->GetData(), lpStream->GetData() + lpStream->GetSize());
  }
  size_t Length() const override { return mBytes.size(); }
  CQRVReadArchive& Reader(long iKeep = -1) override {
    if (mpRead != nullptr) mpRead->Release();
    const size_t lKeep = iKeep < 0 ? mBytes.size() : static_cast<size_t>(iKeep);
    KSerialization::CreateReadBlockStream(mBytes.data(), lKeep, &mpRead);
    mReader = std::make_unique<CQRVReadBlockArchive>();
    mReader->SetStream(mpRead);
    return *mReader;
  }

 private:
  ICQRVWriteBlockStream* mpWrite = nullptr;
  ICQRVReadBlockStream* mpRead = nullptr;
  CQRVWriteBlockArchive mWriter;
  std::unique_ptr<CQRVReadBlockArchive> mReader;
  std::vector<uint8_t> mBytes;
};

class BinaryForm : public Form {
 public:
  BinaryForm() {
    CreateStreamOnMemory(&mpStream);
    mWriter.NewStream(mpStream);
  }
  ~BinaryForm() override {
    mReader.NewStream(nullptr);
    if (mpCut != nullptr) mpCut->Release();
    mpStream->Release();
  }
  CQRVWriteArchive& Writer() override { return mWriter; }
  void Finish() override {
    mWriter.NewStream(nullptr);
    mBytes = StreamBytes(mpStream);
  }
  size_t Length() const override { return mBytes.size(); }
  CQRVReadArchive& Reader(long iKeep = -1) override {
    mReader.NewStream(nullptr);
    if (mpCut != nullptr) mpCut->Release();
    CreateStreamOnMemory(&mpCut);
    const size_t lKeep = iKeep < 0 ? mBytes.size() : static_cast<size_t>(iKeep);
    if (lKeep > 0) mpCut->Write(mBytes.data(), static_cast<ULONG>(lKeep), nullptr);
    LARGE_INTEGER lZero;
    lZero.QuadPart = 0;
    mpCut->Seek(lZero, STREAM_SEEK_SET, nullptr);
    mReader.NewStream(mpCut);
    return mReader;
  }

 private:
  IStream* mpStream = nullptr;
  IStream* mpCut = nullptr;
  CQRVWriteBinaryStream mWriter;
  CQRVReadBinaryStream mReader;
  std::vector<uint8_t> mBytes;
};

class TextForm : public Form {
 public:
  TextForm() {
    CreateStreamOnMemory(&mpStream);
    mWriter.NewStream(mpStream);
  }
  ~TextForm() override { mpStream->Release(); }
  CQRVWriteArchive& Writer() override { return mWriter; }
  void Finish() override {
    mWriter.NewStream(nullptr);
    const std::vector<uint8_t> lBytes = StreamBytes(mpStream);
    mText.assign(reinterpret_cast<const wchar_t*>(lBytes.data()), lBytes.size() / sizeof(wchar_t));
  }
  size_t Length() const override { return mText.size(); }
  CQRVReadArchive& Reader(long iKeep = -1) override {
    const size_t lKeep = iKeep < 0 ? mText.size() : static_cast<size_t>(iKeep);
    mCut = mText.substr(0, lKeep);
    mReader = std::make_unique<CQRVReadTextStream>(mCut.c_str(), static_cast<int>(mCut.size()));
    return *mReader;
  }

 private:
  IStream* mpStream = nullptr;
  CQRVWriteTextStream mWriter;
  std::wstring mText;
  std::wstring mCut;
  std::unique_ptr<CQRVReadTextStream> mReader;
};

struct FormRow {
  const char* mName;
  std::function<std::unique_ptr<Form>()> mMake;
};
const FormRow kForms[] = {
    {"block", [] { return std::make_unique<BlockForm>(); }},
    {"binary", [] { return std::make_unique<BinaryForm>(); }},
    {"text", [] { return std::make_unique<TextForm>(); }},
};

class ObjectStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServerProcess = gIsServerProcess;
    // Not a project source: every locale but the neutral one is supported,
    // so an object's stored primary locale is its supported one.
    mServer.SetContentSource(&mContent);
    mServer.mConfigurationID = MakeID(0x99);
  }
  void TearDown() override {
    for (StreamObject* lpObject : mObjects) static_cast<ICQRVObjectInfo*>(lpObject)->Release();
    gIsServerProcess = mServerProcess;
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(mServer.mReferences, 0);
    ObjectServer::gModuleMainPtr.Detach();
  }

  // A stand-alone object without a repository, every part loaded and clean.
  StreamObject* Make(unsigned iID = 1) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    auto* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, &mServer);
    CComObjectFirstClass<StreamObject>* lpObject = nullptr;
    CComObjectFirstClass<StreamObject>::CreateInstance(&lpObject, lpState);
    lpObject->SetID(MakeID(iID));
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->SetLoadState(QrvStateTotalObjectLoaded);
    mObjects.push_back(lpObject);
    return lpObject;
  }

  // Every field that travels, set to something other than its default.
  StreamObject* MakeFilled() {
    StreamObject* lpObject = Make(7);
    CQRVObjectNormal* lpState = lpObject->State();
    KBase::Buffer* lpBuffer = lpObject->GetBuffer();
    lpState->mPrimaryLocale = 1033;
    lpObject->GetMultilingualName().SetTranslationNV(1033, L"Revenue", lpBuffer);
    lpObject->GetMultilingualDescription().SetTranslationNV(1033, L"All the revenue", lpBuffer);
    lpObject->GetMultilingualAlias().SetTranslationNV(1033, L"Rev", lpBuffer);
    lpState->mAbbreviation = L"RV";
    lpState->mIconPath = L"icons/rev.png";
    lpState->mIsHidden = true;
    lpState->mIsManaged = true;
    lpState->mCreationTime = 45000.25;
    lpState->mModificationTime = 45001.5;
    lpState->mParentID = MakeID(0x20);
    lpState->mOwnerID = MakeID(0x21);
    lpState->mVersionID = MakeID(0x22);
    lpState->mDestinationFolderID = MakeID(0x23);
    lpState->mViewMedia = static_cast<EnumQRVViewMedia>(5);
    lpState->mRequiredVersion[0] = static_cast<EnumQRVAPIVersion>(7100);
    lpState->mRequiredVersion[2] = static_cast<EnumQRVAPIVersion>(7200);
    lpState->mCommentsPtr->Add(L"first");
    lpState->mCommentsPtr->Add(L"second");
    lpState->mChangeJournalCommentsPtr->Add(L"journal");
    lpState->mSecurityPtr->AddEntry(MakeID(0x30), 0x0D, 0x40);
    LeanExternalEmbeddedReference& lrInitial = lpObject->GetInitialObjectRef();
    lrInitial.mID = MakeID(0x40);
    lrInitial.mType = QrvTypeFilter;
    lpObject->mValue = 4242;
    lpObject->SetState(lpObject->GetState() | QrvStatePersisted);
    return lpObject;
  }

  // The filled object as a container with one embedded member.
  StreamObject* MakeContainer(unsigned iID = 16) {
    StreamObject* lpObject = MakeFilled();
    lpObject->SetID(MakeID(iID));
    lpObject->SetType(QrvTypeReportDefinition);
    ICQRVObjectInfo* lpMember = nullptr;
    BSTR lName = SysAllocString(L"inner");
    EXPECT_EQ(lpObject->State()->mEmbeddedFolderPtr->Add(QrvTypeFilter, lName, &lpMember), S_OK);
    SysFreeString(lName);
    if (lpMember != nullptr) lpMember->Release();
    return lpObject;
  }

  StreamObject* MakeReader(unsigned iID) {
    StreamObject* lpObject = Make(iID);
    lpObject->SetType(QrvTypeReportDefinition);
    return lpObject;
  }

  // What the browser, definition, comments and security parts carry.
  static void ExpectSame(StreamObject* ipRead, StreamObject* ipWritten, bool iArchive) {
    CQRVObjectNormal* lpRead = ipRead->State();
    CQRVObjectNormal* lpWritten = ipWritten->State();
    EXPECT_STREQ(ipRead->GetMultilingualName().GetTranslationNV(1033).c_str(), L"Revenue");
    EXPECT_STREQ(ipRead->GetMultilingualDescription().GetTranslationNV(1033).c_str(), L"All the revenue");
    EXPECT_STREQ(ipRead->GetMultilingualAlias().GetTranslationNV(1033).c_str(), L"Rev");
    EXPECT_EQ(lpRead->mAbbreviation, lpWritten->mAbbreviation);
    EXPECT_EQ(lpRead->mIconPath, lpWritten->mIconPath);
    EXPECT_EQ(lpRead->mIsHidden, lpWritten->mIsHidden);
    EXPECT_EQ(lpRead->mIsManaged, lpWritten->mIsManaged);
    EXPECT_EQ(lpRead->mPrimaryLocale, lpWritten->mPrimaryLocale);
    EXPECT_EQ(lpRead->mViewMedia, lpWritten->mViewMedia);
    EXPECT_EQ(lpRead->mCreationTime, lpWritten->mCreationTime);
    EXPECT_EQ(lpRead->mModificationTime, lpWritten->mModificationTime);
    EXPECT_EQ(lpRead->mParentID, lpWritten->mParentID);
    EXPECT_EQ(lpRead->mOwnerID, lpWritten->mOwnerID);
    EXPECT_EQ(lpRead->mVersionID, lpWritten->mVersionID);
    EXPECT_EQ(lpRead->mDestinationFolderID, lpWritten->mDestinationFolderID);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lpRead->mRequiredVersion[i], lpWritten->mRequiredVersion[i]);
    EXPECT_EQ(ipRead->mValue, 4242);
    int lCount = 0;
    lpRead->mCommentsPtr->Count(&lCount);
    ASSERT_EQ(lCount, 2);
    BSTR lText = nullptr;
    lpRead->mCommentsPtr->Item(2, &lText);
    EXPECT_EQ(Text(lText), L"second");
    SysFreeString(lText);
    EXPECT_EQ(lpRead->mSecurityPtr->GetEntryCount(), 1);
    int lGranted = 0, lDenied = 0;
    lpRead->mSecurityPtr->AccumulateRights(MakeID(0x30), lGranted, lDenied);
    EXPECT_EQ(lGranted, 0x0D);
    EXPECT_EQ(lDenied, 0x40);
    EXPECT_EQ(ipRead->GetInitialObjectRef().mID, MakeID(0x40));
    EXPECT_EQ(ipRead->GetInitialObjectRef().mType, QrvTypeFilter);
    if (!iArchive) {
      // The change journal travels only in the block stream.
      lpRead->mChangeJournalCommentsPtr->Count(&lCount);
      EXPECT_EQ(lCount, 1);
    }
    EXPECT_EQ(ipRead->GetState() & QrvStateTotalObjectLoaded, QrvStateTotalObjectLoaded);
    EXPECT_NE(ipRead->GetState() & QrvStatePersisted, 0);
    EXPECT_EQ(ipRead->GetState() & QrvStateCorrupt, 0);
  }

  std::vector<uint8_t> WriteBlock(StreamObject* ipObject, int iFlags) {
    KSerialization::WriteBlockStream lStream;
    EXPECT_EQ(ipObject->WriteObject(lStream, static_cast<EnumQRVSourceFlags>(iFlags)), S_OK);
    return lStream.TakeBytes();
  }

  CQRVContentServer mContent;
  QRVObjectTesting::LocalObjectServer mServer;
  std::vector<StreamObject*> mObjects;
  short mServerProcess = 0;
};

TEST_F(ObjectStreamTest, BlockStreamRoundTripKeepsEveryFieldAndTheDirtyBit) {
  StreamObject* lpWritten = MakeFilled();
  const std::vector<uint8_t> lBytes = WriteBlock(lpWritten, QrvSourceTotalObject);
  StreamSize lSize;
  EXPECT_EQ(lpWritten->SizeObject(lSize, QrvSourceTotalObject), S_OK);
  EXPECT_GT(lSize.mBlockCount, 8);
  EXPECT_GE(lSize.mGUIDCount, 8);

  for (bool lDirty : {false, true}) {
    StreamObject* lpRead = Make(8);
    if (lDirty) lpRead->SetState(lpRead->GetState() | QrvStateDirty);
    KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
    ASSERT_EQ(lpRead->ReadObject(lStream, static_cast<EnumQRVSourceFlags>(0)), S_OK);
    ExpectSame(lpRead, lpWritten, false);
    EXPECT_EQ((lpRead->GetState() & QrvStateDirty) != 0, lDirty);
    EXPECT_NE(lpRead->GetState() & QrvStateDependentsDirty, 0);
  }
}

// The size counts, with the writer's own choice of
// parts, what the writer writes: a table over flags and loaded parts. The
// Part counts the initial-object reference's two type bytes and qualities
// as two integers; in this encoding that is one byte more than written,
// once per identity block (absent with persistence or no instance).
TEST_F(ObjectStreamTest, SizeCountsWhatTheWriterWrites) {
  struct Case {
    const char* mName;
    int mFlags;
    int mNotLoaded;  // parts the object has not loaded
  } const kCases[] = {
      {"nothing asked", 0, 0},
      {"browser", QrvSourceBrowser, 0},
      {"definition", QrvSourceDefn, 0},
      {"comments and security", QrvSourceComments | QrvSourceSecurity, 0},
      {"every part", QrvSourceTotalObject, 0},
      {"every part, security not loaded", QrvSourceTotalObject, QrvSourceSecurity},
      {"every part, browser and comments not loaded", QrvSourceTotalObject, QrvSourceBrowser | QrvSourceComments},
      {"persistence", QrvSourceSerializeForPersistence, 0},
      {"persistence with every part", QrvSourceSerializeForPersistence | QrvSourceTotalObject, 0},
      {"persistence, definition not loaded", QrvSourceSerializeForPersistence | QrvSourceTotalObject, QrvSourceDefn},
      {"local serialization", 0x10000, 0},
      {"local serialization, dates not loaded", 0x10000 | QrvSourceBrowser, QrvSourceDates},
      {"no instance", 0x100000 | QrvSourceTotalObject, 0},
      {"dropped bit", 0x400000 | QrvSourceTotalObject, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    StreamObject* lpObject = MakeFilled();
    lpObject->SetState(lpObject->GetState() & ~c.mNotLoaded);
    const std::vector<uint8_t> lBytes = WriteBlock(lpObject, c.mFlags);
    StreamSize lSize;
    ASSERT_EQ(lpObject->SizeObject(lSize, static_cast<EnumQRVSourceFlags>(c.mFlags)), S_OK);
    const uint64_t lCounted =
        KSerialization::EncodedSize(lSize.mIntegerCount, lSize.mDoubleCount, lSize.mGUIDCount, lSize.mBooleanCount,
                                    lSize.mBlockCount, lSize.mStringCount, lSize.mStringLength, lSize.mByteCount);
    const bool lIdentity = (c.mFlags & (QrvSourceSerializeForPersistence | 0x100000)) == 0;
    EXPECT_EQ(lCounted, lBytes.size() + (lIdentity ? 1u : 0u));
  }
}

TEST_F(ObjectStreamTest, ArchiveRoundTripThroughEveryForm) {
  for (const FormRow& lrRow : kForms) {
    SCOPED_TRACE(lrRow.mName);
    StreamObject* lpWritten = MakeFilled();
    std::unique_ptr<Form> lForm = lrRow.mMake();
    ASSERT_EQ(lpWritten->WriteToArchive(&lForm->Writer(), QrvSourceTotalObject, nullptr), S_OK);
    lForm->Finish();
    for (bool lDirty : {false, true}) {
      StreamObject* lpRead = Make(9);
      if (lDirty) lpRead->SetState(lpRead->GetState() | QrvStateDirty);
      ASSERT_EQ(lpRead->ReadFromArchive(&lForm->Reader(), QrvSourceTotalObject), S_OK);
      ExpectSame(lpRead, lpWritten, true);
      // Every loaded part was read again: the object ends clean.
      EXPECT_EQ(lpRead->GetState() & QrvStateDirty, 0);
    }
  }
}

// Tables (15) and database tables (53) carry prompts; their
// instances travel inside the embedded folder block, with "y" for a table
// written for persistence (the Part's edge case).
TEST_F(ObjectStreamTest, PromptInstancesOfTablesTravelInTheEmbeddedFolderBlock) {
  for (int lType : {15, 53}) {
    SCOPED_TRACE(lType);
    StreamObject* lpWritten = Make(30);
    lpWritten->SetType(static_cast<EnumQRVObjectType>(lType));
    CQRVPromptInstances* lpInstances = nullptr;
    ASSERT_EQ(lpWritten->GetPromptInstancesC(&lpInstances, true, true), S_OK);
    ASSERT_NE(lpInstances, nullptr);
    const KCOMShared::CQRVReferenceKey lPrompt(MakeID(0x401), QrvTypePrompt, GUID_NULL, QrvTypeReserved, GUID_NULL, 0);
    CQRVPromptInstance* lpInstance = lpInstances->MakeInstance(lPrompt, 3);
    ASSERT_NE(lpInstance, nullptr);
    lpInstances->AttachInstance(lpInstance);
    static_cast<ICQRVPrompts*>(lpInstances)->Release();
    for (int lFlags : {static_cast<int>(QrvSourceTotalObject), static_cast<int>(QrvSourceSerializeForPersistence)}) {
      SCOPED_TRACE(lFlags);
      TextForm lForm;
      ASSERT_EQ(lpWritten->WriteToArchive(&lForm.Writer(), lFlags, nullptr), S_OK);
      lForm.Finish();
      StreamObject* lpRead = Make(31);
      lpRead->SetType(static_cast<EnumQRVObjectType>(lType));
      ASSERT_EQ(lpRead->ReadFromArchive(&lForm.Reader(), lFlags), S_OK);
      ASSERT_NE(lpRead->GetPromptInstances(), nullptr);
      ASSERT_EQ(lpRead->GetPromptInstances()->Count(), 1);
      EXPECT_EQ(lpRead->GetPromptInstances()->GetInstance(0)->GetPromptType(), 3);
    }
  }
}

TEST_F(ObjectStreamTest, PartialArchiveReadKeepsTheEarlierDirtyBit) {
  StreamObject* lpWritten = MakeFilled();
  BlockForm lForm;
  ASSERT_EQ(lpWritten->WriteToArchive(&lForm.Writer(), QrvSourceBrowser, nullptr), S_OK);
  lForm.Finish();
  StreamObject* lpRead = Make(9);
  lpRead->SetState(lpRead->GetState() | QrvStateDirty);
  // Read with the browser flag and more: only the browser part is there.
  ASSERT_EQ(lpRead->ReadFromArchive(&lForm.Reader(), QrvSourceTotalObject), S_OK);
  EXPECT_NE(lpRead->GetState() & QrvStateDirty, 0);
  EXPECT_STREQ(lpRead->GetMultilingualName().GetTranslationNV(1033).c_str(), L"Revenue");
  EXPECT_EQ(lpRead->mValue, 0);
}

struct EntryRow {
  const char* mName;
  short mServerProcess;
  bool mPersistence;
  int mVersion;  // the version the reading stream ends with
};

TEST_F(ObjectStreamTest, SaveAndLoadStream2ChooseTheFormAndVersion) {
  const EntryRow kRows[] = {
      {"client: block stream with version", 0, false, 0x90220},
      {"server, unknown client: archive form", 1, false, 0x90210},
      {"server, persistence: block stream", 1, true, 0x90220},
  };
  for (const EntryRow& lrRow : kRows) {
    SCOPED_TRACE(lrRow.mName);
    // Filled and checked as the server: a client's comments ask for rights.
    gIsServerProcess = 1;
    StreamObject* lpWritten = MakeFilled();
    gIsServerProcess = lrRow.mServerProcess;
    const int lFlags = lrRow.mPersistence ? 0x300001 : QrvSourceTotalObject;
    ICQRVWriteBlockStream* lpWrite = nullptr;
    ASSERT_EQ(KSerialization::CreateWriteBlockStream(&lpWrite), S_OK);
    ASSERT_EQ(lpWritten->SaveToStream2(lpWrite, 0, lFlags, nullptr), S_OK);
    ICQRVReadBlockStream* lpRead = nullptr;
    ASSERT_EQ(lpWrite->ToReadStream(&lpRead), S_OK);
    // A persistence stream carries its version beside the bytes.
    if (lrRow.mPersistence) lpRead->SetVersion(0x90220);
    StreamObject* lpRead2 = Make(10);
    EXPECT_EQ(lpRead2->LoadFromStream2(lpRead, lFlags), S_OK);
    LONG lVersion = -1;
    lpRead->GetVersion(&lVersion);
    EXPECT_EQ(lVersion, lrRow.mVersion);
    EXPECT_EQ(lpRead2->mValue, 4242);
    gIsServerProcess = 1;
    if (!lrRow.mPersistence) ExpectSame(lpRead2, lpWritten, lrRow.mVersion != 0x90220);
    lpRead->Release();
    lpWrite->Release();
  }
}

TEST_F(ObjectStreamTest, EntryPointArguments) {
  StreamObject* lpObject = Make();
  int lSize = -1;
  EXPECT_EQ(lpObject->SaveToStream2(nullptr, 0, QrvSourceSerializeForPersistence, nullptr), E_INVALIDARG);
  EXPECT_EQ(lpObject->LoadFromStream2(nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(lpObject->SaveToStream(nullptr, 0, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(lpObject->LoadFromStream(nullptr, 0), E_INVALIDARG);
  IStream* lpStream = nullptr;
  ASSERT_EQ(CreateStreamOnMemory(&lpStream), S_OK);
  EXPECT_EQ(lpObject->SaveToStream(lpStream, 0, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(lpObject->LoadFromStream(lpStream, 0), E_NOTIMPL);
  lpStream->Release();
  EXPECT_EQ(lpObject->GetStreamSize(nullptr, 0), E_POINTER);
  EXPECT_EQ(lpObject->GetStreamSize(&lSize, 0), E_NOTIMPL);
  EXPECT_EQ(lSize, 0);
  EXPECT_EQ(lpObject->get_EstimatedSize(nullptr), E_POINTER);
  EXPECT_EQ(lpObject->get_EstimatedSize(&lSize), S_OK);
  EXPECT_GT(lSize, 0);
  EXPECT_EQ(lpObject->WriteToArchive(nullptr, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(lpObject->ReadFromArchive(nullptr, 0), E_INVALIDARG);
}

TEST_F(ObjectStreamTest, OlderStreamWithoutVersionBlockIsReadAsArchive) {
  StreamObject* lpWritten = MakeFilled();
  // What an old-client writer leaves: the archive form, no version block.
  ICQRVWriteBlockStream* lpWrite = nullptr;
  KSerialization::CreateWriteBlockStream(&lpWrite);
  CQRVWriteBlockArchive lWriter;
  lWriter.SetStream(lpWrite);
  ASSERT_EQ(lpWritten->WriteToArchive(&lWriter, QrvSourceTotalObject, nullptr), S_OK);
  ICQRVReadBlockStream* lpRead = nullptr;
  ASSERT_EQ(lpWrite->ToReadStream(&lpRead), S_OK);
  StreamObject* lpRead2 = Make(11);
  ASSERT_EQ(lpRead2->LoadFromStream2(lpRead, QrvSourceTotalObject), S_OK);
  LONG lVersion = 0;
  lpRead->GetVersion(&lVersion);
  EXPECT_EQ(lVersion, 0x90210);
  ExpectSame(lpRead2, lpWritten, true);
  lpRead->Release();
  lpWrite->Release();
}

TEST_F(ObjectStreamTest, OnlyAskedAndLoadedPartsAreWritten) {
  StreamObject* lpWritten = MakeFilled();
  struct Row {
    int mAsked;
    int mLoaded;
    std::vector<uint16_t> mBlocks;  // top-level blocks in order
    int mPartBits;                  // of the state word
  };
  const Row kRows[] = {
      {QrvSourceBrowser, QrvStateTotalObjectLoaded, {1, 2}, QrvSourceBrowser},
      {QrvSourceBrowser | QrvSourceComments, QrvStateBrowserLoaded, {1, 2}, QrvSourceBrowser},
      {QrvSourceDefn | QrvSourceSecurity, QrvStateTotalObjectLoaded, {1, 172, 6, 144, 173, 6}, 0x41},
      {QrvSourceSerializeForPersistence, QrvStateTotalObjectLoaded, {6, 144, 173, 6}, -1},
      {QrvSourceSerializeForPersistence, QrvStateBrowserLoaded, {}, -1},
  };
  for (const Row& lrRow : kRows) {
    const int lKept = lpWritten->GetState() & ~QrvStateTotalObjectLoaded;
    lpWritten->SetState(lKept | lrRow.mLoaded);
    const std::vector<uint8_t> lBytes = WriteBlock(lpWritten, lrRow.mAsked);
    KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
    std::vector<uint16_t> lBlocks;
    int lWord = -1;
    for (uint16_t lHeader = lStream.ReadBlockHeader(); lHeader != 0; lHeader = lStream.ReadBlockHeader()) {
      lBlocks.push_back(lHeader);
      if (lHeader == 1) {
        GUID lID;
        int lType = 0;
        lStream >> lID >> lType >> lID >> lID >> lID >> lWord;
      }
      lStream.FinishReadBlock();
    }
    EXPECT_EQ(lBlocks, lrRow.mBlocks) << lrRow.mAsked;
    if (lrRow.mPartBits >= 0) {
      EXPECT_EQ(lWord & QrvSourceTotalObject, lrRow.mPartBits);
      EXPECT_NE(lWord & QrvStatePersisted, 0);
    }
  }
}

// A block stream whose state word claims every bit, no part among them.
std::vector<uint8_t> CraftedBlockStream(int iWord) {
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(1);
  lStream << MakeID(1) << static_cast<int>(QrvTypeFilter) << MakeID(2) << MakeID(3) << MakeID(4) << iWord;
  lStream << GUID_NULL;
  lStream.WriteByte(0);
  lStream << GUID_NULL;
  lStream.WriteByte(0);
  lStream << 0 << GUID_NULL;
  lStream.WriteBlockHeader(12161);
  lStream << 0;
  lStream.FinishWriteBlock(12161);
  lStream.FinishWriteBlock(1);
  return lStream.TakeBytes();
}

TEST_F(ObjectStreamTest, StateWordFromOutsideIsMasked) {
  constexpr int kWord = static_cast<int>(0xFFFFFF80u);
  constexpr int kNeverTaken = QrvStateEmbedded | QrvStateCached | QrvStateMultiThreaded | QrvStateDeletionHandled |
                              QrvStateDeleted | QrvStateCorrupt | QrvStateDirty | kBypass;
  {
    SCOPED_TRACE("block stream");
    StreamObject* lpObject = Make();
    lpObject->SetState(lpObject->GetState() & ~QrvStateTotalObjectLoaded);
    const std::vector<uint8_t> lBytes = CraftedBlockStream(kWord);
    KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
    ASSERT_EQ(lpObject->ReadObject(lStream, static_cast<EnumQRVSourceFlags>(0)), S_OK);
    EXPECT_EQ(lpObject->GetState() & kNeverTaken, 0);
    EXPECT_NE(lpObject->GetState() & QrvStatePersisted, 0);
    EXPECT_NE(lpObject->GetState() & QrvStateInstanceNotValidated, 0);
  }
  for (const FormRow& lrRow : kForms) {
    SCOPED_TRACE(lrRow.mName);
    std::unique_ptr<Form> lForm = lrRow.mMake();
    CQRVWriteArchive& lrWriter = lForm->Writer();
    lrWriter.WriteStartBlock(1);
    lrWriter.WriteChar(static_cast<wchar_t>(QrvTypeFilter + 32));
    for (unsigned i = 1; i <= 4; ++i) lrWriter.WriteID(MakeID(i));
    lrWriter.WriteLong(kWord & ~QrvStateError);
    lrWriter.WriteStartBlock(149);
    lrWriter.WriteLong(0);
    lrWriter.WriteEndBlock();
    lrWriter.WriteEndBlock();
    lForm->Finish();
    StreamObject* lpObject = Make();
    lpObject->SetState(lpObject->GetState() | kBypass);
    ASSERT_EQ(lpObject->ReadFromArchive(&lForm->Reader(), QrvSourceTotalObject), S_OK);
    EXPECT_EQ(lpObject->GetState() & kNeverTaken, 0);
    EXPECT_NE(lpObject->GetState() & QrvStatePromptsSubstituted, 0);
  }
}

TEST_F(ObjectStreamTest, EveryTruncatedBlockStreamFails) {
  StreamObject* lpWritten = MakeContainer();
  const std::vector<uint8_t> lBytes = WriteBlock(lpWritten, QrvSourceTotalObject);
  for (size_t lKeep = 0; lKeep < lBytes.size(); ++lKeep) {
    StreamObject* lpRead = MakeReader(12);
    KSerialization::ReadBlockStream lStream(lBytes.data(), lKeep);
    const HRESULT hr = lpRead->ReadObject(lStream, static_cast<EnumQRVSourceFlags>(0));
    EXPECT_EQ(hr, kReadException) << lKeep;
    static_cast<ICQRVObjectInfo*>(lpRead)->Release();
    mObjects.pop_back();
  }
}

TEST_F(ObjectStreamTest, EveryTruncatedArchiveFailsAndMarksTheObjectCorrupt) {
  for (const FormRow& lrRow : kForms) {
    SCOPED_TRACE(lrRow.mName);
    StreamObject* lpWritten = MakeContainer();
    std::unique_ptr<Form> lForm = lrRow.mMake();
    ASSERT_EQ(lpWritten->WriteToArchive(&lForm->Writer(), QrvSourceTotalObject, nullptr), S_OK);
    lForm->Finish();
    int lCorrupt = 0;
    for (size_t lKeep = 0; lKeep < lForm->Length(); ++lKeep) {
      StreamObject* lpRead = MakeReader(13);
      const int lBefore = lpRead->GetState();
      const HRESULT hr = lpRead->ReadFromArchive(&lForm->Reader(static_cast<long>(lKeep)), QrvSourceTotalObject);
      EXPECT_TRUE(FAILED(hr)) << lKeep;
      // Either nothing was taken (the outer block could not be entered) or
      // the object is marked corrupt: never a half-read object that looks whole.
      const int lAfter = lpRead->GetState();
      EXPECT_TRUE((lAfter & QrvStateCorrupt) != 0 || lAfter == lBefore) << lKeep << " " << std::hex << hr;
      if ((lAfter & QrvStateCorrupt) != 0) ++lCorrupt;
      static_cast<ICQRVObjectInfo*>(lpRead)->Release();
      mObjects.pop_back();
    }
    // The stream forms read the header before they know the end is missing.
    if (std::string(lrRow.mName) != "block") EXPECT_GT(lCorrupt, 0);
  }
}

TEST_F(ObjectStreamTest, EmbeddedMembersTravelWithTheirContainer) {
  StreamObject* lpWritten = MakeContainer();
  const GUID lMemberID = lpWritten->State()->mEmbeddedFolderPtr->GetMembers()[0]->getID();

  auto lExpectMember = [&](StreamObject* ipRead) {
    CQRVEmbeddedFolder* lpFolder = ipRead->State()->mEmbeddedFolderPtr;
    ASSERT_EQ(lpFolder->GetMembers().size(), 1u);
    CQRVObjectInfo* lpRead = lpFolder->GetMembers()[0];
    EXPECT_EQ(lpRead->getType(), QrvTypeFilter);
    EXPECT_EQ(lpRead->getID(), lMemberID);
    EXPECT_TRUE(lpRead->IsEmbedded());
    EXPECT_STREQ(lpRead->GetMultilingualName().GetTranslation(lpRead, QrvLocalePrimary).c_str(), L"inner");
    EXPECT_EQ(lpRead->GetState() & QrvStateTotalObjectLoaded, QrvStateTotalObjectLoaded);
  };
  {
    SCOPED_TRACE("block stream");
    const std::vector<uint8_t> lBytes = WriteBlock(lpWritten, QrvSourceTotalObject);
    StreamObject* lpRead = MakeReader(14);
    KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
    ASSERT_EQ(lpRead->ReadObject(lStream, static_cast<EnumQRVSourceFlags>(0)), S_OK);
    lExpectMember(lpRead);
  }
  for (const FormRow& lrRow : kForms) {
    SCOPED_TRACE(lrRow.mName);
    std::unique_ptr<Form> lForm = lrRow.mMake();
    ASSERT_EQ(lpWritten->WriteToArchive(&lForm->Writer(), QrvSourceTotalObject, nullptr), S_OK);
    lForm->Finish();
    StreamObject* lpRead = MakeReader(15);
    ASSERT_EQ(lpRead->ReadFromArchive(&lForm->Reader(), QrvSourceTotalObject), S_OK);
    lExpectMember(lpRead);
  }
}

TEST_F(ObjectStreamTest, InitialObjectReferenceIsCheckedOnArchiveRead) {
  struct Row {
    const char* mName;
    EnumQRVObjectType mType;
    unsigned mID;
    unsigned mContainerID;  // 0: null; 7: the object's own id
    EnumQRVObjectType mContainerType;
    bool mEmpty;
    int mQualities;  // of the embedded group, when not empty
  };
  const Row kRows[] = {
      {"plain", QrvTypeFilter, 0x40, 0, QrvTypeReserved, false, 0},
      {"in this object", QrvTypeFilter, 0x40, 7, QrvTypeReportDefinition, false, QrvQualitiesEmbedded},
      {"in another object", QrvTypeFilter, 0x40, 0x41, QrvTypeReportDefinition, false,
       QrvQualitiesWeak | QrvQualitiesExternalEmbedded},
      {"container id without type", QrvTypeFilter, 0x40, 0x41, QrvTypeReserved, true, 0},
      {"container type without id", QrvTypeFilter, 0x40, 0, QrvTypeReportDefinition, true, 0},
      {"no type", QrvTypeReserved, 0x40, 0, QrvTypeReserved, true, 0},
      {"null id", QrvTypeFilter, 0, 0, QrvTypeReserved, true, 0},
  };
  for (const Row& lrRow : kRows) {
    SCOPED_TRACE(lrRow.mName);
    StreamObject* lpWritten = MakeFilled();
    LeanExternalEmbeddedReference& lrRef = lpWritten->GetInitialObjectRef();
    lrRef.mType = lrRow.mType;
    lrRef.mID = lrRow.mID != 0 ? MakeID(lrRow.mID) : GUID_NULL;
    lrRef.mContainerID = lrRow.mContainerID != 0 ? MakeID(lrRow.mContainerID) : GUID_NULL;
    lrRef.mContainerType = lrRow.mContainerType;
    BlockForm lForm;
    ASSERT_EQ(lpWritten->WriteToArchive(&lForm.Writer(), QrvSourceBrowser, nullptr), S_OK);
    lForm.Finish();
    StreamObject* lpRead = Make(7);
    ASSERT_EQ(lpRead->ReadFromArchive(&lForm.Reader(), QrvSourceBrowser), S_OK);
    const LeanExternalEmbeddedReference& lrRead = lpRead->GetInitialObjectRef();
    if (lrRow.mEmpty) {
      EXPECT_EQ(lrRead.mType, QrvTypeReserved);
      EXPECT_EQ(lrRead.mID, GUID_NULL);
      EXPECT_EQ(lrRead.mContainerID, GUID_NULL);
    } else {
      EXPECT_EQ(lrRead.mID, lrRef.mID);
      EXPECT_EQ(lrRead.mContainerType, lrRow.mContainerType);
      EXPECT_EQ(lrRead.mQualities & (QrvQualitiesEmbedded | QrvQualitiesExternalEmbedded | QrvQualitiesWeak),
                lrRow.mQualities);
    }
  }
}

TEST_F(ObjectStreamTest, AccessListCountsFromOutsideAreBounded) {
  for (int lCount : {17, 1000000, -1}) {
    SCOPED_TRACE(lCount);
    {
      BlockForm lForm;
      CQRVWriteArchive& lrWriter = lForm.Writer();
      lrWriter.WriteStartBlock(1);
      lrWriter.WriteChar(static_cast<wchar_t>(QrvTypeFilter + 32));
      for (unsigned i = 1; i <= 4; ++i) lrWriter.WriteID(MakeID(i));
      lrWriter.WriteLong(QrvSourceSecurity);
      lrWriter.WriteStartBlock(149);
      lrWriter.WriteLong(0);
      lrWriter.WriteEndBlock();
      lrWriter.WriteStartBlock(172);
      lrWriter.WriteLong(lCount);
      lrWriter.WriteEndBlock();
      lrWriter.WriteEndBlock();
      lForm.Finish();
      StreamObject* lpObject = Make();
      // A negative count is an empty list; one the list cannot hold is refused.
      const HRESULT hr = lpObject->ReadFromArchive(&lForm.Reader(), QrvSourceTotalObject);
      EXPECT_EQ(SUCCEEDED(hr), lCount < 0);
      EXPECT_EQ((lpObject->GetState() & QrvStateCorrupt) != 0, lCount >= 0);
    }
    {
      // The same count in the block stream's security block.
      KSerialization::WriteBlockStream lStream;
      lStream.WriteBlockHeader(1);
      lStream << MakeID(1) << static_cast<int>(QrvTypeFilter) << MakeID(2) << MakeID(3) << MakeID(4)
              << static_cast<int>(QrvSourceSecurity);
      lStream << GUID_NULL;
      lStream.WriteByte(0);
      lStream << GUID_NULL;
      lStream.WriteByte(0);
      lStream << 0 << GUID_NULL;
      lStream.WriteBlockHeader(12161);
      lStream << 0;
      lStream.FinishWriteBlock(12161);
      lStream.FinishWriteBlock(1);
      lStream.WriteBlockHeader(172);
      lStream << true;
      lStream.WriteBlockHeader(12161);
      lStream << lCount;
      lStream.FinishWriteBlock(12161);
      lStream.FinishWriteBlock(172);
      const std::vector<uint8_t> lBytes = lStream.TakeBytes();
      StreamObject* lpObject = Make();
      KSerialization::ReadBlockStream lRead(lBytes.data(), lBytes.size());
      EXPECT_EQ(lpObject->ReadObject(lRead, static_cast<EnumQRVSourceFlags>(0)), kReadException);
    }
  }
}

TEST_F(ObjectStreamTest, CorruptArchiveHeaders) {
  struct Row {
    const char* mName;
    short mOuterBlock;
    wchar_t mTypeChar;
    HRESULT mExpected;
    bool mCorrupt;
  };
  const Row kRows[] = {
      {"another outer block", 5, static_cast<wchar_t>(QrvTypeFilter + 32), kBlockNotFound, false},
      {"another type", 1, static_cast<wchar_t>(QrvTypeMetric + 32), kWrongType, true},
      // Characters far outside the types: no arithmetic on them may overflow.
      {"lowest character", 1, static_cast<wchar_t>(INT32_MIN), kWrongType, true},
      {"highest character", 1, static_cast<wchar_t>(INT32_MAX), kWrongType, true},
      {"character below the first type", 1, static_cast<wchar_t>(31), kWrongType, true},
  };
  for (const Row& lrRow : kRows) {
    SCOPED_TRACE(lrRow.mName);
    BlockForm lForm;
    CQRVWriteArchive& lrWriter = lForm.Writer();
    lrWriter.WriteStartBlock(lrRow.mOuterBlock);
    lrWriter.WriteChar(lrRow.mTypeChar);
    for (unsigned i = 1; i <= 4; ++i) lrWriter.WriteID(MakeID(i));
    lrWriter.WriteLong(QrvSourceBrowser);
    lrWriter.WriteEndBlock();
    lForm.Finish();
    StreamObject* lpObject = Make();
    const int lBefore = lpObject->GetState();
    EXPECT_EQ(lpObject->ReadFromArchive(&lForm.Reader(), QrvSourceTotalObject), lrRow.mExpected);
    EXPECT_EQ((lpObject->GetState() & QrvStateCorrupt) != 0, lrRow.mCorrupt);
    if (!lrRow.mCorrupt) EXPECT_EQ(lpObject->GetState(), lBefore);
  }
}

// ---------------------------------------------------------------------------
// Generic tree block

TEST_F(ObjectStreamTest, GenericTreeCarriesEveryPosition) {
  StreamObject* lpWritten = MakeFilled();
  lpWritten->mTreeValue = 31;
  CQRVPromptInstances* lpInstances = nullptr;
  ASSERT_EQ(lpWritten->GetPromptInstancesC(&lpInstances, true, true), S_OK);
  KCOMShared::CQRVReferenceKey lKey(MakeID(0x60), QrvTypePrompt, GUID_NULL, QrvTypeReserved, GUID_NULL, 0);
  CQRVPromptInstance* lpInstance = lpInstances->MakeInstance(lKey, 3);
  ASSERT_NE(lpInstance, nullptr);
  lpInstance->mIsDormant = true;
  lpInstances->AttachInstance(lpInstance);
  static_cast<ICQRVPrompts*>(lpInstances)->Release();
  for (const FormRow& lrRow : kForms) {
    SCOPED_TRACE(lrRow.mName);
    std::unique_ptr<Form> lForm = lrRow.mMake();
    const int lFlags = QrvSourceDefn | QrvSourceBrowser | QrvSourceChangeJournalComments;
    ASSERT_EQ(lpWritten->WriteTreeToArchive(&lForm->Writer(), lFlags), S_OK);
    lForm->Finish();
    StreamObject* lpRead = Make(10);
    ASSERT_EQ(lpRead->ReadTreeFromArchive(&lForm->Reader(), lFlags), S_OK);
    EXPECT_EQ(lpRead->mTreeValue, 31);
    ASSERT_NE(lpRead->GetPromptInstances(), nullptr);
    ASSERT_EQ(lpRead->GetPromptInstances()->Count(), 1);
    GUID lID = GUID_NULL, lContainerID = GUID_NULL;
    EnumQRVObjectType lContainerType = QrvTypeReserved;
    int lQualities = 0;
    CQRVPromptInstance* lpRead0 = lpRead->GetPromptInstances()->GetInstance(0);
    lpRead0->GetPromptReference(lID, lContainerID, lContainerType, lQualities);
    EXPECT_EQ(lID, MakeID(0x60));
    EXPECT_EQ(lpRead0->GetPromptType(), 3);
    EXPECT_TRUE(lpRead0->mIsDormant);
    EXPECT_EQ(lpRead->GetInitialObjectRef().mID, MakeID(0x40));
    EXPECT_EQ(lpRead->GetInitialObjectRef().mType, QrvTypeFilter);
    EXPECT_STREQ(lpRead->GetMultilingualAlias().GetTranslationNV(1033).c_str(), L"Rev");
    EXPECT_STREQ(lpRead->GetMultilingualName().GetTranslationNV(1033).c_str(), L"Revenue");
    EXPECT_STREQ(lpRead->GetMultilingualDescription().GetTranslationNV(1033).c_str(), L"All the revenue");
    int lCount = 0;
    lpRead->State()->mChangeJournalCommentsPtr->Count(&lCount);
    EXPECT_EQ(lCount, 1);
  }
}

TEST_F(ObjectStreamTest, GenericTreeOfTheOlderLayoutIsReadAsTheDefinition) {
  BlockForm lForm;
  CQRVWriteArchive& lrWriter = lForm.Writer();
  // The root holds the definition's own node under key 0, tagged 0x7001.
  ASSERT_EQ(lrWriter.WriteStartBlock(313), S_OK);
  for (int lValue : {int{KGenerics::NODE_MAP}, 0, 2, 1, 0, int{KGenerics::NODE_INTEGER}, 0x7001, 77}) {
    ASSERT_EQ(lrWriter.WriteLong(lValue), S_OK);
  }
  ASSERT_EQ(lrWriter.WriteEndBlock(), S_OK);
  lForm.Finish();
  StreamObject* lpRead = Make(11);
  lpRead->GetInitialObjectRef().mID = MakeID(0x41);
  lpRead->GetInitialObjectRef().mType = QrvTypeFilter;
  ASSERT_EQ(lpRead->ReadTreeFromArchive(&lForm.Reader(), QrvSourceDefn | QrvSourceBrowser), S_OK);
  EXPECT_EQ(lpRead->mTreeValue, 77);
  // The tree carries no initial-object reference: it is reset.
  EXPECT_EQ(lpRead->GetInitialObjectRef().mID, GUID_NULL);
}

// ---------------------------------------------------------------------------
// Embedded format objects

class RecordingFormats : public CQRVFormatCollection {
 public:
  HRESULT get_Format(int, ICQRVFormat** opp) override { return *opp = nullptr, 1; }
  HRESULT get_FormatID(int, QRV_ID* opID) override { return *opID = GUID_NULL, S_OK; }
  void AddUseCount(int) override {}
  void ReleaseUseCount(int) override {}
  HRESULT SetFormat(int iIndex, ICQRVFormat* ipFormat) override {
    mSet.push_back({iIndex, ipFormat != nullptr});
    return S_OK;
  }
  std::vector<std::pair<int, bool>> mSet;
};

TEST_F(ObjectStreamTest, EmbeddedFormatsReferredToByIDAreConvertedAndRemoved) {
  StreamObject* lpObject = MakeContainer();
  CQRVEmbeddedFolder* lpFolder = lpObject->State()->mEmbeddedFolderPtr;
  const size_t lBefore = lpFolder->GetMembers().size();
  ICQRVObjectInfo* lpMember = nullptr;
  BSTR lName = SysAllocString(L"bold");
  ASSERT_EQ(lpFolder->Add(QrvTypeFormat, lName, &lpMember), S_OK);
  SysFreeString(lName);
  ASSERT_NE(lpMember, nullptr);
  CQRVObjectInfo* lpFormat = lpFolder->GetMembers().back();
  lpMember->Release();
  CQRVPropertyGroupValue* lpSets = lpFormat->GetPropertyGroupValue();
  ASSERT_NE(lpSets, nullptr);
  ASSERT_EQ(lpSets->GetProperties().insert(MakeID(0x70), 2, true, CComVariant(L"Arial"), lpFormat->GetBuffer()), S_OK);
  const GUID lFormatID = lpFormat->getID();

  FormatIndexMaps lIndices;
  FormatIDPointersMap lPointers;
  RecordingFormats lFormats;
  CQRVFormatPropertyValues lValues;
  lIndices.mByFormat.insert({lFormatID, {&lFormats, (1 << 16) | 2}});
  lPointers.mByFormat.insert({lFormatID, &lValues});
  CQRVObjectNormal* lpState = lpObject->State();
  lpState->mpFormatIndexMap = &lIndices;
  lpState->mpIDPointersMap = &lPointers;
  const HRESULT hr = lpState->hConvertFormatObjects();
  lpState->mpFormatIndexMap = nullptr;
  lpState->mpIDPointersMap = nullptr;
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(lValues.Get(2), nullptr);
  EXPECT_STREQ(lValues.Get(2), L"Arial");
  ASSERT_EQ(lFormats.mSet.size(), 1u);
  EXPECT_EQ(lFormats.mSet[0].first, 2);
  EXPECT_TRUE(lFormats.mSet[0].second);
  EXPECT_EQ(lpFolder->GetMembers().size(), lBefore);
  // With both maps empty nothing is touched.
  EXPECT_EQ(lpState->hConvertFormatObjects(), S_OK);
}

// ---------------------------------------------------------------------------
// Follow-up of a read

TEST_F(ObjectStreamTest, DocumentDefinitionGetsItsDocumentViewAfterARead) {
  for (bool lDefinition : {true, false}) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    auto* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, &mServer);
    CComObjectFirstClass<CQRVDocumentDefinition>* lpDocument = nullptr;
    CComObjectFirstClass<CQRVDocumentDefinition>::CreateInstance(&lpDocument, lpState);
    lpDocument->LeanObjectInit();
    lpDocument->AddRef();
    lpDocument->SetLoadState(lDefinition ? QrvStateTotalObjectLoaded : QrvStateBrowserLoaded);
    EXPECT_EQ(hStreamAfterRead(lpDocument), S_OK);
    EXPECT_EQ(lpDocument->mDocumentView.mExists, lDefinition);
    if (lDefinition) {
      EXPECT_EQ(lpDocument->mDocumentView.mWidth, 1024);
      EXPECT_EQ(lpDocument->mDocumentView.mHeight, 768);
      EXPECT_EQ(lpDocument->mDocumentView.mDensity, 0);
      EXPECT_EQ(lpDocument->mDocumentView.mOrientation, 2);
      EXPECT_TRUE(lpDocument->mDocumentView.mHasDefaultName);
    }
    static_cast<ICQRVObjectInfo*>(lpDocument)->Release();
  }
}

}  // namespace
}  // namespace objectstream_test
