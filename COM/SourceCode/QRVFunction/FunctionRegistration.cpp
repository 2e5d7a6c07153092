// The function family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVFunction/QRVFunction.h"
#include "QRVFunction/QRVFunctionPackageDefinition.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeFunction, &CQRVShellTable::CreateShell<CQRVFunction>, true},
    {QrvTypeFunctionPackageDefinition, &CQRVShellTable::CreateShell<CQRVFunctionPackageDefinition>, false},
};

}  // namespace
