#include "QRVObject/QRVDependents.h"

#include <new>

#include "COM/AtlEnum.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "QRVSource/ObjectServer.h"

namespace {
constexpr HRESULT kIndexOutOfRange = QRV_HR(0x80041018);
// The fewest bytes one entry takes in the stream: a tagged GUID, int and bool.
constexpr size_t kEntryStreamBytes = (1 + sizeof(GUID)) + (1 + sizeof(int)) + (1 + 1);

typedef CComEnumOnSTL<IEnumVARIANT, &IID_IEnumVARIANT, VARIANT, _Copy<VARIANT>, std::vector<CComVariant>>
    ObjectEnumerator;
}  // namespace

CQRVDependents::CQRVDependents(CQRVGovernor* ipGovernor)
    : CQRVSecondClassObject(ipGovernor),
      mDependents(KBase::Allocator<ObjectItem>(ipGovernor->GetBuffer())),
      mIndex(IndexMap::allocator_type(ipGovernor->GetBuffer())) {}

HRESULT CQRVDependents::AddDependent(GUID* ipID, EnumQRVObjectType iType) {
  if (ipID == nullptr) return E_INVALIDARG;
  if (*ipID == GUID_NULL) return S_OK;
  hAdd(*ipID, iType, KCOMShared::ObjectLevelFromType(iType) == KCOMShared::QrvObjectLevelConfiguration);
  return S_OK;
}

HRESULT CQRVDependents::AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID) {
  if (ipID == nullptr || ipProjectID == nullptr) return E_INVALIDARG;
  if (*ipID == GUID_NULL) return S_OK;
  CQRVObjectServer* lpServer = GetGovernor()->GetSource();
  hAdd(*ipID, iType, lpServer != nullptr && *ipProjectID == lpServer->mConfigurationID);
  return S_OK;
}

HRESULT CQRVDependents::Count(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = static_cast<int>(mDependents.size());
  return S_OK;
}

HRESULT CQRVDependents::hCheckIndex(int iIndex, const IID& irIID) const {
  if (iIndex >= 1 && iIndex <= static_cast<int>(mDependents.size())) return S_OK;
  return QRVObjectErrors::Report(irIID, kIndexOutOfRange, "QRVCOM_E_INDEX_OUT_OF_RANGE", iIndex);
}

const GUID& CQRVDependents::hSourceProject(const ObjectItem& irItem) const {
  CQRVObjectServer* lpServer = GetGovernor()->GetSource();
  if (lpServer == nullptr) return GUID_NULL;
  return irItem.mInConfiguration ? lpServer->mConfigurationID : lpServer->GetProjectID();
}

HRESULT CQRVDependents::Item(int iIndex, ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  HRESULT hr = hCheckIndex(iIndex, IID_IQRVDependents);
  if (FAILED(hr)) return hr;
  const ObjectItem& lrItem = mDependents[iIndex - 1];
  KCOMShared::CQRVReferenceKey lKey(lrItem.mID, lrItem.mType, hSourceProject(lrItem), 0);
  hr = GetGovernor()->HolderContextFindReference(lKey, 0, oppObject);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVDependents::Item(int iIndex, IQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  ICQRVObjectInfo* lpObject = nullptr;
  HRESULT hr = Item(iIndex, &lpObject);
  if (lpObject == nullptr) return hr;
  hr = lpObject->QueryInterface(IID_IQRVObjectInfo, reinterpret_cast<void**>(oppObject));
  lpObject->Release();
  return hr;
}

HRESULT CQRVDependents::get__NewEnum(IUnknown** oppEnum) {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  std::vector<CComVariant> lObjects;
  lObjects.reserve(mDependents.size());
  for (const ObjectItem& lrItem : mDependents) {
    GUID lID = lrItem.mID;
    CQRVObjectInfo* lpObject = nullptr;
    HRESULT hr = GetGovernor()->FindObjectH(lID, lrItem.mType, &lpObject, nullptr);
    if (FAILED(hr)) return hr;
    if (lpObject == nullptr) continue;
    IQRVObjectInfo* lpPublic = nullptr;
    hr = static_cast<ICQRVObjectInfo*>(lpObject)->QueryInterface(IID_IQRVObjectInfo,
                                                                 reinterpret_cast<void**>(&lpPublic));
    static_cast<ICQRVObjectInfo*>(lpObject)->Release();
    if (FAILED(hr)) return hr;
    lObjects.emplace_back(static_cast<IDispatch*>(lpPublic));
    lpPublic->Release();
  }
  CComObject<ObjectEnumerator>* lpEnum = nullptr;
  HRESULT hr = CComObject<ObjectEnumerator>::CreateInstance(&lpEnum);
  if (FAILED(hr)) return hr;
  lpEnum->AddRef();
  hr = lpEnum->Init(std::move(lObjects));
  if (SUCCEEDED(hr)) hr = lpEnum->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(oppEnum));
  lpEnum->Release();
  return hr;
}

HRESULT CQRVDependents::GetDependent(int iIndex, GUID* opID, EnumQRVObjectType* opType) {
  if (opID == nullptr || opType == nullptr) return E_POINTER;
  const HRESULT hr = hCheckIndex(iIndex, IID_ICQRVDependents);
  if (FAILED(hr)) return hr;
  *opID = mDependents[iIndex - 1].mID;
  *opType = mDependents[iIndex - 1].mType;
  return S_OK;
}

