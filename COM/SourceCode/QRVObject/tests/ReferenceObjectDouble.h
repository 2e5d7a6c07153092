// An object that holds plain references and visits them the way every holder
// does, and a caller's visitor that records what it is shown. Shared by the
// reference tests.
#pragma once

#include <map>
#include <vector>

#include "LeanHolders/LeanReferenceVisitor.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObject/ReferenceKeySet.h"
#include "StateObjectDouble.h"

namespace QRVObjectTesting {

inline GUID RefID(unsigned iValue) { return GUID{iValue, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}}; }

inline StructQRVObjectReference Ref(unsigned iID, EnumQRVObjectType iType, int iQualities = QrvReferenceStrong,
                                    unsigned iContainer = 0, EnumQRVObjectType iContainerType = QrvTypeReserved) {
  return StructQRVObjectReference{RefID(iID), iType, GUID_NULL, iContainer != 0 ? RefID(iContainer) : GUID_NULL,
                                  iContainerType, iQualities};
}

// A stand-alone state half with a project and no members.
class ReferenceState : public StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;
  HRESULT get_ProjectID(GUID* opID) override {
    *opID = mProjectID;
    return S_OK;
  }
  HRESULT RemoveReferenceImpl(KCOMShared::CQRVReferenceKey& irKey, EnumQRVReferenceQualities iQualities) override {
    return mObject->RemoveReferenceImpl(irKey, iQualities);
  }
};

class ReferenceObject : public TestObject {
 public:
  explicit ReferenceObject(CQRVObjectBase* ipBase) : TestObject(ipBase) {}

  // The references live on the heap: given back in the lean destruction.
  void LeanDestruct() override {
    std::vector<StructQRVObjectReference>().swap(mReferences);
    TestObject::LeanDestruct();
  }
  int GetSubTypeFromDefn() override { return mSubType != 0 ? mSubType : TestObject::GetSubTypeFromDefn(); }

  // Every reference in one scope when mScoped; a scope whose first
  // reference is pruned is skipped whole, as holders do.
  int VisitReferences(LeanReferenceVisitor& irVisitor) override {
    if (mAbort) return VISIT_ABORT;
    const bool lScope = mScoped && irVisitor.OpenScope();
    int lCode = VISIT_CONTINUE;
    for (size_t i = 0; i < mReferences.size();) {
      KCOMShared::CQRVReferenceKey lKey(mReferences[i]);
      StructQRVObjectReference lResult = mReferences[i];
      const int lAnswer = irVisitor.Visit(lKey, &lResult);
      if (lAnswer == VISIT_ABORT) {
        lCode = VISIT_ABORT;
        break;
      }
      if (lAnswer == VISIT_PRUNE && lScope && i == 0) break;
      if (lAnswer == VISIT_REMOVE) {
        mReferences.erase(mReferences.begin() + static_cast<long>(i));
        continue;
      }
      if (lAnswer == VISIT_CHANGE) mReferences[i] = lResult;
      ++i;
    }
    if (lScope) irVisitor.CloseScope();
    return lCode;
  }

  std::vector<StructQRVObjectReference> mReferences;
  bool mAbort = false;
  bool mScoped = false;
  int mSubType = 0;
};

// Errors are reported through the library's module: attached while a test runs.
struct ModuleScope {
  ModuleScope() { ObjectServer::gModuleMainPtr.Attach(); }
  ~ModuleScope() { ObjectServer::gModuleMainPtr.Detach(); }
  ModuleScope(const ModuleScope&) = delete;
  ModuleScope& operator=(const ModuleScope&) = delete;
};

struct ReferenceFixtureObject {
  KBase::Buffer* mpBuffer = nullptr;
  CComObjectFirstClass<ReferenceObject>* mpObject = nullptr;
  ReferenceObject* operator->() const { return mpObject; }
};

inline ReferenceFixtureObject MakeReferenceObject(unsigned iID) {
  ReferenceFixtureObject lResult;
  lResult.mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  auto* lpState = new (lResult.mpBuffer) ReferenceState(lResult.mpBuffer);
  CComObjectFirstClass<ReferenceObject>::CreateInstance(&lResult.mpObject, lpState);
  lResult.mpObject->LeanObjectInit();
  lResult.mpObject->AddRef();
  lResult.mpObject->SetID(RefID(iID));
  lResult.mpObject->SetState(QrvStateDefnLoaded | QrvStatePersisted);
  return lResult;
}

