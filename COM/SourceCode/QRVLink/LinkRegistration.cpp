// The link family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVLink/QRVLayer.h"
#include "QRVLink/QRVLink.h"
#include "QRVLink/QRVLinkItemDummy.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    // Also the class of every type without a class of its own.
    {QrvTypeGeneric, &CQRVShellTable::CreateShell<CQRVLinkItemDummy>, false},
    {QrvTypeLink, &CQRVShellTable::CreateShell<CQRVLink>, false},
    {QrvTypeLayer, &CQRVShellTable::CreateShell<CQRVLayer>, false},
};

}  // namespace
