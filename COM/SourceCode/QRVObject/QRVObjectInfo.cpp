#include "QRVObject/QRVObjectInfo.h"

#include "KBase/Conversions.h"
#include "KCOMShared/ObjectTypes.h"
#include "KResource/Language.h"
#include "KResource/ResourceBundle.h"
#include "KLog/LogRouter.h"
#include "QRVContentServer/ContentServer.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVObject/BufferParts.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVErrors.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVSource/ObjectServer.h"
#include "QRVUser/ObjectSecurity.h"

// ---------------------------------------------------------------------------
// Construction and the two faces a part asks for

CQRVObjectInfo::CQRVObjectInfo(EnumQRVObjectType iType, CQRVObjectBase* ipInfo)
    : mInfo(ipInfo),
      mObjType(iType),
      mMultilingualName(ipInfo != nullptr ? ipInfo->GetBuffer() : nullptr, QrvMultilingualName),
      mMultilingualDescription(ipInfo != nullptr ? ipInfo->GetBuffer() : nullptr, QrvMultilingualDescription),
      mMultilingualAlias(ipInfo != nullptr ? ipInfo->GetBuffer() : nullptr, QrvMultilingualString),
      mZombies(KBase::Allocator<CQRVSecondClassObject*>(ipInfo != nullptr ? ipInfo->GetBuffer() : nullptr)) {}

CQRVObjectInfo::~CQRVObjectInfo() {
  // Only reached by objects that never went through the lean destruction
  // (heap objects in tests): release what lies outside the buffer.
  KBase::Buffer* lpBuffer = mInfo != nullptr ? mInfo->GetBuffer() : nullptr;
  mTag.Clear();
  mMultilingualName.Clear(lpBuffer);
  mMultilingualDescription.Clear(lpBuffer);
  mMultilingualAlias.Clear(lpBuffer);
  QRVObjectParts::hDropPart(lpBuffer, mPromptInstancesPtr);
  QRVObjectParts::hDropPart(lpBuffer, mPropertyGroupPtr);
}

ICQRVObjectInfo* hObjectInfoInterface(CQRVObjectInfo* ipInfo) {
  ICQRVObjectInfo* lpFace = static_cast<ICQRVObjectInfo*>(ipInfo);
  lpFace->AddRef();
  return lpFace;
}

CQRVObjectInfo* hObjectInfoFromInterface(ICQRVObjectInfo* ipObject) {
  // Every internal object face is the face of a first-class object.
  return static_cast<CQRVObjectInfo*>(ipObject);
}

CQRVGovernor* hObjectInfoGovernor(CQRVObjectInfo* ipInfo) { return static_cast<CQRVGovernor*>(ipInfo); }

ICQRVGenericData* hObjectGenericData(CQRVObjectInfo* ipInfo) { return static_cast<ICQRVGenericData*>(ipInfo); }

// ---------------------------------------------------------------------------
// Identity and the governing object

CQRVObjectEmbedded* CQRVObjectInfo::hEmbeddedState() const noexcept {
  return (mState & QrvStateEmbedded) != 0 ? static_cast<CQRVObjectEmbedded*>(mInfo) : nullptr;
}

CQRVObjectInfo* CQRVObjectInfo::GetStandAlone() {
  // An embedded object has no embedded folder of its own, but its container
  // may be embedded elsewhere: walk up until a stand-alone object.
  CQRVObjectInfo* lpObject = this;
  while (CQRVObjectEmbedded* lpEmbedded = lpObject->hEmbeddedState()) lpObject = lpEmbedded->mContainer;
  return lpObject;
}

KBase::Buffer* CQRVObjectInfo::GetBuffer() { return mInfo->GetBuffer(); }

CQRVObjectServer* CQRVObjectInfo::GetSource() {
  CQRVObjectInfo* lpStandAlone = GetStandAlone();
  return lpStandAlone->mInfo != nullptr ? lpStandAlone->mInfo->GetSource() : nullptr;
}

int CQRVObjectInfo::GetContainerState() const {
  return const_cast<CQRVObjectInfo*>(this)->GetStandAlone()->mState;
}

