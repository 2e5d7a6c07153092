#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "GovernorFake.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/PopulationContext.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObject/QRVCompositeObject.h"
#include "QRVObject/ReferenceKeySet.h"
#include "StateObjectDouble.h"

namespace compositeobject_test {
namespace {

using qrvobject_test::FakeOwner;
using qrvobject_test::Journal;
using QRVObjectTesting::StandAloneObject;

GUID ID(unsigned iValue) { return GUID{iValue, 0x61D0, 0x11F0, {0x82, 0, 0, 0, 0, 0, 0, 0x23}}; }

const HRESULT kObjectDeleted = QRV_HR(0x80041008);
const HRESULT kIterationAborted = QRV_HR(0x800423FC);
const GUID kReferenced = ID(0x300);
const GUID kReplacement = ID(0x301);
// A type without embedded objects or prompts: the state double has no
// embedded folder to offer.
const EnumQRVObjectType kOwnerType = QrvTypeFolder;

// A part holding a number and one reference to a metric.
class ValuePart : public CQRVCompositeObject {
 public:
  BEGIN_COM_MAP(ValuePart)
    COM_INTERFACE_ENTRY(ICQRVGovernor)
  END_COM_MAP()

  explicit ValuePart(CQRVGovernor* ipGovernor) : CQRVCompositeObject(ipGovernor) {}
  // An id from the list, so that the tests mint none.
  const IID& HolderContextGetIID() override { return IID_ICQRVCollection; }
  void LeanDestruct() override {}

  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) override {
    const auto* lpSource = static_cast<ValuePart*>(static_cast<CQRVGovernor*>(ipSource));
    if (lpSource->mFail) {
      ioResult = E_FAIL;
      return;
    }
    mValue = lpSource->mValue;
    mReference = lpSource->mReference;
    int lQualities = 0;
    if (mReference != GUID_NULL) ioResult = irContext.MapReferenceID(mReference, QrvTypeMetric, lQualities);
  }
  VisitCode VisitReferences(LeanReferenceVisitor& irVisitor) override {
    ++mVisits;
    if (mAbort) return VISIT_ABORT;
    if (mReference == GUID_NULL) return VISIT_CONTINUE;
    KCOMShared::CQRVReferenceKey lKey(mReference, QrvTypeMetric, GUID_NULL, QrvReferenceStrong);
    StructQRVObjectReference lNew{};
    const VisitCode lCode = irVisitor.Visit(lKey, &lNew);
    if (lCode == VISIT_CHANGE) mReference = lNew.mID;
    return lCode == VISIT_ABORT ? VISIT_ABORT : VISIT_CONTINUE;
  }

  int mValue = 0;
  GUID mReference = GUID_NULL;
  bool mFail = false;
  bool mAbort = false;
  int mVisits = 0;
};
using Part = CComSubjectObject<ValuePart>;

// The values of a prompt answer, living under a governor of their own.
class ValueContext : public CQRVCompositeGovernorContext {
 public:
  using CQRVCompositeGovernorContext::CQRVCompositeGovernorContext;
  const IID& HolderContextGetIID() override { return IID_ICQRVCollection; }
  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext&, CQRVCompositeGovernorContext* ipSource) override {
    const auto* lpSource = static_cast<ValueContext*>(ipSource);
    if (lpSource->mFail) ioResult = E_FAIL;
    else mValue = lpSource->mValue;
  }
  int mValue = 0;
  bool mFail = false;
};

template <class Face>
class Counted : public Face {
 public:
  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    if (InlineIsEqualGUID(irIID, QRV_IID_OF(Face)) || InlineIsEqualGUID(irIID, IID_IUnknown)) {
      *opp = static_cast<Face*>(this);
      this->AddRef();
      return S_OK;
    }
    *opp = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++mCount); }
  ULONG Release() override { return static_cast<ULONG>(--mCount); }
  long mCount = 0;
};

