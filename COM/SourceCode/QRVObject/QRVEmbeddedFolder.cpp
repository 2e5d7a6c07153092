#include "QRVObject/QRVEmbeddedFolder.h"

#include <map>
#include <vector>

#include "COM/Registry.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVTemplate/QRVTemplate.h"
#include "QRVObject/ObjectModelForward.h"
#include "QRVObject/QRVObjectInfo.h"

namespace {
const HRESULT QRVCOM_E_OBJECT_NOT_FOUND = QRV_HR(0x8004101B);

constexpr int kAllParts = 0x7F;
// A new member comes with every part loaded and dirty.
constexpr int kNewMemberState = kAllParts | QrvStateDirty;
// A copied member marks its container as a dirty container.
constexpr int kCopiedMemberDirty = QrvStateContainer | QrvStateDependentsDirty | QrvStateDirty;
constexpr int kSourceSetInitial = 0x10000000;

typedef std::map<GUID, size_t> PositionMap;

void hSetPopulating(CQRVObjectInfo* ipObject, bool iOn) {
  if (ipObject->getType() != QrvTypeTemplate) return;
  if (auto* lpTemplate = dynamic_cast<CQRVTemplate*>(ipObject)) lpTemplate->mIsInPopulationOrSetPromptLayoutProcess = iOn;
}

// Position of each id, the last member winning; the positions of members
// that share an id with a later one are collected, last first.
void hMapPositions(const CQRVEmbeddedFolder::VectorType& irMembers, PositionMap& orMap,
                   std::vector<size_t>& orRepeated) {
  orMap.clear();
  orRepeated.clear();
  for (size_t i = irMembers.size(); i-- > 0;) {
    if (!orMap.emplace(irMembers[i]->getID(), i).second) orRepeated.push_back(i);
  }
}
}

CQRVEmbeddedFolder::CQRVEmbeddedFolder(CQRVGovernor* ipGovernor)
    : CQRVSecondClassObject(ipGovernor), mMembers(KBase::Allocator<CQRVObjectInfo*>(ipGovernor->GetBuffer())) {}

