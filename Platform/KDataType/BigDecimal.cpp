#include "KDataType/BigDecimal.h"

#include <atomic>
#include <mutex>
#include <new>

#include "COM/OleAuto.h"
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

// Heap-resident and reference counted: a variant that holds it owns one
// reference and releases it when cleared.
class CBigDecimal final : public IQRVBigDecimal {
 public:
  CBigDecimal() = default;
  ~CBigDecimal() { SysFreeString(mValue); }
  CBigDecimal(const CBigDecimal&) = delete;
  CBigDecimal& operator=(const CBigDecimal&) = delete;

  HRESULT QueryInterface(REFIID iID, void** oppObject) override {
    if (oppObject == nullptr) return E_POINTER;
    if (iID == IID_IUnknown || iID == IID_IDispatch || iID == IID_IQRVBigDecimal) {
      *oppObject = static_cast<IQRVBigDecimal*>(this);
      AddRef();
      return S_OK;
    }
    *oppObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override {
    const ULONG lLeft = --mRefs;
    if (lLeft == 0) delete this;
    return lLeft;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  HRESULT get_StringValue(BSTR* opValue) override {
    if (opValue == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lLock(mLock);
    *opValue = nullptr;
    if (mValue == nullptr) return S_OK;
    *opValue = SysAllocStringLen(mValue, SysStringLen(mValue));
    return *opValue != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT put_StringValue(BSTR iValue) override {
    if (!IsDecimalText(iValue)) return E_INVALIDARG;
    BSTR lCopy = SysAllocString(iValue);
    if (lCopy == nullptr) return E_OUTOFMEMORY;
    std::lock_guard<std::mutex> lLock(mLock);
    SysFreeString(mValue);
    mValue = lCopy;
    return S_OK;
  }

 private:
  std::atomic<ULONG> mRefs{0};
  std::mutex mLock;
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
  CBigDecimal* lpObject = new (std::nothrow) CBigDecimal();
  if (lpObject == nullptr) return E_OUTOFMEMORY;
  lpObject->AddRef();
  *oppResult = lpObject;
  return S_OK;
}

}  // namespace KDataType
