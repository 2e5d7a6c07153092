#include "QRVMultilingualString/QRVMultilingualString.h"

#include "COM/OleAuto.h"
#include "LeanHolders/LeanMultilingualString.h"

HRESULT CQRVMultilingualString::Init(ICQRVObjectInfo* ipObjectInfo, KHolder::Context* ipContext,
                                     LeanMultilingualString* ipString) {
  if (ipObjectInfo == nullptr) return E_INVALIDARG;
  mObjectInfoPtr = ipObjectInfo;
  mpContext = ipContext;
  mpMultilingualString = ipString;
  return S_OK;
}

HRESULT CQRVMultilingualString::InterfaceSupportsErrorInfo(REFIID riid) {
  return InlineIsEqualGUID(riid, IID_IQRVMultilingualString) || InlineIsEqualGUID(riid, IID_ICQRVMultilingualString)
             ? S_OK
             : S_FALSE;
}

HRESULT CQRVMultilingualString::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// Public face

HRESULT CQRVMultilingualString::get_PrimaryTranslation(BSTR* op) {
  return mpMultilingualString->get_PrimaryTranslation(mpContext, op);
}
HRESULT CQRVMultilingualString::put_PrimaryTranslation(BSTR i) {
  return mpMultilingualString->put_PrimaryTranslation(mpContext, i);
}
HRESULT CQRVMultilingualString::get_EffectiveTranslation(BSTR* op) {
  return mpMultilingualString->get_EffectiveTranslation(mpContext, op);
}
HRESULT CQRVMultilingualString::put_EffectiveTranslation(BSTR i) {
  return mpMultilingualString->put_EffectiveTranslation(mpContext, i);
}
HRESULT CQRVMultilingualString::get_Translation(int iLocale, BSTR* op) {
  return mpMultilingualString->get_Translation(mpContext, iLocale, op);
}
HRESULT CQRVMultilingualString::put_Translation(int iLocale, BSTR i) {
  return mpMultilingualString->put_Translation(mpContext, iLocale, i);
}
HRESULT CQRVMultilingualString::get_HasTranslation(int iLocale, VARIANT_BOOL* op) {
  return mpMultilingualString->get_HasTranslation(mpContext, iLocale, op);
}
HRESULT CQRVMultilingualString::put_HasTranslation(int iLocale, VARIANT_BOOL i) {
  return mpMultilingualString->put_HasTranslation(mpContext, iLocale, i);
}
HRESULT CQRVMultilingualString::get_TranslationCount(int* op) {
  return mpMultilingualString->get_TranslationCount(mpContext, op);
}
HRESULT CQRVMultilingualString::get_TranslationLocale(int iIndex, int* op) {
  return mpMultilingualString->get_TranslationLocale(mpContext, iIndex, op);
}
HRESULT CQRVMultilingualString::get_TranslationString(int iIndex, BSTR* op) {
  return mpMultilingualString->get_TranslationString(mpContext, iIndex, op);
}
HRESULT CQRVMultilingualString::Populate(IQRVMultilingualString* ipMultilingualString) {
  if (ipMultilingualString == nullptr) return E_INVALIDARG;
  CComPtr<ICQRVMultilingualString> lSourcePtr;
  HRESULT hr = ipMultilingualString->QueryInterface(IID_ICQRVMultilingualString, reinterpret_cast<void**>(&lSourcePtr));
  if (FAILED(hr)) return E_NOINTERFACE;
  return Populate(lSourcePtr.p);
}
HRESULT CQRVMultilingualString::Clear() { return mpMultilingualString->Clear(mpContext); }
HRESULT CQRVMultilingualString::get_PrimaryLocale(int* op) {
  return mpMultilingualString->get_PrimaryLocale(mpContext, op);
}
HRESULT CQRVMultilingualString::get_EffectiveLocale(int* op) {
  return mpMultilingualString->get_EffectiveLocale(mpContext, op);
}
HRESULT CQRVMultilingualString::get_Key(BSTR* op) { return mpMultilingualString->get_Key(mpContext, op); }
HRESULT CQRVMultilingualString::get_SemanticTagKey(BSTR* op) {
  return mpMultilingualString->get_SemanticTagKey(mpContext, op);
}
HRESULT CQRVMultilingualString::get_HumanReadableKey(int iLocale, BSTR* op) {
  return mpMultilingualString->get_HumanReadableKey(mpContext, iLocale, op);
}
HRESULT CQRVMultilingualString::get_Info(IQRVObjectInfo** oppInfo) {
  if (oppInfo == nullptr) return E_POINTER;
  *oppInfo = nullptr;
  CComPtr<ICQRVObjectInfo> lInfoPtr;
  HRESULT hr = get_Info(&lInfoPtr.p);
  if (FAILED(hr)) return hr;
  return lInfoPtr->QueryInterface(IID_IQRVObjectInfo, reinterpret_cast<void**>(oppInfo));
}
HRESULT CQRVMultilingualString::get_ExcludeFromIteration(VARIANT_BOOL* op) { return get_ExcludeFromIterationNS(op); }

