// The embedded folder on a real stand-alone container: lookups, adding,
// deletion with dependants, the needed members, and the block-stream reader
// with input that does not fit the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <set>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KSerialization/BlockStream.h"
#include "KSerialization/BlockStreamFaces.h"
#include "QRVIncludes/ICQRVCollection.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVSerialize/QRVBlockArchive.h"
#include "XMLDOM/XMLDOM.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVCOMException.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectNormal.h"
#include "ReferenceObjectDouble.h"

namespace embeddedfolder_test {
namespace {

using QRVObjectTesting::RefID;
using Wrapped = CComObjectFirstClass<QRVObjectTesting::ReferenceObject>;

const HRESULT kIndexOutOfRange = QRV_HR(0x80041018);
const HRESULT kBadItemSpec = QRV_HR(0x8004101A);
const HRESULT kNotFound = QRV_HR(0x8004101B);
const HRESULT kDeleteDepObj = QRV_HR(0x80041015);
const HRESULT kWrongType = QRV_HR(0x80041105);
const HRESULT kInvalidEmbeddedType = QRV_HR(0x8004114D);

class EmbeddedFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.SetContentSource(&mContent);
    mServer.mIsProjectSource = true;
    mServer.mProjectID = RefID(0x100);
    mpContainer = Container(1);
    mpFolder = FolderOf(mpContainer);
  }
  void TearDown() override {
    for (Wrapped* lpContainer : mContainers) {
      lpContainer->mReferences.clear();
      lpContainer->Release();
    }
    EXPECT_EQ(mServer.mReferences, 0);
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }

  // A stand-alone report definition with every part loaded, released by the fixture.
  Wrapped* Container(unsigned iID) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    auto* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, &mServer);
    Wrapped* lpContainer = nullptr;
    Wrapped::CreateInstance(&lpContainer, lpState);
    lpContainer->SetType(QrvTypeReportDefinition);
    lpContainer->SetID(RefID(iID));
    lpContainer->LeanObjectInit();
    lpContainer->AddRef();
    lpContainer->SetState(lpContainer->GetState() | QrvStateTotalObjectLoaded);
    mContainers.push_back(lpContainer);
    return lpContainer;
  }
  static CQRVEmbeddedFolder* FolderOf(Wrapped* ipContainer) {
    return static_cast<CQRVObjectNormal*>(ipContainer->GetObjectBase())->mEmbeddedFolderPtr;
  }
  // A member that can hold references, appended the way a reader appends.
  Wrapped* Member(unsigned iID, EnumQRVObjectType iType = QrvTypeMetric, Wrapped* ipContainer = nullptr,
                  const wchar_t* ipName = nullptr) {
    Wrapped* lpContainer = ipContainer != nullptr ? ipContainer : mpContainer;
    auto* lpState = new (lpContainer->GetBuffer()) CQRVObjectEmbedded(lpContainer);
    Wrapped* lpMember = nullptr;
    Wrapped::CreateInstance(&lpMember, lpState);
    lpMember->SetType(iType);
    lpMember->SetID(RefID(iID));
    lpMember->LeanObjectInit();
    lpMember->SetState(lpMember->GetState() | QrvStateTotalObjectLoaded);
    if (ipName != nullptr) lpMember->GetMultilingualName().SetTranslationNV(1033, ipName, lpContainer->GetBuffer());
    FolderOf(lpContainer)->GetMembers().push_back(lpMember);
    lpContainer->SetState(lpContainer->GetState() | QrvStateContainer);
    return lpMember;
  }
  static std::wstring NameOf(CQRVObjectInfo* ipMember) {
    return ipMember->GetMultilingualName().GetTranslationNV(1033).c_str();
  }
  // An internal embedded reference from one object to a member.
  static void Refer(QRVObjectTesting::ReferenceObject* ipFrom, CQRVObjectInfo* ipTo, int iQualities = QrvReferenceStrong) {
    KCOMShared::CQRVReferenceKey lKey;
    ASSERT_EQ(lKey.AssignObject(static_cast<ICQRVObjectInfo*>(ipTo)), S_OK);
    lKey.mQualities = iQualities;
    ipFrom->mReferences.push_back(lKey);
  }
  std::vector<GUID> IDs(CQRVEmbeddedFolder* ipFolder = nullptr) {
    std::vector<GUID> lIDs;
    for (CQRVObjectInfo* lpMember : (ipFolder != nullptr ? ipFolder : mpFolder)->GetMembers()) {
      lIDs.push_back(lpMember->getID());
    }
    return lIDs;
  }

  CQRVContentServer mContent;
  QRVObjectTesting::LocalObjectServer mServer;
  std::vector<Wrapped*> mContainers;
  Wrapped* mpContainer = nullptr;
  CQRVEmbeddedFolder* mpFolder = nullptr;
};

TEST_F(EmbeddedFolderTest, AddTakesOnlyEmbeddableTypes) {
  struct Case {
    EnumQRVObjectType mType;
    HRESULT mResult;
  } const lCases[] = {{QrvTypeMetric, S_OK}, {QrvTypeFilter, S_OK}, {static_cast<EnumQRVObjectType>(8), kInvalidEmbeddedType}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mType);
    const size_t lBefore = mpFolder->GetMembers().size();
    ICQRVObjectInfo* lpNew = nullptr;
    EXPECT_EQ(mpFolder->Add(c.mType, nullptr, &lpNew), c.mResult);
    EXPECT_EQ(mpFolder->GetMembers().size(), lBefore + (c.mResult == S_OK ? 1 : 0));
    EXPECT_EQ(lpNew != nullptr, c.mResult == S_OK);
    if (lpNew != nullptr) lpNew->Release();
  }
  EXPECT_NE(mpContainer->GetState() & QrvStateContainer, 0);
  EXPECT_NE(mpContainer->GetState() & QrvStateDirty, 0);
}

TEST_F(EmbeddedFolderTest, LookupsByIdAndByPositionCountFromOppositeEnds) {
  Wrapped* lpFirst = Member(10);
  Member(11);
  Wrapped* lpLast = Member(10);
  ICQRVObjectInfo* lpFound = nullptr;
  ASSERT_EQ(mpFolder->FindObject(RefID(10), QrvTypeReserved, &lpFound), S_OK);
  EXPECT_EQ(lpFound, static_cast<ICQRVObjectInfo*>(lpLast));
  lpFound->Release();
  EXPECT_EQ(mpFolder->FindObject(RefID(10), QrvTypeFilter, &lpFound), kWrongType);
  EXPECT_EQ(mpFolder->FindObject(RefID(99), QrvTypeReserved, &lpFound), S_OK);
  EXPECT_EQ(lpFound, nullptr);

  struct Case {
    CComVariant mIndex;
    HRESULT mResult;
    CQRVObjectInfo* mMember;
  } const lCases[] = {
      {CComVariant(1), S_OK, lpFirst},
      {CComVariant(3), S_OK, lpLast},
      {CComVariant(0), kIndexOutOfRange, nullptr},
      {CComVariant(4), kIndexOutOfRange, nullptr},
      {CComVariant(KBase::Guid2String(RefID(10)).c_str()), S_OK, lpFirst},
      {CComVariant(KBase::Guid2String(RefID(99)).c_str()), kNotFound, nullptr},
      {CComVariant(L"Revenue"), E_INVALIDARG, nullptr},
      {CComVariant(), kBadItemSpec, nullptr},
  };
  for (size_t i = 0; i < std::size(lCases); ++i) {
    SCOPED_TRACE(i);
    VARIANT lIndex = lCases[i].mIndex;
    IQRVObjectInfo* lpItem = nullptr;
    EXPECT_EQ(mpFolder->Item(&lIndex, &lpItem), lCases[i].mResult);
    if (lCases[i].mMember != nullptr) {
      IQRVObjectInfo* lpExpected = nullptr;
      static_cast<ICQRVObjectInfo*>(lCases[i].mMember)->QueryInterface(IID_IQRVObjectInfo,
                                                                       reinterpret_cast<void**>(&lpExpected));
      EXPECT_EQ(lpItem, lpExpected);
      lpExpected->Release();
    }
    if (lpItem != nullptr) lpItem->Release();
  }
}

