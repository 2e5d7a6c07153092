#include "QRVSerialize/ArchiveReport.h"

#include <new>

#include "COM/OleAuto.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVSerialize/QRVArchive.h"

namespace QRVSerialize {

namespace {

template <class Fill>
HRESULT hReportWith(HRESULT iHR, const char* ipName, Fill&& irFill) {
  ObjectServer::ModuleMain* lpModule = ObjectServer::gModuleMainPtr.mpModuleMain;
  if (lpModule == nullptr) return iHR;
  KLog::Router* lpRouter = lpModule->mRouterPtr_COM_Error.Get();
  if (lpRouter == nullptr) return iHR;
  try {
    QRVComError::MessageFormatter lFormatter(iHR, nullptr, false);
    irFill(lFormatter);
    return QRVComError::Report(CLSID_QRVObjectServer, IID_IQRVObjectInfo, iHR, lFormatter, ipName, *lpRouter);
  } catch (...) {
    // A failing reporter must not hide the failure it was reporting.
    return iHR;
  }
}

// Bytes of a byte array in the order of its data; false for a null array or
// one whose elements are not bytes.
bool hByteCount(const VARIANT& irValue, unsigned long long& orCount) {
  orCount = 0;
  SAFEARRAY* lpArray = irValue.parray;
  if (lpArray == nullptr) return true;
  if (lpArray->cbElements != 1) return false;
  unsigned long long lCount = lpArray->cDims == 0 ? 0 : 1;
  for (USHORT i = 0; i < lpArray->cDims; ++i) lCount *= lpArray->rgsabound[i].cElements;
  orCount = lCount;
  return true;
}

int hHexValue(wchar_t iChar) {
  if (iChar >= L'0' && iChar <= L'9') return iChar - L'0';
  if (iChar >= L'A' && iChar <= L'F') return iChar - L'A' + 10;
  if (iChar >= L'a' && iChar <= L'f') return iChar - L'a' + 10;
  return -1;
}

}  // namespace

HRESULT hReport(HRESULT iHR, const char* ipName) {
  return hReportWith(iHR, ipName, [](QRVComError::MessageFormatter&) {});
}

HRESULT hReport(HRESULT iHR, const char* ipName, const char* ipArgument) {
  return hReportWith(iHR, ipName, [&](QRVComError::MessageFormatter& irF) { irF << ipArgument; });
}

HRESULT hReport(HRESULT iHR, const char* ipName, int iArgument) {
  return hReportWith(iHR, ipName, [&](QRVComError::MessageFormatter& irF) { irF << iArgument; });
}

HRESULT BinaryVariantToString(const VARIANT& irValue, KBase::String& orText) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  unsigned long long lCount = 0;
  if (!hByteCount(irValue, lCount)) return E_INVALIDARG;
  orText.clear();
  if (lCount == 0) return S_OK;
  void* lpData = nullptr;
  HRESULT hr = SafeArrayAccessData(irValue.parray, &lpData);
  if (FAILED(hr)) return hr;
  try {
    orText.resize(2 * lCount);
  } catch (const std::bad_alloc&) {
    SafeArrayUnaccessData(irValue.parray);
    return E_OUTOFMEMORY;
  }
  const BYTE* lpBytes = static_cast<const BYTE*>(lpData);
  for (unsigned long long i = 0; i < lCount; ++i) {
    orText[2 * i] = kDigits[lpBytes[i] >> 4];
    orText[2 * i + 1] = kDigits[lpBytes[i] & 0xF];
  }
  SafeArrayUnaccessData(irValue.parray);
  return S_OK;
}

HRESULT BinaryVariantFromString(const KBase::String& irText, VARIANT& orValue) {
  VariantInit(&orValue);
  if (irText.size() % 2 != 0 || irText.size() / 2 > 0xFFFFFFFFull) return SER_E_CORRUPT_TEXT_STREAM;
  const ULONG lCount = static_cast<ULONG>(irText.size() / 2);
  for (wchar_t lChar : irText)
    if (hHexValue(lChar) < 0) return SER_E_CORRUPT_TEXT_STREAM;
  SAFEARRAY* lpArray = SafeArrayCreateVector(VT_UI1, 0, lCount);
  if (lpArray == nullptr) return E_OUTOFMEMORY;
  void* lpData = nullptr;
  HRESULT hr = SafeArrayAccessData(lpArray, &lpData);
  if (FAILED(hr)) {
    SafeArrayDestroy(lpArray);
    return hr;
  }
  BYTE* lpBytes = static_cast<BYTE*>(lpData);
  for (ULONG i = 0; i < lCount; ++i)
    lpBytes[i] = static_cast<BYTE>(hHexValue(irText[2 * i]) * 16 + hHexValue(irText[2 * i + 1]));
  SafeArrayUnaccessData(lpArray);
  orValue.vt = VT_ARRAY | VT_UI1;
  orValue.parray = lpArray;
  return S_OK;
}

unsigned int SizeBinaryVariantAsString(const VARIANT& irValue) {
  unsigned long long lCount = 0;
  if (!hByteCount(irValue, lCount)) return 0;
  return static_cast<unsigned int>(2 * lCount);
}

}  // namespace QRVSerialize
