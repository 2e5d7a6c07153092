// The log-router library: the process resource bundle, its language and the
// per-thread request state that error reports rely on.
#pragma once

#include <cstdint>

typedef uint16_t LANGID;

class ICQRVProcessContext;

namespace KResource {
class ResourceBundle;
}

namespace KLogRouter {

// The process resource bundle with one reference for the caller; null while
// the library is not initialised.
KResource::ResourceBundle* GetResourceBundle();
// The language in which the process reads its resources: the process
// language of KResource.
LANGID GetDefaultLanguageID();

// The calling thread's current request context with one reference for the
// caller, or null.
ICQRVProcessContext* GetQRVProcessContext();
// Holds one reference on the new context (null clears) and releases the
// previous one; what is left is released at the thread's end.
void SetQRVProcessContext(ICQRVProcessContext* ipContext);

// Guards against reporting errors from within an error report: answers true
// and sets the calling thread's flag when it was clear, false when a report
// is already under way on this thread.
bool FlagComErrorReporting();
void UnflagComErrorReporting();

}  // namespace KLogRouter
