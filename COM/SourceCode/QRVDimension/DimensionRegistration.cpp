// The dimension family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVDimension/QRVDimension.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeDimension, &CQRVShellTable::CreateShell<CQRVDimension>, false},
};

}  // namespace
