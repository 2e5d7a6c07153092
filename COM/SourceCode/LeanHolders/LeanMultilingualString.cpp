#include "LeanHolders/LeanMultilingualString.h"

#include <cwchar>
#include <new>

#include "KBase/Message.h"
#include "KHolder/Context.h"
#include "LeanHolders/ObjectModel.h"
#include "LeanHolders/ObjectServerServices.h"
#include "QRVObject/QRVObjectInfo.h"

const KBase::String LeanMultilingualString::sEmptyTranslation;

namespace {

// The object's server with a content source; throws when it has none.
CQRVObjectServer* hConnectedSource(CQRVObjectInfo* ipObjectInfo) {
  CQRVObjectServer* lpSource = ipObjectInfo != nullptr ? ipObjectInfo->GetSource() : nullptr;
  if (lpSource == nullptr || lpSource->mpContentSource == nullptr) ThrowObjectServerDisconnected();
  return lpSource;
}

bool hIsSupported(CQRVObjectServer* ipSource, int iLocale) {
  if (ipSource->GetContentSource()->GetMetadataSchemaVersion() < 1) return iLocale == QrvLocaleNeutral;
  if (ipSource->mIsProjectSource)
    return iLocale == ipSource->mMetadataLocales.GetPrimary() || ipSource->mMetadataLocales.Exists(iLocale);
  return iLocale != QrvLocaleNeutral;
}

int hSupportedPrimary(CQRVObjectInfo* ipObjectInfo, CQRVObjectServer* ipSource) {
  const int lStored = ipObjectInfo->GetStoredPrimaryLocale();
  return hIsSupported(ipSource, lStored) ? lStored : ipSource->mMetadataLocales.GetPrimary();
}

// Texts and keys are freed only when they were made on the heap; what lives in
// a buffer goes with the buffer. Asking the text's own allocator keeps this
// right even when a caller passes a buffer that differs from the one the text
// was made in.
void hDeleteText(KBase::String* ipText) {
  if (ipText != nullptr && ipText->get_allocator().GetBuffer() == nullptr) delete ipText;
}

void hDeleteKey(LeanMultilingualString::KeyVector* ipKey) {
  if (ipKey != nullptr && ipKey->get_allocator().GetBuffer() == nullptr) delete ipKey;
}

KBase::String* hNewText(const wchar_t* ipText, KBase::Buffer* ipBuffer) {
  return new (ipBuffer) KBase::String(ipText != nullptr ? ipText : L"", KBase::Allocator<wchar_t>(ipBuffer));
}

LeanMultilingualString::KeyVector* hNewKey(const std::vector<int>& irKey, KBase::Buffer* ipBuffer) {
  return new (ipBuffer)
      LeanMultilingualString::KeyVector(irKey.begin(), irKey.end(), KBase::Allocator<int>(ipBuffer));
}

}  // namespace

LeanMultilingualString::LeanMultilingualString(KBase::Buffer* ipBuffer, EnumQRVMultilingualStringAspects iAspects)
    : mTranslations(TranslationMap::allocator_type(ipBuffer)), mAspects(iAspects) {}

LeanMultilingualString::~LeanMultilingualString() {
  for (auto& lrEntry : mTranslations) hDeleteText(lrEntry.second);
  hDeleteKey(mpKey);
  hDeleteKey(mpSemanticKey);
}

// --- Locale rules --------------------------------------------------------------

bool LeanMultilingualString::IsLocaleSupported(CQRVObjectInfo* ipObjectInfo, int iLocale) {
  return hIsSupported(hConnectedSource(ipObjectInfo), iLocale);
}

int LeanMultilingualString::GetSupportedPrimaryLocale(CQRVObjectInfo* ipObjectInfo) {
  return hSupportedPrimary(ipObjectInfo, hConnectedSource(ipObjectInfo));
}

int LeanMultilingualString::GetStoredPrimaryLocale(CQRVObjectInfo* ipObjectInfo) {
  return ipObjectInfo != nullptr ? ipObjectInfo->GetStoredPrimaryLocale() : QrvLocaleNeutral;
}

int LeanMultilingualString::GetEffectiveLocale(CQRVObjectInfo* ipObjectInfo, CQRVUserRuntime* ipUserRuntime) {
  if (ipObjectInfo == nullptr) ThrowObjectServerDisconnected();
  return ipObjectInfo->GetEffectiveLocale(GetUserRuntimeFace(ipUserRuntime));
}

