// How every translated string of an object is reached (the lean walk used
// inside the system and the public walk of a caller's visitor), the keys that
// name a string inside its object, and the maintenance of translations that
// runs on the walk: migration between locales, cleaning and merging.
#include <cwchar>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KBase/Message.h"
#include "KRegistry/KRegistry.h"
#include "KResource/Language.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/ObjectModel.h"
#include "LeanHolders/ObjectServerServices.h"
#include "QRVIncludes/ICQRVCollection.h"
#include "QRVIncludes/MultilingualStringWalk.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVMultilingualString/QRVMultilingualString.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVObject/ReferenceReplacement.h"
#include "QRVSource/ObjectServer.h"

namespace {

const HRESULT QRVCOM_E_INVALID_MULTILINGUAL_STRING_KEY = QRV_HR(0x80041E6E);
const HRESULT MDSVR_E_NO_ID = QRV_HR(0x8004140B);
const HRESULT QRVCOM_E_NO_LOCALE_ID = QRV_HR(0x8004245A);

constexpr int kPartBits = 0x7F;
constexpr int kAllContainer = QrvMultilingualStringAllContainer;
constexpr int kRightRead = 4;
constexpr int kRightWrite = 8;

typedef KBase::ExceptionImpl<ObjectServerDisconnectedException> Disconnected;

EnumQRVMultilingualStringQualities hQ(int iQualities) {
  return static_cast<EnumQRVMultilingualStringQualities>(iQualities);
}

// The qualities of a walk for the object itself (e) and for its state half (t).
struct WalkQualities {
  int mOwn;
  int mState;
};

WalkQualities hWalkQualities(CQRVObjectInfo* ipObject, int iQualities) {
  const bool lEmbedded = ipObject->IsEmbedded();
  if (iQualities == QrvMultilingualStringInLoadedParts) {
    if (lEmbedded) return {0, QrvMultilingualStringInLoadedParts};
    const int lState = ipObject->GetState();
    int lOwn = lState & kPartBits;
    if ((lState & QrvStateDefnLoaded) != 0) lOwn |= kAllContainer;
    return {lOwn, QrvMultilingualStringInEmbeddedObjects};
  }
  if ((iQualities & QrvMultilingualStringInDefinition) != 0 && !lEmbedded)
    return {iQualities | kAllContainer, QrvMultilingualStringInEmbeddedObjects};
  return {iQualities, iQualities};
}

// A walk that only hands over to the state half: the embedded objects of a
// stand-alone object, or the container of an embedded one.
bool hStateHalfOnly(CQRVObjectInfo* ipObject, int iOwn) {
  return ipObject->IsEmbedded() ? (iOwn & kAllContainer) != 0 : (iOwn & kAllContainer) == QrvMultilingualStringInEmbeddedObjects;
}

// The governing first-class object of a holder context, with one reference.
HRESULT hGovernor(KHolder::Context* ipContext, ICQRVObjectInfo** oppGovernor) {
  *oppGovernor = nullptr;
  if (ipContext == nullptr) return E_INVALIDARG;
  const HRESULT hr = ipContext->HolderContextGetGovernor(oppGovernor);
  if (FAILED(hr)) return hr;
  return *oppGovernor != nullptr ? S_OK : E_UNEXPECTED;
}

// A string object bound to the holder, with one reference for the caller.
HRESULT hNewString(ICQRVObjectInfo* ipObject, KHolder::Context* ipContext, LeanMultilingualString* ipString,
                   ICQRVMultilingualString** oppString) {
  *oppString = nullptr;
  CComObject<CQRVMultilingualString>* lpString = nullptr;
  HRESULT hr = CComObject<CQRVMultilingualString>::CreateInstance(&lpString);
  if (FAILED(hr)) return hr;
  if (lpString == nullptr) return E_OUTOFMEMORY;
  lpString->AddRef();
  hr = lpString->Init(ipObject, ipContext, ipString);
  if (SUCCEEDED(hr))
    hr = lpString->QueryInterface(IID_ICQRVMultilingualString, reinterpret_cast<void**>(oppString));
  lpString->Release();
  return hr;
}

ICQRVObjectInfo* hFace(CQRVObjectInfo* ipObject) { return static_cast<ICQRVObjectInfo*>(ipObject); }

// A BSTR that frees itself.
class ScopedBSTR {
 public:
  ScopedBSTR() = default;
  explicit ScopedBSTR(const wchar_t* ipText) : mText(SysAllocString(ipText != nullptr ? ipText : L"")) {}
  ~ScopedBSTR() { SysFreeString(mText); }
  ScopedBSTR(const ScopedBSTR&) = delete;
  ScopedBSTR& operator=(const ScopedBSTR&) = delete;
  BSTR* operator&() {
    SysFreeString(mText);
    mText = nullptr;
    return &mText;
  }
  BSTR get() const { return mText; }
  const wchar_t* text() const { return mText != nullptr ? mText : L""; }
  bool empty() const { return mText == nullptr || *mText == L'\0'; }

 private:
  BSTR mText = nullptr;
};

// The member of the collection with the id, with one reference; null when none.
HRESULT hFindInCollection(ICQRVCollection* ipCollection, const GUID& irID, ICQRVObjectInfo** oppObject) {
  *oppObject = nullptr;
  int lCount = 0;
  HRESULT hr = ipCollection->Count(&lCount);
  if (FAILED(hr)) return hr;
  for (int i = 1; i <= lCount; ++i) {
    CComPtr<IUnknown> lItemPtr;
    if (FAILED(hr = ipCollection->Item(i, &lItemPtr.p))) return hr;
    CComPtr<ICQRVObjectInfo> lObjectPtr;
    if (lItemPtr == nullptr ||
        FAILED(lItemPtr->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lObjectPtr.p))) ||
        lObjectPtr == nullptr)
      continue;
    GUID lID = GUID_NULL;
    if (SUCCEEDED(lObjectPtr->get_ID(&lID)) && InlineIsEqualGUID(lID, irID)) {
      *oppObject = lObjectPtr.Detach();
      return S_OK;
    }
  }
  return S_OK;
}

// ---------------------------------------------------------------------------
// Visitors of the walk

// Writes into every string the positional and semantic path from the object.
class MultilingualStringKeyGenerator final : public LeanUniversalVisitor {
 public:
  VisitCode BeginVisitStructure(int iIndex, KHolder::Context*, KGenerics::SemanticTag iTag) override {
    hBegin(iIndex, iTag);
    return VISIT_CONTINUE;
  }
  VisitCode EndVisitStructure(int iIndex, KHolder::Context*, KGenerics::SemanticTag iTag) override {
    hEnd(iIndex, iTag);
    return VISIT_CONTINUE;
  }
  VisitCode BeginVisitCollection(int iIndex) override {
    hBegin(iIndex, KGenerics::TAG_COLLECTION);
    return VISIT_CONTINUE;
  }
  VisitCode EndVisitCollection(int iIndex) override {
    hEnd(iIndex, KGenerics::TAG_COLLECTION);
    return VISIT_CONTINUE;
  }
  VisitCode VisitMultilingual(int iIndex, LeanMultilingualString* ipString, KBase::Buffer* ipBuffer) override {
    if (ipString == nullptr) return VISIT_CONTINUE;
    mKey.push_back(iIndex);
    mSemanticKey.push_back(KGenerics::TAG_MULTILINGUAL_STRING);
    ipString->InitializeKeys(mKey, mSemanticKey, ipBuffer);
    mKey.pop_back();
    mSemanticKey.pop_back();
    return VISIT_CONTINUE;
  }