HRESULT CQRVEmbeddedFolder::Count(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = static_cast<int>(mMembers.size());
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::Item(int iIndex, ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (iIndex < 1 || static_cast<size_t>(iIndex) > mMembers.size()) return E_INVALIDARG;
  *oppObject = hObjectInfoInterface(mMembers[static_cast<size_t>(iIndex) - 1]);
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::FindObject(const GUID& irID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  for (CQRVObjectInfo* lpMember : mMembers) {
    if (lpMember->getID() == irID && (iType == QrvTypeReserved || lpMember->getType() == iType)) {
      *oppObject = hObjectInfoInterface(lpMember);
      return S_OK;
    }
  }
  return S_OK;
}

void CQRVEmbeddedFolder::LeanClear(EnumQRVObjectState) {
  for (CQRVObjectInfo* lpMember : mMembers) lpMember->ClearLoadState(QrvStateTotalObjectLoaded);
}

HRESULT CQRVEmbeddedFolder::DeleteEmbedded(CQRVObjectInfo* ipEmbedded) {
  for (CQRVObjectInfo* lpMember : mMembers) {
    // Taking a member out of the folder, with its release and the marking of
    // the container, comes with the folder's deletions.
    if (lpMember == ipEmbedded) return E_NOTIMPL;
  }
  return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_OBJECT_NOT_FOUND, "QRVCOM_E_OBJECT_NOT_FOUND");
}

void CQRVEmbeddedFolder::IterateMetadataDependents() {
  for (CQRVObjectInfo* lpMember : mMembers) lpMember->IterateMetadataDependents();
}

void CQRVEmbeddedFolder::LeanDestruct() {
  for (CQRVObjectInfo* lpMember : mMembers) {
    if ((lpMember->GetState() & QrvStateDeletionHandled) != 0) continue;
    lpMember->SetState(lpMember->GetState() | QrvStateDeletionHandled);
    lpMember->LeanObjectDestruct();
  }
  VectorType(mMembers.get_allocator()).swap(mMembers);
}

void CQRVEmbeddedFolder::hDeleteMember(size_t iPosition) {
  CQRVObjectInfo* lpMember = mMembers[iPosition];
  mMembers.erase(mMembers.begin() + static_cast<std::ptrdiff_t>(iPosition));
  if ((lpMember->GetState() & QrvStateDeletionHandled) != 0) return;
  lpMember->SetState(lpMember->GetState() | QrvStateDeletionHandled);
  lpMember->LeanObjectDestruct();
}

HRESULT CQRVEmbeddedFolder::ForceClear() {
  HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  while (!mMembers.empty()) {
    hDeleteMember(mMembers.size() - 1);
    hr = GetGovernor()->MakeDirty(QrvStateDirty | QrvStateDependentsDirty);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hAddNewChild(const GUID* ipNewID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject) {
  *oppObject = nullptr;
  CQRVGovernor* lpGovernor = GetGovernor();
  CQRVObjectInfo* lpContainer = lpGovernor->GetInfo();
  GUID lID = ipNewID != nullptr ? *ipNewID : GUID_NULL;
  if (lID == GUID_NULL) {
    const HRESULT hr = CoCreateGuid(&lID);
    if (FAILED(hr)) return hr;
  }
  auto* lpState = new (lpGovernor->GetBuffer()) CQRVObjectEmbedded(lpContainer);
  CQRVObjectInfo* lpObject = nullptr;
  const HRESULT hr = CQRVContentServer::hCreateObjectShell(iType, 0, lpState, &lpObject);
  if (FAILED(hr)) {
    lpState->~CQRVObjectEmbedded();
    return hr;
  }
  lpObject->SetID(lID);
  lpObject->LeanObjectInit();
  lpObject->SetState(lpObject->GetState() | kNewMemberState);
  mMembers.push_back(lpObject);
  *oppObject = lpObject;
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hPopulateMember(PopulationContext* ipContext, ICQRVObjectInfo* ipOriginal,
                                            CQRVObjectInfo* ipCopy) {
  if (ipContext == nullptr || ipOriginal == nullptr || ipCopy == nullptr) return E_INVALIDARG;
  const int lFlags = ipContext->GetCopyFlags();
  HRESULT hr = ipContext->StartEmbeddedCopy(ipCopy);
  if (FAILED(hr)) return hr;
  hSetPopulating(ipCopy, true);
  // A consolidation element copied anew takes its translations over to the
  // container's primary locale.
  const bool lMigrate =
      ipCopy->getType() == QrvTypeConsolidationElement && (lFlags & QrvSourceCopyIdentical) == 0;
  hr = ipCopy->hPopulateImpl(ipOriginal, lFlags | kAllParts, ipContext, lMigrate);
  if (FAILED(hr)) return hr;
  if (FAILED(ipContext->GetErrorCode())) return ipContext->GetErrorCode();
  hr = ipContext->FinishObjectCopy();
  if (FAILED(hr)) return hr;
  hSetPopulating(ipCopy, false);
  return GetGovernor()->MakeDirty(kCopiedMemberDirty);
}

HRESULT CQRVEmbeddedFolder::hAddCopyImpl(PopulationContext* ipContext, ICQRVObjectInfo* ipOriginal,
                                         CQRVObjectInfo* ipCopy) {
  HRESULT hr = hPopulateMember(ipContext, ipOriginal, ipCopy);
  if (FAILED(hr)) return hr;
  if ((ipContext->GetCopyFlags() & kSourceSetInitial) != 0) {
    hr = ipCopy->put_InitialObject(ipOriginal);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hPopulateEmbedded(PopulationContext* ipContext) {
  if (ipContext == nullptr) return E_INVALIDARG;
  PositionMap lPositions;
  std::vector<size_t> lRepeated;
  hMapPositions(mMembers, lPositions, lRepeated);
  if (!lRepeated.empty()) {
    // Collected last first: deleting in that order keeps the other positions.
    for (size_t lPosition : lRepeated) hDeleteMember(lPosition);
    hMapPositions(mMembers, lPositions, lRepeated);
  }

  // A member that already has the id of a pending object is copied over when
  // the copy keeps identities (embed identical, a strategist that may have
  // said so, an identical copy); otherwise the object comes in as a new member.
  const EnumQRVPopulationStrategy lStrategy = ipContext->GetEmbeddedStrategy();
  const bool lReuse = lStrategy == QrvPopulationEmbedIdentical || lStrategy == QrvPopulationAsk ||
                      (ipContext->GetCopyFlags() & QrvSourceCopyIdentical) != 0;
  while (ipContext->HasEmbeddedToCopy()) {
    ICQRVObjectInfo* lpOriginal = nullptr;
    GUID lNewID = GUID_NULL;
    HRESULT hr = ipContext->NextEmbeddedToCopy(&lpOriginal, &lNewID);
    if (FAILED(hr)) return hr;
    if (lpOriginal == nullptr) continue;
    const auto lFound = lPositions.find(lNewID);
    if (lFound != lPositions.end() && lReuse) {
      hr = hPopulateMember(ipContext, lpOriginal, mMembers[lFound->second]);
    } else {
      EnumQRVObjectType lType = QrvTypeReserved;
      hr = lpOriginal->get_TypeNS(&lType);
      CQRVObjectInfo* lpMember = nullptr;
      if (SUCCEEDED(hr)) hr = hAddNewChild(&lNewID, lType, &lpMember);
      if (SUCCEEDED(hr)) {
        lPositions[lpMember->getID()] = mMembers.size() - 1;
        hr = hAddCopyImpl(ipContext, lpOriginal, lpMember);
      }
    }
    lpOriginal->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
