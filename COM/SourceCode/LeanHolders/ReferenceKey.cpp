#include "LeanHolders/ReferenceKey.h"

#include "KBase/Conversions.h"
#include "KHolder/Context.h"

namespace KCOMShared {

// {D8C2E3B0-5A51-4E2B-9C0B-6F3A7C1E0001}: the configuration's project slot.
const GUID gID_Configuration = {0xD8C2E3B0, 0x5A51, 0x4E2B, {0x9C, 0x0B, 0x6F, 0x3A, 0x7C, 0x1E, 0x00, 0x01}};

CQRVReferenceKey::CQRVReferenceKey()
    : StructQRVObjectReference{GUID_NULL, QrvTypeReserved, GUID_NULL, GUID_NULL, QrvTypeReserved, 0} {}

CQRVReferenceKey::CQRVReferenceKey(const GUID& irID, EnumQRVObjectType iType, const GUID& irProjectID,
                                   int iQualities)
    : StructQRVObjectReference{irID, iType, irProjectID, GUID_NULL, QrvTypeReserved, iQualities} {}

CQRVReferenceKey::CQRVReferenceKey(const GUID& irID, EnumQRVObjectType iType, const GUID& irContainerID,
                                   EnumQRVObjectType iContainerType, const GUID& irProjectID, int iQualities)
    : StructQRVObjectReference{irID, iType, irProjectID, irContainerID, iContainerType, iQualities} {}

CQRVReferenceKey::CQRVReferenceKey(const StructQRVObjectReference& irReference)
    : StructQRVObjectReference(irReference) {}

HRESULT CQRVReferenceKey::AssignObject(ICQRVObjectInfo* ipObject) {
  *this = CQRVReferenceKey();
  if (ipObject == nullptr) return E_INVALIDARG;
  HRESULT hr = ipObject->get_ID(&mID);
  if (SUCCEEDED(hr)) hr = ipObject->get_TypeNS(&mType);
  if (SUCCEEDED(hr)) hr = ipObject->get_ProjectID(&mProjectID);
  ICQRVObjectInfo* lpContainer = nullptr;
  if (SUCCEEDED(hr)) hr = ipObject->get_Container(&lpContainer);
  if (SUCCEEDED(hr) && lpContainer != nullptr) {
    hr = lpContainer->get_ID(&mContainerID);
    if (SUCCEEDED(hr)) hr = lpContainer->get_TypeNS(&mContainerType);
  }
  if (lpContainer != nullptr) lpContainer->Release();
  if (FAILED(hr)) *this = CQRVReferenceKey();
  return hr;
}

void CQRVReferenceKey::AssignContainer(const CQRVReferenceKey& irKey) {
  if (irKey.IsEmbedded())
    *this = CQRVReferenceKey(irKey.mContainerID, irKey.mContainerType, irKey.mProjectID, irKey.mQualities);
  else
    *this = irKey;
}

namespace {
// The visited object's id and its container's id (itself when stand-alone).
void hGovernorIDs(KHolder::Context* ipContext, GUID& oID, GUID& oContainerID) {
  oID = GUID_NULL;
  oContainerID = GUID_NULL;
  ICQRVObjectInfo* lpGovernor = nullptr;
  if (ipContext == nullptr || FAILED(ipContext->HolderContextGetGovernor(&lpGovernor)) || lpGovernor == nullptr)
    return;
  CQRVReferenceKey lKey;
  if (SUCCEEDED(lKey.AssignObject(lpGovernor))) {
    oID = lKey.mID;
    oContainerID = lKey.IsEmbedded() ? lKey.mContainerID : lKey.mID;
  }
  lpGovernor->Release();
}
}  // namespace

bool CQRVReferenceKey::IsSelfReference(KHolder::Context* ipContext) const {
  GUID lID, lContainerID;
  hGovernorIDs(ipContext, lID, lContainerID);
  return lID != GUID_NULL && lID == mID;
}

bool CQRVReferenceKey::IsSelfContainer(KHolder::Context* ipContext) const {
  GUID lID, lContainerID;
  hGovernorIDs(ipContext, lID, lContainerID);
  return lContainerID != GUID_NULL && lContainerID == mID;
}

bool CQRVReferenceKey::IsExternal(KHolder::Context* ipContext) const {
  GUID lID, lContainerID;
  hGovernorIDs(ipContext, lID, lContainerID);
  return lContainerID != mContainerID;
}

bool CQRVReferenceKey::IsWeak(KHolder::Context*) const { return (mQualities & QrvReferenceWeak) != 0; }

int CQRVReferenceKey::Compare(const CQRVReferenceKey& irOther) const {
  if (int c = KBase::CompareGUID(mID, irOther.mID)) return c;
  if (mType != irOther.mType) return mType < irOther.mType ? -1 : 1;
  if (int c = KBase::CompareGUID(mContainerID, irOther.mContainerID)) return c;
  if (mContainerType != irOther.mContainerType) return mContainerType < irOther.mContainerType ? -1 : 1;
  return KBase::CompareGUID(mProjectID, irOther.mProjectID);
}

}  // namespace KCOMShared