TEST_F(EmbeddedFolderTest, NeededMembersFollowTheContainerOnly) {
  // Container -> A -> B; C -> D, nobody refers to C.
  Wrapped* lpA = Member(20);
  Wrapped* lpB = Member(21);
  Wrapped* lpC = Member(22);
  Wrapped* lpD = Member(23);
  Refer(mpContainer, lpA);
  Refer(lpA, lpB);
  Refer(lpC, lpD);
  Refer(lpB, lpB);
  std::set<int> lNeeded;
  ASSERT_EQ(mpFolder->hFindNeeded(lNeeded), S_OK);
  EXPECT_EQ(lNeeded, (std::set<int>{0, 1}));

  VARIANT lIndex;
  lIndex.vt = VT_I4;
  VARIANT_BOOL lInUse = VARIANT_FALSE;
  for (const auto& c : {std::pair<int, VARIANT_BOOL>{2, VARIANT_TRUE}, {3, VARIANT_FALSE}}) {
    lIndex.lVal = c.first;
    ASSERT_EQ(mpFolder->get_InUse(&lIndex, &lInUse), S_OK);
    EXPECT_EQ(lInUse, c.second);
  }
  lIndex.vt = VT_EMPTY;
  ASSERT_EQ(mpFolder->get_InUse(&lIndex, &lInUse), S_OK);
  EXPECT_EQ(lInUse, VARIANT_TRUE);

  ASSERT_EQ(mpFolder->RemoveUnusedNS(), S_OK);
  EXPECT_EQ(IDs(), (std::vector<GUID>{RefID(20), RefID(21)}));
  mpContainer->mReferences.clear();
}

TEST_F(EmbeddedFolderTest, DeletionRefusesAMemberStillReferredTo) {
  Wrapped* lpA = Member(30);
  Wrapped* lpB = Member(31);
  Refer(lpA, lpB);
  mpContainer->SetState(mpContainer->GetState() & ~QrvStateDirty);
  EXPECT_EQ(mpFolder->Remove(2), kDeleteDepObj);
  EXPECT_EQ(mpFolder->GetMembers().size(), 2u);
  EXPECT_EQ(mpFolder->ClearNS(), kDeleteDepObj);
  EXPECT_EQ(mpFolder->Remove(3), kIndexOutOfRange);

  // A held member is only marked; its last release ends it.
  static_cast<ICQRVObjectInfo*>(lpB)->AddRef();
  ASSERT_EQ(mpFolder->ForceRemove(2), S_OK);
  EXPECT_NE(lpB->GetState() & QrvStateDeleted, 0);
  EXPECT_EQ(mpContainer->GetState() & QrvStateDirty, 0);
  static_cast<ICQRVObjectInfo*>(lpB)->Release();

  ASSERT_EQ(mpFolder->Remove(1), S_OK);
  EXPECT_TRUE(mpFolder->GetMembers().empty());
  EXPECT_EQ(mpContainer->GetState() & QrvStateContainer, 0);
  EXPECT_NE(mpContainer->GetState() & QrvStateDirty, 0);
}

TEST_F(EmbeddedFolderTest, UsedByNamesTheContainerAndOtherMembers) {
  Wrapped* lpA = Member(40);
  Wrapped* lpB = Member(41);
  Wrapped* lpC = Member(42);
  Refer(mpContainer, lpA);
  Refer(lpB, lpA);
  Refer(lpA, lpA);
  (void)lpC;
  KCOMShared::CQRVReferenceKeySet lKeys;
  GUID lID = RefID(40);
  ASSERT_EQ(mpFolder->hUsedByKeys(lID, lKeys), S_OK);
  std::set<GUID> lFound;
  for (const auto& irKey : lKeys) lFound.insert(irKey.mID);
  EXPECT_EQ(lFound, (std::set<GUID>{RefID(1), RefID(41)}));
  GUID lUnknown = RefID(99);
  KCOMShared::CQRVReferenceKeySet lNone;
  EXPECT_EQ(mpFolder->hUsedByKeys(lUnknown, lNone), kNotFound);
  mpContainer->mReferences.clear();
}

TEST_F(EmbeddedFolderTest, TrueExternalWithAnUnknownIdIsEmpty) {
  Member(50);
  GUID lID = RefID(99);
  int lSize = -1;
  StructQRVObjectReference* lpUses = reinterpret_cast<StructQRVObjectReference*>(1);
  ASSERT_EQ(mpFolder->get_UsesTrueExternal(&lID, VARIANT_TRUE, &lSize, &lpUses), S_OK);
  EXPECT_EQ(lSize, 0);
  EXPECT_EQ(lpUses, nullptr);
}

TEST_F(EmbeddedFolderTest, ExternalUsesFollowChainsOfMembers) {
  // A -> stand-alone S, A -> member B, A -> X embedded in another container.
  Wrapped* lpA = Member(110);
  Wrapped* lpB = Member(111);
  Refer(lpA, lpB);
  lpA->mReferences.push_back(QRVObjectTesting::Ref(120, QrvTypeFilter));
  lpA->mReferences.push_back(QRVObjectTesting::Ref(121, QrvTypeMetric, QrvReferenceStrong, 999, QrvTypeReportDefinition));
  auto lIDsOf = [](const KCOMShared::CQRVReferenceKeySet& irKeys) {
    std::set<GUID> lIDs;
    for (const auto& irKey : irKeys) lIDs.insert(irKey.mID);
    return lIDs;
  };
  struct Case {
    unsigned mMember;
    bool mTransitive;
    std::set<GUID> mExpected;
  } const lCases[] = {
      {110, false, {RefID(111), RefID(120), RefID(121)}},
      {111, true, {RefID(111)}},  // uses nothing: itself
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mMember);
    KCOMShared::CQRVReferenceKeySet lKeys;
    GUID lID = RefID(c.mMember);
    ASSERT_EQ(mpFolder->hUsesExternalKeys(lID, c.mTransitive, lKeys), S_OK);
    EXPECT_EQ(lIDsOf(lKeys), c.mExpected);
  }
  KCOMShared::CQRVReferenceKeySet lNone;
  GUID lUnknown = RefID(99);
  EXPECT_EQ(mpFolder->hUsesExternalKeys(lUnknown, false, lNone), E_INVALIDARG);

  // True external: the direct form only what is embedded elsewhere; the
  // transitive form also the stand-alone objects, through member B.
  lpB->mReferences.push_back(QRVObjectTesting::Ref(122, QrvTypeFilter));
  struct TrueCase {
    VARIANT_BOOL mTransitive;
    std::set<GUID> mExpected;
  } const lTrueCases[] = {
      {VARIANT_FALSE, {RefID(121)}},
      {VARIANT_TRUE, {RefID(120), RefID(121), RefID(122)}},
  };
  for (const TrueCase& c : lTrueCases) {
    SCOPED_TRACE(c.mTransitive);
    GUID lID = RefID(110);
    int lSize = 0;
    StructQRVObjectReference* lpUses = nullptr;
    ASSERT_EQ(mpFolder->get_UsesTrueExternal(&lID, c.mTransitive, &lSize, &lpUses), S_OK);
    std::set<GUID> lFound;
    for (int i = 0; i < lSize; ++i) lFound.insert(lpUses[i].mID);
    EXPECT_EQ(lFound, c.mExpected);
    EXPECT_EQ(static_cast<size_t>(lSize), c.mExpected.size());
    delete[] lpUses;
  }
}