int LeanMultilingualString::EvaluateLocale(CQRVObjectInfo* ipObjectInfo, int iLocale, bool iMapToSupported) const {
  switch (iLocale) {
    case QrvLocalePrimary:
      return GetSupportedPrimaryLocale(ipObjectInfo);
    case QrvLocalePrimaryActual:
      return GetStoredPrimaryLocale(ipObjectInfo);
    case QrvLocaleEffective:
      return GetEffectiveLocale(ipObjectInfo, nullptr);
    default:
      break;
  }
  if (!iMapToSupported) return iLocale;
  CQRVObjectServer* lpSource = hConnectedSource(ipObjectInfo);
  if (lpSource->GetContentSource()->GetMetadataSchemaVersion() < 1) return QrvLocaleNeutral;
  if (!lpSource->mIsProjectSource)
    return iLocale != QrvLocaleNeutral ? iLocale : hSupportedPrimary(ipObjectInfo, lpSource);
  const KCOMShared::Locales& lrLocales = lpSource->mMetadataLocales;
  if (lrLocales.Exists(iLocale)) return iLocale;
  // Base locale first; the language only when no base locale matches.
  for (int lMask : {static_cast<int>(QrvLocaleBaseLocaleIDMask), static_cast<int>(QrvLocaleLanguageIDMask)}) {
    int lCursor = QrvLocaleReserved;
    while (lrLocales.Next(lCursor)) {
      if ((lCursor & lMask) != (iLocale & lMask)) continue;
      return lCursor != QrvLocalePrimary ? lCursor : hSupportedPrimary(ipObjectInfo, lpSource);
    }
  }
  return hSupportedPrimary(ipObjectInfo, lpSource);
}

// --- Reading -------------------------------------------------------------------

const KBase::String* LeanMultilingualString::hFind(int iLocale) const {
  auto lEntry = mTranslations.find(iLocale);
  return lEntry != mTranslations.end() ? lEntry->second : nullptr;
}

const KBase::String& LeanMultilingualString::GetTranslationNV(int iLocale) const {
  const KBase::String* lpText = hFind(iLocale);
  return lpText != nullptr ? *lpText : sEmptyTranslation;
}

const KBase::String& LeanMultilingualString::GetTranslation(CQRVObjectInfo* ipObjectInfo, int iLocale) const {
  if (const KBase::String* lpText = hFind(EvaluateLocale(ipObjectInfo, iLocale, true))) return *lpText;
  return GetTranslationNV(GetStoredPrimaryLocale(ipObjectInfo));
}

const KBase::String& LeanMultilingualString::GetEffectiveTranslation(CQRVObjectInfo* ipObjectInfo,
                                                                     CQRVUserRuntime* ipUserRuntime) const {
  if (const KBase::String* lpText = hFind(GetEffectiveLocale(ipObjectInfo, ipUserRuntime))) return *lpText;
  return GetTranslationNV(GetStoredPrimaryLocale(ipObjectInfo));
}

bool LeanMultilingualString::HasTranslationNV(int iLocale) const { return hFind(iLocale) != nullptr; }

bool LeanMultilingualString::HasTranslation(CQRVObjectInfo* ipObjectInfo, int iLocale) const {
  return HasTranslationNV(EvaluateLocale(ipObjectInfo, iLocale, true));
}

bool LeanMultilingualString::HasEffectiveTranslation(CQRVObjectInfo* ipObjectInfo,
                                                     CQRVUserRuntime* ipUserRuntime) const {
  return HasTranslationNV(GetEffectiveLocale(ipObjectInfo, ipUserRuntime));
}

// --- Setting -------------------------------------------------------------------

void LeanMultilingualString::hStore(int iLocale, const wchar_t* ipText, KBase::Buffer* ipBuffer) {
  KBase::String* lpNew = hNewText(ipText, ipBuffer);
  auto [lEntry, lInserted] = mTranslations.try_emplace(iLocale, lpNew);
  if (!lInserted) {
    hDeleteText(lEntry->second);
    lEntry->second = lpNew;
  }
}

void LeanMultilingualString::hErase(TranslationMap::iterator iEntry) {
  hDeleteText(iEntry->second);
  mTranslations.erase(iEntry);
}

void LeanMultilingualString::SetTranslationNV(int iLocale, const wchar_t* ipTranslation, KBase::Buffer* ipBuffer) {
  if (ipTranslation == nullptr || *ipTranslation == L'\0') {
    RemoveTranslationNV(iLocale, ipBuffer);
    return;
  }
  hStore(iLocale, ipTranslation, ipBuffer);
}

void LeanMultilingualString::RemoveTranslationNV(int iLocale, KBase::Buffer*) {
  auto lEntry = mTranslations.find(iLocale);
  if (lEntry != mTranslations.end()) hErase(lEntry);
}

