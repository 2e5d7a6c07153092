// The state halves' share of a populate: the stand-alone state half copies
// its own fields, the embedded one has none; the pending embedded objects go
// to the container's embedded folder. Ownership by an object context of an
// embedded object is refused: only containers are owned.
#include "KDataType/Binary.h"
#include "QRVComments/QRVComments.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVUser/ObjectSecurity.h"

namespace {

// The stand-alone state half a copy reads: the source's own, or its
// container's when the source object is embedded. Null when the source has
// no stand-alone state half of this kind.
CQRVObjectNormal* hSourceNormal(CQRVObjectBase* ipSource) {
  if (ipSource == nullptr) return nullptr;
  CQRVObjectBase* lpBase = ipSource;
  if (auto* lpEmbedded = dynamic_cast<CQRVObjectEmbedded*>(ipSource)) {
    if (lpEmbedded->mContainer == nullptr) return nullptr;
    lpBase = lpEmbedded->mContainer->GetStandAlone()->GetObjectBase();
  }
  return dynamic_cast<CQRVObjectNormal*>(lpBase);
}

bool Copies(int iFlags, int iSourceState, int iPart) {
  return (iFlags & iPart) != 0 && (iSourceState & iPart) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stand-alone state half

HRESULT CQRVObjectNormal::LeanObjectPopulate(PopulationContext& irContext, CQRVObjectBase* ipSource,
                                             EnumQRVSourceFlags iFlags) {
  CQRVObjectNormal* lpSource = hSourceNormal(ipSource);
  if (lpSource == nullptr || lpSource == this || ipSource->mObject == nullptr) return S_OK;
  // The parts loaded are those of the source object, embedded or not.
  const int lSourceState = ipSource->mObject->GetState();
  HRESULT hr = S_OK;

  if ((iFlags & QrvSourceCopyIdentical) != 0 && ipSource->mObject->getID() == mObject->getID() &&
      Copies(iFlags, lSourceState, QrvSourceBrowser)) {
    mSubType = lpSource->mSubType;
    mExtendedType = lpSource->mExtendedType;
    mVersionID = lpSource->mVersionID;
    mOwnerID = lpSource->mOwnerID;
    mParentID = lpSource->mParentID;
    mDestinationFolderID = lpSource->mDestinationFolderID;
    mPrimaryLocale = lpSource->mPrimaryLocale;
    mIsManaged = lpSource->mIsManaged;
    mCreationTime = lpSource->mCreationTime;
    mModificationTime = lpSource->mModificationTime;
    if (mChangeJournalCommentsPtr != nullptr && lpSource->mChangeJournalCommentsPtr != nullptr) {
      HRESULT lResult = S_OK;
      mChangeJournalCommentsPtr->Populate(lResult, irContext, lpSource->mChangeJournalCommentsPtr);
      if (FAILED(lResult)) return lResult;
    }
  }

  if (Copies(iFlags, lSourceState, QrvSourceBrowser)) {
    mIsHidden = lpSource->mIsHidden;
    mAbbreviation.assign(lpSource->mAbbreviation.data(), lpSource->mAbbreviation.size());
    mIconPath.assign(lpSource->mIconPath.data(), lpSource->mIconPath.size());
    if (lpSource->mThumbnailPtr != nullptr) {
      if (mThumbnailPtr != nullptr) {
        mThumbnailPtr->Assign(lpSource->mThumbnailPtr->GetData(), lpSource->mThumbnailPtr->GetSize());
      } else {
        mThumbnailPtr =
            new KDataType::Binary(lpSource->mThumbnailPtr->GetData(), lpSource->mThumbnailPtr->GetSize());
      }
    } else {
      delete mThumbnailPtr;
      mThumbnailPtr = nullptr;
    }
    mViewMedia = lpSource->mViewMedia;
  }

  if (Copies(iFlags, lSourceState, QrvSourceSecurity) && mSecurityPtr != nullptr &&
      lpSource->mSecurityPtr != nullptr) {
    HRESULT lResult = S_OK;
    mSecurityPtr->Populate(lResult, irContext, lpSource->mSecurityPtr);
    if (FAILED(lResult)) return lResult;
  }

  if (Copies(iFlags, lSourceState, QrvSourceDefn)) {
    // The members come back through the embedded copy.
    if (mEmbeddedFolderPtr != nullptr) {
      hr = mEmbeddedFolderPtr->ForceClear();
      if (FAILED(hr)) return hr;
    }
    for (int i = 0; i < 3; ++i) mRequiredVersion[i] = lpSource->mRequiredVersion[i];
    mObject->SetState(mObject->GetState() | QrvStateDependentsLoaded | QrvStateDependentsDirty);
  }

  if (Copies(iFlags, lSourceState, QrvSourceComments) && mCommentsPtr != nullptr) {
    mCommentsPtr->Populate(lpSource->mCommentsPtr);
  }
  return hr;
}

HRESULT CQRVObjectNormal::hPopulateEmbedded(PopulationContext* ipContext) {
  if (ipContext == nullptr) return E_INVALIDARG;
  if (!ipContext->HasEmbeddedToCopy()) return S_OK;
  if (mEmbeddedFolderPtr == nullptr) return E_UNEXPECTED;
  return mEmbeddedFolderPtr->hPopulateEmbedded(ipContext);
}

// ---------------------------------------------------------------------------
// Embedded state half

HRESULT CQRVObjectEmbedded::LeanObjectPopulate(PopulationContext&, CQRVObjectBase*, EnumQRVSourceFlags) {
  // Everything an embedded object keeps lives in the object itself.
  return S_OK;
}

HRESULT CQRVObjectEmbedded::hPopulateEmbedded(PopulationContext* ipContext) {
  if (mContainer == nullptr) return E_UNEXPECTED;
  return mContainer->GetObjectBase()->hPopulateEmbedded(ipContext);
}

HRESULT CQRVObjectEmbedded::MakeOwned(ICQRVObjectContextMemberServices*) {
  return QRVObjectErrors::Report(IID_IQRVObjectInfo, E_NOTIMPL, "E_NOTIMPL",
                                 L"Only containers can be made into owned objects");
}
