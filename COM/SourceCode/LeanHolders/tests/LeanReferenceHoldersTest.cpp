#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/HolderObjectReference.h"
#include "LeanHolders/ICQRVResolutionWorkspace.h"
#include "LeanHolders/LeanReferenceHolders.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/ReferenceKey.h"
#include "LeanHolders/tests/ReferenceHolderScene.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "XMLFixture.h"

using KCOMShared::CQRVReferenceKey;
using RefScene::ID;
using RefScene::kFilter;
using RefScene::kMetric;
using RefScene::kReport;

namespace {

// A configuration-level type: references to it carry the configuration bit.
const EnumQRVObjectType kUser = QrvTypeUser;
const int kExternalBits = QrvQualitiesWeak | QrvQualitiesExternalEmbedded;

// Answers a fixed code, hands back a fixed new reference and notes the keys it saw.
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

LeanReference MakeReference(const GUID& irID, EnumQRVObjectType iType, int iQualities) {
  LeanReference lReference;
  lReference.mID = irID;
  lReference.mType = iType;
  lReference.mQualities = iQualities;
  return lReference;
}

LeanExternalEmbeddedReference MakeExternal(const GUID& irID, EnumQRVObjectType iType, const GUID& irContainerID,
                                           EnumQRVObjectType iContainerType, int iQualities) {
  LeanExternalEmbeddedReference lReference;
  lReference.mID = irID;
  lReference.mType = iType;
  lReference.mContainerID = irContainerID;
  lReference.mContainerType = iContainerType;
  lReference.mQualities = iQualities;
  return lReference;
}

void ExpectSame(const LeanExternalEmbeddedReference& irExpected, const LeanExternalEmbeddedReference& irActual) {
  EXPECT_EQ(irActual.mID, irExpected.mID);
  EXPECT_EQ(irActual.mType, irExpected.mType);
  EXPECT_EQ(irActual.mContainerID, irExpected.mContainerID);
  EXPECT_EQ(irActual.mContainerType, irExpected.mContainerType);
  EXPECT_EQ(irActual.mQualities, irExpected.mQualities);
}

// --- Visits ----------------------------------------------------------------------------

TEST(LeanReferenceVisit, AnswersDecideWhatTheReferenceBecomes) {
  const StructQRVObjectReference lNew = CQRVReferenceKey(ID(70), kUser, RefScene::Project(), QrvReferenceStrong);
  struct Case {
    VisitCode mCode;
    GUID mID;
    EnumQRVObjectType mType;
    int mQualities;
  } lCases[] = {
      {VISIT_REMOVE, GUID_NULL, QrvTypeReserved, QrvQualitiesExplicitWeak},
      // The new type is configuration level; the weak bit stays.
      {VISIT_CHANGE, ID(70), kUser, QrvQualitiesExplicitWeak | QrvQualitiesWeak | QrvQualitiesConfiguration},
      {VISIT_CHANGE_FRESH, ID(70), kUser, QrvQualitiesExplicitWeak | QrvQualitiesWeak | QrvQualitiesConfiguration},
      {VISIT_PRUNE, ID(20), kFilter, QrvQualitiesExplicitWeak | QrvQualitiesWeak},
      {VISIT_ABORT, ID(20), kFilter, QrvQualitiesExplicitWeak | QrvQualitiesWeak},
      {VISIT_CONTINUE, ID(20), kFilter, QrvQualitiesExplicitWeak | QrvQualitiesWeak},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mCode);
    RefScene::Scene lScene;
    LeanReference lReference = MakeReference(ID(20), kFilter, QrvQualitiesExplicitWeak | QrvQualitiesWeak);
    ScriptedVisitor lVisitor(c.mCode, lNew);
    EXPECT_EQ(lReference.VisitReference(lScene.Governor(), lVisitor), c.mCode);
    ASSERT_EQ(lVisitor.mSeen.size(), 1u);
    EXPECT_EQ(lVisitor.mSeen[0].mProjectID, RefScene::Project());
    EXPECT_EQ(lVisitor.mSeen[0].mQualities & QrvReferenceWeak, QrvReferenceWeak);
    EXPECT_EQ(lReference.mID, c.mID);
    EXPECT_EQ(lReference.mType, c.mType);
    EXPECT_EQ(lReference.mQualities, c.mQualities);
  }
}

