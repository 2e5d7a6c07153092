// The mobile form (round trips in the user's locale, the identity block taken
// from outside, truncated input) and the client binary form of stand-alone
// and embedded objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KCOMShared/BinaryContext.h"
#include "KSerialization/BlockStream.h"
#include "KSerialization/BlockStreamFaces.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVBlockStream.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVCOMException.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVProperty/PropertySetNumbers.h"
#include "QRVSource/ObjectServer.h"
#include "StateObjectDouble.h"

namespace objectmobile_test {
namespace {

GUID MakeID(unsigned iValue) { return GUID{iValue, 0x6B2C, 0x11F0, {0x82, 0, 0, 0, 0, 0, 0, 0x29}}; }

constexpr HRESULT kReadException = static_cast<HRESULT>(0x80041F8F);
constexpr HRESULT kWrongType = static_cast<HRESULT>(0x80041105);
constexpr int kFrench = 1036;
constexpr int kEnglish = 1033;

// A first-class class with a definition of its own in both forms.
class MobileObject : public CQRVObjectInfo {
 public:
  explicit MobileObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeReportDefinition, ipBase) {}
  const IID& HolderContextGetIID() override { return IID_IQRVObjectInfo; }
  void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*, EnumQRVSourceFlags) override {
    irStream << mValue;
  }
  void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, EnumQRVSourceFlags) override {
    irStream >> mValue;
  }
  HRESULT SaveDefnToBinary(KCOMShared::BinaryContext&, KSerialization::WriteBlockStream& irStream,
                           int iFlag) override {
    irStream << mValue << iFlag;
    return S_OK;
  }
  CQRVObjectNormal* State() { return static_cast<CQRVObjectNormal*>(GetObjectBase()); }
  CQRVEmbeddedFolder* Folder() { return State()->mEmbeddedFolderPtr; }
  int mValue = 0;
};

class ObjectMobileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    // Not a project source: the user sees French, every locale is supported.
    mServer.SetContentSource(&mContent);
    mServer.mMetadataLocale = kFrench;
  }
  void TearDown() override {
    for (MobileObject* lpObject : mObjects) static_cast<ICQRVObjectInfo*>(lpObject)->Release();
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(mServer.mReferences, 0);
    ObjectServer::gModuleMainPtr.Detach();
  }

  // A stand-alone object without a repository, every part loaded and clean,
  // English as its primary locale.
  MobileObject* Make(unsigned iID, EnumQRVObjectType iType = QrvTypeReportDefinition) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    auto* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, &mServer);
    CComObjectFirstClass<MobileObject>* lpObject = nullptr;
    CComObjectFirstClass<MobileObject>::CreateInstance(&lpObject, lpState);
    lpObject->SetType(iType);
    lpObject->SetID(MakeID(iID));
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->SetLoadState(QrvStateTotalObjectLoaded);
    lpState->mPrimaryLocale = kEnglish;
    mObjects.push_back(lpObject);
    return lpObject;
  }

  // Names in French and English, every browser field set, a definition and
  // one embedded member.
  MobileObject* MakeFilled() {
    MobileObject* lpObject = Make(7);
    CQRVObjectNormal* lpState = lpObject->State();
    KBase::Buffer* lpBuffer = lpObject->GetBuffer();
    lpObject->GetMultilingualName().SetTranslationNV(kEnglish, L"Revenue", lpBuffer);
    lpObject->GetMultilingualName().SetTranslationNV(kFrench, L"Chiffre", lpBuffer);
    lpObject->GetMultilingualDescription().SetTranslationNV(kFrench, L"Tout le chiffre", lpBuffer);
    lpState->mAbbreviation = L"RV";
    lpState->mIconPath = L"icons/rev.png";
    lpState->mIsHidden = true;
    lpState->mCreationTime = 45000.25;
    lpState->mModificationTime = 45001.5;
    lpState->mParentID = MakeID(0x20);
    lpState->mSubType = static_cast<EnumQRVSubTypes>(0x0E01);
    lpState->mViewMedia = static_cast<EnumQRVViewMedia>(5);
    lpObject->mValue = 4242;
    ICQRVObjectInfo* lpMember = nullptr;
    CComBSTR lName(L"inner");
    EXPECT_EQ(lpObject->Folder()->Add(QrvTypeFilter, lName, &lpMember), S_OK);
    if (lpMember != nullptr) lpMember->Release();
    lpObject->SetState(lpObject->GetState() & ~QrvStateDirty);
    return lpObject;
  }

  static std::vector<uint8_t> WriteMobile(MobileObject* ipObject, int iFlags) {
    KSerialization::WriteBlockStream lStream;
    EXPECT_EQ(ipObject->WriteMobileObject(lStream, nullptr, static_cast<EnumQRVSourceFlags>(iFlags)), S_OK);
    return lStream.TakeBytes();
  }
  static HRESULT ReadMobile(MobileObject* ipObject, const std::vector<uint8_t>& irBytes, size_t iKeep,
                            int iFlags = 0) {
    KSerialization::ReadBlockStream lStream(irBytes.data(), iKeep);
    return ipObject->ReadMobileObject(lStream, nullptr, static_cast<EnumQRVSourceFlags>(iFlags));
  }
  static HRESULT ReadMobile(MobileObject* ipObject, const std::vector<uint8_t>& irBytes) {
    return ReadMobile(ipObject, irBytes, irBytes.size());
  }

  CQRVContentServer mContent;
  QRVObjectTesting::LocalObjectServer mServer;
  std::vector<MobileObject*> mObjects;
};

