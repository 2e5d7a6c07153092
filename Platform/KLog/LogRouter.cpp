// The log-router library: process resource bundle and per-thread request state.
#include "KLog/LogRouter.h"

#include <mutex>

#include "COM/Unknwn.h"
#include "KLog/CountedInitializer.h"
#include "KLog/Initializer.h"
#include "KResource/Language.h"
#include "KResource/ResourceBundle.h"

namespace KLogRouter {

namespace {

std::mutex gBundleLock;
KResource::ResourceBundle* gpProcessBundle = nullptr;

void hUp() {
  KResource::ResourceBundle* lpBundle = KResource::ResourceBundle::Create(true);
  std::lock_guard<std::mutex> lGuard(gBundleLock);
  gpProcessBundle = lpBundle;
}

void hDown() {
  KResource::ResourceBundle* lpBundle = nullptr;
  {
    std::lock_guard<std::mutex> lGuard(gBundleLock);
    lpBundle = gpProcessBundle;
    gpProcessBundle = nullptr;
  }
  // Holders of references keep their bundle alive.
  if (lpBundle) lpBundle->Release();
}

constinit KLog::LibraryUsage gUsage("KLogRouter up", "KLogRouter down", &hUp, &hDown);

// The request context is an ICQRVProcessContext, whose first base is IUnknown.
IUnknown* hUnknown(ICQRVProcessContext* ipContext) { return reinterpret_cast<IUnknown*>(ipContext); }

// Per-thread request state; the context reference goes with the thread.
struct hThreadState {
  ICQRVProcessContext* mpContext = nullptr;
  bool mReportingError = false;
  ~hThreadState() {
    if (mpContext) hUnknown(mpContext)->Release();
  }
};

thread_local hThreadState tThreadState;

}  // namespace

Initializer::Initializer() { gUsage.Enter(); }
Initializer::~Initializer() { gUsage.Leave(); }
unsigned Initializer::UsageCount() { return gUsage.Count(); }

KResource::ResourceBundle* GetResourceBundle() {
  std::lock_guard<std::mutex> lGuard(gBundleLock);
  if (gpProcessBundle) gpProcessBundle->AddRef();
  return gpProcessBundle;
}

LANGID GetDefaultLanguageID() { return KResource::GetProcessLanguageID(); }

ICQRVProcessContext* GetQRVProcessContext() {
  ICQRVProcessContext* lpContext = tThreadState.mpContext;
  if (lpContext) hUnknown(lpContext)->AddRef();
  return lpContext;
}

void SetQRVProcessContext(ICQRVProcessContext* ipContext) {
  if (ipContext) hUnknown(ipContext)->AddRef();
  ICQRVProcessContext* lpOld = tThreadState.mpContext;
  tThreadState.mpContext = ipContext;
  // Released last: the old context may run code that reads the slot.
  if (lpOld) hUnknown(lpOld)->Release();
}

bool FlagComErrorReporting() {
  if (tThreadState.mReportingError) return false;
  tThreadState.mReportingError = true;
  return true;
}

void UnflagComErrorReporting() { tThreadState.mReportingError = false; }

}  // namespace KLogRouter
