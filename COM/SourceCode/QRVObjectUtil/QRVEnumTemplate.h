// The enumerator that hand-written collection classes return from
// get__NewEnum: it walks any collection offering Count(int*) and a 1-based
// Item(int, TElem**), asking for each element when it is fetched, so it sees
// the collection as it is at each fetch. Elements go out as VT_DISPATCH.
//
// Created as CComObject<CQRVEnumTemplate<TColl, TElem>> (or the Ex form),
// with mpCollection set to the collection with one reference.
#pragma once

#include "COM/AtlCom.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"

// The parts that do not depend on the collection type.
namespace QRVEnumSupport {
// Places the element's IDispatch face in ioVariant as VT_DISPATCH and
// releases the element; answers whether the face was found.
bool PlaceDispatch(IUnknown* ipElement, VARIANT* iopVariant);
}  // namespace QRVEnumSupport

template <class TColl, class TElem>
class CQRVEnumTemplateBase : public IEnumVARIANT, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  CQRVEnumTemplateBase() { m_pcritsec = new CComAutoCriticalSection(QrvLkStkCatEnumTemplate); }
  virtual ~CQRVEnumTemplateBase() {
    if (mpCollection != nullptr) mpCollection->Release();
  }
  CQRVEnumTemplateBase(const CQRVEnumTemplateBase&) = delete;
  CQRVEnumTemplateBase& operator=(const CQRVEnumTemplateBase&) = delete;

  HRESULT Next(ULONG iCount, VARIANT* opVariants, ULONG* opFetched) override {
    if (opVariants == nullptr || (iCount != 1 && opFetched == nullptr)) return E_POINTER;
    if (mpCollection == nullptr) return E_UNEXPECTED;
    int lTotal = 0;
    HRESULT hr = GetCount(&lTotal);
    if (FAILED(hr)) return hr;
    if (opFetched != nullptr) *opFetched = 0;
    if (iCount == 0) return S_OK;
    ULONG lFetched = 0;
    while (lFetched < iCount && mIndex <= static_cast<ULONG>(lTotal < 0 ? 0 : lTotal)) {
      TElem* lpElement = nullptr;
      hr = mpCollection->Item(static_cast<int>(mIndex), &lpElement);
      if (FAILED(hr)) return hr;
      if (!QRVEnumSupport::PlaceDispatch(lpElement, &opVariants[lFetched])) break;
      ++mIndex;
      ++lFetched;
      if (opFetched != nullptr) *opFetched = lFetched;
    }
    return lFetched == iCount ? S_OK : S_FALSE;
  }

  HRESULT Skip(ULONG iCount) override {
    if (mpCollection == nullptr) return E_UNEXPECTED;
    mIndex += iCount;
    int lTotal = 0;
    HRESULT hr = GetCount(&lTotal);
    if (FAILED(hr)) return hr;
    return lTotal < 0 || mIndex > static_cast<ULONG>(lTotal) ? S_FALSE : S_OK;
  }

  HRESULT Reset() override {
    mIndex = 1;
    return S_OK;
  }

  virtual HRESULT GetCount(int* opCount) = 0;

  // Takes one reference on the collection.
  void SetCollection(TColl* ipCollection) {
    if (ipCollection != nullptr) ipCollection->AddRef();
    if (mpCollection != nullptr) mpCollection->Release();
    mpCollection = ipCollection;
  }

  ULONG mIndex = 1;
  TColl* mpCollection = nullptr;
};

template <class TColl, class TElem>
class CQRVEnumTemplate : public CQRVEnumTemplateBase<TColl, TElem> {
 public:
  BEGIN_COM_MAP(CQRVEnumTemplate)
  COM_INTERFACE_ENTRY_IID(IID_IEnumVARIANT, IEnumVARIANT)
  END_COM_MAP()

  HRESULT GetCount(int* opCount) override { return this->mpCollection->Count(opCount); }

  HRESULT Clone(IEnumVARIANT** oppEnum) override {
    if (oppEnum == nullptr) return E_POINTER;
    *oppEnum = nullptr;
    if (this->mpCollection == nullptr) return E_UNEXPECTED;
    CComObject<CQRVEnumTemplate>* lpClone = nullptr;
    HRESULT hr = CComObject<CQRVEnumTemplate>::CreateInstance(&lpClone);
    if (FAILED(hr)) return hr;
    lpClone->SetCollection(this->mpCollection);
    lpClone->mIndex = this->mIndex;
    lpClone->AddRef();
    *oppEnum = lpClone;
    return S_OK;
  }
};

// The same enumerator under a second name, for the collections that use it.
template <class TColl, class TElem>
class CQRVEnumTemplateEx : public CQRVEnumTemplateBase<TColl, TElem> {
 public:
  BEGIN_COM_MAP(CQRVEnumTemplateEx)
  COM_INTERFACE_ENTRY_IID(IID_IEnumVARIANT, IEnumVARIANT)
  END_COM_MAP()

  HRESULT GetCount(int* opCount) override { return this->mpCollection->Count(opCount); }

  HRESULT Clone(IEnumVARIANT** oppEnum) override {
    if (oppEnum == nullptr) return E_POINTER;
    *oppEnum = nullptr;
    if (this->mpCollection == nullptr) return E_UNEXPECTED;
    CComObject<CQRVEnumTemplateEx>* lpClone = nullptr;
    HRESULT hr = CComObject<CQRVEnumTemplateEx>::CreateInstance(&lpClone);
    if (FAILED(hr)) return hr;
    lpClone->SetCollection(this->mpCollection);
    lpClone->mIndex = this->mIndex;
    lpClone->AddRef();
    *oppEnum = lpClone;
    return S_OK;
  }
};