// ---------------------------------------------------------------------------
// Lean protocol: base answers

void CQRVObjectInfo::Populate(HRESULT&, PopulationContext&, const CQRVObjectInfo*) {}
int CQRVObjectInfo::VisitReferences(LeanReferenceVisitor&) { return 1; }
void CQRVObjectInfo::IteratePromptDependents(HRESULT&, ICQRVResolutionWorkspace*) {}
int CQRVObjectInfo::IteratePromptSites(EnumQRVPromptOperation, int, ICQRVPrompt**) { return 0; }
int CQRVObjectInfo::VisitAll(LeanUniversalVisitor&, int) { return 1; }
void CQRVObjectInfo::Write(KSerialization::WriteBlockStream&, EnumQRVSourceFlags) {}
void CQRVObjectInfo::Read(KSerialization::ReadBlockStream&, EnumQRVSourceFlags) {}
void CQRVObjectInfo::Size(StreamSize&, EnumQRVSourceFlags) {}
void CQRVObjectInfo::ReadTree(KGenerics::Map*) {}
void CQRVObjectInfo::WriteTree(KGenerics::Node*, int) {}
void CQRVObjectInfo::WriteMobile(KSerialization::WriteBlockStream&, CQRVUserRuntime*, EnumQRVSourceFlags) {}
void CQRVObjectInfo::ReadMobile(KSerialization::ReadBlockStream&, CQRVUserRuntime*, EnumQRVSourceFlags) {}
HRESULT CQRVObjectInfo::ReadXML(ICQRVXMLContext*, IDispatch*, CQRVUserRuntime*, EnumQRVXMLFlags, BSTR, IDispatch**,
                                bool, bool) {
  return S_OK;
}
HRESULT CQRVObjectInfo::WriteXML(ICQRVXMLContext*, IDispatch*, CQRVUserRuntime*, EnumQRVXMLFlags, BSTR, IDispatch**,
                                 bool) {
  return S_OK;
}
void CQRVObjectInfo::WriteJSON(std::wstring&, CQRVUserRuntime*, EnumQRVXMLFlags, BSTR, bool, bool) {}
HRESULT CQRVObjectInfo::VisitConcreteElements(LeanConcreteElementsVisitor&) { return S_OK; }

// ---------------------------------------------------------------------------
// Life cycle

HRESULT CQRVObjectInfo::LeanObjectInit() {
  mInfo->LeanObjectInit(this);
  KBase::Buffer* lpBuffer = mInfo->GetBuffer();

  QRVObjectParts::hReplacePart(lpBuffer, mPropertyGroupPtr, this);
  QRVObjectParts::hReplacePart(lpBuffer, mPromptInstancesPtr, this);
  return S_OK;
}

void CQRVObjectInfo::LeanObjectClear(EnumQRVObjectState iParts) {
  KBase::Buffer* lpBuffer = mInfo->GetBuffer();
  if ((iParts & mState & QrvStateBrowserLoaded) != 0) {
    mMultilingualName.Clear(lpBuffer);
    mMultilingualDescription.Clear(lpBuffer);
  }
  if ((iParts & mState & QrvStateDefnLoaded) != 0) {
    mMultilingualAlias.Clear(lpBuffer);
    LeanReset();
  }
  if ((iParts & mState & QrvStatePropertiesLoaded) != 0 && mPropertyGroupPtr != nullptr) {
    mPropertyGroupPtr->LeanReset();
  }
  mInfo->LeanObjectReset(iParts);
}

HRESULT CQRVObjectInfo::SetLoadState(int iBits) {
  if ((iBits & QrvStateMultiThreaded) != 0 && (mState & (QrvStateMultiThreaded | QrvStateDefnLoaded)) == 1 &&
      IsServerObject()) {
    // The dependents must be loaded before the object is shared read-only.
    ICQRVDependents* lpDependents = nullptr;
    const HRESULT hr = get_Dependents(&lpDependents);
    if (lpDependents != nullptr) lpDependents->Release();
    if (FAILED(hr)) return hr;
  }
  mState |= iBits;
  if ((iBits & QrvStateDefnLoaded) != 0) mState |= QrvStateDependentsLoaded;
  return S_OK;
}

