// The property family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVProperty/QRVPropertyGroup.h"
#include "QRVProperty/QRVPropertySet.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypePropertyGroup, &CQRVShellTable::CreateShell<CQRVPropertyGroup>, false},
    {QrvTypePropertySet, &CQRVShellTable::CreateShell<CQRVPropertySet>, false},
};

}  // namespace
