// The state halves' part of reference lookup, iteration and removal: what a
// stand-alone object adds for its embedded members, and what an embedded one
// hands to its container.
#include <new>

#include "KCOMShared/ObjectTypes.h"
#include "LeanHolders/LeanConcreteElementsVisitor.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"

HRESULT CQRVObjectNormal::FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                                      const GUID*) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (!KCOMShared::SupportsEmbedded(iType) || mEmbeddedFolderPtr == nullptr) return S_OK;
  ICQRVObjectInfo* lpFound = nullptr;
  const HRESULT hr = mEmbeddedFolderPtr->FindObject(irID, iType, &lpFound);
  if (FAILED(hr)) return hr;
  *oppObject = hObjectInfoFromInterface(lpFound);
  return S_OK;
}

KGenerics::VisitCode CQRVObjectNormal::IterateEmbeddedReferences(LeanReferenceVisitor& irVisitor) {
  if (mEmbeddedFolderPtr == nullptr) return VISIT_CONTINUE;
  for (CQRVObjectInfo* lpMember : mEmbeddedFolderPtr->GetMembers()) {
    if (lpMember != nullptr && lpMember->VisitReferences(irVisitor) == VISIT_ABORT) return VISIT_ABORT;
  }
  return VISIT_CONTINUE;
}

HRESULT CQRVObjectNormal::RemoveReferenceImpl(KCOMShared::CQRVReferenceKey& irKey, EnumQRVReferenceQualities iQualities) {
  HRESULT hr = mObject->RemoveReferenceImpl(irKey, iQualities);
  if (FAILED(hr) || mEmbeddedFolderPtr == nullptr) return hr;
  for (CQRVObjectInfo* lpMember : mEmbeddedFolderPtr->GetMembers()) {
    if (lpMember == nullptr) continue;
    hr = lpMember->RemoveReferenceImpl(irKey, iQualities);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVObjectEmbedded::FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                                        const GUID* ipProjectID) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (mContainer == nullptr) return E_UNEXPECTED;
  const HRESULT hr = mContainer->GetObjectBase()->FindObjectH(irID, iType, oppObject, ipProjectID);
  if (FAILED(hr) && hr != E_NOTIMPL) return hr;
  if (*oppObject != nullptr) return S_OK;
  return mContainer->FindSelfH(irID, iType, oppObject, ipProjectID);
}

HRESULT CQRVObjectEmbedded::RemoveReferenceImpl(KCOMShared::CQRVReferenceKey& irKey,
                                                EnumQRVReferenceQualities iQualities) {
  // The container's state half covers the container and every member.
  if (mContainer == nullptr) return E_UNEXPECTED;
  return mContainer->GetObjectBase()->RemoveReferenceImpl(irKey, iQualities);
}

KCOMShared::CQRVReferenceKey* CQRVObjectNormal::GetKeyFromID(GUID* ipID, EnumQRVObjectType iType) {
  const GUID lID = ipID != nullptr ? *ipID : GUID_NULL;
  GUID lProject = GUID_NULL;
  if (FAILED(get_ProjectID(&lProject)))
    return new (std::nothrow) KCOMShared::CQRVReferenceKey(lID, iType, GUID_NULL, 0);
  if (lID == GUID_NULL) return new (std::nothrow) KCOMShared::CQRVReferenceKey();
  // Neither failure stops the lookup: the id is then taken as stand-alone.
  ICQRVObjectInfo* lpMember = nullptr;
  if (SUCCEEDED(mObject->Checks(false, QrvSourceDefn, CHECKS_UNSPECIFIED)) && mEmbeddedFolderPtr != nullptr)
    mEmbeddedFolderPtr->FindObject(lID, iType, &lpMember);
  if (lpMember != nullptr) {
    lpMember->Release();
    return new (std::nothrow)
        KCOMShared::CQRVReferenceKey(lID, iType, mObject->getID(), mObject->getType(), lProject, 0);
  }
  if (mpOwner != nullptr) {
    // A member of the owning context keeps the key the context knows it by.
    const KCOMShared::CQRVReferenceKey lAsked(lID, iType, lProject, 0);
    if (mpOwner->FindMember(lAsked, QrvMemberLookupByID, 0, &lpMember) == S_OK && lpMember != nullptr) {
      KCOMShared::CQRVReferenceKey* lpKey = new (std::nothrow) KCOMShared::CQRVReferenceKey();
      const HRESULT hr = lpKey != nullptr ? lpKey->AssignObject(lpMember) : E_OUTOFMEMORY;
      lpMember->Release();
      if (SUCCEEDED(hr)) return lpKey;
      delete lpKey;
    } else if (lpMember != nullptr) {
      lpMember->Release();
    }
  }
  return new (std::nothrow) KCOMShared::CQRVReferenceKey(lID, iType, lProject, 0);
}

KCOMShared::CQRVReferenceKey* CQRVObjectEmbedded::GetKeyFromID(GUID* ipID, EnumQRVObjectType iType) {
  if (mContainer == nullptr) return nullptr;
  return mContainer->GetObjectBase()->GetKeyFromID(ipID, iType);
}

HRESULT CQRVObjectNormal::FindEmbedded(VectorType& orObjects) {
  const HRESULT hr = mObject->Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (mEmbeddedFolderPtr == nullptr) return S_OK;
  for (CQRVObjectInfo* lpMember : mEmbeddedFolderPtr->GetMembers())
    if (lpMember != nullptr) orObjects.push_back(lpMember);
  return S_OK;
}

HRESULT CQRVObjectNormal::VisitObjectForConcreteElements(LeanConcreteElementsVisitor& irVisitor) {
  irVisitor.StartVisitObject(mObject);
  HRESULT hr = S_OK;
  if (mEmbeddedFolderPtr != nullptr) {
    for (CQRVObjectInfo* lpMember : mEmbeddedFolderPtr->GetMembers()) {
      if (lpMember == nullptr) continue;
      hr = lpMember->GetObjectBase()->VisitObjectForConcreteElements(irVisitor);
      if (FAILED(hr)) return hr;
    }
  }
  hr = mObject->VisitConcreteElements(irVisitor);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVObjectEmbedded::VisitObjectForConcreteElements(LeanConcreteElementsVisitor& irVisitor) {
  // The container has named the object being visited; a member adds only its own elements.
  const HRESULT hr = mObject->VisitConcreteElements(irVisitor);
  return FAILED(hr) ? hr : S_OK;
}
