// The translated name, description and alias of an object: the accessors of
// both faces, the COM string objects handed out for them and the rule by
// which a shortcut borrows its target's texts.
#include "COM/Atl.h"
#include "KBase/Message.h"
#include "COM/OleAuto.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "QRVIncludes/ShortcutInterfaces.h"
#include "QRVMultilingualString/QRVMultilingualString.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVSource/ObjectServer.h"

namespace {

constexpr int kRightRead = 4;
// A probe for an object that is not there.
const HRESULT kObjectNotFound = QRV_HR(0x80042351);

// The holders take the security runtime's own class; both name the same
// object.
CQRVUserRuntime* hRuntimeClass(IQRVUserRuntime* ipRuntime) { return reinterpret_cast<CQRVUserRuntime*>(ipRuntime); }

bool hIsEmpty(BSTR iText) { return iText == nullptr || SysStringLen(iText) == 0; }

// The string's non-empty translation for the locale; S_FALSE (and null)
// when it has none or an empty one.
HRESULT hNonEmptyTranslation(ICQRVMultilingualString* ipString, int iLocale, IQRVUserRuntime* ipRuntime,
                             BSTR* opText) {
  *opText = nullptr;
  VARIANT_BOOL lHas = VARIANT_FALSE;
  HRESULT hr = ipString->get_HasTranslationNS(iLocale, hRuntimeClass(ipRuntime), &lHas);
  if (FAILED(hr)) return hr;
  if (lHas == VARIANT_FALSE) return S_FALSE;
  hr = ipString->get_TranslationNS(iLocale, hRuntimeClass(ipRuntime), opText);
  if (FAILED(hr)) return hr;
  if (!hIsEmpty(*opText)) return S_OK;
  SysFreeString(*opText);
  *opText = nullptr;
  return S_FALSE;
}

// The target a shortcut points to. The shortcut's internal face does not
// tell its target yet: S_FALSE, no target known.
// The shortcut's target; S_FALSE when it points at nothing.
HRESULT hShortcutTarget(ICQRVShortcutObject* ipShortcut, GUID* opTargetID, EnumQRVObjectType* opTargetType) {
  const HRESULT hr = ipShortcut->GetTargetInfo(opTargetID, opTargetType, nullptr);
  if (FAILED(hr)) return hr;
  return *opTargetID == GUID_NULL ? S_FALSE : S_OK;
}

typedef KBase::ExceptionImpl<ObjectServerDisconnectedException> Disconnected;

}  // namespace

// ---------------------------------------------------------------------------
// The display name of error reports

std::wstring CQRVObjectInfo::GetDisplayName() {
  try {
    const int lSupported = LeanMultilingualString::GetSupportedPrimaryLocale(this);
    if (mMultilingualName.HasTranslationNV(lSupported)) return mMultilingualName.GetTranslationNV(lSupported).c_str();
  } catch (const Disconnected&) {
    // No source to tell the supported locale: the stored one alone.
  }
  return mMultilingualName.GetTranslationNV(LeanMultilingualString::GetStoredPrimaryLocale(this)).c_str();
}

// ---------------------------------------------------------------------------
// Translated-string objects

namespace {

// A new string object bound to the holder of the object, with one reference
// for the caller.
HRESULT hNewStringObject(CQRVObjectInfo* ipObject, ICQRVObjectInfo* ipFace, LeanMultilingualString* ipString,
                         ICQRVMultilingualString** oppString) {
  CComObject<CQRVMultilingualString>* lpString = nullptr;
  HRESULT hr = CComObject<CQRVMultilingualString>::CreateInstance(&lpString);
  if (FAILED(hr)) return hr;
  if (lpString == nullptr) return E_OUTOFMEMORY;
  lpString->AddRef();
  hr = lpString->Init(ipFace, ipObject, ipString);
  if (SUCCEEDED(hr))
    hr = lpString->QueryInterface(IID_ICQRVMultilingualString, reinterpret_cast<void**>(oppString));
  lpString->Release();
  return hr;
}

}  // namespace

