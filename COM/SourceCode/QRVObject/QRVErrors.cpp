#include "QRVObject/QRVErrors.h"

// The entries and their persistence come with the errors collection's own
// work; an object hands out only new, empty collections.
HRESULT CQRVErrors::Item(int, IQRVErrorInfo** oppInfo) {
  if (oppInfo == nullptr) return E_POINTER;
  *oppInfo = nullptr;
  return E_NOTIMPL;
}
HRESULT CQRVErrors::Add(int, IQRVErrorInfo** oppInfo) {
  if (oppInfo == nullptr) return E_POINTER;
  *oppInfo = nullptr;
  return E_NOTIMPL;
}
HRESULT CQRVErrors::Count(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = Count();
  return S_OK;
}
HRESULT CQRVErrors::Remove(int) { return E_NOTIMPL; }
HRESULT CQRVErrors::Clear() { return E_NOTIMPL; }
HRESULT CQRVErrors::get__NewEnum(IUnknown** oppEnum) {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  return E_NOTIMPL;
}
HRESULT CQRVErrors::Populate(IQRVErrors*) { return E_NOTIMPL; }
