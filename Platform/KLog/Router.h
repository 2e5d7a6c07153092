// Log routers: one per component and category; a record is written, and a
// message formatted, only when the router is enabled (see KLog/Sink.h).
#pragma once

#include "COM/ComBase.h"
#include "KBase/SmartPtr.h"

namespace KResource {
class MessageFormatter;
class MessageTemplate;
class ResourceBundle;
}  // namespace KResource

namespace KLog {

// Reference-counted; every operation may be called from any thread.
class Router {
 public:
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;

  virtual bool IsEnabled() const = 0;
  virtual const char* GetComponent() const = 0;
  virtual const char* GetCategory() const = 0;
  virtual int GetLockStackCategory() const = 0;
  // The router's message catalog with one reference for the caller, or null
  // when it has none.
  virtual KResource::ResourceBundle* GetResourceBundle() = 0;
  // Writes a record of the UTF-8 text (null = empty) when enabled.
  virtual void Log(HRESULT iCode, const char* ipUtf8Text) = 0;
  // Formats the template with the formatter's arguments and writes the
  // record, only when enabled.
  virtual void LogMessage(HRESULT iCode, const KResource::MessageTemplate& irTemplate,
                          KResource::MessageFormatter& irFormatter) = 0;

 protected:
  virtual ~Router();
};

typedef KBase::SmartPtrI<Router> RouterPtr;

// A router whose catalog is the process resource bundle of KLogRouter (none
// while that library is down). Routers of the same component and category
// share one object. The router's lock is a critical section of
// iLockStackCategory.
RouterPtr CreateRouter(const char* ipComponent, const char* ipCategory, int iLockStackCategory);
// A router of its own with the given catalog (one reference is taken; null
// means no catalog), for libraries that bring their own messages and tests.
RouterPtr CreateRouter(const char* ipComponent, const char* ipCategory, int iLockStackCategory,
                       KResource::ResourceBundle* ipBundle);

}  // namespace KLog
