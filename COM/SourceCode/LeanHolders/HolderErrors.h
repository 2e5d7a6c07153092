// Reporting of this library's errors through the object server's "Error" router.
#pragma once

#include "COM/ComBase.h"

namespace KResource {
class MessageFormatter;
}

namespace LeanHolders {

// Reports hr with the formatter's arguments and answers hr; when the module
// is not up (no router), answers hr without reporting.
HRESULT ReportError(const GUID& irCLSID, const GUID& irIID, HRESULT hr, KResource::MessageFormatter& irFormatter,
                    const char* ipName);
// Reports hr with no arguments.
HRESULT ReportError(const GUID& irCLSID, const GUID& irIID, HRESULT hr, const char* ipName);
// Logs a line on the "Error" router when it is enabled.
void LogError(const char* ipText);

}  // namespace LeanHolders
