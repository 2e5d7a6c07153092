#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/ICQRVResolutionWorkspace.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanTypedReferenceHolders.h"
#include "LeanHolders/LeanTypedReferences.h"
#include "QRVIncludes/CatalogInterfaces.h"
#include "QRVIncludes/FilterInterfaces.h"
#include "XMLDOM/XMLDOM.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/ReferenceKey.h"
#include "LeanHolders/tests/ReferenceHolderScene.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLFixture.h"

using KCOMShared::CQRVReferenceKey;
using RefScene::ID;

namespace {

const int kWeakConfiguration = QrvQualitiesWeak | QrvQualitiesConfiguration;

ColumnReference MakeColumn(const GUID& irID, int iQualities) {
  ColumnReference lValue;
  lValue.mValueRef.mID = irID;
  lValue.mValueRef.mQualities = iQualities;
  return lValue;
}

std::vector<uint8_t> Written(const ColumnReference& irValue, bool iMobile) {
  KSerialization::WriteBlockStream lOut;
  if (iMobile)
    irValue.WriteMobile(nullptr, lOut, nullptr, 0);
  else
    irValue.Write(lOut, 0);
  return lOut.TakeBytes();
}

class ScriptedVisitor : public LeanReferenceVisitor {
 public:
  ScriptedVisitor(VisitCode iCode, const StructQRVObjectReference& irNew = CQRVReferenceKey())
      : LeanReferenceVisitor(nullptr, 0), mCode(iCode), mNew(irNew) {
    ValidateQualities();
  }
  VisitCode VisitInternal(CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override {
    mSeen.push_back(irKey);
    if (mCode == VISIT_CHANGE || mCode == VISIT_CHANGE_FRESH) *opNew = mNew;
    return mCode;
  }
  VisitCode mCode;
  StructQRVObjectReference mNew;
  std::vector<CQRVReferenceKey> mSeen;
};

class NotingWorkspace : public ICQRVResolutionWorkspace {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT RegisterDependent(const GUID& irID, EnumQRVObjectType iType, ICQRVExports*, GUID* opID) override {
    mIDs.push_back(irID);
    mTypes.push_back(iType);
    *opID = irID;
    return S_OK;
  }
  HRESULT RegisterDependentEx2(ICQRVObjectReference*, ICQRVExports*, ICQRVObjectReference** oppReference) override {
    *oppReference = nullptr;
    return S_OK;
  }
  std::vector<GUID> mIDs;
  std::vector<EnumQRVObjectType> mTypes;
};

class ScriptedUniversalVisitor : public LeanUniversalVisitor {
 public:
  explicit ScriptedUniversalVisitor(VisitCode iBegin) : mBegin(iBegin) {}
  VisitCode BeginVisitStructure(int iIndex, KHolder::Context*, KGenerics::SemanticTag iTag) override {
    mBegins.push_back({iIndex, iTag});
    return mBegin;
  }
  VisitCode EndVisitStructure(int iIndex, KHolder::Context*, KGenerics::SemanticTag iTag) override {
    mEnds.push_back({iIndex, iTag});
    return VISIT_ABORT;  // marks that the end was asked
  }
  VisitCode mBegin;
  std::vector<std::pair<int, int>> mBegins, mEnds;
};

// --- Forms ---------------------------------------------------------------------------------

TEST(TypedReferenceStructForms, BlockAndMobileRoundTrips) {
  struct Case {
    const char* mName;
    GUID mID;
    int mQualities;
    int mTargetQualities;   // qualities of the struct read into
    int mBlockQualities;    // what the block form gives back
  } lCases[] = {
      {"null", GUID_NULL, 0, 0, 0},
      {"strong", ID(20), 0, 0, 0},
      // The block form has no qualities: the weak bit of the writer is lost,
      // the configuration bit follows the level of the type alone.
      {"weak configuration into new", ID(21), kWeakConfiguration, 0, 0},
      {"reader keeps its weak bit", ID(22), 0, kWeakConfiguration, QrvQualitiesWeak},
      {"other bits kept", ID(23), 0, 0x20000000, 0x20000000},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    const ColumnReference lSource = MakeColumn(c.mID, c.mQualities);

    ColumnReference lBlock = MakeColumn(ID(99), c.mTargetQualities);
    const std::vector<uint8_t> lBytes = Written(lSource, false);
    KSerialization::ReadBlockStream lIn(lBytes.data(), lBytes.size());
    lBlock.Read(nullptr, lIn, 0);
    EXPECT_TRUE(lIn.IsEnd());
    EXPECT_EQ(lBlock.GetValueID(), c.mID);
    EXPECT_EQ(lBlock.mValueRef.mQualities, c.mBlockQualities);

    ColumnReference lMobile = MakeColumn(ID(99), c.mTargetQualities);
    const std::vector<uint8_t> lMobileBytes = Written(lSource, true);
    KSerialization::ReadBlockStream lMobileIn(lMobileBytes.data(), lMobileBytes.size());
    lMobile.ReadMobile(nullptr, lMobileIn, nullptr, 0);
    EXPECT_TRUE(lMobileIn.IsEnd());
    EXPECT_EQ(lMobile.GetValueID(), c.mID);
    EXPECT_EQ(lMobile.mValueRef.mQualities, c.mQualities);
  }
}

TEST(TypedReferenceStructForms, BlockLayoutAndSize) {
  const std::vector<uint8_t> lBytes = Written(ColumnReference(), false);
  KSerialization::ReadBlockStream lIn(lBytes.data(), lBytes.size());
  ASSERT_EQ(lIn.ReadBlockHeader(), 12161);
  EXPECT_EQ(lIn.ReadByte(), 0);
  GUID lID = ID(1);
  lIn >> lID;
  EXPECT_EQ(lID, GUID_NULL);
  EXPECT_FALSE(lIn.MoreDataInBlock());

  StreamSize lSize;
  ColumnReference().Size(lSize, 0);
  EXPECT_EQ(lSize.mBlockCount, 1);
  EXPECT_EQ(lSize.mByteCount, 1);
  EXPECT_EQ(lSize.mGUIDCount, 1);
}

// Blocks written by hand, in the layouts other writers may use.
TEST(TypedReferenceStructForms, BlockReadRuleVersionsAndNamedItems) {
  struct Case {
    const char* mName;
    uint16_t mHeader;
    bool mNestedFirst;
    bool mPositional;
    bool mValueItem;
    GUID mExpected;
  } lCases[] = {
      {"later version read as 1", 0x2F83, false, true, false, ID(30)},
      {"named items: version 0 then Value", 0xAF80, false, false, true, ID(31)},
      {"named items after nested blocks and fields", 0xAF81, true, true, true, ID(31)},
      {"named items: fields only", 0xAF81, true, true, false, ID(30)},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    KSerialization::WriteBlockStream lOut;
    lOut.WriteBlockHeader(c.mHeader);
    if (c.mNestedFirst) {
      lOut.WriteBlockHeader(7);
      lOut << 5;
      lOut.FinishWriteBlock();
    }
    if (c.mPositional) {
      lOut.WriteByte(0);
      lOut << ID(30);
    }
    // Skipped: an item of another name and a block that is no named item.
    lOut.WriteBlockHeader(1);
    lOut.WriteString("Other");
    lOut << ID(40);
    lOut.FinishWriteBlock();
    lOut.WriteBlockHeader(2);
    lOut.FinishWriteBlock();
    if (c.mValueItem) {
      lOut.WriteBlockHeader(1);
      lOut.WriteString("Value");
      lOut.WriteByte(0);
      lOut << ID(31);
      lOut.FinishWriteBlock();
    }
    lOut.FinishWriteBlock();
    lOut << 77;  // what follows the struct stays readable
    const std::vector<uint8_t> lBytes = lOut.TakeBytes();
    const bool lHasItems = (c.mHeader & 0x8000) != 0;
    if (!lHasItems && c.mHeader != 0x2F83) continue;  // plain blocks hold no items
    KSerialization::ReadBlockStream lIn(lBytes.data(), lBytes.size());
    ColumnReference lRead = MakeColumn(ID(99), QrvQualitiesWeak);
    lRead.Read(nullptr, lIn, 0);
    EXPECT_EQ(lRead.GetValueID(), c.mExpected);
    int lAfter = 0;
    lIn >> lAfter;
    EXPECT_EQ(lAfter, 77);
  }
  // Version 0 without named items gives a null, default reference.
  KSerialization::WriteBlockStream lOut;
  lOut.WriteBlockHeader(0x2F80);
  lOut.FinishWriteBlock();
  const std::vector<uint8_t> lBytes = lOut.TakeBytes();
  KSerialization::ReadBlockStream lIn(lBytes.data(), lBytes.size());
  ColumnReference lRead = MakeColumn(ID(99), QrvQualitiesWeak);
  lRead.Read(nullptr, lIn, 0);
  EXPECT_EQ(lRead.GetValueID(), GUID_NULL);
  EXPECT_EQ(lRead.mValueRef.mQualities, 0);
}

TEST(TypedReferenceStructForms, DamagedBlocksAreRefused) {
  const std::vector<uint8_t> lGood = Written(MakeColumn(ID(20), 0), false);
  std::vector<std::vector<uint8_t>> lInputs;
  lInputs.push_back({});                                           // nothing at all
  lInputs.push_back(std::vector<uint8_t>(lGood.begin(), lGood.end() - 3));  // truncated
  {
    KSerialization::WriteBlockStream lOut;  // an int where a block belongs
    lOut << 5;
    lInputs.push_back(lOut.TakeBytes());
  }
  {
    KSerialization::WriteBlockStream lOut;  // named items, then something that is no block
    lOut.WriteBlockHeader(0xAF80);
    lOut << 5;
    lOut.FinishWriteBlock();
    lInputs.push_back(lOut.TakeBytes());
  }
  {
    KSerialization::WriteBlockStream lOut;  // a byte where the GUID belongs
    lOut.WriteBlockHeader(12161);
    lOut.WriteByte(0);
    lOut.WriteByte(0);
    lOut.FinishWriteBlock();
    lInputs.push_back(lOut.TakeBytes());
  }
  for (std::size_t i = 0; i < lInputs.size(); ++i) {
    SCOPED_TRACE(i);
    KSerialization::ReadBlockStream lIn(lInputs[i].data(), lInputs[i].size());
    ColumnReference lRead;
    EXPECT_THROW(lRead.Read(nullptr, lIn, 0), KSerialization::ReadStreamException);
    KSerialization::ReadBlockStream lMobileIn(lInputs[i].data(), lInputs[i].size());
    ColumnReference lMobile = MakeColumn(ID(99), 0);
    EXPECT_THROW(lMobile.ReadMobile(nullptr, lMobileIn, nullptr, 0), KSerialization::ReadStreamException);
    EXPECT_EQ(lMobile.GetValueID(), ID(99));
  }
}

TEST(TypedReferenceStructForms, JSON) {
  struct Case {
    const char* mName;
    GUID mID;
    int mQualities;
    const wchar_t* mStructName;
    bool mFirst;
    std::wstring mExpected;
  } lCases[] = {
      {"null", GUID_NULL, 0, nullptr, true, L"{\"va\":{\"did\":\"\",\"tp\":26,\"ql\":0}}"},
      {"named, not first", ID(20), kWeakConfiguration, L"k", false,
       L",\"k\":{\"va\":{\"did\":\"" + std::wstring(KBase::Guid2String(ID(20)).c_str()) +
           L"\",\"tp\":26,\"ql\":16386}}"},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    KBase::String lOut;
    MakeColumn(c.mID, c.mQualities).WriteJSON(lOut, nullptr, 0, c.mStructName, c.mFirst, false);
    EXPECT_EQ(std::wstring(lOut.c_str()), c.mExpected);
  }
  KBase::String lOut;
  PromptReference().WriteJSON(lOut, nullptr, 0, nullptr, true, false);
  EXPECT_NE(std::wstring(lOut.c_str()).find(L"\"tp\":10"), std::wstring::npos);
}

class TypedReferenceStructXML : public XMLContextTest {};

TEST_F(TypedReferenceStructXML, RoundTripsAllQualityBits) {
  CComBSTR lTag(L"cr");
  CComPtr<IDispatch> lWritten;
  ASSERT_EQ(MakeColumn(ID(20), kWeakConfiguration).WriteXML(mContext, mNode, nullptr, 0, lTag, &lWritten, false),
            S_OK);
  ASSERT_TRUE(lWritten);
  CComPtr<IDispatch> lValue;
  ASSERT_EQ(mContext->FindChildElement(lWritten, L"va", &lValue), S_OK);
  CComVariant lType;
  ASSERT_EQ(mContext->GetAttribute(lValue, L"tp", &lType), S_OK);
  ASSERT_EQ(lType.ChangeType(VT_I4), S_OK);
  EXPECT_EQ(lType.lVal, 26);

  ColumnReference lRead;
  CComPtr<IDispatch> lFound;
  ASSERT_EQ(lRead.ReadXML(nullptr, mContext, mNode, nullptr, 0, lTag, &lFound, false, true), S_OK);
  EXPECT_EQ(lRead.GetValueID(), ID(20));
  EXPECT_EQ(lRead.mValueRef.mQualities, kWeakConfiguration);
  EXPECT_TRUE(lFound);
  // The struct's own element given directly.
  ColumnReference lDirect;
  ASSERT_EQ(lDirect.ReadXML(nullptr, mContext, lWritten, nullptr, 0, lTag, nullptr, false, false), S_OK);
  EXPECT_EQ(lDirect.GetValueID(), ID(20));
}

TEST_F(TypedReferenceStructXML, NullWritesEmptyElementAndReadKeepsValue) {
  CComBSTR lTag(L"n");
  ASSERT_EQ(ColumnReference().WriteXML(mContext, mNode, nullptr, 0, lTag, nullptr, false), S_OK);
  CComPtr<IDispatch> lElement, lValue;
  ASSERT_EQ(mContext->FindChildElement(mNode, L"n", &lElement), S_OK);
  EXPECT_NE(mContext->FindChildElement(lElement, L"va", &lValue), S_OK);
  ColumnReference lRead = MakeColumn(ID(5), QrvQualitiesWeak);
  ASSERT_EQ(lRead.ReadXML(nullptr, mContext, mNode, nullptr, 0, lTag, nullptr, false, true), S_OK);
  CComBSTR lMissing(L"missing");
  ASSERT_EQ(lRead.ReadXML(nullptr, mContext, mNode, nullptr, 0, lMissing, nullptr, false, true), S_OK);
  EXPECT_EQ(lRead.GetValueID(), ID(5));
  EXPECT_EQ(lRead.mValueRef.mQualities, QrvQualitiesWeak);
}

TEST_F(TypedReferenceStructXML, ErrorsAreAnswered) {
  CComBSTR lTag(L"bad");
  CComPtr<IDispatch> lElement, lValue;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"bad", &lElement), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(lElement, L"va", &lValue), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lValue, L"did", CComVariant(L"not an id")), S_OK);
  ColumnReference lRead = MakeColumn(ID(5), 0);
  EXPECT_EQ(lRead.ReadXML(nullptr, mContext, mNode, nullptr, 0, lTag, nullptr, false, true), E_ZKT_XML_SYNTAX_ERROR);
  EXPECT_EQ(lRead.ReadXML(nullptr, nullptr, mNode, nullptr, 0, lTag, nullptr, false, true), E_INVALIDARG);
  EXPECT_EQ(lRead.ReadXML(nullptr, mContext, nullptr, nullptr, 0, lTag, nullptr, false, true), E_INVALIDARG);
  EXPECT_EQ(ColumnReference().WriteXML(nullptr, mNode, nullptr, 0, lTag, nullptr, false), E_INVALIDARG);
  EXPECT_EQ(ColumnReference().WriteXML(mContext, nullptr, nullptr, 0, lTag, nullptr, false), E_INVALIDARG);
}

