// The document definition family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVDocumentDefinition/QRVDocumentDefinition.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeDocumentDefinition, &CQRVShellTable::CreateShell<CQRVDocumentDefinition>, false},
};

}  // namespace
