// Entry points of libdocexec as an in-process component server.
#include "QRVDocumentServer/QRVDocumentServerModule.h"
#include "QRVIncludes/ComServerEntry.h"
#include "QRVIncludes/ids/ClassIds.h"

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVDocumentServer)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVDocumentServices)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVDocumentNetClient)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVDocumentSourceServer)
END_OBJECT_MAP()

QRV_COM_SERVER_ENTRY_POINTS(_Module, ObjectMap, KQRVDocumentServer::gModuleMainPtr, "libdocexec")
