// Which locale a caller sees an object in, how any locale maps onto the
// locales the object's project supports, the object's primary locale and
// the migration of translations between primary locales after a copy.
#include "COM/Atl.h"
#include "KBase/Message.h"
#include "LeanHolders/ConcreteElementServices.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/ObjectServerServices.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVSource/ObjectServer.h"

namespace {

const HRESULT QRVCOM_E_UNSUPPORTED_LOCALE = QRV_HR(0x80041FFC);
constexpr int kRightWrite = 8;
constexpr int kAllParts = 127;

typedef KBase::ExceptionImpl<ObjectServerDisconnectedException> Disconnected;

// The set locale that stands for iLocale: itself, else the first (ascending)
// with the same base locale, else the first with the same language; 127 when
// none does. At most two walks of the set.
int hMatchInSet(const KCOMShared::Locales& irLocales, int iLocale) {
  if (irLocales.Exists(iLocale)) return iLocale;
  for (int lMask : {static_cast<int>(QrvLocaleBaseLocaleIDMask), static_cast<int>(QrvLocaleLanguageIDMask)}) {
    int lCursor = QrvLocaleReserved;
    while (irLocales.Next(lCursor))
      if ((lCursor & lMask) == (iLocale & lMask)) return lCursor;
  }
  return QrvLocaleReserved;
}

// The metadata locale a user runtime knows for the source's project (or the
// configuration); 127 when it knows none or offers no internal face.
int hRuntimeMetadataLocale(IUnknown* ipRuntime, CQRVObjectServer* ipSource) {
  CComPtr<ICQRVUserRuntime> lRuntimePtr;
  if (FAILED(ipRuntime->QueryInterface(IID_ICQRVUserRuntime, reinterpret_cast<void**>(&lRuntimePtr.p))) ||
      lRuntimePtr == nullptr)
    return QrvLocaleReserved;
  const GUID& lrID = ipSource->mIsProjectSource ? ipSource->mProjectID : ipSource->mConfigurationID;
  int lLocale = QrvLocaleReserved;
  if (FAILED(lRuntimePtr->get_Locale2(lrID, QrvLocaleForMD, &lLocale))) return QrvLocaleReserved;
  return lLocale;
}

}  // namespace

// ---------------------------------------------------------------------------
// Effective locale and mapping

int CQRVObjectInfo::GetEffectiveLocale(IQRVUserRuntime* ipUserRuntime) {
  CQRVObjectServer* lpSource = GetSource();
  if (lpSource == nullptr) ThrowObjectServerDisconnected();
  CQRVContentServer* lpContent = lpSource->GetContentSource();
  if (lpContent->GetMetadataSchemaVersion() < 1) return QrvLocaleNeutral;

  // A project object is seen in the locales of the project it describes, once
  // that project has locales of its own.
  CComPtr<ICQRVSource> lProjectSourcePtr;
  if (mObjType == QrvTypeProject) {
    ICQRVSource* lpFound = nullptr;
    if (SUCCEEDED(lpContent->FindObjectSource(mID, &lpFound, nullptr, false)) && lpFound != nullptr) {
      lProjectSourcePtr.Attach(lpFound);
      CQRVObjectServer* lpProjectSource = static_cast<CQRVObjectServer*>(lpFound);
      if (lpProjectSource->mMetadataLocales.GetPrimary() != QrvLocaleNeutral) {
        lpSource = lpProjectSource;
      } else {
        lProjectSourcePtr.Release();
        if ((mState & QrvStateBrowserLoaded) != 0) {
          int lPrimary = 0;
          return SUCCEEDED(get_PrimaryLocaleNS(&lPrimary)) ? lPrimary : 0;
        }
      }
    }
  }

  const KCOMShared::Locales& lrLocales = lpSource->mMetadataLocales;
  int lLocale = lpSource->mMetadataLocale;
  if (lLocale == QrvLocaleReserved) {
    // The caller's runtime, else the owning context's, else (outside the
    // server) the session's.
    CComPtr<IQRVUserRuntime> lRuntimePtr = ipUserRuntime;
    if (lRuntimePtr == nullptr) {
      if (ICQRVObjectContextMemberServices* lpOwner = mInfo->GetOwner()) {
        IQRVUserRuntime* lpOwned = nullptr;
        if (SUCCEEDED(lpOwner->GetUserRuntime(&lpOwned))) lRuntimePtr.Attach(lpOwned);
      }
    }
    if (lRuntimePtr == nullptr && gIsServerProcess == 0) lRuntimePtr = lpSource->GetContentSource()->mUserRuntime;
    if (lRuntimePtr != nullptr) lLocale = hRuntimeMetadataLocale(lRuntimePtr, lpSource);
    // Until user runtimes answer their internal face, the object server keeps
    // the connection user's metadata locale.
    if (lLocale == QrvLocaleReserved && lpSource->mUserMetadataLocale != QrvLocaleNeutral)
      lLocale = lpSource->mUserMetadataLocale;
    if (lLocale == QrvLocaleReserved) return lrLocales.GetPrimary();
  }

  if (lpSource->GetContentSource()->GetMetadataSchemaVersion() < 1) return QrvLocaleNeutral;
  if (!lpSource->mIsProjectSource) return lLocale != QrvLocaleNeutral ? lLocale : lrLocales.GetPrimary();
  const int lMatch = hMatchInSet(lrLocales, lLocale);
  return lMatch != QrvLocaleReserved ? lMatch : lrLocales.GetPrimary();
}

