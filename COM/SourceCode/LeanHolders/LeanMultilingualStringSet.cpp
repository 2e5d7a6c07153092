#include "LeanHolders/LeanMultilingualStringSet.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Message.h"
#include "KCOMShared/JSON.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/Tree.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/HolderErrors.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "LeanHolders/ObjectServerServices.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVSerialize/StreamSize.h"
#include "QRVSource/ObjectServer.h"
#include "QRVUserRuntime/UserRuntime.h"
#include "XMLDOM/XMLDOM.h"

namespace {

typedef KBase::ExceptionImpl<ObjectServerDisconnectedException> DisconnectedException;

constexpr HRESULT QRVCOM_E_INDEX_OUT_OF_RANGE = static_cast<HRESULT>(0x80041018);
constexpr HRESULT E_ZKT_XML_SYNTAX_ERROR = static_cast<HRESULT>(0x80043038);
constexpr int kRightsRead = 4;
constexpr int kRightsWrite = 8;
// An entry takes at least its key's bytes and its translation count.
constexpr std::size_t kMinEntryBytes = 2;

KBase::Buffer* hBufferOf(CQRVGovernor* ipGovernor) { return ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr; }
CQRVObjectInfo* hInfoOf(CQRVGovernor* ipGovernor) { return ipGovernor != nullptr ? ipGovernor->GetInfo() : nullptr; }

HRESULT hChecks(KHolder::Context* ipContext, bool iCheckAccess, int iRights) {
  if (ipContext == nullptr) return S_OK;
  if (iCheckAccess) {
    HRESULT hr = ipContext->HolderContextCheckAccess(iRights, true, true);
    if (FAILED(hr)) return hr;
  }
  return ipContext->HolderContextChecks(QrvSourceDefn);
}

void hMakeDirty(KHolder::Context* ipContext) {
  if (ipContext != nullptr) ipContext->HolderContextMakeDirty(QrvStateDirty);
}

bool hSameKey(const KBase::String& irKey, const wchar_t* ipKey) { return std::wcscmp(irKey.c_str(), ipKey) == 0; }

// The entry's text for the reader: the effective locale's translation, else
// the stored primary locale's, else the empty text.
KBase::String hReaderText(const LeanMultilingualString& irValue, CQRVGovernor* ipGovernor, CQRVUserRuntime* ipRuntime) {
  CQRVObjectInfo* lpInfo = hInfoOf(ipGovernor);
  if (lpInfo == nullptr) return irValue.GetTranslationNV(QrvLocaleNeutral);
  const int lEffective = LeanMultilingualString::GetEffectiveLocale(lpInfo, ipRuntime);
  if (irValue.HasTranslationNV(lEffective)) return irValue.GetTranslationNV(lEffective);
  return irValue.GetTranslationNV(LeanMultilingualString::GetStoredPrimaryLocale(lpInfo));
}

void hJSONText(KBase::String& ioText, const wchar_t* ipText) {
  ioText += L'"';
  KCOMShared::AppendJSONEscaped(ioText, ipText);
  ioText += L'"';
}

}  // namespace

LeanMultilingualStringSet::KeyValue::KeyValue(KBase::Buffer* ipBuffer, const wchar_t* ipKey)
    : mKey(ipKey != nullptr ? ipKey : L"", KBase::Allocator<wchar_t>(ipBuffer)),
      mValue(ipBuffer, QrvMultilingualString) {}

LeanMultilingualStringSet::LeanMultilingualStringSet(KBase::Buffer* ipBuffer)
    : mCollection(KBase::Allocator<KeyValue*>(ipBuffer)), mRemoved(KBase::Allocator<KeyValue*>(ipBuffer)) {}

LeanMultilingualStringSet::~LeanMultilingualStringSet() {
  Clear(static_cast<KBase::Buffer*>(nullptr));
  for (KeyValue* lpEntry : mRemoved) {
    if (lpEntry->mKey.get_allocator().GetBuffer() == nullptr) delete lpEntry;
  }
}