class FakeRuntime : public Counted<IQRVUserRuntime> {
 public:
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

class Owner : public ICQRVObjectContextMemberServices {
 public:
  HRESULT QueryInterface(REFIID, void** opp) override { return *opp = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return static_cast<ULONG>(++mCount); }
  ULONG Release() override { return static_cast<ULONG>(--mCount); }
  long mCount = 0;
  HRESULT GetUserRuntime(IQRVUserRuntime** oppRuntime) override {
    *oppRuntime = mpRuntime;
    if (mpRuntime != nullptr) mpRuntime->AddRef();
    return mResult;
  }
  HRESULT RegisterMember(ICQRVObjectInfo*) override { return S_OK; }
  HRESULT FindMember(const KCOMShared::CQRVReferenceKey&, EnumQRVMemberLookup, int, ICQRVObjectInfo** opp) override {
    return *opp = nullptr, S_FALSE;
  }
  IQRVUserRuntime* mpRuntime = nullptr;
  HRESULT mResult = S_OK;
};

// Answers every reference with the replacement, or only looks.
class Visitor : public Counted<ICQRVVisitReference> {
 public:
  HRESULT Visit(ICQRVObjectReference* ipReference, ICQRVObjectReference** oppReplacement) override {
    GUID lID = GUID_NULL;
    ipReference->get_IDNS(&lID);
    mSeen.push_back(lID);
    if (oppReplacement == nullptr || !mReplace) return S_OK;
    return KCOMShared::CreateObjectReference(kReplacement, QrvTypeMetric, GUID_NULL, QrvTypeReserved, GUID_NULL, 0,
                                             oppReplacement);
  }
  bool mReplace = false;
  std::vector<GUID> mSeen;
};

class IUnknownOnly : public Counted<IUnknown> {};

// A state double that also answers its project, as a copy needs.
class OwnerState : public QRVObjectTesting::StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;
  HRESULT get_ProjectID(GUID* opID) override { return *opID = ID(0x100), S_OK; }
};

// A stand-alone object in its own buffer, with one reference.
StandAloneObject MakeOwner() {
  StandAloneObject lResult;
  lResult.mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  lResult.mpState = new (lResult.mpBuffer) OwnerState(lResult.mpBuffer);
  CComObjectFirstClass<QRVObjectTesting::TestObject>::CreateInstance(&lResult.mpObject, lResult.mpState);
  lResult.mpObject->SetType(kOwnerType);
  lResult.mpObject->LeanObjectInit();
  lResult.mpObject->AddRef();
  return lResult;
}

class CompositeObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { ObjectServer::gModuleMainPtr.Attach(); }
  void TearDown() override {
    for (auto& lObject : mObjects) lObject.mpObject->Release();
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }
  // A part in a new stand-alone object's buffer.
  Part* MakePart(int iValue = 0, const GUID& irReference = GUID_NULL) {
    mObjects.push_back(MakeOwner());
    CQRVObjectInfo* lpOwner = mObjects.back().mpObject;
    Part* lpPart = new (lpOwner->GetBuffer()) Part(lpOwner);
    lpPart->mValue = iValue;
    lpPart->mReference = irReference;
    return lpPart;
  }
  CQRVObjectInfo* OwnerOf(Part* ipPart) { return ipPart->GetGovernor()->GetInfo(); }

  std::vector<StandAloneObject> mObjects;
};

KHolder::Context* ContextOf(CQRVCompositeContext* ipContext) { return ipContext; }

// ---------------------------------------------------------------------------
// Context callbacks

TEST_F(CompositeObjectTest, WithoutGovernorEveryCallbackSucceedsAndDoesNothing) {
  Part lPart(nullptr);
  KHolder::Context* lpContext = ContextOf(&lPart);
  // Distinct addresses that must come back untouched; never dereferenced.
  alignas(16) static char sMarkers[32];
  auto* const kMarker = reinterpret_cast<ICQRVObjectInfo*>(&sMarkers[0]);

  ICQRVObjectInfo* lpFound = kMarker;
  KCOMShared::CQRVReferenceKey lKey;
  EXPECT_EQ(lpContext->HolderContextFindReference(lKey, 0, &lpFound), S_OK);
  EXPECT_EQ(lpFound, kMarker);
  EXPECT_EQ(lpContext->HolderContextGetGovernor(&lpFound), S_OK);
  EXPECT_EQ(lpFound, kMarker);
  lpContext->HolderContextMakeDirty(QrvStateDirty);
  EXPECT_EQ(lpContext->HolderContextChecks(0), S_OK);
  EXPECT_EQ(lpContext->HolderContextCheckAccess(8, true, true), S_OK);
  auto* lpRuntime = reinterpret_cast<IQRVUserRuntime*>(&sMarkers[16]);
  EXPECT_EQ(lpContext->HolderContextGetRuntime(&lpRuntime), S_OK);
  EXPECT_EQ(lpRuntime, nullptr);
  EXPECT_EQ(lpContext->HolderContextGetRuntime(nullptr), E_POINTER);
  EXPECT_TRUE(lpContext->HolderContextLogErrors());

  IUnknownOnly lSource;
  EXPECT_EQ(lPart.ManagedPopulate(&lSource, QrvSourceDefn), E_UNEXPECTED);
  EXPECT_EQ(lPart.ManagedPopulate(nullptr, QrvSourceDefn, QrvPopulationReserved, QrvPopulationReserved, nullptr),
            E_UNEXPECTED);
  EXPECT_EQ(lSource.mCount, 0);
}

