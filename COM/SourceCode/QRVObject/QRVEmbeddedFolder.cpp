#include "QRVObject/QRVEmbeddedFolder.h"

#include <map>
#include <vector>

#include "COM/Registry.h"
#include "KBase/Conversions.h"
#include "KCOMShared/ObjectTypes.h"
#include "KCOMShared/SimplifyVariant.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ObjectModelForward.h"
#include "QRVObject/QRVEmbeddedFolderShared.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"

using namespace QRVEmbeddedFolderShared;

namespace {
constexpr int kAllParts = 0x7F;
// A new member comes with every part loaded and dirty.
constexpr int kNewMemberState = kAllParts | QrvStateDirty;
// A copied member marks its container as a dirty container.
constexpr int kCopiedMemberDirty = QrvStateContainer | QrvStateDependentsDirty | QrvStateDirty;
constexpr int kSourceSetInitial = 0x10000000;
constexpr int kWriteRight = 8;

typedef std::map<GUID, size_t> PositionMap;

// Position of each id, the last member winning; the positions of members
// that share an id with a later one are collected, last first.
void hMapPositions(const CQRVEmbeddedFolder::VectorType& irMembers, PositionMap& orMap,
                   std::vector<size_t>& orRepeated) {
  orMap.clear();
  orRepeated.clear();
  for (size_t i = irMembers.size(); i-- > 0;) {
    if (!orMap.emplace(irMembers[i]->getID(), i).second) orRepeated.push_back(i);
  }
}
}  // namespace

namespace QRVEmbeddedFolderShared {
HRESULT hInvalidType(int iType) {
  return QRVObjectErrors::Report(IID_IQRVFolder, kInvalidEmbeddedType, "OBJSVR_E_INVALID_EMBEDDED_TYPE", iType);
}
}  // namespace QRVEmbeddedFolderShared

CQRVEmbeddedFolder::CQRVEmbeddedFolder(CQRVGovernor* ipGovernor)
    : CQRVSecondClassObject(ipGovernor), mMembers(KBase::Allocator<CQRVObjectInfo*>(ipGovernor->GetBuffer())) {}

// ---------------------------------------------------------------------------
// Lookups