 private:
  void hBegin(int iIndex, KGenerics::SemanticTag iTag) {
    if (iIndex >= 0) {
      mKey.push_back(iIndex);
      mSemanticKey.push_back(iTag);
    } else if (!mSemanticKey.empty()) {
      mSemanticKey.back() = iTag;
    }
  }
  void hEnd(int iIndex, KGenerics::SemanticTag iTag) {
    if (iIndex >= 0) {
      if (!mKey.empty()) mKey.pop_back();
      if (!mSemanticKey.empty()) mSemanticKey.pop_back();
    } else if (!mSemanticKey.empty()) {
      mSemanticKey.back() = iTag;
    }
  }

  std::vector<int> mKey;
  std::vector<int> mSemanticKey;
};

// Finds the string whose positional key equals the one sought.
class MultilingualStringKeyFinder final : public LeanUniversalVisitor {
 public:
  explicit MultilingualStringKeyFinder(const std::vector<int>& irKey) : mrKey(irKey) {}
  VisitCode BeginVisitStructure(int, KHolder::Context* ipContext, KGenerics::SemanticTag) override {
    mpContext = ipContext;
    return VISIT_CONTINUE;
  }
  VisitCode VisitMultilingual(int, LeanMultilingualString* ipString, KBase::Buffer*) override {
    if (ipString == nullptr || mpString != nullptr) return VISIT_CONTINUE;
    if (ipString->GetKey() == nullptr && mpContext != nullptr) {
      ICQRVObjectInfo* lpGovernor = nullptr;
      if (SUCCEEDED(hGovernor(mpContext, &lpGovernor))) {
        if (CQRVObjectInfo* lpInfo = hObjectInfoFromInterface(lpGovernor)) lpInfo->InitializeMultilingualStringKeys();
        lpGovernor->Release();
      }
    }
    const LeanMultilingualString::KeyVector* lpKey = ipString->GetKey();
    if (lpKey == nullptr || lpKey->size() != mrKey.size() || !std::equal(lpKey->begin(), lpKey->end(), mrKey.begin()))
      return VISIT_CONTINUE;
    mpString = ipString;
    return VISIT_PRUNE;
  }

  const std::vector<int>& mrKey;
  KHolder::Context* mpContext = nullptr;
  LeanMultilingualString* mpString = nullptr;
};

// Hands every string to a caller's visitor as a string object.
class MultilingualStringIterator final : public LeanUniversalVisitor {
 public:
  MultilingualStringIterator(CQRVObjectInfo* ipObjectInfo, IQRVVisitMultilingualString* ipVisitor)
      : mpObjectInfo(ipObjectInfo), mVisitorPtr(ipVisitor) {}
  VisitCode VisitMultilingual(int, LeanMultilingualString* ipString, KBase::Buffer*) override {
    if (ipString == nullptr) return VISIT_CONTINUE;
    ICQRVMultilingualString* lpString = nullptr;
    if (FAILED(hNewString(hFace(mpObjectInfo), mpObjectInfo, ipString, &lpString)) || lpString == nullptr)
      return VISIT_CONTINUE;
    IQRVMultilingualString* lpPublic = nullptr;
    if (SUCCEEDED(lpString->QueryInterface(IID_IQRVMultilingualString, reinterpret_cast<void**>(&lpPublic))) &&
        lpPublic != nullptr) {
      mVisitorPtr->Visit(lpPublic);
      lpPublic->Release();
    }
    lpString->Release();
    return VISIT_CONTINUE;
  }

 private:
  CQRVObjectInfo* mpObjectInfo;
  CComPtr<IQRVVisitMultilingualString> mVisitorPtr;
};

// Copies the text of one locale into another on the strings the mode picks.
class MigrateTranslationsVisitor final : public LeanUniversalVisitor {
 public:
  MigrateTranslationsVisitor(CQRVObjectInfo* ipObjectInfo, int iSourceLocale, int iDestinationLocale,
                             EnumQRVTranslationMigrationMode iMode)
      : mpObjectInfo(ipObjectInfo),
        mSourceLocale(iSourceLocale),
        mDestinationLocale(iDestinationLocale),
        mMigrationMode(iMode) {}
  VisitCode VisitMultilingual(int, LeanMultilingualString* ipString, KBase::Buffer* ipBuffer) override {
    if (ipString == nullptr) return VISIT_CONTINUE;
    try {
      bool lSkip = true;
      switch (mMigrationMode) {
        case QrvTranslationMigrateIfMissingAndExists:
          lSkip = ipString->HasTranslation(mpObjectInfo, mDestinationLocale) ||
                  !ipString->HasTranslation(mpObjectInfo, mSourceLocale);
          break;
        case QrvTranslationMigrateIfExists:
          lSkip = !ipString->HasTranslation(mpObjectInfo, mSourceLocale);
          break;
        case QrvTranslationMigrateAlways:
          lSkip = false;
          break;
      }
      if (lSkip) return VISIT_CONTINUE;
      // A copy: the store may replace the very entry the text came from.
      const std::wstring lText(ipString->GetTranslation(mpObjectInfo, mSourceLocale).c_str());
      ipString->SetTranslation(mpObjectInfo, mDestinationLocale, lText.c_str(), ipBuffer);
    } catch (const Disconnected&) {
    }
    return VISIT_CONTINUE;
  }

 private:
  CQRVObjectInfo* mpObjectInfo;
  int mSourceLocale;
  int mDestinationLocale;
  EnumQRVTranslationMigrationMode mMigrationMode;
};

// Fills the project's locales from base locales of the same language.
class MigrateTranslationsFromBaseLocalesVisitor final : public LeanUniversalVisitor {
 public:
  MigrateTranslationsFromBaseLocalesVisitor(CQRVObjectServer* ipSource, EnumQRVObjectType iType, int iPrimary)
      : mpSource(ipSource), mObjType(iType), mPrimaryLocale(iPrimary) {}
  VisitCode VisitMultilingual(int, LeanMultilingualString* ipString, KBase::Buffer* ipBuffer) override {
    if (ipString == nullptr) return VISIT_CONTINUE;
    // Base locales by language, each language's in ascending order.
    std::multimap<int, int> lBases;
    for (const auto& lrEntry : ipString->GetTranslations()) {
      if (lrEntry.first < 0) continue;
      if (lrEntry.first == QrvLocaleReserved) break;
      if (lrEntry.first == (lrEntry.first & QrvLocaleBaseLocaleIDMask))
        lBases.emplace(lrEntry.first & QrvLocaleLanguageIDMask, lrEntry.first);
    }
    int lLocale = QrvLocaleReserved;
    while (mpSource->mMetadataLocales.Next(lLocale)) {
      if (ipString->HasTranslationNV(lLocale)) continue;
      if (mObjType == QrvTypeShortcut && lLocale == mPrimaryLocale) continue;
      const auto [lFirst, lEnd] = lBases.equal_range(lLocale & QrvLocaleLanguageIDMask);
      if (lFirst == lEnd) continue;
      int lBase = lFirst->second;
      for (auto lEntry = lFirst; lEntry != lEnd; ++lEntry)
        if (lEntry->second == (lLocale & QrvLocaleBaseLocaleIDMask)) lBase = lEntry->second;
      const std::wstring lText(ipString->GetTranslationNV(lBase).c_str());
      if (!lText.empty()) ipString->SetTranslationNV(lLocale, lText.c_str(), ipBuffer);
    }
    return VISIT_CONTINUE;
  }