void CQRVObjectInfo::LeanObjectDestruct() {
  LeanDestruct();
  if (mPropertyGroupPtr != nullptr) mPropertyGroupPtr->LeanDestruct();
  if (mPromptInstancesPtr != nullptr) mPromptInstancesPtr->LeanDestruct();
  for (CQRVSecondClassObject*& lpZombie : mZombies) {
    if (lpZombie != nullptr) lpZombie->LeanDestruct();
    lpZombie = nullptr;
  }
  if (mInfo != nullptr) {
    CQRVObjectBase* lpInfo = mInfo;
    lpInfo->LeanObjectDestruct();
    mInfo = nullptr;
  }
  mTag.Clear();
}

// ---------------------------------------------------------------------------
// Reference counting. The stand-alone object at the top decides the life of
// the whole tree; each embedded level also counts the holds on itself.

ULONG CQRVObjectInfo::InternalAddRef() {
  CQRVObjectInfo* lpObject = this;
  while (CQRVObjectEmbedded* lpEmbedded = lpObject->hEmbeddedState()) {
    ++lpEmbedded->mRefCount;
    lpObject = lpEmbedded->mContainer;
  }
  return static_cast<ULONG>(++lpObject->m_dwRef);
}

ULONG CQRVObjectInfo::InternalRelease() {
  CQRVObjectInfo* lpTop = GetStandAlone();
  CQRVObjectInfo* lpObject = this;
  while (CQRVObjectEmbedded* lpEmbedded = lpObject->hEmbeddedState()) {
    CQRVObjectInfo* lpContainer = lpEmbedded->mContainer;
    // Decide on the value the decrement answers: a plain read made later
    // could see another thread's decrement too, and two releases would then
    // both end the object, or neither.
    const long long lOwn = --lpEmbedded->mRefCount;
    if ((lpObject->mState & QrvStateDeletionHandled) != 0 && lOwn == 0) {
      if (lpTop->m_dwRef.Get() == 1) {
        // This release ends the whole tree: let the wrapper's lean
        // destruction of the object go on into its container.
        lpObject->mState &= ~QrvStateDeletionHandled;
      } else {
        // Removed from its container and held by nobody any more.
        lpObject->LeanObjectDestruct();
      }
    }
    lpObject = lpContainer;
  }
  return static_cast<ULONG>(--lpObject->m_dwRef);
}

ULONG CQRVObjectInfo::GetInternalRefCount() const {
  return static_cast<ULONG>(const_cast<CQRVObjectInfo*>(this)->GetStandAlone()->m_dwRef.Get());
}

HRESULT CQRVObjectInfo::InterfaceSupportsErrorInfo(const IID& irIID) {
  static const IID* const kSupported[] = {&IID_IQRVObjectInfo,  &IID_IQRVObjectInfo2, &IID_IQRVObjectInfo3,
                                          &IID_IQRVObjectInfo4, &IID_IQRVObjectInfo5, &IID_IQRVObjectInfo6,
                                          &IID_IQRVObjectInfo7, &IID_ICQRVObjectInfo};
  for (const IID* lpIID : kSupported) {
    if (InlineIsEqualGUID(*lpIID, irIID)) return S_OK;
  }
  return S_FALSE;
}

// ---------------------------------------------------------------------------
// Type display names

std::wstring Type2String(EnumQRVObjectType iType, int iLocale) {
  const LANGID lLanguage = iLocale != 0 ? static_cast<LANGID>(iLocale) : KResource::GetThreadLanguageID();
  const int lType = static_cast<int>(iType);
  uint32_t lMessageID = 256;
  if (lType >= 1 && lType <= 58) {
    lMessageID = static_cast<uint32_t>(lType + 257);
  } else if (lType >= 59 && lType <= 62) {
    lMessageID = static_cast<uint32_t>(lType + 909);
  } else if (lType >= 63 && lType <= 75) {
    lMessageID = static_cast<uint32_t>(lType + 910);
  }
  std::string lText;
  if (KResource::ResourceBundle* lpBundle = KLogRouter::GetResourceBundle()) {
    lpBundle->GetMessage(lMessageID, lLanguage, "", lText);
    lpBundle->Release();
  }
  const KBase::String lWide = KBase::UTF8ToWideChar(lText.c_str(), lText.size());
  return std::wstring(lWide.begin(), lWide.end());
}