std::wstring Text(const KBase::String& irText) { return std::wstring(irText.c_str()); }

TEST_F(ObjectMobileTest, RoundTripCarriesTheUsersNamesAndEveryPart) {
  MobileObject* lpWritten = MakeFilled();
  const std::vector<uint8_t> lBytes = WriteMobile(lpWritten, QrvSourceBrowser | QrvSourceDefn);
  MobileObject* lpRead = Make(8);
  lpRead->SetState(lpRead->GetState() & ~QrvStateTotalObjectLoaded);
  ASSERT_EQ(ReadMobile(lpRead, lBytes), S_OK);

  EXPECT_EQ(lpRead->getID(), MakeID(7));
  // The parts the stream names (a definition brings its dependents along).
  EXPECT_EQ(lpRead->GetState() & QrvStateTotalObjectLoaded & ~QrvStateDependentsLoaded, QrvSourceBrowser | QrvSourceDefn);
  // One text each, in the user's locale; the reader had no primary text, so
  // the French one stands for it too.
  EXPECT_EQ(Text(lpRead->GetMultilingualName().GetTranslationNV(kFrench)), L"Chiffre");
  EXPECT_EQ(Text(lpRead->GetMultilingualName().GetTranslationNV(kEnglish)), L"Chiffre");
  EXPECT_EQ(Text(lpRead->GetMultilingualDescription().GetTranslationNV(kFrench)), L"Tout le chiffre");
  CQRVObjectNormal* lpState = lpRead->State();
  CQRVObjectNormal* lpSource = lpWritten->State();
  EXPECT_EQ(lpState->mIsHidden, lpSource->mIsHidden);
  EXPECT_EQ(lpState->mParentID, lpSource->mParentID);
  EXPECT_EQ(lpState->mCreationTime, lpSource->mCreationTime);
  EXPECT_EQ(lpState->mModificationTime, lpSource->mModificationTime);
  EXPECT_EQ(lpState->mAbbreviation, lpSource->mAbbreviation);
  EXPECT_EQ(lpState->mIconPath, lpSource->mIconPath);
  EXPECT_EQ(lpRead->mValue, 4242);
  // The embedded member, with its name in the user's locale.
  ASSERT_EQ(lpRead->Folder()->GetMembers().size(), 1u);
  CQRVObjectInfo* lpMember = lpRead->Folder()->GetMembers()[0];
  CQRVObjectInfo* lpSourceMember = lpWritten->Folder()->GetMembers()[0];
  EXPECT_TRUE(lpMember->IsEmbedded());
  EXPECT_EQ(lpMember->getID(), lpSourceMember->getID());
  EXPECT_EQ(lpMember->getType(), QrvTypeFilter);
  EXPECT_EQ(Text(lpMember->GetMultilingualName().GetEffectiveTranslation(lpMember, nullptr)), L"inner");
  EXPECT_EQ(lpRead->GetState() & QrvStateCorrupt, 0);
}

