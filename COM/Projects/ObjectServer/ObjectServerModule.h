// The process-wide module object of libmetacore: platform initialisers, the
// library's log routers and the key-manager slot.
#pragma once

#include "COM/ComBase.h"
#include "KBase/ModuleMainPtr.h"
#include "KBase/String.h"
#include "KCOMSerialization/Initializer.h"
#include "KCOMShared/Initializer.h"
#include "KDb/DatabaseInitializer.h"
#include "KFormat/Initializer.h"
#include "KGraph/Initializer.h"
#include "KHolder/Initializer.h"
#include "KLog/Initializer.h"
#include "KLog/Router.h"
#include "KBase/SpinLock.h"
#include "QRVSecuritySubsystem/SecuritySubsystemModule.h"
#include "ZKTPerformanceMonitor/Initializer.h"

namespace KeyManager { class KeyManager; }

namespace ObjectServer {

class ModuleMain {
 public:
  ModuleMain();
  ~ModuleMain();
  ModuleMain(const ModuleMain&) = delete;
  ModuleMain& operator=(const ModuleMain&) = delete;

  // Takes over the caller's reference to ipKeyManager (may be null) and
  // releases the key manager held before. Always S_OK.
  HRESULT SetKeyManager(KeyManager::KeyManager* ipKeyManager);
  // Answers the held key manager (or null) with a reference for the caller.
  HRESULT GetKeyManager(KeyManager::KeyManager** opKeyManager);

 private:
  // Declaration order is construction order, and teardown runs in reverse.
  KLog::Initializer mLogInitializer;
  KLogRouter::Initializer mLogRouterInitializer;
  KFormat::Initializer mFormatInitializer;
  KSecuritySubsystem::Initializer mSecuritySubsystemInitializer;
  KGraph::Initializer mGraphInitializer;

 public:
  KLog::RouterPtr mRouterPtr_COM_Fatal;
  KLog::RouterPtr mRouterPtr_COM_Error;
  KLog::RouterPtr mRouterPtr_COM_Warning;
  KLog::RouterPtr mRouterPtr_COM_Info;
  KLog::RouterPtr mRouterPtr_COM_Trace;
  KLog::RouterPtr mRouterPtr_COM_QITrace;
  KLog::RouterPtr mRouterPtr_COM_MemoryTrace;
  KLog::RouterPtr mRouterPtr_COM_ScopeTrace;
  KLog::RouterPtr mRouterPtr_COM_ContentSourceTrace;
  KLog::RouterPtr mRouterPtr_COM_ObjectSourceTrace;
  KLog::RouterPtr mRouterPtr_COM_RemoteContentSourceTrace;
  KLog::RouterPtr mRouterPtr_COM_SecurityFilterTrace;
  KLog::RouterPtr mRouterPtr_COM_ElementOptionsTrace;

 private:
  KCOMSerialization::Initializer mCOMSerializationInitializer;
  KHolder::Initializer mHolderInitializer;
  KCOMShared::Initializer mCOMSharedInitializer;
  ZKTPerformanceMonitor::Initializer mPerformanceMonitorInitializer;
  KDb::DatabaseInitializer mDatabaseInitializer;
  KDb::DatabaseConnectionInitializer mDatabaseConnectionInitializer;

  KeyManager::KeyManager* mKeyManagerPtr;
  // Guards the slot: a swap must not release the key manager while a reader
  // is between loading the pointer and adding its reference.
  KBase::SpinLock mKeyManagerLock{};
};

extern KBase::ModuleMainPtr<ModuleMain, ModuleMain> gModuleMainPtr;

// A message of the log router library's resource bundle: in the default
// language, or in the given one. True with the text (or the non-empty default)
// in oText; false with oText untouched.
bool GetMessageFromDLL(unsigned int iMessageID, KBase::String& oText, const wchar_t* ipDefault);
bool GetMessageFromDLL(unsigned int iMessageID, unsigned short iLanguageID, KBase::String& oText,
                       const wchar_t* ipDefault);

}  // namespace ObjectServer