TEST(LeanReferenceVisit, NullReferencesAreNeverOffered) {
  RefScene::Scene lScene;
  ScriptedVisitor lVisitor(VISIT_REMOVE);
  LeanReference lReference;
  LeanExternalEmbeddedReference lExternal;
  EXPECT_EQ(lReference.VisitReference(lScene.Governor(), lVisitor), VISIT_CONTINUE);
  EXPECT_EQ(lExternal.VisitReference(lScene.Governor(), lVisitor), VISIT_CONTINUE);
  EXPECT_TRUE(lVisitor.mSeen.empty());
}

TEST(LeanExternalEmbeddedReferenceVisit, ChangesDeriveTheContainerQualities) {
  const GUID P = RefScene::Project();
  struct Case {
    const char* mName;
    VisitCode mCode;
    StructQRVObjectReference mNew;
    LeanExternalEmbeddedReference mExpected;
  } lCases[] = {
      {"remove keeps the weak bits", VISIT_REMOVE, CQRVReferenceKey(),
       MakeExternal(GUID_NULL, QrvTypeReserved, GUID_NULL, QrvTypeReserved, QrvQualitiesWeak)},
      {"into our container", VISIT_CHANGE, CQRVReferenceKey(ID(11), kMetric, ID(2), kReport, P, 1),
       MakeExternal(ID(11), kMetric, ID(2), kReport, QrvQualitiesWeak | QrvQualitiesEmbedded)},
      {"into another container is weak", VISIT_CHANGE_FRESH, CQRVReferenceKey(ID(12), kMetric, ID(3), kReport, P, 1),
       MakeExternal(ID(12), kMetric, ID(3), kReport, kExternalBits)},
      {"stand-alone", VISIT_CHANGE, CQRVReferenceKey(ID(20), kFilter, P, 1),
       MakeExternal(ID(20), kFilter, GUID_NULL, QrvTypeReserved, QrvQualitiesWeak)},
      {"container type without id becomes null", VISIT_CHANGE,
       CQRVReferenceKey(ID(11), kMetric, GUID_NULL, kReport, P, 1),
       MakeExternal(GUID_NULL, QrvTypeReserved, GUID_NULL, QrvTypeReserved, QrvQualitiesWeak)},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    // Starts as a weak reference into another container.
    LeanExternalEmbeddedReference lReference = MakeExternal(ID(12), kMetric, ID(3), kReport, kExternalBits);
    ScriptedVisitor lVisitor(c.mCode, c.mNew);
    EXPECT_EQ(lReference.VisitReference(lScene.Governor(), lVisitor), c.mCode);
    ASSERT_EQ(lVisitor.mSeen.size(), 1u);
    EXPECT_EQ(lVisitor.mSeen[0].mContainerID, ID(3));
    ExpectSame(c.mExpected, lReference);
  }
}

// --- Populate ----------------------------------------------------------------------------

TEST(LeanReferencePopulate, ReferencesMapThroughTheContext) {
  struct Case {
    const char* mName;
    EnumQRVPopulationStrategy mExternal;
    LeanReference mSource;
    GUID mExpectedID;
    int mExpectedQualities;
  } lCases[] = {
      {"external kept", QrvPopulationDoNotCopy, MakeReference(ID(20), kFilter, QrvQualitiesWeak), ID(20),
       QrvQualitiesWeak},
      {"external set to null", QrvPopulationSetToNull, MakeReference(ID(20), kFilter, 0), GUID_NULL, 0},
      {"self names the destination", QrvPopulationDoNotCopy, MakeReference(ID(1), kReport, 0), ID(2), 0},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    PopulationContext* lpContext = lScene.MakePopulation(QrvPopulationEmbed, c.mExternal);
    ASSERT_NE(lpContext, nullptr);
    LeanReference lReference;
    lReference.Populate(*lpContext, c.mSource);
    EXPECT_EQ(lReference.mID, c.mExpectedID);
    EXPECT_EQ(lReference.mQualities, c.mExpectedQualities);
  }
}

