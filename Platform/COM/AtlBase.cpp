// Non-template parts of the component templates.
#include <cstring>
#include <cwchar>

#include "COM/AtlBase.h"
#include "COM/AtlCom.h"
#include "KSynch/CriticalSection.h"

// ---------------------------------------------------------------------------
// CComAutoCriticalSection

CComAutoCriticalSection::CComAutoCriticalSection(int iLockStackCategory)
    : mpSection(KSynch::CreateCriticalSection(iLockStackCategory)) {}

CComAutoCriticalSection::~CComAutoCriticalSection() { delete mpSection; }

void CComAutoCriticalSection::Lock() { mpSection->Lock(); }

void CComAutoCriticalSection::Unlock() { mpSection->Unlock(); }

// ---------------------------------------------------------------------------
// CComObjectRootBase

IUnknown* CComObjectRootBase::_RawUnknown(void* pThis, const _ATL_INTMAP_ENTRY* pEntries) {
  if (pEntries == nullptr || pEntries->pfnGet == nullptr) return nullptr;
  if (pEntries->pFunc == nullptr) return static_cast<IUnknown*>(pEntries->pfnGet(pThis));
  // A map that starts with its base map answers the base map's first entry.
  if (pEntries->pFunc == &CComObjectRootBase::_Chain)
    return _RawUnknown(pEntries->pfnGet(pThis), pEntries->pfnChain());
  return nullptr;
}

HRESULT CComObjectRootBase::InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries, REFIID iid,
                                                   void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (pThis == nullptr || pEntries == nullptr) return E_NOINTERFACE;
  if (InlineIsEqualUnknown(iid)) {
    IUnknown* pUnk = _RawUnknown(pThis, pEntries);
    if (pUnk == nullptr) return E_NOINTERFACE;
    pUnk->AddRef();
    *ppvObject = pUnk;
    return S_OK;
  }
  for (const _ATL_INTMAP_ENTRY* pEntry = pEntries; pEntry->pfnGet != nullptr; ++pEntry) {
    bool bBlind = pEntry->piid == nullptr;
    if (!bBlind && !InlineIsEqualGUID(*pEntry->piid, iid)) continue;
    if (pEntry->pFunc == nullptr) {
      IUnknown* pUnk = static_cast<IUnknown*>(pEntry->pfnGet(pThis));
      pUnk->AddRef();
      *ppvObject = pUnk;
      return S_OK;
    }
    HRESULT hr = pEntry->pFunc(pThis, iid, ppvObject, pEntry);
    // A chain that finds nothing lets the lookup go on; a named entry decides.
    if (hr == S_OK || (!bBlind && FAILED(hr))) return hr;
    *ppvObject = nullptr;
  }
  return E_NOINTERFACE;
}

HRESULT CComObjectRootBase::_Delegate(void* pThis, REFIID iid, void** ppvObject, const _ATL_INTMAP_ENTRY* pEntry) {
  IUnknown* pUnk = static_cast<IUnknown*>(pEntry->pfnGet(pThis));
  if (pUnk == nullptr) return E_NOINTERFACE;
  return pUnk->QueryInterface(iid, ppvObject);
}

HRESULT CComObjectRootBase::_Chain(void* pThis, REFIID iid, void** ppvObject, const _ATL_INTMAP_ENTRY* pEntry) {
  return InternalQueryInterface(pEntry->pfnGet(pThis), pEntry->pfnChain(), iid, ppvObject);
}

// ---------------------------------------------------------------------------
// CComBSTR

CComBSTR::CComBSTR(int nSize) : m_str(nSize > 0 ? SysAllocStringLen(nullptr, static_cast<UINT>(nSize)) : nullptr) {}

CComBSTR::CComBSTR(int nSize, LPCOLESTR sz) : m_str(nullptr) {
  if (nSize >= 0) m_str = SysAllocStringLen(sz, static_cast<UINT>(nSize));
}

CComBSTR::CComBSTR(LPCOLESTR pSrc) : m_str(SysAllocString(pSrc)) {}

CComBSTR::CComBSTR(const CComBSTR& src) : m_str(src.Copy()) {}

CComBSTR::~CComBSTR() { SysFreeString(m_str); }

CComBSTR& CComBSTR::operator=(const CComBSTR& src) {
  if (m_str != src.m_str) {
    BSTR bstrNew = src.Copy();
    SysFreeString(m_str);
    m_str = bstrNew;
  }
  return *this;
}

