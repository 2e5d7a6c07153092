// Creation by class id: the process-wide registry of classes and the
// libraries that serve them, and the host's own class objects.
#pragma once

#include "COM/ComBase.h"

class IUnknown;

enum CLSCTX : DWORD {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_REMOTE_SERVER = 0x10,
  CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
  CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
  CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER
};

enum REGCLS : DWORD { REGCLS_SINGLEUSE = 0, REGCLS_MULTIPLEUSE = 1, REGCLS_MULTI_SEPARATE = 2 };

// Loads a component library (kept loaded), runs its process attach and its
// DllRegisterServer. A library that fails to register is detached and closed.
QRV_EXPORT HRESULT CoRegisterServerLibrary(const char* iPath);

// Records that iClsid is served by the library at iPath, with an optional
// program id. Used by the module object's RegisterServer.
QRV_EXPORT HRESULT CoRegisterClassLibrary(REFCLSID iClsid, const char* iPath, LPCOLESTR iProgID);
// Forgets iClsid when it is registered for the library at iPath.
QRV_EXPORT HRESULT CoUnregisterClassLibrary(REFCLSID iClsid, const char* iPath);

// The class object of rclsid: a class object registered in the process first,
// else the factory of the registered library (loaded once, factory kept).
QRV_EXPORT HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* pvReserved, REFIID riid, void** ppv);
QRV_EXPORT HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                                    void** ppv);

// Class objects of the host process itself.
QRV_EXPORT HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD dwClsContext, DWORD flags,
                                         DWORD* lpdwRegister);
QRV_EXPORT HRESULT CoRevokeClassObject(DWORD dwRegister);

// Unloads the libraries that answer S_OK to DllCanUnloadNow.
QRV_EXPORT void CoFreeUnusedLibraries();
// Releases every kept factory and unloads every library, last loaded first.
QRV_EXPORT void CoFreeAllLibraries();

// The program id registered for a class, allocated with CoTaskMemAlloc.
QRV_EXPORT HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

// A new random (version 4) GUID.
QRV_EXPORT HRESULT CoCreateGuid(GUID* pguid);