 private:
  CQRVObjectServer* mpSource;
  EnumQRVObjectType mObjType;
  int mPrimaryLocale;
};

class RemoveUnsupportedTranslationsVisitor final : public LeanUniversalVisitor {
 public:
  explicit RemoveUnsupportedTranslationsVisitor(CQRVObjectInfo* ipObjectInfo) : mpObjectInfo(ipObjectInfo) {}
  VisitCode VisitMultilingual(int, LeanMultilingualString* ipString, KBase::Buffer* ipBuffer) override {
    if (ipString == nullptr) return VISIT_CONTINUE;
    try {
      ipString->RemoveUnsupportedTranslations(mpObjectInfo, ipBuffer);
    } catch (const Disconnected&) {
    }
    return VISIT_CONTINUE;
  }

 private:
  CQRVObjectInfo* mpObjectInfo;
};

class MultilingualStringNonPrimaryLocaleCleaner final : public LeanUniversalVisitor {
 public:
  VisitCode BeginVisitStructure(int, KHolder::Context* ipContext, KGenerics::SemanticTag) override {
    mpContext = ipContext;
    return VISIT_CONTINUE;
  }
  VisitCode VisitMultilingual(int, LeanMultilingualString* ipString, KBase::Buffer* ipBuffer) override {
    // A context without a governing object skips the string.
    if (ipString != nullptr && mpContext != nullptr) ipString->ClearNonPrimaryTranslations(ipBuffer, mpContext);
    return VISIT_CONTINUE;
  }

 private:
  KHolder::Context* mpContext = nullptr;
};

// Merges into every string of the destination the string of the same key of
// its source object.
class MergeTranslationsVisitor final : public LeanUniversalVisitor {
 public:
  MergeTranslationsVisitor(CQRVObjectInfo* ipObjectInfo, ICQRVObjectInfo* ipSourceObjectInfo,
                           ICQRVCollection* ipExtraSources, int iLocale, EnumQRVMergeTranslations iFlags)
      : mpObjectInfo(ipObjectInfo),
        mpSourceObjectInfo(ipSourceObjectInfo),
        mExtraSourceObjectInfosPtr(ipExtraSources),
        mLocale(iLocale),
        mFlags(iFlags) {}
  VisitCode BeginVisitStructure(int, KHolder::Context* ipContext, KGenerics::SemanticTag) override {
    mpContext = ipContext;
    return VISIT_CONTINUE;
  }
  VisitCode VisitMultilingual(int, LeanMultilingualString* ipString, KBase::Buffer*) override {
    if (ipString == nullptr || mpContext == nullptr) return VISIT_CONTINUE;
    CComPtr<ICQRVObjectInfo> lGovernorPtr;
    if (FAILED(hGovernor(mpContext, &lGovernorPtr.p))) return VISIT_CONTINUE;
    CQRVObjectInfo* lpGovernor = hObjectInfoFromInterface(lGovernorPtr);
    if (lpGovernor == nullptr) return VISIT_CONTINUE;
    CComPtr<ICQRVObjectInfo> lSourcePtr;
    if (!hFindSource(lpGovernor, lSourcePtr)) return VISIT_CONTINUE;
    CQRVObjectInfo* lpSource = hObjectInfoFromInterface(lSourcePtr);
    if (lpSource == nullptr) return VISIT_CONTINUE;
    if (ipString->GetKey() == nullptr) lpGovernor->InitializeMultilingualStringKeys();
    const LeanMultilingualString::KeyVector* lpKey = ipString->GetKey();
    if (lpKey == nullptr) return VISIT_CONTINUE;
    const std::vector<int> lKey(lpKey->begin(), lpKey->end());
    if (LeanMultilingualString* lpSourceString = lpSource->GetMultilingualString(lKey))
      CQRVObjectInfo::MergeMultilingualStrings(ipString, mpContext, lpSourceString, lpSource, mFlags, mLocale,
                                               &mChangeCount);
    return VISIT_CONTINUE;
  }

  int mChangeCount = 0;

 private:
  // The object whose strings the governing object's take their translations
  // from; false when there is none.
  bool hFindSource(CQRVObjectInfo* ipGovernor, CComPtr<ICQRVObjectInfo>& orSource) {
    const GUID& lrID = ipGovernor->getID();
    if (InlineIsEqualGUID(lrID, mpObjectInfo->getID())) {
      orSource = mpSourceObjectInfo;
      return true;
    }
    if ((mFlags & QrvMergeTranslationsEntireObject) != 0 && ipGovernor->IsEmbedded() &&
        InlineIsEqualGUID(ipGovernor->GetStandAlone()->getID(), mpObjectInfo->getID())) {
      CComPtr<ICQRVEmbeddedFolder> lFolderPtr;
      if (FAILED(mpSourceObjectInfo->get_Embedded(&lFolderPtr.p)) || lFolderPtr == nullptr) return false;
      return SUCCEEDED(lFolderPtr->FindObject(lrID, QrvTypeReserved, &orSource.p)) && orSource != nullptr;
    }
    if ((mFlags & QrvMergeTranslationReferencedManagedFirstClassObjects) == 0) return false;
    if (mExtraSourceObjectInfosPtr != nullptr &&
        SUCCEEDED(hFindInCollection(mExtraSourceObjectInfosPtr, lrID, &orSource.p)) && orSource != nullptr) {
      CQRVObjectInfo::hFillEmptyCommentsFromSourceToDest(orSource, hFace(ipGovernor));
      return true;
    }
    orSource.Release();
    CQRVObjectInfo* lpSource = hObjectInfoFromInterface(mpSourceObjectInfo);
    if (lpSource == nullptr) return false;
    GUID lProjectID = GUID_NULL;
    if (FAILED(mpSourceObjectInfo->get_ProjectID(&lProjectID))) return false;
    KCOMShared::CQRVReferenceKey lKey(lrID, ipGovernor->getType(), lProjectID, 0);
    if (FAILED(lpSource->FindReferenceFromObject(&lKey, QrvStateTotalObjectLoaded, &orSource.p)) ||
        orSource == nullptr)
      return false;
    if (orSource->Validate(QrvStateTotalObjectLoaded) == MDSVR_E_NO_ID) {
      orSource.Release();
      return false;
    }
    CQRVObjectInfo::hFillEmptyCommentsFromSourceToDest(orSource, hFace(ipGovernor));
    return true;
  }

