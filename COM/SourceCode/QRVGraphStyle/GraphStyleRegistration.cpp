// The graph style family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVGraphStyle/QRVFormat.h"
#include "QRVGraphStyle/QRVGraphStyle.h"
#include "QRVGraphStyle/QRVPalette.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeFormat, &CQRVShellTable::CreateShell<CQRVFormat>, false},
    {QrvTypeGraphStyle, &CQRVShellTable::CreateShell<CQRVGraphStyle>, false},
    {QrvTypePalette, &CQRVShellTable::CreateShell<CQRVPalette>, false},
};

}  // namespace
