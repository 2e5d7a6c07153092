#include "KCOMShared/SimplifyVariant.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "COM/OleAuto.h"

namespace KCOMShared {

namespace {

bool hFits(long long iValue) {
  return iValue >= std::numeric_limits<int32_t>::min() && iValue <= std::numeric_limits<int32_t>::max();
}

// The value of an integer-valued variant, when it fits a VT_I4.
bool hAsInt32(const VARIANT& irValue, int32_t& orValue) {
  long long lValue = 0;
  switch (irValue.vt) {
    case VT_I1: lValue = irValue.cVal; break;
    case VT_UI1: lValue = irValue.bVal; break;
    case VT_I2: lValue = irValue.iVal; break;
    case VT_UI2: lValue = irValue.uiVal; break;
    case VT_INT: lValue = irValue.intVal; break;
    case VT_UI4: lValue = irValue.ulVal; break;
    case VT_UINT: lValue = irValue.uintVal; break;
    case VT_I8: lValue = irValue.llVal; break;
    case VT_UI8:
      if (irValue.ullVal > static_cast<ULONGLONG>(std::numeric_limits<int32_t>::max())) return false;
      lValue = static_cast<long long>(irValue.ullVal);
      break;
    case VT_R4:
    case VT_R8: {
      const double lDouble = irValue.vt == VT_R4 ? static_cast<double>(irValue.fltVal) : irValue.dblVal;
      // The range test comes before the cast, which is undefined outside it.
      if (!std::isfinite(lDouble) || std::trunc(lDouble) != lDouble) return false;
      if (lDouble < std::numeric_limits<int32_t>::min() || lDouble > std::numeric_limits<int32_t>::max())
        return false;
      lValue = static_cast<long long>(lDouble);
      break;
    }
    default:
      return false;
  }
  if (!hFits(lValue)) return false;
  orValue = static_cast<int32_t>(lValue);
  return true;
}

}  // namespace

HRESULT SimplifyVariant(const VARIANT* ipIn, VARIANT* opCopy, bool iReduce) {
  if (ipIn == nullptr || opCopy == nullptr) return E_INVALIDARG;
  // Copied aside first, so that ipIn may be opCopy itself.
  VARIANT lCopy;
  VariantInit(&lCopy);
  HRESULT hr = VariantCopyInd(&lCopy, ipIn);
  if (FAILED(hr)) return hr == DISP_E_BADVARTYPE ? E_INVALIDARG : hr;
  hr = VariantClear(opCopy);
  if (FAILED(hr)) {
    VariantClear(&lCopy);
    return hr;
  }
  int32_t lValue = 0;
  if (iReduce && lCopy.vt == VT_DISPATCH) {
    lCopy.vt = VT_UNKNOWN;
  } else if (iReduce && lCopy.vt != VT_I4 && hAsInt32(lCopy, lValue)) {
    // Every type reduced here holds no resource: the value is replaced in place.
    lCopy.llVal = 0;
    lCopy.lVal = lValue;
    lCopy.vt = VT_I4;
  }
  *opCopy = lCopy;
  return S_OK;
}

}  // namespace KCOMShared
