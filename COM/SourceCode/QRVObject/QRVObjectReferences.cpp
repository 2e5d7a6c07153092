// Reference iteration, removal and lookup of first-class objects.
#include <string>

#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "LeanHolders/IQRVObjectReference.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/ProjectInterfaces.h"
#include "QRVObject/ObjectContextTypes.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVObject/ReferenceReplacement.h"
#include "QRVSource/ObjectServer.h"
#include "QRVTemplate/QRVTemplate.h"

using KCOMShared::CQRVReferenceKey;

namespace {
constexpr HRESULT kIterationAborted = QRV_HR(0x800423FC);
constexpr HRESULT kLostServer = QRV_HR(0x8004115B);
constexpr int kSourceBits = QrvReferenceInContainerObject | QrvReferenceInEmbeddedObjects;
constexpr int kRemoveAllowed = 0x1C000F;
constexpr int kFindInOwnerFlag = 0x80000;

EnumQRVReferenceQualities hQualities(int iValue) { return static_cast<EnumQRVReferenceQualities>(iValue); }

// While broken references are removed a template is marked as in
// population (RemoveReference steps 2 and 5); the mark goes on
// every way out.
class TemplatePopulationMark {
 public:
  TemplatePopulationMark(CQRVObjectInfo* ipObject, bool iOn)
      : mpTemplate(iOn && ipObject->getType() == QrvTypeTemplate ? dynamic_cast<CQRVTemplate*>(ipObject) : nullptr) {
    if (mpTemplate != nullptr) mpTemplate->mIsInPopulationOrSetPromptLayoutProcess = true;
  }
  ~TemplatePopulationMark() {
    if (mpTemplate != nullptr) mpTemplate->mIsInPopulationOrSetPromptLayoutProcess = false;
  }
  TemplatePopulationMark(const TemplatePopulationMark&) = delete;
  TemplatePopulationMark& operator=(const TemplatePopulationMark&) = delete;

 private:
  CQRVTemplate* mpTemplate;
};

// A group the caller left empty means the whole group, as in every visitor.
int hCompleteGroups(int iQualities) {
  for (int lGroup : {QrvReferenceSelfOther, QrvReferenceAllEmbedding, QrvReferenceAnyProject, QrvReferenceAnyStrength})
    if ((iQualities & lGroup) == 0) iQualities |= lGroup;
  return iQualities;
}
}  // namespace

HRESULT CQRVObjectInfo::hIterationAborted(const IID& irIID) {
  const std::wstring lName = GetDisplayName();
  const std::wstring lType = Type2String(mObjType, 0);
  const KBase::String lID = KBase::Guid2String(mID);
  return QRVObjectErrors::Report(irIID, kIterationAborted, "OBJSVR_E_ITERATION_ABORTED", lType.c_str(), lName.c_str(),
                                 lID.c_str());
}

// ---------------------------------------------------------------------------
// Iteration

