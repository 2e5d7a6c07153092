#include "ReportServer/ReportServerModule.h"

#include "QRVIncludes/EnumQRVLockStackCategory.h"

namespace ReportServer {

KBase::ModuleMainPtr<ModuleMain, ModuleMain> gModuleMainPtr;

ModuleMain::ModuleMain()
    : mRouterPtr_COM_Error(KLog::CreateRouter("Report Server", "Error", QrvLkStkCatNotNestingLock)) {}

ModuleMain::~ModuleMain() = default;

}  // namespace ReportServer