TEST_F(EmbeddedFolderTest, SplitRefusesWhatCannotBeSplit) {
  Wrapped* lpTarget = Container(2);
  Wrapped* lpOtherType = Container(3);
  lpOtherType->SetType(QrvTypeFilter);
  Wrapped* lpCached = Container(4);
  lpCached->SetState(lpCached->GetState() | QrvStateCached);
  struct Case {
    const char* mName;
    ICQRVObjectInfo* mTarget;
    bool mWithReport;
    bool mReportNeeded;
    HRESULT mResult;
  } const lCases[] = {
      {"null", nullptr, true, false, E_INVALIDARG},
      {"other type", static_cast<ICQRVObjectInfo*>(lpOtherType), true, false, E_INVALIDARG},
      {"cached", static_cast<ICQRVObjectInfo*>(lpCached), true, false, E_INVALIDARG},
      {"no report member", static_cast<ICQRVObjectInfo*>(lpTarget), false, false, kNotFound},
      {"report still needed", static_cast<ICQRVObjectInfo*>(lpTarget), true, true, kDeleteDepObj},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    ASSERT_EQ(mpFolder->ForceClear(), S_OK);
    mpContainer->mReferences.clear();
    Member(130);
    if (c.mWithReport) {
      Wrapped* lpReport = Member(131, QrvTypeReportDefinition);
      if (c.mReportNeeded) Refer(mpContainer, lpReport);
    }
    const std::vector<GUID> lBefore = IDs();
    EXPECT_EQ(mpFolder->SplitObject(c.mTarget), c.mResult);
    EXPECT_EQ(IDs(), lBefore);
  }
}

TEST_F(EmbeddedFolderTest, SplitMovesTheReportAndWhatOnlyItNeeds) {
  Wrapped* lpTarget = Container(2);
  Member(130, QrvTypeMetric, nullptr, L"Moved");
  Member(131, QrvTypeReportDefinition, nullptr, L"Report");
  Wrapped* lpKept = Member(132, QrvTypeMetric, nullptr, L"Kept");
  Refer(mpContainer, lpKept);
  mpContainer->SetState(mpContainer->GetState() & ~QrvStateDirty);
  ASSERT_EQ(mpFolder->SplitObject(static_cast<ICQRVObjectInfo*>(lpTarget)), S_OK);
  // The report left through RemoveEntry, which marks the container dirty.
  EXPECT_NE(mpContainer->GetState() & QrvStateDirty, 0);
  EXPECT_EQ(IDs(), (std::vector<GUID>{RefID(132)}));
  CQRVEmbeddedFolder* lpTargetFolder = FolderOf(lpTarget);
  ASSERT_EQ(lpTargetFolder->GetMembers().size(), 1u);
  CQRVObjectInfo* lpCopy = lpTargetFolder->GetMembers()[0];
  EXPECT_NE(lpCopy->getID(), RefID(130));
  EXPECT_EQ(NameOf(lpCopy), L"Moved");
  EXPECT_NE(lpTarget->GetState() & QrvStateContainer, 0);
}

// An aborted visit is reported about the visited member under
// the folder's interface id, naming it by its display name.
TEST_F(EmbeddedFolderTest, AbortedVisitIsReportedAsTheFolders) {
  mServer.mMetadataLocales.Add(1033);
  mServer.mMetadataLocales.Add(1036);
  mServer.mMetadataLocales.SetPrimary(1033);
  static_cast<CQRVObjectNormal*>(mpContainer->GetObjectBase())->mPrimaryLocale = 1036;
  Wrapped* lpA = Member(60, QrvTypeMetric, nullptr, L"Revenue");
  lpA->GetMultilingualName().SetTranslationNV(1036, L"Revenu", mpContainer->GetBuffer());
  Refer(mpContainer, lpA);
  lpA->mAbort = true;
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(mpFolder->RemoveUnusedNS(), QRV_HR(0x800423FC));
  IErrorInfo* lpError = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &lpError), S_OK);
  ASSERT_NE(lpError, nullptr);
  GUID lIID{};
  lpError->GetGUID(&lIID);
  EXPECT_EQ(lIID, IID_IQRVEmbeddedFolder);
  BSTR lText = nullptr;
  lpError->GetDescription(&lText);
  const std::wstring lDescription = lText != nullptr ? lText : L"";
  SysFreeString(lText);
  lpError->Release();
  EXPECT_NE(lDescription.find(L"'Revenu'"), std::wstring::npos)
      << std::string(lDescription.begin(), lDescription.end());
  lpA->mAbort = false;
  mpContainer->mReferences.clear();
}

// ---------------------------------------------------------------------------
// Block stream

std::vector<uint8_t> Stream(const std::vector<std::pair<unsigned, int>>& irMembers, int iCount = INT32_MIN) {
  KSerialization::WriteBlockStream lStream;
  lStream << (iCount != INT32_MIN ? iCount : static_cast<int>(irMembers.size()));
  for (const auto& irMember : irMembers) {
    lStream.WriteBlockHeader(174);
    lStream << RefID(irMember.first) << irMember.second;
    lStream.FinishWriteBlock();
  }
  return lStream.TakeBytes();
}

TEST_F(EmbeddedFolderTest, BlockStreamReadsMembersInPlaceById) {
  // Written: A (60) renamed and B (62); the reader holds A and C (61).
  Wrapped* lpSource = Container(2);
  Member(60, QrvTypeMetric, lpSource, L"Revenue");
  Member(62, QrvTypePrompt, lpSource, L"Region");
  KSerialization::WriteBlockStream lOut;
  FolderOf(lpSource)->Write(lOut, QrvSourceTotalObject);
  const std::vector<uint8_t> lBytes = lOut.TakeBytes();

  struct Case {
    int mFlags;
    std::vector<GUID> mAfter;
  } const lCases[] = {
      {0, {RefID(60), RefID(62)}},
      {0x8000, {RefID(60), RefID(61), RefID(62)}},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mFlags);
    ASSERT_EQ(mpFolder->ForceClear(), S_OK);
    Wrapped* lpA = Member(60, QrvTypeMetric, nullptr, L"Cost");
    Member(61);
    KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
    mpFolder->Read(lStream, static_cast<EnumQRVSourceFlags>(QrvSourceTotalObject | c.mFlags));
    EXPECT_EQ(IDs(), c.mAfter);
    EXPECT_EQ(mpFolder->GetMembers()[0], lpA);
    EXPECT_EQ(NameOf(lpA), L"Revenue");
    CQRVObjectInfo* lpB = mpFolder->GetMembers().back();
    EXPECT_EQ(lpB->getType(), QrvTypePrompt);
    EXPECT_EQ(NameOf(lpB), L"Region");
    EXPECT_NE(mpContainer->GetState() & QrvStateContainer, 0);
  }
}

