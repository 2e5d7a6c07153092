// Component templates: the object root, interface maps, objects with their
// reference counting, aggregation, creators, class factories and dispatch.
//
// Templates and classes that reach the module object (_Module) are hidden, so
// that every library instantiates its own copy bound to its own module.
#pragma once

#include <climits>
#include <cstddef>
#include <new>
#include <utility>

#include "COM/AtlBase.h"
#include "COM/AtlModule.h"
#include "KSynch/Atomic.h"

// ---------------------------------------------------------------------------
// Interface maps

struct _ATL_INTMAP_ENTRY;
typedef HRESULT (*_ATL_INTMAP_FUNC)(void* pThis, REFIID iid, void** ppvObject, const _ATL_INTMAP_ENTRY* pEntry);

// One entry of an interface map. pThis is always the class that declares the
// map. A plain entry (pFunc null) answers the interface pfnGet returns; an
// entry with pFunc delegates (aggregate) or continues in a base map (chain).
struct _ATL_INTMAP_ENTRY {
  const IID* piid;                         // null: any id (a chain)
  void* (*pfnGet)(void* pThis);            // null ends the map
  _ATL_INTMAP_FUNC pFunc;                  // null for a plain entry
  const _ATL_INTMAP_ENTRY* (*pfnChain)();  // the base class map of a chain
};

#define BEGIN_COM_MAP(x)                                                                   \
 public:                                                                                   \
  typedef x _ComMapClass;                                                                  \
  HRESULT _InternalQueryInterface(REFIID iid, void** ppvObject) {                          \
    return this->InternalQueryInterface(this, _GetEntries(), iid, ppvObject);              \
  }                                                                                        \
  IUnknown* _GetRawUnknown() { return CComObjectRootBase::_RawUnknown(this, _GetEntries()); } \
  IUnknown* GetUnknown() { return _GetRawUnknown(); }                                      \
  IUnknown* GetControllingUnknown() {                                                      \
    return this->m_pOuterUnknown != nullptr ? this->m_pOuterUnknown : GetUnknown();        \
  }                                                                                        \
  static const _ATL_INTMAP_ENTRY* _GetEntries() {                                          \
    static const _ATL_INTMAP_ENTRY _entries[] = {
#define COM_INTERFACE_ENTRY_IID(iid, I)                                                                   \
  {&(iid), [](void* ipThis) -> void* { return static_cast<I*>(static_cast<_ComMapClass*>(ipThis)); }, \
   nullptr, nullptr},
#define COM_INTERFACE_ENTRY(I) COM_INTERFACE_ENTRY_IID(qrv_iid_of<I>::value(), I)
// I reached through the base class via, when I is inherited more than once.
#define COM_INTERFACE_ENTRY2_IID(iid, I, via)                                                       \
  {&(iid),                                                                                          \
   [](void* ipThis) -> void* { return static_cast<I*>(static_cast<via*>(static_cast<_ComMapClass*>(ipThis))); }, \
   nullptr, nullptr},
#define COM_INTERFACE_ENTRY2(I, via) COM_INTERFACE_ENTRY2_IID(qrv_iid_of<I>::value(), I, via)
// Asks the inner unknown held in member punk; a null member answers E_NOINTERFACE.
#define COM_INTERFACE_ENTRY_AGGREGATE(iid, punk)                                                              \
  {&(iid),                                                                                                    \
   [](void* ipThis) -> void* { return static_cast<IUnknown*>(static_cast<_ComMapClass*>(ipThis)->punk); }, \
   &CComObjectRootBase::_Delegate, nullptr},
// Continues the lookup in the map of the base class classname.
#define COM_INTERFACE_ENTRY_CHAIN(classname)                                                                    \
  {nullptr, [](void* ipThis) -> void* { return static_cast<classname*>(static_cast<_ComMapClass*>(ipThis)); }, \
   &CComObjectRootBase::_Chain, &classname::_GetEntries},
#define END_COM_MAP()                 \
  { nullptr, nullptr, nullptr, nullptr } \
  }                                   \
  ;                                   \
  return _entries;                    \
  }

// ---------------------------------------------------------------------------
// Object roots

class QRV_EXPORT CComObjectRootBase {
 public:
  CComObjectRootBase() noexcept : m_dwRef(0L), m_pOuterUnknown(nullptr) {}
  CComObjectRootBase(const CComObjectRootBase&) = delete;
  CComObjectRootBase& operator=(const CComObjectRootBase&) = delete;

  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
  void SetVoid(void*) {}
  void InternalFinalConstructAddRef() {}
  void InternalFinalConstructRelease() {}
  static void ObjectMain(bool) {}

