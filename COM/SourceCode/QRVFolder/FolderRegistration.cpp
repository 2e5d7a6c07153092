// The folder family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVFolder/QRVBlob.h"
#include "QRVFolder/QRVExternalShortcut.h"
#include "QRVFolder/QRVExternalShortcutTarget.h"
#include "QRVFolder/QRVFlag.h"
#include "QRVFolder/QRVFolder.h"
#include "QRVFolder/QRVSearch.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeFolder, &CQRVShellTable::CreateShell<CQRVFolder>, false},
    {QrvTypeSearch, &CQRVShellTable::CreateShell<CQRVSearch>, false},
    // Search folders are folders that keep their own code.
    {QrvTypeSearchFolder, &CQRVShellTable::CreateShell<CQRVFolder>, false, true},
    {QrvTypeBlob, &CQRVShellTable::CreateShell<CQRVBlob>, false},
    {QrvTypeFlag, &CQRVShellTable::CreateShell<CQRVFlag>, false},
    {QrvTypeExternalShortcut, &CQRVShellTable::CreateShell<CQRVExternalShortcut>, false},
    {QrvTypeExternalShortcutTarget, &CQRVShellTable::CreateShell<CQRVExternalShortcutTarget>, false},
};

}  // namespace