TEST_F(CompositeObjectTest, CallbacksGoToTheGovernor) {
  Journal lJournal;
  FakeOwner* lpOwner = new FakeOwner(lJournal);
  lpOwner->AddRef();
  Part* lpPart = new (lpOwner->GetBuffer()) Part(lpOwner);
  KHolder::Context* lpContext = ContextOf(lpPart);
  lJournal.clear();

  struct Case {
    const char* mNote;
    HRESULT (*mAsk)(KHolder::Context&);
  };
  const Case kCases[] = {
      {"HolderContextFindReference 6",
       [](KHolder::Context& c) {
         KCOMShared::CQRVReferenceKey lKey;
         ICQRVObjectInfo* lpFound = nullptr;
         return c.HolderContextFindReference(lKey, 6, &lpFound);
       }},
      {"MakeDirty 512", [](KHolder::Context& c) { return c.HolderContextMakeDirty(0x200), S_OK; }},
      {"Checks true 0 0", [](KHolder::Context& c) { return c.HolderContextChecks(0x7F); }},
      {"CheckAccess 5 true false", [](KHolder::Context& c) { return c.HolderContextCheckAccess(5, true, false); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mNote);
    lJournal.clear();
    c.mAsk(*lpContext);
    ASSERT_FALSE(lJournal.empty());
    EXPECT_EQ(lJournal.front(), c.mNote);
  }

  ICQRVObjectInfo* lpGovernor = nullptr;
  const long lCount = lpOwner->Count();
  EXPECT_EQ(lpContext->HolderContextGetGovernor(&lpGovernor), S_OK);
  EXPECT_EQ(lpGovernor, static_cast<ICQRVObjectInfo*>(lpOwner));
  EXPECT_EQ(lpOwner->Count(), lCount + 1);
  if (lpGovernor != nullptr) lpGovernor->Release();
  lpOwner->Release();
}

TEST_F(CompositeObjectTest, DeletedPartFailsEveryCheckWithoutAskingTheGovernor) {
  Journal lJournal;
  FakeOwner* lpOwner = new FakeOwner(lJournal);
  lpOwner->AddRef();
  Part* lpPart = new (lpOwner->GetBuffer()) Part(lpOwner);
  lpPart->SetDeleted();
  lJournal.clear();
  for (int lFlags : {0, static_cast<int>(QrvSourceDefn), 0x7F}) {
    SCOPED_TRACE(lFlags);
    EXPECT_EQ(ContextOf(lpPart)->HolderContextChecks(lFlags), kObjectDeleted);
    EXPECT_EQ(lpPart->HolderContextChecks(lFlags), kObjectDeleted);
  }
  for (const std::string& lNote : lJournal) EXPECT_EQ(lNote.rfind("Checks", 0), std::string::npos) << lNote;
  lpOwner->Release();
}

TEST_F(CompositeObjectTest, RuntimeComesFromTheOwningContext) {
  Part* lpPart = MakePart();
  StandAloneObject& lObject = mObjects.back();
  FakeRuntime lRuntime;
  Owner lOwner;
  IQRVUserRuntime* lpRuntime = nullptr;

  // Not owned: no runtime.
  EXPECT_EQ(ContextOf(lpPart)->HolderContextGetRuntime(&lpRuntime), S_OK);
  EXPECT_EQ(lpRuntime, nullptr);

  // Owned by a context without a runtime, with one, and failing.
  lObject.mpState->mpOwner = &lOwner;
  EXPECT_EQ(ContextOf(lpPart)->HolderContextGetRuntime(&lpRuntime), S_OK);
  EXPECT_EQ(lpRuntime, nullptr);
  lOwner.mpRuntime = &lRuntime;
  EXPECT_EQ(ContextOf(lpPart)->HolderContextGetRuntime(&lpRuntime), S_OK);
  EXPECT_EQ(lpRuntime, static_cast<IQRVUserRuntime*>(&lRuntime));
  EXPECT_EQ(lRuntime.mCount, 1);
  if (lpRuntime != nullptr) lpRuntime->Release();
  lOwner.mResult = E_FAIL;
  EXPECT_EQ(ContextOf(lpPart)->HolderContextGetRuntime(&lpRuntime), E_FAIL);
  EXPECT_EQ(lpRuntime, nullptr);
  // Every intermediate reference was given back.
  EXPECT_EQ(lRuntime.mCount, 0);
  EXPECT_EQ(lOwner.mCount, 0);
  lObject.mpState->mpOwner = nullptr;
}

// ---------------------------------------------------------------------------
// Managed populate

TEST_F(CompositeObjectTest, ManagedPopulateCopiesThroughAContext) {
  enum Form { kShort, kLong };
  struct Case {
    const char* mName;
    Form mForm;
    bool mNullSource;
    bool mNotAGovernor;
    bool mFail;
    EnumQRVPopulationStrategy mExternal;
    HRESULT mResult;
    GUID mReference;
  };
  const Case kCases[] = {
      {"short form keeps references", kShort, false, false, false, QrvPopulationReserved, S_OK, kReferenced},
      {"long form, references set to null", kLong, false, false, false, QrvPopulationSetToNull, S_OK, GUID_NULL},
      {"long form, defaults", kLong, false, false, false, QrvPopulationReserved, S_OK, kReferenced},
      {"ask without strategist", kLong, false, false, false, QrvPopulationAsk, E_INVALIDARG, GUID_NULL},
      {"short form, null source", kShort, true, false, false, QrvPopulationReserved, E_INVALIDARG, GUID_NULL},
      {"long form, null source", kLong, true, false, false, QrvPopulationReserved, E_NOINTERFACE, GUID_NULL},
      {"source is no part", kShort, false, true, false, QrvPopulationReserved, E_NOINTERFACE, GUID_NULL},
      {"part copy fails", kShort, false, false, true, QrvPopulationReserved, E_FAIL, GUID_NULL},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    Part* lpSource = MakePart(42, kReferenced);
    lpSource->mFail = c.mFail;
    Part* lpPart = MakePart();
    IUnknownOnly lOther;
    IUnknown* lpFrom = c.mNullSource ? nullptr
                       : c.mNotAGovernor ? static_cast<IUnknown*>(&lOther)
                                         : static_cast<IUnknown*>(static_cast<ICQRVGovernor*>(lpSource));
    const long lSourceCount = OwnerOf(lpSource)->GetInternalRefCount();
    const HRESULT hr = c.mForm == kShort ? lpPart->ManagedPopulate(lpFrom, QrvSourceDefn)
                                         : lpPart->ManagedPopulate(lpFrom, QrvSourceDefn, QrvPopulationEmbed,
                                                                   c.mExternal, nullptr);
    EXPECT_EQ(hr, c.mResult);
    EXPECT_EQ(lpPart->mValue, SUCCEEDED(c.mResult) ? 42 : 0);
    EXPECT_EQ(lpPart->mReference, c.mReference);
    // The references taken on the source are given back.
    EXPECT_EQ(OwnerOf(lpSource)->GetInternalRefCount(), lSourceCount);
    EXPECT_EQ(lOther.mCount, 0);
  }
}

TEST_F(CompositeObjectTest, GovernorContextManagedPopulate) {
  mObjects.push_back(MakeOwner());
  CQRVObjectInfo* lpSourceOwner = mObjects.back().mpObject;
  mObjects.push_back(MakeOwner());
  CQRVObjectInfo* lpOwner = mObjects.back().mpObject;

  ValueContext lSource(lpSourceOwner);
  lSource.mValue = 9;
  ValueContext lCopy(lpOwner);
  ValueContext lOrphan(nullptr);
  EXPECT_EQ(lCopy.GetBuffer(), lpOwner->GetBuffer());

  EXPECT_EQ(lOrphan.ManagedPopulate(&lSource, QrvSourceDefn), E_UNEXPECTED);
  EXPECT_EQ(lCopy.ManagedPopulate(nullptr, QrvSourceDefn), E_UNEXPECTED);
  EXPECT_EQ(lCopy.ManagedPopulate(&lOrphan, QrvSourceDefn), E_UNEXPECTED);
  EXPECT_EQ(lCopy.mValue, 0);

  EXPECT_EQ(lCopy.ManagedPopulate(&lSource, QrvSourceDefn), S_OK);
  EXPECT_EQ(lCopy.mValue, 9);
  lSource.mFail = true;
  lSource.mValue = 10;
  EXPECT_EQ(lCopy.ManagedPopulate(&lSource, QrvSourceDefn, QrvPopulationEmbed, QrvPopulationDoNotCopy, nullptr),
            E_FAIL);
  EXPECT_EQ(lCopy.mValue, 9);
}

// ---------------------------------------------------------------------------
// Reference iteration

TEST_F(CompositeObjectTest, IterateReferencesRefusesBadArgumentsBeforeVisiting) {
  Part* lpPart = MakePart(0, kReferenced);
  Visitor lVisitor;
  EXPECT_EQ(lpPart->IterateReferences(nullptr, QrvReferenceReplace), E_INVALIDARG);
  EXPECT_EQ(lpPart->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(0x30000)), E_INVALIDARG);
  EXPECT_EQ(lpPart->mVisits, 0);
  EXPECT_TRUE(lVisitor.mSeen.empty());
}

