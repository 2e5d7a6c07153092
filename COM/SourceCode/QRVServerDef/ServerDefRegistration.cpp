// The server definition family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVServerDef/QRVConfiguration.h"
#include "QRVServerDef/QRVLocale.h"
#include "QRVServerDef/QRVServerDef.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeServerDef, &CQRVShellTable::CreateShell<CQRVServerDef>, false},
    {QrvTypeConfiguration, &CQRVShellTable::CreateShell<CQRVConfiguration>, false},
    {QrvTypeLocale, &CQRVShellTable::CreateShell<CQRVLocale>, false},
};

}  // namespace
