#include "QRVObject/ReferenceReplacement.h"

#include "KHolder/Context.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectInfo.h"

using KCOMShared::CQRVReferenceKey;

namespace {
constexpr HRESULT kWrongType = QRV_HR(0x80041107);
constexpr int kSubTypeAttributeDerived = 3077;
constexpr int kSubTypeConsolidationDerived = 12033;

bool hKeyLess(const CQRVReferenceKey& irLeft, const CQRVReferenceKey& irRight) { return irLeft.Compare(irRight) < 0; }

HRESULT hReportWrongType(EnumQRVObjectType iVisited, EnumQRVObjectType iReplacement) {
  const std::wstring lVisited = Type2String(iVisited, 0);
  const std::wstring lReplacement = Type2String(iReplacement, 0);
  return QRVObjectErrors::Report(IID_IQRVObjectInfo, kWrongType, "OBJSVR_E_OBJECT_COPY_WRONGTYPE", lVisited.c_str(),
                                 lReplacement.c_str());
}

// The replacement a caller answered: S_FALSE when it changes nothing.
HRESULT hReadReplacement(ICQRVObjectReference* ipVisited, ICQRVObjectReference* ipReplacement,
                         const CQRVReferenceKey& irVisitedKey, CQRVReferenceKey& orReplacement) {
  if (ipReplacement == nullptr || ipReplacement == ipVisited) return S_FALSE;
  const HRESULT hr = KCOMShared::AssignReference(orReplacement, ipReplacement);
  if (FAILED(hr)) return hr;
  if (orReplacement.Compare(irVisitedKey) == 0) return S_FALSE;
  if (orReplacement.mType != QrvTypeReserved && orReplacement.mType != irVisitedKey.mType)
    return hReportWrongType(irVisitedKey.mType, orReplacement.mType);
  return S_OK;
}

// A member of a document that is a metric counts as a derived object.
bool hIsDerivedMember(CQRVObjectInfo* ipMember, CQRVObjectInfo* ipContainer) {
  const EnumQRVObjectType lType = ipMember->getType();
  return ipContainer != nullptr && ipContainer->getType() == QrvTypeDocumentDefinition &&
         (lType == QrvTypeMetric || lType == QrvTypeAggMetric);
}
}  // namespace

// ---------------------------------------------------------------------------

ObjectReferenceAccumulator::ObjectReferenceAccumulator(KHolder::Context* ipContext,
                                                       EnumQRVReferenceQualities iQualities,
                                                       KCOMShared::CQRVReferenceKeySet& irSet, bool iTargetContainer)
    : LeanReferenceVisitor(ipContext, iQualities), mSet(irSet), mTargetContainer(iTargetContainer) {
  ValidateQualities();
}

VisitCode ObjectReferenceAccumulator::VisitInternal(CQRVReferenceKey& irKey, StructQRVObjectReference*) {
  if (mTargetContainer) {
    CQRVReferenceKey lContainer;
    lContainer.AssignContainer(irKey);
    mSet.Add(lContainer);
  } else {
    mSet.Add(irKey);
  }
  return VISIT_CONTINUE;
}

// ---------------------------------------------------------------------------

TreeObjectReplaceReference::TreeObjectReplaceReference(KHolder::Context* ipContext,
                                                       EnumQRVReferenceQualities iQualities)
    : LeanReferenceVisitor(ipContext, iQualities), mMap(&hKeyLess) {
  ValidateQualities();
}

void TreeObjectReplaceReference::Add(const CQRVReferenceKey& irKey, const CQRVReferenceKey& irReplacement) {
  mMap.insert_or_assign(irKey, mReplacementKeys.Add(irReplacement));
}

