// The repository archive form of a first-class object: the numbered-block
// header around the type's definition, stand-alone and embedded, the generic
// tree block of the lean holders, and the steps that follow a read.
#include <memory>
#include <string>
#include <vector>

#include "KBase/Message.h"
#include "KGenerics/Tree.h"
#include "LeanHolders/FormatServices.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVComments/QRVComments.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ObjectServerSmartLock.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVCOMException.h"
#include "QRVObject/QRVDependents.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObject/QRVObjectStreamShared.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVObject/ReferenceReplacement.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSource/ObjectServer.h"
#include "QRVUser/ObjectSecurity.h"
#include "KCOMShared/ObjectTypes.h"

namespace {

enum : short {
  kBlockObject = 1,
  kBlockBrowser = 2,
  kBlockDates = 3,
  kBlockComments = 4,
  kBlockDependents = 5,
  kBlockDefinition = 6,
  kBlockPropertyGroupValue = 58,
  kBlockObjectNoInst = 97,
  kBlockPromptInstances = 144,
  kBlockSecurity = 149,
  kBlockObjectErrors = 150,
  kBlockSecurityDefn = 172,
  kBlockEmbeddedFolder = 173,
  kBlockInitialObject = 239,
  kBlockRelativeID = 262,
  kBlockDestinationFolder = 273,
  kBlockGenericTree = 313,
  kBlockManaged = 317,
  kBlockRequiredVersions = 320,
  kBlockPrimaryLocale = 1017,
  kBlockViewMedia = 1041,
  kBlockIconPath = 1042,
  kBlockInitialID = 1204,
};

constexpr int kSerializeNoInstance = 0x100000;
constexpr int kLocalSerialization = 0x10000;
constexpr int kPersistenceFlags = QrvSourceSerializeForPersistence | kSerializeNoInstance | QrvSourceDefn;
constexpr int kEmbeddedStateBits = static_cast<int>(QrvStateDirty) | QrvSourceProperties | QrvSourceBrowser | QrvSourceDefn;
constexpr HRESULT kWrongType = static_cast<HRESULT>(0x80041105);

// Deepest generic tree a reader accepts: the tree comes from outside.
constexpr int kMaxTreeDepth = 64;

// The generic tree's layout: the definition child, the browser child, and
// the tags an older writer gave the definition's own nodes under the root.
constexpr KGenerics::SemanticTag kTagDefinition = 0x6100;
constexpr KGenerics::SemanticTag kTagBrowser = 0x6000;
constexpr KGenerics::SemanticTag kTagOlderFirst = 0x7000;
constexpr KGenerics::SemanticTag kTagOlderLast = 0x7FFE;
constexpr int kTemporalityObject = 2;
constexpr int kChildChangeJournal = 3;
constexpr int kTemporalityBrowser = 3;

bool hIsEmbeddedPromptOwner(EnumQRVObjectType iType) { return iType == 15 || iType == 53 || iType == 58; }

// ---- generic tree encoding: node type, tag, then the value, or for a
// structure or vector its temporality, count and keyed children

HRESULT hWriteNode(CQRVWriteArchive* ipArchive, const KGenerics::Node* ipNode) {
  HR_RETURN(ipArchive->WriteLong(ipNode->GetNodeType()));
  HR_RETURN(ipArchive->WriteLong(static_cast<int>(ipNode->GetSemanticTag())));
  switch (ipNode->GetNodeType()) {
    case KGenerics::NODE_INTEGER:
      return ipArchive->WriteLong(static_cast<const KGenerics::Integer*>(ipNode)->Get());
    case KGenerics::NODE_GUID:
      return ipArchive->WriteID(static_cast<const KGenerics::Guid*>(ipNode)->Get());
    case KGenerics::NODE_STRING: {
      const wchar_t* lpText = static_cast<const KGenerics::String*>(ipNode)->Get();
      HR_RETURN(ipArchive->WriteChar(lpText != nullptr ? L'Y' : L'N'));
      return lpText != nullptr ? ipArchive->WriteString(lpText) : S_OK;
    }
    case KGenerics::NODE_DOUBLE:
      return ipArchive->WriteDouble(static_cast<const KGenerics::Double*>(ipNode)->Get());
    case KGenerics::NODE_BOOLEAN:
      return ipArchive->WriteChar(static_cast<const KGenerics::Boolean*>(ipNode)->Get() ? L'Y' : L'N');
    case KGenerics::NODE_INTEGER_SET: {
      const std::set<int>& lrSet = static_cast<const KGenerics::IntegerSet*>(ipNode)->Get();
      HR_RETURN(ipArchive->WriteLong(static_cast<int>(lrSet.size())));
      for (int lValue : lrSet) HR_RETURN(ipArchive->WriteLong(lValue));
      return S_OK;
    }
    case KGenerics::NODE_STRING_SET: {
      const std::set<std::wstring>& lrSet = static_cast<const KGenerics::StringSet*>(ipNode)->Get();
      HR_RETURN(ipArchive->WriteLong(static_cast<int>(lrSet.size())));
      for (const std::wstring& lrValue : lrSet) HR_RETURN(ipArchive->WriteString(lrValue.c_str()));
      return S_OK;
    }
    case KGenerics::NODE_MAP:
    case KGenerics::NODE_VECTOR: {
      const auto* lpMap = static_cast<const KGenerics::Map*>(ipNode);
      HR_RETURN(ipArchive->WriteLong(lpMap->GetTemporality()));
      HR_RETURN(ipArchive->WriteLong(static_cast<int>(lpMap->Count())));
      for (KGenerics::Node* lpChild = lpMap->NextMember(-1); lpChild != nullptr;
           lpChild = lpMap->NextMember(lpChild->GetIndex())) {
        HR_RETURN(ipArchive->WriteLong(lpChild->GetIndex()));
        HR_RETURN(hWriteNode(ipArchive, lpChild));
      }
      return S_OK;
    }
    default:
      return E_UNEXPECTED;
  }
}

HRESULT hReadString(CQRVReadArchive* ipArchive, std::wstring& orText) {
  KBase::String lText;
  HR_RETURN(ipArchive->ReadString(lText));
  orText = lText.c_str();
  return S_OK;
}

// Reads the value or the children of a node already made.
HRESULT hReadNodeBody(CQRVReadArchive* ipArchive, KGenerics::Node* ipNode, int iDepth) {
  switch (ipNode->GetNodeType()) {
    case KGenerics::NODE_INTEGER: {
      int lValue = 0;
      HR_RETURN(ipArchive->ReadLong(lValue));
      static_cast<KGenerics::Integer*>(ipNode)->Set(lValue);
      return S_OK;
    }
    case KGenerics::NODE_GUID: {
      GUID lValue = GUID_NULL;
      HR_RETURN(ipArchive->ReadID(lValue));
      static_cast<KGenerics::Guid*>(ipNode)->Set(lValue);
      return S_OK;
    }
    case KGenerics::NODE_STRING: {
      wchar_t lHas = 0;
      HR_RETURN(ipArchive->ReadChar(lHas));
      if (lHas != L'Y') return S_OK;
      std::wstring lText;
      HR_RETURN(hReadString(ipArchive, lText));
      static_cast<KGenerics::String*>(ipNode)->Set(lText.c_str());
      return S_OK;
    }
    case KGenerics::NODE_DOUBLE: {
      double lValue = 0;
      HR_RETURN(ipArchive->ReadDouble(lValue));
      static_cast<KGenerics::Double*>(ipNode)->Set(lValue);
      return S_OK;
    }
    case KGenerics::NODE_BOOLEAN: {
      wchar_t lValue = 0;
      HR_RETURN(ipArchive->ReadChar(lValue));
      static_cast<KGenerics::Boolean*>(ipNode)->Set(lValue == L'Y');
      return S_OK;
    }
    case KGenerics::NODE_INTEGER_SET: {
      int lCount = 0;
      HR_RETURN(ipArchive->ReadLong(lCount));
      if (lCount < 0) return SER_E_CORRUPT_TEXT_STREAM;
      std::set<int> lSet;
      for (int i = 0; i < lCount; ++i) {
        int lValue = 0;
        HR_RETURN(ipArchive->ReadLong(lValue));
        lSet.insert(lValue);
      }
      static_cast<KGenerics::IntegerSet*>(ipNode)->Set(std::move(lSet));
      return S_OK;
    }
    case KGenerics::NODE_STRING_SET: {
      int lCount = 0;
      HR_RETURN(ipArchive->ReadLong(lCount));
      if (lCount < 0) return SER_E_CORRUPT_TEXT_STREAM;
      std::set<std::wstring> lSet;
      for (int i = 0; i < lCount; ++i) {
        std::wstring lText;
        HR_RETURN(hReadString(ipArchive, lText));
        lSet.insert(std::move(lText));
      }
      static_cast<KGenerics::StringSet*>(ipNode)->Set(std::move(lSet));
      return S_OK;
    }
    case KGenerics::NODE_MAP:
    case KGenerics::NODE_VECTOR: {
      if (iDepth >= kMaxTreeDepth) return SER_E_CORRUPT_TEXT_STREAM;
      int lTemporality = 0;
      HR_RETURN(ipArchive->ReadLong(lTemporality));
      ipNode->SetTemporality(lTemporality);
      int lCount = 0;
      HR_RETURN(ipArchive->ReadLong(lCount));
      if (lCount < 0) return SER_E_CORRUPT_TEXT_STREAM;
      for (int i = 0; i < lCount; ++i) {
        int lKey = 0, lType = 0, lTag = 0;
        HR_RETURN(ipArchive->ReadLong(lKey));
        HR_RETURN(ipArchive->ReadLong(lType));
        HR_RETURN(ipArchive->ReadLong(lTag));
        KGenerics::Node* lpChild = ipNode->AddMember(lKey, static_cast<KGenerics::NodeType>(lType), 0,
                                                     static_cast<KGenerics::SemanticTag>(lTag));
        if (lpChild == nullptr) return SER_E_CORRUPT_TEXT_STREAM;
        HR_RETURN(hReadNodeBody(ipArchive, lpChild, iDepth + 1));
      }
      return S_OK;
    }
    default:
      return SER_E_CORRUPT_TEXT_STREAM;
  }
}

// The holders and the locale services report failures by throwing; the
// archive form answers codes.
template <class F>
HRESULT hGuard(F&& irBody) {
  try {
    return irBody();
  } catch (const QRVCOMException& irError) {
    return irError.GetResultCode();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const KBase::Message&) {
    return E_UNEXPECTED;
  }
}

// A translated string's holder may throw on a tree it cannot take.
template <class F>
HRESULT hTreeCall(F&& irCall) {
  try {
    irCall();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const KBase::Message&) {
    return SER_E_CORRUPT_TEXT_STREAM;
  }
  return S_OK;
}

HRESULT hYesNo(CQRVReadArchive* ipArchive, bool& orValue) {
  wchar_t lChar = 0;
  HR_RETURN(ipArchive->ReadChar(lChar));
  orValue = lChar == L'Y';
  return S_OK;
}

// The property values in block 58: the collection's count and block, or a 0.
HRESULT hWriteProperties(CQRVWriteArchive* ipArchive, CQRVObjectInfo* ipObject) {
  HR_RETURN(ipArchive->WriteStartBlock(kBlockPropertyGroupValue));
  CQRVPropertyGroupValue* lpValues = ipObject->GetPropertyGroupValue();
  if (lpValues != nullptr) {
    HR_RETURN(lpValues->WriteDefnToArchive(ipArchive));
  } else {
    HR_RETURN(ipArchive->WriteLong(0));
  }
  return ipArchive->WriteEndBlock();
}

HRESULT hReadProperties(CQRVReadArchive* ipArchive, CQRVObjectInfo* ipObject) {
  short lFound = 0;
  HR_RETURN(ipArchive->ReadStartBlock(kBlockPropertyGroupValue, &lFound));
  int lCount = 0;
  HR_RETURN(ipArchive->ReadLong(lCount));
  if (lCount > 0) {
    CQRVPropertyGroupValue* lpValues = ipObject->GetPropertyGroupValue();
    if (lpValues == nullptr) return E_UNEXPECTED;
    HR_RETURN(lpValues->ReadDefnFromArchive(ipArchive, lCount));
  }
  return ipArchive->ReadEndBlock();
}

// Holds the prompt instances locked while the definition is written.
class hInstancesLock {
 public:
  explicit hInstancesLock(CQRVObjectInfo* ipObject) : mpObject(ipObject) {
    if (mpObject->GetPromptInstances() != nullptr) mpObject->LockInstances();
  }
  ~hInstancesLock() {
    if (mpObject->GetPromptInstances() != nullptr) mpObject->UnlockInstances();
  }

