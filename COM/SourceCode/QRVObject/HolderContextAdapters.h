// The two holder contexts that weaken a first-class object's context.
#pragma once

#include "QRVObject/QRVObjectInfo.h"

// While a definition is read or built: holders demand no part and mark
// nothing dirty; only the object's own state is checked.
class CQRVObjectInfo::DisableDefnCheckContext : public KHolder::ContextAdapter {
 public:
  DisableDefnCheckContext(KHolder::Context* ipContext, CQRVGovernor* ipGovernor) noexcept
      : KHolder::ContextAdapter(ipContext), mpGovernor(ipGovernor) {}
  HRESULT HolderContextChecks(int) override { return mpGovernor->Checks(false, 0, CHECKS_UNSPECIFIED); }
  void HolderContextMakeDirty(int) override {}

 private:
  CQRVGovernor* mpGovernor;
};

// For lookups that probe without logging.
class CQRVObjectInfo::DisableErrorLoggingContext : public KHolder::ContextAdapter {
 public:
  explicit DisableErrorLoggingContext(KHolder::Context* ipContext) noexcept : KHolder::ContextAdapter(ipContext) {}
  bool HolderContextLogErrors() override { return false; }
};