TEST(LeanExternalEmbeddedReferencePopulate, EmbeddedReferencesMoveIntoTheDestinationContainer) {
  struct Case {
    const char* mName;
    EnumQRVPopulationStrategy mEmbedded;
    LeanExternalEmbeddedReference mSource;
    LeanExternalEmbeddedReference mExpected;
  } lCases[] = {
      {"embedded identical", QrvPopulationEmbedIdentical, MakeExternal(ID(13), kMetric, ID(1), kReport, 0x400),
       MakeExternal(ID(13), kMetric, ID(2), kReport, QrvQualitiesEmbedded)},
      {"embedded not copied keeps the source container", QrvPopulationDoNotCopy,
       MakeExternal(ID(13), kMetric, ID(1), kReport, 0x400),
       MakeExternal(ID(13), kMetric, ID(1), kReport, kExternalBits)},
      {"stand-alone", QrvPopulationEmbed, MakeExternal(ID(20), kFilter, GUID_NULL, QrvTypeReserved, 0),
       MakeExternal(ID(20), kFilter, GUID_NULL, QrvTypeReserved, 0)},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    PopulationContext* lpContext = lScene.MakePopulation(c.mEmbedded, QrvPopulationDoNotCopy);
    ASSERT_NE(lpContext, nullptr);
    LeanExternalEmbeddedReference lReference;
    lReference.Populate(lScene.Governor(), *lpContext, c.mSource);
    ExpectSame(c.mExpected, lReference);
  }
}

// --- Setters and lookups --------------------------------------------------------------------

TEST(LeanExternalEmbeddedReferenceSetters, PutIDDerivesQualitiesAndValidates) {
  const GUID P = RefScene::Project();
  const GUID lOther = ID(3), lOurs = ID(2), lNone = GUID_NULL;
  struct Case {
    const char* mName;
    GUID mID;
    EnumQRVObjectType mType;
    const GUID* mpProject;
    const GUID* mpContainer;
    EnumQRVObjectType mContainerType;
    LeanExternalEmbeddedReference mExpected;
  } lCases[] = {
      {"ours", ID(11), kMetric, &P, &lOurs, kReport, MakeExternal(ID(11), kMetric, lOurs, kReport, 0x400)},
      {"other's", ID(12), kMetric, &P, &lOther, kReport, MakeExternal(ID(12), kMetric, lOther, kReport, 6)},
      {"stand-alone", ID(20), kFilter, nullptr, nullptr, QrvTypeReserved,
       MakeExternal(ID(20), kFilter, lNone, QrvTypeReserved, 0)},
      {"configuration project", ID(20), kFilter, &gID_Configuration, nullptr, QrvTypeReserved,
       MakeExternal(ID(20), kFilter, lNone, QrvTypeReserved, QrvQualitiesConfiguration)},
      {"configuration type in a project", ID(21), kUser, &P, nullptr, QrvTypeReserved,
       MakeExternal(ID(21), kUser, lNone, QrvTypeReserved, QrvQualitiesConfiguration)},
      {"container id without type", ID(11), kMetric, &P, &lOurs, QrvTypeReserved,
       MakeExternal(lNone, QrvTypeReserved, lNone, QrvTypeReserved, 0)},
      // Counted as another object's container first, so the weak bit survives the nulling.
      {"container type without id", ID(11), kMetric, &P, nullptr, kReport,
       MakeExternal(lNone, QrvTypeReserved, lNone, QrvTypeReserved, QrvQualitiesWeak)},
      {"no type", ID(11), QrvTypeReserved, &P, nullptr, QrvTypeReserved,
       MakeExternal(lNone, QrvTypeReserved, lNone, QrvTypeReserved, 0)},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    LeanExternalEmbeddedReference lReference;
    EXPECT_EQ(lReference.put_IDNS(lScene.Context(), &c.mID, c.mType, c.mpProject, c.mpContainer, c.mContainerType),
              S_OK);
    ExpectSame(c.mExpected, lReference);
    EXPECT_EQ(lScene.DirtyBits(), QrvStateDirty | QrvStateDependentsDirty);
  }
}

TEST(LeanExternalEmbeddedReferenceSetters, OurContainerIsTheContainerOfAnEmbeddedOwner) {
  RefScene::Scene lScene;
  lScene.EmbedOwnerInOther();
  LeanExternalEmbeddedReference lReference;
  ASSERT_EQ(lReference.put_ObjectNS(lScene.Context(), lScene.Object(RefScene::kInOther)), S_OK);
  ExpectSame(MakeExternal(ID(12), kMetric, ID(3), kReport, QrvQualitiesEmbedded), lReference);
}

