#include "QRVUser/ObjectSecurity.h"

// The list holds nothing yet: clearing and ending have nothing to give back.
void CQRVObjectSecurity::LeanClear() {}
void CQRVObjectSecurity::LeanDestruct() {}
void CQRVObjectSecurity::Populate(HRESULT& ioResult, PopulationContext&, const CQRVObjectSecurity* ipSource) {
  if (ipSource == nullptr) ioResult = E_INVALIDARG;
}