TEST_F(EmbeddedFolderTest, BlockStreamRefusesInputThatDoesNotFit) {
  struct Case {
    const char* mName;
    std::vector<uint8_t> mBytes;
    HRESULT mCode;  // 0: a stream failure
  };
  std::vector<uint8_t> lTruncated = Stream({{70, QrvTypeMetric}});
  lTruncated.resize(lTruncated.size() - 6);
  const Case lCases[] = {
      {"type that cannot be embedded", Stream({{71, 8}}), kInvalidEmbeddedType},
      {"type other than the member's", Stream({{72, QrvTypeFilter}}), kWrongType},
      {"truncated", lTruncated, 0},
      {"count beyond the bytes", Stream({}, 1000000), 0},
      {"negative count", Stream({}, -5), 0},
      {"no member block", Stream({}, 1), 0},
  };
  Member(72);
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    KSerialization::ReadBlockStream lStream(c.mBytes.data(), c.mBytes.size());
    HRESULT lCode = S_OK;
    bool lStreamFailure = false;
    try {
      mpFolder->Read(lStream, QrvSourceDefn);
    } catch (const QRVCOMException& irException) {
      lCode = irException.GetResultCode();
    } catch (const KSerialization::ReadStreamException&) {
      lStreamFailure = true;
    }
    if (c.mCode != 0) {
      EXPECT_EQ(lCode, c.mCode);
    } else {
      EXPECT_TRUE(lStreamFailure);
    }
  }
  // Nothing of another type was created and the member kept its type.
  for (CQRVObjectInfo* lpMember : mpFolder->GetMembers()) EXPECT_TRUE(lpMember->getType() != 8);
}


TEST_F(EmbeddedFolderTest, WholeObjectStreamCarriesTheMembers) {
  Wrapped* lpSource = Container(2);
  Member(140, QrvTypeMetric, lpSource, L"Revenue");
  Member(141, QrvTypePrompt, lpSource, L"Region");
  ICQRVWriteBlockStream* lpOut = nullptr;
  ASSERT_EQ(KSerialization::CreateWriteBlockStream(&lpOut), S_OK);
  ASSERT_EQ(static_cast<ICQRVObjectInfo*>(lpSource)->SaveToStream2(lpOut, 0, QrvSourceTotalObject, nullptr), S_OK);
  KSerialization::WriteBlockStream* lpWritten = nullptr;
  lpOut->GetStream(&lpWritten);
  const std::vector<uint8_t> lBytes(lpWritten->GetData(), lpWritten->GetData() + lpWritten->GetSize());
  lpOut->Release();

  // Read twice into the same object: the second read keeps each member.
  Wrapped* lpTarget = Container(2);
  std::vector<CQRVObjectInfo*> lFirst;
  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass);
    ICQRVReadBlockStream* lpIn = nullptr;
    ASSERT_EQ(KSerialization::CreateReadBlockStream(lBytes.data(), lBytes.size(), &lpIn), S_OK);
    EXPECT_EQ(static_cast<ICQRVObjectInfo*>(lpTarget)->LoadFromStream2(lpIn, QrvSourceTotalObject), S_OK);
    lpIn->Release();
    CQRVEmbeddedFolder* lpFolder = FolderOf(lpTarget);
    ASSERT_EQ(IDs(lpFolder), (std::vector<GUID>{RefID(140), RefID(141)}));
    EXPECT_EQ(NameOf(lpFolder->GetMembers()[0]), L"Revenue");
    EXPECT_EQ(lpFolder->GetMembers()[1]->getType(), QrvTypePrompt);
    std::vector<CQRVObjectInfo*> lNow(lpFolder->GetMembers().begin(), lpFolder->GetMembers().end());
    if (lPass == 0) {
      lFirst = lNow;
    } else {
      EXPECT_EQ(lNow, lFirst);
    }
  }
}

// ---------------------------------------------------------------------------
// Repository archive

// The folder's archive form written into block-stream bytes.
std::vector<uint8_t> ArchiveBytes(const std::function<HRESULT(CQRVWriteArchive*)>& irWrite, HRESULT& orResult) {
  ICQRVWriteBlockStream* lpOut = nullptr;
  KSerialization::CreateWriteBlockStream(&lpOut);
  std::vector<uint8_t> lBytes;
  {
    CQRVWriteBlockArchive lWriter;
    lWriter.SetStream(lpOut);
    orResult = irWrite(&lWriter);
    KSerialization::WriteBlockStream* lpStream = nullptr;
    lpOut->GetStream(&lpStream);
    lBytes.assign(lpStream->GetData(), lpStream->GetData() + lpStream->GetSize());
  }
  lpOut->Release();
  return lBytes;
}

HRESULT ReadArchive(CQRVEmbeddedFolder* ipFolder, const std::vector<uint8_t>& irBytes, int iFlags) {
  ICQRVReadBlockStream* lpIn = nullptr;
  KSerialization::CreateReadBlockStream(irBytes.data(), irBytes.size(), &lpIn);
  HRESULT hr = S_OK;
  {
    CQRVReadBlockArchive lReader;
    lReader.SetStream(lpIn);
    hr = ipFolder->ReadDefnFromArchive(&lReader, iFlags);
  }
  lpIn->Release();
  return hr;
}

TEST_F(EmbeddedFolderTest, ArchiveGroupsFormatsAndGraphStylesAndReusesMembers) {
  Wrapped* lpSource = Container(2);
  Member(80, QrvTypeMetric, lpSource, L"Revenue");
  Member(81, static_cast<EnumQRVObjectType>(23), lpSource, L"Currency");
  Member(82, static_cast<EnumQRVObjectType>(61), lpSource, L"Bars");
  Member(83, QrvTypeMetric, lpSource, L"Cost");
  HRESULT hr = E_FAIL;
  const std::vector<uint8_t> lBytes =
      ArchiveBytes([&](CQRVWriteArchive* ipArchive) { return FolderOf(lpSource)->WriteDefnToArchive(ipArchive, 0); }, hr);
  ASSERT_EQ(hr, S_OK);

  // Into a folder that holds 81 already and a stale 84: 81 is read in place,
  // the others come in after it, 84 goes.
  Wrapped* lpFormat = Member(81, static_cast<EnumQRVObjectType>(23), nullptr, L"Old");
  Member(84);
  ASSERT_EQ(ReadArchive(mpFolder, lBytes, QrvSourceTotalObject), S_OK);
  EXPECT_EQ(IDs(), (std::vector<GUID>{RefID(81), RefID(80), RefID(83), RefID(82)}));
  EXPECT_EQ(mpFolder->GetMembers()[0], lpFormat);
  EXPECT_EQ(NameOf(lpFormat), L"Currency");
  EXPECT_EQ(mpFolder->GetMembers()[3]->getType(), static_cast<EnumQRVObjectType>(61));

  // A fresh folder gets the grouped order: others first.
  Wrapped* lpFresh = Container(3);
  ASSERT_EQ(ReadArchive(FolderOf(lpFresh), lBytes, QrvSourceTotalObject), S_OK);
  EXPECT_EQ(IDs(FolderOf(lpFresh)), (std::vector<GUID>{RefID(80), RefID(83), RefID(81), RefID(82)}));
}