// Internal face

HRESULT CQRVMultilingualString::get_TranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime, BSTR* op) {
  return mpMultilingualString->get_TranslationNS(mpContext, iLocale, ipUserRuntime, op);
}
HRESULT CQRVMultilingualString::put_TranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime, BSTR i,
                                                  VARIANT_BOOL iSubstituteInvalidCharacters) {
  return mpMultilingualString->put_TranslationNS(mpContext, iLocale, ipUserRuntime, i, iSubstituteInvalidCharacters);
}
HRESULT CQRVMultilingualString::get_TranslationNV(int iLocale, BSTR* op) {
  return mpMultilingualString->get_TranslationNV(mpContext, iLocale, op);
}
HRESULT CQRVMultilingualString::put_TranslationNV(int iLocale, BSTR i) {
  return mpMultilingualString->put_TranslationNV(mpContext, iLocale, i);
}
HRESULT CQRVMultilingualString::get_HasTranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime,
                                                     VARIANT_BOOL* op) {
  return mpMultilingualString->get_HasTranslationNS(mpContext, iLocale, ipUserRuntime, op);
}
HRESULT CQRVMultilingualString::put_HasTranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime, VARIANT_BOOL i) {
  return mpMultilingualString->put_HasTranslationNS(mpContext, iLocale, ipUserRuntime, i);
}
HRESULT CQRVMultilingualString::get_HasTranslationNV(int iLocale, VARIANT_BOOL* op) {
  return mpMultilingualString->get_HasTranslationNV(mpContext, iLocale, op);
}
HRESULT CQRVMultilingualString::put_HasTranslationNV(int iLocale, VARIANT_BOOL i) {
  return mpMultilingualString->put_HasTranslationNV(mpContext, iLocale, i);
}
HRESULT CQRVMultilingualString::NextTranslation(int* iopLocale, VARIANT_BOOL iValidateLocale, BSTR* opString) {
  return mpMultilingualString->NextTranslation(mpContext, iopLocale, iValidateLocale, opString);
}

HRESULT CQRVMultilingualString::Populate(ICQRVMultilingualString* ipMultilingualString) {
  if (ipMultilingualString == nullptr) return E_INVALIDARG;
  // A string copied onto itself would be cleared before it is read: leave it
  // as it is. Any instance bound to the same holder is the same string.
  if (ipMultilingualString == static_cast<ICQRVMultilingualString*>(this)) return S_OK;
  auto* lpSource = dynamic_cast<CQRVMultilingualString*>(ipMultilingualString);
  if (lpSource != nullptr && lpSource->mpMultilingualString == mpMultilingualString) return S_OK;

  HRESULT hr = ClearNS();
  if (FAILED(hr)) return hr;
  int lLocale = 127;
  for (;;) {
    BSTR lText = nullptr;
    hr = ipMultilingualString->NextTranslation(&lLocale, VARIANT_FALSE, &lText);
    if (hr == S_OK) hr = put_TranslationNV(lLocale, lText);
    SysFreeString(lText);
    if (hr == S_FALSE) return S_OK;
    if (FAILED(hr)) return hr;
  }
}

HRESULT CQRVMultilingualString::ClearNS() { return mpMultilingualString->ClearNS(mpContext); }

HRESULT CQRVMultilingualString::get_Info(ICQRVObjectInfo** oppInfo) {
  if (oppInfo == nullptr) return E_POINTER;
  *oppInfo = mObjectInfoPtr.p;
  if (*oppInfo != nullptr) (*oppInfo)->AddRef();
  return S_OK;
}

HRESULT CQRVMultilingualString::get_ExcludeFromIterationNS(VARIANT_BOOL* op) {
  if (op == nullptr) return E_POINTER;
  *op = mpMultilingualString->GetExcludeFromIteration() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CQRVMultilingualString::set_ExcludeFromIterationNS(VARIANT_BOOL i) {
  mpMultilingualString->SetExcludeFromIteration(i != 0);
  return S_OK;
}

HRESULT CQRVMultilingualString::get_AspectsNS(int* op) {
  if (op == nullptr) return E_POINTER;
  *op = static_cast<int>(mpMultilingualString->GetAspects());
  return S_OK;
}
