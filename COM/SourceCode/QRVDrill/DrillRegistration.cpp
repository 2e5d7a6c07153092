// The drill map family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVDrill/QRVDrillMap.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeDrillMap, &CQRVShellTable::CreateShell<CQRVDrillMap>, false},
};

}  // namespace