TEST_F(EmbeddedFolderTest, ArchiveRefusesInputThatDoesNotFit) {
  // One entry: count, block 174, type character, id; the member's own part is
  // never reached.
  auto lEntry = [](int iCount, wchar_t iCode, unsigned iID) {
    HRESULT hr = S_OK;
    return ArchiveBytes(
        [&](CQRVWriteArchive* ipArchive) {
          ipArchive->WriteLong(iCount);
          ipArchive->WriteStartBlock(174);
          ipArchive->WriteChar(iCode);
          ipArchive->WriteID(RefID(iID));
          return ipArchive->WriteEndBlock();
        },
        hr);
  };
  Wrapped* lpKept = Member(90);
  struct Case {
    const char* mName;
    std::vector<uint8_t> mBytes;
    HRESULT mResult;  // S_FALSE: any failure
  } const lCases[] = {
      {"type that cannot be embedded", lEntry(1, static_cast<wchar_t>(8 + 32), 91), kInvalidEmbeddedType},
      {"type other than the member's", lEntry(1, static_cast<wchar_t>(QrvTypeFilter + 32), 90), kWrongType},
      {"negative count", lEntry(-3, static_cast<wchar_t>(4 + 32), 91), S_FALSE},
      {"member cut short", lEntry(1, static_cast<wchar_t>(4 + 32), 92), S_FALSE},
      {"no bytes", {}, S_FALSE},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    const HRESULT hr = ReadArchive(mpFolder, c.mBytes, QrvSourceTotalObject);
    if (c.mResult == S_FALSE) {
      EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    } else {
      EXPECT_EQ(hr, c.mResult);
    }
  }
  // A failed read deletes no stale member, and the kept one keeps its type.
  EXPECT_EQ(mpFolder->GetMembers()[0], lpKept);
  EXPECT_EQ(lpKept->getType(), QrvTypeMetric);
  for (CQRVObjectInfo* lpMember : mpFolder->GetMembers()) EXPECT_NE(static_cast<int>(lpMember->getType()), 8);
}

TEST_F(EmbeddedFolderTest, WholeObjectArchiveCarriesTheMembers) {
  Wrapped* lpSource = Container(2);
  Member(150, QrvTypeMetric, lpSource, L"Revenue");
  Member(151, static_cast<EnumQRVObjectType>(61), lpSource, L"Bars");
  HRESULT hr = E_FAIL;
  const std::vector<uint8_t> lBytes = ArchiveBytes(
      [&](CQRVWriteArchive* ipArchive) { return lpSource->WriteToArchive(ipArchive, QrvSourceTotalObject, nullptr); },
      hr);
  ASSERT_EQ(hr, S_OK);
  Wrapped* lpTarget = Container(2);
  Wrapped* lpStale = Member(152, QrvTypeMetric, lpTarget);
  (void)lpStale;
  Wrapped* lpKept = Member(150, QrvTypeMetric, lpTarget, L"Old");
  ICQRVReadBlockStream* lpIn = nullptr;
  ASSERT_EQ(KSerialization::CreateReadBlockStream(lBytes.data(), lBytes.size(), &lpIn), S_OK);
  {
    CQRVReadBlockArchive lReader;
    lReader.SetStream(lpIn);
    EXPECT_EQ(lpTarget->ReadFromArchive(&lReader, QrvSourceTotalObject), S_OK);
  }
  lpIn->Release();
  EXPECT_EQ(IDs(FolderOf(lpTarget)), (std::vector<GUID>{RefID(150), RefID(151)}));
  EXPECT_EQ(FolderOf(lpTarget)->GetMembers()[0], lpKept);
  EXPECT_EQ(NameOf(lpKept), L"Revenue");
}

// ---------------------------------------------------------------------------
// Light XML and JSON

class EmbeddedFolderXMLTest : public EmbeddedFolderTest {
 protected:
  void SetUp() override {
    EmbeddedFolderTest::SetUp();
    ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                     reinterpret_cast<void**>(&mContext)));
    CComPtr<IDispatch> lDocument;
    ASSERT_EQ(S_OK, mContext->get_Document(&lDocument));
    ASSERT_EQ(S_OK, mContext->CreateChildElement(lDocument, L"oi", &mNode));
  }
  void TearDown() override {
    mNode.Release();
    mContext.Release();
    EmbeddedFolderTest::TearDown();
  }
  // An "efd" element under the node with one child per (id text, type).
  void Folder(const std::vector<std::pair<std::wstring, int>>& irChildren) {
    CComPtr<IDispatch> lFolder;
    ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"efd", &lFolder));
    for (const auto& irChild : irChildren) {
      CComPtr<IDispatch> lChild;
      ASSERT_EQ(S_OK, mContext->CreateChildElement(lFolder, L"oi", &lChild));
      ASSERT_EQ(S_OK, mContext->SetAttribute(lChild, L"did", CComVariant(irChild.first.c_str())));
      ASSERT_EQ(S_OK, mContext->SetAttribute(lChild, L"tp", CComVariant(irChild.second)));
    }
  }
  HRESULT Read() { return mpFolder->ReadXML(mContext, mNode, nullptr, QrvSourceTotalObject, static_cast<EnumQRVXMLFlags>(0)); }

  CComPtr<ICQRVXMLContext> mContext;
  CComPtr<IDispatch> mNode;
};

TEST_F(EmbeddedFolderXMLTest, EmptyFolderWritesNothingAndAMissingOneKeepsTheMembers) {
  ASSERT_EQ(mpFolder->WriteXML(mContext, mNode, nullptr, QrvSourceTotalObject, static_cast<EnumQRVXMLFlags>(0)), S_OK);
  CComPtr<IDispatch> lFound;
  EXPECT_EQ(mContext->FindChildElement(mNode, L"efd", &lFound), S_FALSE);
  Member(100);
  ASSERT_EQ(Read(), S_OK);
  EXPECT_EQ(IDs(), (std::vector<GUID>{RefID(100)}));
}

TEST_F(EmbeddedFolderXMLTest, EmptyFolderElementEndsTheStaleMembers) {
  Wrapped* lpHeld = Member(101);
  Member(102);
  static_cast<ICQRVObjectInfo*>(lpHeld)->AddRef();
  Folder({});
  ASSERT_EQ(Read(), S_OK);
  EXPECT_TRUE(mpFolder->GetMembers().empty());
  EXPECT_EQ(mpContainer->GetState() & QrvStateContainer, 0);
  // The held member was ended, not just dropped: it is marked deleted.
  EXPECT_NE(lpHeld->GetState() & QrvStateDeleted, 0);
  static_cast<ICQRVObjectInfo*>(lpHeld)->Release();
}

TEST_F(EmbeddedFolderXMLTest, MembersThatDoNotFitAreRefused) {
  Wrapped* lpKept = Member(103);
  const std::wstring lKeptID = KBase::Guid2String(RefID(103)).c_str();
  const std::wstring lNewID = KBase::Guid2String(RefID(104)).c_str();
  struct Case {
    const char* mName;
    std::wstring mID;
    int mType;
    HRESULT mResult;
  } const lCases[] = {
      {"id that is no GUID", L"Revenue", 4, QRV_HR(0x80043038)},
      {"type that cannot be embedded", lNewID, 8, kInvalidEmbeddedType},
      {"type other than the member's", lKeptID, QrvTypeFilter, kWrongType},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    CComPtr<IDispatch> lOld;
    if (mContext->FindChildElement(mNode, L"efd", &lOld) == S_OK) {
      CComPtr<MSXML20::IXMLDOMNode> lNode, lOldNode, lRemoved;
      mNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode.p));
      lOld->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lOldNode.p));
      lNode->removeChild(lOldNode, &lRemoved.p);
    }
    Folder({{c.mID, c.mType}});
    EXPECT_EQ(Read(), c.mResult);
    EXPECT_EQ(IDs(), (std::vector<GUID>{RefID(103)}));
    EXPECT_EQ(lpKept->getType(), QrvTypeMetric);
  }
}

