// The typed external embedded reference: setters from objects and stored
// values, the block and tree forms and populate, over the reference scene
// (owner report 2 holding metric 11, other report 3 holding metric 12,
// populate source 1 holding metric 13).
#include <gtest/gtest.h>

#include <vector>

#include "COM/Atl.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/HolderObjectReference.h"
#include "LeanHolders/LeanReferenceHolders.h"
#include "LeanHolders/LeanTypedReferenceHolders.h"
#include "LeanHolders/ReferenceKey.h"
#include "LeanHolders/tests/Fakes.h"
#include "LeanHolders/tests/ReferenceHolderScene.h"
#include "QRVIncludes/FilterInterfaces.h"
#include "QRVIncludes/IQRVObjectInfo.h"
#include "QRVSerialize/StreamSize.h"
#include "QRVUserRuntime/AccessRights.h"

using RefScene::ID;
using RefScene::kReport;

namespace {

using ExternalMetric =
    LeanTypedExternalEmbeddedReference<IQRVMetric, IID_IQRVMetric, ICQRVMetric, IID_ICQRVMetric, QrvTypeMetric>;
// Over the object's own faces, so that the scene's objects can be handed to the typed setters.
using InfoMetric = LeanTypedExternalEmbeddedReference<IQRVObjectInfo, IID_IQRVObjectInfo, ICQRVObjectInfo,
                                                      IID_ICQRVObjectInfo, QrvTypeMetric>;
// A configuration-level type.
using InfoUser = LeanTypedExternalEmbeddedReference<IQRVObjectInfo, IID_IQRVObjectInfo, ICQRVObjectInfo,
                                                    IID_ICQRVObjectInfo, QrvTypeUser>;

const HRESULT kWrongType = static_cast<HRESULT>(0x80041105);
const int kDirty = QrvStateDirty | QrvStateDependentsDirty;
const int kExternal = QrvQualitiesWeak | QrvQualitiesExternalEmbedded;
const GUID kNull = GUID_NULL;
const EnumQRVObjectType kNone = QrvTypeReserved;

struct Fields {
  GUID mID;
  GUID mContainerID;
  EnumQRVObjectType mContainerType;
  int mQualities;
};

template <class H>
H Make(const Fields& irFields) {
  return H(irFields.mID, irFields.mContainerID, irFields.mContainerType, irFields.mQualities);
}

void ExpectFields(const Fields& irExpected, const LeanTypedExternalEmbeddedFields& irActual) {
  EXPECT_EQ(irActual.mID, irExpected.mID);
  EXPECT_EQ(irActual.mContainerID, irExpected.mContainerID);
  EXPECT_EQ(irActual.mContainerType, irExpected.mContainerType);
  EXPECT_EQ(irActual.mQualities, irExpected.mQualities);
}

// A stand-alone object whose use right the test decides.
class UsableObject : public Fakes::FakeObject {
 public:
  UsableObject(const GUID& irID, EnumQRVObjectType iType, bool iUsable)
      : FakeObject(irID, iType, RefScene::Project()), mUsable(iUsable) {}
  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool, bool*) override {
    mRightsAsked |= iRights;
    return mUsable ? S_OK : E_ACCESSDENIED;
  }
  bool mUsable;
  int mRightsAsked = 0;
};

// --- Stored values ---------------------------------------------------------------------------