 private:
  CQRVObjectInfo* mpObject;
};

// The format maps exist only while a stand-alone object reads itself.
class hFormatMaps {
 public:
  explicit hFormatMaps(CQRVObjectNormal* ipNormal) : mpNormal(ipNormal) {
    if (mpNormal->mpFormatIndexMap == nullptr) {
      mpNormal->mpFormatIndexMap = new FormatIndexMaps();
      mOwnedIndices = true;
    }
    if (mpNormal->mpIDPointersMap == nullptr) {
      mpNormal->mpIDPointersMap = new FormatIDPointersMap();
      mOwnedPointers = true;
    }
  }
  ~hFormatMaps() {
    if (mOwnedIndices) {
      delete static_cast<FormatIndexMaps*>(mpNormal->mpFormatIndexMap);
      mpNormal->mpFormatIndexMap = nullptr;
    }
    if (mOwnedPointers) {
      delete static_cast<FormatIDPointersMap*>(mpNormal->mpIDPointersMap);
      mpNormal->mpIDPointersMap = nullptr;
    }
  }

 private:
  CQRVObjectNormal* mpNormal;
  bool mOwnedIndices = false;
  bool mOwnedPointers = false;
};

// The low 16 bits of a packed format index are the 1-based index.
constexpr int kFormatIndexMask = 0xFFFF;

// Copies every assigned value of a format object's property sets into the
// values of a format holder, as text keyed by property id.
HRESULT hCopyAssignedPropertiesFrom(const CQRVPropertyGroupValue* ipSets, CQRVFormatPropertyValues* opValues) {
  if (opValues == nullptr) return E_POINTER;
  if (ipSets == nullptr) return S_OK;
  for (const auto& lrSet : ipSets->GetProperties().GetPropertySets()) {
    for (const auto& lrValue : *lrSet.second) {
      if (lrValue.second.vt == VT_EMPTY) continue;
      CComVariant lText;
      HR_RETURN(VariantChangeType(&lText, &lrValue.second, 0, VT_BSTR));
      opValues->Set(lrValue.first, lText.bstrVal != nullptr ? lText.bstrVal : L"");
    }
  }
  return S_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Object level

HRESULT hStreamAfterRead(CQRVObjectInfo* ipObject) {
  if ((ipObject->GetState() & QrvStateDefnLoaded) == 0) return S_OK;
  const HRESULT hr = ipObject->CompleteReadDefinition();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVObjectInfo::WriteToArchive(CQRVWriteArchive* ipArchive, int iFlags, IQRVUserRuntime*) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  return mInfo->WriteToArchive(ipArchive, iFlags);
}

HRESULT CQRVObjectInfo::ReadFromArchive(CQRVReadArchive* ipArchive, int iFlags) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  SetPopulating(true);
  HRESULT hr = mInfo->ReadFromArchive(ipArchive, iFlags);
  if (FAILED(hr)) return hr;
  SetPopulating(false);
  hr = hStreamAfterRead(this);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVObjectInfo::WriteDefinitionBlockToArchive(CQRVWriteArchive* ipArchive, int) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  HR_RETURN(ipArchive->WriteStartBlock(kBlockDefinition));
  HR_RETURN(WriteDefnToArchive(ipArchive));
  return ipArchive->WriteEndBlock();
}

HRESULT CQRVObjectInfo::ReadDefinitionBlockFromArchive(CQRVReadArchive* ipArchive, int iFlags) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  short lFound = 0;
  HRESULT hr = ipArchive->FindStartBlock(kBlockDefinition, &lFound);
  if (FAILED(hr)) return hr;
  if (hr != S_OK) return S_OK;
  hr = (iFlags & QrvSourceSerializeForPersistence) != 0 ? LoadDefnArchive(ipArchive) : ReadDefnFromArchive(ipArchive);
  if (FAILED(hr)) return hr;
  HR_RETURN(ReadTreeFromArchive(ipArchive, iFlags));
  HR_RETURN(ipArchive->ReadEndBlock());
  mState |= QrvStateDependentsDirty;
  return S_OK;
}

