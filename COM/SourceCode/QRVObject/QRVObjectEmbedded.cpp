// The state half of an embedded object. It keeps only its container, its
// relative id and the holds on itself; everything a repository object keeps
// of its own (buffer, lock, source, dates, owner, security, versions) is the
// container's, asked one container at a time up to the stand-alone object.
//
// Where the container's own accessor on its object face has no behaviour yet,
// the container's state object is asked directly: it is what that accessor
// will come to answer after its checks.
#include "QRVObject/QRVObjectEmbedded.h"

#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/UserInterfaces.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVObjectInfo.h"

namespace {

// The control right is the container's to grant: an embedded object is never
// controlled apart from it.
constexpr int kControlRight = 32;

// The container's embedded folder on its folder face; the reference the
// container added is handed over to that face.
HRESULT hAsFolder(HRESULT iHR, IUnknown* ipFolder, const IID& irIID, void** oppFolder) {
  if (ipFolder == nullptr) return iHR;
  const HRESULT hr = FAILED(iHR) ? iHR : ipFolder->QueryInterface(irIID, oppFolder);
  ipFolder->Release();
  return hr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle and ownership

const GUID& CQRVObjectEmbedded::GetProjectID() { return mContainer->GetObjectBase()->GetProjectID(); }

KBase::Buffer* CQRVObjectEmbedded::GetBuffer() { return mContainer->GetBuffer(); }

CQRVObjectServer* CQRVObjectEmbedded::GetSource() { return mContainer->GetSource(); }

ICQRVObjectContextMemberServices* CQRVObjectEmbedded::GetOwner() { return mContainer->GetObjectBase()->GetOwner(); }

void CQRVObjectEmbedded::LeanObjectInit(CQRVObjectInfo* ipObject) {
  mObject = ipObject;
  mObject->SetState(mObject->GetState() | QrvStateEmbedded);
}

void CQRVObjectEmbedded::LeanObjectReset(EnumQRVObjectState iParts) {
  if (mObject == nullptr) return;
  int lBits = static_cast<int>(iParts);
  if ((lBits & QrvStateDirty) != 0) lBits |= QrvStatesDirty;
  // The load bits are the object's parts, which the object resets itself.
  mObject->SetState(mObject->GetState() & ~(lBits & ~QrvStateTotalObjectLoaded));
}

void CQRVObjectEmbedded::LeanObjectDestruct() {
  // The bit makes the second visit during the container's own destruction a
  // no-op, and tells a release that the container is being torn down.
  if (mObject != nullptr) {
    if ((mObject->GetState() & QrvStateDeletionHandled) != 0) return;
    mObject->SetState(mObject->GetState() | QrvStateDeletionHandled);
  }
  // Ends the container's parts and state object, and with them the embedded
  // folder and every object in it, this one included.
  mContainer->LeanObjectDestruct();
}

int64_t CQRVObjectEmbedded::GetRef() { return mRefCount.Get(); }

void CQRVObjectEmbedded::MakeDirty(int iBits) {
  // The container learns every change but the template and filter dirty
  // bits, which describe this object only.
  mContainer->MakeDirty(iBits & ~QrvStatesDirty);
  if (mObject != nullptr) mObject->SetState(mObject->GetState() | (iBits & (QrvStatesDirty | QrvStateDirty)));
}

void CQRVObjectEmbedded::Lock() { mContainer->GetObjectBase()->Lock(); }

void CQRVObjectEmbedded::Unlock() { mContainer->GetObjectBase()->Unlock(); }

// ---------------------------------------------------------------------------
// Identity

HRESULT CQRVObjectEmbedded::get_RelativeID(GUID* opID) {
  if (opID == nullptr) return E_POINTER;
  if (InlineIsEqualGUID(mRelativeID, GUID_NULL)) return CQRVObjectBase::get_RelativeID(opID);
  *opID = mRelativeID;
  return S_OK;
}

HRESULT CQRVObjectEmbedded::put_RelativeID(GUID*) { return E_UNEXPECTED; }

HRESULT CQRVObjectEmbedded::get_ProjectID(GUID* opID) { return mContainer->GetObjectBase()->get_ProjectID(opID); }

HRESULT CQRVObjectEmbedded::put_ProjectID(GUID* ipID) { return mContainer->GetObjectBase()->put_ProjectID(ipID); }

HRESULT CQRVObjectEmbedded::get_ContentSource(ICQRVContentSource** oppSource) {
  return mContainer->GetObjectBase()->get_ContentSource(oppSource);
}

HRESULT CQRVObjectEmbedded::get_Source(IQRVSource** oppSource) {
  return mContainer->GetObjectBase()->get_Source(oppSource);
}

HRESULT CQRVObjectEmbedded::get_Source(ICQRVSource** oppSource) {
  return mContainer->GetObjectBase()->get_Source(oppSource);
}

HRESULT CQRVObjectEmbedded::get_Container(ICQRVObjectInfo** oppContainer) {
  if (oppContainer == nullptr) return E_POINTER;
  *oppContainer = hObjectInfoInterface(mContainer);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Values taken from the container

HRESULT CQRVObjectEmbedded::get_CreationTime(DATE* opTime) {
  return mContainer->GetObjectBase()->get_CreationTime(opTime);
}

HRESULT CQRVObjectEmbedded::get_ModificationTime(DATE* opTime) {
  return mContainer->GetObjectBase()->get_ModificationTime(opTime);
}

HRESULT CQRVObjectEmbedded::get_CreationTimeGMT(DATE* opTime) {
  return mContainer->GetObjectBase()->get_CreationTimeGMT(opTime);
}

HRESULT CQRVObjectEmbedded::get_ModificationTimeGMT(DATE* opTime) {
  return mContainer->GetObjectBase()->get_ModificationTimeGMT(opTime);
}

HRESULT CQRVObjectEmbedded::get_Version(BSTR* opVersion) { return mContainer->GetObjectBase()->get_Version(opVersion); }

HRESULT CQRVObjectEmbedded::get_Version(GUID* opVersion) { return mContainer->GetObjectBase()->get_Version(opVersion); }

HRESULT CQRVObjectEmbedded::get_Owner(ICQRVUser** oppOwner) { return mContainer->GetObjectBase()->get_Owner(oppOwner); }

HRESULT CQRVObjectEmbedded::get_OwnerID(GUID* opID) { return mContainer->GetObjectBase()->get_OwnerID(opID); }

HRESULT CQRVObjectEmbedded::get_Security(IQRVObjectSecurity** oppSecurity) {
  return mContainer->GetObjectBase()->get_Security(oppSecurity);
}

HRESULT CQRVObjectEmbedded::get_Security(ICQRVObjectSecurity** oppSecurity) {
  return mContainer->GetObjectBase()->get_Security(oppSecurity);
}

HRESULT CQRVObjectEmbedded::get_Dependents(ICQRVDependents** oppDependents) {
  return mContainer->get_Dependents(oppDependents);
}

HRESULT CQRVObjectEmbedded::get_ChangeJournalComments(ICQRVComments** oppComments) {
  return mContainer->GetObjectBase()->get_ChangeJournalComments(oppComments);
}

HRESULT CQRVObjectEmbedded::get_IconPath(BSTR* opPath) { return mContainer->GetObjectBase()->get_IconPath(opPath); }

HRESULT CQRVObjectEmbedded::put_IconPath(BSTR iPath) { return mContainer->GetObjectBase()->put_IconPath(iPath); }

HRESULT CQRVObjectEmbedded::get_IconPathNS(BSTR* opPath) { return mContainer->GetObjectBase()->get_IconPathNS(opPath); }

HRESULT CQRVObjectEmbedded::put_IconPathNS(BSTR iPath) { return mContainer->GetObjectBase()->put_IconPathNS(iPath); }

HRESULT CQRVObjectEmbedded::AddDependent(GUID* ipID, EnumQRVObjectType iType) {
  return mContainer->AddDependent(ipID, iType);
}

HRESULT CQRVObjectEmbedded::AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID) {
  return mContainer->GetObjectBase()->AddDependentEx(ipID, iType, ipProjectID);
}

HRESULT CQRVObjectEmbedded::AddDependentEx(const GUID& irID, EnumQRVObjectType iType, const GUID& irProjectID) {
  return mContainer->GetObjectBase()->AddDependentEx(irID, iType, irProjectID);
}

HRESULT CQRVObjectEmbedded::MarkReadOnly() { return mContainer->GetObjectBase()->MarkReadOnly(); }

// ---------------------------------------------------------------------------
// Access checks and required versions: the container's

HRESULT CQRVObjectEmbedded::get_AccessGranted(int* opRights) {
  return mContainer->GetObjectBase()->get_AccessGranted(opRights);
}

HRESULT CQRVObjectEmbedded::CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                                        bool* opDenied) {
  return mContainer->CheckAccess(ipRuntime, iRights & ~kControlRight, iRequireAll, iRaise, opDenied);
}

HRESULT CQRVObjectEmbedded::hCheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                                         bool* opDenied) {
  return mContainer->GetObjectBase()->hCheckAccess(ipRuntime, iRights & ~kControlRight, iRequireAll, iRaise,
                                                   opDenied);
}

