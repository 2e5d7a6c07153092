// The guarded accessors of the translated-string holder: access and state
// checks through the holder context, validation of stored texts, keys as
// text and readable field names for messages.
#include <cwchar>
#include <new>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KBase/Message.h"
#include "KHolder/Context.h"
#include "KLog/LogRouter.h"
#include "KResource/Language.h"
#include "KResource/MessageFormatter.h"
#include "KResource/MessageTemplate.h"
#include "KResource/ResourceBundle.h"
#include "LeanHolders/HolderErrors.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/ObjectModel.h"
#include "LeanHolders/ObjectServerServices.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ObjectNames.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace {

const HRESULT QRVCOM_E_STRING_TOO_LONG = static_cast<HRESULT>(0x80041E6A);
const HRESULT QRVCOM_E_STRING_INVALID_CHARS = static_cast<HRESULT>(0x80041E6D);

const int kRead = 4;
const int kWrite = 8;
const int kDirty = 0x200;
const int kTagMultilingualStringSet = 114;
const int kTagMultilingualComments = 25088;
const int kMessageComment = 24325;
const int kMessageNumberedComment = 24865;
const int kMessageNumberedString = 24362;

// No exception crosses an accessor: a disconnected object server and a full
// memory become answers.
template <class F>
HRESULT hGuard(F&& iBody) {
  try {
    return iBody();
  } catch (const ObjectServerDisconnectedException&) {
    return RPC_E_DISCONNECTED;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// The governing object, kept counted for the call.
struct Governor {
  CComPtr<ICQRVObjectInfo> mInfoPtr;
  CQRVObjectInfo* mpInfo = nullptr;
};

HRESULT hGetGovernor(KHolder::Context* ipContext, Governor& orGovernor) {
  HRESULT hr = ipContext->HolderContextGetGovernor(&orGovernor.mInfoPtr.p);
  if (FAILED(hr)) return hr;
  if (orGovernor.mInfoPtr == nullptr) return E_UNEXPECTED;
  orGovernor.mpInfo = hObjectInfoFromInterface(orGovernor.mInfoPtr);
  return orGovernor.mpInfo != nullptr ? S_OK : E_UNEXPECTED;
}

// The opening of most accessors: a required out pointer, emptied first, and a
// required context.
template <class T>
HRESULT hBegin(T* opValue, const T& irEmpty, KHolder::Context* ipContext) {
  if (opValue == nullptr) return E_POINTER;
  *opValue = irEmpty;
  return ipContext != nullptr ? S_OK : E_INVALIDARG;
}

// The state checks named by iChecks, then the governor: the opening of every
// guarded accessor.
HRESULT hCheckedGovernor(KHolder::Context* ipContext, int iChecks, Governor& orGovernor) {
  HRESULT hr = ipContext->HolderContextChecks(iChecks);
  if (FAILED(hr)) return hr;
  return hGetGovernor(ipContext, orGovernor);
}

// The read right is asked only of strings whose checks include access.
HRESULT hCheckRead(KHolder::Context* ipContext, int iAspects) {
  if ((iAspects & QrvMultilingualStringChecksBitmask) != 1) return S_OK;
  return ipContext->HolderContextCheckAccess(kRead, true, true);
}

HRESULT hCheckWrite(KHolder::Context* ipContext) { return ipContext->HolderContextCheckAccess(kWrite, true, true); }

HRESULT hToBSTR(const wchar_t* ipText, size_t iLength, BSTR* opOut) {
  *opOut = SysAllocStringLen(ipText, static_cast<UINT>(iLength));
  return *opOut != nullptr ? S_OK : E_OUTOFMEMORY;
}
HRESULT hToBSTR(const KBase::String& irText, BSTR* opOut) { return hToBSTR(irText.data(), irText.size(), opOut); }

bool hIsWhiteSpace(wchar_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0x85;
}

void hTrim(std::wstring& ioText) {
  size_t lBegin = 0;
  while (lBegin < ioText.size() && hIsWhiteSpace(ioText[lBegin])) ++lBegin;
  size_t lEnd = ioText.size();
  while (lEnd > lBegin && hIsWhiteSpace(ioText[lEnd - 1])) --lEnd;
  ioText = ioText.substr(lBegin, lEnd - lBegin);
}

bool hIsInvalidNameChar(wchar_t c) { return c != 0 && std::wcschr(KCOMShared::gStr_InvalidChars, c) != nullptr; }

bool hHasInvalidChars(const std::wstring& irText) {
  for (wchar_t c : irText)
    if (hIsInvalidNameChar(c)) return true;
  return false;
}

void hReplaceInvalidChars(std::wstring& ioText) {
  for (wchar_t& c : ioText)
    if (hIsInvalidNameChar(c)) c = L'_';
}

// The resource message that names an object type.
uint32_t hStringIDFromObjType(int iType) {
  if (iType >= 1 && iType <= 58) return static_cast<uint32_t>(iType + 257);
  if (iType >= 59 && iType <= 62) return static_cast<uint32_t>(iType + 909);
  if (iType >= 63 && iType <= 75) return static_cast<uint32_t>(iType + 910);
  return 256;
}

// Releases the bundle's reference on every path.
struct BundleRef {
  BundleRef() : mp(KLogRouter::GetResourceBundle()) {}
  ~BundleRef() {
    if (mp != nullptr) mp->Release();
  }
  BundleRef(const BundleRef&) = delete;
  BundleRef& operator=(const BundleRef&) = delete;
  KResource::ResourceBundle* mp;
};

KBase::String hType2String(int iType) {
  BundleRef lBundle;
  std::string lText;
  if (lBundle.mp != nullptr)
    lBundle.mp->GetMessage(hStringIDFromObjType(iType), KResource::GetThreadLanguageID(), "", lText);
  return KBase::UTF8ToWideChar(lText.c_str());
}

// A plain message; false when there is no bundle.
bool hPlainMessage(uint32_t iMessageID, LANGID iLanguage, KBase::String& orText) {
  BundleRef lBundle;
  if (lBundle.mp == nullptr) return false;
  std::string lText;
  lBundle.mp->GetMessage(iMessageID, iLanguage, "", lText);
  orText = KBase::UTF8ToWideChar(lText.c_str());
  return true;
}

KBase::String hFormattedMessage(uint32_t iMessageID, LANGID iLanguage, const char* ipFallback, int iArgument) {
  BundleRef lBundle;
  KResource::MessageTemplate lTemplate = lBundle.mp != nullptr
                                             ? lBundle.mp->GetMessageTemplate(iMessageID, iLanguage, ipFallback)
                                             : KResource::GetMessageTemplate("-?- ");
  KResource::MessageFormatter& lFormatter = KResource::GetMessageFormatter();
  lFormatter << iArgument;
  char* lpText = lFormatter.Format(lTemplate);
  KResource::ReleaseMessageFormatter(lFormatter);
  KBase::String lResult = KBase::UTF8ToWideChar(lpText != nullptr ? lpText : "");
  KResource::FreeString(lpText);
  return lResult;
}

// The readable-name message of a holder at index iIndex in a structure tagged
// iTag; 0 when the pair names no field.
uint32_t hReadableMessage(int iTag, int iIndex) {
  struct Entry {
    int mTag;
    int mIndex;
    uint32_t mMessage;
  };
  static const Entry kEntries[] = {
      {4100, 7, 24361},   {4106, 4, 24356},   {4110, 2, 24353},   {4114, 3, 24343},   {4146, 1, 24328},
      {4146, 2, 24329},   {4149, 2, 24326},   {4149, 3, 24327},   {4152, 2, 24330},   {4152, 3, 24331},
      {4152, 4, 24332},   {4154, 1, 24354},   {4154, 2, 24355},   {4175, 3, 24357},   {4175, 4, 24360},
      {4175, 5, 24358},   {4175, 6, 24359},   {4228, 9, 24364},   {4228, 10, 24365},  {4264, 9, 24350},
      {4264, 11, 24367},  {4264, 15, 24372},  {4264, 16, 24373},  {4264, 17, 24374},  {4355, 0, 24351},
      {4360, 4, 24368},   {4360, 5, 24369},   {4360, 9, 24375},   {4360, 11, 40207},  {4360, 14, 40208},
      {4363, 3, 24352},   {4366, 0, 24370},   {4369, 3, 24381},   {4460, 0, 24376},   {4472, 2, 24379},
      {4484, 0, 24377},   {4484, 2, 24378},   {24576, 0, 24345},  {24576, 2, 24346},  {24832, 3, 24347},
      {28682, 1, 24348},  {28682, 2, 24349},  {28690, 0, 24344},  {28704, 3, 24371},  {28708, 6, 24380},
      {28746, 0, 0x4000A095u},
  };
  // The graph style names its ten texts in a row.
  if (iTag == 28733) return iIndex >= 0 && iIndex <= 9 ? static_cast<uint32_t>(24333 + iIndex) : 0;
  for (const Entry& lEntry : kEntries)
    if (lEntry.mTag == iTag && lEntry.mIndex == iIndex) return lEntry.mMessage;
  return 0;
}

HRESULT hKeyText(const LeanMultilingualString::KeyVector* ipKey, bool iHex, BSTR* opKey) {
  std::wstring lText;
  if (ipKey != nullptr) {
    for (int lElement : *ipKey) {
      wchar_t lBuffer[32];
      if (iHex)
        std::swprintf(lBuffer, 32, L"%x", static_cast<unsigned>(lElement));
      else
        std::swprintf(lBuffer, 32, L"%i", lElement);
      lText += lBuffer;
      lText += L':';
    }
  }
  return hToBSTR(lText.data(), lText.size(), opKey);
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading

HRESULT LeanMultilingualString::get_Translation(KHolder::Context* ipContext, int iLocale, BSTR* opTranslation) {
  if (HRESULT hr = hBegin(opTranslation, BSTR(nullptr), ipContext); FAILED(hr)) return hr;
  if (HRESULT hr = hCheckRead(ipContext, mAspects); FAILED(hr)) return hr;
  return get_TranslationNS(ipContext, iLocale, nullptr, opTranslation);
}

HRESULT LeanMultilingualString::get_PrimaryTranslation(KHolder::Context* ipContext, BSTR* opTranslation) {
  return get_Translation(ipContext, QrvLocalePrimary, opTranslation);
}

HRESULT LeanMultilingualString::get_EffectiveTranslation(KHolder::Context* ipContext, BSTR* opTranslation) {
  return get_Translation(ipContext, QrvLocaleEffective, opTranslation);
}

HRESULT LeanMultilingualString::get_TranslationNS(KHolder::Context* ipContext, int iLocale,
                                                  CQRVUserRuntime* ipUserRuntime, BSTR* opTranslation) {
  if (HRESULT hr = hBegin(opTranslation, BSTR(nullptr), ipContext); FAILED(hr)) return hr;
  return hGuard([&]() -> HRESULT {
    Governor lGovernor;
    HRESULT hr = hCheckedGovernor(ipContext, mAspects & QrvMultilingualStringChecksBitmask, lGovernor);
    if (FAILED(hr)) return hr;
    const KBase::String& lText = iLocale == QrvLocaleEffective
                                     ? GetEffectiveTranslation(lGovernor.mpInfo, ipUserRuntime)
                                     : GetTranslation(lGovernor.mpInfo, iLocale);
    return hToBSTR(lText, opTranslation);
  });
}

HRESULT LeanMultilingualString::get_TranslationNV(KHolder::Context* ipContext, int iLocale, BSTR* opTranslation) {
  if (HRESULT hr = hBegin(opTranslation, BSTR(nullptr), ipContext); FAILED(hr)) return hr;
  return hGuard([&]() -> HRESULT {
    Governor lGovernor;
    HRESULT hr = hCheckedGovernor(ipContext, mAspects & QrvMultilingualStringChecksBitmask, lGovernor);
    if (FAILED(hr)) return hr;
    return hToBSTR(GetTranslationNV(EvaluateLocale(lGovernor.mpInfo, iLocale, false)), opTranslation);
  });
}

HRESULT LeanMultilingualString::get_HasTranslation(KHolder::Context* ipContext, int iLocale,
                                                   VARIANT_BOOL* opHasTranslation) {
  if (HRESULT hr = hBegin(opHasTranslation, VARIANT_BOOL(VARIANT_FALSE), ipContext); FAILED(hr)) return hr;
  if (HRESULT hr = hCheckRead(ipContext, mAspects); FAILED(hr)) return hr;
  return get_HasTranslationNS(ipContext, iLocale, nullptr, opHasTranslation);
}

HRESULT LeanMultilingualString::get_HasTranslationNS(KHolder::Context* ipContext, int iLocale,
                                                     CQRVUserRuntime* ipUserRuntime, VARIANT_BOOL* opHasTranslation) {
  if (HRESULT hr = hBegin(opHasTranslation, VARIANT_BOOL(VARIANT_FALSE), ipContext); FAILED(hr)) return hr;
  return hGuard([&]() -> HRESULT {
    Governor lGovernor;
    HRESULT hr = hCheckedGovernor(ipContext, mAspects & QrvMultilingualStringChecksBitmask, lGovernor);
    if (FAILED(hr)) return hr;
    bool lHas = iLocale == QrvLocaleEffective ? HasEffectiveTranslation(lGovernor.mpInfo, ipUserRuntime)
                                              : HasTranslation(lGovernor.mpInfo, iLocale);
    *opHasTranslation = lHas ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT LeanMultilingualString::get_HasTranslationNV(KHolder::Context*, int iLocale, VARIANT_BOOL* opHasTranslation) {
  if (opHasTranslation == nullptr) return E_POINTER;
  *opHasTranslation = HasTranslationNV(iLocale) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT LeanMultilingualString::get_PrimaryLocale(KHolder::Context* ipContext, int* opLocale) {
  if (HRESULT hr = hBegin(opLocale, int(QrvLocaleReserved), ipContext); FAILED(hr)) return hr;
  return hGuard([&]() -> HRESULT {
    Governor lGovernor;
    HRESULT hr = hGetGovernor(ipContext, lGovernor);
    if (FAILED(hr)) return hr;
    *opLocale = GetSupportedPrimaryLocale(lGovernor.mpInfo);
    return S_OK;
  });
}

HRESULT LeanMultilingualString::get_EffectiveLocale(KHolder::Context* ipContext, int* opLocale) {
  if (HRESULT hr = hBegin(opLocale, int(QrvLocaleReserved), ipContext); FAILED(hr)) return hr;
  return hGuard([&]() -> HRESULT {
    Governor lGovernor;
    HRESULT hr = hGetGovernor(ipContext, lGovernor);
    if (FAILED(hr)) return hr;
    // The user's own locale is answered even when its text sits under the
    // supported locale it maps to.
    int lEffective = GetEffectiveLocale(lGovernor.mpInfo, nullptr);
    int lPrimary = GetSupportedPrimaryLocale(lGovernor.mpInfo);
    *opLocale = HasTranslationNV(EvaluateLocale(lGovernor.mpInfo, lEffective, true)) ? lEffective : lPrimary;
    return S_OK;
  });
}

HRESULT LeanMultilingualString::get_TranslationCount(KHolder::Context* ipContext, int* opCount) {
  if (HRESULT hr = hBegin(opCount, 0, ipContext); FAILED(hr)) return hr;
  if (HRESULT hr = hCheckRead(ipContext, mAspects); FAILED(hr)) return hr;
  int lCount = 0;
  for (int lLocale = QrvLocaleReserved;;) {
    HRESULT hr = NextTranslation(ipContext, &lLocale, VARIANT_TRUE, nullptr);
    if (FAILED(hr)) return hr;
    if (hr == S_FALSE) break;
    ++lCount;
  }
  *opCount = lCount;
  return S_OK;
}

HRESULT LeanMultilingualString::get_TranslationLocale(KHolder::Context* ipContext, int iIndex, int* opLocale) {
  if (opLocale == nullptr) return E_POINTER;
  *opLocale = 0;
  if (ipContext == nullptr || iIndex < 1) return E_INVALIDARG;
  if (HRESULT hr = hCheckRead(ipContext, mAspects); FAILED(hr)) return hr;
  int lLocale = QrvLocaleReserved;
  for (int lPosition = 0; lPosition < iIndex; ++lPosition) {
    HRESULT hr = NextTranslation(ipContext, &lLocale, VARIANT_TRUE, nullptr);
    if (FAILED(hr)) return hr;
    if (hr == S_FALSE) return E_INVALIDARG;
  }
  *opLocale = lLocale;
  return S_OK;
}

HRESULT LeanMultilingualString::get_TranslationString(KHolder::Context* ipContext, int iIndex, BSTR* opString) {
  if (opString == nullptr) return E_POINTER;
  *opString = nullptr;
  if (ipContext == nullptr || iIndex < 1) return E_INVALIDARG;
  int lLocale = 0;
  HRESULT hr = get_TranslationLocale(ipContext, iIndex, &lLocale);
  if (FAILED(hr)) return hr;
  return get_TranslationNS(ipContext, lLocale, nullptr, opString);
}

HRESULT LeanMultilingualString::NextTranslation(KHolder::Context* ipContext, int* iopLocale,
                                                VARIANT_BOOL iValidateLocale, BSTR* opString) {
  if (opString != nullptr) *opString = nullptr;
  if (ipContext == nullptr || iopLocale == nullptr) return E_INVALIDARG;
  return hGuard([&]() -> HRESULT {
    Governor lGovernor;
    HRESULT hr = hCheckedGovernor(ipContext, mAspects & QrvMultilingualStringChecksBitmask, lGovernor);
    if (FAILED(hr)) return hr;
    int lNext = Next(lGovernor.mpInfo, *iopLocale, iValidateLocale != 0);
    *iopLocale = lNext;
    if (lNext == QrvLocaleReserved) return S_FALSE;
    if (opString != nullptr) {
      hr = hToBSTR(GetTranslation(lGovernor.mpInfo, lNext), opString);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

// ---------------------------------------------------------------------------
// Writing

HRESULT LeanMultilingualString::put_Translation(KHolder::Context* ipContext, int iLocale,
                                                const wchar_t* iTranslation) {
  if (ipContext == nullptr) return E_INVALIDARG;
  HRESULT hr = hCheckWrite(ipContext);
  if (FAILED(hr)) return hr;
  return put_TranslationNS(ipContext, iLocale, nullptr, iTranslation, VARIANT_FALSE);
}

HRESULT LeanMultilingualString::put_PrimaryTranslation(KHolder::Context* ipContext, const wchar_t* iTranslation) {
  return put_Translation(ipContext, QrvLocalePrimary, iTranslation);
}

HRESULT LeanMultilingualString::put_EffectiveTranslation(KHolder::Context* ipContext, const wchar_t* iTranslation) {
  return put_Translation(ipContext, QrvLocaleEffective, iTranslation);
}

HRESULT LeanMultilingualString::put_TranslationNS(KHolder::Context* ipContext, int iLocale,
                                                  CQRVUserRuntime* ipUserRuntime, const wchar_t* ipTranslation,
                                                  VARIANT_BOOL iSubstituteInvalidCharacters) {
  if (ipContext == nullptr) return E_INVALIDARG;
  return hGuard([&]() -> HRESULT {
    Governor lGovernor;
    HRESULT hr = hCheckedGovernor(ipContext, mAspects & QrvMultilingualStringChecksBitmask, lGovernor);
    if (FAILED(hr)) return hr;
    CQRVObjectInfo* lpInfo = lGovernor.mpInfo;
    std::wstring lText(ipTranslation != nullptr ? ipTranslation : L"");

    if ((mAspects & QrvMultilingualStringValidateCharacters) != 0 && hHasInvalidChars(lText) &&
        lpInfo->getType() != QrvTypeExternalShortcutTarget) {
      if (iSubstituteInvalidCharacters != 0) {
        hReplaceInvalidChars(lText);
      } else {
        int lMessageLocale = 0;
        hr = lpInfo->get_Locale(nullptr, QrvLocaleForMessage, &lMessageLocale);
        if (FAILED(hr)) return hr;
        GUID lID = GUID_NULL;
        int lType = 0;
        KBase::String lName, lReadable;
        hr = GetStringContext(ipContext, lMessageLocale, lID, lType, lName, lReadable);
        if (FAILED(hr)) return hr;
        QRVComError::MessageFormatter lFormatter(QRVCOM_E_STRING_INVALID_CHARS, nullptr, false);
        lFormatter << lReadable.c_str() << hType2String(lType).c_str() << lName.c_str() << lID
                   << KCOMShared::gStr_InvalidChars;
        return LeanHolders::ReportError(CLSID_QRVObjectServer, IID_IQRVMultilingualString,
                                        QRVCOM_E_STRING_INVALID_CHARS, lFormatter, "QRVCOM_E_STRING_INVALID_CHARS");
      }
    }
    if ((mAspects & QrvMultilingualStringTrimWhitespace) != 0) hTrim(lText);
    if ((mAspects & QrvMultilingualStringValidateLength) != 0) {
      CQRVObjectServer* lpSource = lpInfo->GetSource();
      if (lpSource == nullptr) return RPC_E_DISCONNECTED;
      int lMax = lpSource->GetMaxNameLength();
      if (lMax > 0 && lText.size() > static_cast<size_t>(lMax)) {
        GUID lID = GUID_NULL;
        int lType = 0;
        KBase::String lName, lReadable;
        hr = GetStringContext(ipContext, iLocale, lID, lType, lName, lReadable);
        if (FAILED(hr)) return hr;
        QRVComError::MessageFormatter lFormatter(QRVCOM_E_STRING_TOO_LONG, nullptr, false);
        lFormatter << lReadable.c_str() << hType2String(lType).c_str() << lName.c_str() << lID << lMax;
        return LeanHolders::ReportError(CLSID_QRVObjectServer, IID_IQRVMultilingualString, QRVCOM_E_STRING_TOO_LONG,
                                        lFormatter, "QRVCOM_E_STRING_TOO_LONG");
      }
    }
    KBase::Buffer* lpBuffer = lpInfo->GetBuffer();
    hr = iLocale == QrvLocaleEffective ? SetEffectiveTranslation(lpInfo, ipUserRuntime, lText.c_str(), lpBuffer)
                                       : SetTranslation(lpInfo, iLocale, lText.c_str(), lpBuffer);
    if (FAILED(hr)) return hr;
    ipContext->HolderContextMakeDirty(kDirty);
    return S_OK;
  });
}

HRESULT LeanMultilingualString::put_TranslationNV(KHolder::Context* ipContext, int iLocale,
                                                  const wchar_t* ipTranslation) {
  if (ipContext == nullptr) return E_INVALIDARG;
  return hGuard([&]() -> HRESULT {
    Governor lGovernor;
    HRESULT hr = hCheckedGovernor(ipContext, mAspects & QrvMultilingualStringChecksBitmask, lGovernor);
    if (FAILED(hr)) return hr;
    SetTranslationNV(EvaluateLocale(lGovernor.mpInfo, iLocale, false), ipTranslation,
                     lGovernor.mpInfo->GetBuffer());
    ipContext->HolderContextMakeDirty(kDirty);
    return S_OK;
  });
}

HRESULT LeanMultilingualString::put_HasTranslation(KHolder::Context* ipContext, int iLocale,
                                                   VARIANT_BOOL iHasTranslation) {
  if (ipContext == nullptr) return E_INVALIDARG;
  HRESULT hr = hCheckWrite(ipContext);
  if (FAILED(hr)) return hr;
  return put_HasTranslationNS(ipContext, iLocale, nullptr, iHasTranslation);
}

HRESULT LeanMultilingualString::put_HasTranslationNS(KHolder::Context* ipContext, int iLocale, CQRVUserRuntime*,
                                                     VARIANT_BOOL iHasTranslation) {
  if (ipContext == nullptr) return E_INVALIDARG;
  HRESULT hr = ipContext->HolderContextChecks(mAspects & QrvMultilingualStringChecksBitmask);
  if (FAILED(hr)) return hr;
  return put_HasTranslationNV(ipContext, iLocale, iHasTranslation);
}

HRESULT LeanMultilingualString::put_HasTranslationNV(KHolder::Context* ipContext, int iLocale,
                                                     VARIANT_BOOL iHasTranslation) {
  if (ipContext == nullptr) return E_INVALIDARG;
  Governor lGovernor;
  HRESULT hr = hGetGovernor(ipContext, lGovernor);
  if (FAILED(hr)) return hr;
  // A missing translation cannot be made present without a text.
  if (iHasTranslation == 0) RemoveTranslationNV(iLocale, lGovernor.mpInfo->GetBuffer());
  ipContext->HolderContextMakeDirty(kDirty);
  return S_OK;
}

HRESULT LeanMultilingualString::Clear(KHolder::Context* ipContext) {
  if (ipContext == nullptr) return E_INVALIDARG;
  HRESULT hr = hCheckWrite(ipContext);
  if (FAILED(hr)) return hr;
  return ClearNS(ipContext);
}

HRESULT LeanMultilingualString::ClearNS(KHolder::Context* ipContext) {
  if (ipContext == nullptr) return E_INVALIDARG;
  Governor lGovernor;
  HRESULT hr = hGetGovernor(ipContext, lGovernor);
  if (FAILED(hr)) return hr;
  Clear(lGovernor.mpInfo->GetBuffer());
  ipContext->HolderContextMakeDirty(kDirty);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Keys and names

namespace {
HRESULT hEnsureKeys(const LeanMultilingualString& irString, KHolder::Context* ipContext) {
  if (irString.GetKey() != nullptr && irString.GetSemanticKey() != nullptr) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  Governor lGovernor;
  HRESULT hr = hGetGovernor(ipContext, lGovernor);
  if (FAILED(hr)) return hr;
  lGovernor.mpInfo->InitializeMultilingualStringKeys();
  return S_OK;
}
}  // namespace

HRESULT LeanMultilingualString::get_Key(KHolder::Context* ipContext, BSTR* opKey) {
  if (opKey == nullptr) return E_POINTER;
  *opKey = nullptr;
  return hGuard([&]() -> HRESULT {
    HRESULT hr = hEnsureKeys(*this, ipContext);
    if (FAILED(hr)) return hr;
    return hKeyText(mpKey, false, opKey);
  });
}

HRESULT LeanMultilingualString::get_SemanticTagKey(KHolder::Context* ipContext, BSTR* opKey) {
  if (opKey == nullptr) return E_POINTER;
  *opKey = nullptr;
  return hGuard([&]() -> HRESULT {
    HRESULT hr = hEnsureKeys(*this, ipContext);
    if (FAILED(hr)) return hr;
    return hKeyText(mpSemanticKey, true, opKey);
  });
}

HRESULT LeanMultilingualString::get_HumanReadableKey(KHolder::Context* ipContext, int iLocale, BSTR* opKey) {
  if (HRESULT hr = hBegin(opKey, BSTR(nullptr), ipContext); FAILED(hr)) return hr;
  return hGuard([&]() -> HRESULT {
    Governor lGovernor;
    HRESULT hr = hGetGovernor(ipContext, lGovernor);
    if (FAILED(hr)) return hr;
    hr = hEnsureKeys(*this, ipContext);
    if (FAILED(hr)) return hr;

    int lLocale = iLocale;
    if (iLocale == QrvLocaleEffective || iLocale == QrvLocalePrimary || iLocale == QrvLocalePrimaryActual) {
      hr = lGovernor.mpInfo->get_Locale(nullptr, QrvLocaleForInterface, &lLocale);
      if (FAILED(hr)) return hr;
    }
    const LANGID lLanguage = static_cast<LANGID>(lLocale & QrvLocaleBaseLocaleIDMask);

    // A field is named by its enclosing structure and its place in it; a path
    // shorter than that names no field.
    if (mpKey == nullptr || mpSemanticKey == nullptr || mpKey->size() < 2 || mpSemanticKey->size() < 2) return S_OK;
    const KeyVector& lKey = *mpKey;
    const KeyVector& lTags = *mpSemanticKey;

    KBase::String lName;
    if (lKey.size() == 4 && lKey[0] == 2 && lKey[1] == 0 && lKey[2] == 0 && lTags.size() == 4 &&
        lTags[0] == kTagMultilingualComments && lTags[1] == 101 && lTags[2] == 1 && lTags[3] == 106) {
      if (lKey[3] == 0) {
        if (!hPlainMessage(kMessageComment, lLanguage, lName)) return S_OK;
      } else {
        lName = hFormattedMessage(kMessageNumberedComment, lLanguage, "GENERICS_TAG_HR_COMMENT", lKey[3]);
      }
      return hToBSTR(lName, opKey);
    }
    const int lTag = lTags[lTags.size() - 2];
    const int lIndex = lKey[lKey.size() - 1];
    if (lTag == kTagMultilingualStringSet) {
      lName = hFormattedMessage(kMessageNumberedString, lLanguage, "GENERICS_TAG_HR_WIDGETS_MULTILINGUAL_STRING",
                                lIndex);
      return hToBSTR(lName, opKey);
    }
    uint32_t lMessage = hReadableMessage(lTag, lIndex);
    if (lMessage == 0 || !hPlainMessage(lMessage, lLanguage, lName)) return S_OK;
    return hToBSTR(lName, opKey);
  });
}

HRESULT LeanMultilingualString::GetStringContext(KHolder::Context* ipContext, int iLocale, GUID& orObjectID,
                                                 int& orObjectType, KBase::String& orObjectName,
                                                 KBase::String& orReadableKey) {
  if (ipContext == nullptr) return E_INVALIDARG;
  return hGuard([&]() -> HRESULT {
    Governor lGovernor;
    HRESULT hr = hGetGovernor(ipContext, lGovernor);
    if (FAILED(hr)) return hr;
    hr = lGovernor.mpInfo->get_ID(&orObjectID);
    if (FAILED(hr)) return hr;
    EnumQRVObjectType lType = QrvTypeReserved;
    hr = lGovernor.mpInfo->get_TypeNS(&lType);
    if (FAILED(hr)) return hr;
    orObjectType = lType;
    CComBSTR lName;
    hr = lGovernor.mpInfo->get_NameNS(&lName.m_str);
    if (FAILED(hr)) return hr;
    orObjectName = lName.m_str != nullptr ? lName.m_str : L"";
    CComBSTR lReadable;
    hr = get_HumanReadableKey(ipContext, iLocale, &lReadable.m_str);
    if (FAILED(hr)) return hr;
    orReadableKey = lReadable.m_str != nullptr ? lReadable.m_str : L"";
    return S_OK;
  });
}
