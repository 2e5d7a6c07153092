// The thresholds family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVThresholds/QRVThresholdsObject.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeThresholds, &CQRVShellTable::CreateShell<CQRVThresholdsObject>, false},
};

}  // namespace
