// The prompt instances in the block-stream, archive, generic tree, light XML
// and JSON forms.
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "KBase/Conversions.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

constexpr uint16_t kBlockCollection = 12161;

struct hFields {
  GUID mID = GUID_NULL;
  GUID mContainerID = GUID_NULL;
  int mContainerType = 0;
  int mQualities = 0;
  int mPromptType = 0;
  bool mIsDormant = false;
  // The sites holding the instance: they bind to it without a count of
  // their own when the definition is read back.
  int mRefCount = 0;
};

hFields hGetFields(CQRVPromptInstance* ipInstance) {
  hFields lFields;
  EnumQRVObjectType lContainerType = QrvTypeReserved;
  ipInstance->GetPromptReference(lFields.mID, lFields.mContainerID, lContainerType, lFields.mQualities);
  lFields.mContainerType = lContainerType;
  lFields.mPromptType = ipInstance->GetPromptType();
  lFields.mIsDormant = ipInstance->mIsDormant;
  lFields.mRefCount = ipInstance->mRefCount;
  return lFields;
}

}  // namespace

void CQRVPromptInstance::RestoreReference(const GUID& irID, const GUID& irContainerID,
                                          EnumQRVObjectType iContainerType, int iQualities, int iPromptType) {
  mPromptID = irID;
  mContainerID = irContainerID;
  mContainerType = iContainerType;
  mQualities = iQualities;
  mPromptType = iPromptType;
}

// Replaces the instances by the fields read; fails without a buffer to hold them.
static HRESULT hRebuild(CQRVPromptInstances* ipInstances, const std::vector<hFields>& irFields) {
  ipInstances->LeanReset();
  for (const hFields& rFields : irFields) {
    KCOMShared::CQRVReferenceKey lKey(rFields.mID, QrvTypePrompt, rFields.mContainerID,
                                      static_cast<EnumQRVObjectType>(rFields.mContainerType), GUID_NULL, 0);
    CQRVPromptInstance* lpInstance = ipInstances->MakeInstance(lKey, rFields.mPromptType);
    if (lpInstance == nullptr) return E_OUTOFMEMORY;
    lpInstance->RestoreReference(rFields.mID, rFields.mContainerID,
                                 static_cast<EnumQRVObjectType>(rFields.mContainerType), rFields.mQualities,
                                 rFields.mPromptType);
    lpInstance->mIsDormant = rFields.mIsDormant;
    lpInstance->mRefCount = rFields.mRefCount < 0 ? 0 : rFields.mRefCount;
    ipInstances->AttachInstance(lpInstance);
  }
  return S_OK;
}

void CQRVPromptInstances::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream.WriteBlockHeader(kBlockCollection);
  irStream << Count();
  for (CQRVPromptInstance* lpInstance : mInstances) {
    const hFields lFields = hGetFields(lpInstance);
    irStream << lFields.mID << lFields.mContainerID << lFields.mContainerType << lFields.mQualities
             << lFields.mPromptType << lFields.mIsDormant << lFields.mRefCount;
  }
  irStream.FinishWriteBlock(kBlockCollection);
}

void CQRVPromptInstances::Read(KSerialization::ReadBlockStream& irStream, int) {
  if (irStream.ReadBlockHeader() != kBlockCollection) throw KSerialization::ReadStreamException(L"unexpected block");
  int lCount = 0;
  irStream >> lCount;
  // Each instance takes well over one byte: the count is bounded by the rest.
  if (lCount < 0 || static_cast<std::size_t>(lCount) > irStream.GetSize() - irStream.GetPosition()) {
    throw KSerialization::ReadStreamException(L"bad count");
  }
  std::vector<hFields> lRead;
  for (int i = 0; i < lCount; ++i) {
    hFields lFields;
    irStream >> lFields.mID >> lFields.mContainerID >> lFields.mContainerType >> lFields.mQualities >>
        lFields.mPromptType >> lFields.mIsDormant >> lFields.mRefCount;
    lRead.push_back(lFields);
  }
  irStream.FinishReadBlock();
  if (FAILED(hRebuild(this, lRead))) throw KSerialization::ReadStreamException(L"no room for prompt instances");
}

