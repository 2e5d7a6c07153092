// VARIANT life cycle: init, clear, copy.
#include <cstring>

#include "COM/OleAuto.h"
#include "COM/Unknwn.h"
#include "COM/VariantHelpers.h"

namespace QrvCom {

namespace {

bool hIsScalarType(VARTYPE iBase) {
  switch (iBase) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

// The size of the value a VT_BYREF variant points at.
size_t hByrefSize(VARTYPE iBase) {
  switch (iBase) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
      return 8;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(void*);
    default:
      return 0;
  }
}

}  // namespace

bool hIsValidVariantType(VARTYPE iVt) {
  if (iVt & (VT_VECTOR | VT_RESERVED)) return false;
  VARTYPE nBase = iVt & VT_TYPEMASK;
  bool bByref = (iVt & VT_BYREF) != 0;
  bool bArray = (iVt & VT_ARRAY) != 0;
  if (nBase == VT_EMPTY || nBase == VT_NULL) return !bByref && !bArray;
  if (nBase == VT_VARIANT) return bByref || bArray;
  return hIsScalarType(nBase);
}

bool hArrayElementSize(VARTYPE iVt, ULONG& orSize) {
  switch (iVt) {
    case VT_VARIANT:
      orSize = sizeof(VARIANT);
      return true;
    case VT_DECIMAL:
      orSize = sizeof(DECIMAL);
      return true;
    default: {
      size_t n = hIsScalarType(iVt) ? hByrefSize(iVt) : 0;
      orSize = static_cast<ULONG>(n);
      return n != 0;
    }
  }
}

HRESULT hCopyBstr(BSTR iSrc, BSTR* opCopy) {
  *opCopy = nullptr;
  if (iSrc == nullptr) return S_OK;
  *opCopy = SysAllocStringByteLen(reinterpret_cast<const char*>(iSrc), SysStringByteLen(iSrc));
  return *opCopy != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT hDerefView(const VARIANT* ipSrc, VARIANT* opView) {
  if (!(ipSrc->vt & VT_BYREF)) {
    std::memcpy(static_cast<void*>(opView), ipSrc, sizeof(VARIANT));
    return S_OK;
  }
  VARTYPE nVt = ipSrc->vt & ~VT_BYREF;
  if (ipSrc->byref == nullptr) return E_INVALIDARG;
  std::memset(static_cast<void*>(opView), 0, sizeof(VARIANT));
  if (nVt & VT_ARRAY) {
    opView->parray = *ipSrc->pparray;
  } else if (nVt == VT_VARIANT) {
    // One level only: a reference to a reference is refused.
    if (ipSrc->pvarVal->vt & VT_BYREF) return E_INVALIDARG;
    std::memcpy(static_cast<void*>(opView), ipSrc->pvarVal, sizeof(VARIANT));
    return S_OK;
  } else if (nVt == VT_DECIMAL) {
    opView->decVal = *ipSrc->pdecVal;
  } else {
    size_t n = hByrefSize(nVt);
    if (n == 0) return DISP_E_BADVARTYPE;
    std::memcpy(&opView->llVal, ipSrc->byref, n);
  }
  opView->vt = nVt;
  return S_OK;
}

HRESULT hDeepCopy(VARIANT* opDest, const VARIANT* ipSrc) {
  std::memcpy(static_cast<void*>(opDest), ipSrc, sizeof(VARIANT));
  VARTYPE nVt = ipSrc->vt;
  if (nVt & VT_BYREF) return S_OK;
  HRESULT hr = S_OK;
  if (nVt & VT_ARRAY) {
    opDest->parray = nullptr;
    hr = SafeArrayCopy(ipSrc->parray, &opDest->parray);
  } else if (nVt == VT_BSTR) {
    hr = hCopyBstr(ipSrc->bstrVal, &opDest->bstrVal);
  } else if (nVt == VT_UNKNOWN || nVt == VT_DISPATCH) {
    if (ipSrc->punkVal != nullptr) ipSrc->punkVal->AddRef();
  }
  if (FAILED(hr)) opDest->vt = VT_EMPTY;
  return hr;
}

}  // namespace QrvCom

using namespace QrvCom;

void VariantInit(VARIANTARG* pvarg) {
  if (pvarg != nullptr) pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  VARTYPE nVt = pvarg->vt;
  if (!hIsValidVariantType(nVt)) return DISP_E_BADVARTYPE;
  if (!(nVt & VT_BYREF)) {
    if (nVt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(pvarg->parray);
      if (FAILED(hr)) return hr;
    } else if (nVt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (nVt == VT_UNKNOWN || nVt == VT_DISPATCH) {
      // Emptied before the release, which may reach back to this variant.
      IUnknown* pUnk = pvarg->punkVal;
      pvarg->vt = VT_EMPTY;
      if (pUnk != nullptr) pUnk->Release();
    }
  }
  pvarg->vt = VT_EMPTY;
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (!hIsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  if (pvargDest == pvargSrc) return S_OK;
  // Copy first: a failure leaves the destination as it was.
  VARIANT varCopy;
  HRESULT hr = hDeepCopy(&varCopy, pvargSrc);
  if (FAILED(hr)) return hr;
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&varCopy);
    return hr;
  }
  std::memcpy(static_cast<void*>(pvargDest), &varCopy, sizeof(VARIANT));
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (pvarDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (!hIsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  VARIANT varView;
  HRESULT hr = hDerefView(pvargSrc, &varView);
  if (FAILED(hr)) return hr;
  VARIANT varCopy;
  hr = hDeepCopy(&varCopy, &varView);
  if (FAILED(hr)) return hr;
  hr = VariantClear(pvarDest);
  if (FAILED(hr)) {
    VariantClear(&varCopy);
    return hr;
  }
  std::memcpy(static_cast<void*>(pvarDest), &varCopy, sizeof(VARIANT));
  return S_OK;
}
