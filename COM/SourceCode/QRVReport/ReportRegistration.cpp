// The report family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVReport/QRVReportDefinition.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeReportDefinition, &CQRVShellTable::CreateShell<CQRVReportDefinition>, true},
};

}  // namespace