CComBSTR& CComBSTR::operator=(CComBSTR&& src) noexcept {
  if (this != __builtin_addressof(src)) {
    SysFreeString(m_str);
    m_str = src.m_str;
    src.m_str = nullptr;
  }
  return *this;
}

CComBSTR& CComBSTR::operator=(LPCOLESTR pSrc) {
  if (pSrc != m_str) {
    BSTR bstrNew = SysAllocString(pSrc);
    SysFreeString(m_str);
    m_str = bstrNew;
  }
  return *this;
}

unsigned int CComBSTR::Length() const noexcept { return SysStringLen(m_str); }

unsigned int CComBSTR::ByteLength() const noexcept { return SysStringByteLen(m_str); }

BSTR CComBSTR::Copy() const {
  if (m_str == nullptr) return nullptr;
  return SysAllocStringByteLen(reinterpret_cast<const char*>(m_str), SysStringByteLen(m_str));
}

HRESULT CComBSTR::CopyTo(BSTR* pbstr) const {
  if (pbstr == nullptr) return E_POINTER;
  *pbstr = Copy();
  return (*pbstr == nullptr && m_str != nullptr) ? E_OUTOFMEMORY : S_OK;
}

HRESULT CComBSTR::AssignBSTR(const BSTR bstrSrc) {
  if (bstrSrc == m_str) return S_OK;
  BSTR bstrNew = nullptr;
  if (bstrSrc != nullptr) {
    bstrNew = SysAllocStringByteLen(reinterpret_cast<const char*>(bstrSrc), SysStringByteLen(bstrSrc));
    if (bstrNew == nullptr) return E_OUTOFMEMORY;
  }
  SysFreeString(m_str);
  m_str = bstrNew;
  return S_OK;
}

void CComBSTR::Attach(BSTR src) noexcept {
  if (m_str != src) {
    SysFreeString(m_str);
    m_str = src;
  }
}

void CComBSTR::Empty() noexcept {
  SysFreeString(m_str);
  m_str = nullptr;
}

HRESULT CComBSTR::Append(LPCOLESTR lpsz, int nLen) {
  if (nLen < 0) return E_INVALIDARG;
  if (lpsz == nullptr && nLen != 0) return E_INVALIDARG;
  UINT nOld = Length();
  if (static_cast<unsigned long long>(nOld) + static_cast<unsigned>(nLen) > UINT_MAX / sizeof(OLECHAR))
    return E_OUTOFMEMORY;
  BSTR bstrNew = SysAllocStringLen(nullptr, nOld + static_cast<UINT>(nLen));
  if (bstrNew == nullptr) return E_OUTOFMEMORY;
  if (nOld != 0) std::memcpy(bstrNew, m_str, nOld * sizeof(OLECHAR));
  if (nLen != 0) std::memcpy(bstrNew + nOld, lpsz, static_cast<size_t>(nLen) * sizeof(OLECHAR));
  SysFreeString(m_str);
  m_str = bstrNew;
  return S_OK;
}

HRESULT CComBSTR::Append(const CComBSTR& bstrSrc) { return AppendBSTR(bstrSrc.m_str); }

HRESULT CComBSTR::Append(LPCOLESTR lpsz) {
  if (lpsz == nullptr) return S_OK;
  size_t n = std::wcslen(lpsz);
  if (n > static_cast<size_t>(INT_MAX)) return E_OUTOFMEMORY;
  return Append(lpsz, static_cast<int>(n));
}

HRESULT CComBSTR::Append(OLECHAR ch) { return Append(&ch, 1); }

HRESULT CComBSTR::AppendBSTR(BSTR p) {
  if (p == nullptr) return S_OK;
  UINT n = SysStringLen(p);
  if (n > static_cast<UINT>(INT_MAX)) return E_OUTOFMEMORY;
  // p may be this string: Append copies before it frees.
  return Append(p, static_cast<int>(n));
}

CComBSTR& CComBSTR::operator+=(const CComBSTR& bstrSrc) {
  AppendBSTR(bstrSrc.m_str);
  return *this;
}

CComBSTR& CComBSTR::operator+=(LPCOLESTR pszSrc) {
  Append(pszSrc);
  return *this;
}

