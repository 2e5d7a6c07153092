// The entry points of a component library. Each library defines them with
// these declarations in scope, so that they are exported although the library
// is built with hidden visibility.
#pragma once

#include "COM/ComBase.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

extern "C" {
QRV_EXPORT int DllMain(void* hInstance, unsigned long dwReason, void* lpReserved);
QRV_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
QRV_EXPORT HRESULT DllCanUnloadNow();
QRV_EXPORT HRESULT DllRegisterServer();
QRV_EXPORT HRESULT DllUnregisterServer();
}

typedef int (*PFN_DllMain)(void* hInstance, unsigned long dwReason, void* lpReserved);
typedef HRESULT (*PFN_DllGetClassObject)(REFCLSID rclsid, REFIID riid, void** ppv);
typedef HRESULT (*PFN_DllCanUnloadNow)();
typedef HRESULT (*PFN_DllRegisterServer)();
typedef HRESULT (*PFN_DllUnregisterServer)();