// The property values and the prompt instances travel in their
// mobile forms, not in their block-stream forms.
TEST_F(ObjectMobileTest, PropertyValuesAndPromptInstancesTravelInTheirMobileForms) {
  MobileObject* lpWritten = MakeFilled();
  const GUID lSet = MakeID(0x300);
  CQRVPropertyGroupValue* lpValues = lpWritten->GetPropertyGroupValue();
  ASSERT_NE(lpValues, nullptr);
  lpValues->GetProperties().insert(lSet, 3, true, CComVariant(42, VT_I4), lpWritten->GetBuffer());
  lpValues->GetProperties().insert(lSet, 5, true, CComVariant(L"five"), lpWritten->GetBuffer());
  CQRVPromptInstances* lpInstances = lpWritten->GetPromptInstances();
  ASSERT_NE(lpInstances, nullptr);
  const KCOMShared::CQRVReferenceKey lPrompt(MakeID(0x400), QrvTypePrompt, GUID_NULL, QrvTypeReserved, GUID_NULL, 0);
  CQRVPromptInstance* lpInstance = lpInstances->MakeInstance(lPrompt, 2);
  ASSERT_NE(lpInstance, nullptr);
  lpInstance->mIsDormant = true;
  lpInstances->AttachInstance(lpInstance);
  const std::vector<uint8_t> lBytes = WriteMobile(lpWritten, QrvSourceBrowser | QrvSourceDefn);

  // The layout, read by hand.
  KSerialization::ReadBlockStream lIn(lBytes.data(), lBytes.size());
  ASSERT_EQ(lIn.ReadBlockHeader(), 1);
  lIn.FinishReadBlock();
  ASSERT_EQ(lIn.ReadBlockHeader(), 2);
  std::wstring lText;
  lIn >> lText >> lText;  // name, description
  int lSets = 0, lNumber = 0, lCount = 0, lProperty = 0, lInt = 0;
  unsigned short lType = 0;
  lIn >> lSets >> lNumber >> lCount;
  EXPECT_EQ(lSets, 1);
  EXPECT_EQ(lNumber, QRVPropertySetNumbers::LookupSystemPropertySetByID(lSet));
  EXPECT_EQ(lCount, 2);
  lIn >> lProperty >> lType >> lInt;
  EXPECT_EQ(lProperty, 3);
  EXPECT_EQ(lType, VT_I4);
  EXPECT_EQ(lInt, 42);
  lIn >> lProperty >> lType >> lText;
  EXPECT_EQ(lProperty, 5);
  EXPECT_EQ(lType, VT_BSTR);
  EXPECT_EQ(lText, L"five");
  lIn.FinishReadBlock();  // the browser fields follow
  ASSERT_EQ(lIn.ReadBlockHeader(), 144);
  ASSERT_EQ(lIn.ReadBlockHeader(), 12161);
  lIn >> lCount;
  EXPECT_EQ(lCount, 1);
  ASSERT_EQ(lIn.ReadBlockHeader(), 12161);
  GUID lID = GUID_NULL, lContainer = GUID_NULL;
  int lPromptType = 0, lContainerType = 0, lQualities = 0, lUses = 0, lReuse = 0;
  bool lMerged = true, lDormant = false;
  std::wstring lTitle, lMeaning;
  lIn >> lPromptType >> lID >> lContainer >> lContainerType >> lQualities >> lUses >> lReuse >> lMerged >> lDormant >>
      lTitle >> lMeaning;
  EXPECT_EQ(lPromptType, 2);
  EXPECT_EQ(lID, MakeID(0x400));
  EXPECT_TRUE(lDormant);
  EXPECT_FALSE(lMerged);
  EXPECT_FALSE(lIn.MoreDataInBlock());

  // And back.
  MobileObject* lpRead = Make(9);
  ASSERT_EQ(ReadMobile(lpRead, lBytes), S_OK);
  CComVariant* lpValue = nullptr;
  ASSERT_EQ(lpRead->GetPropertyGroupValue()->GetProperties().find(lSet, 3, &lpValue), 1);
  EXPECT_EQ(lpValue->vt, VT_I4);
  EXPECT_EQ(lpValue->lVal, 42);
  ASSERT_EQ(lpRead->GetPropertyGroupValue()->GetProperties().find(lSet, 5, &lpValue), 1);
  EXPECT_EQ(std::wstring(lpValue->bstrVal), L"five");
  ASSERT_NE(lpRead->GetPromptInstances(), nullptr);
  ASSERT_EQ(lpRead->GetPromptInstances()->Count(), 1);
  CQRVPromptInstance* lpReadInstance = lpRead->GetPromptInstances()->GetInstance(0);
  EXPECT_EQ(lpReadInstance->GetPromptType(), 2);
  EXPECT_TRUE(lpReadInstance->mIsDormant);
}

