// The system-log destination: events that the operating system's log would
// take. Here they become records of component "System Log", whatever the
// routers' settings.
#pragma once

#include "COM/ComBase.h"

namespace KLog {

class Destination {
 public:
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;
  // iSeverity: 0 information, 1 warning, anything else error.
  virtual void Event(const char* ipUtf8Text, int iSeverity, HRESULT iCode) = 0;

 protected:
  virtual ~Destination();
};

// With one reference for the caller.
Destination* GetDestination_SystemLog();

}  // namespace KLog