void CQRVPromptInstances::Size(StreamSize& irSize, int) const {
  irSize.AccumulateBlocks(1);
  irSize.AccumulateIntegers(1 + 4 * Count());
  irSize.AccumulateGUID(2 * Count());
  irSize.AccumulateBoolean(Count());
}

void CQRVPromptInstances::WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*, int) const {
  irStream.WriteBlockHeader(kBlockCollection);
  irStream << Count();
  for (CQRVPromptInstance* lpInstance : mInstances) {
    const hFields lFields = hGetFields(lpInstance);
    irStream.WriteBlockHeader(kBlockCollection);
    irStream << lFields.mPromptType << lFields.mID << lFields.mContainerID << lFields.mContainerType
             << lFields.mQualities;
    // (No value set in the stand-in.) Use count, reuse, merged, dormant.
    irStream << lFields.mRefCount << 0 << false << lFields.mIsDormant;
    irStream << L"" << L"";  // title, meaning
    irStream.FinishWriteBlock(kBlockCollection);
  }
  irStream.FinishWriteBlock(kBlockCollection);
}

void CQRVPromptInstances::ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, int) {
  using KSerialization::ReadStreamException;
  if (irStream.ReadBlockHeader() != kBlockCollection) throw ReadStreamException(L"unexpected block");
  int lCount = 0;
  irStream >> lCount;
  if (lCount < 0) throw ReadStreamException(L"bad count");
  // Grown one read at a time: the count comes from outside.
  std::vector<hFields> lRead;
  for (int i = 0; i < lCount; ++i) {
    if (irStream.ReadBlockHeader() != kBlockCollection) throw ReadStreamException(L"unexpected block");
    hFields lFields;
    int lReuse = 0;
    bool lMerged = false;
    std::wstring lTitle, lMeaning;
    irStream >> lFields.mPromptType >> lFields.mID >> lFields.mContainerID >> lFields.mContainerType >>
        lFields.mQualities;
    irStream >> lFields.mRefCount >> lReuse >> lMerged >> lFields.mIsDormant >> lTitle >> lMeaning;
    irStream.FinishReadBlock();
    lRead.push_back(lFields);
  }
  irStream.FinishReadBlock();
  if (FAILED(hRebuild(this, lRead))) throw ReadStreamException(L"no room for prompt instances");
}

HRESULT CQRVPromptInstances::WriteDefnToArchive(CQRVWriteArchive* ipArchive) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  HRESULT hr = ipArchive->WriteLong(Count());
  for (CQRVPromptInstance* lpInstance : mInstances) {
    if (FAILED(hr)) break;
    const hFields lFields = hGetFields(lpInstance);
    hr = ipArchive->WriteID(lFields.mID);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteID(lFields.mContainerID);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(lFields.mContainerType);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(lFields.mQualities);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(lFields.mPromptType);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteChar(lFields.mIsDormant ? L'Y' : L'N');
  }
  return hr;
}

HRESULT CQRVPromptInstances::ReadDefnFromArchive(CQRVReadArchive* ipArchive) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  int lCount = 0;
  HRESULT hr = ipArchive->ReadLong(lCount);
  if (FAILED(hr)) return hr;
  if (lCount < 0) return E_INVALIDARG;
  try {
    // Grown one read at a time: the count comes from outside.
    std::vector<hFields> lRead;
    for (int i = 0; i < lCount; ++i) {
      hFields lFields;
      wchar_t lDormant = 0;
      hr = ipArchive->ReadID(lFields.mID);
      if (SUCCEEDED(hr)) hr = ipArchive->ReadID(lFields.mContainerID);
      if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lFields.mContainerType);
      if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lFields.mQualities);
      if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lFields.mPromptType);
      if (SUCCEEDED(hr)) hr = ipArchive->ReadChar(lDormant);
      if (FAILED(hr)) return hr;
      lFields.mIsDormant = lDormant == L'Y';
      lRead.push_back(lFields);
    }
    return hRebuild(this, lRead);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// ---------------------------------------------------------------------------
