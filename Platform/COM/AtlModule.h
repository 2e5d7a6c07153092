// The module object of a component library: its class map, the class objects
// cached per class, the lock count behind DllCanUnloadNow and registration.
#pragma once

#include <pthread.h>

#include "COM/ComBase.h"
#include "KSynch/Atomic.h"

class IUnknown;

typedef HRESULT(_ATL_CREATORFUNC)(void* pv, REFIID riid, void** ppv);

// One class of the map. An entry without creators names a class that the
// library does not serve yet: asking for it answers CLASS_E_CLASSNOTAVAILABLE.
struct _ATL_OBJMAP_ENTRY {
  const CLSID* pclsid;
  _ATL_CREATORFUNC* pfnGetClassObject;  // builds the class factory, handed pfnCreateInstance
  _ATL_CREATORFUNC* pfnCreateInstance;  // builds an instance, aggregated when given an outer unknown
  IUnknown* pCF;                        // the factory, created on first request and kept
  LPCOLESTR pszProgID;                  // registered program id; may be null
};

#define BEGIN_OBJECT_MAP(x) static _ATL_OBJMAP_ENTRY x[] = {
#define OBJECT_ENTRY(clsid, class) OBJECT_ENTRY_PROGID(clsid, class, nullptr)
#define OBJECT_ENTRY_PROGID(clsid, class, progid) \
  {&(clsid), class ::_ClassFactoryCreatorClass::CreateInstance, class ::_CreatorClass::CreateInstance, nullptr, progid},
// A class the library will serve but does not build yet.
#define OBJECT_ENTRY_NOT_AVAILABLE(clsid) {&(clsid), nullptr, nullptr, nullptr, nullptr},
#define END_OBJECT_MAP()                      \
  { nullptr, nullptr, nullptr, nullptr, nullptr } \
  }                                           \
  ;

class QRV_EXPORT CComModule {
 public:
  CComModule() noexcept;
  // Releases the cached class factories still held.
  ~CComModule();
  CComModule(const CComModule&) = delete;
  CComModule& operator=(const CComModule&) = delete;

  // May run again on every process attach; the map stays the same object.
  HRESULT Init(_ATL_OBJMAP_ENTRY* ipObjectMap, void* ipInstance, const GUID* ipLibId = nullptr);
  // Releases the cached class factories; the map stays usable.
  void Term();

  HRESULT GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);

  // Objects and class factories held by clients lock the module while alive.
  LONG Lock();
  LONG Unlock();
  LONG GetLockCount() const;

  // Records every class of the map (or only pCLSID) in the process-wide class
  // registry against the path of the library that holds the map. There are no
  // type libraries: the flag is accepted and changes nothing.
  HRESULT RegisterServer(BOOL bRegTypeLib = FALSE, const CLSID* pCLSID = nullptr);
  HRESULT UnregisterServer(BOOL bUnRegTypeLib = FALSE, const CLSID* pCLSID = nullptr);

  void* GetModuleInstance() const { return m_hInst; }

  _ATL_OBJMAP_ENTRY* m_pObjMap;
  void* m_hInst;
  GUID m_libid;

 private:
  HRESULT hLibraryPath(char* opPath, size_t iSize) const;

  KSynch::AtomicLong mnLockCount;
  pthread_mutex_t mGuard;
};

// Every component library (and every test or host that uses the object
// templates) defines its own module object: `CComModule _Module;`. It stays
// private to the library that defines it. The test build's shared code
// library lends its module object to the tests that link it
// (QRV_MODULE_VISIBILITY set empty); the deliverables still keep theirs.
#ifndef QRV_MODULE_VISIBILITY
#define QRV_MODULE_VISIBILITY QRV_HIDDEN
#endif
extern QRV_MODULE_VISIBILITY CComModule _Module;
