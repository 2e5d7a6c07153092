// The reference graph among the container and its members: uses, used-by,
// the members the container needs, deletion with the in-use refusal, and the
// split of an embedded report into a stand-alone one.
#include <set>
#include <stack>
#include <vector>

#include "COM/Registry.h"
#include "QRVIncludes/ICQRVCollection.h"
#include "KBase/Conversions.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ObjectModelForward.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVEmbeddedFolderShared.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVObject/ReferenceReplacement.h"

using namespace QRVEmbeddedFolderShared;

namespace {
constexpr int kMaskContainerSide = QrvReferenceInternalEmbedded;                                        // 1024
constexpr int kMaskMemberSide = QrvReferenceOther | QrvReferenceInternalEmbedded;                       // 1056
constexpr int kMaskResolutionSide = QrvReferenceStrong | QrvReferenceOther | QrvReferenceInternalEmbedded;  // 1057
constexpr int kMaskUsedBy = QrvReferenceContainer | QrvReferenceInternalEmbedded;                        // 1280
constexpr int kMaskUses = QrvReferenceOther | QrvReferenceContainer | QrvReferenceInternalEmbedded;      // 1312
constexpr int kMaskExternal = QrvReferenceStrong | QrvReferenceOther;                                   // 33
constexpr int kMaskTrueExternal = QrvReferenceStrong | QrvReferenceExternalEmbedded;                    // 2049
constexpr int kWriteRight = 8;
constexpr int kFindInOwner = 0x80000;
constexpr int kReportType = 3;
constexpr int kResolutionType = 19;
constexpr int kPromptType = 10;
constexpr int kDocumentType = 55;
constexpr int kMetricType = 4;
constexpr int kAggregateMetricType = 7;

// Collects the positions of the members that references name.
class CQRVEmbeddedFolderReferenceAccumulator : public LeanReferenceVisitor {
 public:
  CQRVEmbeddedFolderReferenceAccumulator(KHolder::Context* ipContext, int iQualities,
                                         const CQRVEmbeddedFolder::VectorType& irChildren, std::set<int>& irSet)
      : LeanReferenceVisitor(ipContext, iQualities), mSet(irSet), mChildren(irChildren) {
    ValidateQualities();
  }
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference*) override {
    for (size_t i = mChildren.size(); i-- > 0;) {
      if (mChildren[i]->getID() == irKey.mID) {
        mSet.insert(static_cast<int>(i));
        break;
      }
    }
    return VISIT_CONTINUE;
  }

 private:
  std::set<int>& mSet;
  const CQRVEmbeddedFolder::VectorType& mChildren;
};

bool hLess(const KCOMShared::CQRVReferenceKey& irLeft, const KCOMShared::CQRVReferenceKey& irRight) {
  return irLeft.Compare(irRight) < 0;
}

HRESULT hKeyOf(CQRVObjectInfo* ipObject, KCOMShared::CQRVReferenceKey& orKey) {
  ICQRVObjectInfo* lpFace = hObjectInfoInterface(ipObject);
  const HRESULT hr = orKey.AssignObject(lpFace);
  lpFace->Release();
  return hr;
}

// The member's type name, name and id for the messages.
HRESULT hDescribe(CQRVObjectInfo* ipObject, int iType, std::wstring& orType, std::wstring& orName,
                  std::wstring& orID) {
  orType = Type2String(static_cast<EnumQRVObjectType>(iType), 0);
  BSTR lName = nullptr;
  const HRESULT hr = ipObject->get_NameNS(&lName);
  if (FAILED(hr)) return hr;
  orName = lName != nullptr ? std::wstring(lName) : std::wstring();
  SysFreeString(lName);
  orID = KBase::Guid2String(ipObject->getID()).c_str();
  return S_OK;
}
}  // namespace

// ---------------------------------------------------------------------------
// Needed members and deletion