  ULONG OuterAddRef() { return m_pOuterUnknown->AddRef(); }
  ULONG OuterRelease() { return m_pOuterUnknown->Release(); }
  HRESULT OuterQueryInterface(REFIID iid, void** ppvObject) { return m_pOuterUnknown->QueryInterface(iid, ppvObject); }

  // The lookup over an interface map: IUnknown is the first entry; entries are
  // tried in order; a chain continues in a base map and, when that finds
  // nothing, with the entries after it; no match gives E_NOINTERFACE.
  static HRESULT InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries, REFIID iid,
                                        void** ppvObject);
  // The IUnknown of a map: its first entry. No reference is added.
  static IUnknown* _RawUnknown(void* pThis, const _ATL_INTMAP_ENTRY* pEntries);
  static HRESULT _Delegate(void* pThis, REFIID iid, void** ppvObject, const _ATL_INTMAP_ENTRY* pEntry);
  static HRESULT _Chain(void* pThis, REFIID iid, void** ppvObject, const _ATL_INTMAP_ENTRY* pEntry);

  KSynch::AtomicLong m_dwRef;
  IUnknown* m_pOuterUnknown;
};

template <class ThreadModel>
class CComObjectRootEx : public CComObjectRootBase {
 public:
  typedef ThreadModel _ThreadModel;
  ULONG InternalAddRef() { return static_cast<ULONG>(++m_dwRef); }
  ULONG InternalRelease() { return static_cast<ULONG>(--m_dwRef); }
  void Lock() {}
  void Unlock() {}
};

// The object's critical section as the multi-threaded root holds it: the
// root owns it. Assigning a new one deletes the previous one; the last one
// goes with the root. It cannot be deleted by hand, so it is never deleted
// twice.
class CComCritSecOwner {
 public:
  CComCritSecOwner() noexcept = default;
  ~CComCritSecOwner() { delete mpSection; }
  CComCritSecOwner(const CComCritSecOwner&) = delete;
  CComCritSecOwner& operator=(const CComCritSecOwner&) = delete;

  CComCritSecOwner& operator=(CComAutoCriticalSection* ipSection) noexcept {
    if (ipSection != mpSection) {
      delete mpSection;
      mpSection = ipSection;
    }
    return *this;
  }
  CComAutoCriticalSection* operator->() const noexcept { return mpSection; }
  CComAutoCriticalSection& operator*() const noexcept { return *mpSection; }
  explicit operator bool() const noexcept { return mpSection != nullptr; }
  bool operator==(std::nullptr_t) const noexcept { return mpSection == nullptr; }
  CComAutoCriticalSection* Get() const noexcept { return mpSection; }

 private:
  CComAutoCriticalSection* mpSection = nullptr;
};

// The multi-threaded root also holds the object's critical section. A class
// that wants one creates it in its constructor
// (m_pcritsec = new CComAutoCriticalSection(category)) or in FinalConstruct
// (return CreateObjectLock(category)). Without one, Lock and Unlock do
// nothing.
template <>
class CComObjectRootEx<CComMultiThreadModel> : public CComObjectRootBase {
 public:
  typedef CComMultiThreadModel _ThreadModel;
  ULONG InternalAddRef() { return static_cast<ULONG>(++m_dwRef); }
  ULONG InternalRelease() { return static_cast<ULONG>(--m_dwRef); }
  void Lock() {
    if (m_pcritsec) m_pcritsec->Lock();
  }
  void Unlock() {
    if (m_pcritsec) m_pcritsec->Unlock();
  }
  // The object's critical section in the lock-stack category given;
  // E_OUTOFMEMORY when it cannot be made.
  HRESULT CreateObjectLock(int iCategory) {
    try {
      m_pcritsec = new CComAutoCriticalSection(iCategory);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  CComCritSecOwner m_pcritsec;
};

// An atomic reference count and no critical section.
template <class ThreadModel>
class CComObjectRootEx_NoLock : public CComObjectRootBase {
 public:
  typedef ThreadModel _ThreadModel;
  ULONG InternalAddRef() { return static_cast<ULONG>(++m_dwRef); }
  ULONG InternalRelease() { return static_cast<ULONG>(--m_dwRef); }
  void Lock() {}
  void Unlock() {}
};

// Keeps an object alive while FinalConstruct runs, so that references taken
// and dropped there cannot count it down to zero.
#define DECLARE_PROTECT_FINAL_CONSTRUCT()                      \
  void InternalFinalConstructAddRef() { this->InternalAddRef(); } \
  void InternalFinalConstructRelease() { this->InternalRelease(); }

// ---------------------------------------------------------------------------
// Objects

// A stand-alone object: counts its own references, deletes itself at zero
// after FinalRelease, and locks the module while it exists.
template <class Base>
class QRV_HIDDEN CComObject : public Base {
 public:
  typedef Base _BaseClass;
  explicit CComObject(void* = nullptr) { _Module.Lock(); }
  virtual ~CComObject() {
    // A reference taken and dropped during FinalRelease must not delete again.
    this->m_dwRef = -(LONG_MAX / 2);
    this->FinalRelease();
    _Module.Unlock();
  }

  ULONG AddRef() { return this->InternalAddRef(); }
  ULONG Release() {
    ULONG l = this->InternalRelease();
    if (l == 0) delete this;
    return l;
  }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) { return this->_InternalQueryInterface(iid, ppvObject); }
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(qrv_iid_of<Q>::value(), reinterpret_cast<void**>(pp));
  }

