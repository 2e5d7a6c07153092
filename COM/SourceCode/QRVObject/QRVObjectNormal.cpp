#include "QRVObject/QRVObjectNormal.h"

#include "QRVObject/BufferParts.h"

#include <new>

#include "KBase/Buffer.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KDataType/Binary.h"
#include "KDataType/DateTime.h"
#include "KSynch/CriticalSection.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVComments/QRVComments.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/UserInterfaces.h"
#include "QRVMultilingualString/IQRVMultilingualString.h"
#include "QRVObject/BufferParts.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVDependents.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSource/ObjectServer.h"
#include "QRVUser/ObjectSecurity.h"

namespace {

using QRVObjectParts::hDropPart;
using QRVObjectParts::hReplacePart;

const HRESULT OBJSVR_E_MOVETOTEMP = QRV_HR(0x8004110D);
const HRESULT MDSVR_E_WRONG_PROJECT = QRV_HR(0x8004143C);
const HRESULT QRVCOM_E_INVALID_MANAGED_OBJECT_TYPE = QRV_HR(0x80041FD7);
const HRESULT QRVCOM_E_ICONPATH_TOO_LONG = QRV_HR(0x80042361);
const HRESULT QRVCOM_E_THUMBNAIL_EXCEED_SIZELIMIT = QRV_HR(0x80044B1C);
const HRESULT QRVCOM_E_WRITE_READ_ONLY_OBJECT = QRV_HR(0x800424F5);
const HRESULT QRVCOM_E_INVALID_MAKEOWNED_OBJECT = QRV_HR(0x800424FE);

constexpr int kRightRead = 4;
constexpr int kRightWrite = 8;
// The parts a reset never forgets: browser, dates and security.
constexpr int kKeptByReset = QrvStateBrowserLoaded | QrvStateDatesLoaded | QrvStateSecurityLoaded;

// Hands out a part's face with a reference; a part is missing only before
// LeanObjectInit.
template <class Face>
HRESULT hFace(Face* ipFace, Face** oppFace) {
  if (ipFace == nullptr) return E_UNEXPECTED;
  ipFace->AddRef();
  *oppFace = ipFace;
  return S_OK;
}

template <class Face>
HRESULT hQuery(IUnknown* ipFrom, Face** oppFace) {
  return ipFrom->QueryInterface(QRV_IID_OF(Face), reinterpret_cast<void**>(oppFace));
}

// A part's face once the object's check for the part's load state passes.
template <class Face, class Part>
HRESULT hCheckedFace(CQRVObjectInfo* ipObject, int iParts, Part* ipPart, Face** oppFace) {
  if (oppFace == nullptr) return E_POINTER;
  *oppFace = nullptr;
  const HRESULT hr = ipObject->Checks(false, iParts, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  return hFace<Face>(ipPart, oppFace);
}

// The public face of what an internal getter hands out.
template <class Public, class Internal, class Getter>
HRESULT hPublicFace(Public** oppFace, Getter iGetInternal) {
  if (oppFace == nullptr) return E_POINTER;
  *oppFace = nullptr;
  Internal* lpInternal = nullptr;
  HRESULT hr = iGetInternal(&lpInternal);
  if (FAILED(hr)) return hr;
  hr = hQuery(lpInternal, oppFace);
  lpInternal->Release();
  return hr;
}

BSTR hAlloc(const KBase::String& irText) {
  return SysAllocStringLen(irText.data(), static_cast<UINT>(irText.size()));
}

bool hIsTrimmed(wchar_t iChar) {
  return (iChar >= 0x9 && iChar <= 0xD) || iChar == 0x20 || iChar == 0x85;
}

// The types that can never be managed objects.
bool hIsUnmanageable(EnumQRVObjectType iType) {
  switch (iType) {
    case QrvTypeGeneric:
    case QrvTypeFolder:
    case QrvTypePropertyGroup:
    case QrvTypePropertySet:
    case QrvTypeProject:
    case QrvTypeUser:
    case QrvTypeConfiguration:
    case QrvTypeLink:
      return true;
    default:
      return false;
  }
}

// The object's name for a message; empty when it has none.
HRESULT hObjectName(CQRVObjectInfo* ipObject, std::wstring& orName) {
  BSTR lName = nullptr;
  const HRESULT hr = ipObject->get_NameNS(&lName);
  if (lName != nullptr) orName.assign(lName, SysStringLen(lName));
  SysFreeString(lName);
  return hr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

CQRVObjectNormal::CQRVObjectNormal(KBase::Buffer* ipBuffer, CQRVObjectServer* ipServer)
    : mpBuffer(ipBuffer), mAbbreviation(ipBuffer), mIconPath(ipBuffer) {
  if (ipServer != nullptr) {
    mSourcePtr = static_cast<ICQRVSource*>(ipServer);
    mSourcePtr->AddRef();
  }
}

CQRVObjectNormal::~CQRVObjectNormal() {
  hDropPart(mpBuffer, mSecurityPtr);
  hDropPart(mpBuffer, mDependentsPtr);
  hDropPart(mpBuffer, mEmbeddedFolderPtr);
  hDropPart(mpBuffer, mCommentsPtr);
  hDropPart(mpBuffer, mChangeJournalCommentsPtr);
  hReleaseOutside();
}

void CQRVObjectNormal::hReleaseOutside() {
  delete mCSPtr;
  mCSPtr = nullptr;
  delete mThumbnailPtr;
  mThumbnailPtr = nullptr;
  SysFreeString(mLastUpdated);
  mLastUpdated = nullptr;
  if (mSourcePtr != nullptr) {
    ICQRVSource* lpSource = mSourcePtr;
    mSourcePtr = nullptr;
    lpSource->Release();
  }
}

void CQRVObjectNormal::LeanObjectInit(CQRVObjectInfo* ipObject) {
  mObject = ipObject;
  // In the server every cached object shares one category; elsewhere each
  // type has its own, so that the lock stacks tell the types apart.
  const int lCategory = gIsServerProcess != 0 ? QrvLkStkCatCComObjectCached
                                              : QrvLkStkCatObjectServer + static_cast<int>(ipObject->getType());
  KSynch::CriticalSection* lpSection = KSynch::CreateCriticalSection(lCategory);
  delete mCSPtr;
  mCSPtr = lpSection;

  CQRVGovernor* lpGovernor = static_cast<CQRVGovernor*>(ipObject);
  hReplacePart(mpBuffer, mSecurityPtr, lpGovernor);
  hReplacePart(mpBuffer, mDependentsPtr, lpGovernor);
  hReplacePart(mpBuffer, mEmbeddedFolderPtr, lpGovernor);
  hReplacePart(mpBuffer, mCommentsPtr, lpGovernor);
  hReplacePart(mpBuffer, mChangeJournalCommentsPtr, lpGovernor);
}

void CQRVObjectNormal::LeanObjectReset(EnumQRVObjectState iParts) {
  int lParts = iParts;
  if ((lParts & mObject->GetState() & QrvStateBrowserLoaded) != 0) {
    mViewMedia = static_cast<EnumQRVViewMedia>(0);
    mAbbreviation.clear();
    mIconPath.clear();
    mIsHidden = false;
    mDestinationFolderID = GUID_NULL;
  }
  if ((lParts & mObject->GetState() & QrvStateSecurityLoaded) != 0 && mSecurityPtr != nullptr) {
    mSecurityPtr->LeanClear();
  }
  if ((lParts & mObject->GetState() & QrvStateDefnLoaded) != 0 && mEmbeddedFolderPtr != nullptr) {
    mEmbeddedFolderPtr->LeanClear(iParts);
  }
  if ((lParts & mObject->GetState() & QrvStateDependentsLoaded) != 0 && mDependentsPtr != nullptr) {
    mDependentsPtr->LeanReset();
  }
  if ((lParts & mObject->GetState() & QrvStateCommentsLoaded) != 0 && mCommentsPtr != nullptr) {
    mCommentsPtr->LeanReset();
  }
  if ((lParts & QrvStateDirty) != 0) {
    if (mEmbeddedFolderPtr != nullptr) {
      for (CQRVObjectInfo* lpMember : mEmbeddedFolderPtr->GetMembers()) lpMember->LeanObjectClear(QrvStateDirty);
    }
    lParts |= QrvStatesDirty;
  }
  mObject->SetState(mObject->GetState() & ~(lParts & ~kKeptByReset));
}

void CQRVObjectNormal::LeanObjectDestruct() {
  hDropPart(mpBuffer, mSecurityPtr);
  hDropPart(mpBuffer, mDependentsPtr);
  hDropPart(mpBuffer, mEmbeddedFolderPtr);
  hDropPart(mpBuffer, mCommentsPtr);
  hDropPart(mpBuffer, mChangeJournalCommentsPtr);
  hReleaseOutside();
}

void CQRVObjectNormal::Lock() {
  if (mCSPtr != nullptr) mCSPtr->Lock();
}

void CQRVObjectNormal::Unlock() {
  if (mCSPtr != nullptr) mCSPtr->Unlock();
}

void CQRVObjectNormal::MakeDirty(int iBits) {
  int lState = mObject->GetState() | iBits;
  if ((iBits & QrvStateDirty) != 0) lState &= ~QrvStatePreserve;
  mObject->SetState(lState);
}

// ---------------------------------------------------------------------------
// Identity, source and buffer

KBase::Buffer* CQRVObjectNormal::GetBuffer() { return mpBuffer; }

CQRVObjectServer* CQRVObjectNormal::GetSource() {
  return mSourcePtr != nullptr ? static_cast<CQRVObjectServer*>(mSourcePtr) : nullptr;
}

const GUID& CQRVObjectNormal::GetProjectID() {
  CQRVObjectServer* lpServer = GetSource();
  return lpServer != nullptr ? lpServer->GetProjectID() : GUID_NULL;
}

CQRVContentServer* CQRVObjectNormal::hContentServer() { return GetSource()->GetContentSource(); }

HRESULT CQRVObjectNormal::get_ProjectID(GUID* opID) {
  if (opID == nullptr) return E_POINTER;
  *opID = GetProjectID();
  return S_OK;
}

HRESULT CQRVObjectNormal::get_Source(IQRVSource** oppSource) {
  if (oppSource == nullptr) return E_POINTER;
  *oppSource = nullptr;
  if (mSourcePtr == nullptr) return S_OK;
  return hQuery(mSourcePtr, oppSource);
}

HRESULT CQRVObjectNormal::get_Source(ICQRVSource** oppSource) {
  if (oppSource == nullptr) return E_POINTER;
  *oppSource = mSourcePtr;
  if (mSourcePtr != nullptr) mSourcePtr->AddRef();
  return S_OK;
}

HRESULT CQRVObjectNormal::get_ContentSource(ICQRVContentSource** oppSource) {
  if (oppSource == nullptr) return E_POINTER;
  *oppSource = nullptr;
  const HRESULT hr = mObject->Checks(true, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  ICQRVContentSource* lpFace = hContentServer()->GetContentSourceFace();
  if (lpFace == nullptr) return E_NOINTERFACE;
  return hFace(lpFace, oppSource);
}

HRESULT CQRVObjectNormal::put_ProjectID(GUID* ipID) {
  if (ipID == nullptr) return E_INVALIDARG;
  HRESULT hr = mObject->Checks(true, 0, CHECKS_WRITE);
  if (FAILED(hr)) return hr;
  if (*ipID == GetProjectID()) return S_OK;
  if (mSourcePtr != nullptr) {
    ICQRVSource* lpNew = nullptr;
    hr = hContentServer()->FindObjectSource(*ipID, &lpNew, nullptr, true);
    if (FAILED(hr)) return hr;
    if (lpNew == nullptr) return E_UNEXPECTED;
    mSourcePtr->Release();
    mSourcePtr = lpNew;
    // The property values follow the project's property sets.
    if (CQRVPropertyGroupValue* lpValues = mObject->GetPropertyGroupValue()) lpValues->Init(QrvTypeReserved);
  }
  MakeDirty(QrvStateDependentsDirty);
  return S_OK;
}

HRESULT CQRVObjectNormal::GetUserRuntime(IQRVUserRuntime** oppRuntime) {
  if (oppRuntime == nullptr) return E_POINTER;
  if (mpOwner != nullptr) {
    IQRVUserRuntime* lpRuntime = nullptr;
    const HRESULT hr = mpOwner->GetUserRuntime(&lpRuntime);
    if (FAILED(hr)) return hr;
    if (lpRuntime != nullptr) {
      const HRESULT lQuery = hQuery(lpRuntime, oppRuntime);
      lpRuntime->Release();
      return lQuery;
    }
  }
  // The server keeps no session runtime of its own.
  if (gIsServerProcess != 0) return S_OK;
  const HRESULT hr = mObject->CheckSource();
  if (FAILED(hr)) return hr;
  IQRVUserRuntime* lpRuntime = hContentServer()->mUserRuntime;
  if (lpRuntime != nullptr) lpRuntime->AddRef();
  *oppRuntime = lpRuntime;
  return S_OK;
}

ICQRVObjectContextMemberServices* CQRVObjectNormal::GetOwner() { return mpOwner; }

HRESULT CQRVObjectNormal::MakeOwned(ICQRVObjectContextMemberServices* ipContext) {
  if (ipContext == mpOwner) return S_OK;
  if (mObject->getType() == QrvTypeFolder || (mObject->GetState() & QrvStateMultiThreaded) != 0) {
    std::wstring lName;
    hObjectName(mObject, lName);
    const std::wstring lTypeName = Type2String(mObject->getType(), 0);
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_INVALID_MAKEOWNED_OBJECT,
                                   "QRVCOM_E_INVALID_MAKEOWNED_OBJECT", lTypeName.c_str(), lName.c_str(),
                                   mObject->getID());
  }
  if (ipContext != nullptr && mpOwner != nullptr) return E_UNEXPECTED;
  mpOwner = ipContext;
  return S_OK;
}

HRESULT CQRVObjectNormal::MarkReadOnly() {
  // The object finishes its preparation before it is shared read-only.
  const HRESULT hr = mObject->InternalNotifyCacheAdd();
  if (FAILED(hr)) return hr;
  mObject->SetState(mObject->GetState() | QrvStateMultiThreaded);
  return S_OK;
}

// A stand-alone object is in no container: S_FALSE and null.
HRESULT CQRVObjectNormal::get_Container(ICQRVObjectInfo** oppContainer) {
  if (oppContainer == nullptr) return E_POINTER;
  *oppContainer = nullptr;
  return S_FALSE;
}

// ---------------------------------------------------------------------------
// Path, parent and destination folder

HRESULT CQRVObjectNormal::hFindFolder(const GUID& irID, ICQRVFolder** oppFolder) {
  KCOMShared::CQRVReferenceKey lKey(irID, QrvTypeFolder, GetProjectID(), QrvReferenceNoQualities);
  ICQRVObjectInfo* lpObject = nullptr;
  HRESULT hr = mObject->HolderContextFindReference(lKey, 0, &lpObject);
  if (FAILED(hr) || lpObject == nullptr) return FAILED(hr) ? hr : S_OK;
  hr = hQuery(lpObject, oppFolder);
  lpObject->Release();
  return hr;
}

HRESULT CQRVObjectNormal::get_Path(BSTR* opPath) {
  if (opPath == nullptr) return E_POINTER;
  *opPath = nullptr;
  HRESULT hr = mObject->Checks(true, QrvSourceBrowser, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  BSTR lSeparator = nullptr;
  hr = mSourcePtr->get_Separator(&lSeparator);
  if (FAILED(hr)) return hr;
  std::wstring lPath;
  GUID lParentID = GUID_NULL;
  hr = get_ParentID(&lParentID);
  if (SUCCEEDED(hr) && lParentID != GUID_NULL) {
    ICQRVObjectInfo* lpFolder = nullptr;
    hr = mSourcePtr->FindObject(&lParentID, QrvTypeFolder, QrvSourceBrowser, nullptr, 0, 0, &lpFolder);
    if (SUCCEEDED(hr) && lpFolder == nullptr) hr = E_POINTER;
    if (SUCCEEDED(hr)) {
      BSTR lParentPath = nullptr;
      hr = lpFolder->get_PathNS(&lParentPath);
      if (lParentPath != nullptr) lPath.assign(lParentPath, SysStringLen(lParentPath));
      SysFreeString(lParentPath);
    }
    if (lpFolder != nullptr) lpFolder->Release();
  }
  std::wstring lName;
  if (SUCCEEDED(hr)) hr = hObjectName(mObject, lName);
  if (SUCCEEDED(hr)) {
    if (lSeparator != nullptr) lPath.append(lSeparator, SysStringLen(lSeparator));
    lPath += lName;
    *opPath = SysAllocStringLen(lPath.data(), static_cast<UINT>(lPath.size()));
    if (*opPath == nullptr) hr = E_OUTOFMEMORY;
  }
  SysFreeString(lSeparator);
  return FAILED(hr) ? hr : S_OK;
}

std::wstring CQRVObjectNormal::GetPathEx(int iLocale) {
  ICQRVFolder* lpParent = nullptr;
  // A parent that cannot be had counts as none.
  if (FAILED(get_Parent(&lpParent))) lpParent = nullptr;
  ICQRVObjectInfo* lpParentInfo = nullptr;
  if (lpParent != nullptr) {
    if (FAILED(hQuery(lpParent, &lpParentInfo))) lpParentInfo = nullptr;
    lpParent->Release();
  }
  if (lpParentInfo == nullptr) {
    std::wstring lRoot(L"\\");
    if (mObject->getID() == gID_ConfigurationRootFolder) lRoot += L'\\';
    return lRoot;
  }
  CQRVObjectInfo* lpParentObject = static_cast<CQRVObjectInfo*>(lpParentInfo);
  std::wstring lPath =
      lpParentObject->GetObjectBase() != nullptr ? lpParentObject->GetObjectBase()->GetPathEx(iLocale) : L"";
  lpParentInfo->Release();
  if (lPath != L"\\" && lPath != L"\\\\") lPath += L'\\';

  // The name in the locale, else in the object's primary locale.
  ICQRVMultilingualString* lpName = nullptr;
  if (SUCCEEDED(mObject->get_MultilingualName(&lpName)) && lpName != nullptr) {
    BSTR lText = nullptr;
    if (FAILED(lpName->get_TranslationNS(iLocale, nullptr, &lText)) || SysStringLen(lText) == 0) {
      SysFreeString(lText);
      lText = nullptr;
      if (FAILED(lpName->get_TranslationNV(mPrimaryLocale, &lText))) lText = nullptr;
    }
    if (lText != nullptr) lPath.append(lText, SysStringLen(lText));
    SysFreeString(lText);
    lpName->Release();
  }
  return lPath;
}

HRESULT CQRVObjectNormal::get_ParentID(GUID* opID) {
  const HRESULT hr = mObject->Checks(false, QrvSourceBrowser, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (opID == nullptr) return E_POINTER;
  *opID = mParentID;
  return S_OK;
}

HRESULT CQRVObjectNormal::set_ParentID(GUID* ipID) {
  const HRESULT hr = mObject->Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (ipID == nullptr) return E_INVALIDARG;
  mParentID = *ipID;
  return S_OK;
}

HRESULT CQRVObjectNormal::put_ParentID(GUID* ipID) {
  HRESULT hr = mObject->Checks(true, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (ipID == nullptr) return E_INVALIDARG;
  // Only a new object can be placed by id; a saved one moves through its folder.
  if (*ipID == GUID_NULL || (mObject->GetState() & QrvStatePersisted) != 0) {
    return QRVObjectErrors::Report(IID_ICQRVFolder, OBJSVR_E_MOVETOTEMP, "OBJSVR_E_MOVETOTEMP");
  }
  ICQRVFolder* lpFolder = nullptr;
  hr = hFindFolder(*ipID, &lpFolder);
  if (FAILED(hr)) return hr;
  hr = mSourcePtr->MoveObject(static_cast<ICQRVObjectInfo*>(mObject), lpFolder, QrvSourceTotalObject, nullptr, 0,
                              0);
  if (lpFolder != nullptr) lpFolder->Release();
  return hr;
}

HRESULT CQRVObjectNormal::get_Parent(ICQRVFolder** oppParent) {
  if (oppParent == nullptr) return E_POINTER;
  *oppParent = nullptr;
  const HRESULT hr = mObject->Checks(true, QrvSourceBrowser, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (mParentID == GUID_NULL) return S_OK;
  return hFindFolder(mParentID, oppParent);
}

HRESULT CQRVObjectNormal::get_Parent(IQRVFolder** oppParent) {
  if (oppParent == nullptr) return E_POINTER;
  *oppParent = nullptr;
  ICQRVFolder* lpFolder = nullptr;
  HRESULT hr = get_Parent(&lpFolder);
  if (FAILED(hr) || lpFolder == nullptr) return hr;
  hr = hQuery(lpFolder, oppParent);
  lpFolder->Release();
  return hr;
}

HRESULT CQRVObjectNormal::put_Parent(ICQRVFolder* ipParent) {
  const HRESULT hr = mObject->Checks(true, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (ipParent == nullptr) return E_INVALIDARG;
  const HRESULT lMoved = mSourcePtr->MoveObject(static_cast<ICQRVObjectInfo*>(mObject), ipParent,
                                                QrvSourceTotalObject, nullptr, 0, 0);
  return lMoved > 0 ? S_OK : lMoved;
}

HRESULT CQRVObjectNormal::get_DestinationFolderID(GUID* opID) {
  if (opID == nullptr) return E_POINTER;
  *opID = mDestinationFolderID;
  return S_OK;
}

HRESULT CQRVObjectNormal::put_DestinationFolderID(GUID* ipID) {
  const HRESULT hr = mObject->Checks(false, 0, CHECKS_WRITE);
  if (FAILED(hr)) return hr;
  if (ipID == nullptr) return E_INVALIDARG;
  mDestinationFolderID = *ipID;
  return S_OK;
}

HRESULT CQRVObjectNormal::get_DestinationFolder(ICQRVFolder** oppFolder) {
  if (oppFolder == nullptr) return E_POINTER;
  *oppFolder = nullptr;
  if (mDestinationFolderID == GUID_NULL) return S_OK;
  return hFindFolder(mDestinationFolderID, oppFolder);
}

HRESULT CQRVObjectNormal::get_DestinationFolder(IQRVFolder** oppFolder) {
  if (oppFolder == nullptr) return E_POINTER;
  *oppFolder = nullptr;
  HRESULT hr = mObject->CheckAccess(nullptr, kRightRead, true, true, nullptr);
  if (FAILED(hr)) return hr;
  ICQRVFolder* lpFolder = nullptr;
  hr = get_DestinationFolder(&lpFolder);
  if (FAILED(hr) || lpFolder == nullptr) return FAILED(hr) ? hr : S_OK;
  hr = hQuery(lpFolder, oppFolder);
  lpFolder->Release();
  return hr;
}

HRESULT CQRVObjectNormal::put_DestinationFolder(ICQRVFolder* ipFolder) {
  if (ipFolder == nullptr) {
    GUID lNull = GUID_NULL;
    return put_DestinationFolderID(&lNull);
  }
  ICQRVObjectInfo* lpInfo = nullptr;
  if (FAILED(hQuery(ipFolder, &lpInfo)) || lpInfo == nullptr) return E_NOINTERFACE;
  GUID lProject = GUID_NULL;
  GUID lID = GUID_NULL;
  HRESULT hr = lpInfo->get_ProjectID(&lProject);
  if (SUCCEEDED(hr)) hr = lpInfo->get_ID(&lID);
  lpInfo->Release();
  if (FAILED(hr)) return hr;
  if (lProject != GetProjectID()) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo2, MDSVR_E_WRONG_PROJECT, "MDSVR_E_WRONG_PROJECT");
  }
  return put_DestinationFolderID(&lID);
}

HRESULT CQRVObjectNormal::putref_DestinationFolder(IQRVFolder* ipFolder) {
  HRESULT hr = mObject->CheckAccess(nullptr, kRightWrite, true, true, nullptr);
  if (FAILED(hr)) return hr;
  if (ipFolder == nullptr) return put_DestinationFolder(nullptr);
  ICQRVFolder* lpFolder = nullptr;
  if (FAILED(hQuery(ipFolder, &lpFolder)) || lpFolder == nullptr) return E_NOINTERFACE;
  hr = put_DestinationFolder(lpFolder);
  lpFolder->Release();
  return hr;
}

// ---------------------------------------------------------------------------
// Owner, times and version

HRESULT CQRVObjectNormal::get_OwnerID(GUID* opID) {
  if (opID == nullptr) return E_POINTER;
  const HRESULT hr = mObject->Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  *opID = mOwnerID;
  return S_OK;
}

HRESULT CQRVObjectNormal::put_OwnerID(GUID* ipID) {
  const HRESULT hr = mObject->Checks(false, 0, CHECKS_WRITE);
  if (FAILED(hr)) return hr;
  if (ipID == nullptr) return E_INVALIDARG;
  mOwnerID = *ipID;
  MakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT CQRVObjectNormal::get_Owner(ICQRVUser** oppOwner) {
  if (oppOwner == nullptr) return E_POINTER;
  *oppOwner = nullptr;
  HRESULT hr = mObject->Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (mOwnerID == GUID_NULL) return S_OK;
  KCOMShared::CQRVReferenceKey lKey(mOwnerID, QrvTypeUser, gID_Configuration, QrvReferenceNoQualities);
  ICQRVObjectInfo* lpUser = nullptr;
  hr = mObject->HolderContextFindReference(lKey, 0, &lpUser);
  if (FAILED(hr) || lpUser == nullptr) return FAILED(hr) ? hr : S_OK;
  hr = hQuery(lpUser, oppOwner);
  lpUser->Release();
  return hr;
}

// A stored time once the dates are loaded: as stored (GMT), or converted to
// the caller's local time. The GMT form clears the out value first; the
// local form checks before it looks at the pointer.
HRESULT CQRVObjectNormal::hGetTime(const DATE& irStored, DATE* opTime, bool iLocal) {
  if (!iLocal) {
    if (opTime == nullptr) return E_POINTER;
    *opTime = 0.0;
  }
  const HRESULT hr = mObject->Checks(false, QrvSourceDates, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (opTime == nullptr) return E_POINTER;
  *opTime = iLocal ? KDataType::DateTime(irStored).ToLocalTime().GetDATE() : irStored;
  return S_OK;
}

HRESULT CQRVObjectNormal::get_CreationTimeGMT(DATE* opTime) { return hGetTime(mCreationTime, opTime, false); }

HRESULT CQRVObjectNormal::put_CreationTimeGMT(DATE iTime) {
  const HRESULT hr = mObject->Checks(false, QrvSourceDates, CHECKS_WRITE);
  if (FAILED(hr)) return hr;
  mCreationTime = iTime;
  return S_OK;
}

HRESULT CQRVObjectNormal::get_ModificationTimeGMT(DATE* opTime) { return hGetTime(mModificationTime, opTime, false); }

HRESULT CQRVObjectNormal::put_ModificationTimeGMT(DATE iTime) {
  const HRESULT hr = mObject->Checks(false, QrvSourceDates, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  mModificationTime = iTime;
  return S_OK;
}

HRESULT CQRVObjectNormal::get_CreationTime(DATE* opTime) { return hGetTime(mCreationTime, opTime, true); }

HRESULT CQRVObjectNormal::get_ModificationTime(DATE* opTime) { return hGetTime(mModificationTime, opTime, true); }

HRESULT CQRVObjectNormal::put_ModificationTime(DATE iTime) {
  const HRESULT hr = mObject->Checks(false, QrvSourceDates, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  mModificationTime = KDataType::DateTime(iTime).ToUTCTime().GetDATE();
  MakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT CQRVObjectNormal::get_Version(GUID* opVersion) {
  if (opVersion == nullptr) return E_POINTER;
  const HRESULT hr = mObject->Checks(false, 0, CHECKS_UNSPECIFIED);
  if (hr != S_OK) return hr;
  *opVersion = mVersionID;
  return S_OK;
}

HRESULT CQRVObjectNormal::get_Version(BSTR* opVersion) {
  if (opVersion == nullptr) return E_POINTER;
  *opVersion = nullptr;
  const HRESULT hr = mObject->Checks(false, 0, CHECKS_UNSPECIFIED);
  if (hr != S_OK) return hr;
  *opVersion = hAlloc(KBase::Guid2String(mVersionID));
  return *opVersion != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CQRVObjectNormal::put_Version(GUID* ipVersion) {
  const HRESULT hr = mObject->Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  mVersionID = ipVersion != nullptr ? *ipVersion : GUID_NULL;
  return S_OK;
}

// ---------------------------------------------------------------------------
// Flags, texts and thumbnail

HRESULT CQRVObjectNormal::get_Hidden(VARIANT_BOOL* opHidden) {
  const HRESULT hr = mObject->Checks(false, QrvSourceBrowser, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (opHidden == nullptr) return E_POINTER;
  *opHidden = mIsHidden ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CQRVObjectNormal::put_Hidden(VARIANT_BOOL iHidden) {
  const HRESULT hr = mObject->Checks(false, QrvSourceBrowser, CHECKS_WRITE);
  if (FAILED(hr)) return hr;
  mIsHidden = iHidden != 0;
  MakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT CQRVObjectNormal::get_IsManagedNS(VARIANT_BOOL* opManaged) {
  if (opManaged == nullptr) return E_POINTER;
  *opManaged = VARIANT_FALSE;
  const HRESULT hr = mObject->Checks(false, QrvSourceBrowser, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  *opManaged = mIsManaged ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CQRVObjectNormal::put_IsManagedNS(VARIANT_BOOL iManaged) {
  if (iManaged != 0 && hIsUnmanageable(mObject->getType())) {
    const std::wstring lTypeName = Type2String(mObject->getType(), 0);
    return QRVObjectErrors::Report(IID_IQRVObjectInfo3, QRVCOM_E_INVALID_MANAGED_OBJECT_TYPE,
                                   "QRVCOM_E_INVALID_MANAGED_OBJECT_TYPE", lTypeName.c_str());
  }
  const HRESULT hr = mObject->Checks(false, QrvSourceBrowser, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  mIsManaged = iManaged != 0;
  mObject->MakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT CQRVObjectNormal::get_IconPathNS(BSTR* opPath) {
  if (opPath == nullptr) return E_POINTER;
  *opPath = nullptr;
  const HRESULT hr = mObject->Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  *opPath = hAlloc(mIconPath);
  return *opPath != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CQRVObjectNormal::put_IconPathNS(BSTR iPath) {
  HRESULT hr = mObject->Checks(true, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  const wchar_t* lpBegin = iPath != nullptr ? iPath : L"";
  const wchar_t* lpEnd = lpBegin + (iPath != nullptr ? SysStringLen(iPath) : 0);
  while (lpBegin != lpEnd && hIsTrimmed(*lpBegin)) ++lpBegin;
  while (lpEnd != lpBegin && hIsTrimmed(*(lpEnd - 1))) --lpEnd;
  const size_t lLength = static_cast<size_t>(lpEnd - lpBegin);
  // A repository without a length limit answers 0.
  const int lMaximum = GetSource()->GetMaxNameLength();
  if (lMaximum > 0 && static_cast<long long>(lLength) > lMaximum) {
    std::wstring lName;
    hr = hObjectName(mObject, lName);
    if (FAILED(hr)) return hr;
    const KBase::String lID = KBase::Guid2String(mObject->getID());
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_ICONPATH_TOO_LONG, "QRVCOM_E_ICONPATH_TOO_LONG",
                                   lName.c_str(), lID.c_str(), static_cast<int>(mObject->getType()));
  }
  mIconPath.assign(lpBegin, lLength);
  MakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT CQRVObjectNormal::get_IconPath(BSTR* opPath) {
  if (opPath == nullptr) return E_POINTER;
  *opPath = nullptr;
  const HRESULT hr = mObject->CheckAccess(nullptr, kRightRead, true, true, nullptr);
  if (FAILED(hr)) return hr;
  return get_IconPathNS(opPath);
}

HRESULT CQRVObjectNormal::put_IconPath(BSTR iPath) {
  const HRESULT hr = mObject->CheckAccess(nullptr, kRightWrite, true, true, nullptr);
  if (FAILED(hr)) return hr;
  return put_IconPathNS(iPath);
}

HRESULT CQRVObjectNormal::get_LastUpdated(BSTR* opLastUpdated) {
  if (opLastUpdated == nullptr) return E_POINTER;
  *opLastUpdated = nullptr;
  if (mLastUpdated == nullptr) return S_OK;
  *opLastUpdated = SysAllocStringLen(mLastUpdated, SysStringLen(mLastUpdated));
  return *opLastUpdated != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CQRVObjectNormal::put_LastUpdated(BSTR iLastUpdated) {
  BSTR lCopy = nullptr;
  if (iLastUpdated != nullptr) {
    lCopy = SysAllocStringLen(iLastUpdated, SysStringLen(iLastUpdated));
    if (lCopy == nullptr) return E_OUTOFMEMORY;
  }
  SysFreeString(mLastUpdated);
  mLastUpdated = lCopy;
  return S_OK;
}

KDataType::Binary* CQRVObjectNormal::GetThumbnail() { return mThumbnailPtr; }

HRESULT CQRVObjectNormal::SetThumbnail(KDataType::Binary* ipThumbnail) {
  if (ipThumbnail != nullptr && ipThumbnail->GetSize() != 0) {
    CQRVObjectServer* lpServer = GetSource();
    const size_t lSize = ipThumbnail->GetSize();
    const int lLimit = lpServer != nullptr ? lpServer->GetThumbnailSizeLimit() : 0;
    if (lpServer != nullptr && static_cast<long long>(lSize) > lLimit) {
      const std::wstring lTypeName = Type2String(mObject->getType(), 0);
      return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_THUMBNAIL_EXCEED_SIZELIMIT,
                                     "QRVCOM_E_THUMBNAIL_EXCEED_SIZELIMIT", mObject->getID(), lTypeName.c_str(),
                                     static_cast<unsigned long>(lSize), lLimit);
    }
    const HRESULT hr = mObject->Checks(true, 0, CHECKS_UNSPECIFIED);
    if (FAILED(hr)) return hr;
    if (mThumbnailPtr != nullptr) {
      mThumbnailPtr->Assign(ipThumbnail->GetData(), lSize);
    } else {
      mThumbnailPtr = new KDataType::Binary(ipThumbnail->GetData(), lSize);
    }
  } else {
    delete mThumbnailPtr;
    mThumbnailPtr = nullptr;
  }
  MakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT CQRVObjectNormal::get_PrimaryLocaleNV(int* opLocale) {
  if (opLocale == nullptr) return E_POINTER;
  *opLocale = mPrimaryLocale;
  return S_OK;
}

HRESULT CQRVObjectNormal::put_PrimaryLocaleNV(int iLocale) {
  mPrimaryLocale = iLocale;
  MakeDirty(QrvStateDirty);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Parts

HRESULT CQRVObjectNormal::get_Comments(ICQRVComments** oppComments) {
  return hCheckedFace<ICQRVComments>(mObject, QrvSourceComments, mCommentsPtr, oppComments);
}

HRESULT CQRVObjectNormal::get_Comments(IQRVComments** oppComments) {
  return hPublicFace<IQRVComments, ICQRVComments>(
      oppComments, [this](ICQRVComments** oppInternal) { return get_Comments(oppInternal); });
}

HRESULT CQRVObjectNormal::get_ChangeJournalComments(ICQRVComments** oppComments) {
  if (oppComments == nullptr) return E_POINTER;
  *oppComments = nullptr;
  return hFace<ICQRVComments>(mChangeJournalCommentsPtr, oppComments);
}

HRESULT CQRVObjectNormal::get_Security(ICQRVObjectSecurity** oppSecurity) {
  return hCheckedFace<ICQRVObjectSecurity>(mObject, QrvSourceSecurity, mSecurityPtr, oppSecurity);
}

HRESULT CQRVObjectNormal::get_Security(IQRVObjectSecurity** oppSecurity) {
  return hPublicFace<IQRVObjectSecurity, ICQRVObjectSecurity>(
      oppSecurity, [this](ICQRVObjectSecurity** oppInternal) { return get_Security(oppInternal); });
}

HRESULT CQRVObjectNormal::get_Embedded(ICQRVEmbeddedFolder** oppEmbedded) {
  return hCheckedFace<ICQRVEmbeddedFolder>(mObject, QrvSourceDefn, mEmbeddedFolderPtr, oppEmbedded);
}

HRESULT CQRVObjectNormal::DeleteEmbedded(CQRVObjectInfo* ipEmbedded) {
  const HRESULT hr = mObject->Checks(false, QrvSourceDefn, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (ipEmbedded == nullptr) return E_INVALIDARG;
  if (mEmbeddedFolderPtr == nullptr) return E_UNEXPECTED;
  return mEmbeddedFolderPtr->DeleteEmbedded(ipEmbedded);
}

HRESULT CQRVObjectNormal::get_Dependents(ICQRVDependents** oppDependents) {
  if (oppDependents == nullptr) return E_POINTER;
  *oppDependents = nullptr;
  const HRESULT hr = mObject->Checks(true, QrvSourceDefn, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (mDependentsPtr == nullptr) return E_UNEXPECTED;
  const int lState = mObject->GetState();
  if ((lState & (QrvStateDefnLoaded | QrvStateDependentsDirty)) == (QrvStateDefnLoaded | QrvStateDependentsDirty)) {
    // Collected again only when asked for after a change.
    mDependentsPtr->LeanReset();
    mObject->IterateMetadataDependents();
    if (mEmbeddedFolderPtr != nullptr) mEmbeddedFolderPtr->IterateMetadataDependents();
    mObject->SetState(mObject->GetState() & ~QrvStateDependentsDirty);
  }
  return hFace<ICQRVDependents>(mDependentsPtr, oppDependents);
}

namespace {

// A shared object in the server is read-only: the write is reported and,
// as elsewhere, not refused.
void hReportSharedWrite(CQRVObjectInfo* ipObject) {
  if ((ipObject->GetState() & QrvStateMultiThreaded) == 0 || !ipObject->IsServerObject()) return;
  std::wstring lName;
  hObjectName(ipObject, lName);
  const std::wstring lTypeName = Type2String(ipObject->getType(), 0);
  QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_WRITE_READ_ONLY_OBJECT, "QRVCOM_E_WRITE_READ_ONLY_OBJECT",
                          lTypeName.c_str(), lName.c_str(), ipObject->getID());
}

}  // namespace

HRESULT CQRVObjectNormal::AddDependent(GUID* ipID, EnumQRVObjectType iType) {
  if (ipID == nullptr) return E_INVALIDARG;
  if (*ipID == GUID_NULL) return S_OK;
  hReportSharedWrite(mObject);
  // An object never depends on itself.
  if (*ipID == mObject->getID()) return S_OK;
  if (mDependentsPtr == nullptr) return E_UNEXPECTED;
  return mDependentsPtr->AddDependent(ipID, iType);
}

HRESULT CQRVObjectNormal::AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID) {
  if (ipID == nullptr || ipProjectID == nullptr) return E_INVALIDARG;
  if (*ipID == GUID_NULL) return S_OK;
  hReportSharedWrite(mObject);
  if (*ipID == mObject->getID()) return S_OK;
  if (mDependentsPtr == nullptr) return E_UNEXPECTED;
  return mDependentsPtr->AddDependentEx(ipID, iType, ipProjectID);
}

HRESULT CQRVObjectNormal::AddDependentEx(const GUID& irID, EnumQRVObjectType iType, const GUID& irProjectID) {
  if (irID == GUID_NULL || irID == mObject->getID() || mDependentsPtr == nullptr) return S_OK;
  CQRVObjectServer* lpServer = mDependentsPtr->GetGovernor()->GetSource();
  mDependentsPtr->hAdd(irID, iType, lpServer != nullptr && irProjectID == lpServer->mConfigurationID);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Repository operations

HRESULT CQRVObjectNormal::Save() {
  const HRESULT hr = mObject->Checks(true, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  return mSourcePtr->SaveObject(static_cast<ICQRVObjectInfo*>(mObject), nullptr, QrvSourceTotalObject, nullptr, 0, 0,
                                nullptr);
}

HRESULT CQRVObjectNormal::Delete() {
  const HRESULT hr = mObject->Checks(true, 0, CHECKS_UNSPECIFIED);
  if (hr != S_OK) {
    // An object that cannot reach its repository any more is only dropped.
    mObject->SetState(mObject->GetState() | QrvStateDeleted);
    return hr;
  }
  return mSourcePtr->DeleteObject(static_cast<ICQRVObjectInfo*>(mObject), nullptr, 0, nullptr, 0, 0);
}

HRESULT CQRVObjectNormal::Refresh() {
  const HRESULT hr = mObject->Checks(true, 0, CHECKS_UNSPECIFIED);
  if (hr != S_OK) return hr;
  const int lParts = (mObject->GetState() & QrvStateTotalObjectLoaded) | QrvSourceFindFresh;
  return hContentServer()->RefreshObjectC(mObject, lParts, nullptr, 0, 0, true);
}