HRESULT CQRVObjectInfo::WriteDefnToArchive(CQRVWriteArchive*) { return S_OK; }
HRESULT CQRVObjectInfo::ReadDefnFromArchive(CQRVReadArchive*) { return S_OK; }
HRESULT CQRVObjectInfo::LoadDefnArchive(CQRVReadArchive* ipArchive) { return ReadDefnFromArchive(ipArchive); }

HRESULT CQRVObjectInfo::WriteTreeToArchive(CQRVWriteArchive* ipArchive, int iFlags) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  KGenerics::Map lRoot(KGenerics::NODE_MAP, KGenerics::TAG_RESERVED);
  lRoot.SetTemporality(kTemporalityObject);
  HRESULT hr = hTreeCall([&] {
    if ((iFlags & QrvSourceDefn) != 0) {
      KGenerics::Node* lpDefn = lRoot.AddMember(0, KGenerics::NODE_MAP, 0, kTagDefinition);
      WriteTree(lpDefn, 0);
      if (mPromptInstancesPtr != nullptr && mPromptInstancesPtr->Count() > 0) {
        mPromptInstancesPtr->WriteTree(lpDefn, 1);
      }
      if (!mInitialObjectRef.IsNull()) mInitialObjectRef.WriteTree(this, lpDefn, 2);
      mMultilingualAlias.WriteTree(lpDefn, 3);
    }
    if ((iFlags & QrvSourceBrowser) != 0) {
      KGenerics::Node* lpBrowser = lRoot.AddMember(1, KGenerics::NODE_MAP, 0, kTagBrowser);
      lpBrowser->SetTemporality((mState & QrvStateEmbedded) != 0 ? kTemporalityObject : kTemporalityBrowser);
      mMultilingualName.WriteTree(lpBrowser, 0);
      mMultilingualDescription.WriteTree(lpBrowser, 2);
    }
    CQRVObjectNormal* lpNormal = (mState & QrvStateEmbedded) == 0 ? hNormalState() : nullptr;
    if ((iFlags & QrvSourceChangeJournalComments) != 0 && lpNormal != nullptr &&
        lpNormal->mChangeJournalCommentsPtr != nullptr) {
      lpNormal->mChangeJournalCommentsPtr->WriteTree(&lRoot, kChildChangeJournal);
    }
  });
  if (FAILED(hr)) return hr;
  HR_RETURN(ipArchive->WriteStartBlock(kBlockGenericTree));
  HR_RETURN(hWriteNode(ipArchive, &lRoot));
  return ipArchive->WriteEndBlock();
}

HRESULT CQRVObjectInfo::ReadTreeFromArchive(CQRVReadArchive* ipArchive, int iFlags) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  short lFound = 0;
  HRESULT hr = ipArchive->FindStartBlock(kBlockGenericTree, &lFound);
  if (FAILED(hr)) return hr;
  if (hr != S_OK) return S_OK;
  int lType = 0, lTag = 0;
  HR_RETURN(ipArchive->ReadLong(lType));
  HR_RETURN(ipArchive->ReadLong(lTag));
  if (lType != KGenerics::NODE_MAP) return SER_E_CORRUPT_TEXT_STREAM;
  KGenerics::Map lRoot(KGenerics::NODE_MAP, static_cast<KGenerics::SemanticTag>(lTag));
  HR_RETURN(hReadNodeBody(ipArchive, &lRoot, 0));
  HR_RETURN(ipArchive->ReadEndBlock());
  KBase::Buffer* lpBuffer = mInfo->GetBuffer();
  auto* lpDefn = dynamic_cast<KGenerics::Map*>(lRoot.GetMember(0));
  auto* lpBrowser = dynamic_cast<KGenerics::Map*>(lRoot.GetMember(1));
  KGenerics::Node* lpFirst = lRoot.GetMember(0);
  if (lpFirst != nullptr && lpFirst->GetSemanticTag() >= kTagOlderFirst &&
      lpFirst->GetSemanticTag() <= kTagOlderLast) {
    // An older writer put the definition's own nodes straight under the
    // root: the root is the definition structure.
    lRoot.SetSemanticTag(kTagDefinition);
    lpDefn = &lRoot;
    lpBrowser = nullptr;
  }
  HRESULT hrInstances = S_OK;
  hr = hTreeCall([&] {
    if ((iFlags & QrvSourceDefn) != 0 && lpDefn != nullptr) {
      ReadTree(lpDefn);
      if (lpDefn->GetMember(1) != nullptr && KCOMShared::SupportsPrompts(mObjType)) {
        CQRVPromptInstances* lpInstances = nullptr;
        hrInstances = GetPromptInstancesC(&lpInstances, true, true);
        if (SUCCEEDED(hrInstances) && lpInstances == nullptr) hrInstances = E_UNEXPECTED;
        if (SUCCEEDED(hrInstances)) {
          hrInstances = lpInstances->ReadTree(lpDefn, 1);
          static_cast<ICQRVPrompts*>(lpInstances)->Release();
        }
        if (FAILED(hrInstances)) return;
      }
      mInitialObjectRef.ReadTree(this, lpDefn, 2);
      mMultilingualAlias.ReadTree(this, lpDefn, 3);
    }
    if ((iFlags & QrvSourceBrowser) != 0 && lpBrowser != nullptr) {
      mMultilingualName.Clear(lpBuffer);
      mMultilingualDescription.Clear(lpBuffer);
      mMultilingualName.ReadTree(this, lpBrowser, 0);
      mMultilingualDescription.ReadTree(this, lpBrowser, 2);
    }
    CQRVObjectNormal* lpNormal = (mState & QrvStateEmbedded) == 0 ? hNormalState() : nullptr;
    auto* lpJournal =
        lpDefn != &lRoot ? dynamic_cast<KGenerics::Map*>(lRoot.GetMember(kChildChangeJournal)) : nullptr;
    if ((iFlags & QrvSourceChangeJournalComments) != 0 && lpNormal != nullptr &&
        lpNormal->mChangeJournalCommentsPtr != nullptr && lpJournal != nullptr) {
      lpNormal->mChangeJournalCommentsPtr->ReadTree(lpJournal);
    }
  });
  return FAILED(hr) ? hr : hrInstances;
}

