// The host's collection component: an ordered list of counted references.
#include <new>
#include <vector>

#include "COM/AtlBase.h"
#include "COM/AtlCom.h"
#include "COM/AtlStaticFactory.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"
#include "QRVIncludes/ICQRVCollection.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"

// The module record of this library (object counts of its components).
CComModule _Module;

namespace {

class CQRVCollection : public CComObjectRootEx<CComMultiThreadModel>,
                       public IDispatchImpl<IQRVCollection, &IID_IQRVCollection>,
                       public ICQRVCollection {
 public:
  BEGIN_COM_MAP(CQRVCollection)
    COM_INTERFACE_ENTRY(IQRVCollection)
    COM_INTERFACE_ENTRY(ICQRVCollection)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVCollection)
  END_COM_MAP()

  // The object's lock guards its items; nothing else is locked inside it.
  HRESULT FinalConstruct() { return CreateObjectLock(QrvLkStkCatNotNestingLock); }

  HRESULT Count(int* opCount) override {
    if (opCount == nullptr) return E_POINTER;
    CComCritSecLock<CQRVCollection> lGuard(*this);
    *opCount = static_cast<int>(mItems.size());
    return S_OK;
  }

  HRESULT Item(int iIndex, IUnknown** oppItem) override {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    CComCritSecLock<CQRVCollection> lGuard(*this);
    if (iIndex < 1 || static_cast<size_t>(iIndex) > mItems.size()) return E_INVALIDARG;
    *oppItem = mItems[static_cast<size_t>(iIndex) - 1];
    (*oppItem)->AddRef();
    return S_OK;
  }

  HRESULT Item(int iIndex, IDispatch** oppItem) override {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    IUnknown* lpItem = nullptr;
    HRESULT hr = Item(iIndex, &lpItem);
    if (FAILED(hr)) return hr;
    hr = lpItem->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(oppItem));
    lpItem->Release();
    return hr;
  }

  HRESULT Add(IUnknown* ipItem) override {
    if (ipItem == nullptr) return E_INVALIDARG;
    CComCritSecLock<CQRVCollection> lGuard(*this);
    mItems.emplace_back(ipItem);
    return S_OK;
  }

  HRESULT Add(IDispatch* ipItem) override { return Add(static_cast<IUnknown*>(ipItem)); }

 private:
  std::vector<CComPtr<IUnknown>> mItems;
};

HRESULT hCreateCollection(REFIID riid, void** ppv) {
  CComObject<CQRVCollection>* lpCollection = nullptr;
  HRESULT hr = CComObject<CQRVCollection>::CreateInstance(&lpCollection);
  if (FAILED(hr)) return hr;
  lpCollection->AddRef();
  hr = lpCollection->QueryInterface(riid, ppv);
  lpCollection->Release();
  return hr;
}

CStaticClassFactory gFactory(&hCreateCollection);

}  // namespace

namespace QRVCollection {

HRESULT RegisterClassObjects() { return gFactory.Register(CLSID_QRVCollection); }

void RevokeClassObjects() { gFactory.Revoke(); }

}  // namespace QRVCollection