HRESULT CQRVObjectInfo::get_MultilingualName(ICQRVMultilingualString** oppName) {
  if (oppName == nullptr) return E_POINTER;
  *oppName = nullptr;
  const HRESULT hr = Checks(false, QrvStateBrowserLoaded, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  return hNewStringObject(this, static_cast<ICQRVObjectInfo*>(this), &mMultilingualName, oppName);
}

HRESULT CQRVObjectInfo::get_MultilingualDescription(ICQRVMultilingualString** oppDescription) {
  if (oppDescription == nullptr) return E_POINTER;
  *oppDescription = nullptr;
  const HRESULT hr = Checks(false, QrvStateBrowserLoaded, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  return hNewStringObject(this, static_cast<ICQRVObjectInfo*>(this), &mMultilingualDescription, oppDescription);
}

HRESULT CQRVObjectInfo::get_MultilingualAlias(ICQRVMultilingualString** oppAlias) {
  if (oppAlias == nullptr) return E_POINTER;
  *oppAlias = nullptr;
  const HRESULT hr = Checks(false, QrvStateDefnLoaded, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  return hNewStringObject(this, static_cast<ICQRVObjectInfo*>(this), &mMultilingualAlias, oppAlias);
}

namespace {

// The public face of a string object the internal getter hands out.
template <class Getter>
HRESULT hPublicString(IQRVMultilingualString** oppString, Getter iGetInternal) {
  if (oppString == nullptr) return E_POINTER;
  *oppString = nullptr;
  CComPtr<ICQRVMultilingualString> lInternalPtr;
  const HRESULT hr = iGetInternal(&lInternalPtr.p);
  if (FAILED(hr) || lInternalPtr == nullptr) return hr;
  return lInternalPtr->QueryInterface(IID_IQRVMultilingualString, reinterpret_cast<void**>(oppString));
}

}  // namespace

HRESULT CQRVObjectInfo::get_MultilingualName(IQRVMultilingualString** oppName) {
  return hPublicString(oppName, [this](ICQRVMultilingualString** oppInternal) {
    return get_MultilingualName(oppInternal);
  });
}

HRESULT CQRVObjectInfo::get_MultilingualDescription(IQRVMultilingualString** oppDescription) {
  return hPublicString(oppDescription, [this](ICQRVMultilingualString** oppInternal) {
    return get_MultilingualDescription(oppInternal);
  });
}

HRESULT CQRVObjectInfo::get_MultilingualAlias(IQRVMultilingualString** oppAlias) {
  if (oppAlias == nullptr) return E_POINTER;
  *oppAlias = nullptr;
  const HRESULT hr = CheckAccess(nullptr, kRightRead, true, true, nullptr);
  if (hr != S_OK) return hr;
  return hPublicString(oppAlias, [this](ICQRVMultilingualString** oppInternal) {
    return get_MultilingualAlias(oppInternal);
  });
}

// ---------------------------------------------------------------------------
// Name and description

namespace {

// The text of the string object in the caller's locale; a shortcut's by the
// shortcut rule when asked.
template <class Getter>
HRESULT hEffectiveText(CQRVObjectInfo* ipObject, BSTR* opText, bool iShortcutRule, bool iName,
                       Getter iGetString) {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  CComPtr<ICQRVMultilingualString> lStringPtr;
  const HRESULT hr = iGetString(&lStringPtr.p);
  if (FAILED(hr)) return hr;
  if (lStringPtr == nullptr) return E_UNEXPECTED;
  if (iShortcutRule && ipObject->getType() == QrvTypeShortcut)
    return ipObject->hGetTranslationForShortcut(lStringPtr, opText, iName, nullptr);
  return lStringPtr->get_TranslationNS(QrvLocaleEffective, nullptr, opText);
}

// The text becomes the translation of the caller's effective locale.
template <class Getter>
HRESULT hPutEffectiveText(BSTR iText, Getter iGetString) {
  CComPtr<ICQRVMultilingualString> lStringPtr;
  const HRESULT hr = iGetString(&lStringPtr.p);
  if (FAILED(hr)) return hr;
  if (lStringPtr == nullptr) return E_UNEXPECTED;
  return lStringPtr->put_TranslationNS(QrvLocaleEffective, nullptr, iText, VARIANT_FALSE);
}

}  // namespace

HRESULT CQRVObjectInfo::get_Name(BSTR* opName) {
  return hEffectiveText(this, opName, true, true,
                        [this](ICQRVMultilingualString** opp) { return get_MultilingualName(opp); });
}

HRESULT CQRVObjectInfo::get_NameNS(BSTR* opName) {
  return hEffectiveText(this, opName, false, true,
                        [this](ICQRVMultilingualString** opp) { return get_MultilingualName(opp); });
}

HRESULT CQRVObjectInfo::get_Description(BSTR* opDescription) {
  return hEffectiveText(this, opDescription, true, false,
                        [this](ICQRVMultilingualString** opp) { return get_MultilingualDescription(opp); });
}

HRESULT CQRVObjectInfo::get_DescriptionNS(BSTR* opDescription) {
  return hEffectiveText(this, opDescription, false, false,
                        [this](ICQRVMultilingualString** opp) { return get_MultilingualDescription(opp); });
}

HRESULT CQRVObjectInfo::put_Name(BSTR iName) {
  // The holder asks the write right.
  const HRESULT hr = Checks(false, QrvStateBrowserLoaded, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  return mMultilingualName.put_EffectiveTranslation(this, iName);
}

HRESULT CQRVObjectInfo::put_Description(BSTR iDescription) {
  const HRESULT hr = Checks(false, QrvStateBrowserLoaded, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  return mMultilingualDescription.put_EffectiveTranslation(this, iDescription);
}

HRESULT CQRVObjectInfo::put_NameString(BSTR iName) {
  return hPutEffectiveText(iName, [this](ICQRVMultilingualString** opp) { return get_MultilingualName(opp); });
}

HRESULT CQRVObjectInfo::put_DescriptionString(BSTR iDescription) {
  return hPutEffectiveText(iDescription,
                           [this](ICQRVMultilingualString** opp) { return get_MultilingualDescription(opp); });
}

// ---------------------------------------------------------------------------
// Alias

HRESULT CQRVObjectInfo::get_Alias(BSTR* opAlias) {
  if (opAlias == nullptr) return E_POINTER;
  *opAlias = nullptr;
  HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  // The holder asks the read right.
  hr = mMultilingualAlias.get_Translation(this, QrvLocaleEffective, opAlias);
  if (FAILED(hr)) return hr;
  if (!hIsEmpty(*opAlias)) return hr;
  // An object without an alias goes by its name.
  SysFreeString(*opAlias);
  *opAlias = nullptr;
  return get_NameNS(opAlias);
}

HRESULT CQRVObjectInfo::put_Alias(BSTR iAlias) {
  // The holder asks the write right.
  return mMultilingualAlias.put_Translation(this, QrvLocaleEffective, iAlias);
}

HRESULT CQRVObjectInfo::get_AliasNS(BSTR* opAlias) {
  return mMultilingualAlias.get_TranslationNS(this, QrvLocaleEffective, nullptr, opAlias);
}

HRESULT CQRVObjectInfo::put_AliasNS(BSTR iAlias) {
  return mMultilingualAlias.put_TranslationNS(this, QrvLocaleEffective, nullptr, iAlias, VARIANT_FALSE);
}

// ---------------------------------------------------------------------------
// Shortcuts

HRESULT CQRVObjectInfo::hGetTranslationForShortcut(ICQRVMultilingualString* ipString, wchar_t** opText, bool iName,
                                                   IQRVUserRuntime* ipRuntime) {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  if (ipString == nullptr) return E_INVALIDARG;

  // The shortcut's own text in the caller's locale comes first.
  HRESULT hr = hNonEmptyTranslation(ipString, QrvLocaleEffective, ipRuntime, opText);
  if (hr != S_FALSE) return hr;

  CComPtr<ICQRVShortcutObject> lShortcutPtr;
  if ((mState & QrvStateDefnLoaded) != 0) {
    hr = static_cast<ICQRVObjectInfo*>(this)->QueryInterface(IID_ICQRVShortcutObject,
                                                             reinterpret_cast<void**>(&lShortcutPtr.p));
    if (FAILED(hr)) return hr;
  } else {
    CQRVObjectServer* lpSource = GetSource();
    if (lpSource == nullptr) return CheckSource();
    CComPtr<ICQRVObjectInfo> lLoadedPtr;
    GUID lID = mID;
    hr = lpSource->FindObject(&lID, QrvTypeShortcut, QrvSourceDefn, ipRuntime, 0, 0, &lLoadedPtr.p);
    if (FAILED(hr)) return hr;
    if (lLoadedPtr == nullptr) return E_NOINTERFACE;
    hr = lLoadedPtr->QueryInterface(IID_ICQRVShortcutObject, reinterpret_cast<void**>(&lShortcutPtr.p));
    if (FAILED(hr)) return hr;
  }
  if (lShortcutPtr == nullptr) return E_NOINTERFACE;

  GUID lTargetID = GUID_NULL;
  EnumQRVObjectType lTargetType = QrvTypeReserved;
  hr = hShortcutTarget(lShortcutPtr, &lTargetID, &lTargetType);
  if (FAILED(hr)) return hr;
  CComPtr<ICQRVObjectInfo> lTargetPtr;
  if (hr == S_OK) {
    CQRVObjectServer* lpSource = GetSource();
    if (lpSource == nullptr) return CheckSource();
    hr = lpSource->FindObject(&lTargetID, lTargetType, QrvSourceProbeOnly, ipRuntime, 0, 0, &lTargetPtr.p);
    if (hr == kObjectNotFound) {
      lTargetPtr.Release();
    } else if (FAILED(hr)) {
      return hr;
    }
  }
  if (lTargetPtr == nullptr) return ipString->get_TranslationNS(QrvLocalePrimary, hRuntimeClass(ipRuntime), opText);

  CComPtr<ICQRVMultilingualString> lTargetStringPtr;
  hr = iName ? lTargetPtr->get_MultilingualName(&lTargetStringPtr.p)
             : lTargetPtr->get_MultilingualDescription(&lTargetStringPtr.p);
  if (FAILED(hr)) return hr;
  if (lTargetStringPtr == nullptr) return E_NOINTERFACE;
  hr = hNonEmptyTranslation(lTargetStringPtr, QrvLocaleEffective, ipRuntime, opText);
  if (hr != S_FALSE) return hr;
  hr = hNonEmptyTranslation(ipString, QrvLocalePrimary, ipRuntime, opText);
  if (hr != S_FALSE) return hr;
  return lTargetStringPtr->get_TranslationNS(QrvLocalePrimary, hRuntimeClass(ipRuntime), opText);
}
