#include "QRVObject/QRVSecondClassObject.h"

#include "ObjectServer/ObjectServerModule.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ids/ClassIds.h"

HRESULT CQRVGovernor::WriteToVisitor(ICQRVGenericsVisitor*) { return E_NOTIMPL; }
HRESULT CQRVGovernor::IterateReferences(ICQRVVisitReference*, EnumQRVReferenceQualities) { return E_NOTIMPL; }
CQRVFormatCollection* CQRVGovernor::GetFormatCollectionC(bool) { return nullptr; }
FormatIndexMaps* CQRVGovernor::GetFormatIndexMap() { return nullptr; }
FormatIDPointersMap* CQRVGovernor::GetFormatIDPointersMap() { return nullptr; }

HRESULT CQRVSecondClassObject::get_Governor(ICQRVObjectInfo** oppInfo) {
  if (oppInfo == nullptr) return E_POINTER;
  *oppInfo = nullptr;
  if (CQRVObjectInfo* lpInfo = GetGovernor()->GetInfo()) {
    *oppInfo = hObjectInfoInterface(lpInfo);
  }
  return S_OK;
}

void CQRVSecondClassObject::GovernorLock() { GetGovernor()->GovernorLock(); }
void CQRVSecondClassObject::GovernorUnlock() { GetGovernor()->GovernorUnlock(); }
HRESULT CQRVSecondClassObject::FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                                           const GUID* ipProjectID) {
  return GetGovernor()->FindObjectH(irID, iType, oppObject, ipProjectID);
}
HRESULT CQRVSecondClassObject::HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                                          ICQRVObjectInfo** oppObject) {
  return GetGovernor()->HolderContextFindReference(irKey, iFlags, oppObject);
}
HRESULT CQRVSecondClassObject::MakeDirty(int iBits) { return GetGovernor()->MakeDirty(iBits); }
HRESULT CQRVSecondClassObject::CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                                           bool* opDenied) {
  return GetGovernor()->CheckAccess(ipRuntime, iRights, iRequireAll, iRaise, opDenied);
}
HRESULT CQRVSecondClassObject::Checks(bool iCheckSource, int iParts, EnumChecksOperations iOperation) {
  return GetGovernor()->Checks(iCheckSource, iParts, iOperation);
}
HRESULT CQRVSecondClassObject::Visible(ICQRVObjectInfo* ipObject, bool iLogError) {
  return GetGovernor()->Visible(ipObject, iLogError);
}
HRESULT CQRVSecondClassObject::AddDependent(GUID* ipID, EnumQRVObjectType iType) {
  return GetGovernor()->AddDependent(ipID, iType);
}
CQRVObjectServer* CQRVSecondClassObject::GetSource() { return GetGovernor()->GetSource(); }
HRESULT CQRVSecondClassObject::GetPromptInstancesC(CQRVPromptInstances** oppInstances, bool iReportError,
                                                   bool iCreate) {
  return GetGovernor()->GetPromptInstancesC(oppInstances, iReportError, iCreate);
}
HRESULT CQRVSecondClassObject::SetLoadState(int iBits) { return GetGovernor()->SetLoadState(iBits); }
void CQRVSecondClassObject::MakeZombie() { GetGovernor()->MakeZombie(); }
void CQRVSecondClassObject::MakeZombie(CQRVSecondClassObject* ipPart, bool iSafeToDelete) {
  GetGovernor()->MakeZombie(ipPart, iSafeToDelete);
}
const GUID& CQRVSecondClassObject::getID() { return GetGovernor()->getID(); }
EnumQRVObjectType CQRVSecondClassObject::getType() { return GetGovernor()->getType(); }
HRESULT CQRVSecondClassObject::MakeExtendedType(CQRVExtendedType* ipType, std::set<GUID>& irObjects) {
  return GetGovernor()->MakeExtendedType(ipType, irObjects);
}
CQRVObjectInfo* CQRVSecondClassObject::GetInfo() { return GetGovernor()->GetInfo(); }
CQRVFormatCollection* CQRVSecondClassObject::GetFormatCollectionC(bool iCreate) {
  return GetGovernor()->GetFormatCollectionC(iCreate);
}
FormatIndexMaps* CQRVSecondClassObject::GetFormatIndexMap() { return GetGovernor()->GetFormatIndexMap(); }
FormatIDPointersMap* CQRVSecondClassObject::GetFormatIDPointersMap() {
  return GetGovernor()->GetFormatIDPointersMap();
}
KBase::Buffer* CQRVSecondClassObject::GetBuffer() { return GetGovernor()->GetBuffer(); }
int CQRVSecondClassObject::GetContainerState() const { return GetGovernor()->GetContainerState(); }

HRESULT CQRVSecondClassObject::ReadDefnFromArchive(CQRVReadArchive*) { return E_NOTIMPL; }
HRESULT CQRVSecondClassObject::WriteDefnToArchive(CQRVWriteArchive*) { return E_NOTIMPL; }
void CQRVSecondClassObject::SetDeleted() { mDeleted = true; }
HRESULT CQRVSecondClassObject::WriteToXML(ICQRVXMLContext*) { return E_NOTIMPL; }
HRESULT CQRVSecondClassObject::SaveDefnToXML(ICQRVXMLContext*, IDispatch*) { return E_NOTIMPL; }
HRESULT CQRVSecondClassObject::PopulateC(IUnknown*) { return S_OK; }

HRESULT CQRVSecondClassObject::Checks(const IID& irIID) {
  if (!mDeleted) return S_OK;
  const HRESULT hr = QRV_HR(0x80041008);
  QRVComError::MessageFormatter lF(hr, nullptr, false);
  lF << L"Second Class";
  return QRVComError::Report(CLSID_QRVObjectServer, irIID, hr, lF, "QRVCOM_E_OBJECT_DELETED",
                             *ObjectServer::gModuleMainPtr.mpModuleMain->mRouterPtr_COM_Error);
}
