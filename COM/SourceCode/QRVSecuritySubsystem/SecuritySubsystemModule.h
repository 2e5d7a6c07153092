// Start-up of the security runtime inside each library that carries it.
#pragma once

#include "KBase/ModuleMainPtr.h"
#include "KLog/Initializer.h"
#include "KLog/Router.h"

namespace KSecuritySubsystem {

// The security runtime's own routers; exists while at least one
// Initializer lives in this library.
class ModuleMain {
 public:
  ModuleMain();
  ~ModuleMain();
  ModuleMain(const ModuleMain&) = delete;
  ModuleMain& operator=(const ModuleMain&) = delete;

 private:
  // Declaration order is construction order: the logging libraries come up
  // before the routers and go down after them.
  KLog::Initializer mLogInitializer;
  KLogRouter::Initializer mLogRouterInitializer;

 public:
  KLog::RouterPtr mRouterPtr_COM_Error;
  KLog::RouterPtr mRouterPtr_Security_Error;
  KLog::RouterPtr mRouterPtr_Security_ScopeTrace;
};

// One per library that links the security runtime.
extern KBase::ModuleMainPtr<ModuleMain, ModuleMain> gModuleMainPtr;

// Held by a library's module object: the first one creates the security
// runtime's module object, the last one destroys it.
class Initializer {
 public:
  Initializer();
  ~Initializer();
  Initializer(const Initializer&) = delete;
  Initializer& operator=(const Initializer&) = delete;
};

}  // namespace KSecuritySubsystem