HRESULT CQRVObjectInfo::get_EffectiveLocale(IQRVUserRuntime* ipRuntime, int* opLocale) {
  if (opLocale == nullptr) return E_POINTER;
  *opLocale = QrvLocaleReserved;
  try {
    *opLocale = GetEffectiveLocale(ipRuntime);
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::MapToSupportedLocale(int iLocale, int* opLocale) {
  if (opLocale == nullptr) return E_POINTER;
  *opLocale = QrvLocaleReserved;
  try {
    CQRVObjectServer* lpSource = GetSource();
    if (lpSource == nullptr) ThrowObjectServerDisconnected();
    if (lpSource->GetContentSource()->GetMetadataSchemaVersion() < 1) {
      *opLocale = QrvLocaleNeutral;
      return S_OK;
    }
    int lCandidate = QrvLocaleReserved;
    if (lpSource->mIsProjectSource)
      lCandidate = hMatchInSet(lpSource->mMetadataLocales, iLocale);
    else if (iLocale != QrvLocaleNeutral)
      lCandidate = iLocale;
    if (lCandidate == QrvLocalePrimary) lCandidate = QrvLocaleReserved;
    *opLocale = lCandidate != QrvLocaleReserved ? lCandidate : LeanMultilingualString::GetSupportedPrimaryLocale(this);
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::get_Locale(IQRVUserRuntime* ipRuntime, EnumQRVLocaleFor iFor, int* opLocale) {
  return mInfo->get_Locale(ipRuntime, iFor, opLocale);
}

HRESULT CQRVObjectNormal::get_Locale(IQRVUserRuntime* ipRuntime, EnumQRVLocaleFor iFor, int* opLocale) {
  if (opLocale == nullptr) return E_POINTER;
  *opLocale = 0;
  CComPtr<IUnknown> lRuntimePtr = ipRuntime;
  if (lRuntimePtr == nullptr && mpOwner != nullptr) {
    IQRVUserRuntime* lpOwned = nullptr;
    const HRESULT hr = mpOwner->GetUserRuntime(&lpOwned);
    if (FAILED(hr)) return hr;
    if (lpOwned == nullptr) return E_NOINTERFACE;
    lRuntimePtr.Attach(lpOwned);
  } else if (lRuntimePtr == nullptr) {
    const HRESULT hr = mObject->CheckSource();
    if (FAILED(hr)) return hr;
    lRuntimePtr = GetSource()->GetContentSource()->mUserRuntime;
  }
  if (lRuntimePtr == nullptr) return S_OK;
  CComPtr<ICQRVUserRuntime> lInternalPtr;
  HRESULT hr = lRuntimePtr->QueryInterface(IID_ICQRVUserRuntime, reinterpret_cast<void**>(&lInternalPtr.p));
  if (FAILED(hr)) return hr;
  if (lInternalPtr == nullptr) return E_NOINTERFACE;
  hr = lInternalPtr->get_Locale2(GetProjectID(), iFor, opLocale);
  return SUCCEEDED(hr) ? S_OK : hr;
}

// ---------------------------------------------------------------------------
// Primary locale

HRESULT CQRVObjectInfo::get_PrimaryLocale(int* opLocale) {
  if (opLocale == nullptr) return E_POINTER;
  *opLocale = 0;
  return get_PrimaryLocaleNS(opLocale);
}

HRESULT CQRVObjectInfo::put_PrimaryLocale(int iLocale) {
  const HRESULT hr = hAskRights(kRightWrite);
  if (hr != S_OK) return hr;
  return put_PrimaryLocaleNS(iLocale);
}

HRESULT CQRVObjectInfo::get_PrimaryLocaleNS(int* opLocale) {
  if (opLocale == nullptr) return E_POINTER;
  *opLocale = 0;
  int lLocale = QrvLocaleReserved;
  HRESULT hr = get_PrimaryLocaleNV(&lLocale);
  if (FAILED(hr)) return hr;
  try {
    hr = CheckSource();
    if (FAILED(hr)) return hr;
    // The supported primary locale: the stored one when the source supports
    // it, else the source's own.
    *opLocale = LeanMultilingualString::IsLocaleSupported(this, lLocale)
                    ? lLocale
                    : GetSource()->mMetadataLocales.GetPrimary();
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::put_PrimaryLocaleNS(int iLocale) {
  try {
    HRESULT hr = CheckSource();
    if (FAILED(hr)) return hr;
    if (!LeanMultilingualString::IsLocaleSupported(this, iLocale))
      return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_UNSUPPORTED_LOCALE, "QRVCOM_E_UNSUPPORTED_LOCALE",
                                     iLocale);
    int lCurrent = 0;
    hr = get_PrimaryLocaleNS(&lCurrent);
    if (FAILED(hr)) return hr;
    if (lCurrent == iLocale) return S_OK;
    hr = Checks(false, kAllParts, CHECKS_UNSPECIFIED);
    if (FAILED(hr)) return hr;
    // Every string gets a text in the new primary locale before it becomes
    // primary; a shortcut shows its target's texts and keeps none to carry.
    // An embedded object's primary locale is its container's and its state
    // refuses the change: it must not be left with texts carried for nothing.
    if (mObjType != QrvTypeShortcut && !IsEmbedded()) {
      hr = MigrateTranslations(lCurrent, iLocale);
      if (FAILED(hr)) return hr;
    }
    hr = put_PrimaryLocaleNV(iLocale);
    return SUCCEEDED(hr) ? S_OK : hr;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  }
}

// ---------------------------------------------------------------------------
// Translations between locales

HRESULT CQRVObjectInfo::hMigratePrimaryLocaleTranslation(ICQRVObjectInfo* ipSource) {
  if (ipSource == nullptr) return E_INVALIDARG;
  int lFrom = 0;
  int lTo = 0;
  HRESULT hr = ipSource->get_PrimaryLocaleNS(&lFrom);
  if (FAILED(hr)) return hr;
  hr = get_PrimaryLocaleNS(&lTo);
  if (FAILED(hr)) return hr;
  if (lFrom == lTo) return S_OK;
  if (!IsEmbedded()) return MigrateTranslations(lFrom, lTo);
  // An embedded object's translations follow its container's primary locale.
  ICQRVObjectInfo* lpContainer = nullptr;
  hr = mInfo->get_Container(&lpContainer);
  if (FAILED(hr)) return hr;
  if (lpContainer == nullptr) return E_NOINTERFACE;
  ICQRVGenericData* lpGeneric = nullptr;
  hr = lpContainer->QueryInterface(IID_ICQRVGenericData, reinterpret_cast<void**>(&lpGeneric));
  lpContainer->Release();
  if (FAILED(hr) || lpGeneric == nullptr) return E_NOINTERFACE;
  hr = lpGeneric->MigrateTranslations(lFrom, lTo);
  lpGeneric->Release();
  return hr;
}