TEST_F(EmbeddedFolderTest, EmptyFolderInJSONIsAnEmptyArray) {
  std::wstring lText = L"{\"id\":1";
  mpFolder->WriteJSON(lText, nullptr, static_cast<EnumQRVXMLFlags>(0), L"efd", false);
  EXPECT_EQ(lText, L"{\"id\":1,\"efd\":[]");
}


// ---------------------------------------------------------------------------
// Faces

TEST_F(EmbeddedFolderTest, PublicFaceOfTheContainerIsTheFolder) {
  Member(160);
  IQRVEmbeddedFolder* lpPublic = nullptr;
  ASSERT_EQ(static_cast<IQRVObjectInfo*>(mpContainer)->get_Embedded(&lpPublic), S_OK);
  ASSERT_NE(lpPublic, nullptr);
  // Every folder face is the same object.
  const IID* const lFaces[] = {&IID_IQRVEmbeddedFolder2, &IID_IQRVFolder, &IID_IDispatch, &IID_ICQRVEmbeddedFolder,
                               &IID_ICQRVFolder};
  IUnknown* lpIdentity = nullptr;
  ASSERT_EQ(lpPublic->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&lpIdentity)), S_OK);
  for (const IID* lpIID : lFaces) {
    IUnknown* lpFace = nullptr;
    ASSERT_EQ(lpPublic->QueryInterface(*lpIID, reinterpret_cast<void**>(&lpFace)), S_OK);
    IUnknown* lpFaceIdentity = nullptr;
    lpFace->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&lpFaceIdentity));
    EXPECT_EQ(lpFaceIdentity, lpIdentity);
    lpFaceIdentity->Release();
    lpFace->Release();
  }
  lpIdentity->Release();

  int lCount = 0;
  EXPECT_EQ(lpPublic->Count(&lCount), S_OK);
  EXPECT_EQ(lCount, 1);
  EnumQRVFolderType lType = QrvFolderReserved;
  EXPECT_EQ(lpPublic->get_FolderType(&lType), S_OK);
  EXPECT_EQ(lType, QrvFolderEmbedded);
  IQRVObjectInfo* lpInfo = nullptr;
  ASSERT_EQ(lpPublic->get_Info(&lpInfo), S_OK);
  EXPECT_EQ(lpInfo, static_cast<IQRVObjectInfo*>(mpContainer));
  lpInfo->Release();
  lpPublic->Release();

  EXPECT_EQ(mpFolder->put_FolderTypeNS(QrvFolderEmbedded), S_OK);
  EXPECT_EQ(mpFolder->put_FolderTypeNS(QrvFolderUser), E_INVALIDARG);
}

TEST_F(EmbeddedFolderTest, UnsupportedOperationsAreReported) {
  const HRESULT kMethod = QRV_HR(0x80041004);
  const HRESULT kProperty = QRV_HR(0x80041003);
  CQRVEmbeddedFolder& f = *mpFolder;
  struct Case {
    const char* mName;
    std::function<HRESULT()> mCall;
    HRESULT mCode;
    const IID* mpIID;
    const wchar_t* mpMethod;
    const wchar_t* mpInterface;
  } const lCases[] = {
      {"AddMove public", [&] { return f.AddMove(static_cast<IQRVObjectInfo*>(nullptr), nullptr); }, kMethod,
       &IID_IQRVFolder, L"CQRVEmbeddedFolder::AddMove", L"IQRVFolder"},
      {"AddMove internal", [&] { return f.AddMove(static_cast<ICQRVObjectInfo*>(nullptr), nullptr); }, kMethod,
       &IID_IQRVFolder, L"CQRVEmbeddedFolder::AddMove", L"IQRVFolder"},
      {"NewHierarchy", [&] { return f.NewHierarchy(nullptr); }, kMethod, &IID_IQRVFolder,
       L"CQRVEmbeddedFolder::NewHierarchy", L"IQRVFolder"},
      {"Search", [&] { return f.Search(nullptr, nullptr); }, kMethod, &IID_IQRVFolder, L"CQRVEmbeddedFolder::Search",
       L"IQRVFolder"},
      {"AddIDs", [&] { return f.AddIDs(0, nullptr, QrvTypeMetric); }, kMethod, &IID_IQRVFolder, L"AddIDs",
       L"IQRVFolder"},
      {"put_Filtering", [&] { return f.put_Filtering(VARIANT_TRUE); }, kProperty, &IID_IQRVFolder,
       L"CQRVEmbeddedFolder::Filtering", L"IQRVFolder"},
      {"get_Root internal", [&] { return f.get_Root(static_cast<ICQRVFolder**>(nullptr)); }, kProperty,
       &IID_IQRVFolder, L"CQRVEmbeddedFolder::Root", L"IQRVFolder"},
      {"get_Special", [&] { return f.get_Special(nullptr); }, kProperty, &IID_IQRVFolder,
       L"CQRVEmbeddedFolder::Special", L"IQRVFolder"},
      {"get_View", [&] { return f.get_View(nullptr); }, kProperty, &IID_IQRVFolder, L"CQRVEmbeddedFolder::View",
       L"IQRVFolder"},
      {"putref_Parent", [&] { return f.putref_Parent(nullptr); }, kProperty, &IID_IQRVFolder,
       L"CQRVEmbeddedFolder::Parent", L"IQRVFolder"},
      {"RemoveID", [&] { return f.RemoveID(nullptr, QrvTypeMetric); }, kMethod, &IID_ICQRVFolder,
       L"CQRVEmbeddedFolder::RemoveID", L"ICQRVFolder"},
      {"AddStructure", [&] { return f.AddStructure(nullptr); }, kMethod, &IID_ICQRVFolder,
       L"CQRVEmbeddedFolder::AddStructure", L"ICQRVFolder"},
      {"get_ChildrenContext", [&] { return f.get_ChildrenContext(nullptr, nullptr); }, kMethod, &IID_ICQRVFolder,
       L"CQRVEmbeddedFolder::get_ChildrenContext", L"ICQRVFolder"},
      {"Item2", [&] { return f.Item2(1, 0, nullptr); }, kMethod, &IID_ICQRVFolder, L"CQRVEmbeddedFolder::Item2",
       L"ICQRVFolder"},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(c.mCall(), c.mCode);
    IErrorInfo* lpError = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &lpError), S_OK);
    ASSERT_NE(lpError, nullptr);
    GUID lIID{};
    lpError->GetGUID(&lIID);
    EXPECT_EQ(lIID, *c.mpIID);
    BSTR lText = nullptr;
    lpError->GetDescription(&lText);
    const std::wstring lDescription = lText != nullptr ? lText : L"";
    EXPECT_NE(lDescription.find(c.mpMethod), std::wstring::npos) << std::string(lDescription.begin(), lDescription.end());
    EXPECT_NE(lDescription.find(c.mpInterface), std::wstring::npos);
    SysFreeString(lText);
    lpError->Release();
  }
  // Quiet answers.
  EXPECT_EQ(f.FindTypedObjects(QrvTypeMetric, QrvSourceDefn, nullptr), E_NOTIMPL);
  IQRVTypes* lpTypes = reinterpret_cast<IQRVTypes*>(1);
  EXPECT_EQ(f.get_Types(&lpTypes), S_OK);
  EXPECT_EQ(lpTypes, nullptr);
  int lSubfolders = -1;
  EXPECT_EQ(f.SubfoldersCount(&lSubfolders), S_OK);
  EXPECT_EQ(lSubfolders, 0);
}

