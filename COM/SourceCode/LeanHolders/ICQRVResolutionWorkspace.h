// The prompt resolution workspace, as far as the holders register their
// dependents with it.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/ObjectModelTypes.h"

class ICQRVExports;
class ICQRVObjectReference;

class ICQRVResolutionWorkspace : public IUnknown {
 public:
  // Registers (id, type) as a dependent to be searched for prompts; the out
  // id may receive a substituted id.
  virtual HRESULT RegisterDependent(const GUID& irID, EnumQRVObjectType iType, ICQRVExports* ipExports,
                                    GUID* opID) = 0;
  virtual HRESULT RegisterDependentEx2(ICQRVObjectReference* ipReference, ICQRVExports* ipExports,
                                       ICQRVObjectReference** oppReference) = 0;
};