  CQRVObjectInfo* mpObjectInfo;
  ICQRVObjectInfo* mpSourceObjectInfo;
  CComPtr<ICQRVCollection> mExtraSourceObjectInfosPtr;
  int mLocale;
  EnumQRVMergeTranslations mFlags;
  KHolder::Context* mpContext = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// The lean walk and the keys

void CQRVObjectInfo::IterateMultilingualStrings(LeanUniversalVisitor& irVisitor,
                                                EnumQRVMultilingualStringQualities iQualities) {
  const WalkQualities lQualities = hWalkQualities(this, iQualities);
  if (hStateHalfOnly(this, lQualities.mOwn)) {
    mInfo->IterateMultilingualStrings(irVisitor, hQ(lQualities.mState));
    return;
  }
  const int lParts = lQualities.mOwn & kPartBits;
  KBase::Buffer* lpBuffer = GetBuffer();
  if (lParts == 0 || (lParts & QrvSourceBrowser) != 0) {
    irVisitor.BeginVisitStructure(1, this, KGenerics::TAG_STRUCTURE_BROWSER);
    irVisitor.VisitMultilingual(0, &mMultilingualName, lpBuffer);
    irVisitor.VisitMultilingual(2, &mMultilingualDescription, lpBuffer);
    irVisitor.EndVisitStructure(0, this, KGenerics::TAG_STRUCTURE_BROWSER);
  }
  if (lParts == 0 || (lParts & QrvSourceDefn) != 0) {
    irVisitor.BeginVisitStructure(0, this, KGenerics::TAG_STRUCTURE_DEFINITION);
    irVisitor.VisitMultilingual(3, &mMultilingualAlias, lpBuffer);
    VisitAll(irVisitor, 0);
    irVisitor.EndVisitStructure(0, this, KGenerics::TAG_STRUCTURE_DEFINITION);
  }
  if (!IsEmbedded() && (lParts == 0 || (lParts & QrvSourceComments) != 0))
    mInfo->IterateMultilingualStrings(irVisitor, QrvMultilingualStringInComments);
  if ((lQualities.mOwn & kAllContainer) != 0) mInfo->IterateMultilingualStrings(irVisitor, hQ(lQualities.mState));
}

void CQRVObjectInfo::InitializeMultilingualStringKeys() {
  MultilingualStringKeyGenerator lGenerator;
  IterateMultilingualStrings(lGenerator, QrvMultilingualStringNoQualities);
}

LeanMultilingualString* CQRVObjectInfo::GetMultilingualString(const std::vector<int>& irKey) {
  MultilingualStringKeyFinder lFinder(irKey);
  IterateMultilingualStrings(lFinder, QrvMultilingualStringNoQualities);
  return lFinder.mpString;
}

int CQRVObjectInfo::StringQualitiesToSourceFlags(EnumQRVMultilingualStringQualities iQualities) {
  if (IsEmbedded()) return 0;
  if (iQualities == QrvMultilingualStringNoQualities) return QrvSourceDefn | QrvSourceBrowser | QrvSourceComments;
  if (iQualities == QrvMultilingualStringInLoadedParts) return mState & kPartBits;
  int lParts = 0;
  if ((iQualities & QrvMultilingualStringInContainerObject) != 0) {
    const int lOwn = iQualities & (QrvSourceDefn | QrvSourceBrowser);
    if ((iQualities & QrvMultilingualStringInComments) != 0)
      lParts = lOwn | QrvSourceComments;
    else
      lParts = lOwn != 0 ? lOwn : (QrvSourceDefn | QrvSourceBrowser | QrvSourceComments);
  }
  if ((iQualities & (QrvMultilingualStringInEmbeddedObjects | QrvMultilingualStringInReferencedManagedFirstClassObjects)) != 0)
    lParts |= QrvSourceDefn;
  return lParts;
}

// The state halves: a stand-alone object walks its comments and its embedded
// objects, an embedded one hands the walk to its container.

KGenerics::VisitCode CQRVObjectNormal::IterateMultilingualStrings(LeanUniversalVisitor& irVisitor,
                                                                  EnumQRVMultilingualStringQualities iQualities) {
  if ((iQualities & (kPartBits | QrvMultilingualStringInEmbeddedObjects)) == 0 ||
      (iQualities & QrvMultilingualStringInComments) != 0) {
    irVisitor.BeginVisitStructure(2, mObject, KGenerics::TAG_STRUCTURE_MULTILINGUAL_COMMENTS);
    irVisitor.BeginVisitStructure(0, mObject, KGenerics::TAG_COLLECTION);
    irVisitor.BeginVisitStructure(0, mObject, KGenerics::TAG_NONE);
    if (mCommentsPtr != nullptr) mCommentsPtr->IterateMultilingualStrings(irVisitor);
    irVisitor.EndVisitStructure(0, mObject, KGenerics::TAG_NONE);
    irVisitor.EndVisitStructure(0, mObject, KGenerics::TAG_COLLECTION);
    irVisitor.EndVisitStructure(2, mObject, KGenerics::TAG_STRUCTURE_MULTILINGUAL_COMMENTS);
  }
  if ((iQualities & QrvMultilingualStringInEmbeddedObjects) != 0 && mEmbeddedFolderPtr != nullptr) {
    const EnumQRVMultilingualStringQualities lMember = hQ(iQualities & ~kAllContainer);
    for (CQRVObjectInfo* lpMember : mEmbeddedFolderPtr->GetMembers())
      if (lpMember != nullptr) lpMember->IterateMultilingualStrings(irVisitor, lMember);
  }
  return KGenerics::VISIT_CONTINUE;
}

HRESULT CQRVObjectNormal::IterateMultilingualStrings(IQRVVisitMultilingualString* ipVisitor,
                                                     EnumQRVMultilingualStringQualities iQualities,
                                                     IQRVCollection* ipObjects) {
  if (ipVisitor == nullptr) return E_INVALIDARG;
  if ((iQualities & QrvMultilingualStringInEmbeddedObjects) == 0 || mEmbeddedFolderPtr == nullptr) return S_OK;
  const EnumQRVMultilingualStringQualities lMember = hQ(iQualities & ~kAllContainer);
  // A copy: a visitor may change the folder.
  const std::vector<CQRVObjectInfo*> lMembers(mEmbeddedFolderPtr->GetMembers().begin(),
                                              mEmbeddedFolderPtr->GetMembers().end());
  for (CQRVObjectInfo* lpMember : lMembers) {
    if (lpMember == nullptr) continue;
    const HRESULT hr =
        static_cast<IQRVGenericData*>(lpMember)->IterateMultilingualStrings(ipVisitor, lMember, ipObjects);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

KGenerics::VisitCode CQRVObjectEmbedded::IterateMultilingualStrings(LeanUniversalVisitor& irVisitor,
                                                                    EnumQRVMultilingualStringQualities iQualities) {
  mContainer->IterateMultilingualStrings(irVisitor, iQualities);
  return KGenerics::VISIT_CONTINUE;
}

HRESULT CQRVObjectEmbedded::IterateMultilingualStrings(IQRVVisitMultilingualString* ipVisitor,
                                                       EnumQRVMultilingualStringQualities iQualities,
                                                       IQRVCollection* ipObjects) {
  if (ipVisitor == nullptr) return E_INVALIDARG;
  return static_cast<IQRVGenericData*>(mContainer)->IterateMultilingualStrings(ipVisitor, iQualities, ipObjects);
}

// ---------------------------------------------------------------------------
// Strings by key

HRESULT CQRVObjectInfo::get_MultilingualString(wchar_t* iKey, ICQRVMultilingualString** oppString) {
  if (oppString == nullptr) return E_POINTER;
  *oppString = nullptr;
  if (iKey == nullptr || std::wcschr(iKey, L':') == nullptr) return E_INVALIDARG;
  // Every piece that ends at a ":" is one element; what follows the last is ignored.
  std::vector<int> lKey;
  for (const wchar_t* lpStart = iKey; const wchar_t* lpEnd = std::wcschr(lpStart, L':'); lpStart = lpEnd + 1)
    lKey.push_back(static_cast<int>(std::wcstol(std::wstring(lpStart, lpEnd).c_str(), nullptr, 10)));
  int lPart = 0;
  switch (lKey.front()) {
    case 0:
      lPart = QrvSourceDefn;
      break;
    case 1:
      lPart = QrvSourceBrowser;
      break;
    case 2:
      lPart = QrvSourceComments;
      break;
    default:
      break;
  }
  HRESULT hr = Checks(false, lPart, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (LeanMultilingualString* lpString = GetMultilingualString(lKey))
    return hNewString(hFace(this), this, lpString, oppString);
  const std::wstring lType = Type2String(mObjType, 0);
  const std::wstring lName = GetDisplayName();
  const KBase::String lID = KBase::Guid2String(mID);
  return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_INVALID_MULTILINGUAL_STRING_KEY,
                                 "QRVCOM_E_INVALID_MULTILINGUAL_STRING_KEY", lType.c_str(), lName.c_str(),
                                 lID.c_str(), static_cast<const wchar_t*>(iKey));
}

HRESULT CQRVObjectInfo::get_MultilingualString(BSTR iKey, IQRVMultilingualString** oppString) {
  if (oppString == nullptr) return E_POINTER;
  *oppString = nullptr;
  HRESULT hr = hAskRights(kRightRead);
  if (hr != S_OK) return hr;
  CComPtr<ICQRVMultilingualString> lStringPtr;
  hr = get_MultilingualString(static_cast<wchar_t*>(iKey), &lStringPtr.p);
  if (FAILED(hr)) return hr;
  return lStringPtr->QueryInterface(IID_IQRVMultilingualString, reinterpret_cast<void**>(oppString));
}

// ---------------------------------------------------------------------------
// The public walk

HRESULT CQRVObjectInfo::IterateMultilingualStrings(ICQRVVisitMultilingualString*, EnumQRVMultilingualStringQualities,
                                                   ICQRVCollection*) {
  return E_NOTIMPL;
}

HRESULT CQRVObjectInfo::IterateMultilingualStrings(IQRVVisitMultilingualString* ipVisitor,
                                                   EnumQRVMultilingualStringQualities iQualities,
                                                   IQRVCollection* ipObjects) {
  if (ipVisitor == nullptr) return E_INVALIDARG;
  const WalkQualities lQualities = hWalkQualities(this, iQualities);
  HRESULT hr = Checks(false, StringQualitiesToSourceFlags(hQ(lQualities.mOwn)), CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;

  if (hStateHalfOnly(this, lQualities.mOwn)) {
    hr = mInfo->IterateMultilingualStrings(ipVisitor, hQ(lQualities.mState), ipObjects);
    if (FAILED(hr)) return hr;
  } else {
    const int lParts = lQualities.mOwn & kPartBits;
    auto lVisit = [ipVisitor](IQRVMultilingualString* ipString) -> HRESULT {
      if (ipString == nullptr) return S_OK;
      const HRESULT hrVisit = ipVisitor->Visit(ipString);
      ipString->Release();
      return hrVisit;
    };
    if (lParts == 0 || (lParts & QrvSourceBrowser) != 0) {
      IQRVMultilingualString* lpString = nullptr;
      hr = get_MultilingualName(&lpString);
      if (FAILED(hr)) return hr;
      if (FAILED(hr = lVisit(lpString))) return hr;
      lpString = nullptr;
      hr = get_MultilingualDescription(&lpString);
      if (FAILED(hr)) return hr;
      if (FAILED(hr = lVisit(lpString))) return hr;
    }
    if (lParts == 0 || (lParts & QrvSourceDefn) != 0) {
      IQRVMultilingualString* lpString = nullptr;
      hr = get_MultilingualAlias(&lpString);
      if (FAILED(hr)) return hr;
      if (FAILED(hr = lVisit(lpString))) return hr;
      MultilingualStringIterator lIterator(this, ipVisitor);
      VisitAll(lIterator, 0);
    }
    if (!IsEmbedded() && (lParts == 0 || (lParts & QrvSourceComments) != 0)) {
      MultilingualStringIterator lIterator(this, ipVisitor);
      mInfo->IterateMultilingualStrings(lIterator, QrvMultilingualStringInComments);
    }
    if ((lQualities.mOwn & kAllContainer) != 0) {
      hr = mInfo->IterateMultilingualStrings(ipVisitor, hQ(lQualities.mState), ipObjects);
      if (FAILED(hr)) return hr;
    }
  }

  if ((lQualities.mOwn & QrvMultilingualStringInReferencedManagedFirstClassObjects) == 0) return S_OK;
  const EnumQRVObjectType lType = GetStandAlone()->getType();
  if (lType != QrvTypeDocumentDefinition && lType != QrvTypeReportDefinition) return S_OK;
  KCOMShared::CQRVReferenceKeySet lKeys;
  {
    ObjectReferenceAccumulator lAccumulator(this, static_cast<EnumQRVReferenceQualities>(0x221), lKeys, false);
    if (VisitReferences(lAccumulator) == VISIT_ABORT) return hIterationAborted();
  }
  for (const KCOMShared::CQRVReferenceKey& lrKey : lKeys) {
    if (lrKey.mType != QrvTypeConsolidationElement) continue;
    StructQRVObjectReference lReference = lrKey;
    CComPtr<ICQRVObjectInfo> lObjectPtr;
    hr = FindReferenceFromObject(&lReference, QrvStateTotalObjectLoaded, &lObjectPtr.p);
    if (FAILED(hr)) return hr;
    if (lObjectPtr == nullptr) return E_NOINTERFACE;
    VARIANT_BOOL lManaged = VARIANT_FALSE;
    if (FAILED(hr = lObjectPtr->get_IsManagedNS(&lManaged))) return hr;
    if (lManaged == VARIANT_FALSE) continue;
    if (ipObjects != nullptr) {
      int lState = 0;
      if (FAILED(hr = lObjectPtr->get_State(&lState))) return hr;
      if ((lState & QrvStateMultiThreaded) != 0) {
        // A shared cached instance: the caller gets a private copy to change.
        if (FAILED(hr = CheckSource())) return hr;
        CComPtr<IQRVObjectInfo> lCopyPtr;
        hr = GetSource()->CopyObject(lObjectPtr, nullptr, nullptr, QrvSourceCopyIdentical | QrvSourceDoNotCache,
                                     nullptr, 0, 0, &lCopyPtr.p);
        if (FAILED(hr)) return hr;
        if (lCopyPtr == nullptr) return E_NOINTERFACE;
        lObjectPtr.Release();
        hr = lCopyPtr->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lObjectPtr.p));
        if (FAILED(hr) || lObjectPtr == nullptr) return E_NOINTERFACE;
      }
      CComPtr<IQRVObjectInfo> lPublicPtr;
      if (FAILED(lObjectPtr->QueryInterface(IID_IQRVObjectInfo, reinterpret_cast<void**>(&lPublicPtr.p))) ||
          lPublicPtr == nullptr)
        return E_NOINTERFACE;
      if (FAILED(hr = ipObjects->Add(lPublicPtr))) return hr;
    }
    CComPtr<IQRVGenericData> lDataPtr;
    if (FAILED(lObjectPtr->QueryInterface(IID_IQRVGenericData, reinterpret_cast<void**>(&lDataPtr.p))) ||
        lDataPtr == nullptr)
      return E_NOINTERFACE;
    hr = lDataPtr->IterateMultilingualStrings(ipVisitor, hQ(lQualities.mOwn | kAllContainer), ipObjects);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------
// Migration and cleaning

HRESULT CQRVObjectInfo::MigrateTranslations(int iFromLocale, int iToLocale) {
  auto lIsSentinel = [](int iLocale) {
    return iLocale == QrvLocaleReserved || iLocale == QrvLocaleEffective || iLocale == QrvLocalePrimary;
  };
  if (lIsSentinel(iFromLocale) || lIsSentinel(iToLocale)) return E_INVALIDARG;
  if (iFromLocale == iToLocale) return S_OK;
  MigrateTranslationsVisitor lVisitor(this, iFromLocale, iToLocale, QrvTranslationMigrateIfMissingAndExists);
  IterateMultilingualStrings(lVisitor, QrvMultilingualStringInLoadedParts);
  return S_OK;
}

HRESULT CQRVObjectInfo::MigrateTranslationsToSupportedPrimaryLocale() {
  HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = CheckSource())) return hr;
  try {
    const int lStored = LeanMultilingualString::GetStoredPrimaryLocale(this);
    const int lPrimary = GetSource()->mMetadataLocales.GetPrimary();
    if (LeanMultilingualString::IsLocaleSupported(this, lStored) || lStored == lPrimary) return S_OK;
    MigrateTranslationsVisitor lVisitor(this, QrvLocalePrimary, QrvLocalePrimary, QrvTranslationMigrateAlways);
    IterateMultilingualStrings(lVisitor, QrvMultilingualStringInLoadedParts);
    // The stored primary locale lives in the stand-alone object; changing it
    // here marks nothing dirty.
    CQRVObjectInfo* lpTop = GetStandAlone();
    const int lBefore = lpTop->GetState();
    hr = lpTop->GetObjectBase()->put_PrimaryLocaleNV(lPrimary);
    lpTop->SetState((lpTop->GetState() & ~QrvStateDirty) | (lBefore & QrvStateDirty));
    return FAILED(hr) ? hr : S_OK;
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  }
}

HRESULT CQRVObjectInfo::MigrateTranslationsFromBaseLocales(IQRVUserRuntime*) {
  HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = CheckSource())) return hr;
  CQRVObjectServer* lpSource = GetSource();
  if (!lpSource->mIsProjectSource) return S_OK;
  const int lState = mState;
  int lProtected = QrvLocaleReserved;
  if (mObjType == QrvTypeShortcut) {
    if (FAILED(hr = get_PrimaryLocaleNS(&lProtected))) return hr;
    if (lProtected == 0) return S_OK;
  }
  MigrateTranslationsFromBaseLocalesVisitor lVisitor(lpSource, mObjType, lProtected);
  IterateMultilingualStrings(lVisitor, QrvMultilingualStringInLoadedParts);
  if ((lState & QrvStateDirty) == 0) {
    hr = ClearLoadState(QrvStateDirty);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::AdjustActualPrimaryTranslations() {
  HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = CheckSource())) return hr;
  if (!GetSource()->mIsProjectSource) return S_OK;
  const int lState = mState;
  int lActual = QrvLocaleReserved;
  if (FAILED(hr = get_PrimaryLocaleNV(&lActual))) return hr;

