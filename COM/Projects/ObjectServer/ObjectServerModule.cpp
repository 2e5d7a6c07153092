#include "ObjectServer/ObjectServerModule.h"

#include "COM/AtlModule.h"
#include "KBase/LifecycleJournal.h"
#include "KBase/Conversions.h"
#include "KLog/LogRouter.h"
#include "KResource/ResourceBundle.h"
#include "KeyManager/KeyManager.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"

// The library's module: kept with the module object so that every program
// built from the library's archives (the library itself and its tests) has
// exactly one.
CComModule _Module;

namespace ObjectServer {

KBase::ModuleMainPtr<ModuleMain, ModuleMain> gModuleMainPtr;

namespace {

const char kComponent[] = "Object Server";

KLog::RouterPtr hRouter(const char* ipCategory) {
  return KLog::CreateRouter(kComponent, ipCategory, QrvLkStkCatNotNestingLock);
}

}  // namespace

ModuleMain::ModuleMain()
    : mRouterPtr_COM_Fatal(hRouter("Fatal")),
      mRouterPtr_COM_Error(hRouter("Error")),
      mRouterPtr_COM_Warning(hRouter("Warning")),
      mRouterPtr_COM_Info(hRouter("Info")),
      mRouterPtr_COM_Trace(hRouter("Trace")),
      mRouterPtr_COM_QITrace(hRouter("QueryInterface Trace")),
      mRouterPtr_COM_MemoryTrace(hRouter("Memory Trace")),
      mRouterPtr_COM_ScopeTrace(hRouter("Scope Trace")),
      mRouterPtr_COM_ContentSourceTrace(hRouter("Content Source Trace")),
      mRouterPtr_COM_ObjectSourceTrace(hRouter("Object Source Trace")),
      mRouterPtr_COM_RemoteContentSourceTrace(hRouter("Remote Content Source Trace")),
      mRouterPtr_COM_SecurityFilterTrace(hRouter("Security Filter Trace")),
      mRouterPtr_COM_ElementOptionsTrace(hRouter("Element Options Trace")),
      mKeyManagerPtr(nullptr) {}

ModuleMain::~ModuleMain() {
  SetKeyManager(nullptr);
  // The members then go down in reverse declaration order: the initialisers
  // declared after the routers, the routers from the last to the first, then
  // the initialisers declared before them.
}

HRESULT ModuleMain::SetKeyManager(KeyManager::KeyManager* ipKeyManager) {
  KeyManager::KeyManager* lpOld;
  mKeyManagerLock.Lock();
  lpOld = mKeyManagerPtr;
  mKeyManagerPtr = ipKeyManager;
  mKeyManagerLock.Unlock();
  // Released outside the lock: a key manager's teardown may take locks of its own.
  if (lpOld) lpOld->Release();
  return S_OK;
}

HRESULT ModuleMain::GetKeyManager(KeyManager::KeyManager** opKeyManager) {
  if (!opKeyManager) return E_INVALIDARG;
  mKeyManagerLock.Lock();
  KeyManager::KeyManager* lpKeyManager = mKeyManagerPtr;
  if (lpKeyManager) lpKeyManager->AddRef();
  mKeyManagerLock.Unlock();
  *opKeyManager = lpKeyManager;
  return S_OK;
}

bool GetMessageFromDLL(unsigned int iMessageID, KBase::String& oText, const wchar_t* ipDefault) {
  return GetMessageFromDLL(iMessageID, KLogRouter::GetDefaultLanguageID(), oText, ipDefault);
}

bool GetMessageFromDLL(unsigned int iMessageID, unsigned short iLanguageID, KBase::String& oText,
                       const wchar_t* ipDefault) {
  KResource::ResourceBundle* lpBundle = KLogRouter::GetResourceBundle();
  if (!lpBundle) return false;
  std::string lText;
  const std::string lDefault = ipDefault ? KBase::WideCharToUTF8(ipDefault) : std::string();
  const bool lFound =
      lpBundle->GetMessage(iMessageID, iLanguageID, lDefault.empty() ? nullptr : lDefault.c_str(), lText);
  lpBundle->Release();
  if (!lFound) return false;
  oText = KBase::UTF8ToWideChar(lText.c_str());
  return true;
}

}  // namespace ObjectServer