// --- Visits, populate, dependents ---------------------------------------------------------------

TEST(TypedReferenceStructVisit, AnswersDecideWhatTheReferenceBecomes) {
  const StructQRVObjectReference lNew =
      CQRVReferenceKey(ID(70), QrvTypeColumn, gID_Configuration, QrvReferenceStrong);
  const int lStart = QrvQualitiesWeak | 0x20000000;
  struct Case {
    VisitCode mCode;
    VisitCode mAnswer;
    GUID mID;
    int mQualities;
  } lCases[] = {
      {VISIT_REMOVE, VISIT_CONTINUE, GUID_NULL, 0x20000000},
      {VISIT_CHANGE, VISIT_CONTINUE, ID(70), lStart | QrvQualitiesConfiguration},
      {VISIT_CHANGE_FRESH, VISIT_CONTINUE, ID(70), lStart | QrvQualitiesConfiguration},
      {VISIT_PRUNE, VISIT_CONTINUE, ID(20), lStart},
      {VISIT_ABORT, VISIT_ABORT, ID(20), lStart},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mCode);
    RefScene::Scene lScene;
    ColumnReference lValue = MakeColumn(ID(20), lStart);
    ScriptedVisitor lVisitor(c.mCode, lNew);
    EXPECT_EQ(lValue.VisitReferences(lScene.Governor(), lVisitor), c.mAnswer);
    ASSERT_EQ(lVisitor.mSeen.size(), 1u);
    EXPECT_EQ(lVisitor.mSeen[0].mType, QrvTypeColumn);
    EXPECT_EQ(lVisitor.mSeen[0].mProjectID, RefScene::Project());
    EXPECT_EQ(lVisitor.mSeen[0].mQualities, QrvReferenceWeak);
    EXPECT_EQ(lValue.GetValueID(), c.mID);
    EXPECT_EQ(lValue.mValueRef.mQualities, c.mQualities);
  }
  RefScene::Scene lScene;
  ScriptedVisitor lVisitor(VISIT_REMOVE);
  ColumnReference lNull;
  EXPECT_EQ(lNull.VisitReferences(lScene.Governor(), lVisitor), VISIT_CONTINUE);
  EXPECT_TRUE(lVisitor.mSeen.empty());
}