// A stand-alone object on a real stand-alone state half (no server), so that
// it has an embedded folder; members are put into the folder by the test and
// taken out again before the release.
inline ReferenceFixtureObject MakeContainerObject(unsigned iID, EnumQRVObjectType iType) {
  ReferenceFixtureObject lResult;
  lResult.mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  auto* lpState = new (lResult.mpBuffer) CQRVObjectNormal(lResult.mpBuffer, nullptr);
  CComObjectFirstClass<ReferenceObject>::CreateInstance(&lResult.mpObject, lpState);
  lResult.mpObject->SetType(iType);
  lResult.mpObject->SetID(RefID(iID));
  lResult.mpObject->LeanObjectInit();
  lResult.mpObject->AddRef();
  lResult.mpObject->SetState(QrvStateTotalObjectLoaded | QrvStatePersisted);
  return lResult;
}

inline CQRVEmbeddedFolder* FolderOf(const ReferenceFixtureObject& irObject) {
  return static_cast<CQRVObjectNormal*>(irObject->GetObjectBase())->mEmbeddedFolderPtr;
}

// The caller's visitor: records what it sees and answers the replacements
// it was given; scoped when asked.
class RecordingVisitor final : public ICQRVVisitReferenceScopedWithOptions {
 public:
  HRESULT QueryInterface(REFIID irIID, void** oppObject) override {
    *oppObject = nullptr;
    const bool lScopedFace = InlineIsEqualGUID(irIID, IID_ICQRVVisitReferenceScoped) ||
                             InlineIsEqualGUID(irIID, IID_ICQRVVisitReferenceScopedWithOptions);
    if (!InlineIsEqualGUID(irIID, IID_IUnknown) && !InlineIsEqualGUID(irIID, IID_ICQRVVisitReference) &&
        !(lScopedFace && mScoped))
      return E_NOINTERFACE;
    *oppObject = static_cast<ICQRVVisitReferenceScopedWithOptions*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override { return --mRefs; }

  HRESULT Visit(ICQRVObjectReference* ipReference, ICQRVObjectReference** oppReplacement) override {
    return hVisit(ipReference, oppReplacement, false);
  }
  HRESULT VisitScopeStart(ICQRVObjectReference* ipReference, ICQRVObjectReference** oppReplacement) override {
    return hVisit(ipReference, oppReplacement, true);
  }
  HRESULT EndScope() override {
    ++mEndScopes;
    return S_OK;
  }
  HRESULT QueryReconciliationOptions(EnumQRVReconciliationOptions* opOptions) override {
    *opOptions = mOptions;
    return S_OK;
  }

  bool mScoped = false;
  HRESULT mAnswer = S_OK;
  bool mAnswerSame = false;
  EnumQRVReconciliationOptions mOptions = QrvReconciliationReserved;
  std::map<unsigned, StructQRVObjectReference> mReplacements;  // by Data1 of the id
  std::vector<unsigned> mSeen;                                 // Data1 of each id shown
  std::vector<bool> mSlotGiven;
  int mScopeStarts = 0;
  int mEndScopes = 0;
  ULONG mRefs = 1;

 private:
  HRESULT hVisit(ICQRVObjectReference* ipReference, ICQRVObjectReference** oppReplacement, bool iStart) {
    if (iStart) ++mScopeStarts;
    KCOMShared::CQRVReferenceKey lKey;
    KCOMShared::AssignReference(lKey, ipReference);
    mSeen.push_back(lKey.mID.Data1);
    mSlotGiven.push_back(oppReplacement != nullptr);
    if (FAILED(mAnswer)) return mAnswer;
    if (oppReplacement == nullptr) return S_OK;
    *oppReplacement = nullptr;
    if (mAnswerSame) {
      ipReference->AddRef();
      *oppReplacement = ipReference;
      return S_OK;
    }
    const auto lFound = mReplacements.find(lKey.mID.Data1);
    if (lFound != mReplacements.end())
      return KCOMShared::CreateObjectReference(KCOMShared::CQRVReferenceKey(lFound->second), oppReplacement);
    return S_OK;
  }
};

}  // namespace QRVObjectTesting