LeanMultilingualStringSet::KeyValue* LeanMultilingualStringSet::hAppend(KBase::Buffer* ipBuffer, const wchar_t* ipKey) {
  auto* lpEntry = new (ipBuffer) KeyValue(ipBuffer, ipKey);
  try {
    mCollection.push_back(lpEntry);
  } catch (...) {
    if (ipBuffer == nullptr) delete lpEntry;
    throw;
  }
  return lpEntry;
}

void LeanMultilingualStringSet::hTakeOut(Collection::iterator iEntry) {
  KeyValue* lpEntry = *iEntry;
  mCollection.erase(iEntry);
  if (lpEntry->mKey.get_allocator().GetBuffer() == nullptr) mRemoved.push_back(lpEntry);
}

// ---------------------------------------------------------------------------
// Access

HRESULT LeanMultilingualStringSet::Count(KHolder::Context* ipContext, int* opCount) const {
  HRESULT hr = ipContext != nullptr ? ipContext->HolderContextCheckAccess(kRightsRead, true, true) : S_OK;
  if (FAILED(hr)) return hr;
  return CountNS(ipContext, opCount);
}

HRESULT LeanMultilingualStringSet::CountNS(KHolder::Context* ipContext, int* opCount) const {
  if (opCount == nullptr) return E_POINTER;
  HRESULT hr = hChecks(ipContext, false, 0);
  if (FAILED(hr)) return hr;
  *opCount = static_cast<int>(mCollection.size());
  return S_OK;
}

HRESULT LeanMultilingualStringSet::hItem(KHolder::Context* ipContext, bool iCheckAccess, int iPosition, BSTR* opKey,
                                         LeanMultilingualString** oppValue) {
  if (iCheckAccess && ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextCheckAccess(kRightsRead, true, true);
    if (FAILED(hr)) return hr;
  }
  if (opKey == nullptr) return E_POINTER;
  *opKey = nullptr;
  HRESULT hr = hChecks(ipContext, false, 0);
  if (FAILED(hr)) return hr;
  if (iPosition < 1 || static_cast<size_t>(iPosition) > mCollection.size()) {
    if (ipContext != nullptr && ipContext->HolderContextLogErrors()) {
      return LeanHolders::ReportError(CLSID_QRVObjectServer, ipContext->HolderContextGetIID(),
                                      QRVCOM_E_INDEX_OUT_OF_RANGE, "QRVCOM_E_INDEX_OUT_OF_RANGE");
    }
    return QRVCOM_E_INDEX_OUT_OF_RANGE;
  }
  KeyValue* lpEntry = mCollection[static_cast<size_t>(iPosition) - 1];
  *opKey = SysAllocStringLen(lpEntry->mKey.c_str(), static_cast<UINT>(lpEntry->mKey.size()));
  if (*opKey == nullptr) return E_OUTOFMEMORY;
  if (oppValue != nullptr) *oppValue = &lpEntry->mValue;
  return S_OK;
}

HRESULT LeanMultilingualStringSet::Item(KHolder::Context* ipContext, int iPosition, BSTR* opKey,
                                        LeanMultilingualString** oppValue) {
  return hItem(ipContext, true, iPosition, opKey, oppValue);
}
HRESULT LeanMultilingualStringSet::ItemNS(KHolder::Context* ipContext, int iPosition, BSTR* opKey,
                                          LeanMultilingualString** oppValue) {
  return hItem(ipContext, false, iPosition, opKey, oppValue);
}

HRESULT LeanMultilingualStringSet::hItemByKey(KHolder::Context* ipContext, bool iCheckAccess, const wchar_t* ipKey,
                                              VARIANT_BOOL* opFound, LeanMultilingualString** oppValue) {
  if (iCheckAccess && ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextCheckAccess(kRightsRead, true, true);
    if (FAILED(hr)) return hr;
  }
  if (opFound == nullptr) return E_POINTER;
  *opFound = VARIANT_FALSE;
  if (ipKey == nullptr) return E_INVALIDARG;
  HRESULT hr = hChecks(ipContext, false, 0);
  if (FAILED(hr)) return hr;
  for (KeyValue* lpEntry : mCollection) {
    if (!hSameKey(lpEntry->mKey, ipKey)) continue;
    *opFound = VARIANT_TRUE;
    if (oppValue != nullptr) *oppValue = &lpEntry->mValue;
  }
  return S_OK;
}