TEST(TypedReferenceStructVisit, UniversalVisitFramesTheStructure) {
  struct Case {
    VisitCode mBegin;
    VisitCode mAnswer;
    std::size_t mEnds;
  } lCases[] = {
      {VISIT_CONTINUE, VISIT_ABORT, 1u},  // the end's answer is passed on
      {VISIT_PRUNE, VISIT_CONTINUE, 0u},
      {VISIT_ABORT, VISIT_ABORT, 0u},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mBegin);
    ScriptedUniversalVisitor lVisitor(c.mBegin);
    DimensionReference lValue;
    EXPECT_EQ(lValue.VisitAll(lVisitor, nullptr, 3), c.mAnswer);
    ASSERT_EQ(lVisitor.mBegins.size(), 1u);
    EXPECT_EQ(lVisitor.mBegins[0], std::make_pair(3, 4477));
    EXPECT_EQ(lVisitor.mEnds.size(), c.mEnds);
  }
}

TEST(TypedReferenceStructPopulate, ReferencesMapThroughTheContext) {
  struct Case {
    const char* mName;
    EnumQRVPopulationStrategy mExternal;
    GUID mSourceID;
    int mSourceQualities;
    GUID mExpectedID;
    int mExpectedQualities;
  } lCases[] = {
      {"external kept", QrvPopulationDoNotCopy, ID(20), QrvQualitiesWeak, ID(20), QrvQualitiesWeak},
      {"external set to null", QrvPopulationSetToNull, ID(20), 0, GUID_NULL, 0},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    PopulationContext* lpContext = lScene.MakePopulation(QrvPopulationEmbed, c.mExternal);
    ASSERT_NE(lpContext, nullptr);
    const ColumnReference lSource = MakeColumn(c.mSourceID, c.mSourceQualities);
    ColumnReference lValue;
    HRESULT hr = S_FALSE;
    lValue.Populate(hr, lScene.Governor(), *lpContext, &lSource);
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(lValue.GetValueID(), c.mExpectedID);
    EXPECT_EQ(lValue.mValueRef.mQualities, c.mExpectedQualities);
  }
}

