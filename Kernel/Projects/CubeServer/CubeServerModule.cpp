#include "CubeServer/CubeServerModule.h"

#include "QRVIncludes/EnumQRVLockStackCategory.h"

namespace CubeServer {

KBase::ModuleMainPtr<ModuleMain, ModuleMain> gModuleMainPtr;

ModuleMain::ModuleMain()
    : mRouterPtr_COM_Error(KLog::CreateRouter("Cube Server", "Error", QrvLkStkCatNotNestingLock)) {}

ModuleMain::~ModuleMain() = default;

}  // namespace CubeServer
