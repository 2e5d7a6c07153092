#include "QRVPrompt/QRVPrompt.h"

HRESULT CQRVPrompt::get_PromptObjectType(EnumQRVPromptObjectType* opType) {
  if (opType == nullptr) return E_INVALIDARG;
  *opType = QrvPromptTypeObject;
  return S_OK;
}

HRESULT CQRVPrompt::get_Info(ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = static_cast<ICQRVObjectInfo*>(this);
  (*oppObject)->AddRef();
  return S_OK;
}
