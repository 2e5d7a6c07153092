// The table family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVTable/QRVFact.h"
#include "QRVTable/QRVFactGroup.h"
#include "QRVTable/QRVTable.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeFact, &CQRVShellTable::CreateShell<CQRVFact>, false},
    {QrvTypeTable, &CQRVShellTable::CreateShell<CQRVTable>, false},
    {QrvTypeFactGroup, &CQRVShellTable::CreateShell<CQRVFactGroup>, false},
};

}  // namespace
