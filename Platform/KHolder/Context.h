// The holder context: the callbacks through which a field holder reaches its
// owner (checks, access, dirty marking, the governing object, lookups).
// Owners of the object model implement it; holders only call it.
#pragma once

#include "COM/ComBase.h"

class ICQRVObjectInfo;
class IQRVUserRuntime;
namespace KCOMShared {
class CQRVReferenceKey;
}

namespace KHolder {

class Context {
 public:
  virtual ~Context() = default;

  virtual HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                             ICQRVObjectInfo** oppObject) = 0;
  // The governing first-class object with one reference added (null when none).
  virtual HRESULT HolderContextGetGovernor(ICQRVObjectInfo** oppGovernor) = 0;
  virtual void HolderContextMakeDirty(int iStateBits) = 0;
  // State checks of the given definition part.
  virtual HRESULT HolderContextChecks(int iPart) = 0;
  virtual HRESULT HolderContextCheckAccess(int iRights, bool iRequireAll, bool iRaiseError) = 0;
  virtual HRESULT HolderContextGetRuntime(IQRVUserRuntime** oppRuntime) = 0;
  virtual const IID& HolderContextGetIID() = 0;
  virtual bool HolderContextLogErrors() = 0;

 protected:
  Context() = default;
  Context(const Context&) = default;
  Context& operator=(const Context&) = default;
};

}  // namespace KHolder

namespace KHolder {

// Passes every context operation on to a wrapped context; adapters derive
// from it and change the few operations they weaken.
class ContextAdapter : public Context {
 public:
  explicit ContextAdapter(Context* ipContext) noexcept : mpContext(ipContext) {}

  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                     ICQRVObjectInfo** oppObject) override {
    return mpContext->HolderContextFindReference(irKey, iFlags, oppObject);
  }
  HRESULT HolderContextGetGovernor(ICQRVObjectInfo** oppGovernor) override {
    return mpContext->HolderContextGetGovernor(oppGovernor);
  }
  void HolderContextMakeDirty(int iStateBits) override { mpContext->HolderContextMakeDirty(iStateBits); }
  HRESULT HolderContextChecks(int iPart) override { return mpContext->HolderContextChecks(iPart); }
  HRESULT HolderContextCheckAccess(int iRights, bool iRequireAll, bool iRaiseError) override {
    return mpContext->HolderContextCheckAccess(iRights, iRequireAll, iRaiseError);
  }
  HRESULT HolderContextGetRuntime(IQRVUserRuntime** oppRuntime) override {
    return mpContext->HolderContextGetRuntime(oppRuntime);
  }
  const IID& HolderContextGetIID() override { return mpContext->HolderContextGetIID(); }
  bool HolderContextLogErrors() override { return mpContext->HolderContextLogErrors(); }

 protected:
  Context* mpContext;
};

}  // namespace KHolder
