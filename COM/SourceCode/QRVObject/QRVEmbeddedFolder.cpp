#include "QRVObject/QRVEmbeddedFolder.h"

#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ObjectModelForward.h"
#include "QRVObject/QRVObjectInfo.h"

namespace {
const HRESULT QRVCOM_E_OBJECT_NOT_FOUND = QRV_HR(0x8004101B);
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

void CQRVEmbeddedFolder::LeanDestruct() { VectorType(mMembers.get_allocator()).swap(mMembers); }