HRESULT CQRVDependents::GetDependentEx(int iIndex, GUID* opID, EnumQRVObjectType* opType, GUID* opProjectID) {
  if (opID == nullptr || opType == nullptr || opProjectID == nullptr) return E_POINTER;
  HRESULT hr = hCheckIndex(iIndex, IID_ICQRVDependents);
  if (FAILED(hr)) return hr;
  const ObjectItem& lrItem = mDependents[iIndex - 1];
  *opID = lrItem.mID;
  *opType = lrItem.mType;
  if (lrItem.mInConfiguration) {
    CQRVObjectServer* lpServer = GetGovernor()->GetSource();
    *opProjectID = lpServer != nullptr ? lpServer->mConfigurationID : GUID_NULL;
    return S_OK;
  }
  CQRVObjectInfo* lpObject = GetGovernor()->GetInfo();
  if (lpObject == nullptr) return E_UNEXPECTED;
  if (lpObject->getType() == QrvTypeProject) {
    *opProjectID = lpObject->getID();
    return S_OK;
  }
  hr = static_cast<ICQRVObjectInfo*>(lpObject)->get_ProjectID(opProjectID);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVDependents::InterfaceSupportsErrorInfo(const IID& irIID) {
  return InlineIsEqualGUID(irIID, IID_IQRVDependents) || InlineIsEqualGUID(irIID, IID_ICQRVDependents) ? S_OK
                                                                                                        : S_FALSE;
}

void CQRVDependents::Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags) {
  irStream << static_cast<int>(mDependents.size());
  for (const ObjectItem& lrItem : mDependents) {
    irStream << lrItem.mID << static_cast<int>(lrItem.mType) << lrItem.mInConfiguration;
  }
}

void CQRVDependents::Size(StreamSize& irSize, EnumQRVSourceFlags) {
  const int lCount = static_cast<int>(mDependents.size());
  irSize.AccumulateIntegers(lCount + 1);
  irSize.AccumulateGUID(lCount);
  irSize.AccumulateBoolean(lCount);
}

void CQRVDependents::Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags) {
  int lCount = 0;
  irStream >> lCount;
  // The count comes from outside: room is reserved only for what the stream
  // can really hold.
  const size_t lLeft = irStream.GetSize() - irStream.GetPosition();
  if (lCount < 0 || static_cast<size_t>(lCount) > lLeft / kEntryStreamBytes)
    throw KSerialization::ReadStreamException(L"dependents count out of range");
  mDependents.reserve(mDependents.size() + static_cast<size_t>(lCount));
  for (int i = 0; i < lCount; ++i) {
    ObjectItem lItem{GUID_NULL, QrvTypeReserved, false};
    int lType = 0;
    irStream >> lItem.mID >> lType >> lItem.mInConfiguration;
    lItem.mType = static_cast<EnumQRVObjectType>(lType);
    hAppend(lItem);
  }
}

HRESULT CQRVDependents::WriteToArchive(CQRVWriteArchive* ipArchive) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  CQRVObjectServer* lpServer = GetGovernor()->GetSource();
  if (lpServer == nullptr) return E_UNEXPECTED;
  for (const ObjectItem& lrItem : mDependents) {
    HRESULT hr = ipArchive->WriteID(lrItem.mID);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(static_cast<int>(lrItem.mType));
    if (SUCCEEDED(hr))
      hr = ipArchive->WriteID(lrItem.mInConfiguration ? lpServer->mConfigurationID : lpServer->GetProjectID());
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVDependents::ReadFromArchive(CQRVReadArchive* ipArchive, int iCount) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  if (iCount <= 0) return S_OK;
  CQRVObjectServer* lpServer = GetGovernor()->GetSource();
  // The archive cannot tell how much it still holds: the count only bounds
  // the loop, room grows with what is really read, and a short archive adds
  // nothing.
  constexpr int kReserveLimit = 1024;
  EntryVector lRead(mDependents.get_allocator());
  lRead.reserve(static_cast<size_t>(iCount < kReserveLimit ? iCount : kReserveLimit));
  for (int i = 0; i < iCount; ++i) {
    ObjectItem lItem{GUID_NULL, QrvTypeReserved, false};
    int lType = 0;
    GUID lProject = GUID_NULL;
    HRESULT hr = ipArchive->ReadID(lItem.mID);
    if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lType);
    if (SUCCEEDED(hr)) hr = ipArchive->ReadID(lProject);
    if (FAILED(hr)) return hr;
    lItem.mType = static_cast<EnumQRVObjectType>(lType);
    lItem.mInConfiguration = lpServer != nullptr && lProject == lpServer->mConfigurationID;
    lRead.push_back(lItem);
  }
  for (const ObjectItem& lrItem : lRead) hAdd(lrItem.mID, lrItem.mType, lrItem.mInConfiguration);
  return S_OK;
}

void CQRVDependents::LeanReset() {
  mDependents.clear();
  mIndex.clear();
}

void CQRVDependents::LeanDestruct() {
  // Gives heap storage back when the object has no buffer.
  EntryVector(mDependents.get_allocator()).swap(mDependents);
  IndexMap(mIndex.get_allocator()).swap(mIndex);
}

int CQRVDependents::hFindIndex(const GUID& irID) const {
  const auto lRange = mIndex.equal_range(irID.Data1);
  for (auto lIt = lRange.first; lIt != lRange.second; ++lIt) {
    if (mDependents[static_cast<size_t>(lIt->second)].mID == irID) return lIt->second;
  }
  return -1;
}

bool CQRVDependents::hAdd(const GUID& irID, EnumQRVObjectType iType, bool iInConfiguration) {
  if (hFindIndex(irID) >= 0) return false;
  hAppend(ObjectItem{irID, iType, iInConfiguration});
  return true;
}

void CQRVDependents::hAppend(const ObjectItem& irItem) {
  mIndex.emplace(irItem.mID.Data1, static_cast<int>(mDependents.size()));
  mDependents.push_back(irItem);
}