TEST(TypedExternalEmbeddedSerialization, SetSerializationPlacesTheReferenceInOurContainer) {
  const Fields kStart{ID(9), ID(3), kReport, kExternal};
  struct Case {
    const char* mName;
    bool mOwnerEmbedded;
    GUID mID;
    bool mEmbedded;
    Fields mExpected;
  } lCases[] = {
      // The weak bit is not one of the derived bits: it stays.
      {"embedded", false, ID(11), true, {ID(11), ID(2), kReport, QrvQualitiesWeak | QrvQualitiesEmbedded}},
      {"not embedded", false, ID(20), false, {ID(20), kNull, kNone, QrvQualitiesWeak}},
      {"embedded in the container of an embedded owner", true, ID(12), true,
       {ID(12), ID(3), kReport, QrvQualitiesWeak | QrvQualitiesEmbedded}},
      {"null id", false, kNull, true, {kNull, kNull, kNone, QrvQualitiesWeak}},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    if (c.mOwnerEmbedded) lScene.EmbedOwnerInOther();
    ExternalMetric lReference = Make<ExternalMetric>(kStart);
    lReference.SetSerialization(lScene.Governor(), c.mID, c.mEmbedded);
    ExpectFields(c.mExpected, lReference);
  }

  // The compact form keeps no configuration flag: the level of the type sets it.
  RefScene::Scene lScene;
  InfoUser lUser;
  lUser.SetSerialization(lScene.Governor(), ID(21), false);
  ExpectFields({ID(21), kNull, kNone, QrvQualitiesConfiguration}, lUser);
  ExternalMetric lMetric(ID(9), kNull, kNone, QrvQualitiesConfiguration);
  lMetric.SetSerialization(lScene.Governor(), ID(20), false);
  ExpectFields({ID(20), kNull, kNone, 0}, lMetric);
}

TEST(TypedExternalEmbeddedSerialization, SetFromSerializationDerivesQualitiesAgainstTheGovernor) {
  const int kBoth = QrvQualitiesWeak | QrvQualitiesEmbedded | QrvQualitiesExternalEmbedded | QrvQualitiesConfiguration;
  struct Case {
    const char* mName;
    bool mWithGovernor;
    bool mOwnerEmbedded;
    Fields mStored;  // id, container id and type given; the qualities the holder starts with
    Fields mExpected;
  } lCases[] = {
      {"ours", true, false, {ID(11), ID(2), kReport, 0}, {ID(11), ID(2), kReport, QrvQualitiesEmbedded}},
      {"another object's", true, false, {ID(12), ID(3), kReport, 0}, {ID(12), ID(3), kReport, kExternal}},
      {"ours, the owner being embedded", true, true, {ID(12), ID(3), kReport, kExternal},
       {ID(12), ID(3), kReport, QrvQualitiesWeak | QrvQualitiesEmbedded}},
      // No governor to compare with: the container bits are left as they were.
      {"no governor", false, false, {ID(12), ID(3), kReport, kExternal}, {ID(12), ID(3), kReport, kExternal}},
      // A stand-alone reference keeps no embedding bit, governor or not.
      {"stand-alone", false, false, {ID(20), kNull, kNone, kBoth}, {ID(20), kNull, kNone, QrvQualitiesWeak}},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    if (c.mOwnerEmbedded) lScene.EmbedOwnerInOther();
    ExternalMetric lReference(ID(9), kNull, kNone, c.mStored.mQualities);
    lReference.SetFromSerialization(c.mStored.mID, c.mWithGovernor ? lScene.Governor() : nullptr,
                                    c.mStored.mContainerID, c.mStored.mContainerType);
    ExpectFields(c.mExpected, lReference);
  }
  InfoUser lUser;
  lUser.SetFromSerialization(ID(21), nullptr, kNull, kNone);
  EXPECT_EQ(lUser.mQualities, QrvQualitiesConfiguration);
}

TEST(TypedExternalEmbeddedSerialization, SetConsistentIDFindsObjectsInOurContainer) {
  struct Case {
    const char* mName;
    GUID mID;
    bool mLoaded;
    bool mWithGovernor;
    HRESULT mResult;
    Fields mExpected;
  } lCases[] = {
      {"in our folder", ID(11), true, true, S_OK, {ID(11), ID(2), kReport, QrvQualitiesWeak}},
      {"elsewhere", ID(12), true, true, S_OK, {ID(12), kNull, kNone, QrvQualitiesWeak}},
      {"definition not loaded", ID(11), false, true, S_OK, {ID(11), kNull, kNone, QrvQualitiesWeak}},
      // Our container cannot be found: the id is already taken, the rest is not derived.
      {"no governor", ID(11), true, false, E_UNEXPECTED, {ID(11), kNull, kNone, kExternal}},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    lScene.SetDefnLoaded(c.mLoaded);
    Fakes::FakeContext lContext(c.mWithGovernor ? lScene.Object(RefScene::kOwner) : nullptr);
    ExternalMetric lReference(ID(9), ID(3), kReport, kExternal);
    EXPECT_EQ(lReference.SetConsistentID(&lContext, c.mID), c.mResult);
    ExpectFields(c.mExpected, lReference);
    EXPECT_EQ(lContext.mDirtyBits, 0);
  }
}

