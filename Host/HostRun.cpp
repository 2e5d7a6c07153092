#include "Host/HostRun.h"

#include <cstdio>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "KCOMSerialization/Initializer.h"
#include "KCOMShared/Initializer.h"
#include "KDb/DatabaseInitializer.h"
#include "KFormat/Initializer.h"
#include "KGraph/Initializer.h"
#include "KHolder/Initializer.h"
#include "KLog/Initializer.h"
#include "ZKTPerformanceMonitor/Initializer.h"
#include "COM/ComServer.h"
#include "QRVIncludes/ICQRVCollection.h"
#include "QRVIncludes/ids/ClassIds.h"

namespace {

struct ServedClass {
  const char* mName;
  const CLSID* mpClassID;
};

struct Library {
  const char* mFileName;
  std::vector<ServedClass> mClasses;
};

const std::vector<Library>& hLibraries() {
  static const std::vector<Library> sLibraries = {
      {"libmetacore.so",
       {{"CLSID_QRVObjectServer", &CLSID_QRVObjectServer},
        {"CLSID_QRVContentServer", &CLSID_QRVContentServer},
        {"CLSID_QRVErrors", &CLSID_QRVErrors}}},
      {"libreportexec.so",
       {{"CLSID_QRVReportServer", &CLSID_QRVReportServer},
        {"CLSID_QRVServerReportServer", &CLSID_QRVServerReportServer},
        {"CLSID_QRVResolutionServer", &CLSID_QRVResolutionServer},
        {"CLSID_QRVReportServices", &CLSID_QRVReportServices}}},
      {"libdocexec.so",
       {{"CLSID_QRVDocumentServer", &CLSID_QRVDocumentServer},
        {"CLSID_QRVDocumentServices", &CLSID_QRVDocumentServices},
        {"CLSID_QRVDocumentNetClient", &CLSID_QRVDocumentNetClient},
        {"CLSID_QRVDocumentSourceServer", &CLSID_QRVDocumentSourceServer}}},
      {"libcubestore.so",
       {{"CLSID_QRVCubeServer", &CLSID_QRVCubeServer}, {"CLSID_QRVCubeNetServer", &CLSID_QRVCubeNetServer}}},
  };
  return sLibraries;
}

}  // namespace

int RunServedClasses(const std::string& irLibDir, std::FILE* ipOut) {
  // The platform libraries belong to the host: it keeps them loaded and up
  // while the component servers come and go.
  KLog::Initializer lLogInitializer;
  KLogRouter::Initializer lLogRouterInitializer;
  KFormat::Initializer lFormatInitializer;
  KGraph::Initializer lGraphInitializer;
  KCOMSerialization::Initializer lCOMSerializationInitializer;
  KHolder::Initializer lHolderInitializer;
  KCOMShared::Initializer lCOMSharedInitializer;
  ZKTPerformanceMonitor::Initializer lPerformanceMonitorInitializer;
  KDb::DatabaseInitializer lDatabaseInitializer;
  KDb::DatabaseConnectionInitializer lDatabaseConnectionInitializer;
  int lFailures = 0;
  // The collection component is the host's: the libraries create it by class id.
  if (FAILED(QRVCollection::RegisterClassObjects())) ++lFailures;
  for (const Library& lLibrary : hLibraries()) {
    const std::string lPath = irLibDir + "/" + lLibrary.mFileName;
    HRESULT hr = CoRegisterServerLibrary(lPath.c_str());
    std::fprintf(ipOut, "%s: load and register: %s (0x%08X)\n", lLibrary.mFileName, SUCCEEDED(hr) ? "ok" : "FAILED",
                 static_cast<unsigned>(hr));
    if (FAILED(hr)) {
      ++lFailures;
      continue;
    }
    for (const ServedClass& lClass : lLibrary.mClasses) {
      IUnknown* lpUnknown = nullptr;
      hr = CoCreateInstance(*lClass.mpClassID, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(&lpUnknown));
      const char* lpOutcome = "created";
      if (hr == CLASS_E_CLASSNOTAVAILABLE) {
        lpOutcome = "not served";
      } else if (FAILED(hr)) {
        lpOutcome = "FAILED";
        ++lFailures;
      }
      std::fprintf(ipOut, "  %-32s %s (0x%08X)\n", lClass.mName, lpOutcome, static_cast<unsigned>(hr));
      if (lpUnknown) lpUnknown->Release();
    }
  }
  CoFreeAllLibraries();
  QRVCollection::RevokeClassObjects();
  std::fprintf(ipOut, "all libraries detached and unloaded\n");
  return lFailures;
}
