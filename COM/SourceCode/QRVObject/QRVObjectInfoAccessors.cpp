// The object's own accessors, and the interface operations with short
// answers: the generics visitor and the special face are not given by the
// object itself (E_NOTIMPL, as the types that have one override them).
#include "QRVObject/QRVObjectInfo.h"

#include <string>

#include "KBase/Conversions.h"
#include "KCOMShared/ObjectTypes.h"
#include "KLog/Router.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/PropertyInterfaces.h"
#include "QRVIncludes/UserInterfaces.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSource/ObjectServer.h"

HRESULT CQRVObjectInfo::WriteToVisitor(ICQRVGenericsVisitor*, EnumQRVSourceFlags) { return E_NOTIMPL; }

// ---------------------------------------------------------------------------
// The accessors of the object's own surface. They take no lock: callers that
// need one hold the object lock. Rights are asked of the state object; the
// state check is made by the internal accessor or by the state object.

namespace {

constexpr int kRightRead = 4;
constexpr int kRightWrite = 8;
constexpr int kRightDelete = 16;

// Asks the internal getter and hands out its public face; a null answer stays
// null with the getter's success.
template <class Internal, class Public, class Getter>
HRESULT hPublicFace(Public** oppFace, const IID& irIID, Getter iGetInternal) {
  if (oppFace == nullptr) return E_POINTER;
  *oppFace = nullptr;
  Internal* lpInternal = nullptr;
  HRESULT hr = iGetInternal(&lpInternal);
  if (FAILED(hr) || lpInternal == nullptr) return hr;
  hr = lpInternal->QueryInterface(irIID, reinterpret_cast<void**>(oppFace));
  lpInternal->Release();
  return hr;
}

BSTR hAllocText(const wchar_t* ipText, size_t iLength) {
  return SysAllocStringLen(ipText, static_cast<UINT>(iLength));
}

bool hIsBlank(wchar_t iChar) {
  return (iChar >= 0x09 && iChar <= 0x0D) || iChar == 0x20 || iChar == 0x85;
}

std::wstring hTrim(BSTR iText) {
  if (iText == nullptr) return std::wstring();
  const wchar_t* lpBegin = iText;
  const wchar_t* lpEnd = iText + SysStringLen(iText);
  while (lpBegin != lpEnd && hIsBlank(*lpBegin)) ++lpBegin;
  while (lpEnd != lpBegin && hIsBlank(lpEnd[-1])) --lpEnd;
  return std::wstring(lpBegin, lpEnd);
}

void hReplaceAll(std::string& ioText, const char* ipMarker, const std::string& irValue) {
  const std::string lMarker(ipMarker);
  for (size_t lAt = ioText.find(lMarker); lAt != std::string::npos; lAt = ioText.find(lMarker, lAt + irValue.size())) {
    ioText.replace(lAt, lMarker.size(), irValue);
  }
}

}  // namespace

CQRVObjectNormal* CQRVObjectInfo::hNormalState() const noexcept {
  // Only a stand-alone object keeps these values; a test double of the state
  // half keeps none.
  if (IsEmbedded()) return nullptr;
  return dynamic_cast<CQRVObjectNormal*>(mInfo);
}

HRESULT CQRVObjectInfo::hAskRights(int iRights) {
  // Callers end on any answer but S_OK: a refusal that was not raised too.
  return mInfo->CheckAccess(nullptr, iRights, true, true, nullptr);
}

// ---- identity

