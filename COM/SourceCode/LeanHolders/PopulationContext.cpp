#include "LeanHolders/PopulationContext.h"

#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "LeanHolders/HolderErrors.h"
#include "LeanHolders/IQRVPopulationStrategist.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/ids/KnownObjectIds.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVPrompt/PromptInstances.h"

using KCOMShared::CQRVReferenceKey;

namespace {

// The object's prompt instances, created when missing; none for a type that
// carries no prompts. The collection lives as long as its object, which
// outlives the copy, so no reference is kept.
HRESULT hPromptInstances(CQRVObjectInfo* ipObject, CQRVPromptInstances*& orInstances) {
  orInstances = nullptr;
  const HRESULT hr = ipObject->GetPromptInstancesC(&orInstances, false, true);
  if (SUCCEEDED(hr) && orInstances != nullptr) static_cast<ICQRVObjectInfo*>(ipObject)->Release();
  return hr;
}


const HRESULT QRVCOM_E_INTERNAL_ERROR = static_cast<HRESULT>(0x80041001);
const HRESULT QRVCOM_E_OBJECT_INVISIBLE = static_cast<HRESULT>(0x8004102C);
// A prompt instance that cannot be mapped because the destination keeps none.
const HRESULT QRVCOM_E_PROMPT_NOT_MAPPED = static_cast<HRESULT>(0x800423F1);
const int QrvTypeLockedPromptHolder = 256;

HRESULT hNewGUID(GUID& oID) {
  try {
    KBase::CreateGUID(oID);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

void hSetNull(StructQRVObjectReference& ioReference) {
  ioReference.mID = GUID_NULL;
  ioReference.mType = QrvTypeReserved;
  ioReference.mProjectID = GUID_NULL;
  ioReference.mContainerID = GUID_NULL;
  ioReference.mContainerType = QrvTypeReserved;
  ioReference.mQualities = 0;
}

// Prompt instances under these governing objects are held by their lock flag.
bool hHeldByLock(CQRVPromptInstance* ipInstance) {
  CQRVGovernor* lpGovernor = ipInstance->GetGovernor();
  CQRVObjectInfo* lpInfo = lpGovernor != nullptr ? lpGovernor->GetInfo() : nullptr;
  EnumQRVObjectType lType = QrvTypeReserved;
  if (lpInfo == nullptr || FAILED(lpInfo->get_TypeNS(&lType))) return false;
  return lType == QrvTypeLockedPromptHolder || lType == QrvTypeDocumentDefinition;
}

}  // namespace

PopulationContext::PopulationContext(KBase::Buffer* ipBuffer, int iCopyFlags, int iContextFlags,
                                     EnumQRVPopulationStrategy iEmbeddedStrategy,
                                     EnumQRVPopulationStrategy iExternalStrategy, Strategist* ipStrategist)
    : mCopyFlags(iCopyFlags),
      mContextFlags(iContextFlags),
      mEmbeddedStrategy(iEmbeddedStrategy),
      mExternalStrategy(iExternalStrategy),
      mpStrategist(ipStrategist),
      mIDToKeyMap(KeyMap::allocator_type(ipBuffer)),
      mPendingCopyIDs(KBase::Allocator<GUID>(ipBuffer)),
      mDependents(DependentSet::allocator_type(ipBuffer)),
      mInstanceMap(InstanceVector::allocator_type(ipBuffer)),
      mFreshInstances(InstanceVector::allocator_type(ipBuffer)),
      mpBuffer(ipBuffer) {
  mInstanceMap.reserve(32);
  mFreshInstances.reserve(32);
  mPendingCopyIDs.reserve(32);
}

CQRVReferenceKey* PopulationContext::hNewKey(const StructQRVObjectReference& irFrom) {
  return new (mpBuffer) CQRVReferenceKey(irFrom);
}

const GUID& PopulationContext::hProjectFor(int iQualities, const CQRVReferenceKey& irContainer) const {
  return (iQualities & QrvQualitiesConfiguration) ? gID_Configuration : irContainer.mProjectID;
}

void PopulationContext::hAddDependent(const StructQRVObjectReference& irKey) {
  CQRVReferenceKey* lpKey = hNewKey(irKey);
  mDependents.insert(lpKey);
}

EnumQRVPopulationStrategy PopulationContext::hAsk(const CQRVReferenceKey& irKey, bool iInternal) {
  return mpStrategist != nullptr ? mpStrategist->Ask(irKey, iInternal) : QrvPopulationDoNotCopy;
}

HRESULT PopulationContext::Initialize(ICQRVObjectInfo* ipSource, CQRVObjectInfo* ipDestination) {
  if (ipSource == nullptr || ipDestination == nullptr) return E_INVALIDARG;
  mpSource = hObjectInfoFromInterface(ipSource);
  mpDestination = ipDestination;

  CQRVReferenceKey* lpSourceKey = hNewKey(CQRVReferenceKey());
  HRESULT hr = lpSourceKey->AssignObject(ipSource);
  if (FAILED(hr)) return hr;
  if (lpSourceKey->mType == QrvTypeReserved) return E_INVALIDARG;
  mSourceContainerKey.AssignContainer(*lpSourceKey);

  ICQRVObjectInfo* lpSourceContainer = nullptr;
  hr = ipSource->get_Container(&lpSourceContainer);
  if (FAILED(hr)) return hr;
  if (lpSourceContainer == nullptr) {
    lpSourceContainer = ipSource;
    lpSourceContainer->AddRef();
  }
  CQRVObjectInfo* lpSourceContainerInfo = hObjectInfoFromInterface(lpSourceContainer);
  if (mCopyFlags & QrvSourceDefn) {
    ICQRVEmbeddedFolder* lpFolder = nullptr;
    hr = lpSourceContainer->get_Embedded(&lpFolder);
    // The folder lives as long as its container, which outlives the copy.
    mpSourceFolder = lpFolder;
    if (lpFolder != nullptr) lpFolder->Release();
  }
  lpSourceContainer->Release();
  if (FAILED(hr)) return hr;

  CQRVReferenceKey* lpDestinationKey = hNewKey(CQRVReferenceKey());
  hr = lpDestinationKey->AssignObject(ipDestination);
  if (FAILED(hr)) return hr;
  if (lpDestinationKey->mType == QrvTypeReserved) return E_INVALIDARG;
  mDestinationContainerKey.AssignContainer(*lpDestinationKey);

  hr = InsertMapEntry(lpSourceKey, lpDestinationKey);
  if (FAILED(hr)) return hr;
  mIDToKeyMap.emplace(mDestinationContainerKey.mID, &mDestinationContainerKey);

  if (mSourceContainerKey.mID == mDestinationContainerKey.mID) {
    mCopyInDifferentContainer = false;
    mLegacyStrategy = QrvPopulationEmbedIdentical;
    ICQRVObjectInfo* lpDestinationContainer = nullptr;
    hr = ipDestination->get_Container(&lpDestinationContainer);
    if (FAILED(hr)) return hr;
    CQRVObjectInfo* lpDestinationContainerInfo =
        lpDestinationContainer != nullptr ? hObjectInfoFromInterface(lpDestinationContainer) : ipDestination;
    if (lpDestinationContainer != nullptr) lpDestinationContainer->Release();
    if (lpDestinationContainerInfo == lpSourceContainerInfo) mLegacyStrategy = QrvPopulationDoNotCopy;
  }

  if (mEmbeddedStrategy == QrvPopulationEmbedLegacy) mEmbeddedStrategy = mLegacyStrategy;
  if ((mCopyFlags & QrvSourceCopyWithExternalEmbeddedReference) && mEmbeddedStrategy == QrvPopulationEmbedIdentical)
    mEmbeddedStrategy = QrvPopulationDoNotCopy;

  if (hMode() == POPULATION_CONTEXT_ALL && mpSourceFolder != nullptr) {
    int lCount = 0;
    hr = mpSourceFolder->Count(&lCount);
    if (FAILED(hr)) return hr;
    for (int i = lCount; i >= 1; --i) {
      ICQRVObjectInfo* lpItem = nullptr;
      hr = mpSourceFolder->Item(i, &lpItem);
      if (FAILED(hr)) return hr;
      CQRVReferenceKey lKey;
      hr = lKey.AssignObject(lpItem);
      if (lpItem != nullptr) lpItem->Release();
      if (FAILED(hr)) return hr;
      if (lKey.mType == QrvTypeReserved) continue;
      hr = MapReferenceStructure(lKey);
      if (FAILED(hr)) return hr;
    }
  }

  if (mCopyFlags & QrvSourceDefn) {
    hr = hPromptInstances(mpSource, mpSourcePrompts);
    if (FAILED(hr)) return hr;
    hr = hPromptInstances(ipDestination, mpDestinationPrompts);
    if (FAILED(hr)) return hr;
    hr = hPrepareInstanceMap(hMode() == POPULATION_CONTEXT_SUBTREE);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT PopulationContext::MapReferenceID(GUID& ioID, EnumQRVObjectType iType, int& ioQualities) {
  const CQRVReferenceKey& S = mSourceContainerKey;
  const CQRVReferenceKey& D = mDestinationContainerKey;

  auto lIt = mIDToKeyMap.find(ioID);
  if (lIt != mIDToKeyMap.end()) {
    ioID = lIt->second->mID;
    if (lIt->second->mContainerType != QrvTypeReserved)
      ioQualities |= QrvQualitiesEmbedded;
    else
      ioQualities &= ~QrvQualitiesEmbedded;
    return S_OK;
  }

  if (ioQualities & QrvQualitiesEmbedded) {
    EnumQRVPopulationStrategy lStrategy = mEmbeddedStrategy;
    if (lStrategy == QrvPopulationAsk) {
      lStrategy = hAsk(CQRVReferenceKey(ioID, iType, S.mID, S.mType, hProjectFor(ioQualities, D), 0), true);
      if (lStrategy == QrvPopulationEmbedLegacy) lStrategy = mLegacyStrategy;
    }
    CQRVReferenceKey* lpSource =
        hNewKey(CQRVReferenceKey(ioID, iType, S.mID, S.mType, hProjectFor(ioQualities, S), 0));
    CQRVReferenceKey* lpTarget =
        hNewKey(CQRVReferenceKey(ioID, iType, D.mID, D.mType, hProjectFor(ioQualities, D), 0));
    switch (lStrategy) {
      case QrvPopulationEmbedIdentical:
        mPendingCopyIDs.push_back(ioID);
        break;
      case QrvPopulationSetToNull:
        ioID = GUID_NULL;
        ioQualities = 0;
        lpTarget->mID = GUID_NULL;
        lpTarget->mType = QrvTypeReserved;
        lpTarget->mProjectID = GUID_NULL;
        lpTarget->mQualities = 0;
        break;
      case QrvPopulationEmbed: {
        CQRVReferenceKey* lpFound = nullptr;
        HRESULT hr = FindTargetKey(lpSource, &lpFound);
        if (FAILED(hr)) return hr;
        const GUID lOldID = ioID;
        if (lpFound != nullptr) {
          ioID = lpFound->mID;
        } else {
          hr = hNewGUID(ioID);
          if (FAILED(hr)) return hr;
        }
        lpTarget->mID = ioID;
        mPendingCopyIDs.push_back(lOldID);
        break;
      }
      default:
        if (mCopyInDifferentContainer) {
          QRVComError::MessageFormatter lFormatter(QRVCOM_E_OBJECT_INVISIBLE, nullptr, false);
          return LeanHolders::ReportError(CLSID_QRVObjectServer, IID_IQRVObjectInfo, QRVCOM_E_OBJECT_INVISIBLE,
                                          lFormatter, "QRVCOM_E_OBJECT_INVISIBLE");
        }
        break;
    }
    HRESULT hr = InsertMapEntry(lpSource, lpTarget);
    return FAILED(hr) ? hr : S_OK;
  }

  if (ioID == S.mID) {
    if ((mCopyFlags & QrvSourceCopyMakeDependents) && !(ioQualities & QrvQualitiesWeak))
      hAddDependent(CQRVReferenceKey(ioID, iType, hProjectFor(ioQualities, D), 0));
    return S_OK;
  }

  EnumQRVPopulationStrategy lStrategy = mExternalStrategy;
  if (lStrategy == QrvPopulationAsk)
    lStrategy = hAsk(CQRVReferenceKey(ioID, iType, hProjectFor(ioQualities, D), 0), false);
  bool lSetToNull = false;
  if (lStrategy == QrvPopulationCopy || lStrategy == QrvPopulationCopyIfManaged) {
    CQRVReferenceKey lExternal(ioID, iType, hProjectFor(ioQualities, D),
                               (ioQualities & QrvQualitiesWeak) ? 0 : QrvReferenceStrong);
    HRESULT hr = HandleExternalCopy(lExternal, lStrategy);
    ioID = lExternal.mID;
    if (hr != S_FALSE) return hr;
  } else if (lStrategy == QrvPopulationSetToNull) {
    ioID = GUID_NULL;
    ioQualities = 0;
    lSetToNull = true;
  }
  if ((mCopyFlags & QrvSourceCopyMakeDependents) && !lSetToNull && !(ioQualities & QrvQualitiesWeak))
    hAddDependent(CQRVReferenceKey(ioID, iType, D.mProjectID, 0));
  return S_OK;
}

HRESULT PopulationContext::MapReferenceStructure(StructQRVObjectReference& ioReference) {
  const CQRVReferenceKey& S = mSourceContainerKey;
  const CQRVReferenceKey& D = mDestinationContainerKey;
  auto hMoveProject = [&]() {
    if (ioReference.mProjectID != gID_Configuration) ioReference.mProjectID = D.mProjectID;
  };

  auto lIt = mIDToKeyMap.find(ioReference.mID);
  if (lIt != mIDToKeyMap.end()) {
    ioReference = *lIt->second;
    return S_OK;
  }

  if (ioReference.mContainerID == S.mID) {
    EnumQRVPopulationStrategy lStrategy = mEmbeddedStrategy;
    if (lStrategy == QrvPopulationAsk) {
      lStrategy = hAsk(CQRVReferenceKey(ioReference), true);
      if (lStrategy == QrvPopulationEmbedLegacy) lStrategy = mLegacyStrategy;
    }
    CQRVReferenceKey* lpSource = hNewKey(ioReference);
    hMoveProject();
    switch (lStrategy) {
      case QrvPopulationEmbed: {
        CQRVReferenceKey lCurrent(ioReference);
        CQRVReferenceKey* lpFound = nullptr;
        HRESULT hr = FindTargetKey(&lCurrent, &lpFound);
        if (FAILED(hr)) return hr;
        if (lpFound != nullptr) {
          ioReference.mID = lpFound->mID;
        } else {
          hr = hNewGUID(ioReference.mID);
          if (FAILED(hr)) return hr;
        }
      }
        [[fallthrough]];
      case QrvPopulationEmbedIdentical:
        ioReference.mContainerID = D.mID;
        ioReference.mContainerType = D.mType;
        mPendingCopyIDs.push_back(lpSource->mID);
        break;
      case QrvPopulationSetToNull:
        hSetNull(ioReference);
        break;
      default:
        if ((mCopyFlags & QrvSourceCopyMakeDependents) && mCopyInDifferentContainer &&
            ioReference.mQualities == QrvReferenceStrong) {
          CQRVReferenceKey lContainer;
          lContainer.AssignContainer(CQRVReferenceKey(ioReference));
          hAddDependent(lContainer);
        }
        break;
    }
    HRESULT hr = InsertMapEntry(lpSource, hNewKey(ioReference));
    return FAILED(hr) ? hr : S_OK;
  }

  if (ioReference.mID == S.mID) {
    ioReference.mProjectID = D.mProjectID;
    if ((mCopyFlags & QrvSourceCopyMakeDependents) && ioReference.mQualities == QrvReferenceStrong)
      hAddDependent(ioReference);
    return S_OK;
  }

  if (mCopyInDifferentContainer && ioReference.mContainerID == D.mID) {
    ioReference.mProjectID = D.mProjectID;
    return S_OK;
  }

  EnumQRVPopulationStrategy lStrategy = mExternalStrategy;
  if (lStrategy == QrvPopulationAsk) lStrategy = hAsk(CQRVReferenceKey(ioReference), false);
  hMoveProject();
  if (lStrategy == QrvPopulationCopy || lStrategy == QrvPopulationCopyIfManaged) {
    HRESULT hr = HandleExternalCopy(ioReference, lStrategy);
    if (hr != S_FALSE) return hr;
  } else if (lStrategy == QrvPopulationSetToNull) {
    hSetNull(ioReference);
  }
  if ((mCopyFlags & QrvSourceCopyMakeDependents) && ioReference.mQualities == QrvReferenceStrong) {
    CQRVReferenceKey lContainer;
    lContainer.AssignContainer(CQRVReferenceKey(ioReference));
    hAddDependent(lContainer);
  }
  return S_OK;
}

// Holders cannot answer an error from their populate: the first error is
// kept here and every later mapping is skipped.
HRESULT PopulationContext::MapReferenceIDVoid(GUID& ioID, EnumQRVObjectType iType, int& ioQualities) {
  if (mErrorCode != 0) return mErrorCode;
  HRESULT hr = MapReferenceID(ioID, iType, ioQualities);
  if (FAILED(hr)) mErrorCode = hr;
  return hr;
}

HRESULT PopulationContext::MapReferenceStructureVoid(StructQRVObjectReference& ioReference) {
  if (mErrorCode != 0) return mErrorCode;
  HRESULT hr = MapReferenceStructure(ioReference);
  if (FAILED(hr)) mErrorCode = hr;
  return hr;
}

HRESULT PopulationContext::InsertMapEntry(const CQRVReferenceKey* ipSource, const CQRVReferenceKey* ipTarget) {
  if (ipSource == nullptr || ipTarget == nullptr) return E_INVALIDARG;
  mIDToKeyMap.emplace(ipSource->mID, const_cast<CQRVReferenceKey*>(ipTarget));
  if (mpStrategist == nullptr) return S_FALSE;
  KCOMShared::CQRVPopulationStrategist* lpShared = nullptr;
  HRESULT hr = mpStrategist->get_Strategist(&lpShared);
  if (FAILED(hr)) return hr;
  if (lpShared == nullptr) return S_FALSE;
  hr = lpShared->put_ReferenceKeyPair(*ipSource, *ipTarget);
  lpShared->Release();
  return hr;
}

HRESULT PopulationContext::FindTargetKey(const CQRVReferenceKey* ipSource, CQRVReferenceKey** oppTarget) {
  if (ipSource == nullptr) return E_INVALIDARG;
  if (oppTarget == nullptr) return E_POINTER;
  *oppTarget = nullptr;
  if (mpStrategist == nullptr) return S_FALSE;
  KCOMShared::CQRVPopulationStrategist* lpShared = nullptr;
  HRESULT hr = mpStrategist->get_Strategist(&lpShared);
  if (FAILED(hr)) return hr;
  if (lpShared == nullptr) return S_FALSE;
  CQRVReferenceKey lTarget;
  hr = lpShared->FindTargetKey(*ipSource, lTarget);
  lpShared->Release();
  if (hr == S_OK) *oppTarget = hNewKey(lTarget);
  return hr;
}

HRESULT PopulationContext::HandleExternalCopy(StructQRVObjectReference& ioReference,
                                              EnumQRVPopulationStrategy iStrategy) {
  CQRVReferenceKey lSourceKey;
  lSourceKey.AssignContainer(CQRVReferenceKey(ioReference));
  if (mpSource == nullptr) return E_NOINTERFACE;

  // The copy is made of the stand-alone object: the container of an embedded reference.
  ICQRVObjectInfo* lpReferenced = nullptr;
  HRESULT hr = hObjectGenericData(mpSource)->FindReferenceFromObject(&lSourceKey, QrvSourceTotalObject, &lpReferenced);
  if (FAILED(hr)) return hr;
  if (lpReferenced == nullptr) return E_NOINTERFACE;
  // Every path below releases what it holds.
  struct Held {
    IUnknown* mp = nullptr;
    ~Held() {
      if (mp != nullptr) mp->Release();
    }
  } lReferenced{lpReferenced}, lOwner, lObjectContext, lCopy, lFolder, lCopyFolder;

  VARIANT_BOOL lManaged = VARIANT_FALSE;
  hr = lpReferenced->get_IsManagedNS(&lManaged);
  if (FAILED(hr)) return hr;
  if (lManaged == VARIANT_FALSE && iStrategy == QrvPopulationCopyIfManaged) return S_FALSE;
  if (mpDestination == nullptr) return E_NOINTERFACE;

  ICQRVObjectContextMemberServices* lpOwner = nullptr;
  hr = hObjectGenericData(mpDestination)->get_OwningContext(&lpOwner);
  if (FAILED(hr)) return hr;
  lOwner.mp = lpOwner;
  if (lpOwner == nullptr) {
    QRVComError::MessageFormatter lFormatter(QRVCOM_E_INTERNAL_ERROR, nullptr, false);
    lFormatter << L"PopulationContext::HandleDeepCopy - Destination Object is not owned";
    return LeanHolders::ReportError(CLSID_QRVObjectServer, IID_IQRVSource, QRVCOM_E_INTERNAL_ERROR, lFormatter,
                                    "QRVCOM_E_INTERNAL_ERROR");
  }
  // The owner makes objects through its object-context face.
  ICQRVObjectContext* lpObjectContext = nullptr;
  hr = lpOwner->QueryInterface(IID_ICQRVObjectContext, reinterpret_cast<void**>(&lpObjectContext));
  if (FAILED(hr)) return hr;
  if (lpObjectContext == nullptr) return E_NOINTERFACE;
  lObjectContext.mp = lpObjectContext;

  CQRVReferenceKey* lpFound = nullptr;
  hr = FindTargetKey(&lSourceKey, &lpFound);
  if (FAILED(hr)) return hr;
  CQRVObjectInfo* lpCopy = nullptr;
  hr = lpObjectContext->CreateObject(lSourceKey.mType, lSourceKey.mProjectID,
                                     lpFound != nullptr ? &lpFound->mID : nullptr, &lpCopy);
  if (FAILED(hr)) return hr;
  if (lpCopy == nullptr) return E_OUTOFMEMORY;
  lCopy.mp = static_cast<ICQRVObjectInfo*>(lpCopy);

  {
    PopulationContextFactory lFactory;
    PopulationContext* lpNested = nullptr;
    hr = lFactory.Make(lpCopy, lpReferenced, mCopyFlags, mContextFlags, mEmbeddedStrategy, mExternalStrategy,
                       mpStrategist, lpNested);
    if (FAILED(hr)) return hr;
    for (auto& lEntry : mIDToKeyMap) lpNested->mIDToKeyMap.emplace(lEntry.first, lEntry.second);
    hr = lpCopy->hPopulateImpl(lpReferenced, QrvSourceTotalObject, lpNested, true);
    if (SUCCEEDED(hr) && lpNested->GetErrorCode() != 0) hr = lpNested->GetErrorCode();
    if (SUCCEEDED(hr)) hr = lpNested->FinishObjectCopy();
    if (SUCCEEDED(hr)) hr = lpCopy->GetObjectBase()->hPopulateEmbedded(lpNested);
    if (FAILED(hr)) return hr;
    for (auto& lEntry : lpNested->mIDToKeyMap)
      if (mIDToKeyMap.find(lEntry.first) == mIDToKeyMap.end())
        mIDToKeyMap.emplace(lEntry.first, hNewKey(*lEntry.second));
  }

  hr = lpCopy->put_IsManagedNS(lManaged);
  if (FAILED(hr)) return hr;

  CQRVReferenceKey* lpTarget = hNewKey(CQRVReferenceKey());
  hr = lpTarget->AssignObject(lpCopy);
  if (FAILED(hr)) return hr;
  hr = InsertMapEntry(hNewKey(lSourceKey), lpTarget);
  if (FAILED(hr)) return hr;
  if (mCopyFlags & QrvSourceCopyMakeDependents) mDependents.insert(lpTarget);

  ICQRVEmbeddedFolder* lpFolder = nullptr;
  hr = lpReferenced->get_Embedded(&lpFolder);
  if (FAILED(hr)) return hr;
  lFolder.mp = lpFolder;
  int lCount = 0;
  if (lpFolder != nullptr) {
    hr = lpFolder->Count(&lCount);
    if (FAILED(hr)) return hr;
  }
  if (lCount > 0) {
    ICQRVEmbeddedFolder* lpCopyFolder = nullptr;
    hr = lpCopy->get_Embedded(&lpCopyFolder);
    if (FAILED(hr)) return hr;
    if (lpCopyFolder == nullptr) return E_NOINTERFACE;
    lCopyFolder.mp = lpCopyFolder;
    int lCopyCount = 0;
    hr = lpCopyFolder->Count(&lCopyCount);
    if (FAILED(hr)) return hr;
    for (int i = 1; i <= lCount; ++i) {
      ICQRVObjectInfo* lpItem = nullptr;
      ICQRVObjectInfo* lpCopyItem = nullptr;
      hr = lpFolder->Item(i, &lpItem);
      if (SUCCEEDED(hr)) hr = lpCopyFolder->Item(i, &lpCopyItem);
      CQRVReferenceKey lItemKey, lCopyItemKey;
      if (SUCCEEDED(hr)) hr = lItemKey.AssignObject(lpItem);
      if (SUCCEEDED(hr)) hr = lCopyItemKey.AssignObject(lpCopyItem);
      if (lpItem != nullptr) lpItem->Release();
      if (lpCopyItem != nullptr) lpCopyItem->Release();
      if (FAILED(hr)) return hr;
      hr = InsertMapEntry(hNewKey(CQRVReferenceKey(lItemKey.mID, lItemKey.mType, lSourceKey.mID, lSourceKey.mType,
                                                   lItemKey.mProjectID, 0)),
                          hNewKey(CQRVReferenceKey(lCopyItemKey.mID, lCopyItemKey.mType, lpTarget->mID,
                                                   lpTarget->mType, lCopyItemKey.mProjectID, 0)));
      if (FAILED(hr)) return hr;
    }
  }

  auto lIt = mIDToKeyMap.find(ioReference.mID);
  if (lIt != mIDToKeyMap.end()) ioReference = *lIt->second;
  return S_OK;
}

HRESULT PopulationContext::NextEmbeddedToCopy(ICQRVObjectInfo** oppObject, GUID* opNewID) {
  if (oppObject == nullptr || opNewID == nullptr) return E_POINTER;
  *oppObject = nullptr;
  *opNewID = GUID_NULL;
  if (mpSourceFolder == nullptr) {
    // Nothing queued can be found without a folder: drop it all, so the
    // driver's loop ends.
    mPendingCopyIDs.clear();
    return S_OK;
  }
  if (mPendingCopyIDs.empty()) return S_OK;
  const GUID lID = mPendingCopyIDs.back();
  mPendingCopyIDs.pop_back();
  ICQRVObjectInfo* lpObject = nullptr;
  HRESULT hr = mpSourceFolder->FindObject(lID, QrvTypeReserved, &lpObject);
  if (FAILED(hr)) return hr;
  if (lpObject == nullptr) {
    LeanHolders::LogError("Skipping broken internal reference");
    return S_FALSE;
  }
  mpSourcePrompts = nullptr;
  hr = hPromptInstances(hObjectInfoFromInterface(lpObject), mpSourcePrompts);
  if (FAILED(hr)) {
    mpSourcePrompts = nullptr;
    lpObject->Release();
    return hr;
  }
  *oppObject = lpObject;
  auto lIt = mIDToKeyMap.find(lID);
  if (lIt != mIDToKeyMap.end()) *opNewID = lIt->second->mID;
  return S_OK;
}

HRESULT PopulationContext::StartEmbeddedCopy(CQRVObjectInfo* ipCopy) {
  if (mpSourcePrompts == nullptr || mpDestinationPrompts != nullptr || ipCopy == nullptr) return S_OK;
  HRESULT hr = hPromptInstances(ipCopy, mpDestinationPrompts);
  if (FAILED(hr)) return hr;
  return hPrepareInstanceMap(false);
}

HRESULT PopulationContext::hMakePromptKey(CQRVPromptInstance* ipInstance, StructQRVObjectReference& oKey) {
  GUID lPromptID, lContainerID;
  EnumQRVObjectType lContainerType = QrvTypeReserved;
  int lQualities = 0;
  ipInstance->GetPromptReference(lPromptID, lContainerID, lContainerType, lQualities);
  GUID lProject = GUID_NULL;
  if (lQualities & QrvQualitiesConfiguration) {
    lProject = gID_Configuration;
  } else {
    CQRVGovernor* lpGovernor = ipInstance->GetGovernor();
    CQRVObjectInfo* lpInfo = lpGovernor != nullptr ? lpGovernor->GetInfo() : nullptr;
    if (lpInfo != nullptr) {
      HRESULT hr = lpInfo->get_ProjectID(&lProject);
      if (FAILED(hr)) return hr;
    }
  }
  oKey = CQRVReferenceKey(lPromptID, QrvTypePrompt, lContainerID, lContainerType, lProject,
                          (lQualities & QrvQualitiesWeak) ? QrvReferenceWeak : QrvReferenceStrong);
  return S_OK;
}

HRESULT PopulationContext::hPrepareInstanceMap(bool iPartial) {
  if (mpSourcePrompts == nullptr || mpDestinationPrompts == nullptr) return S_OK;
  const int lCount = mpSourcePrompts->Count();
  if (lCount == 0) {
    mpSourcePrompts = nullptr;
    mpDestinationPrompts = nullptr;
    return S_OK;
  }
  if (mpSourcePrompts == mpDestinationPrompts) {
    for (int i = 0; i < lCount; ++i) {
      CQRVPromptInstance* lpInstance = mpSourcePrompts->GetInstance(i);
      mInstanceMap.push_back(lpInstance);
      if (lpInstance == nullptr) continue;
      if (hHeldByLock(lpInstance))
        lpInstance->mIsLocked = true;
      else
        lpInstance->MyAddRef();
    }
    return S_OK;
  }
  if (iPartial) {
    mInstanceMap.assign(lCount, nullptr);
    return S_OK;
  }
  for (int i = 0; i < lCount; ++i) {
    CQRVPromptInstance* lpSource = mpSourcePrompts->GetInstance(i);
    if (lpSource == nullptr) return E_POINTER;
    StructQRVObjectReference lKey;
    HRESULT hr = hMakePromptKey(lpSource, lKey);
    if (SUCCEEDED(hr)) hr = MapReferenceStructure(lKey);
    if (FAILED(hr)) return hr;
    CQRVPromptInstance* lpMade = mpDestinationPrompts->MakeInstance(CQRVReferenceKey(lKey), lpSource->GetPromptType());
    if (lpMade == nullptr) return E_OUTOFMEMORY;
    mInstanceMap.push_back(lpMade);
    mFreshInstances.push_back(lpMade);
  }
  return S_OK;
}

CQRVPromptInstance* PopulationContext::MapPrompt(CQRVPromptInstance* ipSource) {
  if (mpSourcePrompts == nullptr || ipSource == nullptr) return nullptr;
  if (mpDestinationPrompts == nullptr) {
    if (!ipSource->mIsDormant) mErrorCode = QRVCOM_E_PROMPT_NOT_MAPPED;
    return nullptr;
  }
  const int k = ipSource->mIndex;
  // An index from a damaged definition must not reach past the map.
  if (k < 0 || k >= static_cast<int>(mInstanceMap.size()) || k >= mpSourcePrompts->Count()) {
    if (mErrorCode == 0) mErrorCode = E_INVALIDARG;
    return nullptr;
  }
  if (mInstanceMap[k] != nullptr) return mInstanceMap[k];

  GUID lPromptID, lContainerID;
  EnumQRVObjectType lContainerType = QrvTypeReserved;
  int lQualities = 0;
  ipSource->GetPromptReference(lPromptID, lContainerID, lContainerType, lQualities);
  if (CQRVPromptInstance* lpFound = mpDestinationPrompts->SearchInstance(lPromptID)) {
    mInstanceMap[k] = lpFound;
    return lpFound;
  }
  StructQRVObjectReference lKey;
  HRESULT hr = hMakePromptKey(ipSource, lKey);
  if (FAILED(hr)) {
    if (mErrorCode == 0) mErrorCode = hr;
    return nullptr;
  }
  MapReferenceStructureVoid(lKey);
  CQRVPromptInstance* lpMade = mpDestinationPrompts->MakeInstance(CQRVReferenceKey(lKey), ipSource->GetPromptType());
  if (lpMade == nullptr) {
    mErrorCode = E_OUTOFMEMORY;
    return nullptr;
  }
  mInstanceMap[k] = lpMade;
  mFreshInstances.push_back(lpMade);
  return lpMade;
}

HRESULT PopulationContext::FinishObjectCopy() {
  if (mpSourcePrompts != nullptr) {
    // Populating an instance may make more fresh instances: index, not iterators.
    for (size_t f = 0; f < mFreshInstances.size(); ++f) {
      CQRVPromptInstance* lpFresh = mFreshInstances[f];
      size_t k = mInstanceMap.size();
      if (f < mInstanceMap.size() && mInstanceMap[f] == lpFresh) {
        k = f;
      } else {
        for (size_t j = 0; j < mInstanceMap.size(); ++j)
          if (mInstanceMap[j] == lpFresh) {
            k = j;
            break;
          }
      }
      if (k == mInstanceMap.size() || static_cast<int>(k) >= mpSourcePrompts->Count()) continue;
      CQRVPromptInstance* lpSource = mpSourcePrompts->GetInstance(static_cast<int>(k));
      if (lpSource == nullptr) continue;
      lpFresh->Populate(mErrorCode, *this, lpSource);
      if (mErrorCode < 0) return mErrorCode;
    }
    if (mpSourcePrompts == mpDestinationPrompts) {
      for (CQRVPromptInstance* lpInstance : mInstanceMap) {
        if (lpInstance == nullptr) continue;
        if (hHeldByLock(lpInstance))
          lpInstance->mIsLocked = false;
        else
          lpInstance->MyRelease(true);
      }
    } else if (mpDestinationPrompts != nullptr) {
      if (hMode() != POPULATION_CONTEXT_SUBTREE) mpDestinationPrompts->LeanReset();
      for (CQRVPromptInstance* lpFresh : mFreshInstances) mpDestinationPrompts->AttachInstance(lpFresh);
    }
  }
  mInstanceMap.clear();
  mFreshInstances.clear();
  mpSourcePrompts = nullptr;
  mpDestinationPrompts = nullptr;
  if (hMode() == POPULATION_CONTEXT_SUBTREE)
    mContextFlags = (mContextFlags & ~POPULATION_CONTEXT_MASK) | POPULATION_CONTEXT_TREE;
  return S_OK;
}

void PopulationContext::CleanUp() {
  for (CQRVPromptInstance* lpFresh : mFreshInstances) {
    lpFresh->LeanClear();
    CQRVGovernor* lpGovernor = mpDestinationPrompts != nullptr ? mpDestinationPrompts->GetGovernor() : nullptr;
    if (lpGovernor != nullptr) lpGovernor->MakeZombie(lpFresh, true);
  }
  mFreshInstances.clear();
}

void PopulationContext::MapApplyOrderKey(int iSourceKey, int& ioDestinationKey) {
  if (hMode() != POPULATION_CONTEXT_SUBTREE) {
    ioDestinationKey = iSourceKey;
    return;
  }
  CQRVApplyOrder* lpDestinationOrder = mpDestination != nullptr ? mpDestination->GetApplyOrder() : nullptr;
  CQRVApplyOrder* lpSourceOrder = mpSource != nullptr ? mpSource->GetApplyOrder() : nullptr;
  if (iSourceKey == -1) {
    if (ioDestinationKey != -1 && lpDestinationOrder != nullptr) lpDestinationOrder->UnRegisterKey(ioDestinationKey);
    ioDestinationKey = -1;
    return;
  }
  if (lpDestinationOrder == nullptr) return;
  const int lPosition = lpSourceOrder != nullptr ? lpSourceOrder->GetPosition(iSourceKey) : -1;
  ioDestinationKey = lpDestinationOrder->SetPosition(ioDestinationKey, lPosition);
}

CQRVGovernor* PopulationContext::GetSourceGovernor() const {
  return mpSource != nullptr ? hObjectInfoGovernor(mpSource) : nullptr;
}

CQRVGovernor* PopulationContext::GetDestinationGovernor() const {
  return mpDestination != nullptr ? hObjectInfoGovernor(mpDestination) : nullptr;
}

HRESULT PopulationContext::GetNodeIdentifier(const wchar_t* ipOldKey, KBase::String& orNewKey) {
  if (mpStrategist == nullptr) return S_FALSE;
  return mpStrategist->GetNodeIdentifier(ipOldKey, orNewKey);
}

HRESULT PopulationContext::GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* opApproach) {
  if (opApproach == nullptr) return E_POINTER;
  if (mpStrategist == nullptr) return S_FALSE;
  HRESULT hr = mpStrategist->GetKeyGenerationApproach(opApproach);
  return hr > 0 ? S_OK : hr;
}

// --- factory ---------------------------------------------------------------

void PopulationContextFactory::BufferDeleter::operator()(KBase::Buffer* ipBuffer) const { ipBuffer->Delete(); }

PopulationContextFactory::PopulationContextFactory() : mBufferPtr(KBase::CreateBuffer(1, 1, 4096, false)) {}

PopulationContextFactory::~PopulationContextFactory() {
  if (mpContext != nullptr) mpContext->CleanUp();
  // The buffer takes the context and everything it allocated with it.
}

HRESULT PopulationContextFactory::Make(CQRVObjectInfo* ipDestination, ICQRVObjectInfo* ipSource, int iCopyFlags,
                                       int iContextFlags, PopulationContext*& orContext) {
  return Make(ipDestination, ipSource, iCopyFlags, iContextFlags, QrvPopulationReserved, QrvPopulationReserved,
              nullptr, orContext);
}

HRESULT PopulationContextFactory::Make(CQRVObjectInfo* ipDestination, ICQRVObjectInfo* ipSource, int iCopyFlags,
                                       int iContextFlags, EnumQRVPopulationStrategy iEmbeddedStrategy,
                                       EnumQRVPopulationStrategy iExternalStrategy,
                                       PopulationContext::Strategist* ipStrategist, PopulationContext*& orContext) {
  if (!mBufferPtr) return E_OUTOFMEMORY;
  if (mpContext != nullptr) return E_UNEXPECTED;
  if (iEmbeddedStrategy == QrvPopulationReserved || iExternalStrategy == QrvPopulationReserved) {
    iEmbeddedStrategy =
        (iCopyFlags & QrvSourceCopyIdentical) ? QrvPopulationEmbedIdentical : QrvPopulationEmbedLegacy;
    iExternalStrategy = QrvPopulationDoNotCopy;
  } else if ((iEmbeddedStrategy == QrvPopulationAsk || iExternalStrategy == QrvPopulationAsk) &&
             ipStrategist == nullptr) {
    return E_INVALIDARG;
  }
  mpContext = new (mBufferPtr.get()) PopulationContext(mBufferPtr.get(), iCopyFlags, iContextFlags,
                                                       iEmbeddedStrategy, iExternalStrategy, ipStrategist);
  HRESULT hr = mpContext->Initialize(ipSource, ipDestination);
  if (FAILED(hr)) return hr;
  orContext = mpContext;
  return S_OK;
}

// --- type strategist -----------------------------------------------------------

PopulationContextTypeStrategist::PopulationContextTypeStrategist(const EnumQRVObjectType* ipSpecialTypes,
                                                                 EnumQRVPopulationStrategy iNormalStrategy,
                                                                 EnumQRVPopulationStrategy iSpecialStrategy)
    : mpSpecialTypes(ipSpecialTypes != nullptr && ipSpecialTypes[0] != 0 ? ipSpecialTypes : nullptr),
      mNormalStrategy(iNormalStrategy),
      mSpecialStrategy(iSpecialStrategy) {}

EnumQRVPopulationStrategy PopulationContextTypeStrategist::Ask(const KCOMShared::CQRVReferenceKey& irKey, bool) {
  if (mpSpecialTypes != nullptr)
    for (const EnumQRVObjectType* lp = mpSpecialTypes; *lp != 0; ++lp)
      if (*lp == irKey.mType) return mSpecialStrategy;
  return mNormalStrategy;
}

HRESULT PopulationContextTypeStrategist::get_Strategist(KCOMShared::CQRVPopulationStrategist** oppStrategist) {
  if (oppStrategist != nullptr) *oppStrategist = nullptr;
  return S_FALSE;
}

HRESULT PopulationContextTypeStrategist::GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* opApproach) {
  if (opApproach == nullptr) return E_POINTER;
  *opApproach = mKeyGenerationApproach;
  return S_OK;
}

HRESULT PopulationContextTypeStrategist::GetNodeIdentifier(const wchar_t* ipOldKey, KBase::String& orNewKey) {
  if (mpMapOfNodeIdentifiers == nullptr || ipOldKey == nullptr) return S_OK;
  auto lIt = mpMapOfNodeIdentifiers->find(KBase::String(ipOldKey));
  if (lIt != mpMapOfNodeIdentifiers->end()) orNewKey = lIt->second;
  return S_OK;
}

HRESULT PopulationContextTypeStrategist::SetKeyGenerationApproach(EnumQRVKeyGenerationApproach iApproach) {
  mKeyGenerationApproach = iApproach;
  return S_OK;
}

HRESULT PopulationContextTypeStrategist::put_MapOfNodeIdentifiers(const NodeIdentifierMap* ipMap) {
  mpMapOfNodeIdentifiers = ipMap;
  return S_OK;
}

// --- adapter over the caller's strategist ----------------------------------------

PopulationContextICQRVStrategist::PopulationContextICQRVStrategist(
    KCOMShared::CQRVPopulationStrategist* ipStrategist)
    : mpStrategist(ipStrategist) {
  if (mpStrategist != nullptr) mpStrategist->AddRef();
}

PopulationContextICQRVStrategist::~PopulationContextICQRVStrategist() {
  if (mpStrategist != nullptr) mpStrategist->Release();
}

EnumQRVPopulationStrategy PopulationContextICQRVStrategist::Ask(const KCOMShared::CQRVReferenceKey& irKey,
                                                                bool iInternal) {
  if (mErrorCode != 0 || mpStrategist == nullptr) return QrvPopulationDoNotCopy;
  EnumQRVPopulationStrategy lStrategy = QrvPopulationDoNotCopy;
  HRESULT hr = mpStrategist->Ask(irKey, iInternal ? VARIANT_TRUE : VARIANT_FALSE, &lStrategy);
  if (FAILED(hr)) {
    mErrorCode = hr;
    return QrvPopulationDoNotCopy;
  }
  return lStrategy;
}

HRESULT PopulationContextICQRVStrategist::get_Strategist(KCOMShared::CQRVPopulationStrategist** oppStrategist) {
  if (oppStrategist == nullptr) return E_POINTER;
  if (*oppStrategist != nullptr) (*oppStrategist)->Release();
  *oppStrategist = mpStrategist;
  if (mpStrategist != nullptr) mpStrategist->AddRef();
  return S_OK;
}

HRESULT PopulationContextICQRVStrategist::GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* opApproach) {
  if (opApproach == nullptr) return E_POINTER;
  *opApproach = QRVKeyGenerationApproachReserved;
  if (mpStrategist == nullptr) return S_OK;
  HRESULT hr = mpStrategist->GetKeyGenerationApproach(opApproach);
  return hr > 0 ? S_OK : hr;
}

HRESULT PopulationContextICQRVStrategist::GetNodeIdentifier(const wchar_t* ipOldKey, KBase::String& orNewKey) {
  if (mpStrategist == nullptr) return S_OK;
  HRESULT hr = mpStrategist->GetNodeIdentifier(ipOldKey, orNewKey);
  return hr > 0 ? S_OK : hr;
}

// --- adapter over a public caller's strategist ------------------------------------

PopulationContextIQRVStrategist::PopulationContextIQRVStrategist(IQRVPopulationStrategist* ipStrategist)
    : mpStrategist(ipStrategist) {
  if (mpStrategist != nullptr) mpStrategist->AddRef();
}

PopulationContextIQRVStrategist::~PopulationContextIQRVStrategist() {
  if (mpStrategist != nullptr) mpStrategist->Release();
}

EnumQRVPopulationStrategy PopulationContextIQRVStrategist::Ask(const KCOMShared::CQRVReferenceKey& irKey,
                                                               bool iInternal) {
  if (mErrorCode != 0 || mpStrategist == nullptr) return QrvPopulationDoNotCopy;
  IQRVObjectReference* lpReference = nullptr;
  HRESULT hr = irKey.GetObjectReference(&lpReference);
  if (FAILED(hr)) {
    mErrorCode = hr;
    return QrvPopulationDoNotCopy;
  }
  if (hr == S_FALSE) {
    if (lpReference != nullptr) lpReference->Release();
    return QrvPopulationReserved;
  }
  EnumQRVPopulationStrategy lStrategy = QrvPopulationDoNotCopy;
  hr = mpStrategist->Ask(lpReference, iInternal ? VARIANT_TRUE : VARIANT_FALSE, &lStrategy);
  if (lpReference != nullptr) lpReference->Release();
  if (FAILED(hr)) {
    mErrorCode = hr;
    return QrvPopulationDoNotCopy;
  }
  return lStrategy;
}

HRESULT PopulationContextIQRVStrategist::get_Strategist(KCOMShared::CQRVPopulationStrategist** oppStrategist) {
  if (oppStrategist != nullptr) *oppStrategist = nullptr;
  return S_FALSE;
}

HRESULT PopulationContextIQRVStrategist::GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* opApproach) {
  if (opApproach != nullptr) *opApproach = QRVKeyGenerationApproachReserved;
  return S_FALSE;
}

HRESULT PopulationContextIQRVStrategist::GetNodeIdentifier(const wchar_t*, KBase::String&) { return S_FALSE; }