  // The project keeps no legacy default locale of its own: the machine's
  // language settings name it.
  int lDefault = QrvLocaleReserved;
  const std::wstring lPath = L"SOFTWARE\\Quorlandex\\Languages\\" + std::to_wstring(KResource::GetThreadLanguageID());
  try {
    KRegistry::Key* lpKey = KRegistry::OpenKeyFromRoot(KRegistry::KEY_LOCAL_MACHINE, lPath.c_str(), false);
    std::wstring lText;
    const bool lFound = lpKey->GetStringValue(L"LocaleID", lText);
    lpKey->Delete();
    // The value is outside input: a text that names no locale after its
    // two-character prefix counts as unreadable.
    wchar_t* lpEnd = nullptr;
    const unsigned long lValue = lFound && lText.size() > 2 ? std::wcstoul(lText.c_str() + 2, &lpEnd, 16) : 0;
    if (lValue == 0 || lValue > 0x7FFFFFFFul || lpEnd == nullptr || *lpEnd != L'\0')
      throw KRegistry::KeyException("LocaleID");
    lDefault = static_cast<int>(lValue);
  } catch (const KRegistry::KeyException&) {
    const std::wstring lArgument = lPath + L"\\LocaleID";
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_NO_LOCALE_ID, "QRVCOM_E_NO_LOCALE_ID",
                                   lArgument.c_str());
  }
  if (lDefault == lActual) return S_OK;
  MigrateTranslationsVisitor lVisitor(this, lDefault, lDefault, QrvTranslationMigrateIfExists);
  IterateMultilingualStrings(lVisitor, QrvMultilingualStringInLoadedParts);
  if ((lState & QrvStateDirty) == 0) {
    hr = ClearLoadState(QrvStateDirty);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::RemoveUnsupportedTranslations() {
  HRESULT hr = Checks(false, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  RemoveUnsupportedTranslationsVisitor lVisitor(this);
  IterateMultilingualStrings(lVisitor, QrvMultilingualStringInLoadedParts);
  int lActual = 0;
  int lPrimary = 0;
  if (FAILED(hr = get_PrimaryLocaleNV(&lActual))) return hr;
  if (FAILED(hr = get_PrimaryLocaleNS(&lPrimary))) return hr;
  return lActual != lPrimary ? put_PrimaryLocaleNV(lPrimary) : S_OK;
}

HRESULT CQRVObjectInfo::ClearNonPrimaryTranslations() {
  MultilingualStringNonPrimaryLocaleCleaner lCleaner;
  IterateMultilingualStrings(lCleaner, hQ(kAllContainer | kPartBits));
  return S_OK;
}

// ---------------------------------------------------------------------------
// Merge

HRESULT CQRVObjectInfo::MergeTranslations(IQRVObjectInfo* ipSource, EnumQRVMergeTranslations iFlags, int iLocale,
                                          IQRVCollection* ipExtraSources, IQRVCollection* ipExtraDestinations,
                                          int* opCount) {
  if (ipSource == nullptr) return E_INVALIDARG;
  CComPtr<ICQRVObjectInfo> lSourcePtr;
  if (FAILED(ipSource->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lSourcePtr.p))) ||
      lSourcePtr == nullptr)
    return E_NOINTERFACE;
  HRESULT hr = mInfo->CheckAccess(nullptr, kRightWrite, true, true, nullptr);
  if (hr != S_OK) return hr;
  hr = lSourcePtr->CheckAccess(nullptr, kRightRead, true, true, nullptr);
  if (hr != S_OK) return hr;
  CComPtr<ICQRVCollection> lExtraSourcesPtr;
  if (ipExtraSources != nullptr) {
    hr = ipExtraSources->QueryInterface(IID_ICQRVCollection, reinterpret_cast<void**>(&lExtraSourcesPtr.p));
    if (FAILED(hr)) return hr;
  }
  CComPtr<ICQRVCollection> lExtraDestinationsPtr;
  if (ipExtraDestinations != nullptr &&
      (FAILED(ipExtraDestinations->QueryInterface(IID_ICQRVCollection,
                                                  reinterpret_cast<void**>(&lExtraDestinationsPtr.p))) ||
       lExtraDestinationsPtr == nullptr))
    return E_NOINTERFACE;
  return MergeTranslations(lSourcePtr, iFlags, iLocale, opCount, lExtraSourcesPtr, lExtraDestinationsPtr);
}

