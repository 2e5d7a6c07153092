#include "QRVUser/ObjectSecurity.h"

// The entries live in the object itself: clearing forgets them, ending has
// nothing to give back.
void CQRVObjectSecurity::LeanClear() { mEntryCount = 0; }
void CQRVObjectSecurity::LeanDestruct() {}
void CQRVObjectSecurity::Populate(HRESULT& ioResult, PopulationContext&, const CQRVObjectSecurity* ipSource) {
  if (ipSource == nullptr) {
    ioResult = E_INVALIDARG;
    return;
  }
  mEntryCount = ipSource->mEntryCount;
  for (int i = 0; i < mEntryCount; ++i) mEntries[i] = ipSource->mEntries[i];
}

HRESULT CQRVObjectSecurity::AddEntry(const GUID& irTrustee, int iGranted, int iDenied) {
  if (mEntryCount == kMaxEntries) return E_OUTOFMEMORY;
  mEntries[mEntryCount++] = Entry{irTrustee, iGranted, iDenied};
  return S_OK;
}

void CQRVObjectSecurity::AccumulateRights(const GUID& irTrustee, int& iorGranted, int& iorDenied) const {
  for (int i = 0; i < mEntryCount; ++i) {
    if (mEntries[i].mTrustee != irTrustee) continue;
    iorGranted |= mEntries[i].mGranted;
    iorDenied |= mEntries[i].mDenied;
  }
}
