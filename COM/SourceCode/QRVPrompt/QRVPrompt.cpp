#include "QRVPrompt/QRVPrompt.h"

HRESULT CQRVPrompt::get_PromptObjectType(EnumQRVPromptObjectType* opType) {
  if (opType == nullptr) return E_INVALIDARG;
  *opType = QrvPromptTypeObject;
  return S_OK;
}
