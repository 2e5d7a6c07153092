// The shortcut family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVShortcut/QRVBookmark.h"
#include "QRVShortcut/QRVPersonalView.h"
#include "QRVShortcut/QRVShortcutObject.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeShortcut, &CQRVShellTable::CreateShell<CQRVShortcutObject>, false},
    {QrvTypePersonalView, &CQRVShellTable::CreateShell<CQRVPersonalView>, false},
    {QrvTypeBookmark, &CQRVShellTable::CreateShell<CQRVBookmark>, false},
};

}  // namespace
