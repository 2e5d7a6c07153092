#include "LeanHolders/LeanConcreteElementsVisitor.h"

#include <cstdint>
#include <cstring>

#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "LeanHolders/HolderErrors.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/ids/ClassIds.h"

namespace {

const HRESULT QRVCOM_E_INTERNAL_ERROR = static_cast<HRESULT>(0x80041001);
const HRESULT QRVCOM_E_INDEX_OUT_OF_RANGE = static_cast<HRESULT>(0x80041018);
const int kDisplayForm = -1;

const wchar_t* const kBadAttributeID = L"Invalid Element Replacement Info: Attribute_ID";
const wchar_t* const kBadReplaceItem = L"Invalid Element Replacement Info: MatchedKeyValue, BaseFormID or BaseFormValue";
const wchar_t* const kNoMatchFlag =
    L"[Element Replace Mode] Please set the flag to indicate the match element rule: KeyForms or DisplayName.";
const wchar_t* const kNoChangedForms = L"[Element Replace Mode] Cannot find the replaced element_form's value.";
const wchar_t* const kNoKeys = L"Cannot generate element keys.";

// The text is the message's one argument.
HRESULT hInternal(const wchar_t* ipText) {
  QRVComError::MessageFormatter lFormatter(QRVCOM_E_INTERNAL_ERROR, nullptr, false);
  lFormatter << ipText;
  return LeanHolders::ReportError(CLSID_QRVObjectServer, IID_IQRVSource, QRVCOM_E_INTERNAL_ERROR, lFormatter,
                                  "QRVCOM_E_INTERNAL_ERROR");
}

bool hHas(int iOptions, int iFlag) { return (iOptions & iFlag) != 0; }

bool hEmpty(const wchar_t* ipText) { return ipText == nullptr || *ipText == L'\0'; }

// Frees the texts of one replacement item on every path.
struct ReplacementItem {
  BSTR mAttributeID = nullptr;
  BSTR mElementKeys = nullptr;
  int mBaseFormID = 0;
  BSTR mBaseFormValue = nullptr;
  ~ReplacementItem() {
    SysFreeString(mAttributeID);
    SysFreeString(mElementKeys);
    SysFreeString(mBaseFormValue);
  }
};

}  // namespace

bool ConcreteElementKey::operator<(const ConcreteElementKey& irOther) const noexcept {
  uint32_t lLeft[4];
  uint32_t lRight[4];
  static_assert(sizeof(lLeft) == sizeof(GUID));
  std::memcpy(lLeft, &mAttributeId, sizeof(lLeft));
  std::memcpy(lRight, &irOther.mAttributeId, sizeof(lRight));
  for (int i = 0; i < 4; ++i) {
    if (lLeft[i] != lRight[i]) return lLeft[i] < lRight[i];
  }
  return mMatchedElementValue < irOther.mMatchedElementValue;
}

LeanConcreteElementsVisitor::LeanConcreteElementsVisitor() = default;

LeanConcreteElementsVisitor::~LeanConcreteElementsVisitor() {
  mElementsMap.clear();
  mElementVisitorPtr.Release();
}

