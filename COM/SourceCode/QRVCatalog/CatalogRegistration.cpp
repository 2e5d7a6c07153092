// The catalog family's classes in the content server's class table.
#include "QRVCatalog/QRVCatalog.h"
#include "QRVCatalog/QRVCatalogDefn.h"
#include "QRVCatalog/QRVColumn.h"
#include "QRVCatalog/QRVDbTable.h"
#include "QRVCatalog/QRVTableSource.h"
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeCatalog, &CQRVShellTable::CreateShell<CQRVCatalog>, false},
    {QrvTypeCatalogDefn, &CQRVShellTable::CreateShell<CQRVCatalogDefn>, false},
    {QrvTypeColumn, &CQRVShellTable::CreateShell<CQRVColumn>, false},
    {QrvTypeDbTable, &CQRVShellTable::CreateShell<CQRVDbTable>, false},
    {QrvTypeTableSource, &CQRVShellTable::CreateShell<CQRVTableSource>, false},
};

}  // namespace