HRESULT CQRVObjectInfo::get_ID(BSTR* opID) {
  if (opID == nullptr) return E_POINTER;
  const KBase::String lText = KBase::Guid2String(mID);
  *opID = hAllocText(lText.data(), lText.size());
  return *opID != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CQRVObjectInfo::get_Type(EnumQRVObjectType* opType) {
  if (opType == nullptr) return E_POINTER;
  *opType = mObjType;
  return S_OK;
}

HRESULT CQRVObjectInfo::get_State(EnumQRVObjectState* opState) {
  if (opState == nullptr) return E_POINTER;
  int lState = 0;
  const HRESULT hr = get_State(&lState);
  if (SUCCEEDED(hr)) *opState = static_cast<EnumQRVObjectState>(lState);
  return hr;
}

HRESULT CQRVObjectInfo::get_RelativeID(BSTR* opID) {
  if (opID == nullptr) return E_POINTER;
  *opID = nullptr;
  // A stand-alone object has no id relative to a container.
  GUID lID = GUID_NULL;
  if (IsEmbedded()) {
    const HRESULT hr = mInfo->get_RelativeID(&lID);
    if (FAILED(hr)) return hr;
  }
  const KBase::String lText = KBase::Guid2String(lID);
  *opID = hAllocText(lText.data(), lText.size());
  return *opID != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CQRVObjectInfo::get_RelativeID(GUID* opID) { return mInfo->get_RelativeID(opID); }
HRESULT CQRVObjectInfo::put_RelativeID(GUID* ipID) { return mInfo->put_RelativeID(ipID); }

// Nothing special is served through the public face.
HRESULT CQRVObjectInfo::get_Special(IDispatch**) { return E_NOTIMPL; }

// ---- the caller's tag: kept on the object, never persisted

HRESULT CQRVObjectInfo::get_Tag(VARIANT* opTag) {
  if (opTag == nullptr) return E_POINTER;
  VariantInit(opTag);
  return VariantCopy(opTag, &mTag);
}

HRESULT CQRVObjectInfo::put_Tag(VARIANT* ipTag) {
  if (ipTag == nullptr) return E_INVALIDARG;
  return mTag.Copy(ipTag);
}

// ---- abbreviation

HRESULT CQRVObjectInfo::get_Abbreviation(BSTR* opAbbreviation) { return get_AbbreviationNS(opAbbreviation); }

HRESULT CQRVObjectInfo::put_Abbreviation(BSTR iAbbreviation) {
  const HRESULT hr = hAskRights(kRightWrite);
  if (hr != S_OK) return hr;
  return put_AbbreviationNS(iAbbreviation);
}

HRESULT CQRVObjectInfo::get_AbbreviationNS(BSTR* opAbbreviation) {
  if (opAbbreviation == nullptr) return E_POINTER;
  *opAbbreviation = nullptr;
  const HRESULT hr = Checks(false, QrvStateBrowserLoaded, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  // An embedded object has no abbreviation of its own.
  CQRVObjectNormal* lpNormal = hNormalState();
  *opAbbreviation = lpNormal != nullptr ? hAllocText(lpNormal->mAbbreviation.data(), lpNormal->mAbbreviation.size())
                                        : hAllocText(L"", 0);
  return *opAbbreviation != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CQRVObjectInfo::put_AbbreviationNS(BSTR iAbbreviation) { return put_AbbreviationString(iAbbreviation); }

HRESULT CQRVObjectInfo::put_AbbreviationString(BSTR iAbbreviation) {
  std::wstring lText = hTrim(iAbbreviation);
  const HRESULT hr = CheckSource();
  if (FAILED(hr)) return hr;

  // Too long is not an error: the text is cut and the cut logged.
  const int lMax = GetSource()->GetMaxNameLength();
  if (lMax > 0 && lText.size() > static_cast<size_t>(lMax)) {
    lText.resize(static_cast<size_t>(lMax));
    KLog::Router* lpRouter = ObjectServer::gModuleMainPtr.mpModuleMain != nullptr
                                 ? ObjectServer::gModuleMainPtr.mpModuleMain->mRouterPtr_COM_Error.Get()
                                 : nullptr;
    if (lpRouter != nullptr && lpRouter->IsEnabled()) {
      const std::wstring lDisplayName = GetDisplayName();
      const std::string lName = KBase::WideCharToUTF8(lDisplayName.data(), lDisplayName.size());
      std::string lMessage = "Object '%2' (type: %1): abbreviation is too long, truncated to %3 characters.";
      hReplaceAll(lMessage, "%1", std::to_string(static_cast<int>(mObjType)));
      hReplaceAll(lMessage, "%3", std::to_string(lMax));
      hReplaceAll(lMessage, "%2", lName);
      lpRouter->Log(S_OK, lMessage.c_str());
    }
  }
  if (CQRVObjectNormal* lpNormal = hNormalState()) {
    lpNormal->mAbbreviation.assign(lText.begin(), lText.end());
  }
  MakeDirty(QrvStateDirty);
  return S_OK;
}

// ---- sub type, extended type and view media

HRESULT CQRVObjectInfo::get_SubType(EnumQRVSubTypes* opSubType) {
  if (opSubType == nullptr) return E_POINTER;
  *opSubType = static_cast<EnumQRVSubTypes>(0);
  return get_SubTypeNS(opSubType);
}

HRESULT CQRVObjectInfo::get_SubTypeNS(EnumQRVSubTypes* opSubType) {
  if (opSubType == nullptr) return E_POINTER;
  *opSubType = static_cast<EnumQRVSubTypes>(0);
  const HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if ((mState & QrvStateDefnLoaded) != 0) {
    *opSubType = static_cast<EnumQRVSubTypes>(GetSubTypeFromDefn());
  } else if (CQRVObjectNormal* lpNormal = hNormalState()) {
    *opSubType = lpNormal->mSubType;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::put_SubType(EnumQRVSubTypes iSubType) {
  const HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (CQRVObjectNormal* lpNormal = hNormalState()) lpNormal->mSubType = iSubType;
  return S_OK;
}

HRESULT CQRVObjectInfo::get_ExtendedType(EnumQRVExtendedType* opType) {
  if (opType == nullptr) return E_POINTER;
  *opType = static_cast<EnumQRVExtendedType>(0);
  return get_ExtendedTypeNS(opType);
}

HRESULT CQRVObjectInfo::get_ExtendedTypeNS(EnumQRVExtendedType* opType) {
  if (opType == nullptr) return E_POINTER;
  *opType = static_cast<EnumQRVExtendedType>(0);
  const HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if ((mState & QrvStateDefnLoaded) != 0) {
    *opType = static_cast<EnumQRVExtendedType>(GetExtendedTypeFromDefn());
  } else if (CQRVObjectNormal* lpNormal = hNormalState()) {
    *opType = lpNormal->mExtendedType;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::put_ExtendedTypeNS(EnumQRVExtendedType iType) {
  const HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (CQRVObjectNormal* lpNormal = hNormalState()) lpNormal->mExtendedType = iType;
  return S_OK;
}

HRESULT CQRVObjectInfo::get_ViewMedia(EnumQRVViewMedia* opMedia) { return get_ViewMediaNS(opMedia); }

HRESULT CQRVObjectInfo::put_ViewMedia(EnumQRVViewMedia iMedia) {
  const HRESULT hr = hAskRights(kRightWrite);
  if (hr != S_OK) return hr;
  return put_ViewMediaNS(iMedia);
}

HRESULT CQRVObjectInfo::get_ViewMediaNS(EnumQRVViewMedia* opMedia) {
  if (opMedia == nullptr) return E_POINTER;
  *opMedia = static_cast<EnumQRVViewMedia>(0);
  const HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (CQRVObjectNormal* lpNormal = hNormalState()) *opMedia = lpNormal->mViewMedia;
  return S_OK;
}

HRESULT CQRVObjectInfo::put_ViewMediaNS(EnumQRVViewMedia iMedia) {
  const HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (CQRVObjectNormal* lpNormal = hNormalState()) lpNormal->mViewMedia = iMedia;
  return S_OK;
}

// ---- flags kept by the state object

HRESULT CQRVObjectInfo::get_Hidden(VARIANT_BOOL* opHidden) { return mInfo->get_Hidden(opHidden); }

HRESULT CQRVObjectInfo::put_Hidden(VARIANT_BOOL iHidden) {
  const HRESULT hr = hAskRights(kRightWrite);
  if (hr != S_OK) return hr;
  return mInfo->put_Hidden(iHidden);
}

HRESULT CQRVObjectInfo::get_HiddenNS(VARIANT_BOOL* opHidden) { return mInfo->get_Hidden(opHidden); }
HRESULT CQRVObjectInfo::put_HiddenNS(VARIANT_BOOL iHidden) { return mInfo->put_Hidden(iHidden); }

HRESULT CQRVObjectInfo::get_IsManaged(VARIANT_BOOL* opManaged) {
  if (opManaged == nullptr) return E_POINTER;
  *opManaged = VARIANT_FALSE;
  return get_IsManagedNS(opManaged);
}

HRESULT CQRVObjectInfo::put_IsManaged(VARIANT_BOOL iManaged) {
  const HRESULT hr = hAskRights(kRightWrite | kRightDelete);
  if (hr != S_OK) return hr;
  return put_IsManagedNS(iManaged);
}

HRESULT CQRVObjectInfo::get_IconPath(BSTR* opPath) { return mInfo->get_IconPath(opPath); }
HRESULT CQRVObjectInfo::put_IconPath(BSTR iPath) { return mInfo->put_IconPath(iPath); }
HRESULT CQRVObjectInfo::get_IconPathNS(BSTR* opPath) { return mInfo->get_IconPathNS(opPath); }
HRESULT CQRVObjectInfo::put_IconPathNS(BSTR iPath) { return mInfo->put_IconPathNS(iPath); }
HRESULT CQRVObjectInfo::get_LastUpdated(BSTR* opLastUpdated) { return mInfo->get_LastUpdated(opLastUpdated); }
HRESULT CQRVObjectInfo::put_LastUpdated(BSTR iLastUpdated) { return mInfo->put_LastUpdated(iLastUpdated); }

// ---- dates and version

HRESULT CQRVObjectInfo::get_CreationTime(DATE* opTime) { return mInfo->get_CreationTime(opTime); }
HRESULT CQRVObjectInfo::get_CreationTimeNS(DATE* opTime) { return mInfo->get_CreationTime(opTime); }
HRESULT CQRVObjectInfo::get_ModificationTime(DATE* opTime) { return mInfo->get_ModificationTime(opTime); }
HRESULT CQRVObjectInfo::get_ModificationTimeNS(DATE* opTime) { return mInfo->get_ModificationTime(opTime); }
HRESULT CQRVObjectInfo::put_ModificationTime(DATE iTime) { return mInfo->put_ModificationTime(iTime); }
HRESULT CQRVObjectInfo::get_Version(BSTR* opVersion) { return mInfo->get_Version(opVersion); }
HRESULT CQRVObjectInfo::get_Version(GUID* opVersion) { return mInfo->get_Version(opVersion); }
HRESULT CQRVObjectInfo::put_Version(GUID* ipVersion) { return mInfo->put_Version(ipVersion); }

// ---- folder placement

HRESULT CQRVObjectInfo::get_Parent(IQRVFolder** oppParent) { return mInfo->get_Parent(oppParent); }
HRESULT CQRVObjectInfo::get_Parent(ICQRVFolder** oppParent) { return mInfo->get_Parent(oppParent); }
HRESULT CQRVObjectInfo::put_Parent(ICQRVFolder* ipParent) { return mInfo->put_Parent(ipParent); }
HRESULT CQRVObjectInfo::get_ParentID(GUID* opID) { return mInfo->get_ParentID(opID); }
HRESULT CQRVObjectInfo::put_ParentID(GUID* ipID) { return mInfo->put_ParentID(ipID); }
HRESULT CQRVObjectInfo::set_ParentID(GUID* ipID) { return mInfo->set_ParentID(ipID); }
HRESULT CQRVObjectInfo::get_Path(BSTR* opPath) { return mInfo->get_Path(opPath); }
HRESULT CQRVObjectInfo::get_PathNS(BSTR* opPath) { return mInfo->get_Path(opPath); }

HRESULT CQRVObjectInfo::putref_Parent(IQRVFolder* ipParent) {
  if (ipParent == nullptr) return E_INVALIDARG;
  ICQRVFolder* lpFolder = nullptr;
  if (FAILED(ipParent->QueryInterface(IID_ICQRVFolder, reinterpret_cast<void**>(&lpFolder))) || lpFolder == nullptr) {
    return E_NOINTERFACE;
  }
  HRESULT hr = hAskRights(kRightWrite);
  ICQRVObjectInfo* lpFolderInfo = nullptr;
  if (hr == S_OK) {
    // The move writes into the folder too.
    if (FAILED(ipParent->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lpFolderInfo))) ||
        lpFolderInfo == nullptr) {
      hr = E_NOINTERFACE;
    } else {
      hr = lpFolderInfo->CheckAccess(nullptr, kRightWrite, true, true, nullptr);
    }
  }
  if (hr == S_OK) hr = put_Parent(lpFolder);
  if (lpFolderInfo != nullptr) lpFolderInfo->Release();
  lpFolder->Release();
  return hr;
}

HRESULT CQRVObjectInfo::get_DestinationFolder(IQRVFolder** oppFolder) { return mInfo->get_DestinationFolder(oppFolder); }
HRESULT CQRVObjectInfo::putref_DestinationFolder(IQRVFolder* ipFolder) {
  return mInfo->putref_DestinationFolder(ipFolder);
}
HRESULT CQRVObjectInfo::get_DestinationFolder(ICQRVFolder** oppFolder) {
  return mInfo->get_DestinationFolder(oppFolder);
}
HRESULT CQRVObjectInfo::put_DestinationFolder(ICQRVFolder* ipFolder) { return mInfo->put_DestinationFolder(ipFolder); }
HRESULT CQRVObjectInfo::get_DestinationFolderID(GUID* opID) { return mInfo->get_DestinationFolderID(opID); }
HRESULT CQRVObjectInfo::put_DestinationFolderID(GUID* ipID) { return mInfo->put_DestinationFolderID(ipID); }

// ---- parts

HRESULT CQRVObjectInfo::get_Comments(IQRVComments** oppComments) { return mInfo->get_Comments(oppComments); }
HRESULT CQRVObjectInfo::get_Comments(ICQRVComments** oppComments) { return mInfo->get_Comments(oppComments); }
HRESULT CQRVObjectInfo::get_Security(IQRVObjectSecurity** oppSecurity) { return mInfo->get_Security(oppSecurity); }
HRESULT CQRVObjectInfo::get_Security(ICQRVObjectSecurity** oppSecurity) { return mInfo->get_Security(oppSecurity); }
HRESULT CQRVObjectInfo::get_ChangeJournalComments(ICQRVComments** oppComments) {
  return mInfo->get_ChangeJournalComments(oppComments);
}

HRESULT CQRVObjectInfo::get_ChangeJournalComments(IQRVComments** oppComments) {
  return hPublicFace<ICQRVComments>(oppComments, IID_IQRVComments, [this](ICQRVComments** opp) {
    return get_ChangeJournalComments(opp);
  });
}

HRESULT CQRVObjectInfo::get_Dependents(IQRVDependents** oppDependents) {
  if (oppDependents == nullptr) return E_POINTER;
  *oppDependents = nullptr;
  const HRESULT hr = hAskRights(kRightRead);
  if (hr != S_OK) return hr;
  return hPublicFace<ICQRVDependents>(oppDependents, IID_IQRVDependents, [this](ICQRVDependents** opp) {
    return get_Dependents(opp);
  });
}

HRESULT CQRVObjectInfo::get_Embedded(IQRVEmbeddedFolder** oppEmbedded) {
  if (oppEmbedded == nullptr) return E_POINTER;
  *oppEmbedded = nullptr;
  // Asked before the right: a type without embedded objects answers nothing.
  if (!KCOMShared::SupportsEmbedded(mObjType)) return S_OK;
  const HRESULT hr = hAskRights(kRightRead);
  if (hr != S_OK) return hr;
  return hPublicFace<ICQRVEmbeddedFolder>(oppEmbedded, IID_IQRVEmbeddedFolder, [this](ICQRVEmbeddedFolder** opp) {
    return get_Embedded(opp);
  });
}

HRESULT CQRVObjectInfo::get_PropertySets(ICQRVPropertyGroup** oppSets) {
  if (oppSets == nullptr) return E_POINTER;
  *oppSets = nullptr;
  const HRESULT hr = Checks(false, QrvStatePropertiesLoaded, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (mPropertyGroupPtr != nullptr) {
    ICQRVPropertyGroup* lpFace = mPropertyGroupPtr;
    lpFace->AddRef();
    *oppSets = lpFace;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::get_PropertySets(IQRVPropertyGroup** oppSets) {
  return hPublicFace<ICQRVPropertyGroup>(oppSets, IID_IQRVPropertyGroup, [this](ICQRVPropertyGroup** opp) {
    return get_PropertySets(opp);
  });
}

// ---- source and owner

HRESULT CQRVObjectInfo::get_Source(ICQRVSource** oppSource) { return mInfo->get_Source(oppSource); }
HRESULT CQRVObjectInfo::get_ContentSource(ICQRVContentSource** oppSource) {
  return mInfo->get_ContentSource(oppSource);
}

HRESULT CQRVObjectInfo::get_Source(IQRVSource** oppSource) {
  return hPublicFace<ICQRVSource>(oppSource, IID_IQRVSource,
                                  [this](ICQRVSource** opp) { return get_Source(opp); });
}

HRESULT CQRVObjectInfo::get_Owner(ICQRVUser** oppOwner) { return mInfo->get_Owner(oppOwner); }

HRESULT CQRVObjectInfo::get_Owner(IQRVUser** oppOwner) {
  return hPublicFace<ICQRVUser>(oppOwner, IID_IQRVUser, [this](ICQRVUser** opp) { return get_Owner(opp); });
}

HRESULT CQRVObjectInfo::GetFlags(ICQRVFolder** oppFolder) {
  if (oppFolder == nullptr) return E_POINTER;
  *oppFolder = nullptr;
  ICQRVSource* lpSource = nullptr;
  HRESULT hr = get_Source(&lpSource);
  if (FAILED(hr)) return hr;
  if (lpSource == nullptr) return E_NOINTERFACE;
  // Every source an object holds is an object server.
  hr = static_cast<CQRVObjectServer*>(lpSource)->GetFlags(mID, mObjType, oppFolder);
  lpSource->Release();
  return hr;
}

HRESULT CQRVObjectInfo::GetFlags(IQRVFolder** oppFolder) {
  return hPublicFace<ICQRVFolder>(oppFolder, IID_IQRVFolder, [this](ICQRVFolder** opp) { return GetFlags(opp); });
}

HRESULT CQRVObjectInfo::get_FormatCollection(ICQRVFormatCollection** oppFormats) {
  if (oppFormats == nullptr) return E_POINTER;
  *oppFormats = nullptr;
  // No class of the object model keeps a format collection of its own yet,
  // so none can be handed out; a collection without a face is refused.
  CQRVFormatCollection* lpFormats = GetFormatCollectionC(false);
  return lpFormats == nullptr ? S_OK : E_NOTIMPL;
}

// ---- repository operations

HRESULT CQRVObjectInfo::Delete() { return mInfo->Delete(); }
HRESULT CQRVObjectInfo::Refresh() { return mInfo->Refresh(); }
HRESULT CQRVObjectInfo::Save() { return mInfo->Save(); }
HRESULT CQRVObjectInfo::MarkReadOnly() { return mInfo->MarkReadOnly(); }

// ---- thumbnail

KDataType::Binary* CQRVObjectInfo::GetThumbnail() { return mInfo != nullptr ? mInfo->GetThumbnail() : nullptr; }

HRESULT CQRVObjectInfo::SetThumbnail(KDataType::Binary* ipThumbnail) {
  return mInfo != nullptr ? mInfo->SetThumbnail(ipThumbnail) : S_OK;
}

// ---- format maps of the stand-alone object

FormatIndexMaps* CQRVObjectInfo::GetFormatIndexMap() {
  CQRVObjectNormal* lpNormal = GetStandAlone()->hNormalState();
  return lpNormal != nullptr ? static_cast<FormatIndexMaps*>(lpNormal->mpFormatIndexMap) : nullptr;
}

FormatIDPointersMap* CQRVObjectInfo::GetFormatIDPointersMap() {
  CQRVObjectNormal* lpNormal = GetStandAlone()->hNormalState();
  return lpNormal != nullptr ? static_cast<FormatIDPointersMap*>(lpNormal->mpIDPointersMap) : nullptr;
}
