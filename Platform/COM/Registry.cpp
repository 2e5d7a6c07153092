// The process-wide class registry: class ids, the libraries that serve them,
// loaded libraries with their kept factories, and the host's class objects.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "COM/DllEntry.h"
#include "COM/GuidHash.h"
#include "COM/OleAuto.h"
#include "COM/Registry.h"
#include "COM/Unknwn.h"

namespace {

struct hLibrary {
  std::string mPath;
  void* mHandle = nullptr;
  PFN_DllMain mpfnDllMain = nullptr;
  PFN_DllGetClassObject mpfnGetClassObject = nullptr;
  PFN_DllCanUnloadNow mpfnCanUnloadNow = nullptr;
  // Factories handed out by DllGetClassObject, one reference each.
  std::vector<std::pair<CLSID, IUnknown*>> mFactories;
};

struct hClassEntry {
  std::string mPath;
  std::wstring mProgID;
};

struct hClassObject {
  CLSID mClsid;
  IUnknown* mpUnknown;
  DWORD mnCookie;
};

struct hRegistry {
  // Guards the tables; never held while calling into a library or object.
  std::mutex mData;
  // Serialises loading, factory requests and unloading; recursive because a
  // library's attach or factory may create objects of other libraries.
  std::recursive_mutex mLoad;
  std::unordered_map<CLSID, hClassEntry> mClasses;
  std::vector<hLibrary*> mLibraries;  // in load order
  std::vector<hClassObject> mClassObjects;
  DWORD mnNextCookie = 1;
};

// Never destroyed: libraries may still be torn down after static destructors
// run, and what it holds stays reachable.
hRegistry& hGetRegistry() {
  static hRegistry* spRegistry = new hRegistry;
  return *spRegistry;
}

std::string hCanonicalPath(const char* iPath) {
  char aResolved[PATH_MAX];
  if (realpath(iPath, aResolved) != nullptr) return aResolved;
  return iPath;
}

// Under mData.
hLibrary* hFindLibrary(hRegistry& irRegistry, const std::string& iPath) {
  for (hLibrary* pLibrary : irRegistry.mLibraries)
    if (pLibrary->mPath == iPath) return pLibrary;
  return nullptr;
}

// Under mData: the kept factory of a class, with a reference for the caller.
IUnknown* hKeptFactory(hLibrary* ipLibrary, REFCLSID iClsid) {
  for (auto& rEntry : ipLibrary->mFactories) {
    if (InlineIsEqualGUID(rEntry.first, iClsid)) {
      rEntry.second->AddRef();
      return rEntry.second;
    }
  }
  return nullptr;
}

int hCallDllMain(hLibrary* ipLibrary, unsigned long iReason) {
  try {
    return ipLibrary->mpfnDllMain(ipLibrary->mHandle, iReason, nullptr);
  } catch (...) {
    return 0;
  }
}

// Under mLoad: the loaded library at iPath (canonical), loading and attaching
// it when needed.
HRESULT hLoadLibrary(hRegistry& irRegistry, const std::string& iPath, hLibrary** oppLibrary, bool* opNew) {
  *oppLibrary = nullptr;
  if (opNew != nullptr) *opNew = false;
  {
    std::lock_guard<std::mutex> guard(irRegistry.mData);
    *oppLibrary = hFindLibrary(irRegistry, iPath);
    if (*oppLibrary != nullptr) return S_OK;
  }
  void* hHandle = dlopen(iPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (hHandle == nullptr) return CO_E_DLLNOTFOUND;
  auto* pLibrary = new hLibrary;
  pLibrary->mPath = iPath;
  pLibrary->mHandle = hHandle;
  pLibrary->mpfnDllMain = reinterpret_cast<PFN_DllMain>(dlsym(hHandle, "DllMain"));
  pLibrary->mpfnGetClassObject = reinterpret_cast<PFN_DllGetClassObject>(dlsym(hHandle, "DllGetClassObject"));
  pLibrary->mpfnCanUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(hHandle, "DllCanUnloadNow"));
  if (pLibrary->mpfnDllMain == nullptr || pLibrary->mpfnGetClassObject == nullptr ||
      hCallDllMain(pLibrary, DLL_PROCESS_ATTACH) == 0) {
    dlclose(hHandle);
    delete pLibrary;
    return CO_E_ERRORINDLL;
  }
  {
    std::lock_guard<std::mutex> guard(irRegistry.mData);
    irRegistry.mLibraries.push_back(pLibrary);
  }
  *oppLibrary = pLibrary;
  if (opNew != nullptr) *opNew = true;
  return S_OK;
}

// Under mLoad: releases the kept factories, detaches and closes the library.
void hUnloadLibrary(hRegistry& irRegistry, hLibrary* ipLibrary) {
  std::vector<std::pair<CLSID, IUnknown*>> factories;
  {
    std::lock_guard<std::mutex> guard(irRegistry.mData);
    auto& rLibraries = irRegistry.mLibraries;
    for (auto it = rLibraries.begin(); it != rLibraries.end(); ++it) {
      if (*it == ipLibrary) {
        rLibraries.erase(it);
        break;
      }
    }
    factories.swap(ipLibrary->mFactories);
  }
  for (auto& rEntry : factories) rEntry.second->Release();
  hCallDllMain(ipLibrary, DLL_PROCESS_DETACH);
  dlclose(ipLibrary->mHandle);
  delete ipLibrary;
}

// The class object of iClsid with one reference.
HRESULT hGetClassObject(REFCLSID iClsid, IUnknown** oppUnknown) {
  *oppUnknown = nullptr;
  hRegistry& rRegistry = hGetRegistry();
  std::string sPath;
  {
    std::lock_guard<std::mutex> guard(rRegistry.mData);
    for (const hClassObject& rObject : rRegistry.mClassObjects) {
      if (InlineIsEqualGUID(rObject.mClsid, iClsid)) {
        rObject.mpUnknown->AddRef();
        *oppUnknown = rObject.mpUnknown;
        return S_OK;
      }
    }
    auto it = rRegistry.mClasses.find(iClsid);
    if (it == rRegistry.mClasses.end()) return REGDB_E_CLASSNOTREG;
    sPath = it->second.mPath;
    hLibrary* pLibrary = hFindLibrary(rRegistry, sPath);
    if (pLibrary != nullptr && (*oppUnknown = hKeptFactory(pLibrary, iClsid)) != nullptr) return S_OK;
  }
  std::lock_guard<std::recursive_mutex> loadGuard(rRegistry.mLoad);
  hLibrary* pLibrary = nullptr;
  HRESULT hr = hLoadLibrary(rRegistry, sPath, &pLibrary, nullptr);
  if (FAILED(hr)) return hr;
  {
    std::lock_guard<std::mutex> guard(rRegistry.mData);
    if ((*oppUnknown = hKeptFactory(pLibrary, iClsid)) != nullptr) return S_OK;
  }
  IUnknown* pFactory = nullptr;
  try {
    hr = pLibrary->mpfnGetClassObject(iClsid, IID_IClassFactory, reinterpret_cast<void**>(&pFactory));
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  if (FAILED(hr)) return hr;
  if (pFactory == nullptr) return E_UNEXPECTED;
  {
    std::lock_guard<std::mutex> guard(rRegistry.mData);
    pLibrary->mFactories.emplace_back(iClsid, pFactory);
  }
  pFactory->AddRef();
  *oppUnknown = pFactory;
  return S_OK;
}

}  // namespace

HRESULT CoRegisterServerLibrary(const char* iPath) {
  if (iPath == nullptr) return E_INVALIDARG;
  hRegistry& rRegistry = hGetRegistry();
  std::lock_guard<std::recursive_mutex> loadGuard(rRegistry.mLoad);
  hLibrary* pLibrary = nullptr;
  bool bNew = false;
  HRESULT hr = hLoadLibrary(rRegistry, hCanonicalPath(iPath), &pLibrary, &bNew);
  if (FAILED(hr)) return hr;
  auto pfnRegister = reinterpret_cast<PFN_DllRegisterServer>(dlsym(pLibrary->mHandle, "DllRegisterServer"));
  if (pfnRegister == nullptr) {
    hr = CO_E_ERRORINDLL;
  } else {
    try {
      hr = pfnRegister();
    } catch (...) {
      hr = E_UNEXPECTED;
    }
  }
  if (FAILED(hr) && bNew) hUnloadLibrary(rRegistry, pLibrary);
  return hr;
}

HRESULT CoRegisterClassLibrary(REFCLSID iClsid, const char* iPath, LPCOLESTR iProgID) {
  if (iPath == nullptr) return E_INVALIDARG;
  hClassEntry entry;
  entry.mPath = hCanonicalPath(iPath);
  if (iProgID != nullptr) entry.mProgID = iProgID;
  hRegistry& rRegistry = hGetRegistry();
  std::lock_guard<std::mutex> guard(rRegistry.mData);
  rRegistry.mClasses[iClsid] = std::move(entry);
  return S_OK;
}

HRESULT CoUnregisterClassLibrary(REFCLSID iClsid, const char* iPath) {
  if (iPath == nullptr) return E_INVALIDARG;
  std::string sPath = hCanonicalPath(iPath);
  hRegistry& rRegistry = hGetRegistry();
  std::lock_guard<std::mutex> guard(rRegistry.mData);
  auto it = rRegistry.mClasses.find(iClsid);
  if (it == rRegistry.mClasses.end() || it->second.mPath != sPath) return S_FALSE;
  rRegistry.mClasses.erase(it);
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD, void*, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  IUnknown* pUnknown = nullptr;
  HRESULT hr = hGetClassObject(rclsid, &pUnknown);
  if (FAILED(hr)) return hr;
  hr = pUnknown->QueryInterface(riid, ppv);
  pUnknown->Release();
  return hr;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* pFactory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&pFactory));
  if (FAILED(hr)) return hr;
  hr = pFactory->CreateInstance(pUnkOuter, riid, ppv);
  pFactory->Release();
  return hr;
}

HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD, DWORD, DWORD* lpdwRegister) {
  if (pUnk == nullptr || lpdwRegister == nullptr) return E_INVALIDARG;
  *lpdwRegister = 0;
  pUnk->AddRef();
  hRegistry& rRegistry = hGetRegistry();
  std::lock_guard<std::mutex> guard(rRegistry.mData);
  DWORD nCookie = rRegistry.mnNextCookie++;
  if (rRegistry.mnNextCookie == 0) rRegistry.mnNextCookie = 1;
  rRegistry.mClassObjects.push_back(hClassObject{rclsid, pUnk, nCookie});
  *lpdwRegister = nCookie;
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
  hRegistry& rRegistry = hGetRegistry();
  IUnknown* pUnknown = nullptr;
  {
    std::lock_guard<std::mutex> guard(rRegistry.mData);
    auto& rObjects = rRegistry.mClassObjects;
    for (auto it = rObjects.begin(); it != rObjects.end(); ++it) {
      if (it->mnCookie == dwRegister) {
        pUnknown = it->mpUnknown;
        rObjects.erase(it);
        break;
      }
    }
  }
  if (pUnknown == nullptr) return CO_E_OBJNOTREG;
  pUnknown->Release();
  return S_OK;
}

void CoFreeUnusedLibraries() {
  hRegistry& rRegistry = hGetRegistry();
  std::lock_guard<std::recursive_mutex> loadGuard(rRegistry.mLoad);
  std::vector<hLibrary*> libraries;
  {
    std::lock_guard<std::mutex> guard(rRegistry.mData);
    libraries.assign(rRegistry.mLibraries.rbegin(), rRegistry.mLibraries.rend());
  }
  for (hLibrary* pLibrary : libraries) {
    // A kept factory counts as a client of its library and would keep it
    // loaded for ever: drop them first (they come back on the next request).
    std::vector<std::pair<CLSID, IUnknown*>> factories;
    {
      std::lock_guard<std::mutex> guard(rRegistry.mData);
      factories.swap(pLibrary->mFactories);
    }
    for (auto& rEntry : factories) rEntry.second->Release();
    HRESULT hr = S_FALSE;
    if (pLibrary->mpfnCanUnloadNow != nullptr) {
      try {
        hr = pLibrary->mpfnCanUnloadNow();
      } catch (...) {
        hr = S_FALSE;
      }
    }
    if (hr == S_OK) hUnloadLibrary(rRegistry, pLibrary);
  }
}

