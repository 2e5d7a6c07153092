#include "QRVObject/QRVObjectBase.h"

#include "ObjectServer/ObjectServerModule.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/UserInterfaces.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVObject/ObjectModelForward.h"

namespace {

constexpr HRESULT kReadOnly = QRV_HR(0x8004100D);
constexpr HRESULT kPropertyNotSupported = QRV_HR(0x80041003);
constexpr HRESULT kMethodNotSupported = QRV_HR(0x80041004);

// Every refusal of the base goes out once, with the two message arguments in
// placeholder order, and the code comes back to the caller.
HRESULT hReport(const IID& irIID, HRESULT iHR, const char* ipSymbol, const wchar_t* ipFirst,
                const wchar_t* ipSecond) {
  QRVComError::MessageFormatter lFormatter(iHR, nullptr, false);
  lFormatter << ipFirst << ipSecond;
  return QRVComError::Report(CLSID_QRVObjectServer, irIID, iHR, lFormatter, ipSymbol,
                             *ObjectServer::gModuleMainPtr.mpModuleMain->mRouterPtr_COM_Error);
}

template <class T>
HRESULT hWrite(T* op, T iValue) {
  if (op == nullptr) return E_POINTER;
  *op = iValue;
  return S_OK;
}

}  // namespace

CQRVObjectBase::~CQRVObjectBase() = default;

CQRVObjectServer* CQRVObjectBase::GetSource() { return nullptr; }
std::wstring CQRVObjectBase::GetPathEx(int) { return std::wstring(); }

