#include "QRVUserRuntime/SecuritySubsystem.h"

#include <string>

#include "KBase/Conversions.h"
#include "KLog/LogRouter.h"
#include "KResource/Language.h"
#include "KResource/ResourceBundle.h"
#include "QRVUserRuntime/UserRuntime.h"

namespace {

constexpr uint32_t kNoAccessText = 546;
constexpr uint32_t kFullAccessText = 547;
constexpr uint32_t kAndText = 349;
constexpr uint32_t kOrText = 350;

}  // namespace

std::wstring CQRVSecuritySubsystem::ResourceString(uint32_t iMessageID, uint16_t iLanguage) {
  std::string lText;
  if (KResource::ResourceBundle* lpBundle = KLogRouter::GetResourceBundle()) {
    lpBundle->GetMessage(iMessageID, iLanguage != 0 ? iLanguage : KResource::GetProcessLanguageID(), "", lText);
    lpBundle->Release();
  }
  const KBase::String lWide = KBase::UTF8ToWideChar(lText.c_str(), lText.size());
  return std::wstring(lWide.begin(), lWide.end());
}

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
  const uint16_t lLanguage = KResource::GetThreadLanguageID();
  std::wstring lText;
  if ((iMask & 255) == 0) {
    lText = ResourceString(kNoAccessText, lLanguage);
  } else if ((iMask & 255) == 255) {
    lText = ResourceString(kFullAccessText, lLanguage);
  } else {
    int lLeft = 0;
    for (int lBit = 0; lBit < 8; ++lBit) lLeft += (iMask >> lBit) & 1;
    bool lFirst = true;
    for (int lBit = 0; lBit < 8; ++lBit) {
      if ((iMask & (1 << lBit)) == 0) continue;
      if (!lFirst) {
        if (lLeft == 1 && (iFlags & 1) != 0) {
          lText += L" " + ResourceString(kAndText, lLanguage) + L" ";
        } else if (lLeft == 1 && (iFlags & 2) != 0) {
          lText += L" " + ResourceString(kOrText, lLanguage) + L" ";
        } else {
          lText += L", ";
        }
      }
      lText += ResourceString(RightNameID(lBit + 1, iFull != 0), lLanguage);
      lFirst = false;
      --lLeft;
    }
  }
  *opNames = SysAllocStringLen(lText.data(), static_cast<UINT>(lText.size()));
  return *opNames != nullptr ? S_OK : E_OUTOFMEMORY;
}