HRESULT TreeObjectReplaceReference::PopulateMap(KCOMShared::CQRVReferenceKeySet& irKeys, ICQRVVisitReference* ipVisitor,
                                                EnumQRVReferenceQualities iQualities) {
  if (ipVisitor == nullptr) return E_INVALIDARG;
  const bool lReplace = (iQualities & QrvReferenceReplace) != 0;
  for (const CQRVReferenceKey& lKey : irKeys) {
    ICQRVObjectReference* lpReference = nullptr;
    HRESULT hr = KCOMShared::CreateObjectReference(lKey, &lpReference);
    if (FAILED(hr)) return hr;
    if (!lReplace) {
      hr = ipVisitor->Visit(lpReference, nullptr);
      lpReference->Release();
      if (FAILED(hr)) return hr;
      continue;
    }
    ICQRVObjectReference* lpReplacement = nullptr;
    hr = ipVisitor->Visit(lpReference, &lpReplacement);
    CQRVReferenceKey lReplacement;
    if (SUCCEEDED(hr)) hr = hReadReplacement(lpReference, lpReplacement, lKey, lReplacement);
    if (lpReplacement != nullptr) lpReplacement->Release();
    lpReference->Release();
    if (FAILED(hr)) return hr;
    if (hr == S_OK) Add(lKey, lReplacement);
  }
  return S_OK;
}

VisitCode TreeObjectReplaceReference::VisitInternal(CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) {
  const auto lFound = mMap.find(irKey);
  if (lFound == mMap.end()) return VISIT_CONTINUE;
  if (opNew != nullptr) *opNew = lFound->second;
  if (mpContext != nullptr) mpContext->HolderContextMakeDirty(QrvStateDirty);
  return VISIT_CHANGE;
}

// ---------------------------------------------------------------------------

TreeObjectReplaceReferenceScoped::TreeObjectReplaceReferenceScoped(KHolder::Context* ipContext,
                                                                   ICQRVVisitReferenceScoped* ipSink,
                                                                   EnumQRVReferenceQualities iQualities,
                                                                   CQRVEmbeddedFolder* ipEmbeddedFolder)
    : LeanReferenceVisitor(ipContext, iQualities),
      mpSink(ipSink),
      mpEmbeddedFolder(ipEmbeddedFolder),
      mActualQualities(iQualities) {
  ValidateQualities();
}