HRESULT LeanConcreteElementsVisitor::Init(IQRVElementVisitor* ipElementVisitor,
                                          IQRVElementReplacementMap* ipReplacementMap,
                                          IQRVUserRuntime* ipUserRuntime, const GUID& irProjectID,
                                          EnumQRVElementOperationOptions iOptions) {
  if (ipUserRuntime == nullptr || ipReplacementMap == nullptr) return E_INVALIDARG;
  mOptions = iOptions;
  mElementVisitorPtr = ipElementVisitor;
  CComPtr<ICQRVUserRuntime> lRuntimePtr;
  HRESULT hr = ipUserRuntime->QueryInterface(IID_ICQRVUserRuntime, reinterpret_cast<void**>(&lRuntimePtr));
  if (FAILED(hr) || lRuntimePtr == nullptr) return E_NOINTERFACE;
  hr = lRuntimePtr->get_Locale2(irProjectID, QrvLocaleForData, &mLocale);
  if (FAILED(hr)) return hr;
  int lCount = 0;
  hr = ipReplacementMap->Count(&lCount);
  if (FAILED(hr)) return hr;
  for (int i = 1; i <= lCount; ++i) {
    ReplacementItem lItem;
    hr = ipReplacementMap->ItemByIndex(i, &lItem.mAttributeID, &lItem.mElementKeys, &lItem.mBaseFormID,
                                       &lItem.mBaseFormValue);
    if (FAILED(hr)) return hr;
    hr = hAddElementInfo(lItem.mAttributeID, lItem.mElementKeys, lItem.mBaseFormID, lItem.mBaseFormValue);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT LeanConcreteElementsVisitor::hAddElementInfo(const wchar_t* ipAttributeID, const wchar_t* ipElementKeys,
                                                     int iBaseFormID, const wchar_t* ipBaseFormValue) {
  ConcreteElementKey lKey;
  if (!KBase::String2Guid(ipAttributeID, lKey.mAttributeId)) return hInternal(kBadAttributeID);
  if (ipElementKeys != nullptr) lKey.mMatchedElementValue = ipElementKeys;
  ConcreteElementChangedForms& lrEntry = mElementsMap[lKey];
  if (!hHas(mOptions, EnumQRVElementOperationReplace)) return S_OK;
  if (hEmpty(ipElementKeys) || hEmpty(ipBaseFormValue) || iBaseFormID < kDisplayForm)
    return hInternal(kBadReplaceItem);
  if (!hHas(mOptions, EnumQRVElementOperationMatchElementWithKeyForms) &&
      !hHas(mOptions, EnumQRVElementOperationMatchElementWithDisplayName))
    return hInternal(kNoMatchFlag);
  lrEntry.mChangedForms[iBaseFormID] = ipBaseFormValue;
  return S_OK;
}

void LeanConcreteElementsVisitor::StartVisitObject(CQRVObjectInfo* ipObject) {
  mpCurrentObject = ipObject;
  mMatchedForCurrentObject = false;
}

HRESULT LeanConcreteElementsVisitor::ItemAttributeID(int iIndex, GUID* opAttributeID) const {
  if (opAttributeID == nullptr) return E_POINTER;
  *opAttributeID = GUID_NULL;
  if (iIndex < 1 || iIndex > GetAttributesCountNS())
    return LeanHolders::ReportError(CLSID_QRVObjectServer, IID_IQRVSource, QRVCOM_E_INDEX_OUT_OF_RANGE,
                                    "QRVCOM_E_INDEX_OUT_OF_RANGE");
  auto lIt = mElementsMap.begin();
  std::advance(lIt, iIndex - 1);
  *opAttributeID = lIt->first.mAttributeId;
  return S_OK;
}

HRESULT LeanConcreteElementsVisitor::hKeyFormsText(CQRVConcreteElementProxy& irElement, bool iWithAttributePrefix,
                                                   std::wstring& orText) const {
  KCOMShared::TerseIDHelper lHelper(KCOMShared::QrvElementConcrete, KCOMShared::QrvTemplateAttribute);
  lHelper.SetKeySizeAssigned(true);
  lHelper.put_KeySize(irElement.mArity);
  KBase::String lText;
  if (FAILED(lHelper.GenerateKeysText(irElement, iWithAttributePrefix, lText))) return hInternal(kNoKeys);
  orText.assign(lText.begin(), lText.end());
  return S_OK;
}

HRESULT LeanConcreteElementsVisitor::hDisplayText(CQRVConcreteElementProxy& irElement, std::wstring& orText) const {
  BSTR lText = nullptr;
  const HRESULT hr = irElement.get_Text(kDisplayForm, nullptr, mLocale, &lText);
  if (FAILED(hr)) {
    SysFreeString(lText);
    return hr;
  }
  orText.assign(lText != nullptr ? lText : L"");
  SysFreeString(lText);
  return S_OK;
}

HRESULT LeanConcreteElementsVisitor::Exists(CQRVConcreteElementProxy& irElement, bool& orFound) const {
  orFound = false;
  if (IsEqualGUID(irElement.mAttributeID, GUID_NULL)) return S_OK;
  if (mElementsMap.empty()) {
    orFound = true;
    return S_OK;
  }
  ConcreteElementKey lKey;
  lKey.mAttributeId = irElement.mAttributeID;
  if (mElementsMap.count(lKey) != 0) {
    orFound = true;
    return S_OK;
  }
  HRESULT hr = S_OK;
  if (hHas(mOptions, EnumQRVElementOperationMatchElementWithKeyForms))
    hr = hKeyFormsText(irElement, false, lKey.mMatchedElementValue);
  else if (hHas(mOptions, EnumQRVElementOperationMatchElementWithDisplayName))
    hr = hDisplayText(irElement, lKey.mMatchedElementValue);
  else
    return S_OK;
  if (FAILED(hr)) return hr;
  orFound = mElementsMap.count(lKey) != 0;
  return S_OK;
}

HRESULT LeanConcreteElementsVisitor::Replace(CQRVConcreteElementProxy& irElement, bool& orReplaced) {
  orReplaced = false;
  if (IsEqualGUID(irElement.mAttributeID, GUID_NULL)) return S_OK;
  std::wstring lKeysBefore;
  HRESULT hr = hKeyFormsText(irElement, false, lKeysBefore);
  if (FAILED(hr)) return hr;
  ConcreteElementKey lKey;
  lKey.mAttributeId = irElement.mAttributeID;
  if (hHas(mOptions, EnumQRVElementOperationMatchElementWithKeyForms)) {
    lKey.mMatchedElementValue = lKeysBefore;
  } else if (hHas(mOptions, EnumQRVElementOperationMatchElementWithDisplayName)) {
    hr = hDisplayText(irElement, lKey.mMatchedElementValue);
    if (FAILED(hr)) return hr;
  } else {
    return hInternal(kNoMatchFlag);
  }
  const auto lIt = mElementsMap.find(lKey);
  if (lIt == mElementsMap.end()) return S_OK;
  const std::map<int, std::wstring>& lrForms = lIt->second.mChangedForms;
  if (lrForms.empty()) return hInternal(kNoChangedForms);

  orReplaced = true;
  for (const auto& [lFormID, lrValue] : lrForms) {
    hr = irElement.SetBaseFormFromText(lFormID, lrValue.c_str(), nullptr, mLocale, true);
    if (FAILED(hr)) return hr;
  }

  // The display form follows the new base forms unless the list set it itself.
  bool lHasDisplay = false;
  hr = irElement.HasBaseForm(kDisplayForm, &lHasDisplay);
  if (FAILED(hr)) return hr;
  if (lHasDisplay && lrForms.count(kDisplayForm) == 0) {
    CComVariant lValue;
    hr = irElement.get_Value(kDisplayForm, &lValue);
    if (FAILED(hr)) return hr;
    CComVariant lText;
    hr = VariantChangeTypeEx(&lText, &lValue, static_cast<LCID>(mLocale), 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    hr = irElement.SetBaseFormFromText(kDisplayForm, lText.bstrVal != nullptr ? lText.bstrVal : L"", nullptr,
                                       mLocale, true);
    if (FAILED(hr)) return hr;
  }

  if (!irElement.mElementID.empty()) {
    std::wstring lKeysAfter;
    hr = hKeyFormsText(irElement, false, lKeysAfter);
    if (FAILED(hr)) return hr;
    if (lKeysAfter != lKeysBefore) {
      std::wstring lElementID;
      hr = hKeyFormsText(irElement, true, lElementID);
      if (FAILED(hr)) return hr;
      irElement.mElementID.assign(lElementID.begin(), lElementID.end());
    }
  }
  return S_OK;
}

HRESULT LeanConcreteElementsVisitor::VisitConcreteElement(CQRVConcreteElementProxy* ipElement) {
  if (ipElement == nullptr) return E_POINTER;
  bool lMatched = false;
  HRESULT hr = S_OK;
  if (hHas(mOptions, EnumQRVElementOperationSearch))
    hr = Exists(*ipElement, lMatched);
  else if (hHas(mOptions, EnumQRVElementOperationReplace))
    hr = Replace(*ipElement, lMatched);
  else
    return S_OK;
  if (FAILED(hr)) return hr;
  if (!lMatched) return S_OK;
  mMatchedForCurrentObject = true;
  if (mElementVisitorPtr != nullptr) {
    hr = mElementVisitorPtr->VisitElement(mpCurrentObject, ipElement);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