HRESULT CQRVObjectInfo::IterateReferences(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities) {
  HRESULT hr = Checks(false, QrvSourceDefn, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (IsEmbedded() && (iQualities & kSourceBits) == kSourceBits) {
    // The whole tree is asked for: the container visits itself and all its members.
    ICQRVObjectInfo* lpContainer = nullptr;
    hr = mInfo->get_Container(&lpContainer);
    if (FAILED(hr)) return hr;
    if (lpContainer == nullptr) return E_UNEXPECTED;
    ICQRVGenericData* lpData = nullptr;
    hr = lpContainer->QueryInterface(IID_ICQRVGenericData, reinterpret_cast<void**>(&lpData));
    lpContainer->Release();
    if (FAILED(hr)) return hr;
    hr = lpData->IterateReferences(ipVisitor, iQualities);
    lpData->Release();
    return hr;
  }
  return IterateReferencesImpl(ipVisitor, iQualities);
}

HRESULT CQRVObjectInfo::IterateReferencesImpl(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities) {
  if (ipVisitor == nullptr) return E_INVALIDARG;
  if ((iQualities & QrvReferenceTargetContainer) != 0 && (iQualities & QrvReferenceReplace) != 0) return E_INVALIDARG;
  int lInclude = iQualities;
  if ((lInclude & QrvReferenceSelfOther) == 0) lInclude |= QrvReferenceOther;
  int lSource = iQualities;
  if ((lSource & kSourceBits) == 0) lSource |= QrvReferenceInContainerObject;

  ICQRVVisitReferenceScoped* lpScoped = nullptr;
  if (SUCCEEDED(ipVisitor->QueryInterface(IID_ICQRVVisitReferenceScoped, reinterpret_cast<void**>(&lpScoped))) &&
      lpScoped != nullptr) {
    const bool lAllEmbedded = (lSource & kSourceBits) == kSourceBits;
    ICQRVEmbeddedFolder* lpFolderFace = nullptr;
    if (lAllEmbedded && !IsEmbedded()) mInfo->get_Embedded(&lpFolderFace);
    CQRVEmbeddedFolder* lpFolder = static_cast<CQRVEmbeddedFolder*>(lpFolderFace);
    // The caller's choice is completed first; visiting all members then
    // widens the filter so that the scoped visitor applies strength and
    // embedding itself and can descend into members.
    const int lActual = hCompleteGroups(lInclude);
    const int lMask = lActual | (lAllEmbedded ? QrvReferenceStrong | QrvReferenceWeak | QrvReferenceInternalEmbedded : 0);
    TreeObjectReplaceReferenceScoped lVisitor(this, lpScoped, hQualities(lMask), lpFolder);
    lVisitor.SetActualQualities(hQualities(lActual));
    HRESULT hr = S_OK;
    ICQRVVisitReferenceScopedWithOptions* lpOptions = nullptr;
    if (SUCCEEDED(lpScoped->QueryInterface(IID_ICQRVVisitReferenceScopedWithOptions,
                                           reinterpret_cast<void**>(&lpOptions))) &&
        lpOptions != nullptr) {
      EnumQRVReconciliationOptions lOptions = QrvReconciliationReserved;
      hr = lpOptions->QueryReconciliationOptions(&lOptions);
      lpOptions->Release();
      if (SUCCEEDED(hr)) lVisitor.SetReconciliationOptions(lOptions);
    }
    bool lAborted = false;
    if (SUCCEEDED(hr)) {
      lAborted = VisitReferences(lVisitor) == VISIT_ABORT;
      hr = lVisitor.GetError();
      if (SUCCEEDED(hr) && !lAborted && lAllEmbedded) {
        lAborted = lVisitor.IterateEmbedded() == VISIT_ABORT;
        hr = lVisitor.GetError();
      }
    }
    if (lpFolderFace != nullptr) lpFolderFace->Release();
    lpScoped->Release();
    if (FAILED(hr)) return hr;
    return lAborted ? hIterationAborted() : S_OK;
  }

  // A plain visitor sees every reference before anything is changed.
  KCOMShared::CQRVReferenceKeySet lKeys;
  {
    ObjectReferenceAccumulator lAccumulator(this, hQualities(lInclude), lKeys,
                                            (iQualities & QrvReferenceTargetContainer) != 0);
    if ((lSource & QrvReferenceInContainerObject) != 0 && VisitReferences(lAccumulator) == VISIT_ABORT)
      return hIterationAborted();
    if ((lSource & QrvReferenceInEmbeddedObjects) != 0 && mInfo->IterateEmbeddedReferences(lAccumulator) == VISIT_ABORT)
      return hIterationAborted();
  }
  TreeObjectReplaceReference lReplacer(this, hQualities(lInclude));
  const HRESULT hr = lReplacer.PopulateMap(lKeys, ipVisitor, hQualities(lSource));
  if (FAILED(hr)) return hr;
  if (!lReplacer.HasReplacements()) return S_OK;
  if ((lSource & QrvReferenceInContainerObject) != 0 && VisitReferences(lReplacer) == VISIT_ABORT)
    return hIterationAborted();
  if ((lSource & QrvReferenceInEmbeddedObjects) != 0 && mInfo->IterateEmbeddedReferences(lReplacer) == VISIT_ABORT)
    return hIterationAborted();
  return S_OK;
}

// ---------------------------------------------------------------------------
// Removal

HRESULT CQRVObjectInfo::RemoveReference(ICQRVObjectReference* ipReference, EnumQRVReferenceQualities iQualities) {
  if (ipReference == nullptr || (iQualities & ~kRemoveAllowed) != 0) return E_INVALIDARG;
  if ((iQualities & QrvReferenceInEmbeddedObjects) != 0 && (iQualities & QrvReferenceInContainerObject) == 0)
    return E_INVALIDARG;
  const bool lBroken = (iQualities & QrvReferenceBroken) != 0;
  // Removing broken references repairs the object; it does not change it.
  const bool lWasDirty = (mState & QrvStateDirty) != 0;
  const TemplatePopulationMark lMark(this, lBroken);
  CQRVReferenceKey lKey;
  HRESULT hr = KCOMShared::AssignReference(lKey, ipReference);
  if (FAILED(hr)) return hr;
  if (lKey.mType == QrvTypeReserved) return E_INVALIDARG;
  const EnumQRVReferenceQualities lQualities = hQualities(iQualities & QrvReferenceAnyStrength);
  hr = (iQualities & kSourceBits) != 0 ? mInfo->RemoveReferenceImpl(lKey, lQualities)
                                       : RemoveReferenceImpl(lKey, lQualities);
  if (FAILED(hr)) return hr;
  if (lBroken) {
    hr = lWasDirty ? SetLoadState(QrvStateDirty) : ClearLoadState(QrvStateDirty);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::RemoveReferenceImpl(KCOMShared::CQRVReferenceKey& irKey, EnumQRVReferenceQualities iQualities) {
  RemoveReferenceVisitor lVisitor(this, iQualities, irKey);
  lVisitor.ValidateQualities();
  return VisitReferences(lVisitor) == VISIT_ABORT ? hIterationAborted() : S_OK;
}

// ---------------------------------------------------------------------------
// Lookup

HRESULT CQRVObjectInfo::FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                                    const GUID* ipProjectID) {
  return FindObjectHImpl(irID, iType, oppObject, ipProjectID, 0);
}

HRESULT CQRVObjectInfo::FindObjectHImpl(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                                        const GUID* ipProjectID, int iFlags) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  HRESULT hr = Checks(true, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (iType == mObjType && irID == mID) {
    GUID lProject = GUID_NULL;
    if (ipProjectID == nullptr || (SUCCEEDED(get_ProjectID(&lProject)) && lProject == *ipProjectID)) {
      InternalAddRef();
      *oppObject = this;
      return S_OK;
    }
  }
  hr = mInfo->FindObjectH(irID, iType, oppObject, ipProjectID);
  if (FAILED(hr) && hr != E_NOTIMPL) return hr;
  if (*oppObject != nullptr) return S_OK;
  CQRVObjectServer* lpSource = GetSource();
  if (lpSource == nullptr) return QRVObjectErrors::Report(IID_IQRVObjectInfo, kLostServer, "OBJECTINFO_ERR_LOSTSERVER");
  ICQRVObjectInfo* lpFound = nullptr;
  hr = lpSource->FindObject(&irID, iType, iFlags, nullptr, 0, 0, &lpFound);
  if (FAILED(hr)) return hr;
  *oppObject = hObjectInfoFromInterface(lpFound);
  return S_OK;
}

HRESULT CQRVObjectInfo::FindSelfH(GUID& irID, EnumQRVObjectType, CQRVObjectInfo** oppObject,
                                  const GUID* ipProjectID) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  bool lProjectMatches = ipProjectID == nullptr || *ipProjectID == GUID_NULL;
  if (!lProjectMatches) {
    GUID lProject = GUID_NULL;
    const HRESULT hr = get_ProjectID(&lProject);
    if (FAILED(hr)) return hr;
    lProjectMatches = lProject == *ipProjectID;
  }
  if (lProjectMatches && irID == mID) {
    InternalAddRef();
    *oppObject = this;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                                   ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (irKey.mType == QrvTypeReserved) return E_INVALIDARG;
  // The owning context answers for the objects it holds; its answer is final.
  ICQRVObjectContextMemberServices* lpOwner = mInfo->GetOwner();
  const bool lAskOwner = lpOwner != nullptr && KCOMShared::IsObjectContextType(irKey.mType);
  auto hAskOwner = [&]() -> HRESULT {
    const HRESULT hr = lpOwner->FindMember(irKey, QrvMemberLookupByKey,
                                           (iFlags & kFindInOwnerFlag) != 0 ? 2 : 0, oppObject);
    return SUCCEEDED(hr) ? S_OK : hr;
  };
  HRESULT hr = S_OK;
  if (!irKey.IsEmbedded()) {
    if (lAskOwner) return hAskOwner();
  } else {
    CQRVObjectInfo* lpTop = IsEmbedded() ? GetStandAlone() : this;
    if (lpTop->mID != irKey.mContainerID) {
      if (lAskOwner) return hAskOwner();
      // A member of another container: found through that container's folder.
      CQRVObjectInfo* lpContainer = nullptr;
      hr = FindObjectHImpl(irKey.mContainerID, irKey.mContainerType, &lpContainer, nullptr, 0);
      if (FAILED(hr)) return hr;
      if (lpContainer != nullptr) {
        ICQRVEmbeddedFolder* lpFolder = nullptr;
        hr = static_cast<ICQRVObjectInfo*>(lpContainer)->get_Embedded(&lpFolder);
        if (SUCCEEDED(hr) && lpFolder != nullptr) {
          hr = lpFolder->FindObject(irKey.mID, irKey.mType, oppObject);
          lpFolder->Release();
        }
        static_cast<ICQRVObjectInfo*>(lpContainer)->Release();
        if (FAILED(hr)) return hr;
        if (*oppObject != nullptr) return S_OK;
      }
    }
  }
  const bool lProjectLevel = KCOMShared::ObjectLevelFromType(irKey.mType) != KCOMShared::QrvObjectLevelConfiguration;
  CQRVObjectInfo* lpFound = nullptr;
  hr = FindObjectHImpl(irKey.mID, irKey.mType, &lpFound, lProjectLevel ? &irKey.mProjectID : nullptr, iFlags);
  if (FAILED(hr)) return hr;
  *oppObject = lpFound != nullptr ? static_cast<ICQRVObjectInfo*>(lpFound) : nullptr;
  return S_OK;
}

HRESULT CQRVObjectInfo::ReplaceDependent(GUID*, GUID*, IQRVUserRuntime*) {
  return QRVObjectErrors::Report(IID_IQRVObjectInfo, E_NOTIMPL, "E_NOTIMPL",
                                 L"ReplaceDependent has been removed.  Use ICQRVGenericData::IterateReferences instead");
}

HRESULT CQRVObjectInfo::FindReferenceFromObject(StructQRVObjectReference* ipReference, int iFlags,
                                                ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (ipReference == nullptr) return E_INVALIDARG;
  CQRVReferenceKey lKey(*ipReference);
  return HolderContextFindReference(lKey, iFlags, oppObject);
}

// ---------------------------------------------------------------------------
// This object as a reference

HRESULT CQRVObjectInfo::get_Reference(ICQRVObjectReference** oppReference) {
  if (oppReference == nullptr) return E_POINTER;
  *oppReference = nullptr;
  CQRVReferenceKey lKey;
  const HRESULT hr = lKey.AssignObject(static_cast<ICQRVObjectInfo*>(this));
  if (FAILED(hr)) return hr;
  lKey.mQualities = 0;
  return KCOMShared::CreateObjectReference(lKey, oppReference);
}

HRESULT CQRVObjectInfo::get_Reference(IQRVObjectReference** oppReference) {
  if (oppReference == nullptr) return E_POINTER;
  *oppReference = nullptr;
  CQRVReferenceKey lKey;
  const HRESULT hr = lKey.AssignObject(static_cast<ICQRVObjectInfo*>(this));
  if (FAILED(hr)) return hr;
  lKey.mQualities = 0;
  return lKey.GetObjectReference(oppReference);
}

HRESULT CQRVObjectInfo::get_Container(IQRVObjectInfo** oppContainer) {
  if (oppContainer == nullptr) return E_POINTER;
  *oppContainer = nullptr;
  ICQRVObjectInfo* lpContainer = nullptr;
  HRESULT hr = mInfo->get_Container(&lpContainer);
  if (FAILED(hr)) return hr;
  if (lpContainer == nullptr) return S_FALSE;
  hr = lpContainer->QueryInterface(IID_IQRVObjectInfo, reinterpret_cast<void**>(oppContainer));
  lpContainer->Release();
  return hr;
}

// ---------------------------------------------------------------------------
// The project (or configuration) the object lives in

namespace {
// The project (or configuration) object through the source, with one reference.
HRESULT hGetProjectObject(CQRVObjectInfo* ipObject, ICQRVObjectInfo** oppProject) {
  *oppProject = nullptr;
  GUID lProject = GUID_NULL;
  HRESULT hr = static_cast<ICQRVObjectInfo*>(ipObject)->get_ProjectID(&lProject);
  if (FAILED(hr)) return hr;
  CQRVObjectServer* lpSource = ipObject->GetSource();
  if (lpSource == nullptr) return QRVObjectErrors::Report(IID_IQRVObjectInfo, kLostServer, "OBJECTINFO_ERR_LOSTSERVER");
  const EnumQRVObjectType lType = lpSource->mIsProjectSource ? QrvTypeProject : QrvTypeConfiguration;
  constexpr int kAllParts = 127;
  return lpSource->FindObject(&lProject, lType, kAllParts, nullptr, 0, 0, oppProject);
}
}  // namespace

HRESULT CQRVObjectInfo::get_Project(ICQRVProject** oppProject) {
  if (oppProject == nullptr) return E_POINTER;
  *oppProject = nullptr;
  ICQRVObjectInfo* lpProject = nullptr;
  HRESULT hr = hGetProjectObject(this, &lpProject);
  if (FAILED(hr) || lpProject == nullptr) return hr;
  hr = lpProject->QueryInterface(IID_ICQRVProject, reinterpret_cast<void**>(oppProject));
  lpProject->Release();
  return hr;
}

HRESULT CQRVObjectInfo::get_Project(IQRVProject** oppProject) {
  if (oppProject == nullptr) return E_POINTER;
  *oppProject = nullptr;
  ICQRVObjectInfo* lpProject = nullptr;
  HRESULT hr = hGetProjectObject(this, &lpProject);
  if (FAILED(hr) || lpProject == nullptr) return hr;
  hr = lpProject->QueryInterface(IID_IQRVProject, reinterpret_cast<void**>(oppProject));
  lpProject->Release();
  return hr;
}
