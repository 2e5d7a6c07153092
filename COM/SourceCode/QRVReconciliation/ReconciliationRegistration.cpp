// The reconciliation family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVReconciliation/QRVReconciliation.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeReconciliation, &CQRVShellTable::CreateShell<CQRVReconciliation>, false},
};

}  // namespace