HRESULT CQRVObjectInfo::TreePostLoadProcess() {
  MakeConsistentIDVisitor lVisitor(this);
  lVisitor.ValidateQualities();
  const int lCode = VisitReferences(lVisitor);
  if (lCode == KGenerics::VISIT_ABORT) return hIterationAborted();
  return lCode;
}

HRESULT CQRVObjectInfo::hWriteInitialObjectToArchive(CQRVWriteArchive* ipArchive) {
  HR_RETURN(ipArchive->WriteStartBlock(kBlockInitialObject));
  HR_RETURN(ipArchive->WriteID(mInitialObjectRef.mID));
  HR_RETURN(ipArchive->WriteLong(mInitialObjectRef.mType));
  HR_RETURN(ipArchive->WriteID(mInitialObjectRef.mContainerID));
  HR_RETURN(ipArchive->WriteLong(mInitialObjectRef.mContainerType));
  return ipArchive->WriteEndBlock();
}

HRESULT CQRVObjectInfo::hReadInitialObjectFromArchive(CQRVReadArchive* ipArchive, const GUID& irContainerID) {
  short lFound = 0;
  HRESULT hr = ipArchive->FindStartBlock(kBlockInitialObject, &lFound);
  if (FAILED(hr)) return hr;
  if (hr != S_OK) return S_OK;
  GUID lID = GUID_NULL, lContainerID = GUID_NULL;
  int lType = 0, lContainerType = 0;
  HR_RETURN(ipArchive->ReadID(lID));
  HR_RETURN(ipArchive->ReadLong(lType));
  HR_RETURN(ipArchive->ReadID(lContainerID));
  HR_RETURN(ipArchive->ReadLong(lContainerType));
  LeanExternalEmbeddedReference& lrRef = mInitialObjectRef;
  lrRef.mID = lID;
  lrRef.mType = static_cast<EnumQRVObjectType>(lType);
  lrRef.mContainerID = lContainerID;
  lrRef.mContainerType = static_cast<EnumQRVObjectType>(lContainerType);
  lrRef.mQualities &= ~(QrvQualitiesExternalEmbedded | QrvQualitiesEmbedded | QrvQualitiesConfiguration);
  const bool lEmpty = lType == 0 || lID == GUID_NULL || (lContainerType != 0 && lContainerID == GUID_NULL) ||
                      (lContainerType == 0 && lContainerID != GUID_NULL);
  if (lEmpty) {
    lrRef.mID = GUID_NULL;
    lrRef.mContainerID = GUID_NULL;
    lrRef.mType = QrvTypeReserved;
    lrRef.mContainerType = QrvTypeReserved;
  } else {
    if (lContainerType != 0) {
      if (lContainerID == irContainerID) {
        lrRef.mQualities |= QrvQualitiesEmbedded;
      } else {
        lrRef.mQualities |= QrvQualitiesWeak | QrvQualitiesExternalEmbedded;
      }
    }
    GUID lProjectID = GUID_NULL;
    hInitialObjectProjectID(lProjectID);
    if (lProjectID == gID_Configuration ||
        KCOMShared::ObjectLevelFromType(static_cast<EnumQRVObjectType>(lType)) == 1) {
      lrRef.mQualities |= QrvQualitiesConfiguration;
    }
  }
  return ipArchive->ReadEndBlock();
}

// ---------------------------------------------------------------------------
// Stand-alone state half

HRESULT CQRVObjectNormal::WritePromptInstances(CQRVWriteArchive* ipArchive, bool iNewIndicator) {
  CQRVPromptInstances* lpInstances = mObject->GetPromptInstances();
  HR_RETURN(ipArchive->WriteStartBlock(kBlockPromptInstances));
  if (lpInstances != nullptr) {
    HR_RETURN(ipArchive->WriteChar(iNewIndicator ? L'y' : L'Y'));
    const HRESULT hr = lpInstances->WriteDefnToArchive(ipArchive);
    if (FAILED(hr)) return hr;
  } else {
    HR_RETURN(ipArchive->WriteChar(L'N'));
  }
  return ipArchive->WriteEndBlock();
}

HRESULT CQRVObjectNormal::ReadPromptInstances(CQRVReadArchive* ipArchive) {
  short lFound = 0;
  HRESULT hr = ipArchive->FindStartBlock(kBlockPromptInstances, &lFound);
  if (FAILED(hr)) return hr;
  if (hr != S_OK) return S_OK;
  wchar_t lMark = 0;
  HR_RETURN(ipArchive->ReadChar(lMark));
  if (lMark == L'Y' || lMark == L'y') {
    CQRVPromptInstances* lpInstances = nullptr;
    HR_RETURN(mObject->GetPromptInstancesC(&lpInstances, true, true));
    if (lpInstances == nullptr) return E_UNEXPECTED;
    hr = lpInstances->ReadDefnFromArchive(ipArchive);
    static_cast<ICQRVPrompts*>(lpInstances)->Release();
    if (FAILED(hr)) return hr;
  }
  return ipArchive->ReadEndBlock();
}

HRESULT CQRVObjectNormal::hReadRequiredVersionsFromArchive(CQRVReadArchive* ipArchive,
                                                           EnumQRVAPIVersion* opVersions) {
  short lFound = 0;
  HRESULT hr = ipArchive->FindStartBlock(kBlockRequiredVersions, &lFound);
  if (FAILED(hr)) return hr;
  if (hr != S_OK) return S_OK;
  for (int i = 0; i < 3; ++i) {
    int lVersion = 0;
    HR_RETURN(ipArchive->ReadLong(lVersion));
    opVersions[i] = static_cast<EnumQRVAPIVersion>(lVersion);
  }
  return ipArchive->ReadEndBlock();
}

void CQRVObjectNormal::hSetRequiredVersionsFromArray(EnumQRVAPIVersion* ipVersions) {
  for (int i = 0; i < 3; ++i) mRequiredVersion[i] = ipVersions[i];
}

