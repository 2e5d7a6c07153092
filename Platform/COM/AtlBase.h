// Smart pointers, string and variant wrappers, critical sections and thread
// models of the component templates.
#pragma once

#include <cassert>
#include <type_traits>

#include "COM/OleAuto.h"
#include "COM/Registry.h"
#include "COM/Unknwn.h"

namespace KSynch {
class CriticalSection;
}

// Sets the calling thread's error information: interface id, the program id of
// clsid as the source (when one is registered) and the description. Answers
// hRes, or DISP_E_EXCEPTION when hRes is 0.
QRV_EXPORT HRESULT AtlSetErrorInfo(const CLSID& clsid, LPCOLESTR lpszDesc, DWORD dwHelpID, LPCOLESTR lpszHelpFile,
                                   const IID& iid, HRESULT hRes, void* hInst);

// ---------------------------------------------------------------------------
// Critical sections and thread models

// A recursive critical section that exists from construction to destruction,
// created with the lock-stack category the synchronisation library checks.
class QRV_EXPORT CComAutoCriticalSection {
 public:
  explicit CComAutoCriticalSection(int iLockStackCategory = -1);
  ~CComAutoCriticalSection();
  CComAutoCriticalSection(const CComAutoCriticalSection&) = delete;
  CComAutoCriticalSection& operator=(const CComAutoCriticalSection&) = delete;

  void Lock();
  void Unlock();
  KSynch::CriticalSection* GetSection() const { return mpSection; }

 private:
  KSynch::CriticalSection* mpSection;
};

// The critical section of single-threaded objects: no lock at all.
class CComFakeCriticalSection {
 public:
  explicit CComFakeCriticalSection(int = -1) noexcept {}
  void Lock() noexcept {}
  void Unlock() noexcept {}
};

// Holds a critical section (anything with Lock and Unlock) for one scope.
template <class TLock>
class CComCritSecLock {
 public:
  explicit CComCritSecLock(TLock& irLock, bool iInitialLock = true) : mrLock(irLock), mbLocked(false) {
    if (iInitialLock) Lock();
  }
  ~CComCritSecLock() {
    if (mbLocked) mrLock.Unlock();
  }
  CComCritSecLock(const CComCritSecLock&) = delete;
  CComCritSecLock& operator=(const CComCritSecLock&) = delete;

  HRESULT Lock() {
    if (!mbLocked) {
      mrLock.Lock();
      mbLocked = true;
    }
    return S_OK;
  }
  void Unlock() {
    if (mbLocked) {
      mrLock.Unlock();
      mbLocked = false;
    }
  }

 private:
  TLock& mrLock;
  bool mbLocked;
};

class CComMultiThreadModel {
 public:
  static ULONG Increment(LONG* p) noexcept { return static_cast<ULONG>(__atomic_add_fetch(p, 1, __ATOMIC_ACQ_REL)); }
  static ULONG Decrement(LONG* p) noexcept { return static_cast<ULONG>(__atomic_sub_fetch(p, 1, __ATOMIC_ACQ_REL)); }
  typedef CComAutoCriticalSection AutoCriticalSection;
  typedef CComAutoCriticalSection CriticalSection;
};

class CComSingleThreadModel {
 public:
  static ULONG Increment(LONG* p) noexcept { return static_cast<ULONG>(++(*p)); }
  static ULONG Decrement(LONG* p) noexcept { return static_cast<ULONG>(--(*p)); }
  typedef CComFakeCriticalSection AutoCriticalSection;
  typedef CComFakeCriticalSection CriticalSection;
};

// ---------------------------------------------------------------------------
// Smart pointers

template <class T>
class CComPtr {
 public:
  typedef T _PtrClass;

  CComPtr() noexcept : p(nullptr) {}
  CComPtr(T* lp) noexcept : p(lp) {
    if (p) p->AddRef();
  }
  CComPtr(const CComPtr<T>& lp) noexcept : CComPtr(lp.p) {}
  CComPtr(CComPtr<T>&& lp) noexcept : p(lp.p) { lp.p = nullptr; }
  ~CComPtr() {
    if (p) p->Release();
  }

  T* operator=(T* lp) noexcept {
    // Reference the new pointer first: assigning the pointer already held must
    // not release the last reference.
    if (lp) lp->AddRef();
    T* pOld = p;
    p = lp;
    if (pOld) pOld->Release();
    return p;
  }
  T* operator=(const CComPtr<T>& lp) noexcept { return *this = lp.p; }
  CComPtr<T>& operator=(CComPtr<T>&& lp) noexcept {
    if (this != __builtin_addressof(lp)) {
      T* pOld = p;
      p = lp.p;
      lp.p = nullptr;
      if (pOld) pOld->Release();
    }
    return *this;
  }