VisitCode TreeObjectReplaceReferenceScoped::VisitInternal(CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) {
  if (FAILED(mResult)) return VISIT_ABORT;
  const bool lInternalEmbedded = irKey.IsEmbedded() && !irKey.IsExternal(mpContext);
  const bool lEmbeddingAccepted = (mActualQualities & QrvReferenceInternalEmbedded) != 0 || !lInternalEmbedded;
  const int lStrength = mActualQualities & (QrvReferenceStrong | QrvReferenceWeak);
  bool lStrengthAccepted = true;
  if (lStrength == QrvReferenceStrong || lStrength == QrvReferenceWeak)
    lStrengthAccepted = irKey.IsWeak(mpContext) ? lStrength == QrvReferenceWeak : lStrength == QrvReferenceStrong;
  // The key as visited: the descent below follows it, not its replacement.
  const GUID lVisitedID = irKey.mID;

  VisitCode lAnswer = VISIT_CONTINUE;
  if (mpEmbeddedFolder != nullptr && (!lEmbeddingAccepted || !lStrengthAccepted)) {
    if (mStartingScope) {
      mStartingScope = false;
      mInPrunedScope = true;
      return VISIT_PRUNE;
    }
  } else {
    ICQRVObjectReference* lpReference = nullptr;
    HRESULT hr = KCOMShared::CreateObjectReference(irKey, &lpReference);
    if (FAILED(hr)) return hFail(hr);
    ICQRVObjectReference* lpReplacement = nullptr;
    if (mStartingScope) {
      mStartingScope = false;
      hr = mpSink->VisitScopeStart(lpReference, &lpReplacement);
    } else {
      hr = mpSink->Visit(lpReference, &lpReplacement);
    }
    mResult = hr;
    CQRVReferenceKey lReplacement;
    if (SUCCEEDED(hr)) hr = hReadReplacement(lpReference, lpReplacement, irKey, lReplacement);
    if (lpReplacement != nullptr) lpReplacement->Release();
    lpReference->Release();
    if (FAILED(hr)) return hFail(hr);
    if (hr == S_OK) {
      if (opNew != nullptr) *opNew = lReplacement;
      ICQRVObjectInfo* lpGovernor = nullptr;
      hr = mpContext != nullptr ? mpContext->HolderContextGetGovernor(&lpGovernor) : E_UNEXPECTED;
      EnumQRVSubTypes lSubType = static_cast<EnumQRVSubTypes>(0);
      if (SUCCEEDED(hr) && lpGovernor != nullptr) hr = lpGovernor->get_SubTypeNS(&lSubType);
      if (lpGovernor != nullptr) lpGovernor->Release();
      if (FAILED(hr)) return hFail(hr);
      if (lSubType == kSubTypeAttributeDerived || lSubType == kSubTypeConsolidationDerived)
        mInDerivedObjectRecursion = true;
      const int lOptions = GetReconciliationOptions();
      const bool lRemove = lReplacement.mType == QrvTypeReserved;
      bool lApply = true;
      if (mInDerivedObjectRecursion) {
        if ((lOptions & QrvReconciliationIgnoreDerivedObjects) != 0) lApply = false;
        if (lRemove && (lOptions & QrvReconciliationIgnoreRemoveWithinDerivedObjects) != 0) lApply = false;
      }
      if (lApply) {
        lAnswer = lRemove ? VISIT_REMOVE : VISIT_CHANGE;
        mpContext->HolderContextMakeDirty(QrvStateDirty);
      }
    }
    if (mpEmbeddedFolder == nullptr) return lAnswer;
  }

  if (lInternalEmbedded && mScopeDepth > 0 && mVisitedEmbeddedSet.insert(lVisitedID).second) {
    for (CQRVObjectInfo* lpMember : mpEmbeddedFolder->GetMembers()) {
      if (lpMember == nullptr || lpMember->getID() != lVisitedID) continue;
      if (hVisitMember(lpMember) == VISIT_ABORT) return VISIT_ABORT;
      break;
    }
  }
  return lAnswer;
}

VisitCode TreeObjectReplaceReferenceScoped::hVisitMember(CQRVObjectInfo* ipMember) {
  const bool lSaved = mInDerivedObjectRecursion;
  if (hIsDerivedMember(ipMember, mpEmbeddedFolder->GetGovernor()->GetInfo())) mInDerivedObjectRecursion = true;
  KHolder::Context* lpSaved = mpContext;
  // The member's own references are judged against the member.
  mpContext = ipMember;
  const int lCode = ipMember->VisitReferences(*this);
  mpContext = lpSaved;
  mInDerivedObjectRecursion = lSaved;
  return lCode == VISIT_ABORT || FAILED(mResult) ? VISIT_ABORT : VISIT_CONTINUE;
}

bool TreeObjectReplaceReferenceScoped::OpenScope() {
  mStartingScope = true;
  mInPrunedScope = false;
  ++mScopeDepth;
  return true;
}

void TreeObjectReplaceReferenceScoped::CloseScope() {
  if (mStartingScope) {
    mStartingScope = false;
  } else if (mInPrunedScope) {
    mInPrunedScope = false;
  } else {
    mResult = mpSink->EndScope();
  }
  --mScopeDepth;
}

VisitCode TreeObjectReplaceReferenceScoped::IterateEmbedded() {
  if (mpEmbeddedFolder == nullptr) return VISIT_CONTINUE;
  for (CQRVObjectInfo* lpMember : mpEmbeddedFolder->GetMembers()) {
    if (lpMember == nullptr || !mVisitedEmbeddedSet.insert(lpMember->getID()).second) continue;
    if (hVisitMember(lpMember) == VISIT_ABORT) return VISIT_ABORT;
  }
  return VISIT_CONTINUE;
}

// ---------------------------------------------------------------------------

