// The project family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVProject/QRVFeatureFlag.h"
#include "QRVProject/QRVProject.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeProject, &CQRVShellTable::CreateShell<CQRVProject>, false},
    {QrvTypeFeatureFlag, &CQRVShellTable::CreateShell<CQRVFeatureFlag>, false},
};

}  // namespace
