#include "QRVObject/QRVDependents.h"

#include "QRVSource/ObjectServer.h"

CQRVDependents::CQRVDependents(CQRVGovernor* ipGovernor)
    : CQRVSecondClassObject(ipGovernor), mEntries(KBase::Allocator<Entry>(ipGovernor->GetBuffer())) {}

HRESULT CQRVDependents::AddDependent(GUID* ipID, EnumQRVObjectType iType) {
  if (ipID == nullptr) return E_INVALIDARG;
  if (*ipID == GUID_NULL) return S_OK;
  // Which types live in the configuration comes with the object levels.
  hAdd(*ipID, iType, false);
  return S_OK;
}

HRESULT CQRVDependents::AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID) {
  if (ipID == nullptr || ipProjectID == nullptr) return E_INVALIDARG;
  if (*ipID == GUID_NULL) return S_OK;
  CQRVObjectServer* lpServer = GetGovernor()->GetSource();
  const bool lInConfiguration = lpServer != nullptr && *ipProjectID == lpServer->mConfigurationID;
  hAdd(*ipID, iType, lInConfiguration);
  return S_OK;
}

bool CQRVDependents::hAdd(const GUID& irID, EnumQRVObjectType iType, bool iInConfiguration) {
  for (const Entry& lEntry : mEntries) {
    if (lEntry.mID == irID) return false;
  }
  mEntries.push_back(Entry{irID, iType, iInConfiguration});
  return true;
}

void CQRVDependents::LeanReset() { mEntries.clear(); }

void CQRVDependents::LeanDestruct() {
  // Gives heap storage back when the object has no buffer.
  EntryVector(mEntries.get_allocator()).swap(mEntries);
}