VisitCode RemoveReferenceVisitor::VisitInternal(CQRVReferenceKey& irKey, StructQRVObjectReference*) {
  if (mTargetKey.IsEmbedded()) return irKey.Compare(mTargetKey) == 0 ? VISIT_REMOVE : VISIT_CONTINUE;
  CQRVReferenceKey lContainer;
  lContainer.AssignContainer(irKey);
  // The qualities and project do not name the object.
  return lContainer.mID == mTargetKey.mID && lContainer.mType == mTargetKey.mType ? VISIT_REMOVE : VISIT_CONTINUE;
}

// ---------------------------------------------------------------------------

MakeConsistentIDVisitor::MakeConsistentIDVisitor(KHolder::Context* ipContext)
    : LeanReferenceVisitor(ipContext, 0) {
  ValidateQualities();
}

VisitCode MakeConsistentIDVisitor::VisitInternal(CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) {
  if (irKey.mID != GUID_NULL && irKey.mType == QrvTypeReserved) return VISIT_REMOVE;
  StructQRVObjectReference lResult = irKey;

  // The object whose definition holds the reference: the governor, or for an
  // embedded governor the object that embeds it.
  ICQRVObjectInfo* lpGovernor = nullptr;
  if (mpContext == nullptr || FAILED(mpContext->HolderContextGetGovernor(&lpGovernor)) || lpGovernor == nullptr)
    return VISIT_CONTINUE;
  CQRVObjectInfo* lpContainer = hObjectInfoFromInterface(lpGovernor);
  ICQRVObjectInfo* lpEmbedding = nullptr;
  if (lpContainer->IsEmbedded() && SUCCEEDED(lpGovernor->get_Container(&lpEmbedding)) && lpEmbedding != nullptr)
    lpContainer = hObjectInfoFromInterface(lpEmbedding);

  bool lChanged = false;
  GUID lContainerProject = GUID_NULL;
  static_cast<ICQRVObjectInfo*>(lpContainer)->get_ProjectID(&lContainerProject);
  if (lResult.mProjectID != GUID_NULL) {
    if (lResult.mProjectID != gID_Configuration && lResult.mProjectID != lContainerProject) {
      lResult.mProjectID = lContainerProject;
      lChanged = true;
    }
  } else {
    lResult.mProjectID =
        KCOMShared::ObjectLevelFromType(lResult.mType) == KCOMShared::QrvObjectLevelConfiguration
            ? gID_Configuration
            : lContainerProject;
    lChanged = lResult.mProjectID != GUID_NULL;
  }

  if (lResult.mContainerID == GUID_NULL && (lpContainer->GetState() & QrvStateDefnLoaded) != 0) {
    ICQRVEmbeddedFolder* lpFolder = nullptr;
    ICQRVObjectInfo* lpMember = nullptr;
    if (SUCCEEDED(static_cast<ICQRVObjectInfo*>(lpContainer)->get_Embedded(&lpFolder)) && lpFolder != nullptr) {
      // A prompt is also found by its relative id.
      GUID lID = lResult.mID;
      lpFolder->FindObjectEx(&lID, lResult.mType, lResult.mType == QrvTypePrompt ? VARIANT_TRUE : VARIANT_FALSE,
                             &lpMember);
      lpFolder->Release();
    }
    if (lpMember != nullptr) {
      GUID lMemberID = GUID_NULL;
      if (SUCCEEDED(lpMember->get_ID(&lMemberID)) && lMemberID != lResult.mID) lResult.mID = lMemberID;
      lpMember->Release();
      lResult.mContainerID = lpContainer->getID();
      lResult.mContainerType = lpContainer->getType();
      lChanged = true;
    }
  }
  if (lpEmbedding != nullptr) lpEmbedding->Release();
  lpGovernor->Release();
  if (!lChanged) return VISIT_CONTINUE;
  if (opNew != nullptr) *opNew = lResult;
  return VISIT_CHANGE;
}
