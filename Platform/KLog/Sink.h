// Where log records go, and which routers are enabled.
//
// Output: the file named by QRV_LOG_FILE (opened while the library is up),
// else stderr; QRV_LOG_OFF=1 silences that output. Sinks added here receive
// every record in any case. One line per record:
//   <UTC time> [<component>] [<category>] 0x<code> <text>
// with line breaks in the text written as "\n" and "\r".
//
// Enabled categories: "Fatal", "Error", "Warning", "Info" and every other
// category not ending in "Trace" are on; categories ending in "Trace" are
// off. QRV_LOG_ENABLE switches categories on: a list of "Component/Category"
// or "*/Category" separated by ';' or ',', e.g. "Object Server/Scope Trace".
// A rule for the exact component wins over one for "*".
#pragma once

#include "COM/ComBase.h"

namespace KLog {

struct Record {
  const char* mpComponent;
  const char* mpCategory;
  HRESULT mCode;
  const char* mpText;  // UTF-8, never null
};

class Sink {
 public:
  virtual ~Sink();
  // Called under the output lock, one record at a time. A sink must not log
  // through a router: router locks must not nest.
  virtual void Write(const Record& irRecord) = 0;
};

// The sink is not owned; once RemoveSink returns it receives nothing more.
void AddSink(Sink* ipSink);
void RemoveSink(Sink* ipSink);

// Switches a category of a component (or of every component, "*") on or off,
// for existing routers and routers made later.
void SetEnabled(const char* ipComponent, const char* ipCategory, bool iEnabled);

}  // namespace KLog
