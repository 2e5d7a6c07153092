// What the object cache and a report's binding table tell an object before
// they take it, the binding-table slot, and the reference to the object this
// one was copied from.
#include "KHolder/Context.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/HolderContextAdapters.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/ReferenceKeySet.h"

namespace {

const HRESULT OBJECTINFO_ERR_CORRUPTED_2P = QRV_HR(0x80042457);
const int kAccessRead = 4;
// The qualities of the initial-object reference derived from the object given.
const int kDerivedQualities = QrvQualitiesExternalEmbedded | QrvQualitiesEmbedded | QrvQualitiesConfiguration;

}  // namespace

// ---------------------------------------------------------------------------
// Cache and binding table

HRESULT CQRVObjectInfo::InternalNotifyCacheAdd() { return S_OK; }

HRESULT CQRVObjectInfo::hNotifyEmbeddedCacheAdd() {
  ICQRVEmbeddedFolder* lpFolder = nullptr;
  HRESULT hr = get_Embedded(&lpFolder);
  if (FAILED(hr)) return hr;
  if (lpFolder == nullptr) {
    // A container without its folder has lost part of its definition.
    const std::wstring lTypeName = Type2String(mObjType, 0);
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, OBJECTINFO_ERR_CORRUPTED_2P, "OBJECTINFO_ERR_CORRUPTED_2P",
                                   lTypeName.c_str(), mID);
  }
  int lCount = 0;
  hr = lpFolder->Count(&lCount);
  for (int i = 1; SUCCEEDED(hr) && i <= lCount; ++i) {
    ICQRVObjectInfo* lpMember = nullptr;
    hr = lpFolder->Item(i, &lpMember);
    if (SUCCEEDED(hr) && lpMember != nullptr) {
      // Members get the hook only, not the whole notification.
      try {
        hr = static_cast<CQRVObjectInfo*>(lpMember)->InternalNotifyCacheAdd();
      } catch (...) {
        // The references taken are given back all the same.
        hr = E_UNEXPECTED;
      }
    }
    if (lpMember != nullptr) lpMember->Release();
  }
  lpFolder->Release();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVObjectInfo::NotifyCacheAdd() {
  try {
    if (!IsServerObject()) return S_OK;
    // Only a loaded object that is not shared yet is prepared.
    if ((mState & (QrvStateMultiThreaded | QrvStateDefnLoaded)) != QrvStateDefnLoaded) return S_OK;
    HRESULT hr = S_OK;
    if ((mState & QrvStateContainer) != 0) {
      hr = hNotifyEmbeddedCacheAdd();
      if (FAILED(hr)) return hr;
    }
    hr = InternalNotifyCacheAdd();
    if (FAILED(hr)) return hr;
    // Loaded now: a shared object is read-only later.
    ICQRVDependents* lpDependents = nullptr;
    hr = get_Dependents(&lpDependents);
    if (lpDependents != nullptr) lpDependents->Release();
    if (FAILED(hr)) return hr;
    hr = ClearLoadState(QrvStateDirty);
    return FAILED(hr) ? hr : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void CQRVObjectInfo::NotifyCacheRemove() { mState &= ~QrvStateCached; }

HRESULT CQRVObjectInfo::NotifyBindingTableAdd() {
  try {
    if (!IsServerObject()) return S_OK;
    const int lState = mState;
    if ((lState & (QrvStateMultiThreaded | QrvStateDefnLoaded)) != QrvStateDefnLoaded) return S_OK;
    HRESULT hr = S_OK;
    if ((lState & QrvStateContainer) != 0) {
      hr = hNotifyEmbeddedCacheAdd();
      if (FAILED(hr)) return hr;
    }
    hr = InternalNotifyCacheAdd();
    if (FAILED(hr)) return hr;
    // An object dirty before stays dirty; only the hooks' marking is undone.
    if ((lState & QrvStateDirty) != 0 || (mState & QrvStateDirty) == 0) return S_OK;
    hr = ClearLoadState(QrvStateDirty);
    return FAILED(hr) ? hr : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::put_BindingTable(ICQRVBindingTable*) { return S_OK; }

HRESULT CQRVObjectInfo::get_BindingTable(ICQRVBindingTable** oppTable) {
  if (oppTable == nullptr) return E_POINTER;
  *oppTable = nullptr;
  return S_OK;
}

HRESULT CQRVObjectInfo::ReleaseBindingTable(ICQRVBindingTable*) { return S_OK; }

// ---------------------------------------------------------------------------
// Initial object

HRESULT CQRVObjectInfo::get_InitialID(GUID* opID) {
  if (opID == nullptr) return E_INVALIDARG;
  *opID = mInitialObjectRef.mID;
  return S_OK;
}

HRESULT CQRVObjectInfo::hInitialObjectProjectID(GUID& orProjectID) {
  if ((mInitialObjectRef.mQualities & QrvQualitiesConfiguration) != 0) {
    orProjectID = gID_Configuration;
    return S_OK;
  }
  ICQRVObjectInfo* lpGovernor = nullptr;
  HRESULT hr = HolderContextGetGovernor(&lpGovernor);
  if (SUCCEEDED(hr) && lpGovernor != nullptr) hr = lpGovernor->get_ProjectID(&orProjectID);
  if (lpGovernor != nullptr) lpGovernor->Release();
  return hr;
}

HRESULT CQRVObjectInfo::get_InitialObject(IQRVObjectInfo** oppInitial) {
  try {
    if (oppInitial == nullptr) return E_POINTER;
    *oppInitial = nullptr;
    if (mInitialObjectRef.mID == GUID_NULL) {
      // Without a recorded origin the object is its own initial object.
      IQRVObjectInfo* lpSelf = static_cast<IQRVObjectInfo9*>(this);
      lpSelf->AddRef();
      *oppInitial = lpSelf;
      return S_OK;
    }
    HRESULT hr = HolderContextCheckAccess(kAccessRead, true, true);
    if (FAILED(hr)) return hr;
    hr = HolderContextChecks(QrvSourceDefn);
    if (FAILED(hr)) return hr;
    GUID lProjectID = GUID_NULL;
    hr = hInitialObjectProjectID(lProjectID);
    if (FAILED(hr)) return hr;
    KCOMShared::CQRVReferenceKey lKey(mInitialObjectRef.mID, mInitialObjectRef.mType, mInitialObjectRef.mContainerID,
                                      mInitialObjectRef.mContainerType, lProjectID, QrvReferenceStrong);
    ICQRVObjectInfo* lpFound = nullptr;
    hr = HolderContextFindReference(lKey, 0, &lpFound);
    if (FAILED(hr)) {
      if (lpFound != nullptr) lpFound->Release();
      return hr;
    }
    if (lpFound == nullptr) return S_OK;
    hr = lpFound->QueryInterface(IID_IQRVObjectInfo, reinterpret_cast<void**>(oppInitial));
    lpFound->Release();
    return FAILED(hr) ? hr : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::get_InitialObjectAsStructure(StructQRVObjectReference* opReference) {
  try {
    if (opReference == nullptr) return E_INVALIDARG;
    HRESULT hr = HolderContextChecks(QrvSourceDefn);
    if (FAILED(hr)) return hr;
    opReference->mID = mInitialObjectRef.mID;
    opReference->mType = mInitialObjectRef.mType;
    opReference->mContainerID = mInitialObjectRef.mContainerID;
    opReference->mContainerType = mInitialObjectRef.mContainerType;
    hr = hInitialObjectProjectID(opReference->mProjectID);
    if (FAILED(hr)) return hr;
    opReference->mQualities =
        (mInitialObjectRef.mQualities & QrvQualitiesWeak) != 0 ? QrvReferenceWeak : QrvReferenceStrong;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::put_InitialObject(ICQRVObjectInfo* ipObject) {
  try {
    if (ipObject == nullptr) return E_INVALIDARG;
    GUID lObjectID = GUID_NULL;
    HRESULT hr = ipObject->get_ID(&lObjectID);
    if (FAILED(hr)) return hr;
    // Only the object's own state is checked and nothing is marked dirty.
    DisableDefnCheckContext lContext(this, this);
    // Weak, once added, is kept; the other qualities are derived again.
    LeanExternalEmbeddedReference lReference;
    lReference.mQualities = mInitialObjectRef.mQualities & ~kDerivedQualities;

    if (lObjectID == mID) {
      hr = lContext.HolderContextChecks(QrvSourceDefn);
      if (FAILED(hr)) return hr;
      mInitialObjectRef = lReference;
      return S_OK;
    }

    KCOMShared::CQRVReferenceKey lKey;
    hr = lKey.AssignObject(ipObject);
    if (FAILED(hr)) return hr;
    hr = lContext.HolderContextChecks(QrvSourceDefn);
    if (FAILED(hr)) return hr;

    lReference.mID = lKey.mID;
    lReference.mType = lKey.mType;
    lReference.mContainerID = lKey.mContainerID;
    if (lKey.mContainerType != QrvTypeReserved) {
      // The governing id: this object's own, or its container's when embedded.
      ICQRVObjectInfo* lpGovernor = nullptr;
      hr = lContext.HolderContextGetGovernor(&lpGovernor);
      int lState = 0;
      if (SUCCEEDED(hr) && lpGovernor != nullptr) hr = lpGovernor->get_State(&lState);
      ICQRVObjectInfo* lpContainer = nullptr;
      if (SUCCEEDED(hr) && lpGovernor != nullptr && (lState & QrvStateEmbedded) != 0) {
        hr = lpGovernor->get_Container(&lpContainer);
      }
      GUID lGoverningID = GUID_NULL;
      ICQRVObjectInfo* lpGoverning = lpContainer != nullptr ? lpContainer : lpGovernor;
      if (SUCCEEDED(hr) && lpGoverning != nullptr) hr = lpGoverning->get_ID(&lGoverningID);
      if (lpContainer != nullptr) lpContainer->Release();
      if (lpGovernor != nullptr) lpGovernor->Release();
      if (FAILED(hr)) return hr;

      lReference.mContainerType = lKey.mContainerType;
      if (lKey.mContainerID == lGoverningID) {
        lReference.mQualities |= QrvQualitiesEmbedded;
      } else {
        lReference.mQualities |= QrvQualitiesWeak | QrvQualitiesExternalEmbedded;
      }
    }
    if (lKey.mProjectID == gID_Configuration ||
        KCOMShared::ObjectLevelFromType(lKey.mType) == KCOMShared::QrvObjectLevelConfiguration) {
      lReference.mQualities |= QrvQualitiesConfiguration;
    }

    const bool lHasContainerID = lReference.mContainerID != GUID_NULL;
    const bool lHasContainerType = lReference.mContainerType != QrvTypeReserved;
    if (lReference.mType == QrvTypeReserved || lReference.mID == GUID_NULL || lHasContainerID != lHasContainerType) {
      const int lKept = lReference.mQualities & ~kDerivedQualities;
      lReference = LeanExternalEmbeddedReference();
      lReference.mQualities = lKept;
    }
    mInitialObjectRef = lReference;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