// Generic tree: per instance 0 id, 1 container id, 2 container type,
// 3 qualities, 4 prompt type, 5 dormancy.

namespace {

constexpr KGenerics::SemanticTag kTagInstances = 144;

}  // namespace

void CQRVPromptInstances::WriteTree(KGenerics::Node* ipNode, int iIndex) const {
  if (ipNode == nullptr) return;
  KGenerics::Node* lpList = ipNode->AddMember(iIndex, KGenerics::NODE_VECTOR, 0, kTagInstances);
  if (lpList == nullptr) return;
  int lKey = 0;
  for (CQRVPromptInstance* lpInstance : mInstances) {
    const hFields lFields = hGetFields(lpInstance);
    KGenerics::Node* lpItem = lpList->AddMember(lKey++, KGenerics::NODE_MAP, 0, KGenerics::TAG_RESERVED);
    static_cast<KGenerics::Guid*>(lpItem->AddMember(0, KGenerics::NODE_GUID, 0, 0))->Set(lFields.mID);
    static_cast<KGenerics::Guid*>(lpItem->AddMember(1, KGenerics::NODE_GUID, 0, 0))->Set(lFields.mContainerID);
    static_cast<KGenerics::Integer*>(lpItem->AddMember(2, KGenerics::NODE_INTEGER, 0, 0))->Set(lFields.mContainerType);
    static_cast<KGenerics::Integer*>(lpItem->AddMember(3, KGenerics::NODE_INTEGER, 0, 0))->Set(lFields.mQualities);
    static_cast<KGenerics::Integer*>(lpItem->AddMember(4, KGenerics::NODE_INTEGER, 0, 0))->Set(lFields.mPromptType);
    static_cast<KGenerics::Boolean*>(lpItem->AddMember(5, KGenerics::NODE_BOOLEAN, 0, 0))->Set(lFields.mIsDormant);
  }
}

HRESULT CQRVPromptInstances::ReadTree(KGenerics::Map* ipMap, int iIndex) {
  std::vector<hFields> lRead;
  auto* lpList = ipMap != nullptr ? dynamic_cast<KGenerics::Map*>(ipMap->GetMember(iIndex)) : nullptr;
  if (lpList != nullptr && lpList->GetSemanticTag() == kTagInstances) {
    for (KGenerics::Node* lpNode = lpList->NextMember(-1); lpNode != nullptr;
         lpNode = lpList->NextMember(lpNode->GetIndex())) {
      auto* lpItem = dynamic_cast<KGenerics::Map*>(lpNode);
      if (lpItem == nullptr) return E_INVALIDARG;
      auto* lpID = dynamic_cast<KGenerics::Guid*>(lpItem->GetMember(0));
      auto* lpContainerID = dynamic_cast<KGenerics::Guid*>(lpItem->GetMember(1));
      auto* lpContainerType = dynamic_cast<KGenerics::Integer*>(lpItem->GetMember(2));
      auto* lpQualities = dynamic_cast<KGenerics::Integer*>(lpItem->GetMember(3));
      auto* lpPromptType = dynamic_cast<KGenerics::Integer*>(lpItem->GetMember(4));
      auto* lpDormant = dynamic_cast<KGenerics::Boolean*>(lpItem->GetMember(5));
      if (lpID == nullptr || lpContainerID == nullptr || lpContainerType == nullptr || lpQualities == nullptr ||
          lpPromptType == nullptr || lpDormant == nullptr) {
        return E_INVALIDARG;
      }
      hFields lFields;
      lFields.mID = lpID->Get();
      lFields.mContainerID = lpContainerID->Get();
      lFields.mContainerType = lpContainerType->Get();
      lFields.mQualities = lpQualities->Get();
      lFields.mPromptType = lpPromptType->Get();
      lFields.mIsDormant = lpDormant->Get();
      lRead.push_back(lFields);
    }
  }
  return hRebuild(this, lRead);
}

