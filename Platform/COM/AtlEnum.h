// Enumerator objects (IEnumVARIANT and alike) over a container or an array.
#pragma once

#include <utility>

#include "COM/AtlCom.h"

// Copy policies: how an enumerator hands out one element.
template <class T>
class _Copy {
 public:
  static HRESULT copy(T* p1, const T* p2) {
    *p1 = *p2;
    return S_OK;
  }
  static void init(T*) {}
  static void destroy(T*) {}
};

template <>
class _Copy<VARIANT> {
 public:
  // The destination is an out value: it is not cleared before the copy.
  static HRESULT copy(VARIANT* p1, const VARIANT* p2) {
    p1->vt = VT_EMPTY;
    return VariantCopy(p1, p2);
  }
  static void init(VARIANT* p) { p->vt = VT_EMPTY; }
  static void destroy(VARIANT* p) { VariantClear(p); }
};

// An enumerator over a container. Either it walks a container that another
// object keeps alive (Init with that object's unknown), or it takes the
// container over (Init with an rvalue). Clones share the container and keep
// this enumerator, or the keeper, alive.
template <class Base, const IID* piid, class T, class Copy, class CollType, class ThreadModel = CComMultiThreadModel>
class QRV_HIDDEN CComEnumOnSTL : public Base, public CComObjectRootEx<ThreadModel> {
 public:
  typedef CComEnumOnSTL<Base, piid, T, Copy, CollType, ThreadModel> _CComEnum;

  BEGIN_COM_MAP(_CComEnum)
  COM_INTERFACE_ENTRY_IID(*piid, Base)
  END_COM_MAP()

  HRESULT Init(IUnknown* pUnkForRelease, CollType& collection) {
    m_spUnk = pUnkForRelease;
    m_pcollection = &collection;
    m_iter = collection.begin();
    mbOwned = false;
    return S_OK;
  }
  HRESULT Init(CollType&& collection) {
    m_spUnk.Release();
    mOwned = std::move(collection);
    m_pcollection = &mOwned;
    m_iter = mOwned.begin();
    mbOwned = true;
    return S_OK;
  }

  HRESULT Next(ULONG celt, T* rgelt, ULONG* pceltFetched) override {
    if (pceltFetched != nullptr) *pceltFetched = 0;
    if (rgelt == nullptr || (celt > 1 && pceltFetched == nullptr)) return E_POINTER;
    if (m_pcollection == nullptr) return E_FAIL;
    ULONG nActual = 0;
    while (nActual < celt && m_iter != m_pcollection->end()) {
      HRESULT hr = Copy::copy(rgelt + nActual, &*m_iter);
      if (FAILED(hr)) {
        while (nActual > 0) Copy::destroy(rgelt + --nActual);
        return hr;
      }
      ++nActual;
      ++m_iter;
    }
    if (pceltFetched != nullptr) *pceltFetched = nActual;
    return nActual == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    if (m_pcollection == nullptr) return E_FAIL;
    while (celt > 0 && m_iter != m_pcollection->end()) {
      ++m_iter;
      --celt;
    }
    return celt == 0 ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    if (m_pcollection == nullptr) return E_FAIL;
    m_iter = m_pcollection->begin();
    return S_OK;
  }
  HRESULT Clone(Base** ppEnum) override {
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = nullptr;
    if (m_pcollection == nullptr) return E_FAIL;
    CComObject<_CComEnum>* p = nullptr;
    HRESULT hr = CComObject<_CComEnum>::CreateInstance(&p);
    if (FAILED(hr)) return hr;
    p->AddRef();
    // What this enumerator owns lives as long as this enumerator.
    IUnknown* pKeeper = mbOwned ? this->GetUnknown() : m_spUnk.p;
    p->Init(pKeeper, *m_pcollection);
    p->m_iter = m_iter;
    hr = p->QueryInterface(*piid, reinterpret_cast<void**>(ppEnum));
    p->Release();
    return hr;
  }

  CComPtr<IUnknown> m_spUnk;
  CollType* m_pcollection = nullptr;
  typename CollType::iterator m_iter{};

 private:
  CollType mOwned{};
  bool mbOwned = false;
};