bool CComBSTR::operator==(const CComBSTR& bstrSrc) const noexcept {
  UINT n = Length();
  return n == bstrSrc.Length() && (n == 0 || std::wmemcmp(m_str, bstrSrc.m_str, n) == 0);
}

bool CComBSTR::operator==(LPCOLESTR pszSrc) const noexcept {
  size_t nOther = pszSrc != nullptr ? std::wcslen(pszSrc) : 0;
  UINT n = Length();
  return n == nOther && (n == 0 || std::wmemcmp(m_str, pszSrc, n) == 0);
}

bool CComBSTR::operator<(const CComBSTR& bstrSrc) const noexcept {
  UINT n1 = Length(), n2 = bstrSrc.Length();
  UINT n = n1 < n2 ? n1 : n2;
  int nCompare = n == 0 ? 0 : std::wmemcmp(m_str, bstrSrc.m_str, n);
  return nCompare < 0 || (nCompare == 0 && n1 < n2);
}

// ---------------------------------------------------------------------------
// CComVariant

namespace {

// Records a failed copy the way the wrapper reports it: VT_ERROR with the code.
void hSetError(VARIANT& orVariant, HRESULT iHr) {
  orVariant.vt = VT_ERROR;
  orVariant.scode = iHr;
}

}  // namespace

CComVariant::CComVariant(const VARIANT& varSrc) {
  vt = VT_EMPTY;
  HRESULT hr = VariantCopy(this, &varSrc);
  if (FAILED(hr)) hSetError(*this, hr);
}

CComVariant::CComVariant(const CComVariant& varSrc) : CComVariant(static_cast<const VARIANT&>(varSrc)) {}

CComVariant::CComVariant(CComVariant&& varSrc) noexcept {
  std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), static_cast<const VARIANT*>(&varSrc), sizeof(VARIANT));
  varSrc.vt = VT_EMPTY;
}

CComVariant::CComVariant(LPCOLESTR lpszSrc) {
  vt = VT_BSTR;
  bstrVal = SysAllocString(lpszSrc);
  if (bstrVal == nullptr && lpszSrc != nullptr) hSetError(*this, E_OUTOFMEMORY);
}

CComVariant::CComVariant(bool bSrc) {
  vt = VT_BOOL;
  boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(CHAR cSrc) {
  vt = VT_I1;
  cVal = cSrc;
}

CComVariant::CComVariant(BYTE nSrc) {
  vt = VT_UI1;
  bVal = nSrc;
}

CComVariant::CComVariant(short nSrc) {
  vt = VT_I2;
  iVal = nSrc;
}

CComVariant::CComVariant(unsigned short nSrc) {
  vt = VT_UI2;
  uiVal = nSrc;
}

CComVariant::CComVariant(int nSrc, VARTYPE vtSrc) {
  vt = (vtSrc == VT_INT || vtSrc == VT_ERROR) ? vtSrc : VARTYPE(VT_I4);
  lVal = nSrc;
}

CComVariant::CComVariant(unsigned int nSrc, VARTYPE vtSrc) {
  vt = vtSrc == VT_UINT ? vtSrc : VARTYPE(VT_UI4);
  ulVal = nSrc;
}

CComVariant::CComVariant(long nSrc) {
  vt = VT_I8;
  llVal = nSrc;
}

CComVariant::CComVariant(unsigned long nSrc) {
  vt = VT_UI8;
  ullVal = nSrc;
}

CComVariant::CComVariant(long long nSrc) {
  vt = VT_I8;
  llVal = nSrc;
}

CComVariant::CComVariant(unsigned long long nSrc) {
  vt = VT_UI8;
  ullVal = nSrc;
}

CComVariant::CComVariant(float fltSrc) {
  vt = VT_R4;
  fltVal = fltSrc;
}

CComVariant::CComVariant(double dblSrc, VARTYPE vtSrc) {
  vt = vtSrc == VT_DATE ? vtSrc : VARTYPE(VT_R8);
  dblVal = dblSrc;
}

CComVariant::CComVariant(CY cySrc) {
  vt = VT_CY;
  cyVal = cySrc;
}

CComVariant::CComVariant(IDispatch* pSrc) {
  vt = VT_DISPATCH;
  pdispVal = pSrc;
  if (pSrc != nullptr) pSrc->AddRef();
}

CComVariant::CComVariant(IUnknown* pSrc) {
  vt = VT_UNKNOWN;
  punkVal = pSrc;
  if (pSrc != nullptr) pSrc->AddRef();
}

CComVariant::CComVariant(const SAFEARRAY* pSrc) {
  vt = VT_EMPTY;
  VARTYPE vtElement = VT_EMPTY;
  SAFEARRAY* psaCopy = nullptr;
  HRESULT hr = pSrc != nullptr ? SafeArrayGetVartype(const_cast<SAFEARRAY*>(pSrc), &vtElement) : E_INVALIDARG;
  if (SUCCEEDED(hr)) hr = SafeArrayCopy(const_cast<SAFEARRAY*>(pSrc), &psaCopy);
  if (FAILED(hr)) {
    hSetError(*this, hr);
    return;
  }
  vt = static_cast<VARTYPE>(VT_ARRAY | vtElement);
  parray = psaCopy;
}

CComVariant::~CComVariant() { VariantClear(this); }

CComVariant& CComVariant::operator=(const CComVariant& varSrc) { return *this = static_cast<const VARIANT&>(varSrc); }

CComVariant& CComVariant::operator=(CComVariant&& varSrc) noexcept {
  if (this != &varSrc) {
    VariantClear(this);
    std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), static_cast<const VARIANT*>(&varSrc),
                sizeof(VARIANT));
    varSrc.vt = VT_EMPTY;
  }
  return *this;
}

