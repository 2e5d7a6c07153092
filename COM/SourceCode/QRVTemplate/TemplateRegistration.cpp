// The template family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVTemplate/QRVStyle.h"
#include "QRVTemplate/QRVTemplate.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeTemplate, &CQRVShellTable::CreateShell<CQRVTemplate>, true},
    {QrvTypeStyle, &CQRVShellTable::CreateShell<CQRVStyle>, false},
};

}  // namespace