TEST(TypedReferenceStructDependents, StrongReferencesBecomeDependents) {
  RefScene::Scene lScene;
  MakeColumn(ID(20), 0).IterateMetadataDependents(lScene.Governor());
  MakeColumn(ID(21), QrvQualitiesWeak).IterateMetadataDependents(lScene.Governor());
  ColumnReference().IterateMetadataDependents(lScene.Governor());
  MakeColumn(ID(22), QrvQualitiesConfiguration).IterateMetadataDependents(lScene.Governor());
  const auto& lDependents = lScene.Dependents();
  // The scene's state half drops the null id it is given.
  ASSERT_EQ(lDependents.size(), 2u);
  EXPECT_EQ(lDependents[0].mID, ID(20));
  EXPECT_EQ(lDependents[0].mType, QrvTypeColumn);
  EXPECT_EQ(lDependents[0].mProjectID, RefScene::Project());
  EXPECT_EQ(lDependents[1].mID, ID(22));
  EXPECT_EQ(lDependents[1].mProjectID, gID_Configuration);

  NotingWorkspace lWorkspace;
  HRESULT hr = S_OK;
  MakeColumn(ID(20), QrvQualitiesWeak).IteratePromptDependents(hr, lScene.Governor(), &lWorkspace);
  ColumnReference().IteratePromptDependents(hr, lScene.Governor(), &lWorkspace);
  ASSERT_EQ(lWorkspace.mIDs.size(), 1u);
  EXPECT_EQ(lWorkspace.mIDs[0], ID(20));
  EXPECT_EQ(lWorkspace.mTypes[0], QrvTypeColumn);
}

TEST(TypedReferenceStructSetters, KeysAndLifeCycle) {
  ColumnReference lValue = MakeColumn(ID(1), QrvQualitiesWeak);
  lValue.SetValueFromReferenceKey(CQRVReferenceKey(ID(2), QrvTypeColumn, gID_Configuration, 1));
  EXPECT_EQ(lValue.GetValueID(), ID(2));
  EXPECT_EQ(lValue.mValueRef.mQualities, kWeakConfiguration);
  lValue.SetValueFromReferenceKey(CQRVReferenceKey(ID(3), QrvTypeColumn, RefScene::Project(), 1));
  EXPECT_EQ(lValue.mValueRef.mQualities, QrvQualitiesWeak);

  RefScene::Scene lScene;
  StructQRVObjectReference lStruct;
  MakeColumn(ID(4), QrvQualitiesConfiguration).GetValueStruct(lScene.Governor(), lStruct);
  EXPECT_EQ(lStruct.mID, ID(4));
  EXPECT_EQ(lStruct.mType, QrvTypeColumn);
  EXPECT_EQ(lStruct.mProjectID, gID_Configuration);
  EXPECT_EQ(lStruct.mContainerID, GUID_NULL);
  EXPECT_EQ(lStruct.mQualities, QrvReferenceStrong);

  lValue.LeanClear(nullptr);
  EXPECT_EQ(lValue.GetValueID(), ID(3));
  lValue.LeanReset(nullptr);
  EXPECT_EQ(lValue.GetValueID(), GUID_NULL);
  EXPECT_EQ(lValue.mValueRef.mQualities, 0);
  EXPECT_EQ(lValue.IteratePromptSites(nullptr, static_cast<EnumQRVPromptOperation>(0), 0, nullptr), S_OK);
}

TEST(TypedReferencesBase, AddInsertsOrAppends) {
  LeanTypedReferencesBase lList;
  lList.Add(ID(1), -1);
  lList.Add(ID(2), -1);
  lList.Add(ID(3), 0);
  lList.Add(ID(4), 3);
  EXPECT_EQ(lList.mIDs, (LeanTypedReferencesBase::IDVector{ID(3), ID(1), ID(2), ID(4)}));
  EXPECT_TRUE(lList.Exist(ID(4)));
  lList.Remove(1);
  lList.SetID(0, ID(9));
  EXPECT_EQ(lList.mIDs, (LeanTypedReferencesBase::IDVector{ID(9), ID(2), ID(4)}));
  EXPECT_FALSE(lList.Exist(ID(1)));
  LeanTypedReferencesBase::IDVector lOther{ID(7)};
  lList.swap(lOther);
  EXPECT_EQ(lOther.size(), 3u);
  lList.Clear();
  EXPECT_TRUE(lList.mIDs.empty());
}

