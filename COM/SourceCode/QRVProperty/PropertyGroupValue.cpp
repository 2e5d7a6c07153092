#include "QRVProperty/PropertyGroupValue.h"

HRESULT CQRVPropertyGroupValue::Init(EnumQRVObjectType iType) {
  mType = iType != QrvTypeReserved ? iType : getType();
  mInstantiated = false;
  return S_OK;
}
