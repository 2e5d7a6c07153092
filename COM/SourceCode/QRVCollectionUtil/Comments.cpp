#include "QRVCollectionUtil/Comments.h"

#include <new>

#include "COM/OleAuto.h"

namespace {

typedef std::vector<std::wstring> Texts;

HRESULT hCount(const Texts& irTexts, int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = static_cast<int>(irTexts.size());
  return S_OK;
}

HRESULT hItem(const Texts& irTexts, int iIndex, BSTR* opText) {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  if (iIndex < 1 || static_cast<size_t>(iIndex) > irTexts.size()) return E_INVALIDARG;
  const std::wstring& lText = irTexts[static_cast<size_t>(iIndex) - 1];
  *opText = SysAllocStringLen(lText.data(), static_cast<UINT>(lText.size()));
  return *opText != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT hAdd(Texts& iorTexts, const wchar_t* ipText) {
  try {
    iorTexts.emplace_back(ipText != nullptr ? ipText : L"");
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// The copy is built aside first, so a failure leaves the destination as it was.
HRESULT hAssign(Texts& iorTexts, const Texts& irSource) {
  try {
    Texts lCopy(irSource);
    iorTexts.swap(lCopy);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

void hRelease(Texts& iorTexts) { Texts().swap(iorTexts); }

}  // namespace

HRESULT CQRVComments::Count(int* opCount) { return hCount(mTexts, opCount); }
HRESULT CQRVComments::Item(int iIndex, BSTR* opText) { return hItem(mTexts, iIndex, opText); }
HRESULT CQRVComments::Add(const wchar_t* ipText) { return hAdd(mTexts, ipText); }

void CQRVComments::Populate(HRESULT& ioResult, PopulationContext&, const CQRVComments* ipSource) {
  if (ipSource == nullptr) {
    ioResult = E_INVALIDARG;
    return;
  }
  if (ipSource == this) return;
  HRESULT hr = hAssign(mTexts, ipSource->mTexts);
  if (FAILED(hr)) ioResult = hr;
}

void CQRVComments::LeanDestruct() { hRelease(mTexts); }

HRESULT CQRVMultilingualComments::Count(int* opCount) { return hCount(mTexts, opCount); }
HRESULT CQRVMultilingualComments::Item(int iIndex, BSTR* opText) { return hItem(mTexts, iIndex, opText); }
HRESULT CQRVMultilingualComments::Add(const wchar_t* ipText) { return hAdd(mTexts, ipText); }

void CQRVMultilingualComments::Populate(const CQRVMultilingualComments* ipSource) {
  if (ipSource == this) return;
  if (ipSource == nullptr) {
    hRelease(mTexts);
    return;
  }
  // No result to report: a copy that cannot be made leaves the comments as
  // they were.
  (void)hAssign(mTexts, ipSource->mTexts);
}

void CQRVMultilingualComments::LeanReset() { hRelease(mTexts); }
void CQRVMultilingualComments::LeanDestruct() { hRelease(mTexts); }
