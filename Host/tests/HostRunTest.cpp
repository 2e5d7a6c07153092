#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Host/HostRun.h"

namespace {

std::string hRun(const std::string& irLibDir, int& orFailures) {
  char* lpText = nullptr;
  size_t lSize = 0;
  std::FILE* lpOut = open_memstream(&lpText, &lSize);
  orFailures = RunServedClasses(irLibDir, lpOut);
  std::fclose(lpOut);
  std::string lResult(lpText, lSize);
  free(lpText);
  return lResult;
}

TEST(HostRun, LoadsEveryLibraryAsksForEveryClassAndUnloads) {
  int lFailures = -1;
  const std::string lOut = hRun(QRV_LIB_OUTPUT_DIR, lFailures);
  EXPECT_EQ(lFailures, 0) << lOut;
  for (const char* lpLibrary : {"libmetacore.so", "libreportexec.so", "libdocexec.so", "libcubestore.so"})
    EXPECT_NE(lOut.find(std::string(lpLibrary) + ": load and register: ok"), std::string::npos) << lOut;
  for (const char* lpClass : {"CLSID_QRVObjectServer", "CLSID_QRVReportServices", "CLSID_QRVDocumentNetClient",
                              "CLSID_QRVCubeNetServer"})
    EXPECT_NE(lOut.find(lpClass), std::string::npos) << lOut;
  EXPECT_NE(lOut.find("all libraries detached and unloaded"), std::string::npos);
}

TEST(HostRun, MissingLibrariesAreFailures) {
  int lFailures = -1;
  const std::string lOut = hRun("/nonexistent-qrv-lib-dir", lFailures);
  EXPECT_EQ(lFailures, 4) << lOut;
}

}  // namespace