  operator T*() const noexcept { return p; }
  T& operator*() const noexcept { return *p; }
  T* operator->() const noexcept { return p; }
  // For out parameters only: the pointer must be empty.
  T** operator&() noexcept {
    assert(p == nullptr);
    return &p;
  }
  bool operator!() const noexcept { return p == nullptr; }
  bool operator<(T* pT) const noexcept { return p < pT; }
  bool operator==(T* pT) const noexcept { return p == pT; }
  bool operator==(const CComPtr<T>& pT) const noexcept { return p == pT.p; }

  void Release() noexcept {
    T* pTemp = p;
    if (pTemp) {
      p = nullptr;
      pTemp->Release();
    }
  }
  // Takes over a reference; the one held before is released.
  void Attach(T* p2) noexcept {
    T* pOld = p;
    p = p2;
    if (pOld) pOld->Release();
  }
  T* Detach() noexcept {
    T* pt = p;
    p = nullptr;
    return pt;
  }
  HRESULT CopyTo(T** ppT) const noexcept {
    if (ppT == nullptr) return E_POINTER;
    *ppT = p;
    if (p) p->AddRef();
    return S_OK;
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) const {
    if (pp == nullptr) return E_POINTER;
    *pp = nullptr;
    if (p == nullptr) return E_POINTER;
    return p->QueryInterface(qrv_iid_of<Q>::value(), reinterpret_cast<void**>(pp));
  }
  // Whether both pointers reach the same object (compared by IUnknown identity).
  bool IsEqualObject(IUnknown* pOther) const {
    if (p == nullptr && pOther == nullptr) return true;
    if (p == nullptr || pOther == nullptr) return false;
    IUnknown* pUnk1 = nullptr;
    IUnknown* pUnk2 = nullptr;
    p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnk1));
    pOther->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnk2));
    bool bEqual = pUnk1 != nullptr && pUnk1 == pUnk2;
    if (pUnk1) pUnk1->Release();
    if (pUnk2) pUnk2->Release();
    return bEqual;
  }
  HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) {
    assert(p == nullptr);
    return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, qrv_iid_of<T>::value(), reinterpret_cast<void**>(&p));
  }

  T* p;
};

// A smart pointer that queries what it is given for its interface. The id
// comes from piid when given, else from the interface-id trait of T.
template <class T, const IID* piid = nullptr>
class CComQIPtr : public CComPtr<T> {
 public:
  CComQIPtr() noexcept {}
  CComQIPtr(T* lp) noexcept : CComPtr<T>(lp) {}
  CComQIPtr(const CComQIPtr<T, piid>& lp) noexcept : CComPtr<T>(lp.p) {}
  CComQIPtr(CComQIPtr<T, piid>&& lp) noexcept : CComPtr<T>(static_cast<CComPtr<T>&&>(lp)) {}
  CComQIPtr(IUnknown* lp)
    requires(!std::is_same_v<T, IUnknown>)
  {
    if (lp) lp->QueryInterface(hIid(), reinterpret_cast<void**>(&this->p));
  }

  T* operator=(T* lp) noexcept { return CComPtr<T>::operator=(lp); }
  T* operator=(const CComQIPtr<T, piid>& lp) noexcept { return CComPtr<T>::operator=(lp.p); }
  T* operator=(IUnknown* lp)
    requires(!std::is_same_v<T, IUnknown>)
  {
    T* pNew = nullptr;
    if (lp) lp->QueryInterface(hIid(), reinterpret_cast<void**>(&pNew));
    this->Attach(pNew);
    return this->p;
  }

 private:
  static const IID& hIid() {
    if constexpr (piid != nullptr)
      return *piid;
    else
      return qrv_iid_of<T>::value();
  }
};

// ---------------------------------------------------------------------------
// BSTR wrapper: owns m_str.

class QRV_EXPORT CComBSTR {
 public:
  CComBSTR() noexcept : m_str(nullptr) {}
  // nSize characters, all zero.
  explicit CComBSTR(int nSize);
  CComBSTR(int nSize, LPCOLESTR sz);
  CComBSTR(LPCOLESTR pSrc);
  CComBSTR(const CComBSTR& src);
  CComBSTR(CComBSTR&& src) noexcept : m_str(src.m_str) { src.m_str = nullptr; }
  ~CComBSTR();