HRESULT CQRVObjectBase::get_CreationTime(DATE*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_ModificationTime(DATE*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Version(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Path(BSTR* opPath) { return hWrite<wchar_t*>(opPath, nullptr); }
HRESULT CQRVObjectBase::get_Parent(IQRVFolder**) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Hidden(VARIANT_BOOL* opHidden) { return hWrite<VARIANT_BOOL>(opHidden, -1); }
HRESULT CQRVObjectBase::put_Hidden(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_AccessGranted(int*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_AccessGrantedStr(VARIANT_BOOL, BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Source(IQRVSource**) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Comments(IQRVComments** oppComments) {
  return hWrite<IQRVComments*>(oppComments, nullptr);
}
HRESULT CQRVObjectBase::get_Security(IQRVObjectSecurity**) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::Delete() { return E_NOTIMPL; }
HRESULT CQRVObjectBase::Refresh() { return E_NOTIMPL; }
HRESULT CQRVObjectBase::Save() { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_DestinationFolder(IQRVFolder** oppFolder) {
  return hWrite<IQRVFolder*>(oppFolder, nullptr);
}
HRESULT CQRVObjectBase::putref_DestinationFolder(IQRVFolder*) {
  return hReport(IID_IQRVObjectInfo, kReadOnly, "QRVCOM_E_READONLY", L"DestinationFolder", L"IQRVObjectInfo");
}

HRESULT CQRVObjectBase::get_Comments(ICQRVComments** oppComments) {
  return hWrite<ICQRVComments*>(oppComments, nullptr);
}
HRESULT CQRVObjectBase::get_Dependents(ICQRVDependents**) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Parent(ICQRVFolder** oppParent) {
  // An out pointer is never left undefined on failure.
  if (oppParent != nullptr) *oppParent = nullptr;
  return hReport(IID_ICQRVObjectInfo, kPropertyNotSupported, "QRVCOM_E_PROPERTY_NOTSUPPORT", L"Parent",
                 L"ICQRVObjectInfo");
}
HRESULT CQRVObjectBase::put_Parent(ICQRVFolder*) {
  return hReport(IID_ICQRVObjectInfo, kPropertyNotSupported, "QRVCOM_E_PROPERTY_NOTSUPPORT", L"Parent",
                 L"ICQRVObjectInfo");
}
HRESULT CQRVObjectBase::get_ParentID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::put_ParentID(GUID*) {
  return hReport(IID_ICQRVObjectInfo, kPropertyNotSupported, "QRVCOM_E_PROPERTY_NOTSUPPORT", L"ParentID",
                 L"ICQRVObjectInfo");
}
HRESULT CQRVObjectBase::set_ParentID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Source(ICQRVSource**) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Version(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::put_Version(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Owner(ICQRVUser**) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_OwnerID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::put_OwnerID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Security(ICQRVObjectSecurity**) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_Embedded(ICQRVEmbeddedFolder** oppEmbedded) {
  return hWrite<ICQRVEmbeddedFolder*>(oppEmbedded, nullptr);
}
HRESULT CQRVObjectBase::get_CreationTimeGMT(DATE*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::put_CreationTimeGMT(DATE) {
  return hReport(IID_IQRVObjectInfo, kReadOnly, "QRVCOM_E_READONLY", L"put_CreationTimeGMT", L"Embedded");
}
HRESULT CQRVObjectBase::put_ModificationTime(DATE) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::get_ModificationTimeGMT(DATE*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::put_ModificationTimeGMT(DATE) {
  return hReport(IID_IQRVObjectInfo, kReadOnly, "QRVCOM_E_READONLY", L"put_ModificationTimeGMT", L"Embedded");
}
HRESULT CQRVObjectBase::get_ProjectID(GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::put_ProjectID(GUID*) { return E_NOTIMPL; }

HRESULT CQRVObjectBase::get_RelativeID(GUID* opID) {
  if (mObject == nullptr) return E_UNEXPECTED;
  ICQRVObjectInfo* lpInfo = hObjectInfoInterface(mObject);
  if (lpInfo == nullptr) return E_UNEXPECTED;
  const HRESULT hr = lpInfo->get_ID(opID);
  lpInfo->Release();
  return hr;
}
HRESULT CQRVObjectBase::put_RelativeID(GUID*) { return S_OK; }
HRESULT CQRVObjectBase::get_ContentSource(ICQRVContentSource**) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::SaveInfoToXMLDOM(ICQRVXMLContext*, IDispatch*, int) { return S_OK; }
HRESULT CQRVObjectBase::LoadInfoFromXMLDOM(ICQRVXMLContext*, IDispatch*, int) { return S_OK; }
HRESULT CQRVObjectBase::get_DestinationFolder(ICQRVFolder** oppFolder) {
  return hWrite<ICQRVFolder*>(oppFolder, nullptr);
}
HRESULT CQRVObjectBase::put_DestinationFolder(ICQRVFolder*) {
  return hReport(IID_ICQRVObjectInfo, kReadOnly, "QRVCOM_E_READONLY", L"put_DestinationFolder",
                 L"ICQRVObjectInfo");
}
HRESULT CQRVObjectBase::get_DestinationFolderID(GUID* opID) { return hWrite<GUID>(opID, GUID{}); }
HRESULT CQRVObjectBase::put_DestinationFolderID(GUID*) {
  return hReport(IID_ICQRVObjectInfo, kReadOnly, "QRVCOM_E_READONLY", L"put_DestinationFolderID",
                 L"ICQRVObjectInfo");
}
HRESULT CQRVObjectBase::get_IsManagedNS(VARIANT_BOOL* opManaged) { return hWrite<VARIANT_BOOL>(opManaged, 0); }
HRESULT CQRVObjectBase::put_IsManagedNS(VARIANT_BOOL) {
  return hReport(IID_ICQRVObjectInfo, kReadOnly, "QRVCOM_E_READONLY", L"put_IsManagedNS", L"ICQRVObjectInfo");
}
HRESULT CQRVObjectBase::get_LastUpdated(BSTR*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::put_LastUpdated(BSTR) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::put_PrimaryLocaleNV(int) {
  return hReport(IID_ICQRVObjectInfo, kReadOnly, "QRVCOM_E_READONLY", L"put_PrimaryLocaleNV",
                 L"ICQRVObjectInfo");
}

HRESULT CQRVObjectBase::FindObjectH(GUID&, EnumQRVObjectType, CQRVObjectInfo**, const GUID*) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::WriteToArchive(CQRVWriteArchive*, int) { return S_OK; }
HRESULT CQRVObjectBase::ReadFromArchive(CQRVReadArchive*, int) { return S_OK; }
HRESULT CQRVObjectBase::CheckAccess(IQRVUserRuntime*, int, bool, bool, bool*) {
  return hReport(IID_IQRVObjectInfo, kMethodNotSupported, "QRVCOM_E_METHOD_NOTSUPPORT", L"CheckAccess",
                 L"IQRVObjectInfo");
}
HRESULT CQRVObjectBase::hCheckAccess(IQRVUserRuntime*, int, bool, bool, bool*) {
  return hReport(IID_IQRVObjectInfo, kMethodNotSupported, "QRVCOM_E_METHOD_NOTSUPPORT", L"CheckAccess",
                 L"IQRVObjectInfo");
}
HRESULT CQRVObjectBase::FindEmbedded(VectorType&) { return S_OK; }
HRESULT CQRVObjectBase::DeleteEmbedded(CQRVObjectInfo*) {
  return hReport(IID_IQRVObjectInfo, kMethodNotSupported, "QRVCOM_E_METHOD_NOTSUPPORT", L"DeleteEmbedded",
                 L"IQRVObjectInfo");
}
int64_t CQRVObjectBase::GetRef() { return 0; }
void CQRVObjectBase::MakeDirty(int) {}
HRESULT CQRVObjectBase::AddDependent(GUID*, EnumQRVObjectType) { return E_NOTIMPL; }
HRESULT CQRVObjectBase::AddDependentEx(GUID*, EnumQRVObjectType, GUID*) { return E_NOTIMPL; }

HRESULT CQRVObjectBase::IterateReferences(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities) {
  if (mObject == nullptr) return E_UNEXPECTED;
  ICQRVGenericData* lpData = hObjectGenericData(mObject);
  if (lpData == nullptr) return E_UNEXPECTED;
  return lpData->IterateReferences(ipVisitor, iQualities);
}
KGenerics::VisitCode CQRVObjectBase::IterateEmbeddedReferences(LeanReferenceVisitor&) {
  return KGenerics::VISIT_CONTINUE;
}
HRESULT CQRVObjectBase::SaveToBinary(IUnknown*, int) { return S_OK; }