void CoFreeAllLibraries() {
  hRegistry& rRegistry = hGetRegistry();
  std::lock_guard<std::recursive_mutex> loadGuard(rRegistry.mLoad);
  for (;;) {
    hLibrary* pLibrary = nullptr;
    {
      std::lock_guard<std::mutex> guard(rRegistry.mData);
      if (rRegistry.mLibraries.empty()) break;
      pLibrary = rRegistry.mLibraries.back();
    }
    hUnloadLibrary(rRegistry, pLibrary);
  }
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (lplpszProgID == nullptr) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  hRegistry& rRegistry = hGetRegistry();
  std::wstring sProgID;
  {
    std::lock_guard<std::mutex> guard(rRegistry.mData);
    auto it = rRegistry.mClasses.find(clsid);
    if (it == rRegistry.mClasses.end() || it->second.mProgID.empty()) return REGDB_E_CLASSNOTREG;
    sProgID = it->second.mProgID;
  }
  auto* psz = static_cast<LPOLESTR>(CoTaskMemAlloc((sProgID.size() + 1) * sizeof(OLECHAR)));
  if (psz == nullptr) return E_OUTOFMEMORY;
  std::wmemcpy(psz, sProgID.c_str(), sProgID.size() + 1);
  *lplpszProgID = psz;
  return S_OK;
}

HRESULT CoCreateGuid(GUID* pguid) {
  if (pguid == nullptr) return E_INVALIDARG;
  unsigned char aBytes[sizeof(GUID)];
  size_t nGot = 0;
  while (nGot < sizeof(aBytes)) {
    ssize_t n = getrandom(aBytes + nGot, sizeof(aBytes) - nGot, 0);
    if (n <= 0) break;
    nGot += static_cast<size_t>(n);
  }
  if (nGot < sizeof(aBytes)) {
    int nFile = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (nFile < 0) return E_FAIL;
    while (nGot < sizeof(aBytes)) {
      ssize_t n = read(nFile, aBytes + nGot, sizeof(aBytes) - nGot);
      if (n <= 0) break;
      nGot += static_cast<size_t>(n);
    }
    close(nFile);
    if (nGot < sizeof(aBytes)) return E_FAIL;
  }
  std::memcpy(pguid, aBytes, sizeof(GUID));
  // Version 4 (random), variant 1.
  pguid->Data3 = static_cast<uint16_t>((pguid->Data3 & 0x0FFF) | 0x4000);
  pguid->Data4[0] = static_cast<uint8_t>((pguid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}
