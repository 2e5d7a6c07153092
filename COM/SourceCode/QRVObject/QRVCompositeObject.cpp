#include "QRVObject/QRVCompositeObject.h"

#include <string>

#include "COM/OleAuto.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/ReferenceReplacement.h"

namespace {

const HRESULT QRVCOM_E_OBJECT_DELETED = QRV_HR(0x80041008);
const HRESULT OBJSVR_E_ITERATION_ABORTED = QRV_HR(0x800423FC);

// The iteration-aborted error names the governing object.
HRESULT hIterationAborted(CQRVGovernor* ipGovernor) {
  CQRVObjectInfo* lpInfo = ipGovernor != nullptr ? ipGovernor->GetInfo() : nullptr;
  if (lpInfo == nullptr) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, OBJSVR_E_ITERATION_ABORTED, "OBJSVR_E_ITERATION_ABORTED",
                                   L"", L"", GUID_NULL);
  }
  return lpInfo->hIterationAborted();
}

}  // namespace

// ---------------------------------------------------------------------------
// Context callbacks

HRESULT CQRVCompositeContext::HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                                         ICQRVObjectInfo** oppObject) {
  CQRVGovernor* lpGovernor = GetGovernor();
  if (lpGovernor == nullptr) return S_OK;
  return lpGovernor->HolderContextFindReference(irKey, iFlags, oppObject);
}

HRESULT CQRVCompositeContext::HolderContextGetGovernor(ICQRVObjectInfo** oppGovernor) {
  CQRVGovernor* lpGovernor = GetGovernor();
  if (lpGovernor == nullptr) return S_OK;
  if (oppGovernor == nullptr) return E_POINTER;
  CQRVObjectInfo* lpInfo = lpGovernor->GetInfo();
  *oppGovernor = lpInfo != nullptr ? hObjectInfoInterface(lpInfo) : nullptr;
  return S_OK;
}

void CQRVCompositeContext::HolderContextMakeDirty(int iStateBits) {
  CQRVGovernor* lpGovernor = GetGovernor();
  if (lpGovernor != nullptr) lpGovernor->MakeDirty(iStateBits);
}

HRESULT CQRVCompositeContext::HolderContextChecks(int) {
  CQRVGovernor* lpGovernor = GetGovernor();
  if (lpGovernor == nullptr) return S_OK;
  return lpGovernor->Checks(true, 0, CHECKS_UNSPECIFIED);
}

HRESULT CQRVCompositeContext::HolderContextCheckAccess(int iRights, bool iRequireAll, bool iRaiseError) {
  CQRVGovernor* lpGovernor = GetGovernor();
  if (lpGovernor == nullptr) return S_OK;
  // The refusal flag is not passed on; some governors write it unasked.
  bool lDenied = false;
  return lpGovernor->CheckAccess(nullptr, iRights, iRequireAll, iRaiseError, &lDenied);
}

HRESULT CQRVCompositeContext::HolderContextGetRuntime(IQRVUserRuntime** oppRuntime) {
  if (oppRuntime == nullptr) return E_POINTER;
  *oppRuntime = nullptr;
  CQRVGovernor* lpGovernor = GetGovernor();
  if (lpGovernor == nullptr) return S_OK;
  CQRVObjectInfo* lpInfo = lpGovernor->GetInfo();
  if (lpInfo == nullptr) return S_OK;
  CComPtr<ICQRVObjectContextMemberServices> lOwner;
  HRESULT hr = lpInfo->get_OwningContext(&lOwner.p);
  if (FAILED(hr) || lOwner.p == nullptr) return FAILED(hr) ? hr : S_OK;
  CComPtr<IQRVUserRuntime> lRuntime;
  hr = lOwner.p->GetUserRuntime(&lRuntime.p);
  if (FAILED(hr) || lRuntime.p == nullptr) return FAILED(hr) ? hr : S_OK;
  return lRuntime.p->QueryInterface(IID_IQRVUserRuntime, reinterpret_cast<void**>(oppRuntime));
}

HRESULT CQRVCompositeContext::hFinishManagedPopulate(PopulationContext& irContext) {
  if (FAILED(irContext.GetErrorCode())) return irContext.GetErrorCode();
  HRESULT hr = irContext.FinishObjectCopy();
  if (FAILED(hr)) return hr;
  if (!irContext.HasEmbeddedToCopy()) return S_OK;
  CQRVGovernor* lpGovernor = GetGovernor();
  if (lpGovernor == nullptr || lpGovernor->GetInfo() == nullptr) return S_OK;
  hr = lpGovernor->GetInfo()->hPopulateEmbedded(&irContext);
  return FAILED(hr) ? hr : S_OK;
}

// ---------------------------------------------------------------------------
// Composite object

HRESULT CQRVCompositeObject::WriteToVisitor(ICQRVGenericsVisitor*) { return E_NOTIMPL; }

void CQRVCompositeObject::ManagedPopulateInner(HRESULT&, PopulationContext&, ICQRVGovernor*) {}

VisitCode CQRVCompositeObject::VisitReferences(LeanReferenceVisitor&) { return VISIT_CONTINUE; }

HRESULT CQRVCompositeObject::HolderContextChecks(int iPart) {
  if (mDeleted) {
    return QRVObjectErrors::Report(HolderContextGetIID(), QRVCOM_E_OBJECT_DELETED, "QRVCOM_E_OBJECT_DELETED",
                                   L"Second Class");
  }
  return CQRVCompositeContext::HolderContextChecks(iPart);
}