// --- Setters from objects ------------------------------------------------------------------

enum class Setter { kObjectNS, kTypedObjectNS, kTypedObject };

HRESULT Put(InfoMetric& irHolder, KHolder::Context* ipContext, Setter iSetter, ICQRVObjectInfo* ipObject) {
  switch (iSetter) {
    case Setter::kObjectNS:
      return irHolder.put_ObjectNS(ipContext, ipObject);
    case Setter::kTypedObjectNS:
      return irHolder.put_TypedObjectNS(ipContext, ipObject);
    case Setter::kTypedObject: {
      CComPtr<IQRVObjectInfo> lPublic;
      if (ipObject != nullptr) ipObject->QueryInterface(IID_IQRVObjectInfo, reinterpret_cast<void**>(&lPublic));
      return irHolder.put_TypedObject(ipContext, lPublic);
    }
  }
  return E_FAIL;
}

TEST(TypedExternalEmbeddedSetters, ObjectsOfTheTypeAreTakenOthersRefused) {
  const Fields kStart{ID(5), kNull, kNone, QrvQualitiesConfiguration};
  enum Which { kInOwner, kInOther, kFilter, kTypeless, kUsableMetric, kUnusableMetric, kNoObject };
  struct Case {
    const char* mName;
    Setter mSetter;
    Which mObject;
    bool mRefuseWrite;  // the owner's write right, through the context
    HRESULT mResult;
    Fields mExpected;  // kStart when refused
  } lCases[] = {
      {"in our container", Setter::kObjectNS, kInOwner, false, S_OK, {ID(11), ID(2), kReport, QrvQualitiesEmbedded}},
      {"in another container", Setter::kTypedObjectNS, kInOther, false, S_OK, {ID(12), ID(3), kReport, kExternal}},
      {"stand-alone, checked", Setter::kTypedObject, kUsableMetric, false, S_OK, {ID(30), kNull, kNone, 0}},
      {"type 0 is accepted", Setter::kObjectNS, kTypeless, false, S_OK, {ID(31), kNull, kNone, 0}},
      {"wrong type", Setter::kObjectNS, kFilter, false, kWrongType, kStart},
      {"wrong type, typed", Setter::kTypedObjectNS, kFilter, false, kWrongType, kStart},
      {"wrong type, checked", Setter::kTypedObject, kFilter, false, kWrongType, kStart},
      {"owner not writable", Setter::kTypedObject, kUsableMetric, true, E_ACCESSDENIED, kStart},
      {"object not usable", Setter::kTypedObject, kUnusableMetric, false, E_ACCESSDENIED, kStart},
      {"no use check without the check", Setter::kTypedObjectNS, kUnusableMetric, false, S_OK,
       {ID(32), kNull, kNone, 0}},
      {"no object", Setter::kTypedObjectNS, kNoObject, false, E_INVALIDARG, kStart},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    UsableObject lFilter(ID(33), RefScene::kFilter, true);
    UsableObject lTypeless(ID(31), kNone, true);
    UsableObject lUsable(ID(30), QrvTypeMetric, true);
    UsableObject lUnusable(ID(32), QrvTypeMetric, false);
    ICQRVObjectInfo* const lObjects[] = {lScene.Object(RefScene::kInOwner), lScene.Object(RefScene::kInOther),
                                         &lFilter, &lTypeless, &lUsable, &lUnusable, nullptr};
    Fakes::FakeContext lContext(lScene.Object(RefScene::kOwner));
    lContext.mRefusedRights = c.mRefuseWrite ? QrvAccessRightWriteFlag : 0;
    InfoMetric lReference = Make<InfoMetric>(kStart);
    EXPECT_EQ(Put(lReference, &lContext, c.mSetter, lObjects[c.mObject]), c.mResult);
    ExpectFields(c.mExpected, lReference);
    EXPECT_EQ(lContext.mDirtyBits, c.mResult == S_OK ? kDirty : 0);
    if (c.mSetter == Setter::kTypedObject) {
      EXPECT_EQ(lContext.mRightsAsked, QrvAccessRightWriteFlag);
      // The object's use right is asked only of a writable owner.
      const int lUseAsked = lFilter.mRightsAsked | lUsable.mRightsAsked | lUnusable.mRightsAsked;
      EXPECT_EQ(lUseAsked, c.mRefuseWrite ? 0 : QrvAccessRightUseFlag);
    }
  }
}