HRESULT CQRVObjectNormal::hConvertFormatObjects() {
  auto* lpIndexMaps = static_cast<FormatIndexMaps*>(mpFormatIndexMap);
  auto* lpPointers = static_cast<FormatIDPointersMap*>(mpIDPointersMap);
  const bool lNoIndices = lpIndexMaps == nullptr || lpIndexMaps->mByFormat.empty();
  const bool lNoPointers = lpPointers == nullptr || lpPointers->mByFormat.empty();
  if ((lNoIndices && lNoPointers) || mEmbeddedFolderPtr == nullptr) return S_OK;
  VectorType& lrMembers = mEmbeddedFolderPtr->GetMembers();
  for (size_t i = lrMembers.size(); i-- > 0;) {
    CQRVObjectInfo* lpMember = lrMembers[i];
    if (lpMember == nullptr || lpMember->getType() != QrvTypeFormat) continue;
    const GUID lID = lpMember->getID();
    if (!lNoPointers) {
      auto lRange = lpPointers->mByFormat.equal_range(lID);
      for (auto lIt = lRange.first; lIt != lRange.second; ++lIt) {
        HR_RETURN(hCopyAssignedPropertiesFrom(lpMember->GetPropertyGroupValue(), lIt->second));
      }
    }
    if (!lNoIndices) {
      auto lRange = lpIndexMaps->mByFormat.equal_range(lID);
      if (lRange.first != lRange.second) {
        CComPtr<ICQRVFormat> lFormatPtr;
        HR_RETURN(static_cast<ICQRVObjectInfo*>(lpMember)->QueryInterface(IID_ICQRVFormat,
                                                                         reinterpret_cast<void**>(&lFormatPtr.p)));
        for (auto lIt = lRange.first; lIt != lRange.second; ++lIt) {
          HR_RETURN(lIt->second.first->SetFormat(lIt->second.second & kFormatIndexMask, lFormatPtr));
        }
      }
    }
    HR_RETURN(mEmbeddedFolderPtr->ForceRemove(static_cast<int>(i) + 1));
  }
  return S_OK;
}

HRESULT CQRVObjectNormal::WriteToArchive(CQRVWriteArchive* ipArchive, int iFlags) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  return hGuard([&]() -> HRESULT {
  CQRVObjectInfo* lpObject = mObject;
  int lFlags = iFlags;
  if ((lFlags & QrvSourceSerializeForPersistence) != 0) {
    lFlags = kPersistenceFlags;
  } else if ((lFlags & QrvSourceDefn) != 0 && (lFlags & QrvSourceDependents) != 0) {
    lFlags &= ~QrvSourceDependents;
  }
  HR_RETURN(lpObject->Checks(false, lFlags & QrvSourceTotalObject, CHECKS_READ));
  const int lLoaded = lpObject->GetState() & QrvSourceTotalObject;
  if ((lFlags & kLocalSerialization) != 0) lFlags |= lLoaded;
  lFlags = (lFlags & ~QrvSourceTotalObject) | (lFlags & lLoaded);
  const int lParts = lFlags & QrvSourceTotalObject;
  const EnumQRVObjectType lType = lpObject->getType();

  if ((lFlags & kSerializeNoInstance) != 0) {
    HR_RETURN(ipArchive->WriteStartBlock(kBlockObjectNoInst));
  } else {
    HR_RETURN(ipArchive->WriteStartBlock(kBlockObject));
    HR_RETURN(ipArchive->WriteChar(static_cast<wchar_t>(lType + 32)));
    HR_RETURN(ipArchive->WriteID(lpObject->getID()));
    HR_RETURN(ipArchive->WriteID(mVersionID));
    HR_RETURN(ipArchive->WriteID(mOwnerID));
    HR_RETURN(ipArchive->WriteID(GetProjectID()));
    HR_RETURN(ipArchive->WriteLong(lpObject->GetState() & (QrvStatesTransmitted | lParts)));
    HR_RETURN(lpObject->hWriteInitialObjectToArchive(ipArchive));
  }
  if ((lParts & QrvSourceBrowser) != 0) {
    HR_RETURN(ipArchive->WriteStartBlock(kBlockBrowser));
    HR_RETURN(ipArchive->WriteID(mParentID));
    HR_RETURN(ipArchive->WriteChar(mIsHidden ? L'Y' : L'N'));
    HR_RETURN(ipArchive->WriteString(lpObject->GetMultilingualName().GetTranslation(lpObject, QrvLocalePrimary)));
    HR_RETURN(ipArchive->WriteString(mAbbreviation));
    HR_RETURN(
        ipArchive->WriteString(lpObject->GetMultilingualDescription().GetTranslation(lpObject, QrvLocalePrimary)));
    EnumQRVSubTypes lSubType = QrvSubTypeUnknown;
    HR_RETURN(lpObject->get_SubTypeNS(&lSubType));
    HR_RETURN(ipArchive->WriteLong(lSubType));
    HR_RETURN(ipArchive->WriteStartBlock(kBlockManaged));
    HR_RETURN(ipArchive->WriteChar(mIsManaged ? L'Y' : L'N'));
    HR_RETURN(ipArchive->WriteEndBlock());
    HR_RETURN(ipArchive->WriteStartBlock(kBlockPrimaryLocale));
    HR_RETURN(ipArchive->WriteLong(mPrimaryLocale));
    HR_RETURN(ipArchive->WriteLong(mExtendedType));
    HR_RETURN(ipArchive->WriteEndBlock());
    HR_RETURN(ipArchive->WriteStartBlock(kBlockViewMedia));
    HR_RETURN(ipArchive->WriteLong(mViewMedia));
    HR_RETURN(ipArchive->WriteEndBlock());
    HR_RETURN(ipArchive->WriteStartBlock(kBlockIconPath));
    HR_RETURN(ipArchive->WriteString(mIconPath));
    HR_RETURN(ipArchive->WriteEndBlock());
    HR_RETURN(ipArchive->WriteEndBlock());
  }
  if ((lParts & QrvSourceDates) != 0) {
    HR_RETURN(ipArchive->WriteStartBlock(kBlockDates));
    HR_RETURN(ipArchive->WriteDouble(mCreationTime));
    HR_RETURN(ipArchive->WriteDouble(mModificationTime));
    HR_RETURN(ipArchive->WriteEndBlock());
  }
  if ((lParts & QrvSourceComments) != 0) {
    int lCount = 0;
    if (mCommentsPtr != nullptr) mCommentsPtr->Count(&lCount);
    HR_RETURN(ipArchive->WriteStartBlock(kBlockComments));
    HR_RETURN(ipArchive->WriteLong(lCount));
    if (mCommentsPtr != nullptr) HR_RETURN(mCommentsPtr->WriteToArchive(ipArchive));
    HR_RETURN(ipArchive->WriteEndBlock());
  }
  if ((lParts & QrvSourceDependents) != 0) {
    ICQRVDependents* lpDependents = nullptr;
    HR_RETURN(get_Dependents(&lpDependents));
    if (lpDependents != nullptr) lpDependents->Release();
    int lCount = 0;
    if (mDependentsPtr != nullptr) mDependentsPtr->Count(&lCount);
    HR_RETURN(ipArchive->WriteStartBlock(kBlockDependents));
    HR_RETURN(ipArchive->WriteLong(lCount));
    if (mDependentsPtr != nullptr) HR_RETURN(mDependentsPtr->WriteToArchive(ipArchive));
    HR_RETURN(ipArchive->WriteEndBlock());
  }
  if ((lParts & QrvSourceDefn) != 0) {
    const bool lPersistence = (lFlags & QrvSourceSerializeForPersistence) != 0;
    const bool lHasPrompts = KCOMShared::SupportsPrompts(lType);
    if (lHasPrompts && !hIsEmbeddedPromptOwner(lType)) HR_RETURN(WritePromptInstances(ipArchive, lPersistence));
    HR_RETURN(ipArchive->WriteStartBlock(kBlockEmbeddedFolder));
    if (mEmbeddedFolderPtr != nullptr) HR_RETURN(mEmbeddedFolderPtr->WriteDefnToArchive(ipArchive, lFlags));
    if (lHasPrompts && hIsEmbeddedPromptOwner(lType)) HR_RETURN(WritePromptInstances(ipArchive, lType == 15));
    HR_RETURN(ipArchive->WriteStartBlock(kBlockRequiredVersions));
    for (EnumQRVAPIVersion lVersion : mRequiredVersion) HR_RETURN(ipArchive->WriteLong(lVersion));
    HR_RETURN(ipArchive->WriteEndBlock());
    HR_RETURN(ipArchive->WriteEndBlock());
    hInstancesLock lLock(lpObject);
    HR_RETURN(lpObject->WriteDefinitionBlockToArchive(ipArchive, lFlags));
  }
  if ((lParts & QrvSourceProperties) != 0) HR_RETURN(hWriteProperties(ipArchive, lpObject));
  if ((lFlags & kSerializeNoInstance) == 0) {
    HR_RETURN(ipArchive->WriteStartBlock(kBlockSecurity));
    HR_RETURN(ipArchive->WriteLong(0));
    HR_RETURN(ipArchive->WriteEndBlock());
  }
  if ((lParts & QrvSourceSecurity) != 0) {
    HR_RETURN(ipArchive->WriteStartBlock(kBlockSecurityDefn));
    if (mSecurityPtr != nullptr) {
      HR_RETURN(mSecurityPtr->WriteToArchive(ipArchive));
    } else {
      HR_RETURN(ipArchive->WriteLong(0));
    }
    HR_RETURN(ipArchive->WriteEndBlock());
  }
  if ((lFlags & QrvSourceSerializeForPersistence) == 0 && mDestinationFolderID != GUID_NULL) {
    HR_RETURN(ipArchive->WriteStartBlock(kBlockDestinationFolder));
    HR_RETURN(ipArchive->WriteID(mDestinationFolderID));
    HR_RETURN(ipArchive->WriteEndBlock());
  }
  HR_RETURN(lpObject->WriteTreeToArchive(ipArchive, lFlags));
  return ipArchive->WriteEndBlock();
  });
}

