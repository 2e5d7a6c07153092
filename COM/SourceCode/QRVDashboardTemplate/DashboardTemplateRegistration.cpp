// The dashboard template family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVDashboardTemplate/QRVDashboardTemplate.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeDashboardTemplate, &CQRVShellTable::CreateShell<CQRVDashboardTemplate>, false},
};

}  // namespace
