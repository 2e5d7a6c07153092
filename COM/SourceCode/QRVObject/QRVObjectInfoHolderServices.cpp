// The base answers of the services the field holders ask of a first-class
// object. The types that hold templates, translated strings or copyable
// definitions answer them for themselves.
#include "LeanHolders/ObjectModel.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"

int CQRVObjectInfo::GetStoredPrimaryLocale() {
  // The state object answers; an embedded one answers its container's.
  int lLocale = 0;
  if (mInfo == nullptr || FAILED(mInfo->get_PrimaryLocaleNV(&lLocale))) return 0;
  return lLocale;
}

CQRVApplyOrder* CQRVObjectInfo::GetApplyOrder() { return nullptr; }