TEST(LeanReferenceSetters, FailuresLeaveTheHolderUnchanged) {
  const HRESULT kDeleted = static_cast<HRESULT>(0x80041008);
  RefScene::Scene lScene;
  const GUID lID = ID(20);
  LeanReference lReference = MakeReference(ID(5), kFilter, QrvQualitiesWeak);
  LeanExternalEmbeddedReference lExternal = MakeExternal(ID(5), kFilter, GUID_NULL, QrvTypeReserved, 0);

  // A stand-alone reference refuses an embedded object; the external form takes it.
  EXPECT_EQ(lReference.put_ObjectNS(lScene.Context(), lScene.Object(RefScene::kInOwner)), kLeanEmbeddedObjectRefused);
  EXPECT_EQ(lReference.mID, ID(5));
  EXPECT_EQ(lExternal.put_IDNS(lScene.Context(), nullptr, kFilter, nullptr, nullptr, QrvTypeReserved), E_INVALIDARG);
  EXPECT_EQ(lExternal.mID, ID(5));
  EXPECT_EQ(lScene.DirtyBits(), 0);

  lScene.SetChecksResult(kDeleted);
  EXPECT_EQ(lReference.put_IDNS(lScene.Context(), &lID, kFilter, nullptr), kDeleted);
  EXPECT_EQ(lExternal.put_IDNS(lScene.Context(), &lID, kFilter, nullptr, nullptr, QrvTypeReserved), kDeleted);
  EXPECT_EQ(lExternal.SetNullNS(lScene.Context()), kDeleted);
  EXPECT_EQ(lReference.mID, ID(5));
  EXPECT_EQ(lExternal.mID, ID(5));
  EXPECT_EQ(lScene.DirtyBits(), 0);
}

TEST(LeanReferenceSetters, PutObjectTakesAStandAloneObject) {
  RefScene::Scene lScene;
  LeanReference lReference = MakeReference(GUID_NULL, QrvTypeReserved, QrvQualitiesWeak);
  ASSERT_EQ(lReference.put_ObjectNS(lScene.Context(), lScene.Object(RefScene::kStandAlone)), S_OK);
  EXPECT_EQ(lReference.mID, ID(20));
  EXPECT_EQ(lReference.mType, kFilter);
  EXPECT_EQ(lReference.mQualities, QrvQualitiesWeak);

  ICQRVObjectInfo* lpFound = reinterpret_cast<ICQRVObjectInfo*>(1);
  EXPECT_EQ(lReference.get_ObjectNS(lScene.Context(), 0, nullptr), E_POINTER);
  EXPECT_EQ(lReference.get_ObjectNS(lScene.Context(), 0, &lpFound), S_OK);
  EXPECT_EQ(lpFound, nullptr);
}

TEST(LeanExternalEmbeddedReferenceSetters, SetConsistentIDFindsObjectsInOurContainer) {
  struct Case {
    const char* mName;
    GUID mID;
    bool mLoaded;
    GUID mExpectedContainer;
  } lCases[] = {{"in our folder", ID(11), true, ID(2)},
                {"elsewhere", ID(12), true, GUID_NULL},
                {"definition not loaded", ID(11), false, GUID_NULL}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    lScene.SetDefnLoaded(c.mLoaded);
    LeanExternalEmbeddedReference lReference = MakeExternal(ID(9), kMetric, ID(3), kReport, kExternalBits);
    ASSERT_EQ(lReference.SetConsistentID(lScene.Context(), c.mID, kMetric), S_OK);
    EXPECT_EQ(lReference.mID, c.mID);
    EXPECT_EQ(lReference.mContainerID, c.mExpectedContainer);
    // Neither embedding bit is set; the weak bit stays.
    EXPECT_EQ(lReference.mQualities, QrvQualitiesWeak);
    EXPECT_EQ(lScene.DirtyBits(), 0);
  }
}

