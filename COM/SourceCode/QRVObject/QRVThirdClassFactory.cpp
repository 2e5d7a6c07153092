#include "QRVObject/QRVThirdClassFactory.h"

#include "KBase/Buffer.h"

CQRVGovernorThirdClassCore::CQRVGovernorThirdClassCore(CQRVGovernor* ipGovernor, bool iIsOwnedItem)
    : mpGovernor(ipGovernor), mIsOwnedItem(iIsOwnedItem) {
  mBufferPtr = KBase::CreateBuffer(1, 1, 4096, false);
  if (mpGovernor != nullptr && !mIsOwnedItem) {
    // The outer governor may be a part its owner can drop; hold the object
    // at the top instead. Without one there is nothing to answer for.
    CQRVObjectInfo* lpInfo = mpGovernor->GetInfo();
    mpGovernor = lpInfo != nullptr ? hObjectInfoGovernor(lpInfo) : nullptr;
    if (mpGovernor != nullptr) mpGovernor->AddRef();
  }
}

CQRVGovernorThirdClassCore::~CQRVGovernorThirdClassCore() {
  if (mpPayloadPart != nullptr) mpPayloadPart->LeanDestruct();
  if (!mIsOwnedItem && mpGovernor != nullptr) mpGovernor->Release();
  for (CQRVSecondClassObject* lpZombie : mZombies) lpZombie->LeanDestruct();
  mBufferPtr->Delete();
}

HRESULT CQRVGovernorThirdClassCore::QueryInterface(REFIID, void** oppObject) {
  if (oppObject != nullptr) *oppObject = nullptr;
  return E_NOINTERFACE;
}

ULONG CQRVGovernorThirdClassCore::AddRef() {
  const long lCount = ++mReferenceCount;
  // The first reference beyond the owner's own one holds the owner too.
  if (lCount == 2 && mIsOwnedItem && mpGovernor != nullptr) mpGovernor->AddRef();
  return static_cast<ULONG>(lCount);
}

ULONG CQRVGovernorThirdClassCore::Release() {
  // Read before the count drops: another thread may end the governor then.
  CQRVGovernor* lpGovernor = mpGovernor;
  const bool lIsOwnedItem = mIsOwnedItem;
  const long lCount = --mReferenceCount;
  if (lCount == 1 && lIsOwnedItem) {
    if (lpGovernor != nullptr) lpGovernor->Release();
  } else if (lCount == 0 && !mIsInUse) {
    delete this;
  }
  return static_cast<ULONG>(lCount);
}

HRESULT CQRVGovernorThirdClassCore::get_Governor(ICQRVObjectInfo** oppInfo) {
  if (oppInfo == nullptr) return E_POINTER;
  *oppInfo = nullptr;
  if (mpGovernor == nullptr) return E_UNEXPECTED;
  // Answered like a part answers it: the first-class object at the top. The
  // outer governor's own answer would be nothing when it is that object.
  if (CQRVObjectInfo* lpInfo = mpGovernor->GetInfo()) *oppInfo = hObjectInfoInterface(lpInfo);
  return S_OK;
}

HRESULT CQRVGovernorThirdClassCore::FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                                                const GUID* ipProjectID) {
  if (mpGovernor != nullptr) return mpGovernor->FindObjectH(irID, iType, oppObject, ipProjectID);
  if (oppObject != nullptr) *oppObject = nullptr;
  return E_UNEXPECTED;
}

HRESULT CQRVGovernorThirdClassCore::HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                                               ICQRVObjectInfo** oppObject) {
  if (mpGovernor != nullptr) return mpGovernor->HolderContextFindReference(irKey, iFlags, oppObject);
  if (oppObject != nullptr) *oppObject = nullptr;
  return E_UNEXPECTED;
}

HRESULT CQRVGovernorThirdClassCore::MakeDirty(int iBits) {
  // Only a linked item of its owner makes the owner dirty.
  if (!mIsOwnedItem || mpGovernor == nullptr) return S_OK;
  IUnknown* lpLinkItem = nullptr;
  if (mpGovernor->QueryInterface(IID_ICQRVLinkItem, reinterpret_cast<void**>(&lpLinkItem)) != S_OK ||
      lpLinkItem == nullptr)
    return S_OK;
  lpLinkItem->Release();
  return mpGovernor->MakeDirty(iBits);
}

HRESULT CQRVGovernorThirdClassCore::CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll,
                                                bool iRaise, bool* opDenied) {
  if (mpGovernor == nullptr) return S_OK;
  return mpGovernor->CheckAccess(ipRuntime, iRights, iRequireAll, iRaise, opDenied);
}

HRESULT CQRVGovernorThirdClassCore::Checks(bool iCheckSource, int iParts, EnumChecksOperations iOperation) {
  if (mpGovernor == nullptr) return S_OK;
  return mpGovernor->Checks(iCheckSource, iParts, iOperation);
}

HRESULT CQRVGovernorThirdClassCore::Visible(ICQRVObjectInfo*, bool) { return E_UNEXPECTED; }
HRESULT CQRVGovernorThirdClassCore::AddDependent(GUID*, EnumQRVObjectType) { return S_OK; }
HRESULT CQRVGovernorThirdClassCore::SetLoadState(int) { return S_OK; }
HRESULT CQRVGovernorThirdClassCore::MakeExtendedType(CQRVExtendedType*, std::set<GUID>&) { return E_UNEXPECTED; }

CQRVObjectServer* CQRVGovernorThirdClassCore::GetSource() {
  return mpGovernor != nullptr ? mpGovernor->GetSource() : nullptr;
}

HRESULT CQRVGovernorThirdClassCore::GetPromptInstancesC(CQRVPromptInstances** oppInstances, bool, bool) {
  if (oppInstances == nullptr) return E_POINTER;
  *oppInstances = nullptr;
  return S_OK;
}

void CQRVGovernorThirdClassCore::MakeZombie(CQRVSecondClassObject* ipPart, bool) {
  if (ipPart == nullptr || ipPart == mpPayloadPart) return;
  ipPart->SetDeleted();
  mZombies.push_back(ipPart);
}

const GUID& CQRVGovernorThirdClassCore::getID() { return mpGovernor != nullptr ? mpGovernor->getID() : GUID_NULL; }

EnumQRVObjectType CQRVGovernorThirdClassCore::getType() {
  return mpGovernor != nullptr ? mpGovernor->getType() : static_cast<EnumQRVObjectType>(0);
}

CQRVObjectInfo* CQRVGovernorThirdClassCore::GetInfo() {
  return mpGovernor != nullptr ? mpGovernor->GetInfo() : nullptr;
}
