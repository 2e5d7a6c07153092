#include "QRVUserRuntime/SecuritySubsystem.h"

#include <string>

#include "QRVUserRuntime/UserRuntime.h"

namespace {

const wchar_t* const kShortNames[8] = {L"Browse", L"Use/Execute", L"Read", L"Write",
                                       L"Delete", L"Control",     L"Use",  L"Execute"};
const wchar_t* const kFullNames[8] = {L"Browse access",  L"Use and execute access", L"Read access",
                                      L"Write access",   L"Delete access",          L"Control access",
                                      L"Use access",     L"Execute access"};

}  // namespace

HRESULT CQRVSecuritySubsystem::ComputeAccess(IQRVUserRuntime* ipRuntime, ICQRVObjectInfo* ipObject, int* opGranted,
                                             int* opDenied) {
  if (ipRuntime == nullptr || ipObject == nullptr) return E_INVALIDARG;
  if (opGranted == nullptr) return E_POINTER;
  *opGranted = 0;
  if (opDenied != nullptr) *opDenied = 0;
  auto* lpRuntime = dynamic_cast<CQRVUserRuntime*>(ipRuntime);
  if (lpRuntime == nullptr) return E_INVALIDARG;
  return lpRuntime->ComputeAccess(ipObject, opGranted, opDenied);
}

HRESULT CQRVSecuritySubsystem::get_AccessRightNames(int iMask, VARIANT_BOOL iFull, int iFlags, BSTR* opNames) {
  if (opNames == nullptr) return E_POINTER;
  *opNames = nullptr;
  if (iFull != 0 && iFull != -1) return E_INVALIDARG;
  std::wstring lText;
  if ((iMask & 255) == 0) {
    lText = L"No access";
  } else if ((iMask & 255) == 255) {
    lText = L"Full control";
  } else {
    const wchar_t* const* lpNames = iFull != 0 ? kFullNames : kShortNames;
    int lLeft = 0;
    for (int lBit = 0; lBit < 8; ++lBit) lLeft += (iMask >> lBit) & 1;
    for (int lBit = 0; lBit < 8; ++lBit) {
      if ((iMask & (1 << lBit)) == 0) continue;
      if (!lText.empty()) {
        if (lLeft == 1 && (iFlags & 1) != 0) {
          lText += L" and ";
        } else if (lLeft == 1 && (iFlags & 2) != 0) {
          lText += L" or ";
        } else {
          lText += L", ";
        }
      }
      lText += lpNames[lBit];
      --lLeft;
    }
  }
  *opNames = SysAllocStringLen(lText.data(), static_cast<UINT>(lText.size()));
  return *opNames != nullptr ? S_OK : E_OUTOFMEMORY;
}
