// The attribute family's classes in the content server's class table.
#include "QRVAttribute/QRVAttribute.h"
#include "QRVAttribute/QRVAttributeForm.h"
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeAttribute, &CQRVShellTable::CreateShell<CQRVAttribute>, false},
    {QrvTypeAttributeForm, &CQRVShellTable::CreateShell<CQRVAttributeForm>, false},
};

}  // namespace