HRESULT CQRVEmbeddedFolder::hFindNeeded(std::set<int>& orNeeded) {
  CQRVObjectInfo* lpContainer = GetGovernor()->GetInfo();
  std::set<int> lWork;
  {
    CQRVEmbeddedFolderReferenceAccumulator lAccumulator(lpContainer, kMaskContainerSide, mMembers, lWork);
    if (lpContainer->VisitReferences(lAccumulator) == VISIT_ABORT)
      return lpContainer->hIterationAborted(IID_IQRVEmbeddedFolder);
  }
  while (!lWork.empty()) {
    const int lPosition = *lWork.begin();
    lWork.erase(lWork.begin());
    orNeeded.insert(lPosition);
    CQRVObjectInfo* lpMember = mMembers[static_cast<size_t>(lPosition)];
    // A resolution needs only what it refers to strongly.
    const int lMask = lpMember->getType() == kResolutionType ? kMaskResolutionSide : kMaskMemberSide;
    std::set<int> lScratch;
    CQRVEmbeddedFolderReferenceAccumulator lAccumulator(lpContainer, lMask, mMembers, lScratch);
    if (lpMember->VisitReferences(lAccumulator) == VISIT_ABORT)
      return lpMember->hIterationAborted(IID_IQRVEmbeddedFolder);
    for (int lFound : lScratch) {
      if (orNeeded.count(lFound) == 0) lWork.insert(lFound);
    }
  }
  return S_OK;
}

void CQRVEmbeddedFolder::hEndMember(CQRVObjectInfo* ipMember) {
  ipMember->SetState(ipMember->GetState() | QrvStateDeletionHandled);
  auto* lpState = static_cast<CQRVObjectEmbedded*>(ipMember->GetObjectBase());
  if (lpState->GetRef() != 0) {
    // Somebody still holds it: its last release ends it.
    ipMember->SetLoadState(QrvStateDeleted);
  } else {
    ipMember->LeanObjectDestruct();
  }
}

HRESULT CQRVEmbeddedFolder::hDeleteObject(int iIndex, bool iMakeDirty, bool iCheckInUse, bool iFixResolution) {
  CQRVObjectInfo* lpMember = mMembers[static_cast<size_t>(iIndex)];
  CQRVObjectInfo* lpContainer = GetGovernor()->GetInfo();
  if (iCheckInUse) {
    KCOMShared::CQRVReferenceKeySet lKeys;
    {
      ObjectReferenceAccumulator lAccumulator(lpContainer, static_cast<EnumQRVReferenceQualities>(kMaskUses), lKeys,
                                              false);
      if (lpContainer->VisitReferences(lAccumulator) == VISIT_ABORT ||
          IterateEmbeddedReferences(lAccumulator) == VISIT_ABORT) {
        return lpContainer->hIterationAborted(IID_IQRVEmbeddedFolder);
      }
    }
    KCOMShared::CQRVReferenceKey lKey;
    hKeyOf(lpMember, lKey);
    if (lKey.mType == QrvTypeReserved) return E_NOINTERFACE;
    if (lKeys.Contains(lKey)) {
      std::wstring lType, lName, lID;
      const HRESULT hr = hDescribe(lpMember, lKey.mType, lType, lName, lID);
      if (FAILED(hr)) return hr;
      return QRVObjectErrors::Report(IID_IQRVEmbeddedFolder, kDeleteDepObj, "QRVCOM_E_DELETE_DEPOBJ", lType.c_str(),
                                     lName.c_str(), lID.c_str());
    }
  }
  // Stand-in: lacks the resolution family's DeleteInvalidPromptQuestion, so no question is dropped.
  (void)iFixResolution;
  mMembers.erase(mMembers.begin() + iIndex);
  hEndMember(lpMember);
  if (iMakeDirty) GetGovernor()->MakeDirty(QrvStateDirty | QrvStateDependentsDirty);
  if (mMembers.empty()) lpContainer->SetState(lpContainer->GetState() & ~QrvStateContainer);
  return S_OK;
}

void CQRVEmbeddedFolder::hDeleteQuietly(int iIndex) { hDeleteObject(iIndex, false, false, false); }

HRESULT CQRVEmbeddedFolder::Remove(VARIANT* ipIndex) {
  HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  int lPosition = 0;
  hr = hVariantToIndex(ipIndex, &lPosition, false);
  if (hr != S_OK) return hr;
  return hDeleteObject(lPosition - 1, true, true, false);
}

