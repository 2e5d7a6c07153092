// The user family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVUser/QRVMDSecurityFilter.h"
#include "QRVUser/QRVSecurityRole.h"
#include "QRVUser/QRVUser.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeUser, &CQRVShellTable::CreateShell<CQRVUser>, false},
    {QrvTypeSecurityRole, &CQRVShellTable::CreateShell<CQRVSecurityRole>, false},
    {QrvTypeMDSecurityFilter, &CQRVShellTable::CreateShell<CQRVMDSecurityFilter>, false},
};

}  // namespace