HRESULT CQRVObjectInfo::MergeTranslations(ICQRVObjectInfo* ipSource, EnumQRVMergeTranslations iFlags, int iLocale,
                                          int* opCount, ICQRVCollection* ipExtraSources,
                                          ICQRVCollection* ipExtraDestinations) {
  if (opCount != nullptr) *opCount = 0;
  if (ipSource == nullptr) return E_INVALIDARG;
  if (ipExtraSources != nullptr && ipExtraSources == ipExtraDestinations) return E_INVALIDARG;
  HRESULT hr = Checks(false, QrvStateTotalObjectLoaded, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;

  if ((iFlags & (QrvMergeTranslationsOverWrite | QrvMergeTranslationsKeep)) != 0) {
    int lCounts[2] = {0, 0};
    for (int lWhich = 0; lWhich < 2; ++lWhich) {
      CComPtr<ICQRVMultilingualString> lFromPtr;
      CComPtr<ICQRVMultilingualString> lToPtr;
      hr = lWhich == 0 ? ipSource->get_MultilingualName(&lFromPtr.p) : ipSource->get_MultilingualDescription(&lFromPtr.p);
      if (FAILED(hr)) return hr;
      hr = lWhich == 0 ? get_MultilingualName(&lToPtr.p) : get_MultilingualDescription(&lToPtr.p);
      if (FAILED(hr)) return hr;
      if (lFromPtr == nullptr || lToPtr == nullptr) return E_NOINTERFACE;
      hr = MergeMultilingualStrings(lToPtr, lFromPtr, iFlags, iLocale, &lCounts[lWhich]);
      if (FAILED(hr)) return hr;
    }
    if (opCount != nullptr) *opCount = lCounts[0] + lCounts[1];
    return S_OK;
  }

  hr = hFillEmptyCommentsFromSourceToDest(ipSource, hFace(this));
  if (FAILED(hr)) return hr;
  MergeTranslationsVisitor lVisitor(this, ipSource, ipExtraSources, iLocale, iFlags);
  int lQualities = (iFlags & QrvMergeTranslationsEntireObject) != 0 ? (kAllContainer | kPartBits) : kPartBits;
  if ((iFlags & QrvMergeTranslationReferencedManagedFirstClassObjects) != 0)
    lQualities |= QrvMultilingualStringInReferencedManagedFirstClassObjects;
  IterateMultilingualStrings(lVisitor, hQ(lQualities));
  if (opCount != nullptr) *opCount = lVisitor.mChangeCount;
  return S_OK;
}

HRESULT CQRVObjectInfo::hFillEmptyCommentsFromSourceToDest(ICQRVObjectInfo* ipSource, ICQRVObjectInfo* ipDestination) {
  if (ipSource == nullptr || ipDestination == nullptr) return E_INVALIDARG;
  CComPtr<ICQRVComments> lFromPtr;
  HRESULT hr = ipSource->get_Comments(&lFromPtr.p);
  if (FAILED(hr)) return hr;
  if (lFromPtr == nullptr) return S_OK;
  int lWanted = 0;
  if (FAILED(hr = lFromPtr->Count(&lWanted))) return hr;
  if (lWanted < 1) return S_OK;
  CComPtr<ICQRVComments> lToPtr;
  if (FAILED(hr = ipDestination->get_Comments(&lToPtr.p))) return hr;
  if (lToPtr == nullptr) return E_NOINTERFACE;
  int lHave = 0;
  if (FAILED(hr = lToPtr->Count(&lHave))) return hr;
  for (; lHave < lWanted; ++lHave) {
    ICQRVMultilingualString* lpNew = nullptr;
    if (FAILED(hr = lToPtr->AddMultilingualComment(&lpNew))) return hr;
    if (lpNew != nullptr) lpNew->Release();
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::MergeMultilingualStrings(LeanMultilingualString* ipDestination,
                                                 KHolder::Context* ipDestinationContext,
                                                 LeanMultilingualString* ipSource, KHolder::Context* ipSourceContext,
                                                 EnumQRVMergeTranslations iFlags, int iLocale, int* ioCount) {
  if (ipDestination == nullptr || ipSource == nullptr) return E_INVALIDARG;
  // Both sides as string objects, so that every change passes the holder's
  // checks and marks its object dirty.
  CComPtr<ICQRVObjectInfo> lToObjectPtr;
  CComPtr<ICQRVObjectInfo> lFromObjectPtr;
  HRESULT hr = hGovernor(ipDestinationContext, &lToObjectPtr.p);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = hGovernor(ipSourceContext, &lFromObjectPtr.p))) return hr;
  CComPtr<ICQRVMultilingualString> lToPtr;
  CComPtr<ICQRVMultilingualString> lFromPtr;
  if (FAILED(hr = hNewString(lToObjectPtr, ipDestinationContext, ipDestination, &lToPtr.p))) return hr;
  if (FAILED(hr = hNewString(lFromObjectPtr, ipSourceContext, ipSource, &lFromPtr.p))) return hr;
  return MergeMultilingualStrings(lToPtr, lFromPtr, iFlags, iLocale, ioCount);
}

HRESULT CQRVObjectInfo::MergeMultilingualStrings(ICQRVMultilingualString* ipDestination,
                                                 ICQRVMultilingualString* ipSource, EnumQRVMergeTranslations iFlags,
                                                 int iLocale, int* ioCount) {
  if (ipDestination == nullptr || ipSource == nullptr) return E_INVALIDARG;
  int lOwnCount = 0;
  int& lrCount = ioCount != nullptr ? *ioCount : lOwnCount;
  HRESULT hr = S_OK;

  if ((iFlags & (QrvMergeTranslationsOverWrite | QrvMergeTranslationsKeep)) != 0) {
    // Both sides in ascending locale order, once each.
    lrCount = 0;
    auto lStore = [&](int iAt, const ScopedBSTR& irText) -> HRESULT {
      const HRESULT hrStore = ipDestination->put_TranslationNS(iAt, nullptr, irText.get(), VARIANT_FALSE);
      if (SUCCEEDED(hrStore)) ++lrCount;
      return hrStore;
    };
    int lFrom = QrvLocaleReserved;
    int lTo = QrvLocaleReserved;
    ScopedBSTR lFromText;
    ScopedBSTR lToText;
    if (FAILED(hr = ipSource->NextTranslation(&lFrom, VARIANT_TRUE, &lFromText))) return hr;
    if (FAILED(hr = ipDestination->NextTranslation(&lTo, VARIANT_TRUE, &lToText))) return hr;
    while (lFrom != QrvLocaleReserved) {
      const bool lAdvanceFrom = lTo == QrvLocaleReserved || lFrom <= lTo;
      const bool lAdvanceTo = lTo != QrvLocaleReserved && lFrom >= lTo;
      if (lTo == QrvLocaleReserved || lFrom < lTo) {
        if (FAILED(hr = lStore(lFrom, lFromText))) return hr;
      } else if (lFrom == lTo && (iFlags & QrvMergeTranslationsOverWrite) != 0 &&
                 std::wcscmp(lFromText.text(), lToText.text()) != 0) {
        if (FAILED(hr = lStore(lFrom, lFromText))) return hr;
      }
      if (lAdvanceTo && FAILED(hr = ipDestination->NextTranslation(&lTo, VARIANT_TRUE, &lToText))) return hr;
      if (lAdvanceFrom && FAILED(hr = ipSource->NextTranslation(&lFrom, VARIANT_TRUE, &lFromText))) return hr;
    }
    return S_OK;
  }

  CComPtr<ICQRVObjectInfo> lGovernorPtr;
  if (FAILED(hr = ipDestination->get_Info(&lGovernorPtr.p))) return hr;
  CQRVObjectInfo* lpGovernor = lGovernorPtr != nullptr ? hObjectInfoFromInterface(lGovernorPtr) : nullptr;
  if (lpGovernor == nullptr || lpGovernor->GetSource() == nullptr) return E_NOINTERFACE;
  EnumQRVObjectType lType = QrvTypeReserved;
  if (FAILED(hr = lGovernorPtr->get_TypeNS(&lType))) return hr;
  try {
    if (iLocale != 0) {
      if (LeanMultilingualString::IsLocaleSupported(lpGovernor, iLocale)) {
        hr = hMergeTranslation(ipDestination, ipSource, lType, nullptr, iFlags, iLocale, &lrCount);
        if (FAILED(hr)) return hr;
      }
      return S_OK;
    }
    int lPrimary = 0;
    if (FAILED(hr = ipDestination->get_PrimaryLocale(&lPrimary))) return hr;
    VARIANT_BOOL lHas = VARIANT_FALSE;
    if (FAILED(hr = ipSource->get_HasTranslationNV(lPrimary, &lHas))) return hr;
    if (lHas != VARIANT_FALSE && lPrimary != 0) {
      ScopedBSTR lText;
      if (FAILED(hr = ipSource->get_TranslationNV(lPrimary, &lText))) return hr;
      if (!lText.empty() &&
          FAILED(hr = hMergeTranslation(ipDestination, ipSource, lType, lText.text(), iFlags, lPrimary, &lrCount)))
        return hr;
    }
    int lLocale = QrvLocaleReserved;
    for (;;) {
      ScopedBSTR lText;
      if (FAILED(hr = ipSource->NextTranslation(&lLocale, VARIANT_FALSE, &lText))) return hr;
      if (lLocale == QrvLocaleReserved) break;
      if (lLocale == 0 || lText.empty() || !LeanMultilingualString::IsLocaleSupported(lpGovernor, lLocale)) continue;
      if (FAILED(hr = hMergeTranslation(ipDestination, ipSource, lType, lText.text(), iFlags, lLocale, &lrCount)))
        return hr;
    }
    if ((iFlags & QrvMergeTranslationsNullify) != 0) {
      std::vector<int> lGone;
      lLocale = QrvLocaleReserved;
      for (;;) {
        ScopedBSTR lText;
        if (FAILED(hr = ipDestination->NextTranslation(&lLocale, VARIANT_TRUE, &lText))) return hr;
        if (lLocale == QrvLocaleReserved) break;
        if (lLocale == 0 || lText.empty()) continue;
        VARIANT_BOOL lSourceHas = VARIANT_FALSE;
        if (FAILED(hr = ipSource->get_HasTranslationNV(lLocale, &lSourceHas))) return hr;
        if (lSourceHas == VARIANT_FALSE) lGone.push_back(lLocale);
      }
      for (int lAt : lGone) {
        if (FAILED(hr = ipDestination->put_HasTranslationNS(lAt, nullptr, VARIANT_FALSE))) return hr;
        ++lrCount;
      }
      return S_OK;
    }
    if (lType == QrvTypeShortcut) return S_OK;
    VARIANT_BOOL lToHas = VARIANT_FALSE;
    VARIANT_BOOL lFromHas = VARIANT_FALSE;
    if (FAILED(hr = ipDestination->get_HasTranslationNS(QrvLocalePrimary, nullptr, &lToHas))) return hr;
    if (FAILED(hr = ipSource->get_HasTranslationNS(QrvLocalePrimary, nullptr, &lFromHas))) return hr;
    if (lToHas == VARIANT_FALSE && lFromHas != VARIANT_FALSE) {
      ScopedBSTR lText;
      if (FAILED(hr = ipSource->get_TranslationNS(QrvLocalePrimary, nullptr, &lText))) return hr;
      if (FAILED(hr = ipDestination->put_TranslationNS(QrvLocalePrimary, nullptr, lText.get(), VARIANT_TRUE)))
        return hr;
      ++lrCount;
    }
  } catch (const Disconnected&) {
    return RPC_E_DISCONNECTED;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::hMergeTranslation(ICQRVMultilingualString* ipDestination, ICQRVMultilingualString* ipSource,
                                          EnumQRVObjectType iDestinationType, const wchar_t* ipText,
                                          EnumQRVMergeTranslations iFlags, int iLocale, int* ioCount) {
  VARIANT_BOOL lToHas = VARIANT_FALSE;
  VARIANT_BOOL lFromHas = VARIANT_FALSE;
  HRESULT hr = ipDestination->get_HasTranslationNS(iLocale, nullptr, &lToHas);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = ipSource->get_HasTranslationNS(iLocale, nullptr, &lFromHas))) return hr;
  const bool lFromOther = (iFlags & QrvMergeTranslationsFromOther) != 0;
  bool lStore = lFromOther || lToHas == VARIANT_FALSE;
  if (ipText == nullptr && lFromHas == VARIANT_FALSE) lStore = false;
  if (lStore && !lFromOther && iDestinationType == QrvTypeShortcut) {
    // A shortcut keeps its own primary texts out of a plain merge.
    int lPrimary = 0;
    if (FAILED(hr = ipDestination->get_PrimaryLocale(&lPrimary))) return hr;
    if (iLocale == lPrimary) lStore = false;
  }
  if (lStore) {
    ScopedBSTR lText(ipText);
    if (ipText == nullptr && FAILED(hr = ipSource->get_TranslationNS(iLocale, nullptr, &lText))) return hr;
    if (FAILED(hr = ipDestination->put_TranslationNS(iLocale, nullptr, lText.get(), VARIANT_TRUE))) return hr;
    if (ioCount != nullptr) ++*ioCount;
  }
  if ((iFlags & QrvMergeTranslationsNullify) != 0 && lFromHas == VARIANT_FALSE && lToHas != VARIANT_FALSE) {
    if (FAILED(hr = ipDestination->put_HasTranslationNS(iLocale, nullptr, VARIANT_FALSE))) return hr;
    if (ioCount != nullptr) ++*ioCount;
  }
  return S_OK;
}