void LeanMultilingualString::hSetPrimaryFirst(CQRVObjectInfo* ipObjectInfo, int iLocale,
                                              const wchar_t* ipTranslation, KBase::Buffer* ipBuffer,
                                              bool iAllowPrimaryNull) {
  const int lPrimary = GetSupportedPrimaryLocale(ipObjectInfo);
  // Other translations need a primary text to fall back on; shortcuts show
  // their target's texts and keep none of their own.
  if (iLocale != lPrimary && !iAllowPrimaryNull && !HasTranslationNV(lPrimary) &&
      ipObjectInfo->getType() != QrvTypeShortcut && ipTranslation != nullptr && *ipTranslation != L'\0')
    hStore(lPrimary, ipTranslation, ipBuffer);
}

void LeanMultilingualString::hSetTranslation(CQRVObjectInfo* ipObjectInfo, int iLocale,
                                             const wchar_t* ipTranslation, KBase::Buffer* ipBuffer,
                                             bool iAllowPrimaryNull) {
  const int lLocale = EvaluateLocale(ipObjectInfo, iLocale, true);
  hSetPrimaryFirst(ipObjectInfo, lLocale, ipTranslation, ipBuffer, iAllowPrimaryNull);
  SetTranslationNV(lLocale, ipTranslation, ipBuffer);
}

void LeanMultilingualString::hSetEffectiveTranslation(CQRVObjectInfo* ipObjectInfo, CQRVUserRuntime* ipUserRuntime,
                                                      const wchar_t* ipTranslation, KBase::Buffer* ipBuffer) {
  const int lLocale = GetEffectiveLocale(ipObjectInfo, ipUserRuntime);
  hSetPrimaryFirst(ipObjectInfo, lLocale, ipTranslation, ipBuffer, false);
  SetTranslationNV(lLocale, ipTranslation, ipBuffer);
}

// Callers reach these through interface methods: the disconnection becomes an
// HRESULT here, before anything changed.
HRESULT LeanMultilingualString::SetTranslation(CQRVObjectInfo* ipObjectInfo, int iLocale,
                                               const wchar_t* ipTranslation, KBase::Buffer* ipBuffer) {
  try {
    hSetTranslation(ipObjectInfo, iLocale, ipTranslation, ipBuffer,
                    (mAspects & QrvMultilingualAllowPrimaryNull) != 0);
    return S_OK;
  } catch (const KBase::ExceptionImpl<ObjectServerDisconnectedException>&) {
    return RPC_E_DISCONNECTED;
  }
}

HRESULT LeanMultilingualString::SetEffectiveTranslation(CQRVObjectInfo* ipObjectInfo,
                                                        CQRVUserRuntime* ipUserRuntime,
                                                        const wchar_t* ipTranslation, KBase::Buffer* ipBuffer) {
  try {
    hSetEffectiveTranslation(ipObjectInfo, ipUserRuntime, ipTranslation, ipBuffer);
    return S_OK;
  } catch (const KBase::ExceptionImpl<ObjectServerDisconnectedException>&) {
    return RPC_E_DISCONNECTED;
  }
}

void LeanMultilingualString::RemoveTranslation(CQRVObjectInfo* ipObjectInfo, int iLocale, KBase::Buffer* ipBuffer) {
  RemoveTranslationNV(EvaluateLocale(ipObjectInfo, iLocale, true), ipBuffer);
}

void LeanMultilingualString::RemoveEffectiveTranslation(CQRVObjectInfo* ipObjectInfo,
                                                        CQRVUserRuntime* ipUserRuntime, KBase::Buffer* ipBuffer) {
  RemoveTranslationNV(GetEffectiveLocale(ipObjectInfo, ipUserRuntime), ipBuffer);
}

// --- Walking -------------------------------------------------------------------

int LeanMultilingualString::Count(CQRVObjectInfo* ipObjectInfo) const {
  int lCount = 0;
  for (const auto& lrEntry : mTranslations)
    if (IsLocaleSupported(ipObjectInfo, lrEntry.first)) ++lCount;
  return lCount;
}

int LeanMultilingualString::NextNV(int iLocale) const {
  auto lNext = iLocale == QrvLocaleReserved ? mTranslations.begin() : mTranslations.upper_bound(iLocale);
  return lNext != mTranslations.end() ? lNext->first : QrvLocaleReserved;
}