HRESULT CQRVObjectNormal::ReadFromArchive(CQRVReadArchive* ipArchive, int iFlags) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  CQRVObjectInfo* lpObject = mObject;
  HR_RETURN(lpObject->Checks(false, 0, CHECKS_WRITE));
  const int lBefore = lpObject->GetState();
  const bool lWasDirty = (lBefore & QrvStateDirty) != 0;
  const bool lWasContainer = (lBefore & QrvStateDefnLoaded) != 0 && (lBefore & QrvStateContainer) != 0;
  int lFlags = (iFlags & QrvSourceSerializeForPersistence) != 0 ? kPersistenceFlags : iFlags;

  short lFound = 0;
  HRESULT hr = ipArchive->FindStartBlock(0, &lFound);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || (lFound != kBlockObject && lFound != kBlockObjectNoInst)) {
    if (hr == S_OK) ipArchive->ReadEndBlock();
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, SER_E_BLOCK_NOT_FOUND, "SER_E_BLOCK_NOT_FOUND",
                                   L"QrvBlockObject, QrvBlockObjectNoInst");
  }

  bool lMakeClean = false;
  bool lReadFolder = false;
  hFormatMaps lMaps(this);
  hr = hGuard([&] { return hReadFromArchiveImpl(ipArchive, lFound == kBlockObject, lFlags, lMakeClean, lReadFolder); });
  if (SUCCEEDED(hr)) {
    // These failures are answered as they come: the state stays as the read
    // left it and the object is not marked corrupt.
    if ((lFlags & QrvSourceDefn) != 0) {
      HR_RETURN(hGuard([&] { return lpObject->TreePostLoadProcess(); }));
      if (mEmbeddedFolderPtr != nullptr) HR_RETURN(hGuard([&] { return mEmbeddedFolderPtr->TreePostLoadProcess(); }));
    }
    HR_RETURN(hConvertFormatObjects());
  }
  int lState = lpObject->GetState() & ~QrvStateDirty;
  if (!lMakeClean && lWasDirty) lState |= QrvStateDirty;
  if (lWasContainer && !lReadFolder) lState |= QrvStateContainer;
  lpObject->SetState(lState);
  if (FAILED(hr)) {
    lpObject->SetLoadState(QrvStateCorrupt);
    return hr;
  }
  return S_OK;
}