HRESULT CQRVCompositeObject::ManagedPopulate(IUnknown* ipSource, int iCopyFlags) {
  if (GetGovernor() == nullptr) return E_UNEXPECTED;
  if (ipSource == nullptr) return E_INVALIDARG;
  return hManagedPopulate(ipSource, iCopyFlags, QrvPopulationReserved, QrvPopulationReserved, nullptr);
}

HRESULT CQRVCompositeObject::ManagedPopulate(IUnknown* ipSource, int iCopyFlags, EnumQRVPopulationStrategy iEmbedded,
                                             EnumQRVPopulationStrategy iExternal,
                                             PopulationContext::Strategist* ipStrategist) {
  if (GetGovernor() == nullptr) return E_UNEXPECTED;
  if (ipSource == nullptr) return E_NOINTERFACE;
  return hManagedPopulate(ipSource, iCopyFlags, iEmbedded, iExternal, ipStrategist);
}

HRESULT CQRVCompositeObject::hManagedPopulate(IUnknown* ipSource, int iCopyFlags, EnumQRVPopulationStrategy iEmbedded,
                                              EnumQRVPopulationStrategy iExternal,
                                              PopulationContext::Strategist* ipStrategist) {
  CComPtr<ICQRVGovernor> lSource;
  HRESULT hr = ipSource->QueryInterface(IID_ICQRVGovernor, reinterpret_cast<void**>(&lSource.p));
  if (FAILED(hr) || lSource.p == nullptr) return E_NOINTERFACE;
  CComPtr<ICQRVObjectInfo> lSourceInfo;
  hr = lSource.p->get_Governor(&lSourceInfo.p);
  if (FAILED(hr)) return hr;

  // The factory frees the context and all it allocated on every path.
  PopulationContextFactory lFactory;
  PopulationContext* lpContext = nullptr;
  hr = lFactory.Make(GetGovernor()->GetInfo(), lSourceInfo.p, iCopyFlags, POPULATION_CONTEXT_SUBTREE, iEmbedded,
                     iExternal, ipStrategist, lpContext);
  if (FAILED(hr)) return hr;
  HRESULT lResult = S_OK;
  ManagedPopulateInner(lResult, *lpContext, lSource.p);
  if (SUCCEEDED(lResult)) lResult = hFinishManagedPopulate(*lpContext);
  return lResult;
}

HRESULT CQRVCompositeObject::IterateReferences(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities) {
  try {
    const int lContradiction = QrvReferenceTargetContainer | QrvReferenceReplace;
    if (ipVisitor == nullptr || (iQualities & lContradiction) == lContradiction) return E_INVALIDARG;
    int lInclude = iQualities;
    if ((iQualities & (QrvReferenceSelf | QrvReferenceOther)) == 0) lInclude |= QrvReferenceOther;
    const auto lIncludeFlags = static_cast<EnumQRVReferenceQualities>(lInclude);
    KHolder::Context* lpContext = static_cast<CQRVCompositeContext*>(this);

    KCOMShared::CQRVReferenceKeySet lKeys;
    {
      ObjectReferenceAccumulator lAccumulator(lpContext, lIncludeFlags, lKeys,
                                              (iQualities & QrvReferenceTargetContainer) != 0);
      if (VisitReferences(lAccumulator) == VISIT_ABORT) return hIterationAborted(GetGovernor());
    }
    TreeObjectReplaceReference lReplacer(lpContext, lIncludeFlags);
    HRESULT hr = lReplacer.PopulateMap(lKeys, ipVisitor, iQualities);
    if (FAILED(hr)) return hr;
    if (lReplacer.HasReplacements() && VisitReferences(lReplacer) == VISIT_ABORT) {
      return hIterationAborted(GetGovernor());
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// ---------------------------------------------------------------------------
// Governor context

void CQRVCompositeGovernorContext::ManagedPopulateInner(HRESULT&, PopulationContext&,
                                                        CQRVCompositeGovernorContext*) {}

HRESULT CQRVCompositeGovernorContext::ManagedPopulate(CQRVCompositeGovernorContext* ipSource, int iCopyFlags) {
  return ManagedPopulate(ipSource, iCopyFlags, QrvPopulationReserved, QrvPopulationReserved, nullptr);
}

HRESULT CQRVCompositeGovernorContext::ManagedPopulate(CQRVCompositeGovernorContext* ipSource, int iCopyFlags,
                                                      EnumQRVPopulationStrategy iEmbedded,
                                                      EnumQRVPopulationStrategy iExternal,
                                                      PopulationContext::Strategist* ipStrategist) {
  if (mpGovernor == nullptr || ipSource == nullptr || ipSource->GetGovernor() == nullptr) return E_UNEXPECTED;
  CQRVObjectInfo* lpSourceInfo = ipSource->GetGovernor()->GetInfo();
  CComPtr<ICQRVObjectInfo> lSourceInfo;
  if (lpSourceInfo != nullptr) lSourceInfo.p = hObjectInfoInterface(lpSourceInfo);

  PopulationContextFactory lFactory;
  PopulationContext* lpContext = nullptr;
  HRESULT hr = lFactory.Make(mpGovernor->GetInfo(), lSourceInfo.p, iCopyFlags, POPULATION_CONTEXT_SUBTREE, iEmbedded,
                             iExternal, ipStrategist, lpContext);
  if (FAILED(hr)) return hr;
  HRESULT lResult = S_OK;
  ManagedPopulateInner(lResult, *lpContext, ipSource);
  if (SUCCEEDED(lResult)) lResult = hFinishManagedPopulate(*lpContext);
  return lResult;
}

KBase::Buffer* CQRVCompositeGovernorContext::GetBuffer() const { return mpGovernor->GetBuffer(); }