HRESULT CQRVEmbeddedFolder::Remove(int iIndex) {
  const HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  if (iIndex < 1 || static_cast<size_t>(iIndex) > mMembers.size()) {
    return QRVObjectErrors::Report(IID_IQRVFolder, kIndexOutOfRange, "QRVCOM_E_INDEX_OUT_OF_RANGE");
  }
  return hDeleteObject(iIndex - 1, true, true, false);
}

HRESULT CQRVEmbeddedFolder::ForceRemove(int iIndex) {
  HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  if (iIndex < 1 || static_cast<size_t>(iIndex) > mMembers.size()) {
    return QRVObjectErrors::Report(IID_IQRVFolder, kIndexOutOfRange, "QRVCOM_E_INDEX_OUT_OF_RANGE");
  }
  hr = hDeleteObject(iIndex - 1, false, false, false);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVEmbeddedFolder::RemoveEntry(ICQRVObjectInfo* ipObject) {
  if (ipObject == nullptr) return E_INVALIDARG;
  const HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  for (size_t i = 0; i < mMembers.size(); ++i) {
    if (static_cast<ICQRVObjectInfo*>(mMembers[i]) != ipObject) continue;
    mMembers.erase(mMembers.begin() + static_cast<std::ptrdiff_t>(i));
    GetGovernor()->MakeDirty(QrvStateDirty);
    if (mMembers.empty()) {
      CQRVObjectInfo* lpContainer = GetGovernor()->GetInfo();
      lpContainer->SetState(lpContainer->GetState() & ~QrvStateContainer);
    }
    return S_OK;
  }
  return QRVObjectErrors::Report(IID_IQRVFolder, kObjectNotFound, "QRVCOM_E_OBJECT_NOT_FOUND");
}

HRESULT CQRVEmbeddedFolder::DeleteEmbedded(CQRVObjectInfo* ipEmbedded) {
  for (size_t i = 0; i < mMembers.size(); ++i) {
    if (mMembers[i] == ipEmbedded) return hDeleteObject(static_cast<int>(i), true, true, false);
  }
  return QRVObjectErrors::Report(IID_IQRVObjectInfo, kObjectNotFound, "QRVCOM_E_OBJECT_NOT_FOUND");
}

HRESULT CQRVEmbeddedFolder::RemoveUnused() {
  const HRESULT hr = GetGovernor()->CheckAccess(nullptr, kWriteRight, true, true, nullptr);
  if (FAILED(hr)) return hr;
  return RemoveUnusedNS();
}

HRESULT CQRVEmbeddedFolder::RemoveUnusedNS() { return RemoveUnusedNSEx(QRVEmbeddedFolderReserved); }

HRESULT CQRVEmbeddedFolder::RemoveUnusedNSEx(EnumQRVEmbeddedFolderOption iRemoveDMOption) {
  HRESULT hr = Checks(IID_IQRVEmbeddedFolder);
  if (FAILED(hr)) return hr;
  std::set<int> lNeeded;
  hr = hFindNeeded(lNeeded);
  if (FAILED(hr)) return hr;
  const bool lDocument = GetGovernor()->GetInfo()->getType() == kDocumentType;
  // From the last position down, so the needed positions stay valid.
  for (int i = static_cast<int>(mMembers.size()); i-- > 0;) {
    if (lNeeded.count(i) != 0) continue;
    CQRVObjectInfo* lpMember = mMembers[static_cast<size_t>(i)];
    KCOMShared::CQRVReferenceKey lKey;
    hKeyOf(lpMember, lKey);
    if (lKey.mType == QrvTypeReserved) return E_INVALIDARG;
    if (iRemoveDMOption == QRVEmbeddedFolderRemoveUnusedDocumentLevelDM && lDocument &&
        (lKey.mType == kMetricType || lKey.mType == kAggregateMetricType)) {
      bool lHasDepends = false;
      hr = hCheckDMHasExternalDepends(i, &lHasDepends);
      if (FAILED(hr)) return hr;
      if (lHasDepends) continue;
    }
    hr = hDeleteObject(i, true, false, true);
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hCheckDMHasExternalDepends(int iIndex, bool* opHasDepends) {
  if (opHasDepends == nullptr) return E_POINTER;
  *opHasDepends = false;
  KCOMShared::CQRVReferenceKey lKey;
  hKeyOf(mMembers[static_cast<size_t>(iIndex)], lKey);
  if (lKey.mType == QrvTypeReserved) return E_NOINTERFACE;
  if (lKey.mID == GUID_NULL) return S_OK;
  // Stand-in: lacks the document family's data elements (ICQRVDocumentDefinition), so E_NOINTERFACE.
  return E_NOINTERFACE;
}

// ---------------------------------------------------------------------------
// Analyses

HRESULT CQRVEmbeddedFolder::hUsesKeys(int iPosition, KCOMShared::CQRVReferenceKeySet& orKeys) {
  CQRVObjectInfo* lpContainer = GetGovernor()->GetInfo();
  CQRVObjectInfo* lpTarget = iPosition < 0 ? lpContainer : mMembers[static_cast<size_t>(iPosition)];
  ObjectReferenceAccumulator lAccumulator(lpContainer, static_cast<EnumQRVReferenceQualities>(kMaskUses), orKeys,
                                          false);
  if (lpTarget->VisitReferences(lAccumulator) == VISIT_ABORT)
    return lpTarget->hIterationAborted(IID_IQRVEmbeddedFolder);
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hUsedByKeys(GUID& irID, KCOMShared::CQRVReferenceKeySet& orKeys) {
  CQRVObjectInfo* lpContainer = GetGovernor()->GetInfo();
  CQRVObjectInfo* lpTarget = lpContainer;
  if (irID != lpContainer->getID()) {
    HRESULT hr = hFindObject(irID, VARIANT_FALSE, &lpTarget);
    if (FAILED(hr)) return hr;
    if (lpTarget == nullptr) return QRVObjectErrors::Report(IID_IQRVFolder, kObjectNotFound, "QRVCOM_E_OBJECT_NOT_FOUND");
  }
  KCOMShared::CQRVReferenceKey lTargetKey;
  hKeyOf(lpTarget, lTargetKey);
  if (lTargetKey.mType == QrvTypeReserved) return E_NOINTERFACE;
  if (lpTarget != lpContainer) {
    KCOMShared::CQRVReferenceKeySet lKeys;
    ObjectReferenceAccumulator lAccumulator(lpContainer, static_cast<EnumQRVReferenceQualities>(kMaskContainerSide),
                                            lKeys, false);
    if (lpContainer->VisitReferences(lAccumulator) == VISIT_ABORT)
      return lpContainer->hIterationAborted(IID_IQRVEmbeddedFolder);
    if (lKeys.Contains(lTargetKey)) {
      KCOMShared::CQRVReferenceKey lKey;
      hKeyOf(lpContainer, lKey);
      orKeys.Add(lKey);
    }
  }
  for (CQRVObjectInfo* lpMember : mMembers) {
    if (lpMember->getID() == irID) continue;
    KCOMShared::CQRVReferenceKeySet lKeys;
    ObjectReferenceAccumulator lAccumulator(lpContainer, static_cast<EnumQRVReferenceQualities>(kMaskUsedBy), lKeys,
                                            false);
    if (lpMember->VisitReferences(lAccumulator) == VISIT_ABORT)
      return lpMember->hIterationAborted(IID_IQRVEmbeddedFolder);
    if (lKeys.Contains(lTargetKey)) {
      KCOMShared::CQRVReferenceKey lKey;
      hKeyOf(lpMember, lKey);
      orKeys.Add(lKey);
    }
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hUsesExternalKeys(GUID& irID, bool iTransitive, KCOMShared::CQRVReferenceKeySet& orKeys) {
  CQRVObjectInfo* lpContainer = GetGovernor()->GetInfo();
  auto lDirect = [&](const GUID& irMemberID, CQRVObjectInfo* ipMember, KCOMShared::CQRVReferenceKeySet& orDirect) {
    ObjectReferenceAccumulator lAccumulator(lpContainer, static_cast<EnumQRVReferenceQualities>(kMaskExternal),
                                            orDirect, false);
    (void)irMemberID;
    if (ipMember->VisitReferences(lAccumulator) == VISIT_ABORT)
      return ipMember->hIterationAborted(IID_IQRVEmbeddedFolder);
    return S_OK;
  };
  CQRVObjectInfo* lpMember = nullptr;
  HRESULT hr = hFindObject(irID, VARIANT_FALSE, &lpMember);
  if (FAILED(hr)) return hr;
  if (lpMember == nullptr) return E_INVALIDARG;
  if (!iTransitive) return lDirect(irID, lpMember, orKeys);

  KCOMShared::CQRVReferenceKey lStart;
  hKeyOf(lpMember, lStart);
  if (lStart.mType == QrvTypeReserved) return E_INVALIDARG;
  KCOMShared::CQRVReferenceKeySet lVisited;
  KCOMShared::CQRVReferenceKeySet::SetType lPending(hLess);
  lVisited.Add(lStart);
  lPending.insert(lStart);
  while (!lPending.empty()) {
    const KCOMShared::CQRVReferenceKey lKey = *lPending.begin();
    CQRVObjectInfo* lpNext = nullptr;
    hr = hFindObject(lKey.mID, VARIANT_FALSE, &lpNext);
    if (FAILED(hr)) return hr;
    // A key embedded in another container names no member here.
    if (lpNext == nullptr) return E_INVALIDARG;
    KCOMShared::CQRVReferenceKeySet lUses;
    hr = lDirect(lKey.mID, lpNext, lUses);
    if (FAILED(hr)) return hr;
    for (const KCOMShared::CQRVReferenceKey& irUsed : lUses) {
      if (lVisited.Contains(irUsed)) continue;
      lVisited.Add(irUsed);
      if (irUsed.IsEmbedded()) {
        lPending.insert(irUsed);
      } else {
        orKeys.Add(irUsed);
      }
    }
    if (lUses.IsEmpty()) orKeys.Add(lKey);
    lPending.erase(lKey);
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::get_InUse(VARIANT* ipIndex, VARIANT_BOOL* opInUse) {
  if (opInUse == nullptr) return E_POINTER;
  *opInUse = VARIANT_TRUE;
  if (ipIndex == nullptr) return E_INVALIDARG;
  HRESULT hr = Checks(IID_IQRVEmbeddedFolder);
  if (FAILED(hr)) return hr;
  int lPosition = 0;
  hr = hVariantToIndex(ipIndex, &lPosition, true);
  if (hr != S_OK) return hr;
  if (lPosition < 0) return S_OK;
  std::set<int> lNeeded;
  hr = hFindNeeded(lNeeded);
  if (FAILED(hr)) return hr;
  *opInUse = lNeeded.count(lPosition - 1) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hKeySetToCollection(KCOMShared::CQRVReferenceKeySet& irKeys,
                                                IQRVCollection** oppCollection) {
  *oppCollection = nullptr;
  ICQRVCollection* lpCollection = nullptr;
  HRESULT hr = ::CoCreateInstance(CLSID_QRVCollection, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVCollection,
                                  reinterpret_cast<void**>(&lpCollection));
  if (FAILED(hr)) return hr;
  if (lpCollection == nullptr) return E_NOINTERFACE;
  CQRVObjectInfo* lpContainer = GetGovernor()->GetInfo();
  for (const KCOMShared::CQRVReferenceKey& irKey : irKeys) {
    KCOMShared::CQRVReferenceKey lKey = irKey;
    ICQRVObjectInfo* lpObject = nullptr;
    // A key that names nothing is left out, whatever the lookup answered.
    lpContainer->HolderContextFindReference(lKey, kFindInOwner, &lpObject);
    if (lpObject == nullptr) continue;
    hr = lpCollection->Add(lpObject);
    lpObject->Release();
    if (FAILED(hr)) break;
  }
  if (SUCCEEDED(hr)) hr = lpCollection->QueryInterface(IID_IQRVCollection, reinterpret_cast<void**>(oppCollection));
  lpCollection->Release();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVEmbeddedFolder::get_Uses(VARIANT* ipIndex, IQRVCollection** oppUses) {
  if (oppUses == nullptr) return E_POINTER;
  *oppUses = nullptr;
  if (ipIndex == nullptr) return E_INVALIDARG;
  HRESULT hr = Checks(IID_IQRVEmbeddedFolder);
  if (FAILED(hr)) return hr;
  int lPosition = 0;
  hr = hVariantToIndex(ipIndex, &lPosition, true);
  if (hr != S_OK) return hr;
  KCOMShared::CQRVReferenceKeySet lKeys;
  hr = hUsesKeys(lPosition < 0 ? -1 : lPosition - 1, lKeys);
  if (FAILED(hr)) return hr;
  return hKeySetToCollection(lKeys, oppUses);
}

HRESULT CQRVEmbeddedFolder::get_UsedBy(VARIANT* ipIndex, IQRVCollection** oppUsedBy) {
  if (oppUsedBy == nullptr) return E_POINTER;
  *oppUsedBy = nullptr;
  if (ipIndex == nullptr) return E_INVALIDARG;
  HRESULT hr = Checks(IID_IQRVEmbeddedFolder);
  if (FAILED(hr)) return hr;
  int lPosition = 0;
  hr = hVariantToIndex(ipIndex, &lPosition, true);
  if (hr != S_OK) return hr;
  GUID lID = lPosition < 0 ? GetGovernor()->GetInfo()->getID() : mMembers[static_cast<size_t>(lPosition) - 1]->getID();
  KCOMShared::CQRVReferenceKeySet lKeys;
  hr = hUsedByKeys(lID, lKeys);
  if (FAILED(hr)) return hr;
  return hKeySetToCollection(lKeys, oppUsedBy);
}

HRESULT CQRVEmbeddedFolder::get_UsesExternal(VARIANT* ipIndex, IQRVCollection** oppUses) {
  if (oppUses == nullptr) return E_POINTER;
  *oppUses = nullptr;
  if (ipIndex == nullptr) return E_INVALIDARG;
  HRESULT hr = Checks(IID_IQRVEmbeddedFolder);
  if (FAILED(hr)) return hr;
  int lPosition = 0;
  hr = hVariantToIndex(ipIndex, &lPosition, true);
  if (hr != S_OK) return hr;
  GUID lID = lPosition < 0 ? GetGovernor()->GetInfo()->getID() : mMembers[static_cast<size_t>(lPosition) - 1]->getID();
  KCOMShared::CQRVReferenceKeySet lKeys;
  hr = hUsesExternalKeys(lID, false, lKeys);
  if (FAILED(hr)) return hr;
  return hKeySetToCollection(lKeys, oppUses);
}

HRESULT CQRVEmbeddedFolder::get_UsedBy2(GUID* ipObjectID, ICQRVCollection** oppUsedBy) {
  if (oppUsedBy == nullptr) return E_POINTER;
  *oppUsedBy = nullptr;
  if (ipObjectID == nullptr) return E_INVALIDARG;
  HRESULT hr = Checks(IID_IQRVEmbeddedFolder);
  if (FAILED(hr)) return hr;
  KCOMShared::CQRVReferenceKeySet lKeys;
  hr = hUsedByKeys(*ipObjectID, lKeys);
  if (FAILED(hr)) return hr;
  IQRVCollection* lpCollection = nullptr;
  hr = hKeySetToCollection(lKeys, &lpCollection);
  if (FAILED(hr)) return hr;
  hr = lpCollection->QueryInterface(IID_ICQRVCollection, reinterpret_cast<void**>(oppUsedBy));
  lpCollection->Release();
  return hr;
}

HRESULT CQRVEmbeddedFolder::get_UsesExternal2(GUID* ipObjectID, VARIANT_BOOL iTransitive, ICQRVCollection** oppUses) {
  if (oppUses == nullptr) return E_POINTER;
  *oppUses = nullptr;
  if (ipObjectID == nullptr) return E_INVALIDARG;
  HRESULT hr = Checks(IID_IQRVEmbeddedFolder);
  if (FAILED(hr)) return hr;
  KCOMShared::CQRVReferenceKeySet lKeys;
  hr = hUsesExternalKeys(*ipObjectID, iTransitive != VARIANT_FALSE, lKeys);
  if (FAILED(hr)) return hr;
  IQRVCollection* lpCollection = nullptr;
  hr = hKeySetToCollection(lKeys, &lpCollection);
  if (FAILED(hr)) return hr;
  hr = lpCollection->QueryInterface(IID_ICQRVCollection, reinterpret_cast<void**>(oppUses));
  lpCollection->Release();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVEmbeddedFolder::get_UsesTrueExternal(GUID* ipObjectID, VARIANT_BOOL iTransitive, int* opSize,
                                                 StructQRVObjectReference** oppUses) {
  if (opSize != nullptr) *opSize = 0;
  if (oppUses == nullptr) return E_POINTER;
  *oppUses = nullptr;
  if (opSize == nullptr) return E_POINTER;
  if (ipObjectID == nullptr) return E_INVALIDARG;
  HRESULT hr = Checks(IID_IQRVEmbeddedFolder);
  if (FAILED(hr)) return hr;
  CQRVObjectInfo* lpContainer = GetGovernor()->GetInfo();
  std::vector<KCOMShared::CQRVReferenceKey> lAnswer;
  KCOMShared::CQRVReferenceKeySet lAnswerSet;
  auto lCollect = [&](CQRVObjectInfo* ipMember, int iMask, KCOMShared::CQRVReferenceKeySet& orKeys) {
    ObjectReferenceAccumulator lAccumulator(lpContainer, static_cast<EnumQRVReferenceQualities>(iMask), orKeys, false);
    return ipMember->VisitReferences(lAccumulator) == VISIT_ABORT
           ? lpContainer->hIterationAborted(IID_IQRVEmbeddedFolder) : S_OK;
  };
  if (iTransitive != VARIANT_FALSE) {
    std::stack<GUID> lStack;
    std::set<GUID> lSeen;
    lStack.push(*ipObjectID);
    lSeen.insert(*ipObjectID);
    while (!lStack.empty()) {
      const GUID lID = lStack.top();
      lStack.pop();
      CQRVObjectInfo* lpMember = nullptr;
      hr = hFindObject(lID, VARIANT_FALSE, &lpMember);
      if (FAILED(hr)) return hr;
      if (lpMember == nullptr) continue;
      KCOMShared::CQRVReferenceKeySet lKeys;
      hr = lCollect(lpMember, kMaskExternal, lKeys);
      if (FAILED(hr)) return hr;
      for (const KCOMShared::CQRVReferenceKey& irKey : lKeys) {
        if (!lSeen.insert(irKey.mID).second) continue;
        if (irKey.mContainerType != QrvTypeReserved && irKey.mContainerID == lpContainer->getID()) {
          lStack.push(irKey.mID);
        } else {
          lAnswerSet.Add(irKey);
        }
      }
    }
  } else {
    CQRVObjectInfo* lpMember = nullptr;
    hr = hFindObject(*ipObjectID, VARIANT_FALSE, &lpMember);
    if (FAILED(hr)) return hr;
    if (lpMember != nullptr) {
      hr = lCollect(lpMember, kMaskTrueExternal, lAnswerSet);
      if (FAILED(hr)) return hr;
    }
  }
  if (lAnswerSet.IsEmpty()) return S_OK;
  auto* lpArray = new (std::nothrow) StructQRVObjectReference[lAnswerSet.Count()];
  if (lpArray == nullptr) return E_OUTOFMEMORY;
  size_t i = 0;
  for (const KCOMShared::CQRVReferenceKey& irKey : lAnswerSet) lpArray[i++] = irKey;
  *oppUses = lpArray;
  *opSize = static_cast<int>(lAnswerSet.Count());
  return S_OK;
}

// ---------------------------------------------------------------------------
// Split

HRESULT CQRVEmbeddedFolder::SplitObject(ICQRVObjectInfo* ipMember) {
  if (ipMember == nullptr) return E_INVALIDARG;
  EnumQRVObjectType lType = QrvTypeReserved;
  HRESULT hr = ipMember->get_TypeNS(&lType);
  if (FAILED(hr)) return hr;
  int lState = 0;
  hr = ipMember->get_State(&lState);
  if (FAILED(hr)) return hr;
  if (lType != kReportType || (lState & (QrvStateEmbedded | QrvStateCached)) != 0) return E_INVALIDARG;

  int lReport = -1;
  for (size_t i = 0; i < mMembers.size(); ++i) {
    if (mMembers[i]->getType() == kReportType) {
      lReport = static_cast<int>(i);
      break;
    }
  }
  if (lReport < 0) return QRVObjectErrors::Report(IID_IQRVEmbeddedFolder2, kObjectNotFound, "QRVCOM_E_OBJECT_NOT_FOUND");
  hr = Checks(IID_IQRVEmbeddedFolder);
  if (FAILED(hr)) return hr;
  std::set<int> lNeeded;
  hr = hFindNeeded(lNeeded);
  if (FAILED(hr)) return hr;
  CQRVObjectInfo* lpReport = mMembers[static_cast<size_t>(lReport)];
  if (lNeeded.count(lReport) != 0) {
    std::wstring lTypeName, lName, lID;
    hr = hDescribe(lpReport, kReportType, lTypeName, lName, lID);
    if (FAILED(hr)) return hr;
    return QRVObjectErrors::Report(IID_IQRVEmbeddedFolder2, kDeleteDepObj, "QRVCOM_E_DELETE_DEPOBJ",
                                   lTypeName.c_str(), lName.c_str(), lID.c_str());
  }

  ICQRVObjectInfo* lpReportFace = hObjectInfoInterface(lpReport);
  hr = ipMember->PopulateObject(lpReportFace, 0x4000007F);
  lpReportFace->Release();
  if (FAILED(hr)) return hr;
  CQRVObjectInfo* lpTarget = static_cast<CQRVObjectInfo*>(ipMember);
  CQRVObjectNormal* lpContainerState = dynamic_cast<CQRVObjectNormal*>(GetGovernor()->GetInfo()->GetObjectBase());
  if (lpContainerState == nullptr) return E_UNEXPECTED;
  hr = lpTarget->hToNormal(&lpContainerState);
  if (FAILED(hr)) return hr;

  // The report leaves through RemoveEntry, which marks the container dirty.
  hr = RemoveEntry(static_cast<ICQRVObjectInfo*>(lpReport));
  if (FAILED(hr)) return hr;
  hEndMember(lpReport);

  ICQRVEmbeddedFolder* lpTargetFace = nullptr;
  hr = ipMember->get_Embedded(&lpTargetFace);
  if (FAILED(hr)) return hr;
  if (lpTargetFace == nullptr) return E_UNEXPECTED;
  auto* lpTargetFolder = static_cast<CQRVEmbeddedFolder*>(lpTargetFace);
  for (int i = static_cast<int>(mMembers.size()); i-- > 0;) {
    // Its position before the report left.
    const int lOld = i >= lReport ? i + 1 : i;
    if (lNeeded.count(lOld) != 0) continue;
    CQRVObjectInfo* lpMoved = mMembers[static_cast<size_t>(i)];
    mMembers.erase(mMembers.begin() + i);
    ICQRVObjectInfo* lpMovedFace = hObjectInfoInterface(lpMoved);
    ICQRVObjectInfo* lpCopy = nullptr;
    hr = lpTargetFolder->AddCopyEx(lpMovedFace, 127, nullptr, QrvPopulationDoNotCopy, QrvPopulationDoNotCopy, nullptr,
                                   &lpCopy);
    lpMovedFace->Release();
    if (lpCopy != nullptr) lpCopy->Release();
    if (SUCCEEDED(hr)) hr = lpTarget->SetLoadState(QrvStateContainer);
    hEndMember(lpMoved);
    if (FAILED(hr)) break;
  }
  if (mMembers.empty()) {
    CQRVObjectInfo* lpContainer = GetGovernor()->GetInfo();
    lpContainer->SetState(lpContainer->GetState() & ~QrvStateContainer);
  }
  if (SUCCEEDED(hr)) {
    for (CQRVObjectInfo* lpNew : lpTargetFolder->GetMembers()) {
      hr = lpNew->TreePostLoadProcess();
      if (FAILED(hr)) break;
    }
  }
  if (SUCCEEDED(hr)) hr = lpTarget->TreePostLoadProcess();
  lpTargetFace->Release();
  return FAILED(hr) ? hr : S_OK;
}
