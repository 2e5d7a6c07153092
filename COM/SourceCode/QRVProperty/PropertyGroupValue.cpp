#include "QRVProperty/PropertyGroupValue.h"

HRESULT CQRVPropertyGroupValue::Init(EnumQRVObjectType iType) {
  mType = iType != QrvTypeReserved ? iType : getType();
  mInstantiated = false;
  return S_OK;
}

void CQRVPropertyGroupValue::Populate(HRESULT& ioResult, PopulationContext&, const CQRVPropertyGroupValue* ipSource) {
  if (ipSource == nullptr) {
    ioResult = E_INVALIDARG;
    return;
  }
  if (ipSource == this) return;
  mInstantiated = ipSource->mInstantiated;
  mType = ipSource->mType;
}