TEST_F(EmbeddedFolderTest, EnumeratorIsASnapshotOfTheMembers) {
  Wrapped* lpFirst = Member(161);
  Wrapped* lpSecond = Member(162);
  IUnknown* lpUnknown = nullptr;
  ASSERT_EQ(mpFolder->get__NewEnum(&lpUnknown), S_OK);
  IEnumVARIANT* lpEnum = nullptr;
  ASSERT_EQ(lpUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lpEnum)), S_OK);
  lpUnknown->Release();
  ICQRVObjectInfo* lpLater = nullptr;
  ASSERT_EQ(mpFolder->Add(QrvTypeMetric, nullptr, &lpLater), S_OK);
  lpLater->Release();

  VARIANT lItems[4];
  ULONG lFetched = 0;
  EXPECT_EQ(lpEnum->Next(4, lItems, &lFetched), S_FALSE);
  ASSERT_EQ(lFetched, 2u);
  CQRVObjectInfo* const lExpected[] = {lpFirst, lpSecond};
  for (ULONG i = 0; i < lFetched; ++i) {
    EXPECT_EQ(lItems[i].vt, VT_DISPATCH);
    EXPECT_EQ(lItems[i].pdispVal, static_cast<IDispatch*>(static_cast<IQRVObjectInfo*>(lExpected[i])));
    VariantClear(&lItems[i]);
  }
  lpEnum->Release();
  EXPECT_EQ(mpFolder->get__NewEnum(nullptr), E_POINTER);
}

TEST_F(EmbeddedFolderTest, CheckSourceComparesWithTheContainersServer) {
  QRVObjectTesting::LocalObjectServer lOther;
  VARIANT_BOOL lSame = VARIANT_FALSE;
  ASSERT_EQ(mpFolder->CheckSource(static_cast<ICQRVSource*>(&mServer), &lSame), S_OK);
  EXPECT_EQ(lSame, VARIANT_TRUE);
  ASSERT_EQ(mpFolder->CheckSource(static_cast<ICQRVSource*>(&lOther), &lSame), S_OK);
  EXPECT_EQ(lSame, VARIANT_FALSE);
  EXPECT_EQ(mpFolder->CheckSource(nullptr, &lSame), E_INVALIDARG);
  EXPECT_EQ(mpFolder->CheckSource(static_cast<ICQRVSource*>(&mServer), nullptr), E_POINTER);
}

// ---------------------------------------------------------------------------
// Analyses answered as collections

class EmbeddedFolderCollectionTest : public EmbeddedFolderTest {
 protected:
  void SetUp() override {
    EmbeddedFolderTest::SetUp();
    ASSERT_EQ(S_OK, QRVCollection::RegisterClassObjects());
  }
  void TearDown() override {
    QRVCollection::RevokeClassObjects();
    EmbeddedFolderTest::TearDown();
  }
  // The ids of a collection's objects, in order; releases the collection.
  static std::vector<GUID> IDsOf(IUnknown* ipCollection) {
    std::vector<GUID> lIDs;
    ICQRVCollection* lpCollection = nullptr;
    EXPECT_EQ(ipCollection->QueryInterface(IID_ICQRVCollection, reinterpret_cast<void**>(&lpCollection)), S_OK);
    ipCollection->Release();
    if (lpCollection == nullptr) return lIDs;
    int lCount = 0;
    lpCollection->Count(&lCount);
    for (int i = 1; i <= lCount; ++i) {
      IUnknown* lpItem = nullptr;
      lpCollection->Item(i, &lpItem);
      ICQRVObjectInfo* lpObject = nullptr;
      EXPECT_EQ(lpItem->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lpObject)), S_OK);
      GUID lID = GUID_NULL;
      lpObject->get_ID(&lID);
      lIDs.push_back(lID);
      lpObject->Release();
      lpItem->Release();
    }
    lpCollection->Release();
    std::sort(lIDs.begin(), lIDs.end());
    return lIDs;
  }
  static std::vector<GUID> Sorted(std::vector<GUID> iIDs) {
    std::sort(iIDs.begin(), iIDs.end());
    return iIDs;
  }
};

TEST_F(EmbeddedFolderCollectionTest, AnalysesAnswerTheObjectsThemselves) {
  // Container -> A; A -> B, A -> a stand-alone filter nobody can find;
  // B -> A and B -> the container; C uses nothing.
  Wrapped* lpA = Member(170);
  Wrapped* lpB = Member(171);
  Member(172);
  Refer(mpContainer, lpA);
  Refer(lpA, lpB);
  lpA->mReferences.push_back(QRVObjectTesting::Ref(179, QrvTypeFilter));
  Refer(lpB, lpA);
  Refer(lpB, mpContainer);
  VARIANT lContainer;
  lContainer.vt = VT_EMPTY;
  VARIANT lA;
  lA.vt = VT_I4;
  lA.lVal = 1;
  VARIANT lC;
  lC.vt = VT_I4;
  lC.lVal = 3;

  struct Case {
    const char* mName;
    std::function<HRESULT(IUnknown**)> mCall;
    std::vector<GUID> mExpected;
  } const lCases[] = {
      {"uses of the container",
       [&](IUnknown** opp) { return mpFolder->get_Uses(&lContainer, reinterpret_cast<IQRVCollection**>(opp)); },
       {RefID(170)}},
      {"uses of A", [&](IUnknown** opp) { return mpFolder->get_Uses(&lA, reinterpret_cast<IQRVCollection**>(opp)); },
       {RefID(171)}},
      {"uses of C", [&](IUnknown** opp) { return mpFolder->get_Uses(&lC, reinterpret_cast<IQRVCollection**>(opp)); },
       {}},
      {"used by A",
       [&](IUnknown** opp) { return mpFolder->get_UsedBy(&lA, reinterpret_cast<IQRVCollection**>(opp)); },
       {RefID(1), RefID(171)}},
      {"used by the container",
       [&](IUnknown** opp) { return mpFolder->get_UsedBy(&lContainer, reinterpret_cast<IQRVCollection**>(opp)); },
       {RefID(171)}},
      {"external uses of A",
       [&](IUnknown** opp) { return mpFolder->get_UsesExternal(&lA, reinterpret_cast<IQRVCollection**>(opp)); },
       {RefID(171)}},
      {"used by A, internal",
       [&](IUnknown** opp) {
         GUID lID = RefID(170);
         return mpFolder->get_UsedBy2(&lID, reinterpret_cast<ICQRVCollection**>(opp));
       },
       {RefID(1), RefID(171)}},
      {"external uses of A, internal",
       [&](IUnknown** opp) {
         GUID lID = RefID(170);
         return mpFolder->get_UsesExternal2(&lID, VARIANT_FALSE, reinterpret_cast<ICQRVCollection**>(opp));
       },
       {RefID(171)}},
      {"transitive external uses of C",
       [&](IUnknown** opp) {
         GUID lID = RefID(172);
         return mpFolder->get_UsesExternal2(&lID, VARIANT_TRUE, reinterpret_cast<ICQRVCollection**>(opp));
       },
       {RefID(172)}},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    IUnknown* lpCollection = nullptr;
    ASSERT_EQ(c.mCall(&lpCollection), S_OK);
    ASSERT_NE(lpCollection, nullptr);
    EXPECT_EQ(IDsOf(lpCollection), Sorted(c.mExpected));
  }
  mpContainer->mReferences.clear();
}