TEST(LeanReferenceDependents, StrongStandAloneReferencesBecomeDependents) {
  RefScene::Scene lScene;
  MakeReference(ID(20), kFilter, 0).IterateMetadataDependents(lScene.Governor());
  MakeReference(ID(21), kFilter, QrvQualitiesWeak).IterateMetadataDependents(lScene.Governor());
  MakeReference(ID(22), kUser, QrvQualitiesConfiguration).IterateMetadataDependents(lScene.Governor());
  MakeExternal(ID(23), kFilter, GUID_NULL, QrvTypeReserved, 0).IterateMetadataDependents(lScene.Governor());
  MakeExternal(ID(11), kMetric, ID(2), kReport, 0x400).IterateMetadataDependents(lScene.Governor());
  MakeExternal(ID(24), kFilter, GUID_NULL, QrvTypeReserved, QrvQualitiesWeak)
      .IterateMetadataDependents(lScene.Governor());
  const auto& lDependents = lScene.Dependents();
  ASSERT_EQ(lDependents.size(), 3u);
  EXPECT_EQ(lDependents[0].mID, ID(20));
  EXPECT_EQ(lDependents[0].mProjectID, RefScene::Project());
  EXPECT_EQ(lDependents[1].mID, ID(22));
  EXPECT_EQ(lDependents[1].mProjectID, gID_Configuration);
  EXPECT_EQ(lDependents[2].mID, ID(23));
}

// Notes what is registered; counted only, the test owns it.
class NotingWorkspace : public ICQRVResolutionWorkspace {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT RegisterDependent(const GUID& irID, EnumQRVObjectType, ICQRVExports*, GUID* opID) override {
    mIDs.push_back(irID);
    *opID = irID;
    return S_OK;
  }
  HRESULT RegisterDependentEx2(ICQRVObjectReference* ipReference, ICQRVExports*,
                               ICQRVObjectReference** oppReference) override {
    mReferences += ipReference != nullptr ? 1 : 0;
    *oppReference = nullptr;
    return S_OK;
  }
  std::vector<GUID> mIDs;
  int mReferences = 0;
};

TEST(LeanReferenceDependents, PromptDependentsAreRegisteredForNonNullReferences) {
  RefScene::Scene lScene;
  NotingWorkspace lWorkspace;
  MakeReference(ID(20), kFilter, QrvQualitiesWeak).IteratePromptDependents(lScene.Governor(), &lWorkspace);
  LeanReference().IteratePromptDependents(lScene.Governor(), &lWorkspace);
  MakeExternal(ID(12), kMetric, ID(3), kReport, kExternalBits).IteratePromptDependents(lScene.Governor(), &lWorkspace);
  LeanExternalEmbeddedReference().IteratePromptDependents(lScene.Governor(), &lWorkspace);
  ASSERT_EQ(lWorkspace.mIDs.size(), 1u);
  EXPECT_EQ(lWorkspace.mIDs[0], ID(20));
  EXPECT_EQ(lWorkspace.mReferences, 1);
}

TEST(LeanExternalEmbeddedReferenceKeys, KeyCarriesContainerProjectAndStrength) {
  RefScene::Scene lScene;
  LeanExternalEmbeddedReference lReference = MakeExternal(ID(12), kMetric, ID(3), kReport, kExternalBits);
  std::unique_ptr<CQRVReferenceKey> lKey(lReference.GetAsReferenceKey(lScene.Governor()));
  ASSERT_TRUE(lKey);
  EXPECT_EQ(lKey->mContainerID, ID(3));
  EXPECT_EQ(lKey->mProjectID, RefScene::Project());
  EXPECT_EQ(lKey->mQualities, QrvReferenceWeak);
}

// --- Persistence -------------------------------------------------------------------------------

TEST(LeanReferenceBlockStream, RoundTripKeepsEveryFieldAndTypesAreOneSignedByte) {
  LeanReference lWritten = MakeReference(ID(20), static_cast<EnumQRVObjectType>(255), 0x4402);
  LeanExternalEmbeddedReference lExternal = MakeExternal(ID(12), kMetric, ID(3), static_cast<EnumQRVObjectType>(200),
                                                         kExternalBits);
  KSerialization::WriteBlockStream lOut;
  lOut.WriteBlockHeader(7);
  lWritten.Write(lOut, 0);
  lExternal.Write(lOut, 0);
  lOut.FinishWriteBlock(7);

  KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
  ASSERT_EQ(lIn.ReadBlockHeader(), 7);
  LeanReference lRead;
  LeanExternalEmbeddedReference lReadExternal;
  lRead.Read(nullptr, lIn, 0);
  lReadExternal.Read(nullptr, lIn, 0);
  lIn.FinishReadBlock();
  EXPECT_EQ(lRead.mID, ID(20));
  EXPECT_EQ(lRead.mType, -1);
  EXPECT_EQ(lRead.mQualities, 0x4402);
  ExpectSame(MakeExternal(ID(12), kMetric, ID(3), static_cast<EnumQRVObjectType>(200 - 256), kExternalBits),
             lReadExternal);
}

