// SAFEARRAY: descriptor with bounds, element data owned by the array.
#include <cstdlib>
#include <cstring>

#include "COM/OleAuto.h"
#include "COM/Unknwn.h"
#include "COM/VariantHelpers.h"

using namespace QrvCom;

namespace {

// The descriptor is preceded by a small header that records the element type
// in its last four bytes, just before the descriptor.
constexpr size_t kHeader = 16;

size_t hDescriptorSize(UINT iDims) { return sizeof(SAFEARRAY) + (iDims - 1) * sizeof(SAFEARRAYBOUND); }

void hSetVartype(SAFEARRAY* ipArray, VARTYPE iVt) {
  DWORD nVt = iVt;
  std::memcpy(reinterpret_cast<char*>(ipArray) - sizeof(DWORD), &nVt, sizeof(DWORD));
}

VARTYPE hGetVartype(const SAFEARRAY* ipArray) {
  DWORD nVt = 0;
  std::memcpy(&nVt, reinterpret_cast<const char*>(ipArray) - sizeof(DWORD), sizeof(DWORD));
  return static_cast<VARTYPE>(nVt);
}

// The bound of dimension iDim (1-based).
SAFEARRAYBOUND& hBound(SAFEARRAY* ipArray, UINT iDim) { return ipArray->rgsabound[ipArray->cDims - iDim]; }

bool hElementCount(const SAFEARRAY* ipArray, size_t& orCount) {
  size_t nCount = 1;
  for (UINT i = 0; i < ipArray->cDims; ++i) {
    size_t n = ipArray->rgsabound[i].cElements;
    if (n != 0 && nCount > SIZE_MAX / n) return false;
    nCount *= n;
  }
  orCount = nCount;
  return true;
}

// Releases what elements [iFirst, iLast) own.
void hDestroyElements(SAFEARRAY* ipArray, size_t iFirst, size_t iLast) {
  char* pData = static_cast<char*>(ipArray->pvData);
  if (pData == nullptr) return;
  for (size_t i = iFirst; i < iLast; ++i) {
    void* pElement = pData + i * ipArray->cbElements;
    if (ipArray->fFeatures & FADF_BSTR) {
      BSTR* pBstr = static_cast<BSTR*>(pElement);
      SysFreeString(*pBstr);
      *pBstr = nullptr;
    } else if (ipArray->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      IUnknown** ppUnk = static_cast<IUnknown**>(pElement);
      IUnknown* pUnk = *ppUnk;
      *ppUnk = nullptr;
      if (pUnk != nullptr) pUnk->Release();
    } else if (ipArray->fFeatures & FADF_VARIANT) {
      VariantClear(static_cast<VARIANT*>(pElement));
    }
  }
}

// Copies one element into uninitialised storage.
HRESULT hCopyElement(const SAFEARRAY* ipArray, void* opDest, const void* ipSrc) {
  if (ipArray->fFeatures & FADF_BSTR) return hCopyBstr(*static_cast<const BSTR*>(ipSrc), static_cast<BSTR*>(opDest));
  if (ipArray->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    IUnknown* pUnk = *static_cast<IUnknown* const*>(ipSrc);
    if (pUnk != nullptr) pUnk->AddRef();
    *static_cast<IUnknown**>(opDest) = pUnk;
    return S_OK;
  }
  if (ipArray->fFeatures & FADF_VARIANT) return hDeepCopy(static_cast<VARIANT*>(opDest), static_cast<const VARIANT*>(ipSrc));
  std::memcpy(opDest, ipSrc, ipArray->cbElements);
  return S_OK;
}

// The element at rgIndices (rgIndices[i] indexes dimension i + 1; the first
// dimension varies fastest).
HRESULT hElement(SAFEARRAY* ipArray, const LONG* rgIndices, void** oppElement) {
  size_t nOffset = 0;
  size_t nStride = 1;
  for (UINT nDim = 1; nDim <= ipArray->cDims; ++nDim) {
    const SAFEARRAYBOUND& rBound = hBound(ipArray, nDim);
    long long nIndex = static_cast<long long>(rgIndices[nDim - 1]) - rBound.lLbound;
    if (nIndex < 0 || nIndex >= static_cast<long long>(rBound.cElements)) return DISP_E_BADINDEX;
    nOffset += static_cast<size_t>(nIndex) * nStride;
    nStride *= rBound.cElements;
  }
  *oppElement = static_cast<char*>(ipArray->pvData) + nOffset * ipArray->cbElements;
  return S_OK;
}

USHORT hFeatures(VARTYPE iVt) {
  switch (iVt) {
    case VT_BSTR:
      return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
      return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
      return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
      return FADF_HAVEVARTYPE;
  }
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  ULONG nElementSize = 0;
  if (cDims == 0 || cDims > 0xFFFF || rgsabound == nullptr || !hArrayElementSize(vt, nElementSize)) return nullptr;
  char* pBlock = static_cast<char*>(std::calloc(1, kHeader + hDescriptorSize(cDims)));
  if (pBlock == nullptr) return nullptr;
  SAFEARRAY* psa = reinterpret_cast<SAFEARRAY*>(pBlock + kHeader);
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = hFeatures(vt);
  psa->cbElements = nElementSize;
  for (UINT i = 0; i < cDims; ++i) psa->rgsabound[cDims - 1 - i] = rgsabound[i];
  hSetVartype(psa, vt);
  size_t nCount = 0;
  if (!hElementCount(psa, nCount) || nCount > SIZE_MAX / nElementSize) {
    std::free(pBlock);
    return nullptr;
  }
  // Zeroed data: empty strings, null interfaces and VT_EMPTY variants.
  psa->pvData = std::calloc(nCount == 0 ? 1 : nCount, nElementSize);
  if (psa->pvData == nullptr) {
    std::free(pBlock);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound = {cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) return S_OK;
  if (psa->cLocks != 0) return DISP_E_ARRAYISLOCKED;
  size_t nCount = 0;
  hElementCount(psa, nCount);
  hDestroyElements(psa, 0, nCount);
  std::free(psa->pvData);
  std::free(reinterpret_cast<char*>(psa) - kHeader);
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa != nullptr ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa != nullptr ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = hBound(psa, nDim).lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& rBound = hBound(psa, nDim);
  *plUbound = static_cast<LONG>(static_cast<long long>(rBound.lLbound) + rBound.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (psa == nullptr || rgIndices == nullptr || pv == nullptr) return E_INVALIDARG;
  void* pElement = nullptr;
  HRESULT hr = hElement(psa, rgIndices, &pElement);
  if (FAILED(hr)) return hr;
  ++psa->cLocks;
  hr = hCopyElement(psa, pv, pElement);
  --psa->cLocks;
  return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (psa == nullptr || rgIndices == nullptr) return E_INVALIDARG;
  bool bPointerValued = (psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH)) != 0;
  if (pv == nullptr && !bPointerValued) return E_INVALIDARG;
  void* pElement = nullptr;
  HRESULT hr = hElement(psa, rgIndices, &pElement);
  if (FAILED(hr)) return hr;
  ++psa->cLocks;
  if (psa->fFeatures & FADF_BSTR) {
    BSTR bstrNew = nullptr;
    hr = hCopyBstr(static_cast<BSTR>(pv), &bstrNew);
    if (SUCCEEDED(hr)) {
      SysFreeString(*static_cast<BSTR*>(pElement));
      *static_cast<BSTR*>(pElement) = bstrNew;
    }
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    IUnknown* pNew = static_cast<IUnknown*>(pv);
    if (pNew != nullptr) pNew->AddRef();
    IUnknown* pOld = *static_cast<IUnknown**>(pElement);
    *static_cast<IUnknown**>(pElement) = pNew;
    if (pOld != nullptr) pOld->Release();
  } else if (psa->fFeatures & FADF_VARIANT) {
    hr = VariantCopy(static_cast<VARIANT*>(pElement), static_cast<const VARIANT*>(pv));
  } else {
    std::memcpy(pElement, pv, psa->cbElements);
  }
  --psa->cLocks;
  return hr;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == UINT32_MAX) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(psa);
  *ppvData = SUCCEEDED(hr) ? psa->pvData : nullptr;
  return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (ppsaOut == nullptr) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (psa == nullptr) return S_OK;
  SAFEARRAYBOUND* pBounds = static_cast<SAFEARRAYBOUND*>(std::malloc(psa->cDims * sizeof(SAFEARRAYBOUND)));
  if (pBounds == nullptr) return E_OUTOFMEMORY;
  for (UINT nDim = 1; nDim <= psa->cDims; ++nDim) pBounds[nDim - 1] = hBound(psa, nDim);
  SAFEARRAY* psaCopy = SafeArrayCreate(hGetVartype(psa), psa->cDims, pBounds);
  std::free(pBounds);
  if (psaCopy == nullptr) return E_OUTOFMEMORY;
  size_t nCount = 0;
  hElementCount(psa, nCount);
  for (size_t i = 0; i < nCount; ++i) {
    size_t nOffset = i * psa->cbElements;
    HRESULT hr = hCopyElement(psa, static_cast<char*>(psaCopy->pvData) + nOffset,
                              static_cast<const char*>(psa->pvData) + nOffset);
    if (FAILED(hr)) {
      SafeArrayDestroy(psaCopy);
      return hr;
    }
  }
  *ppsaOut = psaCopy;
  return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (psa == nullptr || psaboundNew == nullptr) return E_INVALIDARG;
  if (psa->cLocks != 0 || (psa->fFeatures & FADF_FIXEDSIZE)) return DISP_E_ARRAYISLOCKED;
  // The last dimension varies slowest: its elements form the tail of the data.
  size_t nSlice = 1;
  for (UINT i = 1; i < psa->cDims; ++i) {
    size_t n = psa->rgsabound[i].cElements;
    if (n != 0 && nSlice > SIZE_MAX / n) return E_OUTOFMEMORY;
    nSlice *= n;
  }
  size_t nOld = nSlice * psa->rgsabound[0].cElements;
  if (psaboundNew->cElements != 0 && nSlice > SIZE_MAX / psaboundNew->cElements) return E_OUTOFMEMORY;
  size_t nNew = nSlice * psaboundNew->cElements;
  if (nNew != 0 && nNew > SIZE_MAX / psa->cbElements) return E_OUTOFMEMORY;
  if (nNew > nOld) {
    void* pData = std::realloc(psa->pvData, nNew * psa->cbElements);
    if (pData == nullptr) return E_OUTOFMEMORY;
    std::memset(static_cast<char*>(pData) + nOld * psa->cbElements, 0, (nNew - nOld) * psa->cbElements);
    psa->pvData = pData;
  } else if (nNew < nOld) {
    hDestroyElements(psa, nNew, nOld);
    void* pData = std::realloc(psa->pvData, (nNew == 0 ? 1 : nNew) * psa->cbElements);
    if (pData != nullptr) psa->pvData = pData;
  }
  psa->rgsabound[0] = *psaboundNew;
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (psa == nullptr || pvt == nullptr) return E_INVALIDARG;
  *pvt = hGetVartype(psa);
  return S_OK;
}