  // A new object with a count of 0 (the caller takes the first reference);
  // nothing is answered when FinalConstruct fails.
  static HRESULT CreateInstance(CComObject<Base>** pp) {
    if (pp == nullptr) return E_POINTER;
    *pp = nullptr;
    CComObject<Base>* p = new (std::nothrow) CComObject<Base>();
    if (p == nullptr) return E_OUTOFMEMORY;
    p->SetVoid(nullptr);
    p->InternalFinalConstructAddRef();
    HRESULT hRes = p->FinalConstruct();
    p->InternalFinalConstructRelease();
    if (FAILED(hRes)) {
      delete p;
      p = nullptr;
    }
    *pp = p;
    return hRes;
  }
};

// An object whose lifetime its owner decides (placed in an arena buffer, a
// member or a local): interface lookup through the class's map and a count
// kept for the COM rules only; the last Release frees nothing.
template <class Base>
class CComObjectOwned : public Base {
 public:
  typedef Base _BaseClass;
  using Base::Base;
  HRESULT QueryInterface(REFIID iid, void** ppvObject) override { return this->_InternalQueryInterface(iid, ppvObject); }
  ULONG AddRef() override { return this->InternalAddRef(); }
  ULONG Release() override { return this->InternalRelease(); }
};

// A stand-alone object of a library without a module object (the platform
// libraries): counts its own references and deletes itself at zero after
// FinalRelease, like CComObject, but locks no module.
template <class Base>
class CComObjectNoLock : public Base {
 public:
  typedef Base _BaseClass;
  explicit CComObjectNoLock(void* = nullptr) {}
  // For a base built from arguments; the caller runs no FinalConstruct.
  template <class... TArgs>
  explicit CComObjectNoLock(std::in_place_t, TArgs&&... iArgs) : Base(std::forward<TArgs>(iArgs)...) {}
  virtual ~CComObjectNoLock() {
    this->m_dwRef = -(LONG_MAX / 2);
    this->FinalRelease();
  }

  ULONG AddRef() { return this->InternalAddRef(); }
  ULONG Release() {
    ULONG l = this->InternalRelease();
    if (l == 0) delete this;
    return l;
  }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) { return this->_InternalQueryInterface(iid, ppvObject); }
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(qrv_iid_of<Q>::value(), reinterpret_cast<void**>(pp));
  }

  // A new object with a count of 0 (the caller takes the first reference);
  // nothing is answered when FinalConstruct fails.
  static HRESULT CreateInstance(CComObjectNoLock<Base>** pp) {
    if (pp == nullptr) return E_POINTER;
    *pp = nullptr;
    CComObjectNoLock<Base>* p = new (std::nothrow) CComObjectNoLock<Base>();
    if (p == nullptr) return E_OUTOFMEMORY;
    p->InternalFinalConstructAddRef();
    HRESULT hRes = p->FinalConstruct();
    p->InternalFinalConstructRelease();
    if (FAILED(hRes)) {
      delete p;
      p = nullptr;
    }
    *pp = p;
    return hRes;
  }
};

// The inner object of an aggregate: every IUnknown call goes to the outer
// unknown, which controls the lifetime.
template <class Base>
class QRV_HIDDEN CComContainedObject : public Base {
 public:
  typedef Base _BaseClass;
  explicit CComContainedObject(void* pv) { this->m_pOuterUnknown = static_cast<IUnknown*>(pv); }

