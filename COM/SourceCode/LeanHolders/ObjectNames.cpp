#include "QRVIncludes/ObjectNames.h"

#include <cwctype>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "LeanHolders/HolderErrors.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"

namespace KCOMShared {
// Characters that would break paths, searches and rendered expression texts.
const wchar_t* const gStr_InvalidChars = L"\\/:*?\"<>|";
}  // namespace KCOMShared

namespace {

const HRESULT QRVCOM_E_NAME_TOO_LONG = static_cast<HRESULT>(0x800411A5);
const HRESULT QRVCOM_E_NAME_INVALID_CHAR = static_cast<HRESULT>(0x800411A6);
const HRESULT QRVCOM_E_NAME_REQUIRED = static_cast<HRESULT>(0x800411A8);

bool hIsNameSpace(wchar_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0x85;
}

HRESULT hNameRequired(const GUID& irCLSID, const GUID& irIID) {
  QRVComError::MessageFormatter lFormatter(QRVCOM_E_NAME_REQUIRED, nullptr, false);
  return LeanHolders::ReportError(irCLSID, irIID, QRVCOM_E_NAME_REQUIRED, lFormatter, "QRVCOM_E_NAME_REQUIRED");
}

}  // namespace

HRESULT CheckName(const GUID& irCLSID, const GUID& irIID, const wchar_t* ipName, KBase::String& orName,
                  int iMaxLength, bool iCheckEmptyStr) {
  if (ipName != nullptr) {
    for (const wchar_t* lp = KCOMShared::gStr_InvalidChars; *lp != 0; ++lp) {
      if (std::wcschr(ipName, *lp) != nullptr) {
        QRVComError::MessageFormatter lFormatter(QRVCOM_E_NAME_INVALID_CHAR, nullptr, false);
        lFormatter << ipName << KCOMShared::gStr_InvalidChars;
        return LeanHolders::ReportError(irCLSID, irIID, QRVCOM_E_NAME_INVALID_CHAR, lFormatter,
                                        "QRVCOM_E_NAME_INVALID_CHAR");
      }
    }
  }
  orName = ipName != nullptr ? ipName : L"";
  if (orName.empty()) return iCheckEmptyStr ? hNameRequired(irCLSID, irIID) : S_OK;

  size_t lBegin = 0;
  while (lBegin < orName.size() && hIsNameSpace(orName[lBegin])) ++lBegin;
  size_t lEnd = orName.size();
  while (lEnd > lBegin && hIsNameSpace(orName[lEnd - 1])) --lEnd;
  orName = orName.substr(lBegin, lEnd - lBegin);

  if (iCheckEmptyStr && orName.empty()) return hNameRequired(irCLSID, irIID);
  // A negative maximum widens to a huge unsigned number: no limit.
  if (static_cast<uint64_t>(static_cast<int64_t>(iMaxLength)) < orName.size()) {
    QRVComError::MessageFormatter lFormatter(QRVCOM_E_NAME_TOO_LONG, nullptr, false);
    return LeanHolders::ReportError(irCLSID, irIID, QRVCOM_E_NAME_TOO_LONG, lFormatter, "QRVCOM_E_NAME_TOO_LONG");
  }
  return S_OK;
}

bool NeedsNameDelimiters(const wchar_t* ipName) {
  if (ipName == nullptr || *ipName == 0) return false;
  if (std::iswdigit(static_cast<wint_t>(*ipName))) return true;
  for (const wchar_t* lp = ipName; *lp != 0; ++lp)
    if (!std::iswalnum(static_cast<wint_t>(*lp)) && *lp != L'_') return true;
  return false;
}

void DelimitNameIfNeeded(BSTR iName, bool iAppend, CComBSTR& orOut, bool iSquareBrackets, int iMode,
                         const wchar_t* ipLeft, const wchar_t* ipRight) {
  const wchar_t* lpLeft = ipLeft != nullptr ? ipLeft : (iSquareBrackets ? L"[" : L"{");
  const wchar_t* lpRight = ipRight != nullptr ? ipRight : (iSquareBrackets ? L"]" : L"}");
  const bool lDelimit = iMode == 1 || (iMode == 2 && NeedsNameDelimiters(iName));
  CComBSTR lResult;
  if (lDelimit) lResult.Append(lpLeft);
  lResult.AppendBSTR(iName);
  if (lDelimit) lResult.Append(lpRight);
  if (iAppend)
    orOut.Append(lResult);
  else
    orOut = lResult;
}

HRESULT SaveExtendedType2XML(ICQRVXMLContext* ipContext, ICQRVExtendedType* ipExtendedType, IDispatch* ipParent) {
  if (ipExtendedType == nullptr) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, Tag_ExtendedType, &lElement);
  if (FAILED(hr)) return hr;
  int lCount = 0;
  hr = ipExtendedType->Count(&lCount);
  if (FAILED(hr)) return hr;
  for (int i = 1; i <= lCount; ++i) {
    ICQRVObjectInfo* lpMember = nullptr;
    hr = ipExtendedType->GetItem(i, &lpMember);
    if (FAILED(hr)) return hr;
    if (lpMember == nullptr) return E_POINTER;
    CComPtr<IDispatch> lReference;
    hr = lpMember->SaveRefToXMLDOM(ipContext, 0, &lReference);
    lpMember->Release();
    if (FAILED(hr)) return hr;
    hr = ipContext->AppendChild(lElement, lReference);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CrackDeleteMergeUserCommand(const VARIANT* ipArgument, GUID* opMergedInto, GUID* opMergedFrom) {
  if (opMergedInto != nullptr) *opMergedInto = GUID_NULL;
  if (opMergedFrom == nullptr) return E_POINTER;
  *opMergedFrom = GUID_NULL;
  if (opMergedInto == nullptr) return E_POINTER;
  if (ipArgument == nullptr || ipArgument->vt != VT_BSTR || ipArgument->bstrVal == nullptr) return E_INVALIDARG;
  std::wstring lText(ipArgument->bstrVal);
  const size_t lColon = lText.find(L':');
  const std::wstring lInto = lColon == std::wstring::npos ? lText : lText.substr(0, lColon);
  const std::wstring lFrom = lColon == std::wstring::npos ? lText : lText.substr(lColon + 1);
  if (!KBase::String2Guid(lInto.c_str(), *opMergedInto) || !KBase::String2Guid(lFrom.c_str(), *opMergedFrom))
    return E_INVALIDARG;
  return S_OK;
}
