// Populate and copy of a first-class object: the public and internal entry
// points, the copy of one object through a population context, the loading
// of missing parts and the copy through the repository source.
#include <vector>

#include "KCOMShared/Populate.h"
#include "LeanHolders/IQRVPopulationStrategist.h"
#include "LeanHolders/ObjectModel.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVDependents.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSource/ObjectServer.h"

namespace {

const HRESULT OBJSVR_E_OBJECT_COPY_WRONGTYPE = QRV_HR(0x80041107);

// Copy-flag bits that share their value with other source flags.
constexpr int kSourceSetInitial = 0x10000000;
constexpr int kSourceLoadFromCache = 0x20000000;
constexpr int kSourceDependentsParts = 0x7F00;
// The part bits a populate clears before it copies; the definition is
// replaced by the per-type copy itself.
constexpr int kClearableParts = 0x7E;
constexpr int kControlRight = 32;
constexpr int kWriteRight = 8;

bool IsIdentical(int iFlags) { return (iFlags & QrvSourceCopyIdentical) != 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Entry points

HRESULT CQRVObjectInfo::PopulateObject(IQRVObjectInfo* ipSource, int iFlags) {
  return PopulateObjectEx(ipSource, iFlags, QrvPopulationReserved, QrvPopulationReserved, nullptr);
}

HRESULT CQRVObjectInfo::PopulateObjectEx(IQRVObjectInfo* ipSource, int iFlags, EnumQRVPopulationStrategy iEmbedded,
                                         EnumQRVPopulationStrategy iExternal,
                                         IQRVPopulationStrategist* ipStrategist) {
  try {
    if (ipSource == nullptr) return E_INVALIDARG;
    CComPtr<ICQRVObjectInfo> lSource;
    if (FAILED(ipSource->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lSource.p))) ||
        lSource.p == nullptr) {
      return E_INVALIDARG;
    }
    // Security needs control access, every other part write access.
    HRESULT hr = S_OK;
    if ((iFlags & QrvSourceSecurity) != 0) {
      hr = mInfo->CheckAccess(nullptr, kControlRight, true, true, nullptr);
      if (FAILED(hr)) return hr;
    }
    if ((iFlags & (QrvSourceTotalObject & ~QrvSourceSecurity)) != 0) {
      hr = mInfo->CheckAccess(nullptr, kWriteRight, true, true, nullptr);
      if (FAILED(hr)) return hr;
    }
    hr = KCOMShared::CheckPopulatePermission(ipSource, nullptr, iFlags);
    if (FAILED(hr)) return hr;
    if (ipStrategist == nullptr) return PopulateC(lSource.p, iFlags, iEmbedded, iExternal, nullptr);
    PopulationContextIQRVStrategist lAdapter(ipStrategist);
    hr = PopulateC(lSource.p, iFlags, iEmbedded, iExternal, &lAdapter);
    if (FAILED(hr)) return hr;
    return FAILED(lAdapter.GetErrorCode()) ? lAdapter.GetErrorCode() : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::PopulateObject(ICQRVObjectInfo* ipSource, int iFlags) {
  try {
    return PopulateC(ipSource, iFlags, QrvPopulationReserved, QrvPopulationReserved, nullptr);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::PopulateObjectEx(ICQRVObjectInfo* ipSource, int iFlags, EnumQRVPopulationStrategy iEmbedded,
                                         EnumQRVPopulationStrategy iExternal,
                                         ICQRVPopulationStrategist* ipStrategist) {
  try {
    // The internal strategist is the shared strategist's face; the adapter
    // is made even without one so that the context never sees a null one.
    PopulationContextICQRVStrategist lAdapter(reinterpret_cast<KCOMShared::CQRVPopulationStrategist*>(ipStrategist));
    const HRESULT hr = PopulateC(ipSource, iFlags, iEmbedded, iExternal, &lAdapter);
    if (FAILED(hr)) return hr;
    return FAILED(lAdapter.GetErrorCode()) ? lAdapter.GetErrorCode() : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::PopulateC(IQRVObjectInfo* ipSource, int iFlags) {
  if (ipSource == nullptr) return E_INVALIDARG;
  CComPtr<ICQRVObjectInfo> lSource;
  const HRESULT hr = ipSource->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lSource.p));
  if (FAILED(hr) || lSource.p == nullptr) return E_NOINTERFACE;
  return PopulateC(lSource.p, iFlags, QrvPopulationReserved, QrvPopulationReserved, nullptr);
}

HRESULT CQRVObjectInfo::PopulateC(ICQRVObjectInfo* ipSource, int iFlags, EnumQRVPopulationStrategy iEmbedded,
                                  EnumQRVPopulationStrategy iExternal, PopulationContext::Strategist* ipStrategist) {
  if (ipSource == nullptr) return E_INVALIDARG;
  HRESULT hr = Checks(true, 0, CHECKS_WRITE);
  if (FAILED(hr)) return hr;
  if (ipSource == static_cast<ICQRVObjectInfo*>(this) || hObjectInfoFromInterface(ipSource) == this) return S_OK;

  EnumQRVObjectType lSourceType = QrvTypeReserved;
  hr = ipSource->get_TypeNS(&lSourceType);
  if (FAILED(hr)) return hr;
  if (lSourceType != mObjType) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, OBJSVR_E_OBJECT_COPY_WRONGTYPE,
                                   "OBJSVR_E_OBJECT_COPY_WRONGTYPE", static_cast<int>(mObjType),
                                   static_cast<int>(lSourceType));
  }

  SetPopulating(true);
  int lSourceState = 0;
  hr = ipSource->get_State(&lSourceState);
  if (FAILED(hr)) return hr;

  // An identical copy into a stand-alone object takes only the parts the
  // source has: it must not load anything into the source.
  int lFlags = iFlags;
  if (IsIdentical(iFlags) && !IsEmbedded()) {
    lFlags = (iFlags & ~QrvSourceTotalObject) | (iFlags & QrvSourceTotalObject & lSourceState);
  }

  hr = PopulateCImpl(ipSource, lFlags, lSourceState, iEmbedded, iExternal, ipStrategist);
  if (FAILED(hr)) return hr;
  hr = hMigratePrimaryLocaleTranslation(ipSource);
  if (FAILED(hr)) return hr;

  if (IsIdentical(lFlags)) {
    GUID lSourceID = GUID_NULL;
    hr = ipSource->get_ID(&lSourceID);
    if (FAILED(hr)) return hr;
    int lTaken = QrvStatePromptsSubstituted | QrvStateDirty;
    if (lSourceID == mID) lTaken |= QrvStatePersisted;
    mState = (mState & ~lTaken) | (lSourceState & lTaken);
    if ((lFlags & (QrvSourceCopyIdentical | QrvSourceTotalObject)) ==
            (QrvSourceCopyIdentical | QrvSourceTotalObject) &&
        (mState & QrvStateDirty) == 0) {
      mState |= QrvStatePreserve;
    }
  }
  SetPopulating(false);
  return S_OK;
}

HRESULT CQRVObjectInfo::PopulateCImpl(ICQRVObjectInfo* ipSource, int iFlags, int iSourceState,
                                      EnumQRVPopulationStrategy iEmbedded, EnumQRVPopulationStrategy iExternal,
                                      PopulationContext::Strategist* ipStrategist) {
  const int lContextFlags = ((iSourceState & QrvStateEmbedded) == 0 && (iFlags & QrvSourceDefn) != 0)
                                ? POPULATION_CONTEXT_ALL
                                : POPULATION_CONTEXT_TREE;
  // The factory frees the context and all it allocated on every path.
  PopulationContextFactory lFactory;
  PopulationContext* lpContext = nullptr;
  HRESULT hr = lFactory.Make(this, ipSource, iFlags, lContextFlags, iEmbedded, iExternal, ipStrategist, lpContext);
  if (FAILED(hr)) return hr;

  hr = hPopulateImpl(ipSource, iFlags, lpContext, false);
  if (SUCCEEDED(hr) && FAILED(lpContext->GetErrorCode())) hr = lpContext->GetErrorCode();
  if (SUCCEEDED(hr)) hr = lpContext->FinishObjectCopy();
  if (FAILED(hr)) {
    // The parts were marked loaded before the copy: the caller must not
    // trust them.
    SetLoadState(QrvStateCorrupt);
    return hr;
  }

  hr = hPopulateEmbedded(lpContext);
  if (FAILED(hr)) return hr;

  if ((iFlags & QrvSourceCopyMakeDependents) != 0 && !IsEmbedded()) {
    for (const KCOMShared::CQRVReferenceKey* lpKey : lpContext->GetDependents()) {
      hr = mInfo->AddDependentEx(lpKey->mID, lpKey->mType, lpKey->mProjectID);
      if (FAILED(hr)) return hr;
    }
    mState &= ~QrvStateDependentsDirty;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------
// The copy of one object

HRESULT CQRVObjectInfo::hPopulateImpl(ICQRVObjectInfo* ipSource, int iCopyFlags, PopulationContext* ipContext,
                                      bool iPrimaryTranslation) {
  if (ipSource == nullptr) return E_INVALIDARG;
  CQRVObjectInfo* lpSource = hObjectInfoFromInterface(ipSource);
  if (lpSource == this) return S_OK;
  if (lpSource == nullptr || ipContext == nullptr) return E_INVALIDARG;

  const int lParts = iCopyFlags & QrvSourceTotalObject;
  const int lClear = lParts & kClearableParts & mState;
  if (lClear != 0) LeanObjectClear(static_cast<EnumQRVObjectState>(lClear));
  mState |= lParts;

  const bool lIdentical = IsIdentical(iCopyFlags);
  HRESULT hr = S_OK;
  int lSourceState = lpSource->GetState();
  if (IsEmbedded() || !lIdentical) {
    const int lMissing = lParts & ~lSourceState;
    if ((lSourceState & QrvStateEmbedded) == 0 && lMissing != 0) {
      hr = lpSource->Load(lMissing, nullptr, 0, 0);
      if (FAILED(hr)) return hr;
      lSourceState = lpSource->GetState();
    }
  }

  if ((lParts & QrvSourceBrowser) != 0 && (lSourceState & QrvStateBrowserLoaded) != 0) {
    mMultilingualName.Populate(this, lpSource->mMultilingualName);
    mMultilingualDescription.Populate(this, lpSource->mMultilingualDescription);
    if (iPrimaryTranslation) {
      const HRESULT lMigrated = hMigratePrimaryLocaleTranslation(ipSource);
      if (FAILED(lMigrated)) return lMigrated;
    }
  }

  if ((lParts & QrvSourceProperties) != 0 && (lSourceState & QrvStatePropertiesLoaded) != 0 &&
      mPropertyGroupPtr != nullptr && lpSource->mPropertyGroupPtr != nullptr) {
    HRESULT lResult = S_OK;
    mPropertyGroupPtr->Populate(lResult, *ipContext, lpSource->mPropertyGroupPtr);
    if (FAILED(lResult)) return lResult;
  }

  hr = mInfo->LeanObjectPopulate(*ipContext, lpSource->mInfo, static_cast<EnumQRVSourceFlags>(iCopyFlags));
  if (FAILED(hr)) return hr;

  if ((lParts & QrvSourceDefn) != 0 && (lSourceState & QrvStateDefnLoaded) != 0) {
    mMultilingualAlias.Populate(this, lpSource->mMultilingualAlias);
    HRESULT lResult = S_OK;
    Populate(lResult, *ipContext, lpSource);
    if (FAILED(lResult)) return lResult;
  }

  if ((iCopyFlags & kSourceSetInitial) != 0) {
    hr = put_InitialObject(ipSource);
    if (FAILED(hr)) return hr;
  }

  if (lIdentical && IsEmbedded()) {
    int lState = 0;
    hr = ipSource->get_State(&lState);
    if (FAILED(hr)) return hr;
    mState = (mState & ~QrvStateDirty) | (lState & QrvStateDirty);
  } else {
    MakeDirty(QrvStateDirty | QrvStateDependentsDirty);
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::hPopulateEmbedded(PopulationContext* ipContext) {
  return mInfo->hPopulateEmbedded(ipContext);
}

// ---------------------------------------------------------------------------
// Loading missing parts

HRESULT CQRVObjectInfo::Load(int iFlags, IQRVUserRuntime* ipRuntime, int iCookie, int iUserData) {
  try {
    HRESULT hr = Checks(true, 0, CHECKS_UNSPECIFIED);
    if (FAILED(hr)) return hr;
    const int lDependentsParts = iFlags & kSourceDependentsParts;
    int lMissing = iFlags & QrvSourceTotalObject & ~mState;
    if (lDependentsParts == 0 && lMissing == 0) return S_OK;

    CQRVObjectServer* lpServer = GetSource();
    if (lpServer == nullptr) return CheckSource();

    CQRVObjectInfo* lpCached = nullptr;
    hr = lpServer->FindObjectC(mID, mObjType, QrvSourceLocalOnly, &lpCached);
    if (FAILED(hr)) return hr;
    CComPtr<ICQRVObjectInfo> lCached;
    if (lpCached != nullptr) lCached.p = static_cast<ICQRVObjectInfo*>(lpCached);
    const bool lIsCached = lpCached == this;

    if (lIsCached || (iFlags & kSourceLoadFromCache) != 0) {
      GUID lID = mID;
      CComPtr<ICQRVObjectInfo> lFound;
      hr = lpServer->FindObject(&lID, mObjType, iFlags & ~kSourceLoadFromCache, ipRuntime, iCookie, iUserData,
                                &lFound.p);
      if (FAILED(hr)) return hr;
      if (lFound.p == nullptr || hObjectInfoFromInterface(lFound.p) == this ||
          (iFlags & kSourceLoadFromCache) == 0 || lMissing == 0) {
        return S_OK;
      }
      int lFoundState = 0;
      hr = lFound.p->get_State(&lFoundState);
      if (FAILED(hr)) return hr;
      const int lState = mState;
      hr = PopulateC(lFound.p, lMissing | QrvSourceCopyIdentical, QrvPopulationReserved, QrvPopulationReserved,
                     nullptr);
      if (FAILED(hr)) return hr;
      if (((lState | lFoundState) & QrvStateDirty) == 0) mState &= ~QrvStateDirty;
      return S_OK;
    }

    if (lDependentsParts != 0 && (mState & QrvStateDependentsLoaded) == 0) lMissing |= QrvSourceDependents;
    if (lMissing != 0) {
      hr = lpServer->GetContentSource()->RefreshObjectC(this, lMissing, ipRuntime, iCookie, iUserData, true);
      if (FAILED(hr)) return hr;
    }
    if (lDependentsParts == 0) return S_OK;

    // The dependents' parts, for every dependent this object can name.
    CComPtr<ICQRVDependents> lDependents;
    hr = get_Dependents(&lDependents.p);
    if (FAILED(hr)) return hr;
    std::vector<StructQRVObjectReference> lObjects;
    if (lDependents.p != nullptr) {
      for (const CQRVDependents::Entry& lEntry : static_cast<CQRVDependents*>(lDependents.p)->GetEntries()) {
        StructQRVObjectReference lReference{};
        lReference.mID = lEntry.mID;
        lReference.mType = lEntry.mType;
        lObjects.push_back(lReference);
      }
    }
    return lpServer->GetContentSource()->LoadObjectsDependents(lObjects.data(), static_cast<int>(lObjects.size()),
                                                               lDependentsParts >> 8, ipRuntime, iCookie, iUserData);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// ---------------------------------------------------------------------------
// Copy through the repository source

HRESULT CQRVObjectInfo::Copy(IQRVFolder* ipFolder, BSTR iName, EnumQRVSourceFlags iFlags, IQRVObjectInfo** oppCopy) {
  try {
    if (oppCopy == nullptr) return E_POINTER;
    *oppCopy = nullptr;
    // Reports the lost repository source itself.
    const HRESULT hr = CheckSource();
    if (FAILED(hr)) return hr;
    CQRVObjectServer* lpServer = GetSource();
    if (lpServer == nullptr) return CheckSource();
    return lpServer->CopyObject(static_cast<ICQRVObjectInfo*>(this), ipFolder, iName, iFlags, nullptr, 0, 0, oppCopy);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::Copy(ICQRVFolder*, BSTR, int, ICQRVObjectInfo**) { return E_NOTIMPL; }