// ---------------------------------------------------------------------------
// Light XML and JSON

namespace {

const HRESULT kXMLSyntaxError = static_cast<HRESULT>(0x80043038);
// More instances than any definition holds: a larger count is refused
// before anything is allocated for it.
constexpr int kMaxXMLInstances = 4096;

HRESULT hSetInt(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int iValue) {
  return ipContext->SetAttribute(ipNode, ipName, CComVariant(iValue));
}

HRESULT hSetID(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, const GUID& irID) {
  return ipContext->SetAttribute(ipNode, ipName, CComVariant(KBase::Guid2String(irID).c_str()));
}

// S_OK with the value; S_FALSE and 0 when missing.
HRESULT hGetInt(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int& orValue) {
  orValue = 0;
  CComVariant lValue;
  const HRESULT hr = ipContext->GetTypedAttribute(ipNode, ipName, VT_I4, &lValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  orValue = lValue.lVal;
  return S_OK;
}

// S_OK with the id; S_FALSE when missing; a text that is no id is a syntax error.
HRESULT hGetID(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, GUID& orID) {
  orID = GUID_NULL;
  CComVariant lValue;
  const HRESULT hr = ipContext->GetAttribute(ipNode, ipName, &lValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  if (lValue.vt != VT_BSTR || lValue.bstrVal == nullptr || !KBase::String2Guid(lValue.bstrVal, orID))
    return kXMLSyntaxError;
  return S_OK;
}

bool hIsElement(MSXML20::IXMLDOMNode* ipNode, const wchar_t* ipTag) {
  CComBSTR lName;
  return SUCCEEDED(ipNode->get_nodeName(&lName)) && lName.m_str != nullptr && std::wcscmp(lName.m_str, ipTag) == 0;
}

HRESULT hReadInstanceXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, hFields& orFields) {
  HRESULT hr = hGetID(ipContext, ipNode, Att_QRVID, orFields.mID);
  if (hr != S_OK) return FAILED(hr) ? hr : kXMLSyntaxError;
  if (FAILED(hr = hGetID(ipContext, ipNode, Att_LeanContainerID, orFields.mContainerID))) return hr;
  if (FAILED(hr = hGetInt(ipContext, ipNode, Att_LeanContainerType, orFields.mContainerType))) return hr;
  if (FAILED(hr = hGetInt(ipContext, ipNode, Att_Qualities, orFields.mQualities))) return hr;
  if (FAILED(hr = hGetInt(ipContext, ipNode, Att_PromptType, orFields.mPromptType))) return hr;
  int lDormant = 0;
  if (FAILED(hr = hGetInt(ipContext, ipNode, Att_IsDormant, lDormant))) return hr;
  orFields.mIsDormant = lDormant != 0;
  return S_OK;
}

void hJSONName(KBase::String& ioText, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioText += L',';
  ioText += L'"';
  ioText += ipName;
  ioText += L"\":";
}

void hJSONInt(KBase::String& ioText, const wchar_t* ipName, int iValue, bool iFirst = false) {
  hJSONName(ioText, ipName, iFirst);
  ioText += KBase::ToDecimalWString(iValue);
}

void hJSONID(KBase::String& ioText, const wchar_t* ipName, const GUID& irID, bool iFirst = false) {
  hJSONName(ioText, ipName, iFirst);
  ioText += L'"';
  if (irID != GUID_NULL) ioText += KBase::Guid2String(irID).c_str();
  ioText += L'"';
}

}  // namespace

HRESULT CQRVPromptInstance::WriteToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipElement) {
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lNode;
  HRESULT hr = ipXMLContext->CreateChildElement(ipElement, Tag_PromptInstance, &lNode.p);
  if (FAILED(hr)) return hr;
  const hFields lFields = hGetFields(this);
  if (FAILED(hr = hSetID(ipXMLContext, lNode, Att_QRVID, lFields.mID))) return hr;
  if (lFields.mContainerID != GUID_NULL) {
    if (FAILED(hr = hSetID(ipXMLContext, lNode, Att_LeanContainerID, lFields.mContainerID))) return hr;
    if (FAILED(hr = hSetInt(ipXMLContext, lNode, Att_LeanContainerType, lFields.mContainerType))) return hr;
  }
  if (FAILED(hr = hSetInt(ipXMLContext, lNode, Att_Qualities, lFields.mQualities))) return hr;
  if (FAILED(hr = hSetInt(ipXMLContext, lNode, Att_PromptType, lFields.mPromptType))) return hr;
  if (lFields.mIsDormant) hr = hSetInt(ipXMLContext, lNode, Att_IsDormant, 1);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVPromptInstances::LoadFromXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipElement) {
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  if (ipElement == nullptr ||
      FAILED(ipElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lElement.p))) ||
      lElement.p == nullptr)
    return E_NOINTERFACE;
  int lCount = 0;
  HRESULT hr = hGetInt(ipXMLContext, ipElement, Att_Count, lCount);
  if (FAILED(hr)) return hr;
  // Without "cn" every entry counts, up to the bound.
  const bool lCounted = hr == S_OK;
  if (!lCounted) lCount = kMaxXMLInstances;
  if (lCount < 0 || lCount > kMaxXMLInstances) return kXMLSyntaxError;
  std::vector<hFields> lRead;
  CComPtr<MSXML20::IXMLDOMNode> lChild;
  if (FAILED(hr = lElement->get_firstChild(&lChild.p))) return hr;
  while (lChild.p != nullptr) {
    if (hIsElement(lChild, Tag_PromptInstance)) {
      if (static_cast<int>(lRead.size()) == lCount) return kXMLSyntaxError;
      hFields lFields;
      if (FAILED(hr = hReadInstanceXML(ipXMLContext, static_cast<IDispatch*>(lChild.p), lFields))) return hr;
      lRead.push_back(lFields);
    }
    CComPtr<MSXML20::IXMLDOMNode> lNext;
    if (FAILED(hr = lChild->get_nextSibling(&lNext.p))) return hr;
    lChild = lNext;
  }
  if (lCounted && static_cast<int>(lRead.size()) != lCount) return kXMLSyntaxError;
  return hRebuild(this, lRead);
}

void CQRVPromptInstances::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, int, const wchar_t* ipName, bool iFirst,
                                    bool) const {
  hJSONName(ioText, ipName != nullptr ? ipName : Tag_PromptInstances, iFirst);
  ioText += L'{';
  hJSONInt(ioText, Att_Count, Count(), true);
  hJSONName(ioText, Tag_PromptInstance, false);
  ioText += L'[';
  bool lFirst = true;
  for (CQRVPromptInstance* lpInstance : mInstances) {
    if (lpInstance == nullptr) continue;
    const hFields lFields = hGetFields(lpInstance);
    if (!lFirst) ioText += L',';
    lFirst = false;
    ioText += L'{';
    hJSONID(ioText, Att_QRVID, lFields.mID, true);
    hJSONID(ioText, Att_LeanContainerID, lFields.mContainerID);
    hJSONInt(ioText, Att_LeanContainerType, lFields.mContainerType);
    hJSONInt(ioText, Att_Qualities, lFields.mQualities);
    hJSONInt(ioText, Att_PromptType, lFields.mPromptType);
    hJSONInt(ioText, Att_IsDormant, lFields.mIsDormant ? 1 : 0);
    ioText += L'}';
  }
  ioText += L"]}";
}