  ULONG AddRef() { return this->OuterAddRef(); }
  ULONG Release() { return this->OuterRelease(); }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) { return this->OuterQueryInterface(iid, ppvObject); }
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(qrv_iid_of<Q>::value(), reinterpret_cast<void**>(pp));
  }
  IUnknown* GetControllingUnknown() { return this->m_pOuterUnknown; }
};

// An aggregatable object: its own IUnknown is the non-delegating unknown that
// the outer object holds; the interfaces it hands out delegate to the outer.
template <class contained>
class QRV_HIDDEN CComAggObject : public IUnknown, public CComObjectRootEx_NoLock<CComMultiThreadModel> {
 public:
  typedef contained _BaseClass;
  explicit CComAggObject(void* pv) : m_contained(pv) { _Module.Lock(); }
  virtual ~CComAggObject() {
    m_dwRef = -(LONG_MAX / 2);
    FinalRelease();
    _Module.Unlock();
  }

  HRESULT FinalConstruct() {
    CComObjectRootBase::FinalConstruct();
    return m_contained.FinalConstruct();
  }
  void FinalRelease() {
    CComObjectRootBase::FinalRelease();
    m_contained.FinalRelease();
  }
  void InternalFinalConstructAddRef() { InternalAddRef(); }
  void InternalFinalConstructRelease() { InternalRelease(); }

  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override {
    ULONG l = InternalRelease();
    if (l == 0) delete this;
    return l;
  }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) override {
    if (ppvObject == nullptr) return E_POINTER;
    *ppvObject = nullptr;
    if (InlineIsEqualUnknown(iid)) {
      *ppvObject = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return m_contained._InternalQueryInterface(iid, ppvObject);
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(qrv_iid_of<Q>::value(), reinterpret_cast<void**>(pp));
  }

  static HRESULT CreateInstance(IUnknown* pUnkOuter, CComAggObject<contained>** pp) {
    if (pp == nullptr) return E_POINTER;
    *pp = nullptr;
    if (pUnkOuter == nullptr) return E_INVALIDARG;
    CComAggObject<contained>* p = new (std::nothrow) CComAggObject<contained>(pUnkOuter);
    if (p == nullptr) return E_OUTOFMEMORY;
    p->SetVoid(nullptr);
    p->InternalFinalConstructAddRef();
    HRESULT hRes = p->FinalConstruct();
    p->InternalFinalConstructRelease();
    if (FAILED(hRes)) {
      delete p;
      p = nullptr;
    }
    *pp = p;
    return hRes;
  }

  CComContainedObject<contained> m_contained;
};

// ---------------------------------------------------------------------------
// Creators

// Builds T1 (handed pv, the outer unknown or the factory's instance creator),
// runs the final-construct bracket and answers riid. Nothing leaks and no
// exception escapes on failure.
template <class T1>
class QRV_HIDDEN CComCreator {
 public:
  static HRESULT CreateInstance(void* pv, REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    T1* p = nullptr;
    try {
      p = new (std::nothrow) T1(pv);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
    if (p == nullptr) return E_OUTOFMEMORY;
    HRESULT hRes = E_FAIL;
    try {
      p->SetVoid(pv);
      p->InternalFinalConstructAddRef();
      hRes = p->FinalConstruct();
      p->InternalFinalConstructRelease();
    } catch (const std::bad_alloc&) {
      hRes = E_OUTOFMEMORY;
    } catch (...) {
      hRes = E_FAIL;
    }
    if (SUCCEEDED(hRes)) hRes = p->QueryInterface(riid, ppv);
    if (FAILED(hRes)) {
      *ppv = nullptr;
      delete p;
    }
    return hRes;
  }
};

// T1 without an outer unknown, T2 with one.
template <class T1, class T2>
class CComCreator2 {
 public:
  static HRESULT CreateInstance(void* pv, REFIID riid, void** ppv) {
    return pv == nullptr ? T1::CreateInstance(nullptr, riid, ppv) : T2::CreateInstance(pv, riid, ppv);
  }
};

template <HRESULT hr>
class CComFailCreator {
 public:
  static HRESULT CreateInstance(void*, REFIID, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    return hr;
  }
};

#define DECLARE_AGGREGATABLE(x) \
 public:                        \
  typedef CComCreator2<CComCreator<CComObject<x>>, CComCreator<CComAggObject<x>>> _CreatorClass;
#define DECLARE_NOT_AGGREGATABLE(x) \
 public:                            \
  typedef CComCreator2<CComCreator<CComObject<x>>, CComFailCreator<CLASS_E_NOAGGREGATION>> _CreatorClass;
#define DECLARE_ONLY_AGGREGATABLE(x) \
 public:                             \
  typedef CComCreator2<CComFailCreator<E_FAIL>, CComCreator<CComAggObject<x>>> _CreatorClass;

// ---------------------------------------------------------------------------
// Class factories

class QRV_HIDDEN CComClassFactory : public IClassFactory, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(CComClassFactory)
  COM_INTERFACE_ENTRY(IClassFactory)
  END_COM_MAP()

  HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override {
    if (ppvObj == nullptr) return E_POINTER;
    *ppvObj = nullptr;
    if (m_pfnCreateInstance == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    // An aggregated object is only ever handed out as its inner IUnknown.
    if (pUnkOuter != nullptr && !InlineIsEqualUnknown(riid)) return CLASS_E_NOAGGREGATION;
    return m_pfnCreateInstance(pUnkOuter, riid, ppvObj);
  }
  HRESULT LockServer(BOOL fLock) override {
    if (fLock)
      _Module.Lock();
    else
      _Module.Unlock();
    return S_OK;
  }
  // The creator arrives through the creator's pv.
  void SetVoid(void* pv) { m_pfnCreateInstance = reinterpret_cast<_ATL_CREATORFUNC*>(pv); }

  _ATL_CREATORFUNC* m_pfnCreateInstance = nullptr;
};

// One factory object per class, created on first request and kept by the
// module's class map. The map's own reference does not lock the module; every
// further reference (a client's) does.
template <class Base = CComClassFactory>
class QRV_HIDDEN CComObjectCachedClassFactory : public Base {
 public:
  typedef Base _BaseClass;
  explicit CComObjectCachedClassFactory(void* = nullptr) {}
  virtual ~CComObjectCachedClassFactory() {
    this->m_dwRef = -(LONG_MAX / 2);
    this->FinalRelease();
  }

  ULONG AddRef() {
    ULONG l = this->InternalAddRef();
    if (l == 2) _Module.Lock();
    return l;
  }
  ULONG Release() {
    ULONG l = this->InternalRelease();
    if (l == 0)
      delete this;
    else if (l == 1)
      _Module.Unlock();
    return l;
  }
  HRESULT QueryInterface(REFIID iid, void** ppvObject) { return this->_InternalQueryInterface(iid, ppvObject); }
};

#define DECLARE_CLASSFACTORY_EX(cf) \
 public:                            \
  typedef CComCreator<CComObjectCachedClassFactory<cf>> _ClassFactoryCreatorClass;
#define DECLARE_CLASSFACTORY() DECLARE_CLASSFACTORY_EX(CComClassFactory)

// The class side of a creatable class: its class id, its factory and creator
// (aggregatable unless the class declares otherwise) and error reporting.
template <class T, const CLSID* pclsid = &CLSID_NULL>
class CComCoClass {
 public:
  DECLARE_CLASSFACTORY()
  DECLARE_AGGREGATABLE(T)

  static const CLSID& GetObjectCLSID() { return *pclsid; }
  static LPCOLESTR GetObjectDescription() { return nullptr; }
  static HRESULT Error(LPCOLESTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0) {
    return AtlSetErrorInfo(*pclsid, lpszDesc, 0, nullptr, iid, hRes, nullptr);
  }
  template <class Q>
  static HRESULT CreateInstance(IUnknown* punkOuter, Q** pp) {
    return T::_CreatorClass::CreateInstance(punkOuter, qrv_iid_of<Q>::value(), reinterpret_cast<void**>(pp));
  }
  template <class Q>
  static HRESULT CreateInstance(Q** pp) {
    return T::_CreatorClass::CreateInstance(nullptr, qrv_iid_of<Q>::value(), reinterpret_cast<void**>(pp));
  }
};

// ---------------------------------------------------------------------------
// Dispatch

// Implements the dispatch slot of T. There is no type information: a class
// that serves calls by dispatch id overrides Invoke.
template <class T, const IID* piid = nullptr, const GUID* plibid = nullptr, WORD wMajor = 1, WORD wMinor = 0>
class IDispatchImpl : public T {
 public:
  HRESULT Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    if (!InlineIsEqualGUID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return DISP_E_MEMBERNOTFOUND;
  }
};