HRESULT LeanMultilingualStringSet::ItemByKey(KHolder::Context* ipContext, const wchar_t* ipKey, VARIANT_BOOL* opFound,
                                             LeanMultilingualString** oppValue) {
  return hItemByKey(ipContext, true, ipKey, opFound, oppValue);
}
HRESULT LeanMultilingualStringSet::ItemByKeyNS(KHolder::Context* ipContext, const wchar_t* ipKey, VARIANT_BOOL* opFound,
                                               LeanMultilingualString** oppValue) {
  return hItemByKey(ipContext, false, ipKey, opFound, oppValue);
}

HRESULT LeanMultilingualStringSet::hAdd(KHolder::Context* ipContext, bool iCheckAccess, const wchar_t* ipKey,
                                        LeanMultilingualString** oppValue) {
  HRESULT hr = iCheckAccess && ipContext != nullptr ? ipContext->HolderContextCheckAccess(kRightsWrite, true, true)
                                                    : S_OK;
  if (FAILED(hr)) return hr;
  if (ipKey == nullptr) return E_INVALIDARG;
  hr = hChecks(ipContext, false, 0);
  if (FAILED(hr)) return hr;
  auto lIt = std::find_if(mCollection.begin(), mCollection.end(),
                          [&](const KeyValue* ipEntry) { return hSameKey(ipEntry->mKey, ipKey); });
  KeyValue* lpEntry = lIt != mCollection.end() ? *lIt : nullptr;
  if (lpEntry == nullptr) {
    try {
      lpEntry = hAppend(mCollection.get_allocator().GetBuffer(), ipKey);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    hMakeDirty(ipContext);
  }
  if (oppValue != nullptr) *oppValue = &lpEntry->mValue;
  return S_OK;
}

HRESULT LeanMultilingualStringSet::Add(KHolder::Context* ipContext, const wchar_t* ipKey,
                                       LeanMultilingualString** oppValue) {
  return hAdd(ipContext, true, ipKey, oppValue);
}
HRESULT LeanMultilingualStringSet::AddNS(KHolder::Context* ipContext, const wchar_t* ipKey,
                                         LeanMultilingualString** oppValue) {
  return hAdd(ipContext, false, ipKey, oppValue);
}

HRESULT LeanMultilingualStringSet::hRemove(KHolder::Context* ipContext, bool iCheckAccess, const wchar_t* ipKey) {
  HRESULT hr = iCheckAccess && ipContext != nullptr ? ipContext->HolderContextCheckAccess(kRightsWrite, true, true)
                                                    : S_OK;
  if (FAILED(hr)) return hr;
  if (ipKey == nullptr) return E_INVALIDARG;
  hr = hChecks(ipContext, false, 0);
  if (FAILED(hr)) return hr;
  auto lIt = std::find_if(mCollection.begin(), mCollection.end(),
                          [&](const KeyValue* ipEntry) { return hSameKey(ipEntry->mKey, ipKey); });
  if (lIt == mCollection.end()) return S_FALSE;
  try {
    hTakeOut(lIt);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  hMakeDirty(ipContext);
  return S_OK;
}

HRESULT LeanMultilingualStringSet::Remove(KHolder::Context* ipContext, const wchar_t* ipKey) {
  return hRemove(ipContext, true, ipKey);
}
HRESULT LeanMultilingualStringSet::RemoveNS(KHolder::Context* ipContext, const wchar_t* ipKey) {
  return hRemove(ipContext, false, ipKey);
}

HRESULT LeanMultilingualStringSet::hClear(KHolder::Context* ipContext, bool iCheckAccess) {
  HRESULT hr = hChecks(ipContext, iCheckAccess, kRightsWrite);
  if (FAILED(hr)) return hr;
  try {
    while (!mCollection.empty()) hTakeOut(mCollection.end() - 1);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  hMakeDirty(ipContext);
  return S_OK;
}

HRESULT LeanMultilingualStringSet::Clear(KHolder::Context* ipContext) { return hClear(ipContext, true); }
HRESULT LeanMultilingualStringSet::ClearNS(KHolder::Context* ipContext) { return hClear(ipContext, false); }

// ---------------------------------------------------------------------------
// Holder operations

void LeanMultilingualStringSet::Clear(KBase::Buffer*) {
  // Whether an entry lives on the heap is its own: a set read with a
  // governor may hold both kinds.
  for (KeyValue* lpEntry : mCollection) {
    if (lpEntry->mKey.get_allocator().GetBuffer() == nullptr) delete lpEntry;
  }
  mCollection.clear();
}

void LeanMultilingualStringSet::Populate(CQRVGovernor* ipGovernor, const LeanMultilingualStringSet& irSource) {
  if (&irSource == this) return;
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  Clear(lpBuffer);
  for (const KeyValue* lpSource : irSource.mCollection) {
    KeyValue* lpEntry = hAppend(lpBuffer, lpSource->mKey.c_str());
    lpEntry->mValue.Populate(ipGovernor, lpSource->mValue);
  }
}

void LeanMultilingualStringSet::Write(KSerialization::WriteBlockStream& irStream, int iFlags) const {
  irStream << static_cast<int>(mCollection.size());
  for (const KeyValue* lpEntry : mCollection) {
    irStream << lpEntry->mKey.c_str();
    lpEntry->mValue.Write(irStream, iFlags);
  }
}

void LeanMultilingualStringSet::Size(StreamSize& irSize, int iFlags) const {
  irSize.AccumulateIntegers(1);
  for (const KeyValue* lpEntry : mCollection) {
    irSize.AccumulateString(lpEntry->mKey.c_str());
    lpEntry->mValue.Size(irSize, iFlags);
  }
}

void LeanMultilingualStringSet::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream,
                                     int iFlags) {
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  Clear(lpBuffer);
  int lCount = 0;
  irStream >> lCount;
  // The count comes from outside: it cannot exceed what the stream holds.
  if (lCount > 0 && static_cast<size_t>(lCount) > (irStream.GetSize() - irStream.GetPosition()) / kMinEntryBytes)
    throw KSerialization::ReadStreamException(L"more entries than bytes left");
  std::wstring lKey;
  for (int i = 0; i < lCount; ++i) {
    irStream >> lKey;
    KeyValue* lpEntry = hAppend(lpBuffer, lKey.c_str());
    lpEntry->mValue.Read(ipGovernor, irStream, iFlags);
  }
}

void LeanMultilingualStringSet::WriteTree(KGenerics::Node* ipNode, int iIndex) const {
  if (ipNode == nullptr) return;
  KGenerics::Node* lpSet = ipNode->AddMember(iIndex, KGenerics::NODE_MAP, 0, KGenerics::TAG_MULTILINGUAL_STRING_SET);
  if (lpSet == nullptr) return;
  int lIndex = INDEX_ACTUAL_DATA_START;
  for (const KeyValue* lpEntry : mCollection) {
    KGenerics::Node* lpKey = lpSet->AddMember(lIndex, KGenerics::NODE_STRING, 0, 0);
    if (lpKey != nullptr) static_cast<KGenerics::String*>(lpKey)->Set(lpEntry->mKey.c_str());
    lpEntry->mValue.WriteTree(lpSet, lIndex + 1);
    lIndex += 2;
  }
}

void LeanMultilingualStringSet::ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap, int iIndex) {
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  Clear(lpBuffer);
  KGenerics::Node* lpNode = ipMap != nullptr ? ipMap->GetMember(iIndex) : nullptr;
  if (lpNode == nullptr || lpNode->GetNodeType() != KGenerics::NODE_MAP ||
      lpNode->GetSemanticTag() != KGenerics::TAG_MULTILINGUAL_STRING_SET) {
    return;
  }
  auto* lpSet = static_cast<KGenerics::Map*>(lpNode);
  for (KGenerics::Node* lpMember = lpSet->NextMember(INDEX_ACTUAL_DATA_START - 1); lpMember != nullptr;
       lpMember = lpSet->NextMember(lpMember->GetIndex())) {
    if (lpMember->GetIndex() % 2 != 0) continue;
    const wchar_t* lpKey = lpMember->GetNodeType() == KGenerics::NODE_STRING
                               ? static_cast<KGenerics::String*>(lpMember)->Get()
                               : nullptr;
    KeyValue* lpEntry = hAppend(lpBuffer, lpKey);
    if (lpSet->GetMember(lpMember->GetIndex() + 1) != nullptr)
      lpEntry->mValue.ReadTree(ipGovernor, lpSet, lpMember->GetIndex() + 1);
  }
}

HRESULT LeanMultilingualStringSet::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                                            int iXMLFlags, CQRVGovernor* ipGovernor,
                                            CQRVUserRuntime* ipRuntime) const {
  if (mCollection.empty()) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  try {
    CComPtr<IDispatch> lElement;
    HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
    if (FAILED(hr)) return hr;
    for (const KeyValue* lpEntry : mCollection) {
      CComPtr<IDispatch> lItem;
      hr = ipContext->CreateChildElement(lElement, Tag_Element, &lItem);
      if (FAILED(hr)) return hr;
      hr = ipContext->SetAttribute(lItem, Att_LeanKey, CComVariant(lpEntry->mKey.c_str()));
      if (FAILED(hr)) return hr;
      if ((iXMLFlags & QrvXMLAllTranslations) != 0) {
        hr = lpEntry->mValue.WriteXML(ipContext, lItem, Tag_LeanValue, iXMLFlags, nullptr, nullptr);
      } else {
        hr = ipContext->SetAttribute(lItem, Att_LeanValue,
                                     CComVariant(hReaderText(lpEntry->mValue, ipGovernor, ipRuntime).c_str()));
      }
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  } catch (const DisconnectedException&) {
    return RPC_E_DISCONNECTED;
  }
}

HRESULT LeanMultilingualStringSet::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                                           int iXMLFlags, CQRVGovernor* ipGovernor, CQRVUserRuntime* ipRuntime) {
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  Clear(lpBuffer);
  if (ipParent == nullptr || ipContext == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lParent;
  if (FAILED(ipParent->QueryInterface(QRV_IID_OF(MSXML20::IXMLDOMNode), reinterpret_cast<void**>(&lParent.p))) ||
      lParent.p == nullptr) {
    return E_NOINTERFACE;
  }
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  HRESULT hr = lParent.p->selectSingleNode(ipTag, &lElement.p);
  if (FAILED(hr)) return hr;
  if (lElement.p == nullptr) return S_OK;
  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  hr = lElement.p->get_childNodes(&lChildren.p);
  if (FAILED(hr)) return hr;
  if (lChildren.p == nullptr) return E_ZKT_XML_SYNTAX_ERROR;
  LONG lLength = 0;
  hr = lChildren.p->get_length(&lLength);
  if (FAILED(hr)) return hr;
  try {
    for (LONG i = 0; i < lLength; ++i) {
      CComPtr<MSXML20::IXMLDOMNode> lChild;
      hr = lChildren.p->get_item(i, &lChild.p);
      if (FAILED(hr)) return hr;
      CComPtr<MSXML20::IXMLDOMElement> lItem;
      if (lChild.p == nullptr ||
          FAILED(lChild.p->QueryInterface(QRV_IID_OF(MSXML20::IXMLDOMElement), reinterpret_cast<void**>(&lItem.p))) ||
          lItem.p == nullptr) {
        return E_NOINTERFACE;
      }
      CComBSTR lName;
      hr = lItem.p->get_tagName(&lName);
      if (FAILED(hr)) return hr;
      if (lName.m_str == nullptr || std::wcscmp(lName.m_str, Tag_Element) != 0) return E_ZKT_XML_SYNTAX_ERROR;
      CComVariant lKey;
      hr = ipContext->GetAttribute(lItem.p, Att_LeanKey, &lKey);
      if (FAILED(hr)) return hr;
      hr = lKey.ChangeType(VT_BSTR);
      if (FAILED(hr)) return hr;
      KeyValue* lpEntry = hAppend(lpBuffer, lKey.bstrVal);
      if ((iXMLFlags & QrvXMLAllTranslations) != 0) {
        hr = lpEntry->mValue.ReadXML(ipContext, lItem.p, Tag_LeanValue, iXMLFlags, nullptr, nullptr, true);
        if (FAILED(hr)) return hr;
        continue;
      }
      CComVariant lValue;
      hr = ipContext->GetAttribute(lItem.p, Att_LeanValue, &lValue);
      if (FAILED(hr)) return hr;
      const wchar_t* lpText = lValue.vt == VT_BSTR && lValue.bstrVal != nullptr ? lValue.bstrVal : L"";
      CQRVObjectInfo* lpInfo = hInfoOf(ipGovernor);
      if (lpInfo == nullptr) {
        lpEntry->mValue.SetTranslationNV(QrvLocaleNeutral, lpText, lpBuffer);
      } else {
        hr = lpEntry->mValue.SetEffectiveTranslation(lpInfo, ipRuntime, lpText, lpBuffer);
        if (FAILED(hr)) return hr;
      }
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT LeanMultilingualStringSet::WriteToXML(KHolder::Context* ipContext, ICQRVXMLContext* ipXMLContext,
                                              IDispatch* ipParent, const wchar_t* ipParentTag,
                                              const wchar_t* ipChildTag, const wchar_t* ipKeyAttribute) const {
  HRESULT hr = ipContext != nullptr ? ipContext->HolderContextChecks(QrvSourceDefn) : S_OK;
  if (FAILED(hr)) return hr;
  if (mCollection.empty()) return S_OK;
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  hr = ipXMLContext->CreateChildElement(ipParent, ipParentTag, &lElement);
  if (FAILED(hr)) return hr;
  CComPtr<IQRVUserRuntime> lRuntime;
  hr = ipXMLContext->get_UserRuntime(&lRuntime.p);
  if (FAILED(hr)) return hr;
  CQRVUserRuntime* lpRuntime = static_cast<CQRVUserRuntime*>(lRuntime.p);
  for (KeyValue* lpEntry : mCollection) {
    CComBSTR lText;
    hr = lpEntry->mValue.get_TranslationNS(ipContext, QrvLocaleEffective, lpRuntime, &lText.m_str);
    if (FAILED(hr)) return hr;
    CComPtr<IDispatch> lChild;
    hr = ipXMLContext->AddChildWithValue(lElement, ipChildTag, CComVariant(lText.m_str != nullptr ? lText.m_str : L""),
                                         &lChild);
    if (FAILED(hr)) return hr;
    hr = ipXMLContext->SetAttribute(lChild, ipKeyAttribute, CComVariant(lpEntry->mKey.c_str()));
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void LeanMultilingualStringSet::WriteJSON(KBase::String& ioText, const wchar_t* ipName, bool iFirst, int iXMLFlags,
                                          CQRVGovernor* ipGovernor, CQRVUserRuntime* ipRuntime) const {
  if (!iFirst) ioText += L',';
  if (ipName != nullptr) {
    ioText += L'"';
    ioText += ipName;
    ioText += L"\":";
  }
  ioText += L'[';
  bool lFirst = true;
  for (const KeyValue* lpEntry : mCollection) {
    if (!lFirst) ioText += L',';
    lFirst = false;
    ioText += L"{\"";
    ioText += Att_LeanKey;
    ioText += L"\":";
    hJSONText(ioText, lpEntry->mKey.c_str());
    if ((iXMLFlags & QrvXMLAllTranslations) != 0) {
      lpEntry->mValue.WriteJSON(ioText, Tag_LeanValue, false, iXMLFlags, nullptr, nullptr);
    } else {
      ioText += L",\"";
      ioText += Att_LeanValue;
      ioText += L"\":";
      hJSONText(ioText, hReaderText(lpEntry->mValue, ipGovernor, ipRuntime).c_str());
    }
    ioText += L'}';
  }
  ioText += L']';
}
