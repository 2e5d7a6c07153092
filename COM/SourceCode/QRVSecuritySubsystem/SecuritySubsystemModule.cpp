#include "QRVSecuritySubsystem/SecuritySubsystemModule.h"

#include "KBase/LifecycleJournal.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"

namespace KSecuritySubsystem {

KBase::ModuleMainPtr<ModuleMain, ModuleMain> gModuleMainPtr;

namespace {
const char kComponent[] = "Security Subsystem";
}

ModuleMain::ModuleMain()
    : mRouterPtr_COM_Error(KLog::CreateRouter(kComponent, "Error", QrvLkStkCatNotNestingLock)),
      mRouterPtr_Security_Error(KLog::CreateRouter(kComponent, "Error", QrvLkStkCatNotNestingLock)),
      mRouterPtr_Security_ScopeTrace(KLog::CreateRouter(kComponent, "Scope Trace", QrvLkStkCatNotNestingLock)) {
  KBase::LifecycleJournalRecord("KSecuritySubsystem up");
}

ModuleMain::~ModuleMain() {
  KBase::LifecycleJournalRecord("KSecuritySubsystem down");
  // Routers go in the reverse order of their creation, before the logging libraries.
  mRouterPtr_Security_ScopeTrace.Reset();
  mRouterPtr_Security_Error.Reset();
  mRouterPtr_COM_Error.Reset();
}

Initializer::Initializer() { gModuleMainPtr.Attach(); }

Initializer::~Initializer() { gModuleMainPtr.Detach(); }

}  // namespace KSecuritySubsystem
