// Errors of the object model are reported once, under the object server's
// class id and the library's error router, and their code answered.
#pragma once

#include "QRVComError/QRVComError.h"

namespace QRVObjectErrors {

// Reports the filled formatter; answers iHR.
HRESULT ReportFormatted(const IID& irIID, HRESULT iHR, KResource::MessageFormatter& irFormatter,
                        const char* ipSymbolicName);
// Lookup misses of collections, reported on the warning router.
HRESULT WarnFormatted(const IID& irIID, HRESULT iHR, KResource::MessageFormatter& irFormatter,
                      const char* ipSymbolicName);

// Reports iHR with the message arguments in placeholder order; answers iHR.
template <class... Args>
HRESULT Report(const IID& irIID, HRESULT iHR, const char* ipSymbolicName, const Args&... irArgs) {
  QRVComError::MessageFormatter lFormatter(iHR, nullptr, false);
  ((void)(lFormatter << irArgs), ...);
  return ReportFormatted(irIID, iHR, lFormatter, ipSymbolicName);
}

}  // namespace QRVObjectErrors