  CComBSTR& operator=(const CComBSTR& src);
  CComBSTR& operator=(CComBSTR&& src) noexcept;
  CComBSTR& operator=(LPCOLESTR pSrc);

  operator BSTR() const noexcept { return m_str; }
  // For out parameters only: the string must be empty.
  BSTR* operator&() noexcept {
    assert(m_str == nullptr);
    return &m_str;
  }
  bool operator!() const noexcept { return m_str == nullptr; }

  unsigned int Length() const noexcept;
  unsigned int ByteLength() const noexcept;
  // A new copy (embedded NULs kept); null when empty.
  BSTR Copy() const;
  HRESULT CopyTo(BSTR* pbstr) const;
  // Copies another BSTR, embedded NULs included.
  HRESULT AssignBSTR(const BSTR bstrSrc);
  void Attach(BSTR src) noexcept;
  BSTR Detach() noexcept {
    BSTR s = m_str;
    m_str = nullptr;
    return s;
  }
  void Empty() noexcept;

  HRESULT Append(const CComBSTR& bstrSrc);
  HRESULT Append(LPCOLESTR lpsz);
  HRESULT Append(LPCOLESTR lpsz, int nLen);
  HRESULT Append(OLECHAR ch);
  HRESULT AppendBSTR(BSTR p);
  CComBSTR& operator+=(const CComBSTR& bstrSrc);
  CComBSTR& operator+=(LPCOLESTR pszSrc);

  // Compares the whole length, embedded NULs included; null equals "".
  bool operator==(const CComBSTR& bstrSrc) const noexcept;
  bool operator==(LPCOLESTR pszSrc) const noexcept;
  bool operator<(const CComBSTR& bstrSrc) const noexcept;

  BSTR m_str;
};

// ---------------------------------------------------------------------------
// VARIANT wrapper: clears itself when it goes.

class QRV_EXPORT CComVariant : public tagVARIANT {
 public:
  CComVariant() noexcept { vt = VT_EMPTY; }
  CComVariant(const VARIANT& varSrc);
  CComVariant(const CComVariant& varSrc);
  CComVariant(CComVariant&& varSrc) noexcept;
  CComVariant(LPCOLESTR lpszSrc);
  CComVariant(bool bSrc);
  CComVariant(CHAR cSrc);
  CComVariant(BYTE nSrc);
  CComVariant(short nSrc);
  CComVariant(unsigned short nSrc);
  // vtSrc may be VT_I4, VT_INT or VT_ERROR.
  CComVariant(int nSrc, VARTYPE vtSrc = VT_I4);
  // vtSrc may be VT_UI4 or VT_UINT.
  CComVariant(unsigned int nSrc, VARTYPE vtSrc = VT_UI4);
  CComVariant(long nSrc);
  CComVariant(unsigned long nSrc);
  CComVariant(long long nSrc);
  CComVariant(unsigned long long nSrc);
  CComVariant(float fltSrc);
  // vtSrc may be VT_R8 or VT_DATE.
  CComVariant(double dblSrc, VARTYPE vtSrc = VT_R8);
  CComVariant(CY cySrc);
  CComVariant(IDispatch* pSrc);
  CComVariant(IUnknown* pSrc);
  // A deep copy of the array, typed VT_ARRAY | its element type.
  CComVariant(const SAFEARRAY* pSrc);
  ~CComVariant();

  CComVariant& operator=(const CComVariant& varSrc);
  CComVariant& operator=(CComVariant&& varSrc) noexcept;
  CComVariant& operator=(const VARIANT& varSrc);
  template <class V>
  CComVariant& operator=(const V& iValue) {
    CComVariant varNew(iValue);
    hSwap(varNew);
    return *this;
  }

  // Same type and value (strings by content, interfaces by pointer).
  bool operator==(const VARIANT& varSrc) const noexcept;
  bool operator==(const CComVariant& varSrc) const noexcept { return operator==(static_cast<const VARIANT&>(varSrc)); }
  bool operator!=(const VARIANT& varSrc) const noexcept { return !operator==(varSrc); }

  HRESULT Clear() { return VariantClear(this); }
  HRESULT Copy(const VARIANT* pSrc) { return VariantCopy(this, pSrc); }
  // Takes over *pSrc, which is left empty.
  HRESULT Attach(VARIANT* pSrc);
  // Moves the value into *pDest (cleared first); this variant is left empty.
  HRESULT Detach(VARIANT* pDest);
  // Converts pSrc (this variant when null) into this variant.
  HRESULT ChangeType(VARTYPE vtNew, const VARIANT* pSrc = nullptr);

 private:
  void hSwap(CComVariant& ioOther) noexcept;
};