// Answers every lookup with one object and notes the key it was asked for.
class FindingContext : public Fakes::FakeContext {
 public:
  FindingContext(ICQRVObjectInfo* ipGovernor, ICQRVObjectInfo* ipFound) : FakeContext(ipGovernor), mpFound(ipFound) {}
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int, ICQRVObjectInfo** opp) override {
    mAsked = irKey;
    *opp = mpFound;
    if (mpFound != nullptr) mpFound->AddRef();
    return S_OK;
  }
  ICQRVObjectInfo* mpFound;
  KCOMShared::CQRVReferenceKey mAsked;
};

TEST(TypedExternalEmbeddedSetters, GettersNullAndChecks) {
  const HRESULT kDeleted = static_cast<HRESULT>(0x80041008);
  RefScene::Scene lScene;
  FindingContext lContext(lScene.Object(RefScene::kOwner), lScene.Object(RefScene::kInOther));
  InfoMetric lReference(ID(12), ID(3), kReport, kExternal);

  CComPtr<ICQRVObjectInfo> lFound;
  ASSERT_EQ(lReference.get_TypedObjectNS(&lContext, &lFound, 0), S_OK);
  EXPECT_EQ(lFound.p, lScene.Object(RefScene::kInOther));
  EXPECT_EQ(lContext.mAsked.mType, QrvTypeMetric);
  EXPECT_EQ(lContext.mAsked.mContainerID, ID(3));
  // A face the found object lacks is answered as such.
  ICQRVMetric* lpMetric = nullptr;
  EXPECT_EQ(ExternalMetric(ID(12), ID(3), kReport, 0).get_TypedObjectNS(&lContext, &lpMetric, 0), E_NOINTERFACE);
  EXPECT_EQ(lpMetric, nullptr);

  GUID lContainer = GUID_NULL;
  EnumQRVObjectType lContainerType = kNone;
  EXPECT_EQ(lReference.get_ContainerIDNS(&lContext, nullptr), E_POINTER);
  EXPECT_EQ(lReference.get_ContainerIDNS(&lContext, &lContainer), S_OK);
  EXPECT_EQ(lReference.get_ContainerTypeNS(&lContext, &lContainerType), S_OK);
  EXPECT_EQ(lContainer, ID(3));
  EXPECT_EQ(lContainerType, kReport);

  lContext.mChecksResult = kDeleted;
  EXPECT_EQ(lReference.get_ContainerIDNS(&lContext, &lContainer), kDeleted);
  EXPECT_EQ(lContainer, GUID_NULL);
  EXPECT_EQ(lReference.SetNullNS(&lContext), kDeleted);
  EXPECT_EQ(lReference.mID, ID(12));
  EXPECT_EQ(lContext.mDirtyBits, 0);
  lContext.mChecksResult = S_OK;
  EXPECT_EQ(lReference.SetNullNS(&lContext), S_OK);
  // The weak bit survives the nulling.
  ExpectFields({kNull, kNull, kNone, QrvQualitiesWeak}, lReference);
  EXPECT_EQ(lContext.mDirtyBits, kDirty);
}

