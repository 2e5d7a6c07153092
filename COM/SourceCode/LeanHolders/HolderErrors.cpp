#include "LeanHolders/HolderErrors.h"

#include "ObjectServer/ObjectServerModule.h"
#include "QRVComError/QRVComError.h"

namespace LeanHolders {

namespace {
KLog::Router* hErrorRouter() {
  auto* lpModule = ObjectServer::gModuleMainPtr.mpModuleMain;
  return lpModule != nullptr ? &*lpModule->mRouterPtr_COM_Error : nullptr;
}
}  // namespace

HRESULT ReportError(const GUID& irCLSID, const GUID& irIID, HRESULT hr, KResource::MessageFormatter& irFormatter,
                    const char* ipName) {
  KLog::Router* lpRouter = hErrorRouter();
  if (lpRouter == nullptr) return hr;
  return QRVComError::Report(irCLSID, irIID, hr, irFormatter, ipName, *lpRouter);
}

HRESULT ReportError(const GUID& irCLSID, const GUID& irIID, HRESULT hr, const char* ipName) {
  QRVComError::MessageFormatter lFormatter(hr, nullptr, false);
  return ReportError(irCLSID, irIID, hr, lFormatter, ipName);
}

void LogError(const char* ipText) {
  KLog::Router* lpRouter = hErrorRouter();
  if (lpRouter != nullptr && lpRouter->IsEnabled()) lpRouter->Log(S_OK, ipText);
}

}  // namespace LeanHolders
