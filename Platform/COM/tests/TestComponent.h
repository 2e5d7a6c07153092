// The interface and ids of the test component library, shared by the library
// and the tests that load it.
#pragma once

#include "COM/Unknwn.h"
#include "TestIds.h"

// Lets a test watch the library's life across load and unload.
class ITestProbe : public IUnknown {
 public:
  // The library adds 1 to *ipCounter when it is detached from the process.
  virtual HRESULT WatchDetach(long* ipCounter) = 0;
  // Process attaches seen by the currently loaded copy of the library.
  virtual long GetAttachCount() = 0;
};

inline constexpr IID IID_ITestProbe = hTestGuid("Qrv.Test.ITestProbe");
inline constexpr CLSID CLSID_TestProbe = hTestGuid("Qrv.Test.TestProbe");
inline constexpr CLSID CLSID_TestNotBuilt = hTestGuid("Qrv.Test.TestNotBuilt");
#define TEST_PROBE_PROGID L"Qrv.TestProbe.1"

QRV_DECLARE_IID(ITestProbe, IID_ITestProbe);
