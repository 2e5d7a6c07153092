// A process-wide class factory that lives in static storage, together with its
// registration in the class table. A library that exposes one creatable class
// declares one of these and forwards its Register/Revoke functions to it.
#pragma once

#include <mutex>

#include "COM/ComBase.h"
#include "COM/Registry.h"
#include "COM/Unknwn.h"

class CStaticClassFactory final : public IClassFactory {
 public:
  // Makes the object: no outer unknown, ppv already checked and cleared.
  using CreateFunc = HRESULT (*)(REFIID riid, void** ppv);

  explicit CStaticClassFactory(CreateFunc ipCreate) : mpCreate(ipCreate) {}
  CStaticClassFactory(const CStaticClassFactory&) = delete;
  CStaticClassFactory& operator=(const CStaticClassFactory&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (InlineIsEqualGUID(riid, IID_IUnknown) || InlineIsEqualGUID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // A process-wide object: counting would serve no one, and static storage
  // means nothing is left behind when a process never revokes.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* ipOuter, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (ipOuter != nullptr) return CLASS_E_NOAGGREGATION;
    return mpCreate(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

  // Registering twice is harmless: the second call finds the first.
  HRESULT Register(REFCLSID irClsid) {
    std::lock_guard<std::mutex> lock(mGuard);
    if (mRegistered) return S_OK;
    HRESULT hr = CoRegisterClassObject(irClsid, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &mCookie);
    if (SUCCEEDED(hr)) mRegistered = true;
    return hr;
  }

  void Revoke() {
    std::lock_guard<std::mutex> lock(mGuard);
    if (!mRegistered) return;
    CoRevokeClassObject(mCookie);
    mRegistered = false;
  }

 private:
  CreateFunc mpCreate;
  std::mutex mGuard;
  DWORD mCookie = 0;
  bool mRegistered = false;
};
