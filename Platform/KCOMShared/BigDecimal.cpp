#include "KCOMShared/BigDecimal.h"

#include "COM/OleAuto.h"
#include "KDataType/BigDecimal.h"
#include "QRVIncludes/IQRVBigDecimal.h"

namespace KCOMShared {

HRESULT CreateBigDecimal(const wchar_t* ipText, IQRVBigDecimal** oppResult) {
  if (oppResult == nullptr) return E_POINTER;
  *oppResult = nullptr;
  // Checked first, so that bad text costs no object.
  if (!KDataType::IsDecimalText(ipText)) return E_INVALIDARG;
  IQRVBigDecimal* lpObject = nullptr;
  HRESULT hr = KDataType::CreateBigDecimalObject(&lpObject);
  if (FAILED(hr)) return hr;
  BSTR lText = SysAllocString(ipText);
  if (lText == nullptr) {
    lpObject->Release();
    return E_OUTOFMEMORY;
  }
  hr = lpObject->put_StringValue(lText);
  SysFreeString(lText);
  if (FAILED(hr)) {
    lpObject->Release();
    return hr;
  }
  *oppResult = lpObject;
  return S_OK;
}

}  // namespace KCOMShared
