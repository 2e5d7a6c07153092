// The object's prompt instances as clients and parts see them, substitution
// of prompt answers into the definition, and the object's share of prompt
// resolution.
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/PromptInterfaces.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVPrompt/PromptInstances.h"

namespace {

const int kAccessRead = 4;

// Drops the reference GetPromptInstancesC added (a reference on the object).
void hReleaseInstances(CQRVPromptInstances* ipInstances) {
  if (ipInstances != nullptr) static_cast<ICQRVPrompts*>(ipInstances)->Release();
}

// What a prompt pointer stands for: a prompt, an instance or a question.
HRESULT hPromptObjectType(ICQRVPrompt* ipPrompt, EnumQRVPromptObjectType* opType) {
  *opType = QrvPromptTypeReserved;
  return ipPrompt->get_PromptObjectType(opType);
}

}  // namespace

HRESULT CQRVObjectInfo::get_Prompts(IQRVPrompts** oppPrompts) {
  try {
    if (oppPrompts == nullptr) return E_POINTER;
    *oppPrompts = nullptr;
    HRESULT hr = Checks(false, QrvSourceDefn, CHECKS_UNSPECIFIED);
    if (FAILED(hr)) return hr;
    hr = mInfo->CheckAccess(nullptr, kAccessRead, true, true, nullptr);
    if (FAILED(hr)) return hr;
    CQRVPromptInstances* lpInstances = nullptr;
    hr = GetPromptInstancesC(&lpInstances, false, true);
    // The reference taken for the instances goes to the caller.
    if (lpInstances != nullptr) *oppPrompts = static_cast<IQRVPrompts*>(lpInstances);
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::get_Prompts(ICQRVPrompts** oppPrompts) {
  try {
    if (oppPrompts == nullptr) return E_POINTER;
    *oppPrompts = nullptr;
    CQRVPromptInstances* lpInstances = nullptr;
    const HRESULT hr = GetPromptInstancesC(&lpInstances, false, false);
    if (lpInstances != nullptr) *oppPrompts = static_cast<ICQRVPrompts*>(lpInstances);
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::Substitute(int iCount, ICQRVPrompt** ippPrompts) {
  if (iCount == 1 && ippPrompts != nullptr && ippPrompts[0] != nullptr) {
    EnumQRVPromptObjectType lType = QrvPromptTypeReserved;
    const HRESULT hr = hPromptObjectType(ippPrompts[0], &lType);
    if (FAILED(hr)) return hr;
    // Anything but a question only wakes the sites up.
    if (lType != QrvPromptTypeQuestion) {
      try {
        return IteratePromptSites(QrvPromptOperationAwaken, 1, ippPrompts);
      } catch (...) {
        return E_UNEXPECTED;
      }
    }
  }
  const HRESULT hr = LockInstances();
  if (FAILED(hr)) return hr;
  int lAnswer = S_OK;
  try {
    lAnswer = IteratePromptSites(QrvPromptOperationSubstitute, iCount, ippPrompts);
  } catch (...) {
    // The instances are unlocked and cleaned up all the same.
    lAnswer = E_UNEXPECTED;
  }
  UnlockInstances();
  // Reports and documents keep their instances for the answers still to come.
  if (mObjType != QrvTypeReportDefinition && mObjType != QrvTypeDocumentDefinition &&
      mPromptInstancesPtr != nullptr) {
    mPromptInstancesPtr->CleanUp();
  }
  return lAnswer;
}

HRESULT CQRVObjectInfo::ResolvePrompts(ICQRVResolutionWorkspace* ipWorkspace) {
  if (ipWorkspace == nullptr) return E_INVALIDARG;
  HRESULT hr = Checks(false, QrvSourceDefn, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  // An object shared in the server is never resolved.
  if ((mState & QrvStateMultiThreaded) != 0 && IsServerObject()) return S_OK;
  CQRVPromptInstances* lpInstances = nullptr;
  hr = GetPromptInstancesC(&lpInstances, false, false);
  if (FAILED(hr)) return hr;
  if (lpInstances == nullptr) return S_OK;
  HRESULT lResult = S_OK;
  try {
    lpInstances->IteratePromptDependents(lResult, ipWorkspace);
  } catch (...) {
    // The reference on the instances is given back all the same.
    lResult = E_UNEXPECTED;
  }
  hReleaseInstances(lpInstances);
  return FAILED(lResult) ? lResult : S_OK;
}

HRESULT CQRVObjectInfo::ResolveDependentsNoPrompts(ICQRVResolutionWorkspace* ipWorkspace) {
  if (ipWorkspace == nullptr) return E_INVALIDARG;
  const HRESULT hr = Checks(false, QrvSourceDefn, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  HRESULT lResult = S_OK;
  IteratePromptDependents(lResult, ipWorkspace);
  return lResult;
}

HRESULT CQRVObjectInfo::ResolveDependents(ICQRVResolutionWorkspace* ipWorkspace) {
  try {
    HRESULT hr = ResolvePrompts(ipWorkspace);
    if (FAILED(hr)) return hr;
    hr = ResolveDependentsNoPrompts(ipWorkspace);
    return FAILED(hr) ? hr : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::SavePromptInstancesToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipParent) {
  try {
    if (ipXMLContext == nullptr) return E_INVALIDARG;
    HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
    if (FAILED(hr)) return hr;
    hr = hSavePromptInstancesToXML(ipXMLContext, ipParent);
    return FAILED(hr) ? hr : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::hSavePromptInstancesToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipParent) {
  CQRVPromptInstances* lpInstances = nullptr;
  HRESULT hr = GetPromptInstancesC(&lpInstances, false, false);
  if (FAILED(hr)) return hr;
  if (lpInstances == nullptr) return S_OK;
  IDispatch* lpRemembered = nullptr;
  if (ipParent != nullptr) {
    hr = ipXMLContext->get_CurrentNode(&lpRemembered);
    if (SUCCEEDED(hr)) hr = ipXMLContext->put_CurrentNode(ipParent);
  }
  if (SUCCEEDED(hr)) {
    try {
      hr = lpInstances->WriteToXML(ipXMLContext);
    } catch (...) {
      hr = E_UNEXPECTED;
    }
    if (ipParent != nullptr) {
      // The caller's node comes back even when the write failed.
      const HRESULT lRestored = ipXMLContext->put_CurrentNode(lpRemembered);
      if (SUCCEEDED(hr) && FAILED(lRestored)) hr = lRestored;
    }
  }
  if (lpRemembered != nullptr) lpRemembered->Release();
  hReleaseInstances(lpInstances);
  return FAILED(hr) ? hr : S_OK;
}