CComVariant& CComVariant::operator=(const VARIANT& varSrc) {
  if (static_cast<const VARIANT*>(this) != &varSrc) {
    HRESULT hr = VariantCopy(this, &varSrc);
    if (FAILED(hr)) {
      VariantClear(this);
      hSetError(*this, hr);
    }
  }
  return *this;
}

bool CComVariant::operator==(const VARIANT& varSrc) const noexcept {
  if (static_cast<const VARIANT*>(this) == &varSrc) return true;
  if (vt != varSrc.vt) return false;
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_BSTR: {
      UINT n = SysStringByteLen(bstrVal);
      return n == SysStringByteLen(varSrc.bstrVal) && (n == 0 || std::memcmp(bstrVal, varSrc.bstrVal, n) == 0);
    }
    case VT_I1:
    case VT_UI1:
      return bVal == varSrc.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return iVal == varSrc.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return lVal == varSrc.lVal;
    case VT_R4:
      return fltVal == varSrc.fltVal;
    case VT_R8:
    case VT_DATE:
      return dblVal == varSrc.dblVal;
    case VT_DECIMAL:
      return std::memcmp(&decVal, &varSrc.decVal, sizeof(DECIMAL)) == 0;
    default:
      // 64-bit values, currency, interfaces, arrays and references: the bits.
      return llVal == varSrc.llVal;
  }
}

HRESULT CComVariant::Attach(VARIANT* pSrc) {
  if (pSrc == nullptr) return E_INVALIDARG;
  if (pSrc == static_cast<VARIANT*>(this)) return S_OK;
  HRESULT hr = Clear();
  if (FAILED(hr)) return hr;
  std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), pSrc, sizeof(VARIANT));
  pSrc->vt = VT_EMPTY;
  return S_OK;
}

HRESULT CComVariant::Detach(VARIANT* pDest) {
  if (pDest == nullptr) return E_POINTER;
  if (pDest == static_cast<VARIANT*>(this)) return S_OK;
  HRESULT hr = VariantClear(pDest);
  if (FAILED(hr)) return hr;
  std::memcpy(static_cast<void*>(pDest), static_cast<VARIANT*>(this), sizeof(VARIANT));
  vt = VT_EMPTY;
  return S_OK;
}

HRESULT CComVariant::ChangeType(VARTYPE vtNew, const VARIANT* pSrc) {
  return VariantChangeType(this, pSrc != nullptr ? pSrc : this, 0, vtNew);
}

void CComVariant::hSwap(CComVariant& ioOther) noexcept {
  VARIANT varTemp;
  std::memcpy(static_cast<void*>(&varTemp), static_cast<VARIANT*>(this), sizeof(VARIANT));
  std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), static_cast<VARIANT*>(&ioOther), sizeof(VARIANT));
  std::memcpy(static_cast<void*>(static_cast<VARIANT*>(&ioOther)), &varTemp, sizeof(VARIANT));
}