TEST(LeanReferenceBlockStream, TruncatedOrCorruptInputIsRefusedAndChangesNothing) {
  LeanExternalEmbeddedReference lExternal = MakeExternal(ID(12), kMetric, ID(3), kReport, kExternalBits);
  KSerialization::WriteBlockStream lOut;
  lExternal.Write(lOut, 0);
  const std::vector<uint8_t> lBytes = lOut.TakeBytes();
  std::vector<std::vector<uint8_t>> lBad;
  for (size_t lLength : {size_t(0), size_t(5), lBytes.size() / 2, lBytes.size() - 1})
    lBad.emplace_back(lBytes.begin(), lBytes.begin() + static_cast<std::ptrdiff_t>(lLength));
  lBad.push_back(lBytes);
  lBad.back()[0] ^= 0x5A;  // a wrong tag
  for (const std::vector<uint8_t>& irBytes : lBad) {
    SCOPED_TRACE(irBytes.size());
    KSerialization::ReadBlockStream lIn(irBytes.data(), irBytes.size());
    LeanExternalEmbeddedReference lRead = MakeExternal(ID(5), kFilter, GUID_NULL, QrvTypeReserved, 1);
    EXPECT_THROW(lRead.Read(nullptr, lIn, 0), KSerialization::ReadStreamException);
    ExpectSame(MakeExternal(ID(5), kFilter, GUID_NULL, QrvTypeReserved, 1), lRead);
  }
}

TEST(LeanReferenceJSON, MembersInOrderWithoutSpaces) {
  const std::wstring lID = KBase::Guid2String(ID(12)).c_str();
  const std::wstring lContainer = KBase::Guid2String(ID(3)).c_str();
  KBase::String lOut;
  MakeReference(ID(12), kMetric, 6).WriteJSON(lOut, L"r", true);
  LeanReference().WriteJSON(lOut, nullptr, false);
  MakeExternal(ID(12), kMetric, ID(3), kReport, 6).WriteJSON(lOut, L"e", false);
  MakeExternal(ID(12), kMetric, GUID_NULL, QrvTypeReserved, 0).WriteJSON(lOut, L"s", false);
  LeanExternalEmbeddedReference().WriteJSON(lOut, L"n", false);
  EXPECT_EQ(std::wstring(lOut.c_str()),
            L"\"r\":{\"did\":\"" + lID + L"\",\"tp\":4,\"ql\":6}" +                                 //
                L",{\"did\":\"\",\"tp\":0,\"ql\":0}" +                                               //
                L",\"e\":{\"did\":\"" + lID + L"\",\"tp\":4,\"ctid\":\"" + lContainer +               //
                L"\",\"cttp\":3,\"ql\":6}" +                                                        //
                L",\"s\":{\"did\":\"" + lID + L"\",\"tp\":4,\"ctid\":\"\",\"cttp\":0,\"ql\":0}" +  //
                L",\"n\":{\"did\":\"\"}");
}