TEST_F(EmbeddedFolderCollectionTest, WithoutTheComponentNothingIsAnswered) {
  QRVCollection::RevokeClassObjects();
  Member(173);
  VARIANT lContainer;
  lContainer.vt = VT_EMPTY;
  IQRVCollection* lpUses = reinterpret_cast<IQRVCollection*>(1);
  EXPECT_TRUE(FAILED(mpFolder->get_Uses(&lContainer, &lpUses)));
  EXPECT_EQ(lpUses, nullptr);
}

// ---------------------------------------------------------------------------
// Copying in

TEST_F(EmbeddedFolderTest, AddCopyMakesANewMemberFromTheOriginal) {
  Wrapped* lpOriginal = Container(5);
  lpOriginal->SetType(QrvTypeMetric);
  lpOriginal->GetMultilingualName().SetTranslationNV(1033, L"Revenue", lpOriginal->GetBuffer());
  mpContainer->SetState(mpContainer->GetState() & ~(QrvStateDirty | QrvStateContainer));

  ICQRVObjectInfo* lpCopy = nullptr;
  ASSERT_EQ(mpFolder->AddCopy(static_cast<ICQRVObjectInfo*>(lpOriginal), nullptr, &lpCopy), S_OK);
  ASSERT_NE(lpCopy, nullptr);
  ASSERT_EQ(mpFolder->GetMembers().size(), 1u);
  CQRVObjectInfo* lpMember = mpFolder->GetMembers()[0];
  EXPECT_EQ(lpCopy, static_cast<ICQRVObjectInfo*>(lpMember));
  EXPECT_NE(lpMember->getID(), RefID(5));
  EXPECT_EQ(lpMember->getType(), QrvTypeMetric);
  EXPECT_NE(lpMember->GetState() & QrvStateEmbedded, 0);
  EXPECT_EQ(NameOf(lpMember), L"Revenue");
  EXPECT_NE(mpContainer->GetState() & QrvStateContainer, 0);
  EXPECT_NE(mpContainer->GetState() & QrvStateDirty, 0);
  lpCopy->Release();

  // The public face, with a name of its own.
  IQRVObjectInfo* lpPublicCopy = nullptr;
  ASSERT_EQ(mpFolder->AddCopy(static_cast<IQRVObjectInfo*>(lpOriginal), CComBSTR(L"Cost"), &lpPublicCopy), S_OK);
  ASSERT_EQ(mpFolder->GetMembers().size(), 2u);
  EXPECT_EQ(lpPublicCopy, static_cast<IQRVObjectInfo*>(mpFolder->GetMembers()[1]));
  BSTR lName = nullptr;
  ASSERT_EQ(mpFolder->GetMembers()[1]->get_NameNS(&lName), S_OK);
  EXPECT_STREQ(lName, L"Cost");
  SysFreeString(lName);
  lpPublicCopy->Release();
  EXPECT_EQ(mpFolder->AddCopy(static_cast<IQRVObjectInfo*>(nullptr), nullptr, &lpPublicCopy), E_NOINTERFACE);
}

TEST_F(EmbeddedFolderTest, AddCopyExIdenticalReusesTheMemberWithTheId) {
  Wrapped* lpOriginal = Container(6);
  lpOriginal->SetType(QrvTypeMetric);
  lpOriginal->GetMultilingualName().SetTranslationNV(1033, L"Margin", lpOriginal->GetBuffer());
  Wrapped* lpExisting = Member(6, QrvTypeMetric, nullptr, L"Old");

  struct Case {
    int mFlags;
    size_t mMembers;
    bool mSameID;
  } const lCases[] = {
      {QrvSourceCopyIdentical | QrvSourceTotalObject, 1, true},
      {QrvSourceTotalObject, 2, false},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mFlags);
    ICQRVObjectInfo* lpCopy = nullptr;
    ASSERT_EQ(mpFolder->AddCopyEx(static_cast<ICQRVObjectInfo*>(lpOriginal), c.mFlags, nullptr,
                                  static_cast<EnumQRVPopulationStrategy>(0), static_cast<EnumQRVPopulationStrategy>(0),
                                  nullptr, &lpCopy),
              S_OK);
    ASSERT_NE(lpCopy, nullptr);
    EXPECT_EQ(mpFolder->GetMembers().size(), c.mMembers);
    CQRVObjectInfo* lpMember = mpFolder->GetMembers().back();
    EXPECT_EQ(lpCopy, static_cast<ICQRVObjectInfo*>(lpMember));
    EXPECT_EQ(lpMember->getID() == RefID(6), c.mSameID);
    EXPECT_EQ(NameOf(lpMember), L"Margin");
    lpCopy->Release();
  }
  EXPECT_EQ(mpFolder->GetMembers()[0], lpExisting);
}

// ---------------------------------------------------------------------------
// Archive: a member that comes back under another id

// A prompt member that writes the id it is to be read under.
class RenamingMember : public QRVObjectTesting::ReferenceObject {
 public:
  using ReferenceObject::ReferenceObject;
  HRESULT WriteTreeToArchive(CQRVWriteArchive* ipArchive, int iFlags) override {
    HRESULT hr = ipArchive->WriteStartBlock(262);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteID(mReadAs);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteEndBlock();
    if (FAILED(hr)) return hr;
    return ReferenceObject::WriteTreeToArchive(ipArchive, iFlags);
  }
  GUID mReadAs = GUID_NULL;
};

TEST_F(EmbeddedFolderTest, ArchiveMemberReadUnderAnotherIdReplacesTheHolderOfThatId) {
  // Written: prompt 180, read back as 181.
  Wrapped* lpSource = Container(2);
  auto* lpState = new (lpSource->GetBuffer()) CQRVObjectEmbedded(lpSource);
  CComObjectFirstClass<RenamingMember>* lpWritten = nullptr;
  CComObjectFirstClass<RenamingMember>::CreateInstance(&lpWritten, lpState);
  lpWritten->SetType(QrvTypePrompt);
  lpWritten->SetID(RefID(180));
  lpWritten->mReadAs = RefID(181);
  lpWritten->LeanObjectInit();
  lpWritten->SetState(lpWritten->GetState() | QrvStateTotalObjectLoaded);
  FolderOf(lpSource)->GetMembers().push_back(lpWritten);
  HRESULT hr = E_FAIL;
  const std::vector<uint8_t> lBytes =
      ArchiveBytes([&](CQRVWriteArchive* ipArchive) { return FolderOf(lpSource)->WriteDefnToArchive(ipArchive, 0); }, hr);
  ASSERT_EQ(hr, S_OK);

  struct Case {
    const char* mName;
    bool mHolds180;
  } const lCases[] = {
      {"member created by the read", false},
      {"member there before", true},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    ASSERT_EQ(mpFolder->ForceClear(), S_OK);
    Wrapped* lpBefore = c.mHolds180 ? Member(180, QrvTypePrompt) : nullptr;
    Wrapped* lpStale = Member(181, QrvTypePrompt, nullptr, L"Stale");
    ASSERT_EQ(ReadArchive(mpFolder, lBytes, QrvSourceTotalObject), S_OK);
    // Exactly one member holds 181, and it is the one that was read.
    ASSERT_EQ(IDs(), (std::vector<GUID>{RefID(181)}));
    CQRVObjectInfo* lpRead = mpFolder->GetMembers()[0];
    EXPECT_NE(lpRead, static_cast<CQRVObjectInfo*>(lpStale));
    if (lpBefore != nullptr) EXPECT_EQ(lpRead, static_cast<CQRVObjectInfo*>(lpBefore));
    EXPECT_EQ(lpRead->getType(), QrvTypePrompt);
  }
}

}  // namespace
}  // namespace embeddedfolder_test
