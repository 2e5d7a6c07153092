#include "QRVObject/ObjectErrors.h"

#include "ObjectServer/ObjectServerModule.h"
#include "QRVIncludes/ids/ClassIds.h"

namespace QRVObjectErrors {

HRESULT ReportFormatted(const IID& irIID, HRESULT iHR, KResource::MessageFormatter& irFormatter,
                        const char* ipSymbolicName) {
  return QRVComError::Report(CLSID_QRVObjectServer, irIID, iHR, irFormatter, ipSymbolicName,
                             *ObjectServer::gModuleMainPtr.mpModuleMain->mRouterPtr_COM_Error);
}

HRESULT WarnFormatted(const IID& irIID, HRESULT iHR, KResource::MessageFormatter& irFormatter,
                      const char* ipSymbolicName) {
  return QRVComError::Report(CLSID_QRVObjectServer, irIID, iHR, irFormatter, ipSymbolicName,
                             *ObjectServer::gModuleMainPtr.mpModuleMain->mRouterPtr_COM_Warning);
}

}  // namespace QRVObjectErrors