HRESULT CQRVObjectNormal::hReadFromArchiveImpl(CQRVReadArchive* ipArchive, bool iWithIdentity, int& iorFlags,
                                               bool& orMakeClean, bool& orReadFolder) {
  CQRVObjectInfo* lpObject = mObject;
  const int lLoadedBefore = lpObject->GetState() & QrvSourceTotalObject;
  const bool lHadBypass = (lpObject->GetState() & QrvStateBypassWriteAccessCheck) != 0;
  int lWord = 0;
  short lFound = 0;
  if (iWithIdentity) {
    wchar_t lTypeChar = 0;
    GUID lID = GUID_NULL, lProjectID = GUID_NULL;
    HR_RETURN(ipArchive->ReadChar(lTypeChar));
    HR_RETURN(ipArchive->ReadID(lID));
    HR_RETURN(ipArchive->ReadID(mVersionID));
    HR_RETURN(ipArchive->ReadID(mOwnerID));
    HR_RETURN(ipArchive->ReadID(lProjectID));
    if (lProjectID == gID_Configuration && mSourcePtr != nullptr && GetProjectID() != lProjectID) {
      ICQRVSource* lpNew = nullptr;
      HR_RETURN(hContentServer()->FindObjectSource(lProjectID, &lpNew, nullptr, true));
      if (lpNew == nullptr) return E_UNEXPECTED;
      mSourcePtr->Release();
      mSourcePtr = lpNew;
      if (CQRVPropertyGroupValue* lpValues = lpObject->GetPropertyGroupValue()) lpValues->Init(QrvTypeReserved);
    }
    HR_RETURN(ipArchive->ReadLong(lWord));
    // Only the parts and the bits that travel are taken from outside.
    lWord &= kReadStateMask;
    if (TypeFromArchiveChar(lTypeChar) != static_cast<int>(lpObject->getType())) {
      return QRVObjectErrors::Report(IID_IQRVObjectInfo, kWrongType, "OBJSVR_E_OBJECT_WRONGTYPE");
    }
    if ((iorFlags & QrvSourceSerializeForPersistence) == 0) {
      HR_RETURN(lpObject->hReadInitialObjectFromArchive(ipArchive, lpObject->getID()));
    }
    iorFlags &= lWord | ~QrvSourceTotalObject;
    int lParts = iorFlags & QrvSourceTotalObject;
    // The dependents come again with the definition.
    if ((lParts & QrvSourceDefn) != 0) lParts |= QrvSourceDependents;
    orMakeClean = (lParts & lLoadedBefore) == lLoadedBefore;
    if ((lWord & QrvStateError) != 0) {
      HR_RETURN(ipArchive->ReadStartBlock(kBlockObjectErrors, &lFound));
      HR_RETURN(ipArchive->ReadEndBlock());
    }
  }
  const int lFlags = iorFlags;
  lpObject->LeanObjectClear(static_cast<EnumQRVObjectState>(lFlags & QrvSourceTotalObject));

  std::wstring lName, lDescription;
  HRESULT hr;
  if ((lFlags & QrvSourceBrowser) != 0) {
    hr = ipArchive->FindStartBlock(kBlockBrowser, &lFound);
    if (FAILED(hr)) return hr;
    if (hr == S_OK) {
      KBase::String lText;
      HR_RETURN(ipArchive->ReadID(mParentID));
      HR_RETURN(hYesNo(ipArchive, mIsHidden));
      HR_RETURN(hReadString(ipArchive, lName));
      HR_RETURN(ipArchive->ReadString(lText));
      mAbbreviation = lText;
      HR_RETURN(hReadString(ipArchive, lDescription));
      int lValue = 0;
      HR_RETURN(ipArchive->ReadLong(lValue));
      mSubType = static_cast<EnumQRVSubTypes>(lValue);
      mIsManaged = false;
      hr = ipArchive->FindStartBlock(kBlockManaged, &lFound);
      if (FAILED(hr)) return hr;
      if (hr == S_OK) {
        HR_RETURN(hYesNo(ipArchive, mIsManaged));
        HR_RETURN(ipArchive->ReadEndBlock());
      }
      mPrimaryLocale = 0;
      hr = ipArchive->FindStartBlock(kBlockPrimaryLocale, &lFound);
      if (FAILED(hr)) return hr;
      if (hr == S_OK) {
        HR_RETURN(ipArchive->ReadLong(mPrimaryLocale));
        HR_RETURN(ipArchive->ReadLong(lValue));
        mExtendedType = static_cast<EnumQRVExtendedType>(lValue);
        HR_RETURN(ipArchive->ReadEndBlock());
      }
      hr = ipArchive->FindStartBlock(kBlockViewMedia, &lFound);
      if (FAILED(hr)) return hr;
      if (hr == S_OK) {
        HR_RETURN(ipArchive->ReadLong(lValue));
        mViewMedia = static_cast<EnumQRVViewMedia>(lValue);
        HR_RETURN(ipArchive->ReadEndBlock());
      }
      hr = ipArchive->FindStartBlock(kBlockIconPath, &lFound);
      if (FAILED(hr)) return hr;
      if (hr == S_OK) {
        HR_RETURN(ipArchive->ReadString(lText));
        mIconPath = lText;
        HR_RETURN(ipArchive->ReadEndBlock());
      }
      HR_RETURN(ipArchive->ReadEndBlock());
    }
  }
  if ((lFlags & QrvSourceDates) != 0) {
    hr = ipArchive->FindStartBlock(kBlockDates, &lFound);
    if (FAILED(hr)) return hr;
    if (hr == S_OK) {
      HR_RETURN(ipArchive->ReadDouble(mCreationTime));
      HR_RETURN(ipArchive->ReadDouble(mModificationTime));
      HR_RETURN(ipArchive->ReadEndBlock());
    }
  }
  if ((lFlags & QrvSourceComments) != 0) {
    hr = ipArchive->FindStartBlock(kBlockComments, &lFound);
    if (FAILED(hr)) return hr;
    if (hr == S_OK) {
      int lCount = 0;
      HR_RETURN(ipArchive->ReadLong(lCount));
      if (lCount >= 1) {
        if (mCommentsPtr == nullptr) return E_UNEXPECTED;
        HR_RETURN(mCommentsPtr->ReadFromArchive(ipArchive, lCount));
      }
      HR_RETURN(ipArchive->ReadEndBlock());
    }
  }
  hr = ipArchive->FindStartBlock(kBlockDependents, &lFound);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    int lCount = 0;
    HR_RETURN(ipArchive->ReadLong(lCount));
    if (lCount >= 1) {
      if (mDependentsPtr == nullptr) return E_UNEXPECTED;
      HR_RETURN(mDependentsPtr->ReadFromArchive(ipArchive, lCount));
    }
    HR_RETURN(ipArchive->ReadEndBlock());
    lpObject->SetState(lpObject->GetState() & ~QrvStateDependentsDirty);
  }
  if ((lFlags & QrvSourceDefn) != 0) {
    EnumQRVAPIVersion lVersions[3] = {QrvAPIVersion700, QrvAPIVersion700, QrvAPIVersion700};
    if (KCOMShared::SupportsPrompts(lpObject->getType())) HR_RETURN(ReadPromptInstances(ipArchive));
    hr = ipArchive->FindStartBlock(kBlockEmbeddedFolder, &lFound);
    if (FAILED(hr)) return hr;
    if (hr == S_OK) {
      orReadFolder = true;
      if (mEmbeddedFolderPtr != nullptr) HR_RETURN(mEmbeddedFolderPtr->ReadDefnFromArchive(ipArchive, lFlags));
      HR_RETURN(ReadPromptInstances(ipArchive));
      HR_RETURN(hReadRequiredVersionsFromArchive(ipArchive, lVersions));
      HR_RETURN(ipArchive->ReadEndBlock());
    }
    HR_RETURN(lpObject->ReadDefinitionBlockFromArchive(ipArchive, lFlags));
    hSetRequiredVersionsFromArray(lVersions);
  }
  if ((lFlags & QrvSourceProperties) != 0) HR_RETURN(hReadProperties(ipArchive, lpObject));
  if ((lFlags & kSerializeNoInstance) == 0) {
    HR_RETURN(ipArchive->ReadStartBlock(kBlockSecurity, &lFound));
    HR_RETURN(ipArchive->ReadEndBlock());
  }
  if ((lFlags & QrvSourceSecurity) != 0) {
    HR_RETURN(ipArchive->ReadStartBlock(kBlockSecurityDefn, &lFound));
    int lCount = 0;
    HR_RETURN(ipArchive->ReadLong(lCount));
    if (lCount > 0) {
      if (mSecurityPtr == nullptr) return E_UNEXPECTED;
      HR_RETURN(mSecurityPtr->ReadFromArchive(ipArchive, lCount));
    }
    HR_RETURN(ipArchive->ReadEndBlock());
  }
  if ((lFlags & QrvSourceSerializeForPersistence) == 0) {
    mDestinationFolderID = GUID_NULL;
    hr = ipArchive->FindStartBlock(kBlockDestinationFolder, &lFound);
    if (FAILED(hr)) return hr;
    if (hr == S_OK) {
      HR_RETURN(ipArchive->ReadID(mDestinationFolderID));
      HR_RETURN(ipArchive->ReadEndBlock());
    }
  }
  HR_RETURN(lpObject->ReadTreeFromArchive(ipArchive, lFlags));
  KBase::Buffer* lpBuffer = lpObject->GetBuffer();
  if (!lName.empty()) {
    HR_RETURN(
        lpObject->GetMultilingualName().SetTranslation(lpObject, QrvLocalePrimaryActual, lName.c_str(), lpBuffer));
  }
  if (!lDescription.empty()) {
    HR_RETURN(lpObject->GetMultilingualDescription().SetTranslation(lpObject, QrvLocalePrimaryActual,
                                                                   lDescription.c_str(), lpBuffer));
  }
  HR_RETURN(ipArchive->ReadEndBlock());

  lpObject->SetLoadState(lFlags & QrvSourceTotalObject);
  if (iWithIdentity) {
    int lState = lpObject->GetState() & ~QrvStatesTransmitted;
    lState |= lWord & QrvStatesTransmitted;
    // A client keeps the bypass its own binding table gave a table.
    const EnumQRVObjectType lType = lpObject->getType();
    if (gIsServerProcess == 0 && (lType == 15 || lType == 53) && lHadBypass) lState |= QrvStateBypassWriteAccessCheck;
    lpObject->SetState(lState);
  }
  return S_OK;
}

// ---------------------------------------------------------------------------
// Embedded state half