HRESULT CQRVEmbeddedFolder::Count(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = static_cast<int>(mMembers.size());
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::SubfoldersCountNS(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = 0;
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::get_FolderTypeNS(EnumQRVFolderType* opType) {
  if (opType == nullptr) return E_POINTER;
  *opType = QrvFolderEmbedded;
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::put_FolderTypeNS(EnumQRVFolderType iType) {
  return iType == QrvFolderEmbedded ? S_OK : E_INVALIDARG;
}

HRESULT CQRVEmbeddedFolder::get_Info(ICQRVObjectInfo** oppInfo) {
  if (oppInfo == nullptr) return E_POINTER;
  *oppInfo = hObjectInfoInterface(GetGovernor()->GetInfo());
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::InterfaceSupportsErrorInfo(const IID& irIID) {
  return irIID == IID_IQRVFolder || irIID == IID_ICQRVFolder ? S_OK : S_FALSE;
}

HRESULT CQRVEmbeddedFolder::Item(int iIndex, ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  const HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  if (iIndex < 1 || static_cast<size_t>(iIndex) > mMembers.size()) {
    return QRVObjectErrors::Report(IID_IQRVFolder, kIndexOutOfRange, "QRVCOM_E_INDEX_OUT_OF_RANGE");
  }
  *oppObject = hObjectInfoInterface(mMembers[static_cast<size_t>(iIndex) - 1]);
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::Item(VARIANT* ipIndex, IQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  int lPosition = 0;
  hr = hVariantToIndex(ipIndex, &lPosition, false);
  if (hr != S_OK) return hr;
  ICQRVObjectInfo* lpFace = hObjectInfoInterface(mMembers[static_cast<size_t>(lPosition) - 1]);
  hr = lpFace->QueryInterface(IID_IQRVObjectInfo, reinterpret_cast<void**>(oppObject));
  lpFace->Release();
  return hr;
}

int CQRVEmbeddedFolder::hPositionOf(const GUID& irID) const {
  for (size_t i = 0; i < mMembers.size(); ++i) {
    if (mMembers[i]->getID() == irID) return static_cast<int>(i);
  }
  return -1;
}

HRESULT CQRVEmbeddedFolder::hVariantToIndex(VARIANT* ipIndex, int* opIndex, bool iAcceptContainer) {
  if (ipIndex == nullptr) return E_INVALIDARG;
  CComVariant lCopy;
  HRESULT hr = KCOMShared::SimplifyVariant(ipIndex, &lCopy, true);
  if (FAILED(hr)) return hr;
  GUID lID = GUID_NULL;
  switch (lCopy.vt) {
    case VT_I4:
      if (lCopy.lVal < 1 || static_cast<size_t>(lCopy.lVal) > mMembers.size()) {
        return QRVObjectErrors::Report(IID_IQRVFolder, kIndexOutOfRange, "QRVCOM_E_INDEX_OUT_OF_RANGE");
      }
      *opIndex = lCopy.lVal;
      return S_OK;
    case VT_BSTR:
      // Names are never matched: only an id text names a member.
      if (lCopy.bstrVal == nullptr || !KBase::String2Guid(lCopy.bstrVal, lID)) return E_INVALIDARG;
      break;
    case VT_UNKNOWN: {
      ICQRVObjectInfo* lpObject = nullptr;
      if (lCopy.punkVal == nullptr ||
          FAILED(lCopy.punkVal->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lpObject))) ||
          lpObject == nullptr) {
        return QRVObjectErrors::Report(IID_IQRVFolder, kBadItemSpec, "QRVCOM_E_BAD_ITEM_SPEC");
      }
      hr = lpObject->get_ID(&lID);
      lpObject->Release();
      if (FAILED(hr)) return hr;
      break;
    }
    case VT_EMPTY:
      if (!iAcceptContainer) return QRVObjectErrors::Report(IID_IQRVFolder, kBadItemSpec, "QRVCOM_E_BAD_ITEM_SPEC");
      *opIndex = -1;
      return S_OK;
    case VT_ERROR:
      if (iAcceptContainer && lCopy.scode == kParamNotFound) {
        *opIndex = -1;
        return S_OK;
      }
      return QRVObjectErrors::Report(IID_IQRVFolder, kBadItemSpec, "QRVCOM_E_BAD_ITEM_SPEC");
    default:
      return QRVObjectErrors::Report(IID_IQRVFolder, kBadItemSpec, "QRVCOM_E_BAD_ITEM_SPEC");
  }
  const int lPosition = hPositionOf(lID);
  if (lPosition < 0) return QRVObjectErrors::Report(IID_IQRVFolder, kObjectNotFound, "QRVCOM_E_OBJECT_NOT_FOUND");
  *opIndex = lPosition + 1;
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hFindObject(const GUID& irID, VARIANT_BOOL iCheckRelativeID, CQRVObjectInfo** opFound) {
  if (opFound == nullptr) return E_POINTER;
  *opFound = nullptr;
  // From the last member: the latest of members sharing an id wins.
  for (size_t i = mMembers.size(); i-- > 0;) {
    CQRVObjectInfo* lpMember = mMembers[i];
    bool lMatch = lpMember->getID() == irID;
    if (!lMatch && iCheckRelativeID != VARIANT_FALSE) {
      auto* lpState = dynamic_cast<CQRVObjectEmbedded*>(lpMember->GetObjectBase());
      lMatch = lpState != nullptr && lpState->mRelativeID == irID;
    }
    if (lMatch) {
      *opFound = lpMember;
      return S_OK;
    }
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::FindObjectEx(GUID& irID, EnumQRVObjectType iType, VARIANT_BOOL iCheckRelativeID,
                                         CQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  CQRVObjectInfo* lpFound = nullptr;
  HRESULT hr = hFindObject(irID, iCheckRelativeID, &lpFound);
  if (FAILED(hr) || lpFound == nullptr) return hr;
  if (iType != QrvTypeReserved) {
    EnumQRVObjectType lType = QrvTypeReserved;
    hr = lpFound->get_TypeNS(&lType);
    if (FAILED(hr)) return hr;
    if (lType != iType) return QRVObjectErrors::Report(IID_IQRVFolder, kObjectWrongType, "OBJSVR_E_OBJECT_WRONGTYPE");
  }
  lpFound->InternalAddRef();
  *oppObject = lpFound;
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::FindObject(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject) {
  return FindObjectEx(irID, iType, VARIANT_FALSE, oppObject);
}

HRESULT CQRVEmbeddedFolder::FindObjectEx(GUID* ipID, EnumQRVObjectType iType, VARIANT_BOOL iCheckRelativeID,
                                         ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (ipID == nullptr) return E_INVALIDARG;
  CQRVObjectInfo* lpFound = nullptr;
  const HRESULT hr = FindObjectEx(*ipID, iType, iCheckRelativeID, &lpFound);
  if (FAILED(hr) || lpFound == nullptr) return hr;
  *oppObject = static_cast<ICQRVObjectInfo*>(lpFound);
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::FindObject(GUID* ipID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) {
  return FindObjectEx(ipID, iType, VARIANT_FALSE, oppObject);
}

HRESULT CQRVEmbeddedFolder::GetItem(int iIndex, GUID* opID, GUID* opProjectID, EnumQRVObjectType* opType) {
  const HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  if (opProjectID != nullptr) *opProjectID = GetGovernor()->GetInfo()->GetObjectBase()->GetProjectID();
  if (iIndex < 1 || static_cast<size_t>(iIndex) > mMembers.size()) {
    return QRVObjectErrors::Report(IID_IQRVFolder, kIndexOutOfRange, "QRVCOM_E_INDEX_OUT_OF_RANGE");
  }
  CQRVObjectInfo* lpMember = mMembers[static_cast<size_t>(iIndex) - 1];
  if (opID != nullptr) *opID = lpMember->getID();
  if (opType != nullptr) *opType = lpMember->getType();
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::FindEmbedded(VectorType& orMembers) {
  orMembers.insert(orMembers.end(), mMembers.begin(), mMembers.end());
  return S_OK;
}

// ---------------------------------------------------------------------------
// Adding and copying in

HRESULT CQRVEmbeddedFolder::hAddNewChild(const GUID* ipNewID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject) {
  *oppObject = nullptr;
  CQRVGovernor* lpGovernor = GetGovernor();
  CQRVObjectInfo* lpContainer = lpGovernor->GetInfo();
  GUID lID = ipNewID != nullptr ? *ipNewID : GUID_NULL;
  if (lID == GUID_NULL) {
    const HRESULT hr = CoCreateGuid(&lID);
    if (FAILED(hr)) return hr;
  }
  auto* lpState = new (lpGovernor->GetBuffer()) CQRVObjectEmbedded(lpContainer);
  CQRVObjectInfo* lpObject = nullptr;
  HRESULT hr = CQRVContentServer::hCreateObjectShell(iType, 0, lpState, &lpObject);
  if (FAILED(hr)) {
    lpState->~CQRVObjectEmbedded();
    return hr;
  }
  lpObject->SetID(lID);
  lpObject->LeanObjectInit();
  lpObject->SetState(lpObject->GetState() | kNewMemberState);
  // The member stays even when the owner refuses it: adding does not undo.
  *oppObject = lpObject;
  return hInsertNewChild(lpObject);
}

HRESULT CQRVEmbeddedFolder::hInsertNewChild(CQRVObjectInfo* ipObject) {
  mMembers.push_back(ipObject);
  ICQRVObjectContextMemberServices* lpOwner = GetGovernor()->GetInfo()->GetObjectBase()->GetOwner();
  if (lpOwner == nullptr) return S_OK;
  ICQRVObjectInfo* lpFace = hObjectInfoInterface(ipObject);
  const HRESULT hr = lpOwner->RegisterMember(lpFace);
  lpFace->Release();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVEmbeddedFolder::hReadNewChild(const GUID& irID, int iType, CQRVObjectInfo** oppObject) {
  *oppObject = nullptr;
  // Stored bytes name the type: only what Add would accept becomes a member.
  if (!KCOMShared::SupportsEmbedded(iType)) return hInvalidType(iType);
  CQRVObjectInfo* lpObject = nullptr;
  const HRESULT hr = hAddNewChild(&irID, static_cast<EnumQRVObjectType>(iType), &lpObject);
  if (lpObject != nullptr) {
    GetGovernor()->SetLoadState(QrvStateContainer);
  }
  *oppObject = lpObject;
  return hr;
}

HRESULT CQRVEmbeddedFolder::hCheckReadType(CQRVObjectInfo* ipMember, int iType) {
  if (static_cast<int>(ipMember->getType()) == iType) return S_OK;
  return QRVObjectErrors::Report(IID_IQRVFolder, kObjectWrongType, "OBJSVR_E_OBJECT_WRONGTYPE");
}

HRESULT CQRVEmbeddedFolder::Add(EnumQRVObjectType iType, BSTR iName, ICQRVObjectInfo** oppObject) {
  if (oppObject != nullptr) *oppObject = nullptr;
  if (!KCOMShared::SupportsEmbedded(iType)) return hInvalidType(iType);
  HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  CQRVObjectInfo* lpMember = nullptr;
  hr = hAddNewChild(nullptr, iType, &lpMember);
  if (FAILED(hr)) return hr;
  lpMember->put_NameString(iName);
  CQRVGovernor* lpGovernor = GetGovernor();
  lpGovernor->MakeDirty(QrvStateDirty | QrvStateDependentsDirty);
  if (oppObject != nullptr) *oppObject = hObjectInfoInterface(lpMember);
  lpGovernor->SetLoadState(QrvStateContainer);
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::AddID(GUID* ipObjectID, GUID*, EnumQRVObjectType iType) {
  if (!KCOMShared::SupportsEmbedded(iType)) return hInvalidType(iType);
  HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  CQRVObjectInfo* lpMember = nullptr;
  hr = hAddNewChild(ipObjectID, iType, &lpMember);
  if (FAILED(hr)) return hr;
  GetGovernor()->MakeDirty(kCopiedMemberDirty);
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hPreCopy(ICQRVObjectInfo* ipOriginal) {
  if (ipOriginal == nullptr) return E_INVALIDARG;
  EnumQRVObjectType lType = QrvTypeReserved;
  HRESULT hr = ipOriginal->get_TypeNS(&lType);
  if (FAILED(hr)) return hr;
  if (!KCOMShared::SupportsEmbedded(lType)) return hInvalidType(lType);
  int lState = 0;
  hr = ipOriginal->get_State(&lState);
  if (FAILED(hr)) return hr;
  const int lMissing = kAllParts & ~lState;
  if (lMissing == 0) return S_OK;
  hr = ipOriginal->Load(lMissing, nullptr, 0, 0);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVEmbeddedFolder::hAddCopy(ICQRVObjectInfo* ipOriginal, BSTR iName, ICQRVObjectInfo** oppCopy) {
  EnumQRVObjectType lType = QrvTypeReserved;
  HRESULT hr = ipOriginal->get_TypeNS(&lType);
  if (FAILED(hr)) return hr;
  CQRVObjectInfo* lpCopy = nullptr;
  hr = hAddNewChild(nullptr, lType, &lpCopy);
  if (FAILED(hr)) return hr;
  int lState = 0;
  hr = ipOriginal->get_State(&lState);
  if (FAILED(hr)) return hr;
  PopulationContextFactory lFactory;
  PopulationContext* lpContext = nullptr;
  hr = lFactory.Make(lpCopy, ipOriginal, kAllParts | kSourceSetInitial,
                     (lState & QrvStateEmbedded) != 0 ? POPULATION_CONTEXT_TREE : POPULATION_CONTEXT_ALL, lpContext);
  if (FAILED(hr)) return hr;
  hr = hAddCopyImpl(lpContext, ipOriginal, lpCopy, iName);
  if (FAILED(hr)) return hr;
  hr = hPopulateEmbedded(lpContext);
  if (FAILED(hr)) return hr;
  if (oppCopy != nullptr) *oppCopy = hObjectInfoInterface(lpCopy);
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::AddCopy(ICQRVObjectInfo* ipOriginal, BSTR iName, ICQRVObjectInfo** oppCopy) {
  if (oppCopy != nullptr) *oppCopy = nullptr;
  HRESULT hr = hPreCopy(ipOriginal);
  if (FAILED(hr)) return hr;
  hr = Checks(IID_ICQRVFolder);
  if (FAILED(hr)) return hr;
  return hAddCopy(ipOriginal, iName, oppCopy);
}

HRESULT CQRVEmbeddedFolder::AddCopyEx(ICQRVObjectInfo* ipOriginal, int iFlags, BSTR iName,
                                      EnumQRVPopulationStrategy iEmbedStrategy,
                                      EnumQRVPopulationStrategy iExternalStrategy,
                                      ICQRVPopulationStrategist* ipStrategist, ICQRVObjectInfo** oppCopy) {
  if (oppCopy != nullptr) *oppCopy = nullptr;
  HRESULT hr = hPreCopy(ipOriginal);
  if (FAILED(hr)) return hr;
  const bool lIdentical = (iFlags & QrvSourceCopyIdentical) != 0;
  GUID lNewID = GUID_NULL;
  CQRVObjectInfo* lpCopy = nullptr;
  if (lIdentical) {
    hr = ipOriginal->get_ID(&lNewID);
    if (FAILED(hr)) return hr;
    hr = hFindObject(lNewID, VARIANT_FALSE, &lpCopy);
    if (FAILED(hr)) return hr;
  }
  if (lpCopy == nullptr) {
    EnumQRVObjectType lType = QrvTypeReserved;
    hr = ipOriginal->get_TypeNS(&lType);
    if (FAILED(hr)) return hr;
    hr = hAddNewChild(lIdentical ? &lNewID : nullptr, lType, &lpCopy);
    if (FAILED(hr)) return hr;
  }
  int lState = 0;
  hr = ipOriginal->get_State(&lState);
  if (FAILED(hr)) return hr;
  // The internal strategist is the shared strategist's face.
  PopulationContextICQRVStrategist lAdapter(reinterpret_cast<KCOMShared::CQRVPopulationStrategist*>(ipStrategist));
  PopulationContextFactory lFactory;
  PopulationContext* lpContext = nullptr;
  hr = lFactory.Make(lpCopy, ipOriginal, iFlags,
                     (lState & QrvStateEmbedded) != 0 ? POPULATION_CONTEXT_TREE : POPULATION_CONTEXT_ALL,
                     iEmbedStrategy, iExternalStrategy, ipStrategist != nullptr ? &lAdapter : nullptr, lpContext);
  if (FAILED(hr)) return hr;
  hr = hAddCopyImpl(lpContext, ipOriginal, lpCopy, iName);
  if (FAILED(hr)) return hr;
  hr = hPopulateEmbedded(lpContext);
  if (FAILED(hr)) return hr;
  if (FAILED(lAdapter.GetErrorCode())) return lAdapter.GetErrorCode();
  if (oppCopy != nullptr) *oppCopy = hObjectInfoInterface(lpCopy);
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hPopulateMember(PopulationContext* ipContext, ICQRVObjectInfo* ipOriginal,
                                            CQRVObjectInfo* ipCopy, BSTR iName) {
  if (ipContext == nullptr || ipOriginal == nullptr || ipCopy == nullptr) return E_INVALIDARG;
  const int lFlags = ipContext->GetCopyFlags();
  HRESULT hr = ipContext->StartEmbeddedCopy(ipCopy);
  if (FAILED(hr)) return hr;
  ipCopy->SetPopulating(true);
  // A consolidation element copied anew takes its translations over to the
  // container's primary locale.
  const bool lMigrate =
      ipCopy->getType() == QrvTypeConsolidationElement && (lFlags & QrvSourceCopyIdentical) == 0;
  hr = ipCopy->hPopulateImpl(ipOriginal, lFlags | kAllParts, ipContext, lMigrate);
  if (FAILED(hr)) return hr;
  if (FAILED(ipContext->GetErrorCode())) return ipContext->GetErrorCode();
  hr = ipContext->FinishObjectCopy();
  if (FAILED(hr)) return hr;
  if (iName != nullptr && SysStringLen(iName) > 0) {
    hr = ipCopy->put_Name(iName);
    if (FAILED(hr)) return hr;
  }
  ipCopy->SetPopulating(false);
  return GetGovernor()->MakeDirty(kCopiedMemberDirty);
}

HRESULT CQRVEmbeddedFolder::hAddCopyImpl(PopulationContext* ipContext, ICQRVObjectInfo* ipOriginal,
                                         CQRVObjectInfo* ipCopy, BSTR iName) {
  HRESULT hr = hPopulateMember(ipContext, ipOriginal, ipCopy, iName);
  if (FAILED(hr)) return hr;
  if ((ipContext->GetCopyFlags() & kSourceSetInitial) != 0) {
    hr = ipCopy->put_InitialObject(ipOriginal);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::hPopulateEmbedded(PopulationContext* ipContext) {
  if (ipContext == nullptr) return E_INVALIDARG;
  PositionMap lPositions;
  std::vector<size_t> lRepeated;
  hMapPositions(mMembers, lPositions, lRepeated);
  if (!lRepeated.empty()) {
    // Collected last first: deleting in that order keeps the other positions.
    for (size_t lPosition : lRepeated) {
      const HRESULT hr = hDeleteObject(static_cast<int>(lPosition), false, false, false);
      if (FAILED(hr)) return hr;
    }
    hMapPositions(mMembers, lPositions, lRepeated);
  }

  // A member that already has the id of a pending object is copied over when
  // the copy keeps identities (embed identical, a strategist that may have
  // said so, an identical copy); otherwise the object comes in as a new member.
  const EnumQRVPopulationStrategy lStrategy = ipContext->GetEmbeddedStrategy();
  const bool lReuse = lStrategy == QrvPopulationEmbedIdentical || lStrategy == QrvPopulationAsk ||
                      (ipContext->GetCopyFlags() & QrvSourceCopyIdentical) != 0;
  while (ipContext->HasEmbeddedToCopy()) {
    ICQRVObjectInfo* lpOriginal = nullptr;
    GUID lNewID = GUID_NULL;
    HRESULT hr = ipContext->NextEmbeddedToCopy(&lpOriginal, &lNewID);
    if (FAILED(hr)) return hr;
    if (lpOriginal == nullptr) continue;
    const auto lFound = lPositions.find(lNewID);
    if (lFound != lPositions.end() && lReuse) {
      hr = hPopulateMember(ipContext, lpOriginal, mMembers[lFound->second]);
    } else {
      EnumQRVObjectType lType = QrvTypeReserved;
      hr = lpOriginal->get_TypeNS(&lType);
      CQRVObjectInfo* lpMember = nullptr;
      if (SUCCEEDED(hr)) hr = hAddNewChild(&lNewID, lType, &lpMember);
      if (SUCCEEDED(hr)) {
        lPositions[lpMember->getID()] = mMembers.size() - 1;
        hr = hAddCopyImpl(ipContext, lpOriginal, lpMember, nullptr);
      }
    }
    lpOriginal->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------
// Clearing and life cycle

HRESULT CQRVEmbeddedFolder::Clear() {
  const HRESULT hr = GetGovernor()->CheckAccess(nullptr, kWriteRight, true, true, nullptr);
  if (FAILED(hr)) return hr;
  return ClearNS();
}

HRESULT CQRVEmbeddedFolder::ClearNS() {
  HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  // Always the last member, so the positions of the others never change.
  while (!mMembers.empty()) {
    hr = hDeleteObject(static_cast<int>(mMembers.size()) - 1, true, true, false);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::ForceClear() {
  HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  while (!mMembers.empty()) {
    hr = hDeleteObject(static_cast<int>(mMembers.size()) - 1, true, false, false);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void CQRVEmbeddedFolder::LeanClear(EnumQRVObjectState) {
  for (CQRVObjectInfo* lpMember : mMembers) lpMember->ClearLoadState(QrvStateTotalObjectLoaded);
}

void CQRVEmbeddedFolder::LeanDestruct() {
  for (CQRVObjectInfo* lpMember : mMembers) {
    if ((lpMember->GetState() & QrvStateDeletionHandled) != 0) continue;
    lpMember->SetState(lpMember->GetState() | QrvStateDeletionHandled);
    lpMember->LeanObjectDestruct();
  }
  VectorType(mMembers.get_allocator()).swap(mMembers);
}

// ---------------------------------------------------------------------------
// Member-wise helpers

HRESULT CQRVEmbeddedFolder::TreePostLoadProcess() {
  for (CQRVObjectInfo* lpMember : mMembers) {
    const HRESULT hr = lpMember->TreePostLoadProcess();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void CQRVEmbeddedFolder::IterateMetadataDependents() {
  for (CQRVObjectInfo* lpMember : mMembers) lpMember->IterateMetadataDependents();
}

KGenerics::VisitCode CQRVEmbeddedFolder::IterateEmbeddedReferences(LeanReferenceVisitor& irVisitor) {
  for (CQRVObjectInfo* lpMember : mMembers) {
    if (lpMember->VisitReferences(irVisitor) == VISIT_ABORT) return VISIT_ABORT;
  }
  return VISIT_CONTINUE;
}

HRESULT CQRVEmbeddedFolder::RemoveReferenceImpl(KCOMShared::CQRVReferenceKey& irKey,
                                                EnumQRVReferenceQualities iQualities) {
  for (CQRVObjectInfo* lpMember : mMembers) {
    const HRESULT hr = lpMember->RemoveReferenceImpl(irKey, iQualities);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::VisitObjectForConcreteElements(LeanConcreteElementsVisitor& irVisitor) {
  for (CQRVObjectInfo* lpMember : mMembers) {
    const HRESULT hr = lpMember->VisitConcreteElements(irVisitor);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

unsigned CQRVEmbeddedFolder::GetEstimatedSize() {
  unsigned lSize = 0;
  for (CQRVObjectInfo* lpMember : mMembers) lSize += lpMember->GetEstimatedSize();
  return lSize;
}