// --- Typed reference holder and lists -----------------------------------------------------------

using ColumnHolder = LeanTypedReference<IQRVColumn, IID_IQRVColumn, ICQRVColumn, IID_ICQRVColumn, QrvTypeColumn>;
using MetricList = LeanTypedReferencesCommon<IQRVMetric, IID_IQRVMetric, ICQRVMetric, IID_ICQRVMetric, QrvTypeMetric,
                                             QrvQualitiesAllowDuplicate>;

MetricList MakeList(std::initializer_list<uint32_t> iIDs) {
  MetricList lList;
  for (uint32_t i : iIDs) lList.Add(ID(i), -1);
  return lList;
}

LeanTypedReferencesBase::IDVector IDs(std::initializer_list<uint32_t> iIDs) {
  LeanTypedReferencesBase::IDVector lIDs;
  for (uint32_t i : iIDs) lIDs.push_back(ID(i));
  return lIDs;
}

TEST(TypedReferenceHolder, SettersFollowTheConfigurationRuleAndMarkDirty) {
  RefScene::Scene lScene;
  ColumnHolder lHolder;
  lHolder.mQualities = QrvQualitiesWeak;
  const GUID l5 = ID(5), l6 = ID(6);
  ASSERT_EQ(lHolder.put_IDNS(lScene.Context(), &l5, &gID_Configuration), S_OK);
  EXPECT_EQ(lHolder.mID, ID(5));
  EXPECT_EQ(lHolder.mQualities, kWeakConfiguration);
  EXPECT_EQ(lScene.DirtyBits() & 0x1200, 0x1200);
  ASSERT_EQ(lHolder.put_IDNS(lScene.Context(), nullptr, nullptr), S_OK);
  EXPECT_TRUE(lHolder.IsNull());
  EXPECT_EQ(lHolder.mQualities, QrvQualitiesWeak);

  // Keys: another type is refused unchanged, type 0 is accepted and the weak bit dropped.
  lHolder.mID = ID(1);
  EXPECT_EQ(lHolder.hSetFromReferenceKey(lScene.Context(), CQRVReferenceKey(ID(2), QrvTypeMetric, RefScene::Project(), 1)),
            static_cast<HRESULT>(0x80041105));
  EXPECT_EQ(lHolder.mID, ID(1));
  ASSERT_EQ(lHolder.hSetFromReferenceKey(lScene.Context(),
                                         CQRVReferenceKey(ID(3), QrvTypeReserved, gID_Configuration, 2)),
            S_OK);
  EXPECT_EQ(lHolder.mID, ID(3));
  EXPECT_EQ(lHolder.mQualities, QrvQualitiesConfiguration);
  EXPECT_EQ(lHolder.hSetFromReferenceKey(lScene.Context(), CQRVReferenceKey(ID(4), QrvTypeColumn, ID(2), RefScene::kReport,
                                                                            RefScene::Project(), 1)),
            static_cast<HRESULT>(0x80041FAA));
  EXPECT_EQ(lHolder.mID, ID(3));

  lScene.SetChecksResult(E_ACCESSDENIED);
  EXPECT_EQ(lHolder.put_IDNS(lScene.Context(), &l6, nullptr), E_ACCESSDENIED);
  EXPECT_EQ(lHolder.mID, ID(3));
}

TEST(TypedReferenceHolder, VisitAnswersTheVisitorsCode) {
  RefScene::Scene lScene;
  ColumnHolder lHolder;
  lHolder.mID = ID(20);
  lHolder.mQualities = kWeakConfiguration;
  ScriptedVisitor lVisitor(VISIT_REMOVE);
  EXPECT_EQ(lHolder.VisitReference(lScene.Governor(), lVisitor), VISIT_REMOVE);
  EXPECT_TRUE(lHolder.IsNull());
  EXPECT_EQ(lHolder.mQualities, 0);
  EXPECT_EQ(lHolder.VisitReference(lScene.Governor(), lVisitor), VISIT_CONTINUE);
  EXPECT_EQ(lVisitor.mSeen.size(), 1u);
}

class TypedReferenceHolderXML : public XMLContextTest {};

TEST_F(TypedReferenceHolderXML, ElementAttributeAndJSONForms) {
  ColumnHolder lHolder;
  lHolder.mID = ID(20);
  lHolder.mQualities = kWeakConfiguration;
  ASSERT_EQ(lHolder.WriteXML(mContext, mNode, L"c"), S_OK);
  ASSERT_EQ(ColumnHolder().WriteXML(mContext, mNode, L"n"), S_OK);
  CComPtr<IDispatch> lNone;
  EXPECT_NE(mContext->FindChildElement(mNode, L"n", &lNone), S_OK);
  ColumnHolder lRead;
  ASSERT_EQ(lRead.ReadXML(mContext, mNode, L"c"), S_OK);
  EXPECT_EQ(lRead.mID, ID(20));
  EXPECT_EQ(lRead.mQualities, kWeakConfiguration);
  ASSERT_EQ(lRead.ReadXML(mContext, mNode, L"missing"), S_OK);
  EXPECT_EQ(lRead.mID, ID(20));
  EXPECT_EQ(lRead.ReadXML(mContext, nullptr, L"c"), E_NOINTERFACE);

  ASSERT_EQ(lHolder.SaveToXMLAsAttribute(mContext, mNode, L"a", false), S_OK);
  ASSERT_EQ(ColumnHolder().SaveToXMLAsAttribute(mContext, mNode, L"z", false), S_OK);
  ASSERT_EQ(mContext->SetAttribute(mNode, L"bad", CComVariant(L"no id")), S_OK);
  CComPtr<MSXML20::IXMLDOMElement> lElement;
  ASSERT_EQ(mNode->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&lElement)), S_OK);
  ColumnHolder lAttribute;
  lAttribute.mQualities = kWeakConfiguration;
  ASSERT_EQ(lAttribute.LoadFromXMLAttribute(lElement, L"a", true), S_OK);
  EXPECT_EQ(lAttribute.mID, ID(20));
  EXPECT_EQ(lAttribute.mQualities, QrvQualitiesWeak);  // the column is project level
  EXPECT_EQ(lAttribute.LoadFromXMLAttribute(lElement, L"bad", true), E_INVALIDARG);
  ASSERT_EQ(lAttribute.LoadFromXMLAttribute(lElement, L"z", false), S_OK);
  EXPECT_EQ(lAttribute.mID, ID(20));
  ASSERT_EQ(lAttribute.LoadFromXMLAttribute(lElement, L"z", true), S_OK);
  EXPECT_TRUE(lAttribute.IsNull());
  EXPECT_EQ(lAttribute.mQualities, 0);

  KBase::String lOut;
  ColumnHolder().WriteJSON(lOut, L"c", false);
  EXPECT_EQ(std::wstring(lOut.c_str()), L",\"c\":{\"did\":\"\",\"tp\":26,\"ql\":0}");
}