int LeanMultilingualString::Next(CQRVObjectInfo* ipObjectInfo, int iLocale, bool iValidateLocale) const {
  const int lStart = iLocale == QrvLocaleReserved ? -1 : iLocale;
  auto lCandidate = mTranslations.upper_bound(lStart);
  if (!iValidateLocale) return lCandidate != mTranslations.end() ? lCandidate->first : QrvLocaleReserved;
  while (lCandidate != mTranslations.end() && !IsLocaleSupported(ipObjectInfo, lCandidate->first)) ++lCandidate;
  const int lPrimary = GetSupportedPrimaryLocale(ipObjectInfo);
  const int lActual = GetStoredPrimaryLocale(ipObjectInfo);
  // A primary text kept under a locale the source dropped shows once, under
  // the supported primary locale, at its sorted place.
  if (lPrimary != lActual && lStart < lPrimary &&
      (lCandidate == mTranslations.end() || lCandidate->first > lPrimary) && !HasTranslationNV(lPrimary) &&
      HasTranslationNV(lActual))
    return lPrimary;
  return lCandidate != mTranslations.end() ? lCandidate->first : QrvLocaleReserved;
}

// --- Maintenance ---------------------------------------------------------------

void LeanMultilingualString::RemoveUnsupportedTranslations(CQRVObjectInfo* ipObjectInfo, KBase::Buffer* ipBuffer) {
  CQRVObjectServer* lpSource = hConnectedSource(ipObjectInfo);
  const int lPrimary = hSupportedPrimary(ipObjectInfo, lpSource);
  const int lActual = ipObjectInfo->GetStoredPrimaryLocale();
  for (auto lEntry = mTranslations.begin(); lEntry != mTranslations.end();) {
    if (hIsSupported(hConnectedSource(ipObjectInfo), lEntry->first)) {
      ++lEntry;
      continue;
    }
    // Map iterators stay valid across inserts, so the walk goes on.
    if (lEntry->first == lActual && lActual != lPrimary && !HasTranslationNV(lPrimary))
      hStore(lPrimary, lEntry->second != nullptr ? lEntry->second->c_str() : L"", ipBuffer);
    auto lGone = lEntry++;
    hErase(lGone);
  }
}

HRESULT LeanMultilingualString::ClearNonPrimaryTranslations(KBase::Buffer*, KHolder::Context* ipContext) {
  if (ipContext == nullptr) return E_INVALIDARG;
  ICQRVObjectInfo* lpGovernor = nullptr;
  HRESULT hr = ipContext->HolderContextGetGovernor(&lpGovernor);
  if (FAILED(hr)) return hr;
  if (lpGovernor == nullptr) return E_UNEXPECTED;
  CQRVObjectInfo* lpInfo = hObjectInfoFromInterface(lpGovernor);
  bool lRemoved = false;
  try {
    const int lPrimary = GetSupportedPrimaryLocale(lpInfo);
    for (auto lEntry = mTranslations.begin(); lEntry != mTranslations.end();) {
      if (lEntry->first == lPrimary) {
        ++lEntry;
        continue;
      }
      auto lGone = lEntry++;
      hErase(lGone);
      lRemoved = true;
    }
    hr = lRemoved ? S_OK : S_FALSE;
  } catch (const KBase::ExceptionImpl<ObjectServerDisconnectedException>&) {
    hr = RPC_E_DISCONNECTED;
  }
  lpGovernor->Release();
  return hr;
}

bool LeanMultilingualString::Clear(KBase::Buffer* ipBuffer) {
  const bool lHad = !mTranslations.empty();
  for (auto& lrEntry : mTranslations) hDeleteText(lrEntry.second);
  mTranslations.clear();
  ClearKeys(ipBuffer);
  return lHad;
}

void LeanMultilingualString::ClearKeys(KBase::Buffer*) {
  hDeleteKey(mpKey);
  hDeleteKey(mpSemanticKey);
  mpKey = nullptr;
  mpSemanticKey = nullptr;
}

void LeanMultilingualString::InitializeKeys(const std::vector<int>& irKey, const std::vector<int>& irSemanticKey,
                                            KBase::Buffer* ipBuffer) {
  ClearKeys(ipBuffer);
  mpKey = hNewKey(irKey, ipBuffer);
  mpSemanticKey = hNewKey(irSemanticKey, ipBuffer);
}

void LeanMultilingualString::SetExcludeFromIteration(bool iExclude) {
  const int lAspects = iExclude ? (mAspects | QrvMultilingualStringExcludeFromIteration)
                                : (mAspects & ~QrvMultilingualStringExcludeFromIteration);
  mAspects = static_cast<EnumQRVMultilingualStringAspects>(lAspects);
}
