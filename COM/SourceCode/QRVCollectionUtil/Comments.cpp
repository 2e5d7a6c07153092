#include "QRVCollectionUtil/Comments.h"

// No text is held yet: resetting and ending have nothing to give back.
void CQRVComments::LeanDestruct() {}
void CQRVMultilingualComments::LeanReset() {}
void CQRVMultilingualComments::LeanDestruct() {}

namespace {
HRESULT hEmptyCount(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = 0;
  return S_OK;
}
HRESULT hNoItem(BSTR* opText) {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  return E_INVALIDARG;
}
}  // namespace

HRESULT CQRVComments::Count(int* opCount) { return hEmptyCount(opCount); }
HRESULT CQRVComments::Item(int, BSTR* opText) { return hNoItem(opText); }
HRESULT CQRVMultilingualComments::Count(int* opCount) { return hEmptyCount(opCount); }
HRESULT CQRVMultilingualComments::Item(int, BSTR* opText) { return hNoItem(opText); }
