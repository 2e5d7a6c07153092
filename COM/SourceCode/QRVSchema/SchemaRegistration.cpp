// The schema family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVSchema/QRVRole.h"
#include "QRVSchema/QRVSchema.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeSchema, &CQRVShellTable::CreateShell<CQRVSchema>, false},
    {QrvTypeRole, &CQRVShellTable::CreateShell<CQRVRole>, false},
};

}  // namespace
