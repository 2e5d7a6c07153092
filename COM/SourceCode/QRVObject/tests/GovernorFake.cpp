#include "GovernorFake.h"

#include "KBase/Buffer.h"

namespace qrvobject_test {

Journal* gpJournal = nullptr;

HRESULT TestPart::Touch() { return Checks(IID_ICQRVCollection); }

namespace {
std::string hBool(bool iValue) { return iValue ? "true" : "false"; }
}  // namespace

FakeOwnerHome::FakeOwnerHome()
    : mpHomeBuffer(KBase::CreateBuffer(1, 1, 4096, false)),
      mpHomeState(new (mpHomeBuffer) QRVObjectTesting::StateObjectDouble(mpHomeBuffer)) {}

FakeOwnerHome::~FakeOwnerHome() { mpHomeBuffer->Delete(); }

FakeOwner::FakeOwner(Journal& irJournal)
    : CQRVObjectInfo(static_cast<EnumQRVObjectType>(12), mpHomeState), mrJournal(irJournal) {
  SetID(GUID{0x51, 0x52, 0x53, {1, 2, 3, 4, 5, 6, 7, 8}});
}

FakeOwner::~FakeOwner() {
  for (CQRVSecondClassObject* lpZombie : mParkedParts) lpZombie->LeanDestruct();
  hNote("owner ended");
}

HRESULT FakeOwner::QueryInterface(REFIID irIID, void** oppObject) {
  *oppObject = nullptr;
  if (irIID == IID_IUnknown || irIID == IID_ICQRVObjectInfo)
    *oppObject = static_cast<ICQRVObjectInfo*>(this);
  else if (irIID == IID_ICQRVLinkItem && mAnswersLinkItem)
    *oppObject = static_cast<ICQRVObjectInfo*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG FakeOwner::AddRef() { return static_cast<ULONG>(++mCount); }

ULONG FakeOwner::Release() {
  const long lCount = --mCount;
  if (lCount == 0) delete this;
  return static_cast<ULONG>(lCount);
}

HRESULT FakeOwner::get_Governor(ICQRVObjectInfo** oppInfo) {
  *oppInfo = nullptr;
  return E_NOTIMPL;
}
void FakeOwner::GovernorLock() { hNote("GovernorLock"); }
void FakeOwner::GovernorUnlock() { hNote("GovernorUnlock"); }
HRESULT FakeOwner::FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                               const GUID* ipProjectID) {
  hNote("FindObjectH " + std::to_string(irID.Data1) + " " + std::to_string(iType) + " " +
        hBool(ipProjectID != nullptr));
  *oppObject = this;
  return 0x101;
}
HRESULT FakeOwner::HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                              ICQRVObjectInfo** oppObject) {
  hNote("HolderContextFindReference " + std::to_string(iFlags));
  *oppObject = this;
  return 0x102;
}
HRESULT FakeOwner::MakeDirty(int iBits) {
  hNote("MakeDirty " + std::to_string(iBits));
  return 0x103;
}
HRESULT FakeOwner::CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                               bool* opDenied) {
  hNote("CheckAccess " + std::to_string(iRights) + " " + hBool(iRequireAll) + " " + hBool(iRaise));
  *opDenied = true;
  return 0x104;
}
HRESULT FakeOwner::Checks(bool iCheckSource, int iParts, EnumChecksOperations iOperation) {
  hNote("Checks " + hBool(iCheckSource) + " " + std::to_string(iParts) + " " + std::to_string(iOperation));
  return 0x105;
}
HRESULT FakeOwner::Visible(ICQRVObjectInfo* ipObject, bool iLogError) {
  hNote("Visible " + hBool(iLogError));
  return 0x106;
}
HRESULT FakeOwner::AddDependent(GUID* ipID, EnumQRVObjectType iType) {
  hNote("AddDependent " + std::to_string(ipID->Data1) + " " + std::to_string(iType));
  return 0x107;
}
CQRVObjectServer* FakeOwner::GetSource() {
  hNote("GetSource");
  return hMarker<CQRVObjectServer>(1);
}
HRESULT FakeOwner::GetPromptInstancesC(CQRVPromptInstances** oppInstances, bool iReportError, bool iCreate) {
  hNote("GetPromptInstancesC " + hBool(iReportError) + " " + hBool(iCreate));
  *oppInstances = hMarker<CQRVPromptInstances>(2);
  return 0x108;
}
HRESULT FakeOwner::SetLoadState(int iBits) {
  hNote("SetLoadState " + std::to_string(iBits));
  return 0x109;
}
void FakeOwner::MakeZombie() { hNote("MakeZombie"); }
void FakeOwner::MakeZombie(CQRVSecondClassObject* ipPart, bool iSafeToDelete) {
  hNote("MakeZombie part " + hBool(iSafeToDelete));
  ipPart->SetDeleted();
  mParkedParts.push_back(ipPart);
}
const GUID& FakeOwner::getID() {
  hNote("getID");
  return CQRVObjectInfo::getID();
}
EnumQRVObjectType FakeOwner::getType() {
  hNote("getType");
  return static_cast<EnumQRVObjectType>(12);
}
HRESULT FakeOwner::MakeExtendedType(CQRVExtendedType* ipType, std::set<GUID>& irObjects) {
  hNote("MakeExtendedType " + std::to_string(irObjects.size()));
  return 0x10A;
}
CQRVObjectInfo* FakeOwner::GetInfo() {
  hNote("GetInfo");
  return this;
}
CQRVFormatCollection* FakeOwner::GetFormatCollectionC(bool iCreate) {
  hNote("GetFormatCollectionC " + hBool(iCreate));
  return hMarker<CQRVFormatCollection>(3);
}
FormatIndexMaps* FakeOwner::GetFormatIndexMap() {
  hNote("GetFormatIndexMap");
  return hMarker<FormatIndexMaps>(4);
}
FormatIDPointersMap* FakeOwner::GetFormatIDPointersMap() {
  hNote("GetFormatIDPointersMap");
  return hMarker<FormatIDPointersMap>(5);
}
KBase::Buffer* FakeOwner::GetBuffer() {
  hNote("GetBuffer");
  return mpHomeBuffer;
}
int FakeOwner::GetContainerState() const {
  hNote("GetContainerState");
  return 0x20400;
}

}  // namespace qrvobject_test
