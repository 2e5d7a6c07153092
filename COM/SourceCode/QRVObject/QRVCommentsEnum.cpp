#include "QRVObject/QRVCommentsEnum.h"

#include "COM/OleAuto.h"
#include "QRVIncludes/ObjectPartInterfaces.h"

CQRVCommentsEnum::~CQRVCommentsEnum() {
  if (mComments != nullptr) mComments->Release();
}

HRESULT CQRVCommentsEnum::Init(IQRVComments* ipComments) {
  if (mCurrent != -1) return E_FAIL;
  if (ipComments == nullptr) return E_INVALIDARG;
  mCurrent = 0;
  ipComments->AddRef();
  mComments = ipComments;
  return S_OK;
}

HRESULT CQRVCommentsEnum::Next(ULONG iCount, VARIANT* opVariants, ULONG* opFetched) {
  if (mCurrent == -1) return E_FAIL;
  if (opVariants == nullptr) return E_POINTER;
  ULONG lFetched = 0;
  HRESULT hr = S_OK;
  for (; lFetched < iCount; ++lFetched) {
    if (mComments == nullptr) {
      hr = E_FAIL;
      break;
    }
    BSTR lText = nullptr;
    hr = mComments->Item(mCurrent + static_cast<int>(lFetched) + 1, &lText);
    if (hr == E_INVALIDARG) {
      // The end of the collection.
      hr = S_OK;
      break;
    }
    VARIANT& lrVariant = opVariants[lFetched];
    VariantInit(&lrVariant);
    if (FAILED(hr) || lText == nullptr) {
      SysFreeString(lText);
      hr = E_FAIL;
      break;
    }
    lrVariant.vt = VT_BSTR;
    lrVariant.bstrVal = SysAllocStringLen(lText, SysStringLen(lText));
    SysFreeString(lText);
    if (lrVariant.bstrVal == nullptr) {
      lrVariant.vt = VT_EMPTY;
      hr = E_FAIL;
      break;
    }
  }
  if (FAILED(hr)) {
    // Nothing is handed out from a failed call.
    for (ULONG i = 0; i < lFetched; ++i) VariantClear(&opVariants[i]);
    if (opFetched != nullptr) *opFetched = 0;
    return hr;
  }
  if (opFetched != nullptr) *opFetched = lFetched;
  mCurrent += static_cast<int>(lFetched);
  return lFetched == iCount ? S_OK : S_FALSE;
}

HRESULT CQRVCommentsEnum::Skip(ULONG iCount) {
  if (mCurrent == -1) return E_FAIL;
  int lTotal = 0;
  if (mComments != nullptr && FAILED(mComments->Count(&lTotal))) lTotal = 0;
  const long long lTarget = static_cast<long long>(mCurrent) + iCount;
  if (lTarget >= lTotal) {
    mCurrent = lTotal;
    return S_FALSE;
  }
  mCurrent = static_cast<int>(lTarget);
  return S_OK;
}

HRESULT CQRVCommentsEnum::Reset() {
  if (mCurrent == -1) return E_FAIL;
  mCurrent = 0;
  return S_OK;
}

HRESULT CQRVCommentsEnum::Clone(IEnumVARIANT** oppEnum) {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  if (mCurrent == -1) return E_FAIL;
  CComObject<CQRVCommentsEnum>* lpClone = nullptr;
  HRESULT hr = CComObject<CQRVCommentsEnum>::CreateInstance(&lpClone);
  if (FAILED(hr)) return hr;
  lpClone->AddRef();
  hr = lpClone->Init(mComments);
  if (FAILED(hr)) {
    lpClone->Release();
    return hr;
  }
  lpClone->mCurrent = mCurrent;
  *oppEnum = lpClone;
  return S_OK;
}