// ---------------------------------------------------------------------------
// Interface operations of the object's own life cycle

HRESULT CQRVObjectInfo::ClearLoadState(int iParts) {
  LeanObjectClear(static_cast<EnumQRVObjectState>(iParts));
  return S_OK;
}

HRESULT CQRVObjectInfo::get_ID(GUID* opID) {
  if (opID == nullptr) return E_POINTER;
  *opID = mID;
  return S_OK;
}

HRESULT CQRVObjectInfo::Validate(int iParts) { return Checks(true, iParts, CHECKS_UNSPECIFIED); }

HRESULT CQRVObjectInfo::get_Errors(IQRVErrors** oppErrors) {
  if (oppErrors == nullptr) return E_POINTER;
  *oppErrors = nullptr;
  // A new collection at every call; the object keeps none.
  CComObject<CQRVErrors>* lpErrors = nullptr;
  const HRESULT hr = CComObject<CQRVErrors>::CreateInstance(&lpErrors);
  if (FAILED(hr)) return hr;
  lpErrors->AddRef();
  *oppErrors = static_cast<IQRVErrors*>(lpErrors);
  return S_OK;
}

HRESULT CQRVObjectInfo::get_Container(ICQRVObjectInfo** oppContainer) { return mInfo->get_Container(oppContainer); }

HRESULT CQRVObjectInfo::get_Dependents(ICQRVDependents** oppDependents) {
  return mInfo->get_Dependents(oppDependents);
}

// ---------------------------------------------------------------------------
// Values kept by the state half, without checks of their own

HRESULT CQRVObjectInfo::get_PrimaryLocaleNV(int* opLocale) { return mInfo->get_PrimaryLocaleNV(opLocale); }
HRESULT CQRVObjectInfo::put_PrimaryLocaleNV(int iLocale) { return mInfo->put_PrimaryLocaleNV(iLocale); }
HRESULT CQRVObjectInfo::get_CreationTimeGMT(DATE* opTime) { return mInfo->get_CreationTimeGMT(opTime); }
HRESULT CQRVObjectInfo::put_CreationTimeGMT(DATE iTime) { return mInfo->put_CreationTimeGMT(iTime); }
HRESULT CQRVObjectInfo::get_ModificationTimeGMT(DATE* opTime) { return mInfo->get_ModificationTimeGMT(opTime); }
HRESULT CQRVObjectInfo::put_ModificationTimeGMT(DATE iTime) { return mInfo->put_ModificationTimeGMT(iTime); }
HRESULT CQRVObjectInfo::get_OwnerID(GUID* opID) { return mInfo->get_OwnerID(opID); }
HRESULT CQRVObjectInfo::put_OwnerID(GUID* ipID) { return mInfo->put_OwnerID(ipID); }

// ---------------------------------------------------------------------------
// Ownership by an object context

HRESULT CQRVObjectInfo::MakeOwned(ICQRVObjectContextMemberServices* ipContext) { return mInfo->MakeOwned(ipContext); }

HRESULT CQRVObjectInfo::get_OwningContext(ICQRVObjectContextMemberServices** oppContext) {
  if (oppContext == nullptr) return E_POINTER;
  // An embedded object's state half answers its container's owner.
  *oppContext = mInfo->GetOwner();
  if (*oppContext != nullptr) (*oppContext)->AddRef();
  return S_OK;
}

// ---------------------------------------------------------------------------
// An embedded object split out into this stand-alone one takes over the
// object-level values of the container's state half.