TEST(LeanReferenceTree, RoundTripsThroughReferenceNodes) {
  RefScene::Scene lScene;
  KGenerics::Map lRoot;
  // The weak bit is not written: it comes back only from the explicit-weak flag.
  MakeReference(ID(20), kFilter, QrvQualitiesWeak).WriteTree(lScene.Governor(), &lRoot, -1);
  MakeReference(ID(21), kUser, 0).WriteTree(lScene.Governor(), &lRoot, -1);
  MakeExternal(ID(12), kMetric, ID(3), kReport, kExternalBits).WriteTree(lScene.Governor(), &lRoot, 5);
  MakeExternal(ID(11), kMetric, ID(2), kReport, QrvQualitiesEmbedded).WriteTree(lScene.Governor(), &lRoot, 6);
  ASSERT_EQ(lRoot.Count(), 4u);

  auto* lpFirst = static_cast<KGenerics::Map*>(lRoot.GetMember(0));
  ASSERT_NE(lpFirst, nullptr);
  EXPECT_EQ(lpFirst->GetSemanticTag(), KGenerics::TAG_REFERENCE);
  LeanReference lRead = MakeReference(ID(9), kReport, QrvQualitiesWeak | QrvQualitiesExplicitWeak);
  lRead.ReadTree(lpFirst, KGenerics::TAG_RESERVED);
  EXPECT_EQ(lRead.mID, ID(20));
  EXPECT_EQ(lRead.mQualities, QrvQualitiesExplicitWeak);
  KHolder::ObjectReference lView(0, KHolder::SITE_RESERVED);
  lView.Attach(lpFirst);
  lView.SetExplicitWeak(true);
  lRead.ReadTree(lpFirst, KGenerics::TAG_RESERVED);
  EXPECT_EQ(lRead.mQualities, QrvQualitiesExplicitWeak | QrvQualitiesWeak);
  lRead.ReadTree(static_cast<KGenerics::Map*>(lRoot.GetMember(1)), KGenerics::TAG_RESERVED);
  EXPECT_EQ(lRead.mID, ID(21));
  EXPECT_EQ(lRead.mQualities & QrvQualitiesConfiguration, QrvQualitiesConfiguration);

  LeanExternalEmbeddedReference lExternal;
  lExternal.ReadTree(lScene.Governor(), &lRoot, 5);
  ExpectSame(MakeExternal(ID(12), kMetric, ID(3), kReport, kExternalBits), lExternal);
  // Nulling before the read keeps the weak bit, so a fresh holder reads the embedded one.
  LeanExternalEmbeddedReference lEmbedded;
  lEmbedded.ReadTree(lScene.Governor(), &lRoot, 6);
  ExpectSame(MakeExternal(ID(11), kMetric, ID(2), kReport, QrvQualitiesEmbedded), lEmbedded);
}

TEST(LeanReferenceTree, NodesOfAnotherShapeReadAsNull) {
  RefScene::Scene lScene;
  KGenerics::Map lRoot;
  lRoot.AddMember(1, KGenerics::NODE_INTEGER, 0, KGenerics::TAG_REFERENCE);
  lRoot.AddMember(2, KGenerics::NODE_MAP, 0, KGenerics::TAG_RESERVED);
  auto* lpWrongMembers = static_cast<KGenerics::Map*>(lRoot.AddMember(3, KGenerics::NODE_MAP, 0, 100));
  lpWrongMembers->AddMember(KHolder::ObjectReference::KEY_ID, KGenerics::NODE_STRING, 0, 0);
  for (int lIndex : {0, 1, 2, 3}) {
    SCOPED_TRACE(lIndex);
    LeanExternalEmbeddedReference lExternal = MakeExternal(ID(12), kMetric, ID(3), kReport, kExternalBits);
    lExternal.ReadTree(lScene.Governor(), &lRoot, lIndex);
    EXPECT_EQ(lExternal.mID, GUID_NULL);
    EXPECT_EQ(lExternal.mContainerType, QrvTypeReserved);
  }
  LeanReference lReference = MakeReference(ID(20), kFilter, 0);
  lReference.ReadTree(nullptr, KGenerics::TAG_RESERVED);
  EXPECT_EQ(lReference.mID, GUID_NULL);
}

class LeanReferenceXML : public XMLContextTest {};

