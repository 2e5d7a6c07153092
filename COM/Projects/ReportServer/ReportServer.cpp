// Entry points of libreportexec as an in-process component server.
#include "ReportServer/ReportServerModule.h"
#include "QRVIncludes/ComServerEntry.h"
#include "QRVIncludes/ids/ClassIds.h"

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVResolutionServer)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVServerReportServer)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVReportServer)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVReportServices)
END_OBJECT_MAP()

QRV_COM_SERVER_ENTRY_POINTS(_Module, ObjectMap, ReportServer::gModuleMainPtr, "libreportexec")
