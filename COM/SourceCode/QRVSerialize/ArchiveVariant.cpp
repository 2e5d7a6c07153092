#include "QRVSerialize/ArchiveVariant.h"

#include <cfloat>
#include <cmath>

#include "COM/OleAuto.h"
#include "QRVSerialize/ArchiveReport.h"

namespace QRVSerialize {

namespace {

// Arrays of VARIANTs may hold arrays; the input decides how deep, so it is capped.
constexpr int kMaxVariantDepth = 16;
// Each element of a VARIANT array takes at least its type item.
constexpr unsigned long long kMinVariantBytes = 4;

// Out-of-range doubles become infinities rather than undefined values.
float hNarrow(double iValue) {
  if (std::isnan(iValue)) return static_cast<float>(iValue);
  if (iValue > FLT_MAX) return HUGE_VALF;
  if (iValue < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(iValue);
}

HRESULT hReadVariantAt(CQRVReadArchive& irArchive, VARIANT& orValue, const std::function<unsigned long long()>& irAvailable, int iDepth) {
  VariantInit(&orValue);
  int lType = 0;
  HRESULT hr = irArchive.ReadLong(lType);
  if (FAILED(hr)) return hr;
  int lLong = 0;
  double lDouble = 0;
  switch (lType) {
    case VT_EMPTY:
    case VT_NULL:
      orValue.vt = static_cast<VARTYPE>(lType);
      return S_OK;
    case VT_I2:
    case VT_I4:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UI1:
      hr = irArchive.ReadLong(lLong);
      if (FAILED(hr)) return hr;
      if (lType == VT_I2) orValue.iVal = static_cast<SHORT>(lLong);
      else if (lType == VT_I4) orValue.lVal = lLong;
      else if (lType == VT_ERROR) orValue.scode = lLong;
      else if (lType == VT_BOOL) orValue.boolVal = lLong != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      else orValue.bVal = static_cast<BYTE>(lLong);
      orValue.vt = static_cast<VARTYPE>(lType);
      return S_OK;
    case VT_R4:
    case VT_R8:
    case VT_DATE:
      hr = irArchive.ReadDouble(lDouble);
      if (FAILED(hr)) return hr;
      if (lType == VT_R4) orValue.fltVal = hNarrow(lDouble);
      else if (lType == VT_R8) orValue.dblVal = lDouble;
      else orValue.date = lDouble;
      orValue.vt = static_cast<VARTYPE>(lType);
      return S_OK;
    case VT_I8: {
      long long lValue = 0;
      hr = irArchive.ReadLong64(lValue);
      if (FAILED(hr)) return hr;
      orValue.llVal = lValue;
      orValue.vt = VT_I8;
      return S_OK;
    }
    case VT_BSTR: {
      KBase::String lText;
      hr = irArchive.ReadString(lText);
      if (FAILED(hr)) return hr;
      BSTR lBstr = SysAllocStringLen(lText.data(), static_cast<UINT>(lText.size()));
      if (lBstr == nullptr) return E_OUTOFMEMORY;
      orValue.bstrVal = lBstr;
      orValue.vt = VT_BSTR;
      return S_OK;
    }
    case VT_ARRAY | VT_UI1: {
      KBase::String lText;
      hr = irArchive.ReadString(lText);
      if (FAILED(hr)) return hr;
      hr = BinaryVariantFromString(lText, orValue);
      if (hr == SER_E_CORRUPT_TEXT_STREAM) return hReport(hr, "SER_E_CORRUPT_TEXT_STREAM", "Binary VARIANT");
      return hr;
    }
    case VT_ARRAY | VT_VARIANT: {
      if (iDepth >= kMaxVariantDepth)
        return hReport(SER_E_READ_EXCEPTION_W_PARAM, "SER_E_READ_EXCEPTION_W_PARAM", "VARIANT array depth");
      int lBounds[4] = {0, 0, 0, 0};
      for (int& rBound : lBounds) {
        hr = irArchive.ReadLong(rBound);
        if (FAILED(hr)) return hr;
      }
      const long long lCount1 = static_cast<long long>(lBounds[1]) - lBounds[0] + 1;
      const long long lCount2 = static_cast<long long>(lBounds[3]) - lBounds[2] + 1;
      if (lCount1 < 0 || lCount2 < 0)
        return hReport(SER_E_READ_EXCEPTION_W_PARAM, "SER_E_READ_EXCEPTION_W_PARAM", "VARIANT array bounds");
      const unsigned long long lCount = static_cast<unsigned long long>(lCount1) * static_cast<unsigned long long>(lCount2);
      // Every element takes bytes of the input: more elements than bytes can
      // hold means the input ends inside the array.
      if (lCount > irAvailable() / kMinVariantBytes) return hReport(SER_E_UNEXPECTED_END, "SER_E_UNEXPECTED_END");
      SAFEARRAYBOUND lDims[2];
      lDims[0].cElements = static_cast<ULONG>(lCount1);
      lDims[0].lLbound = lBounds[0];
      lDims[1].cElements = static_cast<ULONG>(lCount2);
      lDims[1].lLbound = lBounds[2];
      SAFEARRAY* lpArray = SafeArrayCreate(VT_VARIANT, 2, lDims);
      if (lpArray == nullptr) return E_OUTOFMEMORY;
      void* lpData = nullptr;
      hr = SafeArrayAccessData(lpArray, &lpData);
      if (FAILED(hr)) {
        SafeArrayDestroy(lpArray);
        return hr;
      }
      VARIANT* lpElements = static_cast<VARIANT*>(lpData);
      for (unsigned long long i = 0; i < lCount; ++i) {
        hr = hReadVariantAt(irArchive, lpElements[i], irAvailable, iDepth + 1);
        if (FAILED(hr)) {
          SafeArrayUnaccessData(lpArray);
          SafeArrayDestroy(lpArray);
          return hr;
        }
      }
      SafeArrayUnaccessData(lpArray);
      orValue.parray = lpArray;
      orValue.vt = VT_ARRAY | VT_VARIANT;
      return S_OK;
    }
    default:
      return hReport(QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR", "ReadTextStream: unsupported variant type");
  }
}

}  // namespace

HRESULT hReadVariant(CQRVReadArchive& irArchive, VARIANT& orValue,
                     const std::function<unsigned long long()>& irAvailable) {
  return hReadVariantAt(irArchive, orValue, irAvailable, 0);
}

HRESULT hWriteVariant(CQRVWriteArchive& irArchive, const VARIANT& irValue) {
  HRESULT hr = irArchive.WriteLong(irValue.vt);
  if (FAILED(hr)) return hr;
  switch (irValue.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return hr;
    case VT_I2:
      return irArchive.WriteLong(irValue.iVal);
    case VT_I4:
      return irArchive.WriteLong(irValue.lVal);
    case VT_R4:
      return irArchive.WriteDouble(irValue.fltVal);
    case VT_R8:
      return irArchive.WriteDouble(irValue.dblVal);
    case VT_DATE:
      return irArchive.WriteDouble(irValue.date);
    case VT_BSTR:
      return irArchive.WriteString(static_cast<const wchar_t*>(irValue.bstrVal));
    case VT_ERROR:
      return irArchive.WriteLong(irValue.scode);
    case VT_BOOL:
      return irArchive.WriteLong(irValue.boolVal);
    case VT_UI1:
      return irArchive.WriteLong(irValue.bVal);
    case VT_I8:
      return irArchive.WriteLong64(irValue.llVal);
    case VT_ARRAY | VT_UI1: {
      if (hr != S_OK) return hr;
      KBase::String lText;
      hr = BinaryVariantToString(irValue, lText);
      if (FAILED(hr)) return hr;
      return irArchive.WriteString(lText.c_str());
    }
    case VT_ARRAY | VT_VARIANT: {
      SAFEARRAY* lpArray = irValue.parray;
      if (lpArray == nullptr || SafeArrayGetDim(lpArray) != 2)
        return hReport(QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR",
                       "WriteTextStream: unsupported variant array. Dim <> 2");
      LONG lBounds[4] = {0, 0, 0, 0};
      SafeArrayGetLBound(lpArray, 1, &lBounds[0]);
      SafeArrayGetUBound(lpArray, 1, &lBounds[1]);
      SafeArrayGetLBound(lpArray, 2, &lBounds[2]);
      SafeArrayGetUBound(lpArray, 2, &lBounds[3]);
      for (LONG lBound : lBounds) {
        hr = irArchive.WriteLong(lBound);
        if (FAILED(hr)) return hr;
      }
      const unsigned long long lCount =
          static_cast<unsigned long long>(lpArray->rgsabound[0].cElements) * lpArray->rgsabound[1].cElements;
      void* lpData = nullptr;
      hr = SafeArrayAccessData(lpArray, &lpData);
      if (FAILED(hr)) return hr;
      const VARIANT* lpElements = static_cast<const VARIANT*>(lpData);
      for (unsigned long long i = 0; i < lCount && SUCCEEDED(hr); ++i) hr = irArchive.WriteVariant(lpElements[i]);
      SafeArrayUnaccessData(lpArray);
      return hr;
    }
    default:
      return hReport(QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR", "WriteTextStream: unsupported variant type");
  }
}

}  // namespace QRVSerialize