TEST_F(LeanReferenceXML, RoundTripsAndNullForms) {
  ASSERT_EQ(MakeReference(ID(20), kFilter, 0x4002).WriteXML(mContext, mNode, L"r"), S_OK);
  ASSERT_EQ(MakeExternal(ID(12), kMetric, ID(3), kReport, 6).WriteXML(mContext, mNode, L"e"), S_OK);
  ASSERT_EQ(MakeExternal(ID(20), kFilter, GUID_NULL, QrvTypeReserved, 0).WriteXML(mContext, mNode, L"s"), S_OK);
  ASSERT_EQ(LeanReference().WriteXML(mContext, mNode, L"rn"), S_OK);
  ASSERT_EQ(LeanExternalEmbeddedReference().WriteXML(mContext, mNode, L"en"), S_OK);

  CComPtr<IDispatch> lNone, lNullElement;
  EXPECT_EQ(mContext->FindChildElement(mNode, L"rn", &lNone), S_FALSE);
  ASSERT_EQ(mContext->FindChildElement(mNode, L"en", &lNullElement), S_OK);
  CComVariant lID;
  EXPECT_EQ(mContext->GetAttribute(lNullElement, L"did", &lID), S_OK);
  EXPECT_EQ(std::wstring(lID.bstrVal), L"");

  LeanReference lRead;
  ASSERT_EQ(lRead.ReadXML(mContext, mNode, L"r", true), S_OK);
  EXPECT_EQ(lRead.mID, ID(20));
  EXPECT_EQ(lRead.mType, kFilter);
  EXPECT_EQ(lRead.mQualities, 0x4002);
  LeanExternalEmbeddedReference lExternal;
  ASSERT_EQ(lExternal.ReadXML(mContext, mNode, L"e"), S_OK);
  ExpectSame(MakeExternal(ID(12), kMetric, ID(3), kReport, 6), lExternal);
  ASSERT_EQ(lExternal.ReadXML(mContext, mNode, L"s"), S_OK);
  // No container attributes: the container read before stays, as nothing is recomputed.
  EXPECT_EQ(lExternal.mID, ID(20));
  EXPECT_EQ(lExternal.mQualities, 0);

  // The null element and a missing element leave the holder as it was.
  ASSERT_EQ(lExternal.ReadXML(mContext, mNode, L"en"), S_OK);
  ASSERT_EQ(lExternal.ReadXML(mContext, mNode, L"missing"), S_OK);
  ASSERT_EQ(lRead.ReadXML(mContext, mNode, L"missing", false), S_OK);
  EXPECT_EQ(lExternal.mID, ID(20));
  EXPECT_EQ(lRead.mID, ID(20));
}

TEST_F(LeanReferenceXML, BadInputIsAnsweredWithErrors) {
  struct Case {
    const char* mName;
    const wchar_t* mID;
    const wchar_t* mContainerID;
    bool mWithType;
    HRESULT mReference;
    HRESULT mExternal;
  } lCases[] = {
      {"unparsable id", L"{not-a-guid", nullptr, true, E_ZKT_XML_SYNTAX_ERROR, E_ZKT_XML_SYNTAX_ERROR},
      {"missing id", nullptr, nullptr, true, E_ZKT_XML_SYNTAX_ERROR, E_ZKT_XML_SYNTAX_ERROR},
      {"unparsable container", nullptr, L"zz", true, S_OK, E_ZKT_XML_SYNTAX_ERROR},
      {"missing type", nullptr, nullptr, false, S_OK, E_ZKT_XML_SYNTAX_ERROR},
  };
  const std::wstring lGood = KBase::Guid2String(ID(20)).c_str();
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    CComPtr<IDispatch> lParent, lElement;
    ASSERT_EQ(mContext->CreateChildElement(mNode, L"p", &lParent), S_OK);
    ASSERT_EQ(mContext->CreateChildElement(lParent, L"x", &lElement), S_OK);
    const bool lMissingID = c.mID == nullptr && c.mContainerID == nullptr && c.mWithType;
    if (!lMissingID)
      mContext->SetAttribute(lElement, L"did", CComVariant(c.mID != nullptr ? c.mID : lGood.c_str()));
    if (c.mContainerID != nullptr) {
      mContext->SetAttribute(lElement, L"ctid", CComVariant(c.mContainerID));
      mContext->SetAttribute(lElement, L"cttp", CComVariant(3));
    }
    if (c.mWithType) mContext->SetAttribute(lElement, L"tp", CComVariant(4));
    mContext->SetAttribute(lElement, L"ql", CComVariant(0));
    LeanReference lReference;
    LeanExternalEmbeddedReference lExternal;
    EXPECT_EQ(lReference.ReadXML(mContext, lParent, L"x", true), c.mReference);
    EXPECT_EQ(lExternal.ReadXML(mContext, lParent, L"x"), c.mExternal);
  }
  // No node at all.
  LeanReference lReference;
  LeanExternalEmbeddedReference lExternal;
  EXPECT_EQ(lReference.ReadXML(mContext, nullptr, L"x", true), E_NOINTERFACE);
  EXPECT_EQ(lExternal.ReadXML(mContext, nullptr, L"x"), E_NOINTERFACE);
}

}  // namespace