enum CComEnumFlags { AtlFlagNoCopy = 0, AtlFlagTakeOwnership = 2, AtlFlagCopy = 3 };

// An enumerator over an array [begin, end). AtlFlagNoCopy walks an array kept
// alive by pUnk; AtlFlagTakeOwnership takes over an array allocated with
// new T[] (destroyed and deleted with the enumerator); AtlFlagCopy copies it.
template <class Base, const IID* piid, class T, class Copy, class ThreadModel = CComMultiThreadModel>
class QRV_HIDDEN CComEnum : public Base, public CComObjectRootEx<ThreadModel> {
 public:
  typedef CComEnum<Base, piid, T, Copy, ThreadModel> _CComEnum;

  BEGIN_COM_MAP(_CComEnum)
  COM_INTERFACE_ENTRY_IID(*piid, Base)
  END_COM_MAP()

  ~CComEnum() { hFree(); }

  HRESULT Init(T* begin, T* end, IUnknown* pUnk, CComEnumFlags flags = AtlFlagNoCopy) {
    if (begin == nullptr && end != nullptr) return E_POINTER;
    if (end < begin) return E_INVALIDARG;
    hFree();
    if (flags == AtlFlagCopy) {
      size_t n = static_cast<size_t>(end - begin);
      T* pCopy = new (std::nothrow) T[n == 0 ? 1 : n];
      if (pCopy == nullptr) return E_OUTOFMEMORY;
      for (size_t i = 0; i < n; ++i) {
        HRESULT hr = Copy::copy(pCopy + i, begin + i);
        if (FAILED(hr)) {
          while (i > 0) Copy::destroy(pCopy + --i);
          delete[] pCopy;
          return hr;
        }
      }
      m_begin = pCopy;
      m_end = pCopy + n;
      mbOwned = true;
    } else {
      m_begin = begin;
      m_end = end;
      mbOwned = (flags & AtlFlagTakeOwnership) != 0;
    }
    m_spUnk = pUnk;
    m_iter = m_begin;
    return S_OK;
  }

  HRESULT Next(ULONG celt, T* rgelt, ULONG* pceltFetched) override {
    if (pceltFetched != nullptr) *pceltFetched = 0;
    if (rgelt == nullptr || (celt > 1 && pceltFetched == nullptr)) return E_POINTER;
    ULONG nActual = 0;
    while (nActual < celt && m_iter != m_end) {
      HRESULT hr = Copy::copy(rgelt + nActual, m_iter);
      if (FAILED(hr)) {
        while (nActual > 0) Copy::destroy(rgelt + --nActual);
        return hr;
      }
      ++nActual;
      ++m_iter;
    }
    if (pceltFetched != nullptr) *pceltFetched = nActual;
    return nActual == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    size_t nLeft = static_cast<size_t>(m_end - m_iter);
    if (celt > nLeft) {
      m_iter = m_end;
      return S_FALSE;
    }
    m_iter += celt;
    return S_OK;
  }
  HRESULT Reset() override {
    m_iter = m_begin;
    return S_OK;
  }
  HRESULT Clone(Base** ppEnum) override {
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = nullptr;
    CComObject<_CComEnum>* p = nullptr;
    HRESULT hr = CComObject<_CComEnum>::CreateInstance(&p);
    if (FAILED(hr)) return hr;
    p->AddRef();
    // What this enumerator owns lives as long as this enumerator.
    IUnknown* pKeeper = mbOwned ? this->GetUnknown() : m_spUnk.p;
    p->Init(m_begin, m_end, pKeeper, AtlFlagNoCopy);
    p->m_iter = m_iter;
    hr = p->QueryInterface(*piid, reinterpret_cast<void**>(ppEnum));
    p->Release();
    return hr;
  }

  T* m_begin = nullptr;
  T* m_end = nullptr;
  T* m_iter = nullptr;
  CComPtr<IUnknown> m_spUnk;

 private:
  void hFree() {
    if (mbOwned && m_begin != nullptr) {
      for (T* p = m_begin; p != m_end; ++p) Copy::destroy(p);
      delete[] m_begin;
    }
    m_begin = m_end = m_iter = nullptr;
    mbOwned = false;
  }

  bool mbOwned = false;
};
