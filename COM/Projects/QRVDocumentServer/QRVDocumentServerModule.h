// The process-wide module object of libdocexec.
#pragma once

#include "COM/ComBase.h"
#include "KBase/ModuleMainPtr.h"
#include "KLog/Initializer.h"
#include "KLog/Router.h"

namespace KQRVDocumentServer {

class ModuleMain {
 public:
  ModuleMain();
  ~ModuleMain();
  ModuleMain(const ModuleMain&) = delete;
  ModuleMain& operator=(const ModuleMain&) = delete;

 private:
  KLog::Initializer mLogInitializer;
  KLogRouter::Initializer mLogRouterInitializer;

 public:
  KLog::RouterPtr mRouterPtr_COM_Error;
};

extern KBase::ModuleMainPtr<ModuleMain, ModuleMain> gModuleMainPtr;

}  // namespace KQRVDocumentServer