// --- Block stream and tree -----------------------------------------------------------------

std::vector<uint8_t> Written(const ExternalMetric& irReference) {
  KSerialization::WriteBlockStream lOut;
  irReference.Write(lOut, 0);
  return lOut.TakeBytes();
}

TEST(TypedExternalEmbeddedForms, BlockStreamRoundTripsInTheExternalLayout) {
  const Fields lCases[] = {{ID(12), ID(3), kReport, kExternal},
                           {ID(11), ID(2), kReport, QrvQualitiesEmbedded},
                           {ID(20), kNull, kNone, QrvQualitiesConfiguration | QrvQualitiesExplicitWeak},
                           {kNull, kNull, kNone, QrvQualitiesWeak}};
  for (const Fields& c : lCases) {
    SCOPED_TRACE(c.mQualities);
    const ExternalMetric lWritten = Make<ExternalMetric>(c);
    const std::vector<uint8_t> lBytes = Written(lWritten);
    // The layout of the untyped holder, the type being the fixed one (0 for a null reference).
    LeanExternalEmbeddedReference lUntyped;
    lUntyped.mID = c.mID;
    lUntyped.mType = c.mID == GUID_NULL ? kNone : QrvTypeMetric;
    lUntyped.mContainerID = c.mContainerID;
    lUntyped.mContainerType = c.mContainerType;
    lUntyped.mQualities = c.mQualities;
    KSerialization::WriteBlockStream lUntypedOut;
    lUntyped.Write(lUntypedOut, 0);
    EXPECT_EQ(lBytes, lUntypedOut.TakeBytes());

    KSerialization::ReadBlockStream lIn(lBytes.data(), lBytes.size());
    ExternalMetric lRead(ID(5), ID(6), kReport, 1);
    lRead.Read(nullptr, lIn, 0);
    ExpectFields(c, lRead);
    EXPECT_EQ(lIn.GetPosition(), lIn.GetSize());
  }
  StreamSize lSize;
  ExternalMetric().Size(lSize, 0);
  EXPECT_EQ(lSize.mGUIDCount, 2);
  EXPECT_EQ(lSize.mByteCount, 2);
  EXPECT_EQ(lSize.mIntegerCount, 1);
}

TEST(TypedExternalEmbeddedForms, ShortOrDamagedStreamsLeaveTheHolderUnchanged) {
  const std::vector<uint8_t> lBytes = Written(ExternalMetric(ID(12), ID(3), kReport, kExternal));
  std::vector<std::vector<uint8_t>> lBad;
  for (size_t lLength = 0; lLength < lBytes.size(); ++lLength)
    lBad.emplace_back(lBytes.begin(), lBytes.begin() + static_cast<std::ptrdiff_t>(lLength));
  lBad.push_back(lBytes);
  lBad.back()[0] ^= 0x5A;  // a wrong tag
  const Fields kKept{ID(5), kNull, kNone, QrvQualitiesWeak};
  for (const std::vector<uint8_t>& irBytes : lBad) {
    SCOPED_TRACE(irBytes.size());
    KSerialization::ReadBlockStream lIn(irBytes.data(), irBytes.size());
    ExternalMetric lRead = Make<ExternalMetric>(kKept);
    EXPECT_THROW(lRead.Read(nullptr, lIn, 0), KSerialization::ReadStreamException);
    ExpectFields(kKept, lRead);
  }
}