TEST(TypedReferenceList, AddAndRemoveByPosition) {
  struct Case {
    const char* mName;
    uint32_t mID;
    int mPosition;
    bool mMove;
    HRESULT mResult;
    LeanTypedReferencesBase::IDVector mExpected;
    bool mDirty;
  } lCases[] = {
      {"append", 9, 0, false, S_OK, IDs({1, 2, 3, 9}), true},
      {"front", 9, 1, false, S_OK, IDs({9, 1, 2, 3}), true},
      {"after the last", 9, 4, false, S_OK, IDs({1, 2, 3, 9}), true},
      {"beyond", 9, 5, false, LeanTypedReferenceLists::QRVCOM_E_INDEX_OUT_OF_RANGE, IDs({1, 2, 3}), false},
      {"negative", 9, -1, false, LeanTypedReferenceLists::QRVCOM_E_INDEX_OUT_OF_RANGE, IDs({1, 2, 3}), false},
      {"present without move", 3, 1, false, S_OK, IDs({1, 2, 3}), false},
      {"present moved to front", 3, 1, true, S_OK, IDs({3, 1, 2}), true},
      {"present moved to end", 1, 0, true, S_OK, IDs({2, 3, 1}), true},
      {"move beyond the shortened list", 1, 4, true, LeanTypedReferenceLists::QRVCOM_E_INDEX_OUT_OF_RANGE, IDs({1, 2, 3}), false},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    MetricList lList = MakeList({1, 2, 3});
    EXPECT_EQ(lList.AddIDNV(lScene.Context(), ID(c.mID), c.mPosition, c.mMove), c.mResult);
    EXPECT_EQ(lList.mIDs, c.mExpected);
    EXPECT_EQ((lScene.DirtyBits() & 0x1200) != 0, c.mDirty);
  }
  struct RemoveCase {
    int mPosition;
    HRESULT mResult;
    LeanTypedReferencesBase::IDVector mExpected;
  } lRemoves[] = {
      {0, S_OK, IDs({1, 2})},
      {1, S_OK, IDs({2, 3})},
      {4, LeanTypedReferenceLists::QRVCOM_E_INDEX_OUT_OF_RANGE, IDs({1, 2, 3})},
      {-1, LeanTypedReferenceLists::QRVCOM_E_INDEX_OUT_OF_RANGE, IDs({1, 2, 3})},
  };
  for (const RemoveCase& c : lRemoves) {
    SCOPED_TRACE(c.mPosition);
    RefScene::Scene lScene;
    MetricList lList = MakeList({1, 2, 3});
    EXPECT_EQ(lList.RemoveNS(lScene.Context(), c.mPosition), c.mResult);
    EXPECT_EQ(lList.mIDs, c.mExpected);
  }
  RefScene::Scene lScene;
  MetricList lEmpty;
  EXPECT_EQ(lEmpty.RemoveNS(lScene.Context(), 0), LeanTypedReferenceLists::QRVCOM_E_INDEX_OUT_OF_RANGE);
}

TEST(TypedReferenceList, BlockReadReusesAndBoundsTheCount) {
  struct Case {
    const char* mName;
    std::initializer_list<uint32_t> mBefore;
  } lCases[] = {{"longer list is cut", {7, 8, 9, 10}}, {"shorter list grows", {7}}, {"empty", {}}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    KSerialization::WriteBlockStream lOut;
    lOut << 3;
    lOut << ID(1) << ID(2) << ID(3);
    KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
    MetricList lList = MakeList(c.mBefore);
    lList.Read(lIn, 0);
    EXPECT_EQ(lList.mIDs, IDs({1, 2, 3}));
  }
  for (int lCount : {-1, 4, 0x7FFFFFFF}) {
    SCOPED_TRACE(lCount);
    KSerialization::WriteBlockStream lOut;
    lOut << lCount;
    lOut << ID(1) << ID(2) << ID(3);
    KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
    MetricList lList = MakeList({5});
    EXPECT_THROW(lList.Read(lIn, 0), KSerialization::ReadStreamException);
    EXPECT_EQ(lList.mIDs, IDs({5}));
  }
}

class TypedReferenceListXML : public XMLContextTest {};

TEST_F(TypedReferenceListXML, RoundTripsInOrderAndRefusesBadEntries) {
  ASSERT_EQ(MakeList({3, 1, 2}).WriteXML(mContext, mNode, L"l"), S_OK);
  ASSERT_EQ(MetricList().WriteXML(mContext, mNode, L"empty"), S_OK);
  CComPtr<IDispatch> lNone;
  EXPECT_NE(mContext->FindChildElement(mNode, L"empty", &lNone), S_OK);
  MetricList lRead = MakeList({9, 9, 9, 9});
  ASSERT_EQ(lRead.ReadXML(mContext, mNode, L"l"), S_OK);
  EXPECT_EQ(lRead.mIDs, IDs({3, 1, 2}));
  ASSERT_EQ(lRead.ReadXML(mContext, mNode, L"missing"), S_OK);
  EXPECT_EQ(lRead.mIDs, IDs({3, 1, 2}));

  CComPtr<IDispatch> lBad, lEntry, lWrongName, lWrong;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"bad", &lBad), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(lBad, L"e", &lEntry), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lEntry, L"did", CComVariant(L"no id")), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"wrong", &lWrongName), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(lWrongName, L"x", &lWrong), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lWrong, L"did", CComVariant(KBase::Guid2String(ID(1)).c_str())), S_OK);
  EXPECT_EQ(lRead.ReadXML(mContext, mNode, L"bad"), E_ZKT_XML_SYNTAX_ERROR);
  EXPECT_EQ(lRead.ReadXML(mContext, mNode, L"wrong"), E_ZKT_XML_SYNTAX_ERROR);
  EXPECT_EQ(lRead.mIDs, IDs({3, 1, 2}));

  KBase::String lOut;
  MakeList({1}).WriteJSON(lOut, L"m", true);
  EXPECT_EQ(std::wstring(lOut.c_str()), L"\"m\":[{\"did\":\"" + std::wstring(KBase::Guid2String(ID(1)).c_str()) +
                                            L"\",\"tp\":4,\"ql\":536870912}]");
}

