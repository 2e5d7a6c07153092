#include "KDataType/BigDecimal.h"

#include <new>

#include "COM/AtlCom.h"
#include "COM/OleAuto.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"
#include "QRVIncludes/IQRVBigDecimal.h"

namespace KDataType {

namespace {

bool hIsDigit(wchar_t iChar) { return iChar >= L'0' && iChar <= L'9'; }

// Moves past a run of digits; false when there is none.
bool hSkipDigits(const wchar_t*& iorText) {
  const wchar_t* lpStart = iorText;
  while (hIsDigit(*iorText)) ++iorText;
  return iorText != lpStart;
}

// Heap-resident and reference counted (made as CComObjectNoLock: this
// library has no module object): a variant that holds it owns one reference
// and releases it when cleared.
class CBigDecimal : public IQRVBigDecimal, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(CBigDecimal)
  COM_INTERFACE_ENTRY_IID(IID_IQRVBigDecimal, IQRVBigDecimal)
  COM_INTERFACE_ENTRY_IID(IID_IDispatch, IQRVBigDecimal)
  END_COM_MAP()

  CBigDecimal() = default;
  ~CBigDecimal() { SysFreeString(mValue); }

  // The object's lock guards its text; nothing else is locked inside it.
  HRESULT FinalConstruct() { return CreateObjectLock(QrvLkStkCatNotNestingLock); }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  HRESULT get_StringValue(BSTR* opValue) override {
    if (opValue == nullptr) return E_POINTER;
    CComCritSecLock<CBigDecimal> lLock(*this);
    *opValue = nullptr;
    if (mValue == nullptr) return S_OK;
    *opValue = SysAllocStringLen(mValue, SysStringLen(mValue));
    return *opValue != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT put_StringValue(BSTR iValue) override {
    if (!IsDecimalText(iValue)) return E_INVALIDARG;
    BSTR lCopy = SysAllocString(iValue);
    if (lCopy == nullptr) return E_OUTOFMEMORY;
    CComCritSecLock<CBigDecimal> lLock(*this);
    SysFreeString(mValue);
    mValue = lCopy;
    return S_OK;
  }

 private:
  BSTR mValue = nullptr;
};

}  // namespace

bool IsDecimalText(const wchar_t* ipText) {
  if (ipText == nullptr) return false;
  const wchar_t* lpAt = ipText;
  if (*lpAt == L'+' || *lpAt == L'-') ++lpAt;
  if (!hSkipDigits(lpAt)) return false;
  if (*lpAt == L'.') {
    ++lpAt;
    if (!hSkipDigits(lpAt)) return false;
  }
  if (*lpAt == L'e' || *lpAt == L'E') {
    ++lpAt;
    if (*lpAt == L'+' || *lpAt == L'-') ++lpAt;
    if (!hSkipDigits(lpAt)) return false;
  }
  return *lpAt == 0;
}

HRESULT CreateBigDecimalObject(IQRVBigDecimal** oppResult) {
  if (oppResult == nullptr) return E_POINTER;
  *oppResult = nullptr;
  CComObjectNoLock<CBigDecimal>* lpObject = nullptr;
  HRESULT hr = CComObjectNoLock<CBigDecimal>::CreateInstance(&lpObject);
  if (FAILED(hr)) return hr;
  lpObject->AddRef();
  *oppResult = lpObject;
  return S_OK;
}

}  // namespace KDataType
