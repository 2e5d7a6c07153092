// The start-up pattern every component-server library shares: the COM module
// is initialised on every attach, the module object is created by the first
// attach and destroyed by the last detach under the module record's spin lock.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "COM/Atl.h"
#include "COM/ComServer.h"

namespace QRVComServer {

template <class TModuleMainPtr>
int DllMain(CComModule& irModule, _ATL_OBJMAP_ENTRY* ipObjectMap, TModuleMainPtr& irModuleMainPtr,
            const char* ipLibraryName, void* ipInstance, unsigned long iReason) {
  if (iReason == 1) {
    irModule.Init(ipObjectMap, ipInstance, nullptr);
    try {
      irModuleMainPtr.Attach();
    } catch (const std::exception& e) {
      // A library that cannot bring up its module object cannot serve anything.
      std::fprintf(stderr, "%s: module start-up failed: %s\n", ipLibraryName, e.what());
      std::abort();
    } catch (...) {
      std::fprintf(stderr, "%s: module start-up failed\n", ipLibraryName);
      std::abort();
    }
  } else if (iReason == 0) {
    irModuleMainPtr.Detach();
    irModule.Term();
  }
  return 1;
}

}  // namespace QRVComServer

// Defines the five exported entry points of a component-server library over
// its COM module, class map and module record.
#define QRV_COM_SERVER_ENTRY_POINTS(module, objectMap, moduleMainPtr, libraryName)                      \
  extern "C" QRV_EXPORT int DllMain(void* hInstance, unsigned long dwReason, void*) {                 \
    return QRVComServer::DllMain(module, objectMap, moduleMainPtr, libraryName, hInstance, dwReason); \
  }                                                                                                   \
  extern "C" QRV_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {         \
    return module.GetClassObject(rclsid, riid, ppv);                                                  \
  }                                                                                                   \
  extern "C" QRV_EXPORT HRESULT DllCanUnloadNow() { return module.GetLockCount() == 0 ? S_OK : S_FALSE; } \
  extern "C" QRV_EXPORT HRESULT DllRegisterServer() { return module.RegisterServer(FALSE); }          \
  extern "C" QRV_EXPORT HRESULT DllUnregisterServer() {                                               \
    module.UnregisterServer(FALSE);                                                                   \
    return S_OK;                                                                                      \
  }
