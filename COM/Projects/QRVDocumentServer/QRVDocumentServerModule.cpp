#include "QRVDocumentServer/QRVDocumentServerModule.h"

#include "QRVIncludes/EnumQRVLockStackCategory.h"

namespace KQRVDocumentServer {

KBase::ModuleMainPtr<ModuleMain, ModuleMain> gModuleMainPtr;

ModuleMain::ModuleMain()
    : mRouterPtr_COM_Error(KLog::CreateRouter("Document Server", "Error", QrvLkStkCatNotNestingLock)) {}

ModuleMain::~ModuleMain() = default;

}  // namespace KQRVDocumentServer
