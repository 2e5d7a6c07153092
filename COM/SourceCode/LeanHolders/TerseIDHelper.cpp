#include "COM/AtlBase.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "LeanHolders/ConcreteElementServices.h"

namespace KCOMShared {

TerseIDHelper::TerseIDHelper(EnumQRVElementType iElementType, EnumQRVTemplateUnitType iUnitType) noexcept
    : mElementType(iElementType), mUnitType(iUnitType) {}

HRESULT TerseIDHelper::GenerateKeysText(CQRVConcreteElementProxy& irElement, bool iWithAttributePrefix,
                                        KBase::String& orText) {
  orText.clear();
  if (mElementType != QrvElementConcrete || mUnitType != QrvTemplateAttribute) return E_NOTIMPL;
  if (!mKeySizeAssigned || mKeySize < 1) return E_UNEXPECTED;
  KBase::String lText;
  if (iWithAttributePrefix) {
    lText = KBase::Guid2String(irElement.mAttributeID);
    lText += L':';
  }
  for (int i = 0; i < mKeySize; ++i) {
    CComVariant lValue;
    HRESULT hr = irElement.get_KeyValue(i, &lValue);
    if (FAILED(hr)) return hr;
    // Keys are identities, not display texts: converted without a locale.
    CComVariant lKeyText;
    hr = VariantChangeType(&lKeyText, &lValue, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    if (i > 0) lText += L';';
    for (const wchar_t* p = lKeyText.bstrVal != nullptr ? lKeyText.bstrVal : L""; *p != L'\0'; ++p) {
      if (*p == L';' || *p == L'\\') lText += L'\\';
      lText += *p;
    }
  }
  orText = std::move(lText);
  return S_OK;
}

}  // namespace KCOMShared
