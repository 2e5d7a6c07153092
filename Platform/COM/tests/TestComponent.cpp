// A small component library: one creatable class and one class that is not
// built yet, served through the five entry points.
#include "COM/Atl.h"
#include "COM/DllEntry.h"
#include "TestComponent.h"

CComModule _Module;

namespace {

long* gpDetachCounter = nullptr;
long gnAttachCount = 0;

class CTestProbe : public CComObjectRootEx<CComMultiThreadModel>,
                   public CComCoClass<CTestProbe, &CLSID_TestProbe>,
                   public ITestProbe {
 public:
  CTestProbe() { m_pcritsec = new CComAutoCriticalSection(-3); }

  DECLARE_NOT_AGGREGATABLE(CTestProbe)

  BEGIN_COM_MAP(CTestProbe)
  COM_INTERFACE_ENTRY(ITestProbe)
  END_COM_MAP()

  HRESULT WatchDetach(long* ipCounter) override {
    CComCritSecLock<CComObjectRootEx<CComMultiThreadModel>> lock(*this);
    gpDetachCounter = ipCounter;
    return S_OK;
  }
  long GetAttachCount() override { return gnAttachCount; }
};

}  // namespace

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY_PROGID(CLSID_TestProbe, CTestProbe, TEST_PROBE_PROGID)
OBJECT_ENTRY_NOT_AVAILABLE(CLSID_TestNotBuilt)
END_OBJECT_MAP()

extern "C" int DllMain(void* hInstance, unsigned long dwReason, void*) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    _Module.Init(ObjectMap, hInstance);
    ++gnAttachCount;
  } else if (dwReason == DLL_PROCESS_DETACH) {
    if (gpDetachCounter != nullptr) ++*gpDetachCounter;
    gpDetachCounter = nullptr;
    _Module.Term();
  }
  return 1;
}

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  return _Module.GetClassObject(rclsid, riid, ppv);
}

extern "C" HRESULT DllCanUnloadNow() { return _Module.GetLockCount() == 0 ? S_OK : S_FALSE; }

extern "C" HRESULT DllRegisterServer() { return _Module.RegisterServer(FALSE); }

extern "C" HRESULT DllUnregisterServer() {
  _Module.UnregisterServer(FALSE);
  return S_OK;
}
