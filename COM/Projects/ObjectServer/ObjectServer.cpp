// Entry points of libmetacore as an in-process component server.
#include <cstdlib>
#include <mutex>

#include "QRVIncludes/ComServerEntry.h"
#include "KBase/CallStack.h"
#include "KLog/Router.h"
#include "KResource/MessageFormatter.h"
#include "KResource/MessageTemplate.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVObject/QRVErrors.h"

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVObjectServer)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_QRVContentServer)
OBJECT_ENTRY(CLSID_QRVErrors, CQRVErrors)
END_OBJECT_MAP()

QRV_COM_SERVER_ENTRY_POINTS(_Module, ObjectMap, ObjectServer::gModuleMainPtr, "libmetacore")

extern "C" QRV_EXPORT int TestExport_purecall() { return 255; }

// A call of a pure virtual operation is a defect: log where it happened and stop.
extern "C" void _purecall() {
  static KLog::Router* spRouter = nullptr;
  static std::once_flag sOnce;
  std::call_once(sOnce, [] {
    KLog::RouterPtr lRouter = KLog::CreateRouter("Kernel", "Error", QrvLkStkCatNotNestingLock);
    spRouter = lRouter.Detach();
  });
  if (spRouter && spRouter->IsEnabled()) {
    KResource::MessageFormatter& lFormatter = KResource::GetMessageFormatter();
    KBase::CallStack lStack;
    lStack.Capture(1);
    const std::string lStackText = lStack.ToString();
    lFormatter << lStackText.c_str();
    spRouter->LogMessage(E_UNEXPECTED, KResource::GetMessageTemplate("_purecall(): Pure virtual function call:\n%1"),
                         lFormatter);
    KResource::ReleaseMessageFormatter(lFormatter);
  }
  std::_Exit(255);
}

// The library's own pure-virtual handler, hidden so it serves this library's calls only.
extern "C" QRV_HIDDEN void __cxa_pure_virtual() { _purecall(); }