TEST_F(ObjectMobileTest, ComStreamEntriesReachTheSameForm) {
  MobileObject* lpWritten = MakeFilled();
  ICQRVWriteBlockStream* lpOut = nullptr;
  ASSERT_EQ(KSerialization::CreateWriteBlockStream(&lpOut), S_OK);
  EXPECT_EQ(lpWritten->SaveToMobileStream(lpOut, QrvSourceBrowser | QrvSourceDefn, nullptr), S_OK);
  KSerialization::WriteBlockStream* lpRaw = nullptr;
  lpOut->GetStream(&lpRaw);
  std::vector<uint8_t> lBytes(lpRaw->GetData(), lpRaw->GetData() + lpRaw->GetSize());
  lpOut->Release();
  EXPECT_EQ(lBytes, WriteMobile(lpWritten, QrvSourceBrowser | QrvSourceDefn));

  ICQRVReadBlockStream* lpIn = nullptr;
  ASSERT_EQ(KSerialization::CreateReadBlockStream(lBytes.data(), lBytes.size(), &lpIn), S_OK);
  MobileObject* lpRead = Make(8);
  EXPECT_EQ(lpRead->LoadFromMobileStream(lpIn, 0, nullptr), S_OK);
  lpIn->Release();
  EXPECT_EQ(lpRead->mValue, 4242);
  EXPECT_EQ(lpRead->LoadFromMobileStream(nullptr, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(lpRead->SaveToMobileStream(nullptr, 0, nullptr), E_INVALIDARG);
}

TEST_F(ObjectMobileTest, WriterSendsThePrimaryTextWhenTheUserHasNone) {
  MobileObject* lpObject = Make(7);
  KBase::Buffer* lpBuffer = lpObject->GetBuffer();
  lpObject->GetMultilingualName().SetTranslationNV(kEnglish, L"Revenue", lpBuffer);
  const std::vector<uint8_t> lBytes = WriteMobile(lpObject, QrvSourceBrowser);
  KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
  ASSERT_EQ(lStream.ReadBlockHeader(), 1);
  GUID lID;
  int lType = 0, lWord = 0;
  lStream >> lID >> lType >> lWord;
  EXPECT_EQ(lID, MakeID(7));
  EXPECT_EQ(lType, static_cast<int>(QrvTypeReportDefinition));
  EXPECT_EQ(lWord, QrvSourceBrowser);
  lStream.FinishReadBlock();
  ASSERT_EQ(lStream.ReadBlockHeader(), 2);
  EXPECT_EQ(lStream.ReadWString(), L"Revenue");
  EXPECT_EQ(lStream.ReadWString(), L"");
}

TEST_F(ObjectMobileTest, ReaderStoresEachTextUnderTheUsersLocale) {
  struct Row {
    const char* mName;
    EnumQRVObjectType mType;
    const wchar_t* mPrimaryBefore;  // null: none
    const wchar_t* mText;
    const wchar_t* mFrenchAfter;  // null: none
    const wchar_t* mEnglishAfter;
  };
  const Row kRows[] = {
      {"primary missing: stored under both", QrvTypeReportDefinition, nullptr, L"Nom", L"Nom", L"Nom"},
      {"primary kept", QrvTypeReportDefinition, L"Name", L"Nom", L"Nom", L"Name"},
      {"shortcut: user's locale only", QrvTypeShortcut, nullptr, L"Nom", L"Nom", nullptr},
      {"empty text removes", QrvTypeReportDefinition, L"Name", L"", nullptr, L"Name"},
  };
  for (const Row& lrRow : kRows) {
    SCOPED_TRACE(lrRow.mName);
    MobileObject* lpSource = Make(20, lrRow.mType);
    lpSource->GetMultilingualName().SetTranslationNV(kFrench, lrRow.mText, lpSource->GetBuffer());
    const std::vector<uint8_t> lBytes = WriteMobile(lpSource, QrvSourceBrowser);
    MobileObject* lpRead = Make(21, lrRow.mType);
    KBase::Buffer* lpBuffer = lpRead->GetBuffer();
    lpRead->GetMultilingualName().SetTranslationNV(kFrench, L"old", lpBuffer);
    if (lrRow.mPrimaryBefore != nullptr)
      lpRead->GetMultilingualName().SetTranslationNV(kEnglish, lrRow.mPrimaryBefore, lpBuffer);
    ASSERT_EQ(ReadMobile(lpRead, lBytes), S_OK);
    LeanMultilingualString& lrName = lpRead->GetMultilingualName();
    EXPECT_EQ(lrName.HasTranslationNV(kFrench), lrRow.mFrenchAfter != nullptr);
    if (lrRow.mFrenchAfter != nullptr) {
      EXPECT_EQ(Text(lrName.GetTranslationNV(kFrench)), lrRow.mFrenchAfter);
    }
    EXPECT_EQ(lrName.HasTranslationNV(kEnglish), lrRow.mEnglishAfter != nullptr);
    if (lrRow.mEnglishAfter != nullptr) {
      EXPECT_EQ(Text(lrName.GetTranslationNV(kEnglish)), lrRow.mEnglishAfter);
    }
  }
}

TEST_F(ObjectMobileTest, ReadNeverChangesTheDirtyBit) {
  MobileObject* lpWritten = MakeFilled();
  const std::vector<uint8_t> lBytes = WriteMobile(lpWritten, QrvSourceBrowser | QrvSourceDefn);
  // Whole, and cut short after the embedded member was made.
  for (size_t lKeep : {lBytes.size(), lBytes.size() - 4}) {
    for (bool lDirty : {false, true}) {
      MobileObject* lpRead = Make(8);
      lpRead->SetState(lDirty ? lpRead->GetState() | QrvStateDirty : lpRead->GetState() & ~QrvStateDirty);
      EXPECT_EQ(ReadMobile(lpRead, lBytes, lKeep), lKeep == lBytes.size() ? S_OK : kReadException);
      EXPECT_EQ((lpRead->GetState() & QrvStateDirty) != 0, lDirty);
    }
  }
}

TEST_F(ObjectMobileTest, AnotherTypeIsRefusedAndLeavesTheObjectAsItWas) {
  MobileObject* lpWritten = MakeFilled();
  lpWritten->SetType(QrvTypeFilter);
  const std::vector<uint8_t> lBytes = WriteMobile(lpWritten, QrvSourceBrowser | QrvSourceDefn);
  MobileObject* lpRead = Make(8);
  lpRead->GetMultilingualName().SetTranslationNV(kFrench, L"mine", lpRead->GetBuffer());
  const int lState = lpRead->GetState();
  EXPECT_EQ(ReadMobile(lpRead, lBytes), kWrongType);
  EXPECT_EQ(lpRead->getType(), QrvTypeReportDefinition);
  EXPECT_EQ(lpRead->getID(), MakeID(8));
  EXPECT_EQ(lpRead->GetState(), lState);
  EXPECT_EQ(Text(lpRead->GetMultilingualName().GetTranslationNV(kFrench)), L"mine");
  EXPECT_EQ(lpRead->mValue, 0);
  EXPECT_TRUE(lpRead->Folder()->GetMembers().empty());
}

TEST_F(ObjectMobileTest, IdentityBlockGivesOnlyPartBits) {
  // Every bit but the parts: none may reach the object.
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(1);
  lStream << MakeID(9) << static_cast<int>(QrvTypeReportDefinition) << ~QrvSourceTotalObject;
  lStream.FinishWriteBlock(1);
  const std::vector<uint8_t> lBytes = lStream.TakeBytes();
  MobileObject* lpRead = Make(8);
  lpRead->SetState(lpRead->GetState() & ~QrvStateTotalObjectLoaded);
  const int lBefore = lpRead->GetState();
  ASSERT_EQ(ReadMobile(lpRead, lBytes), S_OK);
  EXPECT_EQ(lpRead->GetState(), lBefore);
  EXPECT_EQ(lpRead->GetState() & static_cast<int>(QrvStateBypassWriteAccessCheck), 0);
  EXPECT_FALSE(lpRead->IsEmbedded());
  EXPECT_EQ(lpRead->GetState() & QrvStateCorrupt, 0);
}

TEST_F(ObjectMobileTest, EveryTruncationIsAnError) {
  MobileObject* lpWritten = MakeFilled();
  const std::vector<uint8_t> lBytes = WriteMobile(lpWritten, QrvSourceBrowser | QrvSourceDefn);
  ASSERT_GT(lBytes.size(), 40u);
  for (size_t lKeep = 0; lKeep < lBytes.size(); ++lKeep) {
    SCOPED_TRACE(lKeep);
    MobileObject* lpRead = Make(8);
    EXPECT_EQ(ReadMobile(lpRead, lBytes, lKeep), kReadException);
    static_cast<ICQRVObjectInfo*>(lpRead)->Release();
    mObjects.pop_back();
  }
}

TEST_F(ObjectMobileTest, EmbeddedStateHalfHasNoMobileFormOfItsOwn) {
  MobileObject* lpObject = MakeFilled();
  CQRVObjectBase* lpMemberState = lpObject->Folder()->GetMembers()[0]->GetObjectBase();
  KSerialization::WriteBlockStream lOut;
  try {
    lpMemberState->WriteMobileObject(lOut, nullptr, QrvSourceBrowser);
    ADD_FAILURE() << "no exception";
  } catch (const QRVCOMException& irError) {
    EXPECT_EQ(irError.GetResultCode(), E_NOTIMPL);
  }
  KSerialization::ReadBlockStream lIn;
  try {
    lpMemberState->ReadMobileObject(lIn, nullptr, QrvSourceBrowser);
    ADD_FAILURE() << "no exception";
  } catch (const QRVCOMException& irError) {
    EXPECT_EQ(irError.GetResultCode(), E_NOTIMPL);
  }
}

// ---------------------------------------------------------------------------
// Client binary form

struct BinaryInfo {
  GUID mID = GUID_NULL;
  int mType = 0;
  GUID mContainerID = GUID_NULL;
  std::wstring mName;
  int mSubType = 0;
  int mViewMedia = 0;
  bool mHasDescription = false;
  std::wstring mDescription;
  int mValue = 0;
  int mFlag = 0;
};

BinaryInfo ReadBinary(const KSerialization::WriteBlockStream& irOut) {
  BinaryInfo lInfo;
  KSerialization::ReadBlockStream lIn(irOut.GetData(), irOut.GetSize());
  EXPECT_EQ(lIn.ReadBlockHeader(), 14);
  EXPECT_EQ(lIn.ReadBlockHeader(), 15);
  lIn >> lInfo.mID >> lInfo.mType >> lInfo.mContainerID;
  lInfo.mName = lIn.ReadWString();
  lIn >> lInfo.mSubType >> lInfo.mViewMedia;
  lInfo.mHasDescription = lIn.MoreDataInBlock();
  if (lInfo.mHasDescription) lInfo.mDescription = lIn.ReadWString();
  EXPECT_FALSE(lIn.MoreDataInBlock());
  lIn.FinishReadBlock();
  EXPECT_EQ(lIn.ReadBlockHeader(), 16);
  // The type's own part; the member's class has none.
  if (lIn.MoreDataInBlock()) lIn >> lInfo.mValue >> lInfo.mFlag;
  EXPECT_FALSE(lIn.MoreDataInBlock());
  lIn.FinishReadBlock();
  EXPECT_FALSE(lIn.MoreDataInBlock());
  lIn.FinishReadBlock();
  EXPECT_TRUE(lIn.IsEnd());
  return lInfo;
}

TEST_F(ObjectMobileTest, BinaryFormOfAStandAloneObject) {
  MobileObject* lpObject = MakeFilled();
  KSerialization::WriteBlockStream lOut;
  CComObjectOwned<KCOMShared::BinaryContext> lContext(lOut, nullptr, kFrench);
  const int lStateBefore = lpObject->GetState();
  ASSERT_EQ(static_cast<ICQRVObjectInfo*>(lpObject)->SaveToBinary(&lContext, 3), S_OK);
  EXPECT_EQ(lpObject->GetState(), lStateBefore);
  const BinaryInfo lInfo = ReadBinary(lOut);
  EXPECT_EQ(lInfo.mID, MakeID(7));
  EXPECT_EQ(lInfo.mType, static_cast<int>(QrvTypeReportDefinition));
  EXPECT_EQ(lInfo.mContainerID, GUID_NULL);
  EXPECT_EQ(lInfo.mName, L"Chiffre");
  EXPECT_EQ(lInfo.mSubType, 0x0E01);
  EXPECT_EQ(lInfo.mViewMedia, 5);
  EXPECT_TRUE(lInfo.mHasDescription);
  EXPECT_EQ(lInfo.mDescription, L"Tout le chiffre");
  EXPECT_EQ(lInfo.mValue, 4242);
  EXPECT_EQ(lInfo.mFlag, 3);

  // The context's locale chooses the texts.
  KSerialization::WriteBlockStream lEnglishOut;
  CComObjectOwned<KCOMShared::BinaryContext> lEnglish(lEnglishOut, nullptr, kEnglish);
  ASSERT_EQ(static_cast<ICQRVObjectInfo*>(lpObject)->SaveToBinary(&lEnglish, 0), S_OK);
  EXPECT_EQ(ReadBinary(lEnglishOut).mName, L"Revenue");
}

TEST_F(ObjectMobileTest, BinaryFormOfAnEmbeddedObject) {
  MobileObject* lpObject = MakeFilled();
  CQRVObjectInfo* lpMember = lpObject->Folder()->GetMembers()[0];
  KSerialization::WriteBlockStream lOut;
  CComObjectOwned<KCOMShared::BinaryContext> lContext(lOut, nullptr, kFrench);
  ASSERT_EQ(static_cast<ICQRVObjectInfo*>(lpMember)->SaveToBinary(&lContext, 0), S_OK);
  const BinaryInfo lInfo = ReadBinary(lOut);
  EXPECT_EQ(lInfo.mID, lpMember->getID());
  EXPECT_EQ(lInfo.mType, static_cast<int>(QrvTypeFilter));
  EXPECT_EQ(lInfo.mContainerID, MakeID(7));
  EXPECT_EQ(lInfo.mName, L"inner");
  EXPECT_EQ(lInfo.mSubType, lpMember->GetSubTypeFromDefn());
  EXPECT_EQ(lInfo.mViewMedia, 0);
  EXPECT_FALSE(lInfo.mHasDescription);
}

TEST_F(ObjectMobileTest, BinaryFormRefusals) {
  MobileObject* lpObject = MakeFilled();
  ICQRVObjectInfo* lpFace = lpObject;
  EXPECT_EQ(lpFace->SaveToBinary(nullptr, 0), E_INVALIDARG);
  // Some other object is no binary context.
  EXPECT_EQ(lpFace->SaveToBinary(static_cast<ICQRVObjectInfo*>(Make(9)), 0), E_INVALIDARG);
  KSerialization::WriteBlockStream lOut, lOther;
  CComObjectOwned<KCOMShared::BinaryContext> lContext(lOut, nullptr, kFrench);
  EXPECT_EQ(lpObject->SaveToBinary(lContext, lOther, 0), E_INVALIDARG);
  // The checks come first: a deleted object writes nothing.
  lpObject->SetState(lpObject->GetState() | QrvStateDeleted);
  EXPECT_TRUE(FAILED(lpFace->SaveToBinary(&lContext, 0)));
  EXPECT_EQ(lOut.GetSize(), 0u);
  lpObject->SetState(lpObject->GetState() & ~QrvStateDeleted);
}

}  // namespace
}  // namespace objectmobile_test
