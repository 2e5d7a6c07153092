// Error information objects and the per-thread error slot.
#include <new>

#include "COM/AtlBase.h"
#include "COM/AtlCom.h"
#include "COM/OleAuto.h"
#include "COM/Registry.h"
#include "COM/Unknwn.h"
#include "KSynch/LockStack.h"

// The component layer's own module object: the objects it creates itself
// (error objects, memory streams) lock it while they live.
CComModule _Module;

namespace {

// One object serves both faces: the creator fills it, readers read it.
class hErrorInfo : public IErrorInfo,
                   public ICreateErrorInfo,
                   public CComObjectRootEx<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(hErrorInfo)
  COM_INTERFACE_ENTRY(IErrorInfo)
  COM_INTERFACE_ENTRY(ICreateErrorInfo)
  END_COM_MAP()

  // The object's lock guards its fields; nothing else is locked inside it.
  HRESULT FinalConstruct() { return CreateObjectLock(KSynch::kLockStackCategoryNotNesting); }

  HRESULT GetGUID(GUID* pGUID) override {
    if (pGUID == nullptr) return E_INVALIDARG;
    CComCritSecLock<hErrorInfo> guard(*this);
    *pGUID = mGuid;
    return S_OK;
  }
  HRESULT GetSource(BSTR* pBstrSource) override { return hGet(mSource, pBstrSource); }
  HRESULT GetDescription(BSTR* pBstrDescription) override { return hGet(mDescription, pBstrDescription); }
  HRESULT GetHelpFile(BSTR* pBstrHelpFile) override { return hGet(mHelpFile, pBstrHelpFile); }
  HRESULT GetHelpContext(DWORD* pdwHelpContext) override {
    if (pdwHelpContext == nullptr) return E_INVALIDARG;
    CComCritSecLock<hErrorInfo> guard(*this);
    *pdwHelpContext = mnHelpContext;
    return S_OK;
  }

  HRESULT SetGUID(REFGUID rguid) override {
    CComCritSecLock<hErrorInfo> guard(*this);
    mGuid = rguid;
    return S_OK;
  }
  HRESULT SetSource(LPOLESTR szSource) override { return hSet(mSource, szSource); }
  HRESULT SetDescription(LPOLESTR szDescription) override { return hSet(mDescription, szDescription); }
  HRESULT SetHelpFile(LPOLESTR szHelpFile) override { return hSet(mHelpFile, szHelpFile); }
  HRESULT SetHelpContext(DWORD dwHelpContext) override {
    CComCritSecLock<hErrorInfo> guard(*this);
    mnHelpContext = dwHelpContext;
    return S_OK;
  }

 protected:
  hErrorInfo() : mGuid(GUID_NULL), mnHelpContext(0) {}
  ~hErrorInfo() = default;

 private:

  HRESULT hGet(const CComBSTR& iValue, BSTR* opValue) {
    if (opValue == nullptr) return E_INVALIDARG;
    CComCritSecLock<hErrorInfo> guard(*this);
    return iValue.CopyTo(opValue);
  }
  HRESULT hSet(CComBSTR& orValue, LPCOLESTR iText) {
    CComBSTR bstrNew(iText);
    if (iText != nullptr && !bstrNew) return E_OUTOFMEMORY;
    CComCritSecLock<hErrorInfo> guard(*this);
    orValue = static_cast<CComBSTR&&>(bstrNew);
    return S_OK;
  }

  GUID mGuid;
  CComBSTR mSource;
  CComBSTR mDescription;
  CComBSTR mHelpFile;
  DWORD mnHelpContext;
};

// The calling thread's error object; released when the thread ends.
struct hThreadErrorSlot {
  IErrorInfo* mpErrorInfo = nullptr;
  ~hThreadErrorSlot() {
    IErrorInfo* p = mpErrorInfo;
    mpErrorInfo = nullptr;
    if (p != nullptr) p->Release();
  }
};

thread_local hThreadErrorSlot tErrorSlot;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (pperrinfo == nullptr) return E_INVALIDARG;
  CComObject<hErrorInfo>* p = nullptr;
  HRESULT hr = CComObject<hErrorInfo>::CreateInstance(&p);
  if (FAILED(hr)) {
    *pperrinfo = nullptr;
    return hr;
  }
  p->AddRef();
  *pperrinfo = p;
  return S_OK;
}

HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) {
  if (dwReserved != 0) return E_INVALIDARG;
  if (perrinfo != nullptr) perrinfo->AddRef();
  IErrorInfo* pOld = tErrorSlot.mpErrorInfo;
  tErrorSlot.mpErrorInfo = perrinfo;
  if (pOld != nullptr) pOld->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) {
  if (pperrinfo == nullptr) return E_INVALIDARG;
  *pperrinfo = nullptr;
  if (dwReserved != 0) return E_INVALIDARG;
  *pperrinfo = tErrorSlot.mpErrorInfo;
  tErrorSlot.mpErrorInfo = nullptr;
  return *pperrinfo != nullptr ? S_OK : S_FALSE;
}

HRESULT AtlSetErrorInfo(const CLSID& clsid, LPCOLESTR lpszDesc, DWORD dwHelpID, LPCOLESTR lpszHelpFile, const IID& iid,
                        HRESULT hRes, void*) {
  ICreateErrorInfo* pCreate = nullptr;
  if (SUCCEEDED(CreateErrorInfo(&pCreate))) {
    pCreate->SetGUID(iid);
    LPOLESTR pszProgID = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(clsid, &pszProgID))) {
      pCreate->SetSource(pszProgID);
      CoTaskMemFree(pszProgID);
    }
    pCreate->SetDescription(const_cast<LPOLESTR>(lpszDesc));
    if (dwHelpID != 0 && lpszHelpFile != nullptr) {
      pCreate->SetHelpContext(dwHelpID);
      pCreate->SetHelpFile(const_cast<LPOLESTR>(lpszHelpFile));
    }
    IErrorInfo* pErrorInfo = nullptr;
    if (SUCCEEDED(pCreate->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&pErrorInfo)))) {
      SetErrorInfo(0, pErrorInfo);
      pErrorInfo->Release();
    }
    pCreate->Release();
  }
  return hRes == 0 ? DISP_E_EXCEPTION : hRes;
}