HRESULT CQRVObjectEmbedded::Visible(ICQRVObjectInfo* ipObject, bool iLogError) {
  return mContainer->GetObjectBase()->Visible(ipObject, iLogError);
}

HRESULT CQRVObjectEmbedded::get_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight,
                                                           EnumQRVAPIVersion* opVersion) {
  return mContainer->GetObjectBase()->get_VersionRequiredForAccessNS(iRight, opVersion);
}

HRESULT CQRVObjectEmbedded::put_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight,
                                                           EnumQRVAPIVersion iVersion) {
  // Raised, never lowered: lowering through an embedded object would loosen
  // the container's gate for every other object in it.
  CQRVObjectBase* lpState = mContainer->GetObjectBase();
  EnumQRVAPIVersion lCurrent{};
  const HRESULT hr = lpState->get_VersionRequiredForAccessNS(iRight, &lCurrent);
  if (FAILED(hr)) return hr;
  if (static_cast<int>(iVersion) <= static_cast<int>(lCurrent)) return S_OK;
  const HRESULT lSet = lpState->put_VersionRequiredForAccessNS(iRight, iVersion);
  return FAILED(lSet) ? lSet : S_OK;
}

HRESULT CQRVObjectEmbedded::get_EffectiveVersionRequiredForAccess(int iRights, EnumQRVAPIVersion* opVersion) {
  return mContainer->GetObjectBase()->get_EffectiveVersionRequiredForAccess(iRights, opVersion);
}

