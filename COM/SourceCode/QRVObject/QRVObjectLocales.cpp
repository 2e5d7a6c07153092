// The primary locale of an object and the migration of translations between
// locales after a copy.
#include "LeanHolders/LeanMultilingualString.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVSource/ObjectServer.h"

HRESULT CQRVObjectInfo::get_PrimaryLocaleNS(int* opLocale) {
  if (opLocale == nullptr) return E_POINTER;
  *opLocale = 0;
  int lLocale = QrvLocaleReserved;
  HRESULT hr = get_PrimaryLocaleNV(&lLocale);
  if (FAILED(hr)) return hr;
  hr = CheckSource();
  if (FAILED(hr)) return hr;
  // The supported primary locale: the stored one when the source supports
  // it, else the source's own.
  *opLocale = LeanMultilingualString::IsLocaleSupported(this, lLocale) ? lLocale
                                                                       : GetSource()->mMetadataLocales.GetPrimary();
  return S_OK;
}

HRESULT CQRVObjectInfo::MigrateTranslations(int iFromLocale, int iToLocale) {
  auto lIsSentinel = [](int iLocale) {
    return iLocale == QrvLocaleReserved || iLocale == QrvLocaleEffective || iLocale == QrvLocalePrimary;
  };
  if (lIsSentinel(iFromLocale) || lIsSentinel(iToLocale)) return E_INVALIDARG;
  if (iFromLocale == iToLocale) return S_OK;
  // The object's own translated strings of its loaded parts; a string that
  // already has the destination's text, or has none for the source locale,
  // is left alone. The per-type strings join when the object walks them.
  KBase::Buffer* lpBuffer = GetBuffer();
  LeanMultilingualString* const lStrings[] = {
      (mState & QrvStateBrowserLoaded) != 0 ? &mMultilingualName : nullptr,
      (mState & QrvStateBrowserLoaded) != 0 ? &mMultilingualDescription : nullptr,
      (mState & QrvStateDefnLoaded) != 0 ? &mMultilingualAlias : nullptr,
  };
  for (LeanMultilingualString* lpString : lStrings) {
    if (lpString == nullptr) continue;
    if (lpString->HasTranslation(this, iToLocale) || !lpString->HasTranslation(this, iFromLocale)) continue;
    const KBase::String lText = lpString->GetTranslation(this, iFromLocale);
    const HRESULT hr = lpString->SetTranslation(this, iToLocale, lText.c_str(), lpBuffer);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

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
