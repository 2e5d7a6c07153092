// Entry points of libcubestore as an in-process component server.
#include "CubeServer/CubeServerModule.h"
#include "QRVIncludes/ComServerEntry.h"
#include "QRVIncludes/ids/ClassIds.h"

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVCubeServer)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVCubeNetServer)
END_OBJECT_MAP()

QRV_COM_SERVER_ENTRY_POINTS(_Module, ObjectMap, CubeServer::gModuleMainPtr, "libcubestore")