// ---------------------------------------------------------------------------
// Locales

HRESULT CQRVObjectEmbedded::get_Locale(IQRVUserRuntime* ipRuntime, EnumQRVLocaleFor iFor, int* opLocale) {
  return mContainer->GetObjectBase()->get_Locale(ipRuntime, iFor, opLocale);
}

HRESULT CQRVObjectEmbedded::get_PrimaryLocaleNV(int* opLocale) {
  return mContainer->GetObjectBase()->get_PrimaryLocaleNV(opLocale);
}

// ---------------------------------------------------------------------------
// Parent and deletion

HRESULT CQRVObjectEmbedded::get_Parent(IQRVFolder** oppParent) {
  if (oppParent == nullptr) return E_POINTER;
  *oppParent = nullptr;
  IQRVEmbeddedFolder* lpFolder = nullptr;
  const HRESULT hr = mContainer->get_Embedded(&lpFolder);
  return hAsFolder(hr, lpFolder, IID_IQRVFolder, reinterpret_cast<void**>(oppParent));
}

HRESULT CQRVObjectEmbedded::get_Parent(ICQRVFolder** oppParent) {
  if (oppParent == nullptr) return E_POINTER;
  *oppParent = nullptr;
  ICQRVEmbeddedFolder* lpFolder = nullptr;
  const HRESULT hr = mContainer->get_Embedded(&lpFolder);
  return hAsFolder(hr, lpFolder, IID_ICQRVFolder, reinterpret_cast<void**>(oppParent));
}

HRESULT CQRVObjectEmbedded::Delete() { return mContainer->GetObjectBase()->DeleteEmbedded(mObject); }

// ---------------------------------------------------------------------------
// Refused or empty

KDataType::Binary* CQRVObjectEmbedded::GetThumbnail() { return nullptr; }

HRESULT CQRVObjectEmbedded::SetThumbnail(KDataType::Binary*) { return E_NOTIMPL; }
