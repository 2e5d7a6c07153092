#include "QRVObjectUtil/QRVEnumTemplate.h"

#include "COM/OleAuto.h"

namespace QRVEnumSupport {

bool PlaceDispatch(IUnknown* ipElement, VARIANT* iopVariant) {
  iopVariant->vt = VT_DISPATCH;
  iopVariant->pdispVal = nullptr;
  if (ipElement == nullptr) return false;
  const HRESULT hr = ipElement->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&iopVariant->pdispVal));
  ipElement->Release();
  return SUCCEEDED(hr) && iopVariant->pdispVal != nullptr;
}

}  // namespace QRVEnumSupport