// Answers per id: 1 removed, 2 changed to 3 (already present), 4 changed fresh to 5.
class ListVisitor : public LeanReferenceVisitor {
 public:
  ListVisitor() : LeanReferenceVisitor(nullptr, 0) { ValidateQualities(); }
  VisitCode VisitInternal(CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override {
    mSeen.push_back(irKey.mID);
    if (irKey.mID == ID(1)) return VISIT_REMOVE;
    if (irKey.mID == ID(2)) {
      *opNew = CQRVReferenceKey(ID(3), QrvTypeMetric, RefScene::Project(), 1);
      return VISIT_CHANGE;
    }
    if (irKey.mID == ID(4)) {
      *opNew = CQRVReferenceKey(ID(5), QrvTypeMetric, RefScene::Project(), 1);
      return VISIT_CHANGE_FRESH;
    }
    if (irKey.mID == ID(8)) return VISIT_ABORT;
    return VISIT_CONTINUE;
  }
  std::vector<GUID> mSeen;
};

TEST(TypedReferenceList, VisitRemovesChangesAndAborts) {
  struct Case {
    const char* mName;
    std::initializer_list<uint32_t> mIDs;
    VisitCode mAnswer;
    LeanTypedReferencesBase::IDVector mExpected;
  } lCases[] = {
      {"change fresh", {4, 6}, VISIT_CHANGE_FRESH, IDs({5, 6})},
      {"change into a present id removes", {2, 3, 4}, VISIT_CHANGE, IDs({3, 5})},
      {"remove wins", {4, 1, 2}, VISIT_REMOVE, IDs({5, 3})},
      {"the next id moves into the removed place", {1, 1, 6}, VISIT_REMOVE, IDs({6})},
      {"abort stops", {4, 8, 1}, VISIT_ABORT, IDs({5, 8, 1})},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    MetricList lList = MakeList(c.mIDs);
    lList.Add(GUID_NULL, -1);  // never offered
    ListVisitor lVisitor;
    EXPECT_EQ(lList.VisitReferences(lScene.Governor(), lVisitor), c.mAnswer);
    EXPECT_EQ(lList.mIDs.back(), GUID_NULL);
    lList.mIDs.pop_back();
    EXPECT_EQ(lList.mIDs, c.mExpected);
  }
}

TEST(TypedReferenceList, VariantToIndexNamesPositions) {
  namespace L = LeanTypedReferenceLists;
  RefScene::Scene lScene;
  MetricList lList = MakeList({1, 2, 3});
  struct Case {
    const char* mName;
    CComVariant mSpec;
    HRESULT mResult;
    int mPosition;
  } lCases[] = {
      {"id text", CComVariant(KBase::Guid2String(ID(2)).c_str()), S_OK, 2},
      {"id text not present", CComVariant(KBase::Guid2String(ID(9)).c_str()), L::QRVCOM_E_KEY_NOT_FOUND, -1},
      {"text that is no id", CComVariant(L"abc"), L::QRVCOM_E_KEY_NOT_FOUND, -1},
      {"position", CComVariant(3), S_OK, 3},
      {"short position", CComVariant(static_cast<short>(1)), S_OK, 1},
      {"position 0", CComVariant(0), L::QRVCOM_E_INDEX_OUT_OF_RANGE, -1},
      {"position beyond", CComVariant(4), L::QRVCOM_E_INDEX_OUT_OF_RANGE, -1},
      {"whole double", CComVariant(1.0), S_OK, 1},
      {"fractional double", CComVariant(1.5), L::QRVCOM_E_BAD_ITEM_SPEC, -1},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    int lPosition = 99;
    EXPECT_EQ(lList.VariantToIndex(lScene.Context(), &c.mSpec, &lPosition), c.mResult);
    EXPECT_EQ(lPosition, c.mPosition);
  }
  int lPosition = 0;
  EXPECT_EQ(lList.VariantToIndex(lScene.Context(), nullptr, &lPosition), E_INVALIDARG);
  CComVariant lNullText;
  lNullText.vt = VT_BSTR;
  lNullText.bstrVal = nullptr;
  EXPECT_EQ(lList.VariantToIndex(lScene.Context(), &lNullText, &lPosition), E_INVALIDARG);
  // Objects by their id.
  MetricList lObjects;
  lObjects.Add(ID(RefScene::kStandAlone), -1);
  CComVariant lObject(static_cast<IUnknown*>(lScene.Object(RefScene::kStandAlone)));
  EXPECT_EQ(lObjects.VariantToIndex(lScene.Context(), &lObject, &lPosition), S_OK);
  EXPECT_EQ(lPosition, 1);
  EXPECT_EQ(lList.VariantToIndex(lScene.Context(), &lObject, &lPosition), L::QRVCOM_E_OBJECT_NOT_FOUND);
}

// --- Embedded typed references --------------------------------------------------------------------

using EmbeddedMetric =
    LeanTypedEmbeddedReference<IQRVMetric, IID_IQRVMetric, ICQRVMetric, IID_ICQRVMetric, QrvTypeMetric>;
using ExternalMetric =
    LeanTypedExternalEmbeddedReference<IQRVMetric, IID_IQRVMetric, ICQRVMetric, IID_ICQRVMetric, QrvTypeMetric>;

TEST(TypedEmbeddedReference, KeysSetTheContainerQualities) {
  const GUID P = RefScene::Project();
  const HRESULT kWrongType = static_cast<HRESULT>(0x80041105);
  const HRESULT kRefused = static_cast<HRESULT>(0x80041FAA);
  struct Case {
    const char* mName;
    CQRVReferenceKey mKey;
    HRESULT mEmbeddedResult;
    int mEmbeddedQualities;
    int mExternalQualities;
  } lCases[] = {
      {"another type", CQRVReferenceKey(ID(20), QrvTypeColumn, P, 1), kWrongType, QrvQualitiesWeak, QrvQualitiesWeak},
      {"type 0 stand-alone", CQRVReferenceKey(ID(20), QrvTypeReserved, P, 1), S_OK, QrvQualitiesWeak, QrvQualitiesWeak},
      {"in our container", CQRVReferenceKey(ID(11), QrvTypeMetric, ID(2), RefScene::kReport, P, 1), S_OK,
       QrvQualitiesWeak | QrvQualitiesEmbedded, QrvQualitiesWeak | QrvQualitiesEmbedded},
      {"in another container", CQRVReferenceKey(ID(12), QrvTypeMetric, ID(3), RefScene::kReport, P, 1), kRefused,
       QrvQualitiesWeak, QrvQualitiesWeak | QrvQualitiesExternalEmbedded},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    EmbeddedMetric lEmbedded;
    lEmbedded.mID = ID(1);
    lEmbedded.mQualities = QrvQualitiesWeak;
    EXPECT_EQ(lEmbedded.put_ReferenceKey(lScene.Context(), c.mKey), c.mEmbeddedResult);
    EXPECT_EQ(lEmbedded.mID, c.mEmbeddedResult == S_OK ? c.mKey.mID : ID(1));
    EXPECT_EQ(lEmbedded.mQualities, c.mEmbeddedQualities);

    ExternalMetric lExternal(ID(1), GUID_NULL, QrvTypeReserved, QrvQualitiesWeak);
    const HRESULT lExternalResult = c.mEmbeddedResult == kWrongType ? kWrongType : S_OK;
    EXPECT_EQ(lExternal.put_ReferenceKey(lScene.Context(), c.mKey), lExternalResult);
    EXPECT_EQ(lExternal.mID, lExternalResult == S_OK ? c.mKey.mID : ID(1));
    EXPECT_EQ(lExternal.mQualities, c.mExternalQualities);
    if (lExternalResult == S_OK) {
      EXPECT_EQ(lExternal.mContainerID, c.mKey.mContainerID);
    }

    ExternalMetric lFromGovernor;
    EXPECT_EQ(lFromGovernor.SetFromReferenceKey(lScene.Governor(), c.mKey), lExternalResult);
    EXPECT_EQ(lFromGovernor.mQualities & ~QrvQualitiesWeak, c.mExternalQualities & ~QrvQualitiesWeak);
  }
}

TEST(TypedEmbeddedReference, ValidationAndStrength) {
  ExternalMetric lReference(ID(11), GUID_NULL, RefScene::kReport, 0);  // a container type without id
  lReference.hValidate();
  EXPECT_TRUE(lReference.IsNull());
  EXPECT_EQ(lReference.mContainerType, QrvTypeReserved);
  ExternalMetric lOther(ID(12), ID(3), RefScene::kReport, 0);
  lOther.hSetStrength(ID(2));
  EXPECT_EQ(lOther.mQualities, QrvQualitiesWeak | QrvQualitiesExternalEmbedded);
  lOther.hSetStrength(ID(3));
  EXPECT_EQ(lOther.mQualities & (QrvQualitiesEmbedded | QrvQualitiesExternalEmbedded), QrvQualitiesEmbedded);
}

TEST(TypedEmbeddedReference, VisitOffersOurContainer) {
  RefScene::Scene lScene;
  EmbeddedMetric lEmbedded;
  lEmbedded.mID = ID(11);
  lEmbedded.mQualities = QrvQualitiesEmbedded;
  ScriptedVisitor lVisitor(VISIT_REMOVE);
  EXPECT_EQ(lEmbedded.VisitReference(lScene.Governor(), lVisitor), VISIT_REMOVE);
  ASSERT_EQ(lVisitor.mSeen.size(), 1u);
  EXPECT_EQ(lVisitor.mSeen[0].mContainerID, ID(2));
  EXPECT_TRUE(lEmbedded.IsNull());
  EXPECT_EQ(lEmbedded.mQualities, 0);
}

class TypedEmbeddedReferenceXML : public XMLContextTest {};

TEST_F(TypedEmbeddedReferenceXML, NullFormsAndRoundTrip) {
  ASSERT_EQ(ExternalMetric().WriteXML(mContext, mNode, L"n"), S_OK);
  CComPtr<IDispatch> lNone;
  EXPECT_NE(mContext->FindChildElement(mNode, L"n", &lNone), S_OK);
  KBase::String lOut;
  ExternalMetric().WriteJSON(lOut, nullptr, true);
  EXPECT_EQ(std::wstring(lOut.c_str()), L"{\"did\":\"\",\"tp\":4,\"ctid\":\"\",\"cttp\":0,\"ql\":0}");

  const ExternalMetric lSource(ID(12), ID(3), RefScene::kReport, QrvQualitiesWeak | QrvQualitiesExternalEmbedded);
  ASSERT_EQ(lSource.WriteXML(mContext, mNode, L"x"), S_OK);
  ExternalMetric lRead;
  ASSERT_EQ(lRead.ReadXML(mContext, mNode, L"x"), S_OK);
  EXPECT_EQ(lRead.mID, ID(12));
  EXPECT_EQ(lRead.mContainerID, ID(3));
  EXPECT_EQ(lRead.mContainerType, RefScene::kReport);
  EXPECT_EQ(lRead.mQualities, QrvQualitiesWeak | QrvQualitiesExternalEmbedded);

  CComPtr<IDispatch> lBad;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"bad", &lBad), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lBad, L"did", CComVariant(KBase::Guid2String(ID(5)).c_str())), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lBad, L"ctid", CComVariant(L"no id")), S_OK);
  EXPECT_EQ(lRead.ReadXML(mContext, mNode, L"bad"), E_ZKT_XML_SYNTAX_ERROR);
  EXPECT_EQ(lRead.mID, ID(12));
}

}  // namespace