TEST_F(CompositeObjectTest, IterateReferencesShowsAndReplaces) {
  struct Case {
    const char* mName;
    int mQualities;
    bool mReplace;
    int mVisits;
    GUID mReference;
    bool mDirty;
  };
  const Case kCases[] = {
      {"looking only", 0, false, 1, kReferenced, false},
      {"replace asked, none answered", QrvReferenceReplace, false, 1, kReferenced, false},
      {"replacement answered but not asked", 0, true, 1, kReferenced, false},
      {"replaced", QrvReferenceReplace, true, 2, kReplacement, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    Part* lpPart = MakePart(0, kReferenced);
    CQRVObjectInfo* lpOwner = OwnerOf(lpPart);
    lpOwner->SetState(lpOwner->GetState() & ~QrvStateDirty);
    Visitor lVisitor;
    lVisitor.mReplace = c.mReplace;
    EXPECT_EQ(lpPart->IterateReferences(&lVisitor, static_cast<EnumQRVReferenceQualities>(c.mQualities)), S_OK);
    EXPECT_EQ(lVisitor.mSeen, (std::vector<GUID>{kReferenced}));
    EXPECT_EQ(lpPart->mVisits, c.mVisits);
    EXPECT_EQ(lpPart->mReference, c.mReference);
    EXPECT_EQ((lpOwner->GetState() & QrvStateDirty) != 0, c.mDirty);
    EXPECT_EQ(lVisitor.mCount, 0);
  }
}

TEST_F(CompositeObjectTest, AbortedVisitReportsIterationAborted) {
  Part* lpPart = MakePart(0, kReferenced);
  lpPart->mAbort = true;
  Visitor lVisitor;
  EXPECT_EQ(lpPart->IterateReferences(&lVisitor, QrvReferenceReplace), kIterationAborted);
  EXPECT_TRUE(lVisitor.mSeen.empty());
}

TEST_F(CompositeObjectTest, PartWithoutReferencesAnswersContinueAndNoVisitorWork) {
  Part* lpPart = MakePart();
  Visitor lVisitor;
  EXPECT_EQ(lpPart->IterateReferences(&lVisitor, QrvReferenceReplace), S_OK);
  EXPECT_TRUE(lVisitor.mSeen.empty());
  EXPECT_EQ(lpPart->WriteToVisitor(nullptr), E_NOTIMPL);
}

}  // namespace
}  // namespace compositeobject_test