HRESULT CQRVObjectEmbedded::WriteToArchive(CQRVWriteArchive* ipArchive, int iFlags) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  CQRVObjectInfo* lpObject = mObject;
  CCom_ObjectServerSmartLock lLock(lpObject, false);
  return hGuard([&]() -> HRESULT {
  const EnumQRVObjectType lType = lpObject->getType();
  HR_RETURN(ipArchive->WriteChar(static_cast<wchar_t>(lType + 32)));
  HR_RETURN(ipArchive->WriteID(lpObject->getID()));
  HR_RETURN(ipArchive->WriteLong(lpObject->GetState() & (QrvStatesTransmitted | kEmbeddedStateBits)));
  if ((iFlags & QrvSourceSerializeForPersistence) == 0) HR_RETURN(lpObject->hWriteInitialObjectToArchive(ipArchive));
  HR_RETURN(ipArchive->WriteStartBlock(kBlockBrowser));
  LeanMultilingualString& lrName = lpObject->GetMultilingualName();
  const int lLocale = lrName.EvaluateLocale(lpObject, QrvLocalePrimary, false);
  const wchar_t* lpName = L"";
  if (lrName.HasTranslationNV(lLocale)) {
    lpName = lrName.GetTranslationNV(lLocale).c_str();
  } else {
    int lContainerLocale = 0;
    if (SUCCEEDED(mContainer->get_PrimaryLocaleNV(&lContainerLocale)) && lrName.HasTranslationNV(lContainerLocale)) {
      lpName = lrName.GetTranslationNV(lContainerLocale).c_str();
    }
  }
  HR_RETURN(ipArchive->WriteString(lpName));
  HR_RETURN(ipArchive->WriteEndBlock());
  if (KCOMShared::SupportsPrompts(lType)) {
    CQRVPromptInstances* lpInstances = lpObject->GetPromptInstances();
    HR_RETURN(ipArchive->WriteStartBlock(kBlockPromptInstances));
    HR_RETURN(ipArchive->WriteChar(lpInstances != nullptr ? L'Y' : L'N'));
    if (lpInstances != nullptr) HR_RETURN(lpInstances->WriteDefnToArchive(ipArchive));
    HR_RETURN(ipArchive->WriteEndBlock());
  }
  {
    hInstancesLock lInstancesLock(lpObject);
    HR_RETURN(lpObject->WriteDefinitionBlockToArchive(ipArchive, iFlags));
  }
  HR_RETURN(hWriteProperties(ipArchive, lpObject));
  if (lType == QrvTypePrompt && mRelativeID != GUID_NULL && mRelativeID != lpObject->getID()) {
    HR_RETURN(ipArchive->WriteStartBlock(kBlockInitialID));
    HR_RETURN(ipArchive->WriteID(mRelativeID));
    HR_RETURN(ipArchive->WriteEndBlock());
  }
  return lpObject->WriteTreeToArchive(ipArchive, QrvSourceTotalObject);
  });
}

HRESULT CQRVObjectEmbedded::ReadFromArchive(CQRVReadArchive* ipArchive, int iFlags) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  int lWord = 0;
  HRESULT hr = ipArchive->ReadLong(lWord);
  if (SUCCEEDED(hr)) hr = hGuard([&] { return hReadFromArchiveImpl(ipArchive, iFlags, lWord); });
  CQRVObjectInfo* lpObject = mObject;
  if (FAILED(hr)) {
    lpObject->SetLoadState(QrvStateCorrupt);
    return hr;
  }
  const int lKept = lpObject->GetState() & ~(QrvStatesTransmitted | QrvStateDirty);
  // The transmitted bits but the bypass, and the dirty bit, come from the word.
  lpObject->SetState(lKept | (lWord & ((kReadStateMask & ~QrvSourceTotalObject) | QrvStateDirty)));
  lpObject->SetLoadState(QrvStateTotalObjectLoaded);
  return S_OK;
}

HRESULT CQRVObjectEmbedded::hReadFromArchiveImpl(CQRVReadArchive* ipArchive, int iFlags, int iState) {
  CQRVObjectInfo* lpObject = mObject;
  const EnumQRVObjectType lType = lpObject->getType();
  short lFound = 0;
  if ((iFlags & QrvSourceSerializeForPersistence) == 0) {
    HR_RETURN(lpObject->hReadInitialObjectFromArchive(ipArchive, mContainer->getID()));
  }
  if ((iState & QrvStateError) != 0) {
    HR_RETURN(ipArchive->ReadStartBlock(kBlockObjectErrors, &lFound));
    HR_RETURN(ipArchive->ReadEndBlock());
  }
  LeanObjectReset(static_cast<EnumQRVObjectState>(QrvSourceTotalObject));
  std::wstring lName;
  if ((iState & QrvSourceBrowser) != 0) {
    HR_RETURN(ipArchive->ReadStartBlock(kBlockBrowser, &lFound));
    KBase::String lText;
    HR_RETURN(ipArchive->ReadString(lText));
    lName = lText.c_str();
    HR_RETURN(ipArchive->ReadEndBlock());
  }
  if ((iState & QrvSourceDefn) != 0) {
    if (KCOMShared::SupportsPrompts(lType)) {
      HRESULT hr = ipArchive->FindStartBlock(kBlockPromptInstances, &lFound);
      if (FAILED(hr)) return hr;
      if (hr == S_OK) {
        wchar_t lMark = 0;
        HR_RETURN(ipArchive->ReadChar(lMark));
        if (lMark == L'Y') {
          CQRVPromptInstances* lpInstances = nullptr;
          HR_RETURN(lpObject->GetPromptInstancesC(&lpInstances, true, true));
          if (lpInstances == nullptr) return E_UNEXPECTED;
          hr = lpInstances->ReadDefnFromArchive(ipArchive);
          static_cast<ICQRVPrompts*>(lpInstances)->Release();
          if (FAILED(hr)) return hr;
        }
        HR_RETURN(ipArchive->ReadEndBlock());
      }
    }
    HR_RETURN(lpObject->ReadDefinitionBlockFromArchive(ipArchive, iFlags));
  }
  if ((iState & QrvSourceProperties) != 0) HR_RETURN(hReadProperties(ipArchive, lpObject));
  HRESULT hr = ipArchive->FindStartBlock(kBlockInitialID, &lFound);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    GUID lRelative = GUID_NULL;
    HR_RETURN(ipArchive->ReadID(lRelative));
    HR_RETURN(ipArchive->ReadEndBlock());
    if (lType == QrvTypePrompt && lRelative != GUID_NULL && lRelative != lpObject->getID()) mRelativeID = lRelative;
  }
  hr = ipArchive->FindStartBlock(kBlockRelativeID, &lFound);
  if (FAILED(hr)) return hr;
  if (hr == S_OK) {
    GUID lRead = GUID_NULL;
    HR_RETURN(ipArchive->ReadID(lRead));
    HR_RETURN(ipArchive->ReadEndBlock());
    if (lRead == GUID_NULL || lRead == lpObject->getID()) {
      mRelativeID = lRead;
    } else if (lType == QrvTypePrompt) {
      mRelativeID = lpObject->getID();
      lpObject->SetID(lRead);
    } else {
      mRelativeID = lRead;
    }
  }
  HR_RETURN(lpObject->ReadTreeFromArchive(ipArchive, QrvSourceTotalObject));
  if (!lName.empty()) {
    HR_RETURN(lpObject->GetMultilingualName().SetTranslation(lpObject, QrvLocalePrimaryActual, lName.c_str(),
                                                            lpObject->GetBuffer()));
  }
  return S_OK;
}
