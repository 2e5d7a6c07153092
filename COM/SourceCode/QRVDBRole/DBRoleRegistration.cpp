// The database role family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVDBRole/QRVDBConnection.h"
#include "QRVDBRole/QRVDBLogin.h"
#include "QRVDBRole/QRVDBMS.h"
#include "QRVDBRole/QRVDBRole.h"
#include "QRVDBRole/QRVDatamart.h"
#include "QRVDBRole/QRVDatamartReport.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeDatamartReport, &CQRVShellTable::CreateShell<CQRVDatamartReport>, false},
    {QrvTypeDBRole, &CQRVShellTable::CreateShell<CQRVDBRole>, false},
    {QrvTypeDBLogin, &CQRVShellTable::CreateShell<CQRVDBLogin>, false},
    {QrvTypeDBConnection, &CQRVShellTable::CreateShell<CQRVDBConnection>, false},
    {QrvTypeDatamart, &CQRVShellTable::CreateShell<CQRVDatamart>, false},
    {QrvTypeDBMS, &CQRVShellTable::CreateShell<CQRVDBMS>, false},
};

}  // namespace
