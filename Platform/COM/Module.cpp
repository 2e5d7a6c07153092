// The module object of a component library.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstring>
#include <vector>

#include "COM/AtlModule.h"
#include "COM/Registry.h"
#include "COM/Unknwn.h"

namespace {

class hGuard {
 public:
  explicit hGuard(pthread_mutex_t& irMutex) : mrMutex(irMutex) { pthread_mutex_lock(&mrMutex); }
  ~hGuard() { pthread_mutex_unlock(&mrMutex); }
  hGuard(const hGuard&) = delete;
  hGuard& operator=(const hGuard&) = delete;

 private:
  pthread_mutex_t& mrMutex;
};

}  // namespace

CComModule::CComModule() noexcept : m_pObjMap(nullptr), m_hInst(nullptr), m_libid(GUID_NULL), mnLockCount(0L) {
  pthread_mutex_init(&mGuard, nullptr);
}

CComModule::~CComModule() {
  Term();
  pthread_mutex_destroy(&mGuard);
}

HRESULT CComModule::Init(_ATL_OBJMAP_ENTRY* ipObjectMap, void* ipInstance, const GUID* ipLibId) {
  hGuard guard(mGuard);
  m_pObjMap = ipObjectMap;
  m_hInst = ipInstance;
  m_libid = ipLibId != nullptr ? *ipLibId : GUID_NULL;
  return S_OK;
}

void CComModule::Term() {
  std::vector<IUnknown*> factories;
  {
    hGuard guard(mGuard);
    for (_ATL_OBJMAP_ENTRY* pEntry = m_pObjMap; pEntry != nullptr && pEntry->pclsid != nullptr; ++pEntry) {
      if (pEntry->pCF != nullptr) factories.push_back(pEntry->pCF);
      pEntry->pCF = nullptr;
    }
  }
  for (IUnknown* pFactory : factories) pFactory->Release();
}

HRESULT CComModule::GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  hGuard guard(mGuard);
  for (_ATL_OBJMAP_ENTRY* pEntry = m_pObjMap; pEntry != nullptr && pEntry->pclsid != nullptr; ++pEntry) {
    if (!InlineIsEqualGUID(*pEntry->pclsid, rclsid)) continue;
    // A class in the map that is not built yet.
    if (pEntry->pfnGetClassObject == nullptr || pEntry->pfnCreateInstance == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    HRESULT hr = S_OK;
    if (pEntry->pCF == nullptr)
      hr = pEntry->pfnGetClassObject(reinterpret_cast<void*>(pEntry->pfnCreateInstance), IID_IUnknown,
                                     reinterpret_cast<void**>(&pEntry->pCF));
    if (pEntry->pCF != nullptr) hr = pEntry->pCF->QueryInterface(riid, ppv);
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

LONG CComModule::Lock() { return static_cast<LONG>(++mnLockCount); }

LONG CComModule::Unlock() { return static_cast<LONG>(--mnLockCount); }

LONG CComModule::GetLockCount() const { return static_cast<LONG>(mnLockCount.Get()); }

HRESULT CComModule::hLibraryPath(char* opPath, size_t iSize) const {
  Dl_info info;
  if (m_pObjMap == nullptr) return E_UNEXPECTED;
  if (dladdr(m_pObjMap, &info) == 0 || info.dli_fname == nullptr) return E_FAIL;
  char aResolved[PATH_MAX];
  const char* pszPath = realpath(info.dli_fname, aResolved) != nullptr ? aResolved : info.dli_fname;
  size_t nLen = strlen(pszPath);
  if (nLen >= iSize) return E_FAIL;
  memcpy(opPath, pszPath, nLen + 1);
  return S_OK;
}

HRESULT CComModule::RegisterServer(BOOL, const CLSID* pCLSID) {
  char aPath[PATH_MAX];
  HRESULT hr = hLibraryPath(aPath, sizeof(aPath));
  if (FAILED(hr)) return hr;
  for (_ATL_OBJMAP_ENTRY* pEntry = m_pObjMap; pEntry->pclsid != nullptr; ++pEntry) {
    if (pCLSID != nullptr && !InlineIsEqualGUID(*pCLSID, *pEntry->pclsid)) continue;
    hr = CoRegisterClassLibrary(*pEntry->pclsid, aPath, pEntry->pszProgID);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CComModule::UnregisterServer(BOOL, const CLSID* pCLSID) {
  char aPath[PATH_MAX];
  HRESULT hr = hLibraryPath(aPath, sizeof(aPath));
  if (FAILED(hr)) return hr;
  for (_ATL_OBJMAP_ENTRY* pEntry = m_pObjMap; pEntry->pclsid != nullptr; ++pEntry) {
    if (pCLSID != nullptr && !InlineIsEqualGUID(*pCLSID, *pEntry->pclsid)) continue;
    CoUnregisterClassLibrary(*pEntry->pclsid, aPath);
  }
  return S_OK;
}