TEST(TypedExternalEmbeddedForms, TreeRoundTripsWithTheFixedType) {
  RefScene::Scene lScene;
  const Fields lCases[] = {{ID(12), ID(3), kReport, kExternal},
                           {ID(11), ID(2), kReport, QrvQualitiesEmbedded},
                           {ID(20), kNull, kNone, 0}};
  KGenerics::Map lRoot;
  int lIndex = 5;
  for (const Fields& c : lCases) Make<ExternalMetric>(c).WriteTree(lScene.Governor(), &lRoot, lIndex++);
  ASSERT_EQ(lRoot.Count(), 3u);
  lIndex = 5;
  for (const Fields& c : lCases) {
    SCOPED_TRACE(lIndex);
    auto* lpNode = static_cast<KGenerics::Map*>(lRoot.GetMember(lIndex));
    ASSERT_NE(lpNode, nullptr);
    KHolder::ObjectReference lView(0, KHolder::SITE_RESERVED);
    lView.Attach(lpNode);
    EXPECT_EQ(lView.GetType(), QrvTypeMetric);
    ExternalMetric lRead(ID(9), ID(9), kReport, QrvQualitiesConfiguration);
    lRead.ReadTree(lScene.Governor(), &lRoot, lIndex++);
    ExpectFields(c, lRead);
  }
  // A member that is no reference node reads as null.
  ExternalMetric lRead(ID(9), kNull, kNone, 0);
  lRead.ReadTree(lScene.Governor(), &lRoot, 1);
  ExpectFields({kNull, kNull, kNone, 0}, lRead);
}

// --- Populate ------------------------------------------------------------------------------

TEST(TypedExternalEmbeddedPopulate, ReferencesMapIntoTheDestination) {
  struct Case {
    const char* mName;
    EnumQRVPopulationStrategy mEmbedded;
    EnumQRVPopulationStrategy mExternal;
    Fields mSource;
    Fields mExpected;  // a null id stands for a new one
  } lCases[] = {
      {"embedded copied under a new id", QrvPopulationEmbed, QrvPopulationDoNotCopy,
       {ID(13), ID(1), kReport, QrvQualitiesEmbedded}, {kNull, ID(2), kReport, QrvQualitiesEmbedded}},
      {"embedded identical", QrvPopulationEmbedIdentical, QrvPopulationDoNotCopy,
       {ID(13), ID(1), kReport, QrvQualitiesEmbedded}, {ID(13), ID(2), kReport, QrvQualitiesEmbedded}},
      {"embedded not copied stays in the source", QrvPopulationDoNotCopy, QrvPopulationDoNotCopy,
       {ID(13), ID(1), kReport, QrvQualitiesEmbedded}, {ID(13), ID(1), kReport, kExternal}},
      {"another object's container", QrvPopulationEmbed, QrvPopulationDoNotCopy, {ID(12), ID(3), kReport, kExternal},
       {ID(12), ID(3), kReport, kExternal}},
      {"stand-alone set to null", QrvPopulationEmbed, QrvPopulationSetToNull, {ID(30), kNull, kNone, 0},
       {kNull, kNull, kNone, 0}},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    RefScene::Scene lScene;
    PopulationContext* lpContext = lScene.MakePopulation(c.mEmbedded, c.mExternal);
    ASSERT_NE(lpContext, nullptr);
    const ExternalMetric lSource = Make<ExternalMetric>(c.mSource);
    ExternalMetric lFirst, lSecond;
    lFirst.Populate(lScene.Governor(), *lpContext, lSource);
    lSecond.Populate(lScene.Governor(), *lpContext, lSource);
    if (c.mExpected.mID == GUID_NULL && c.mExpected.mContainerType != kNone) {
      EXPECT_NE(lFirst.mID, GUID_NULL);
      EXPECT_NE(lFirst.mID, c.mSource.mID);
      ExpectFields({lFirst.mID, c.mExpected.mContainerID, c.mExpected.mContainerType, c.mExpected.mQualities},
                   lFirst);
    } else {
      ExpectFields(c.mExpected, lFirst);
    }
    // A second reference to the same source object maps to the same place.
    ExpectFields({lFirst.mID, lFirst.mContainerID, lFirst.mContainerType, lFirst.mQualities}, lSecond);
  }
}

}  // namespace