HRESULT CQRVObjectInfo::hToNormal(CQRVObjectNormal** ippNormal) {
  if (ippNormal == nullptr || *ippNormal == nullptr) return E_INVALIDARG;
  CQRVObjectBase* lpSource = *ippNormal;
  HRESULT hr = CheckSource();
  if (FAILED(hr)) return hr;

  int lLocale = 0;
  if (FAILED(hr = lpSource->get_PrimaryLocaleNV(&lLocale)) || FAILED(hr = put_PrimaryLocaleNV(lLocale))) return hr;
  DATE lTime = 0;
  if (FAILED(hr = lpSource->get_CreationTimeGMT(&lTime)) || FAILED(hr = put_CreationTimeGMT(lTime))) return hr;
  if (FAILED(hr = lpSource->get_ModificationTimeGMT(&lTime)) || FAILED(hr = put_ModificationTimeGMT(lTime))) {
    return hr;
  }
  GUID lOwner = GUID_NULL;
  if (FAILED(hr = lpSource->get_OwnerID(&lOwner)) || FAILED(hr = put_OwnerID(&lOwner))) return hr;

  // Security: the source's access control list is copied into this object's.
  ICQRVObjectSecurity* lpSourceSecurity = nullptr;
  ICQRVObjectSecurity* lpSecurity = nullptr;
  ICQRVObjectContextMemberServices* lpOwner = lpSource->GetOwner();
  if (lpOwner != nullptr) lpOwner->AddRef();
  hr = lpSource->get_Security(&lpSourceSecurity);
  if (SUCCEEDED(hr)) hr = mInfo->get_Security(&lpSecurity);
  if (SUCCEEDED(hr)) {
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    hr = lFactory.Make(this, static_cast<ICQRVObjectInfo*>(this), QrvSourceTotalObject, POPULATION_CONTEXT_ALL,
                       lpContext);
    if (SUCCEEDED(hr)) {
      HRESULT lResult = S_OK;
      static_cast<CQRVObjectSecurity*>(lpSecurity)
          ->Populate(lResult, *lpContext, static_cast<CQRVObjectSecurity*>(lpSourceSecurity));
      hr = lResult;
    }
  }
  // The object joins the context that owned the container.
  if (SUCCEEDED(hr) && lpOwner != nullptr) {
    hr = MakeOwned(lpOwner);
    if (SUCCEEDED(hr)) {
      const HRESULT lRegistered = lpOwner->RegisterMember(static_cast<ICQRVObjectInfo*>(this));
      hr = lRegistered > 0 ? S_OK : lRegistered;
    }
  }
  if (lpSecurity != nullptr) lpSecurity->Release();
  if (lpSourceSecurity != nullptr) lpSourceSecurity->Release();
  if (lpOwner != nullptr) lpOwner->Release();
  return FAILED(hr) ? hr : S_OK;
}

// ---------------------------------------------------------------------------
// Identity and the values the state half keeps, unchecked here

HRESULT CQRVObjectInfo::get_State(int* opState) {
  if (opState == nullptr) return E_POINTER;
  *opState = mState;
  return S_OK;
}

HRESULT CQRVObjectInfo::get_TypeNS(EnumQRVObjectType* opType) {
  if (opType == nullptr) return E_POINTER;
  *opType = mObjType;
  return S_OK;
}

HRESULT CQRVObjectInfo::get_ProjectID(GUID* opID) { return mInfo->get_ProjectID(opID); }
HRESULT CQRVObjectInfo::put_ProjectID(GUID* ipID) { return mInfo->put_ProjectID(ipID); }
HRESULT CQRVObjectInfo::get_IsManagedNS(VARIANT_BOOL* opManaged) { return mInfo->get_IsManagedNS(opManaged); }
HRESULT CQRVObjectInfo::put_IsManagedNS(VARIANT_BOOL iManaged) { return mInfo->put_IsManagedNS(iManaged); }

HRESULT CQRVObjectInfo::get_Embedded(ICQRVEmbeddedFolder** oppEmbedded) {
  if (oppEmbedded == nullptr) return E_POINTER;
  *oppEmbedded = nullptr;
  if (!KCOMShared::SupportsEmbedded(mObjType)) return S_OK;
  return mInfo->get_Embedded(oppEmbedded);
}
