#include "LeanHolders/LeanMapSetHolders.h"

#include <cwchar>
#include <new>
#include <string>
#include <utility>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KCOMShared/JSON.h"
#include "KGenerics/Tree.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

const wchar_t kTagEntry[] = L"e";
const wchar_t kAttKey[] = L"k";
const wchar_t kAttValue[] = L"v";
const int kRightRead = 4;
const int kRightWrite = 8;
// Smallest encoding of one stored integer or string: a tag and four bytes.
const std::size_t kItemBytes = 5;

KBase::Buffer* hBufferOf(CQRVGovernor* ipGovernor, KBase::Buffer* ipFallback) {
  return ipGovernor != nullptr ? ipGovernor->GetBuffer() : ipFallback;
}

// Heap strings are the holder's to free; buffer strings go with the buffer.
void hReleaseString(KBase::String* ipText) {
  if (ipText != nullptr && ipText->get_allocator().GetBuffer() == nullptr) delete ipText;
}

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

void hJSONOpen(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
  ioOut += L'[';
}

void hJSONString(KBase::String& ioOut, const wchar_t* ipText) {
  bool lChanged = false;
  wchar_t* lpEscaped = nullptr;
  HRESULT hr = KCOMShared::CheckValue(ipText, lChanged, lpEscaped, KCOMShared::XMLEscapeModeNodeText, true);
  ioOut += L'"';
  ioOut += SUCCEEDED(hr) && lChanged && lpEscaped != nullptr ? lpEscaped : ipText;
  ioOut += L'"';
  delete[] lpEscaped;
}

// The child element named by the tag, then one "e" per entry written by iWrite.
template <class Range, class Write>
HRESULT hWriteEntries(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, const Range& irRange,
                      Write iWrite) {
  if (irRange.empty()) return S_OK;
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  for (const auto& lr : irRange) {
    CComPtr<IDispatch> lEntry;
    hr = ipContext->CreateChildElement(lElement, kTagEntry, &lEntry);
    if (FAILED(hr)) return hr;
    hr = iWrite(lEntry.p, lr);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

template <class Range, class Write>
HRESULT hWriteEntriesInto(ICQRVXMLContext* ipContext, IDispatch* ipElement, const Range& irRange, Write iWrite) {
  if (ipContext == nullptr || ipElement == nullptr) return E_INVALIDARG;
  for (const auto& lr : irRange) {
    CComPtr<IDispatch> lEntry;
    HRESULT hr = ipContext->CreateChildElement(ipElement, kTagEntry, &lEntry);
    if (FAILED(hr)) return hr;
    hr = iWrite(lEntry.p, lr);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT hIsNode(IDispatch* ipNode) {
  if (ipNode == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  return S_OK;
}

// Hands each "e" child of the element to iRead, in order.
template <class Read>
HRESULT hReadEntriesOf(IDispatch* ipElement, Read iRead) {
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (ipElement == nullptr ||
      FAILED(ipElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  HRESULT hr = lNode->get_childNodes(&lChildren);
  if (FAILED(hr)) return hr;
  if (!lChildren) return E_ZKT_XML_SYNTAX_ERROR;
  LONG lLength = 0;
  hr = lChildren->get_length(&lLength);
  if (FAILED(hr)) return hr;
  for (LONG i = 0; i < lLength; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    if (FAILED(lChildren->get_item(i, &lChild)) || !lChild) return E_NOINTERFACE;
    CComPtr<MSXML20::IXMLDOMElement> lEntry;
    if (FAILED(lChild->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&lEntry))) || !lEntry)
      return E_NOINTERFACE;
    CComBSTR lName;
    hr = lEntry->get_tagName(&lName);
    if (FAILED(hr)) return hr;
    if (lName.m_str == nullptr || std::wcscmp(lName.m_str, kTagEntry) != 0) return E_ZKT_XML_SYNTAX_ERROR;
    hr = iRead(lEntry.p);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// The tag's child of the parent, then its entries; no child reads as nothing.
template <class Read>
HRESULT hReadEntries(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, Read iRead) {
  HRESULT hr = hIsNode(ipParent);
  if (FAILED(hr)) return hr;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lElement) return S_OK;
  return hReadEntriesOf(lElement, iRead);
}

// The attribute converted to the type; S_FALSE (and VT_EMPTY) when missing.
HRESULT hAttribute(ICQRVXMLContext* ipContext, IDispatch* ipEntry, const wchar_t* ipName, VARTYPE iType,
                   CComVariant& orValue) {
  orValue.Clear();
  HRESULT hr = ipContext->GetAttribute(ipEntry, ipName, &orValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  return orValue.ChangeType(iType);
}

HRESULT hIntegerAttribute(ICQRVXMLContext* ipContext, IDispatch* ipEntry, const wchar_t* ipName, int& orValue) {
  CComVariant lValue;
  HRESULT hr = hAttribute(ipContext, ipEntry, ipName, VT_I4, lValue);
  if (FAILED(hr)) return hr;
  orValue = lValue.vt == VT_I4 ? static_cast<int>(lValue.lVal) : 0;
  return S_OK;
}

HRESULT hText(IDispatch* ipEntry, CComBSTR& orText) {
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipEntry->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  orText.Empty();
  return lNode->get_text(&orText);
}

// The position's member of an ordered container: 1-based, DISP_E_BADINDEX outside.
template <class Container>
typename Container::const_iterator hAtPosition(const Container& irContainer, int iPosition) {
  if (iPosition < 1 || iPosition > static_cast<int>(irContainer.size())) return irContainer.end();
  return std::next(irContainer.begin(), iPosition - 1);
}

template <class T>
HRESULT hCheckedRead(KHolder::Context* ipContext, bool iCheckAccess, T* opValue, const T& irEmpty) {
  if (opValue == nullptr) return E_POINTER;
  *opValue = irEmpty;
  return hChecks(ipContext, iCheckAccess, kRightRead);
}

// A checked change: iChange answers whether something changed, which alone
// marks the owner dirty; S_FALSE when nothing did.
template <class Change>
HRESULT hCheckedChange(KHolder::Context* ipContext, bool iCheckAccess, Change iChange) {
  HRESULT hr = hChecks(ipContext, iCheckAccess, kRightWrite);
  if (FAILED(hr)) return hr;
  if (!iChange()) return S_FALSE;
  hMakeDirty(ipContext);
  return S_OK;
}

}  // namespace

// --- LeanIntegerMap ------------------------------------------------------------------

void LeanIntegerMap::Populate(CQRVGovernor*, const LeanIntegerMap& irSource) {
  if (&irSource != this) mMap = irSource.mMap;
}

void LeanIntegerMap::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << static_cast<int>(mMap.size());
  for (const auto& lr : mMap) irStream << lr.first << lr.second;
}

void LeanIntegerMap::Read(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, int) {
  mMap.clear();
  const int lCount = irStream.ReadCount(2 * kItemBytes);
  for (int i = 0; i < lCount; ++i) {
    int lKey = 0;
    int lValue = 0;
    irStream >> lKey >> lValue;
    mMap.emplace(lKey, lValue);
  }
}

void LeanIntegerMap::Size(StreamSize& irSize, int) const {
  irSize.AccumulateIntegers(1 + 2 * static_cast<int>(mMap.size()));
}

HRESULT LeanIntegerMap::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
  return hWriteEntries(ipContext, ipParent, ipTag, mMap, [&](IDispatch* ipEntry, const auto& irEntry) {
    HRESULT hr = ipContext->SetAttribute(ipEntry, kAttKey, CComVariant(irEntry.first));
    return FAILED(hr) ? hr : ipContext->SetAttribute(ipEntry, kAttValue, CComVariant(irEntry.second));
  });
}

HRESULT LeanIntegerMap::ReadXML(CQRVGovernor*, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                const wchar_t* ipTag) {
  return hReadEntries(ipContext, ipParent, ipTag, [&](IDispatch* ipEntry) {
    int lKey = 0;
    int lValue = 0;
    HRESULT hr = hIntegerAttribute(ipContext, ipEntry, kAttKey, lKey);
    if (SUCCEEDED(hr)) hr = hIntegerAttribute(ipContext, ipEntry, kAttValue, lValue);
    if (FAILED(hr)) return hr;
    mMap.emplace(lKey, lValue);
    return S_OK;
  });
}

void LeanIntegerMap::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  hJSONOpen(ioOut, ipName, iFirst);
  bool lFirst = true;
  for (const auto& lr : mMap) {
    if (!lFirst) ioOut += L',';
    lFirst = false;
    ioOut += L"{\"k\":";
    ioOut += KBase::ToDecimalWString(lr.first);
    ioOut += L",\"v\":";
    ioOut += KBase::ToDecimalWString(lr.second);
    ioOut += L'}';
  }
  ioOut += L']';
}

void LeanIntegerMap::WriteTree(KGenerics::Node* ipNode, int iPosition) const {
  if (ipNode == nullptr) return;
  KGenerics::Node* lpMap = ipNode->AddMember(iPosition, KGenerics::NODE_MAP, 0, 0);
  if (lpMap == nullptr) return;
  for (const auto& lr : mMap)
    if (auto* lp = static_cast<KGenerics::Integer*>(lpMap->AddMember(lr.first, KGenerics::NODE_INTEGER, 0, 0)))
      lp->Set(lr.second);
}

bool LeanIntegerMap::Get(int iKey, int& orValue) const {
  auto lIt = mMap.find(iKey);
  if (lIt == mMap.end()) return false;
  orValue = lIt->second;
  return true;
}

void LeanIntegerMap::Update(const MapType& irMap) {
  if (&irMap != &mMap) mMap = irMap;
}

HRESULT LeanIntegerMap::get_ValueNSNoCheck(int iKey, int* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  *opValue = 0;
  return Get(iKey, *opValue) ? S_OK : S_FALSE;
}
HRESULT LeanIntegerMap::get_Value(KHolder::Context* ipContext, int iKey, int* opValue) const {
  HRESULT hr = hCheckedRead(ipContext, true, opValue, 0);
  return FAILED(hr) ? hr : get_ValueNSNoCheck(iKey, opValue);
}
HRESULT LeanIntegerMap::get_ValueNS(KHolder::Context* ipContext, int iKey, int* opValue) const {
  HRESULT hr = hCheckedRead(ipContext, false, opValue, 0);
  return FAILED(hr) ? hr : get_ValueNSNoCheck(iKey, opValue);
}
HRESULT LeanIntegerMap::put_Value(KHolder::Context* ipContext, int iKey, int iValue) {
  return hCheckedChange(ipContext, true, [&] { return Set(iKey, iValue), true; });
}
HRESULT LeanIntegerMap::put_ValueNS(KHolder::Context* ipContext, int iKey, int iValue) {
  return hCheckedChange(ipContext, false, [&] { return Set(iKey, iValue), true; });
}
HRESULT LeanIntegerMap::Remove(KHolder::Context* ipContext, int iKey) {
  return hCheckedChange(ipContext, true, [&] { return mMap.erase(iKey) != 0; });
}
HRESULT LeanIntegerMap::RemoveNS(KHolder::Context* ipContext, int iKey) {
  return hCheckedChange(ipContext, false, [&] { return mMap.erase(iKey) != 0; });
}
HRESULT LeanIntegerMap::Clear(KHolder::Context* ipContext) {
  return hCheckedChange(ipContext, true, [&] { return Clear(), true; });
}
HRESULT LeanIntegerMap::ClearNS(KHolder::Context* ipContext) {
  return hCheckedChange(ipContext, false, [&] { return Clear(), true; });
}
HRESULT LeanIntegerMap::Update(KHolder::Context* ipContext, const MapType& irMap) {
  return hCheckedChange(ipContext, true, [&] { return Update(irMap), true; });
}
HRESULT LeanIntegerMap::UpdateNS(KHolder::Context* ipContext, const MapType& irMap) {
  return hCheckedChange(ipContext, false, [&] { return Update(irMap), true; });
}

// --- LeanStrIntMap ---------------------------------------------------------------

void LeanStrIntMap::hCreateItem(KBase::Buffer* ipBuffer, const wchar_t* ipText, KBase::String*& orString) {
  orString = new (ipBuffer) KBase::String(ipText != nullptr ? ipText : L"", KBase::Allocator<wchar_t>(ipBuffer));
}

LeanStrIntMap::~LeanStrIntMap() { Clear(nullptr); }

void LeanStrIntMap::Clear(KBase::Buffer*) {
  for (auto& lr : mMap) hReleaseString(lr.first);
  mMap.clear();
}

bool LeanStrIntMap::Insert(CQRVGovernor* ipGovernor, const wchar_t* ipKey, int iValue) {
  if (Exists(ipKey)) return false;
  KBase::String* lpKey = nullptr;
  hCreateItem(hBufferOf(ipGovernor, mMap.get_allocator().GetBuffer()), ipKey, lpKey);
  try {
    mMap.emplace(lpKey, iValue);
  } catch (...) {
    hReleaseString(lpKey);
    throw;
  }
  return true;
}

bool LeanStrIntMap::Erase(CQRVGovernor*, const wchar_t* ipKey) {
  KBase::String lKey(ipKey != nullptr ? ipKey : L"");
  auto lIt = mMap.find(&lKey);
  if (lIt == mMap.end()) return false;
  KBase::String* lpKey = lIt->first;
  mMap.erase(lIt);
  hReleaseString(lpKey);
  return true;
}

bool LeanStrIntMap::Exists(const wchar_t* ipKey) const {
  int lValue = 0;
  return GetValueByKey(ipKey, lValue);
}

bool LeanStrIntMap::GetValueByKey(const wchar_t* ipKey, int& orValue) const {
  KBase::String lKey(ipKey != nullptr ? ipKey : L"");
  auto lIt = mMap.find(&lKey);
  if (lIt == mMap.end()) return false;
  orValue = lIt->second;
  return true;
}

void LeanStrIntMap::Populate(CQRVGovernor* ipGovernor, const LeanStrIntMap& irSource) {
  if (&irSource == this) return;
  Clear(nullptr);
  for (const auto& lr : irSource.mMap) Insert(ipGovernor, lr.first->c_str(), lr.second);
}

void LeanStrIntMap::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << static_cast<int>(mMap.size());
  for (const auto& lr : mMap) irStream << lr.first->c_str() << lr.second;
}

void LeanStrIntMap::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int) {
  Clear(nullptr);
  const int lCount = irStream.ReadCount(2 * kItemBytes);
  std::wstring lKey;
  for (int i = 0; i < lCount; ++i) {
    int lValue = 0;
    irStream >> lKey >> lValue;
    Insert(ipGovernor, lKey.c_str(), lValue);
  }
}

void LeanStrIntMap::Size(StreamSize& irSize, int) const {
  irSize.AccumulateIntegers(1 + static_cast<int>(mMap.size()));
  for (const auto& lr : mMap) irSize.AccumulateString(lr.first->c_str());
}

HRESULT LeanStrIntMap::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
  return hWriteEntries(ipContext, ipParent, ipTag, mMap, [&](IDispatch* ipEntry, const auto& irEntry) {
    HRESULT hr = ipContext->SetAttribute(ipEntry, kAttKey, CComVariant(irEntry.first->c_str()));
    return FAILED(hr) ? hr : ipContext->SetAttribute(ipEntry, kAttValue, CComVariant(irEntry.second));
  });
}

HRESULT LeanStrIntMap::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                               const wchar_t* ipTag) {
  HRESULT hr = hIsNode(ipParent);
  if (FAILED(hr)) return hr;
  Clear(nullptr);
  return hReadEntries(ipContext, ipParent, ipTag, [&](IDispatch* ipEntry) {
    CComVariant lKey;
    HRESULT hr = hAttribute(ipContext, ipEntry, kAttKey, VT_BSTR, lKey);
    if (FAILED(hr)) return hr;
    int lValue = 0;
    hr = hIntegerAttribute(ipContext, ipEntry, kAttValue, lValue);
    if (FAILED(hr)) return hr;
    Insert(ipGovernor, lKey.vt == VT_BSTR ? lKey.bstrVal : nullptr, lValue);
    return S_OK;
  });
}

void LeanStrIntMap::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  hJSONOpen(ioOut, ipName, iFirst);
  bool lFirst = true;
  for (const auto& lr : mMap) {
    if (!lFirst) ioOut += L',';
    lFirst = false;
    ioOut += L"{\"k\":";
    hJSONString(ioOut, lr.first->c_str());
    ioOut += L",\"v\":";
    ioOut += KBase::ToDecimalWString(lr.second);
    ioOut += L'}';
  }
  ioOut += L']';
}

// --- LeanStringSet ---------------------------------------------------------------

LeanStringSet::~LeanStringSet() { Clear(static_cast<KBase::Buffer*>(nullptr)); }

void LeanStringSet::Clear(KBase::Buffer*) {
  for (KBase::String* lp : mSet) hReleaseString(lp);
  mSet.clear();
}

bool LeanStringSet::Insert(CQRVGovernor* ipGovernor, const wchar_t* ipText) {
  KBase::String lText(ipText != nullptr ? ipText : L"");
  if (mSet.count(&lText) != 0) return false;
  KBase::String* lpText = nullptr;
  LeanStrIntMap::hCreateItem(hBufferOf(ipGovernor, mSet.get_allocator().GetBuffer()), ipText, lpText);
  try {
    mSet.insert(lpText);
  } catch (...) {
    hReleaseString(lpText);
    throw;
  }
  return true;
}

const wchar_t* LeanStringSet::GetValue(int iIndex) const {
  auto lIt = hAtPosition(mSet, iIndex + 1);
  return lIt == mSet.end() ? nullptr : (*lIt)->c_str();
}

void LeanStringSet::Populate(CQRVGovernor* ipGovernor, const LeanStringSet& irSource) {
  if (&irSource == this) return;
  Clear(static_cast<KBase::Buffer*>(nullptr));
  for (const KBase::String* lp : irSource.mSet) Insert(ipGovernor, lp->c_str());
}

void LeanStringSet::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << static_cast<int>(mSet.size());
  for (const KBase::String* lp : mSet) irStream << lp->c_str();
}

void LeanStringSet::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int) {
  Clear(static_cast<KBase::Buffer*>(nullptr));
  const int lCount = irStream.ReadCount(kItemBytes);
  std::wstring lText;
  for (int i = 0; i < lCount; ++i) {
    irStream >> lText;
    Insert(ipGovernor, lText.c_str());
  }
}

// Each string is counted as the string it is written as, so that the estimate
// bounds what Write produces.
void LeanStringSet::Size(StreamSize& irSize, int) const {
  irSize.AccumulateIntegers(1);
  for (const KBase::String* lp : mSet) irSize.AccumulateString(lp->c_str());
}

HRESULT LeanStringSet::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
  return hWriteEntries(ipContext, ipParent, ipTag, mSet, [&](IDispatch* ipEntry, const KBase::String* ipText) {
    return ipContext->SetNodeText(ipEntry, ipText->c_str(), 0);
  });
}

HRESULT LeanStringSet::WriteToXML(ICQRVXMLContext* ipContext, IDispatch* ipElement) const {
  return hWriteEntriesInto(ipContext, ipElement, mSet, [&](IDispatch* ipEntry, const KBase::String* ipText) {
    return ipContext->SetNodeText(ipEntry, ipText->c_str(), 0);
  });
}

HRESULT LeanStringSet::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                               const wchar_t* ipTag) {
  HRESULT hr = hIsNode(ipParent);
  if (FAILED(hr)) return hr;
  Clear(static_cast<KBase::Buffer*>(nullptr));
  return hReadEntries(ipContext, ipParent, ipTag, [&](IDispatch* ipEntry) {
    CComBSTR lText;
    HRESULT hr = hText(ipEntry, lText);
    if (FAILED(hr)) return hr;
    Insert(ipGovernor, lText.m_str);
    return S_OK;
  });
}

HRESULT LeanStringSet::LoadFromXML(CQRVGovernor* ipGovernor, ICQRVXMLContext*, IDispatch* ipElement) {
  HRESULT hr = hIsNode(ipElement);
  if (FAILED(hr)) return hr;
  Clear(static_cast<KBase::Buffer*>(nullptr));
  return hReadEntriesOf(ipElement, [&](IDispatch* ipEntry) {
    CComBSTR lText;
    HRESULT hr = hText(ipEntry, lText);
    if (FAILED(hr)) return hr;
    Insert(ipGovernor, lText.m_str);
    return S_OK;
  });
}

void LeanStringSet::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  hJSONOpen(ioOut, ipName, iFirst);
  bool lFirst = true;
  for (const KBase::String* lp : mSet) {
    if (!lFirst) ioOut += L',';
    lFirst = false;
    hJSONString(ioOut, lp->c_str());
  }
  ioOut += L']';
}

void LeanStringSet::WriteTree(KGenerics::Node* ipNode, int iPosition) const {
  if (ipNode == nullptr) return;
  auto* lpSet = static_cast<KGenerics::StringSet*>(ipNode->AddMember(iPosition, KGenerics::NODE_STRING_SET, 0, 0));
  if (lpSet == nullptr) return;
  std::set<std::wstring> lMembers;
  for (const KBase::String* lp : mSet) lMembers.emplace(lp->c_str(), lp->size());
  lpSet->Set(std::move(lMembers));
}

void LeanStringSet::ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap, int iPosition) {
  Clear(static_cast<KBase::Buffer*>(nullptr));
  KGenerics::Node* lpNode = ipMap != nullptr ? ipMap->GetMember(iPosition) : nullptr;
  if (lpNode == nullptr || lpNode->GetNodeType() != KGenerics::NODE_STRING_SET) return;
  for (const std::wstring& lr : static_cast<KGenerics::StringSet*>(lpNode)->Get()) Insert(ipGovernor, lr.c_str());
}

HRESULT LeanStringSet::Count(KHolder::Context* ipContext, int* opCount) const {
  HRESULT hr = hCheckedRead(ipContext, true, opCount, 0);
  if (SUCCEEDED(hr)) *opCount = Count();
  return hr;
}
HRESULT LeanStringSet::CountNS(KHolder::Context* ipContext, int* opCount) const {
  HRESULT hr = hCheckedRead(ipContext, false, opCount, 0);
  if (SUCCEEDED(hr)) *opCount = Count();
  return hr;
}
HRESULT LeanStringSet::Add(KHolder::Context* ipContext, const wchar_t* ipText) {
  return hCheckedChange(ipContext, true, [&] { return Insert(nullptr, ipText); });
}
HRESULT LeanStringSet::AddNS(KHolder::Context* ipContext, const wchar_t* ipText) {
  return hCheckedChange(ipContext, false, [&] { return Insert(nullptr, ipText); });
}
namespace {
bool hEraseString(LeanStringSet::SetType& irSet, const wchar_t* ipText) {
  KBase::String lText(ipText != nullptr ? ipText : L"");
  auto lIt = irSet.find(&lText);
  if (lIt == irSet.end()) return false;
  KBase::String* lp = *lIt;
  irSet.erase(lIt);
  hReleaseString(lp);
  return true;
}
}  // namespace
HRESULT LeanStringSet::Remove(KHolder::Context* ipContext, const wchar_t* ipText) {
  return hCheckedChange(ipContext, true, [&] { return hEraseString(mSet, ipText); });
}
HRESULT LeanStringSet::RemoveNS(KHolder::Context* ipContext, const wchar_t* ipText) {
  return hCheckedChange(ipContext, false, [&] { return hEraseString(mSet, ipText); });
}
HRESULT LeanStringSet::Clear(KHolder::Context* ipContext) {
  return hCheckedChange(ipContext, true, [&] { return Clear(static_cast<KBase::Buffer*>(nullptr)), true; });
}
HRESULT LeanStringSet::ClearNS(KHolder::Context* ipContext) {
  return hCheckedChange(ipContext, false, [&] { return Clear(static_cast<KBase::Buffer*>(nullptr)), true; });
}
HRESULT LeanStringSet::Exists(KHolder::Context* ipContext, const wchar_t* ipText, VARIANT_BOOL* opExists) const {
  HRESULT hr = hCheckedRead(ipContext, true, opExists, VARIANT_BOOL(VARIANT_FALSE));
  if (FAILED(hr)) return hr;
  KBase::String lText(ipText != nullptr ? ipText : L"");
  *opExists = mSet.count(&lText) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return hr;
}
HRESULT LeanStringSet::ExistsNS(KHolder::Context* ipContext, const wchar_t* ipText, VARIANT_BOOL* opExists) const {
  HRESULT hr = hCheckedRead(ipContext, false, opExists, VARIANT_BOOL(VARIANT_FALSE));
  if (FAILED(hr)) return hr;
  KBase::String lText(ipText != nullptr ? ipText : L"");
  *opExists = mSet.count(&lText) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return hr;
}
namespace {
HRESULT hStringItem(const LeanStringSet::SetType& irSet, int iPosition, BSTR* opText) {
  auto lIt = hAtPosition(irSet, iPosition);
  if (lIt == irSet.end()) return DISP_E_BADINDEX;
  *opText = SysAllocStringLen((*lIt)->c_str(), static_cast<UINT>((*lIt)->size()));
  return *opText != nullptr ? S_OK : E_OUTOFMEMORY;
}
}  // namespace
HRESULT LeanStringSet::Item(KHolder::Context* ipContext, int iPosition, BSTR* opText) const {
  HRESULT hr = hCheckedRead(ipContext, true, opText, BSTR(nullptr));
  return FAILED(hr) ? hr : hStringItem(mSet, iPosition, opText);
}
HRESULT LeanStringSet::ItemNS(KHolder::Context* ipContext, int iPosition, BSTR* opText) const {
  HRESULT hr = hCheckedRead(ipContext, false, opText, BSTR(nullptr));
  return FAILED(hr) ? hr : hStringItem(mSet, iPosition, opText);
}

// --- LeanIntegerSet --------------------------------------------------------------

void LeanIntegerSet::Populate(CQRVGovernor*, const LeanIntegerSet& irSource) {
  if (&irSource != this) mSet = irSource.mSet;
}

void LeanIntegerSet::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << static_cast<int>(mSet.size());
  for (int l : mSet) irStream << l;
}

void LeanIntegerSet::Read(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, int) {
  mSet.clear();
  const int lCount = irStream.ReadCount(kItemBytes);
  for (int i = 0; i < lCount; ++i) {
    int lMember = 0;
    irStream >> lMember;
    mSet.insert(lMember);
  }
}

void LeanIntegerSet::Size(StreamSize& irSize, int) const { irSize.AccumulateIntegers(Count() + 1); }

namespace {
HRESULT hWriteMember(ICQRVXMLContext* ipContext, IDispatch* ipEntry, int iMember) {
  return ipContext->SetNodeText(ipEntry, KBase::ToDecimalWString(iMember).c_str(), 0);
}

HRESULT hReadMember(IDispatch* ipEntry, LeanIntegerSet::SetType& irSet) {
  CComBSTR lText;
  HRESULT hr = hText(ipEntry, lText);
  if (FAILED(hr)) return hr;
  int32_t lMember = 0;
  if (lText.m_str == nullptr || !KBase::DecimalToInt(lText.m_str, lMember)) return E_ZKT_XML_SYNTAX_ERROR;
  irSet.insert(lMember);
  return S_OK;
}
}  // namespace

HRESULT LeanIntegerSet::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
  return hWriteEntries(ipContext, ipParent, ipTag, mSet,
                       [&](IDispatch* ipEntry, int iMember) { return hWriteMember(ipContext, ipEntry, iMember); });
}

HRESULT LeanIntegerSet::WriteToXML(ICQRVXMLContext* ipContext, IDispatch* ipElement) const {
  return hWriteEntriesInto(ipContext, ipElement, mSet,
                           [&](IDispatch* ipEntry, int iMember) { return hWriteMember(ipContext, ipEntry, iMember); });
}

HRESULT LeanIntegerSet::ReadXML(CQRVGovernor*, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                const wchar_t* ipTag) {
  return hReadEntries(ipContext, ipParent, ipTag, [&](IDispatch* ipEntry) { return hReadMember(ipEntry, mSet); });
}

HRESULT LeanIntegerSet::LoadFromXML(ICQRVXMLContext*, IDispatch* ipElement) {
  return hReadEntriesOf(ipElement, [&](IDispatch* ipEntry) { return hReadMember(ipEntry, mSet); });
}

void LeanIntegerSet::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  hJSONOpen(ioOut, ipName, iFirst);
  bool lFirst = true;
  for (int l : mSet) {
    if (!lFirst) ioOut += L',';
    lFirst = false;
    ioOut += KBase::ToDecimalWString(l);
  }
  ioOut += L']';
}

void LeanIntegerSet::WriteTree(KGenerics::Node* ipNode, int iPosition) const {
  if (ipNode == nullptr) return;
  auto* lpSet =
      static_cast<KGenerics::IntegerSet*>(ipNode->AddMember(iPosition, KGenerics::NODE_INTEGER_SET, 0, 0));
  if (lpSet != nullptr) lpSet->Set(std::set<int>(mSet.begin(), mSet.end()));
}

void LeanIntegerSet::ReadTree(KGenerics::Map* ipMap, int iPosition) {
  mSet.clear();
  KGenerics::Node* lpNode = ipMap != nullptr ? ipMap->GetMember(iPosition) : nullptr;
  if (lpNode == nullptr || lpNode->GetNodeType() != KGenerics::NODE_INTEGER_SET) return;
  for (int l : static_cast<KGenerics::IntegerSet*>(lpNode)->Get()) mSet.insert(l);
}

int LeanIntegerSet::GetValue(int iIndex) const {
  auto lIt = hAtPosition(mSet, iIndex + 1);
  return lIt == mSet.end() ? 0 : *lIt;
}

HRESULT LeanIntegerSet::Count(KHolder::Context* ipContext, int* opCount) const {
  HRESULT hr = hCheckedRead(ipContext, true, opCount, 0);
  if (SUCCEEDED(hr)) *opCount = Count();
  return hr;
}
HRESULT LeanIntegerSet::CountNS(KHolder::Context* ipContext, int* opCount) const {
  HRESULT hr = hCheckedRead(ipContext, false, opCount, 0);
  if (SUCCEEDED(hr)) *opCount = Count();
  return hr;
}
HRESULT LeanIntegerSet::Add(KHolder::Context* ipContext, int iMember) {
  return hCheckedChange(ipContext, true, [&] { return mSet.insert(iMember).second; });
}
HRESULT LeanIntegerSet::AddNS(KHolder::Context* ipContext, int iMember) {
  return hCheckedChange(ipContext, false, [&] { return mSet.insert(iMember).second; });
}
HRESULT LeanIntegerSet::Remove(KHolder::Context* ipContext, int iMember) {
  return hCheckedChange(ipContext, true, [&] { return mSet.erase(iMember) != 0; });
}
HRESULT LeanIntegerSet::RemoveNS(KHolder::Context* ipContext, int iMember) {
  return hCheckedChange(ipContext, false, [&] { return mSet.erase(iMember) != 0; });
}
HRESULT LeanIntegerSet::Clear(KHolder::Context* ipContext) {
  return hCheckedChange(ipContext, true, [&] { return Clear(), true; });
}
HRESULT LeanIntegerSet::ClearNS(KHolder::Context* ipContext) {
  return hCheckedChange(ipContext, false, [&] { return Clear(), true; });
}
HRESULT LeanIntegerSet::Exists(KHolder::Context* ipContext, int iMember, VARIANT_BOOL* opExists) const {
  HRESULT hr = hCheckedRead(ipContext, true, opExists, VARIANT_BOOL(VARIANT_FALSE));
  if (SUCCEEDED(hr)) *opExists = mSet.count(iMember) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return hr;
}
HRESULT LeanIntegerSet::ExistsNS(KHolder::Context* ipContext, int iMember, VARIANT_BOOL* opExists) const {
  HRESULT hr = hCheckedRead(ipContext, false, opExists, VARIANT_BOOL(VARIANT_FALSE));
  if (SUCCEEDED(hr)) *opExists = mSet.count(iMember) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return hr;
}
HRESULT LeanIntegerSet::Item(KHolder::Context* ipContext, int iPosition, int* opMember) const {
  HRESULT hr = hCheckedRead(ipContext, true, opMember, 0);
  if (FAILED(hr)) return hr;
  auto lIt = hAtPosition(mSet, iPosition);
  if (lIt == mSet.end()) return DISP_E_BADINDEX;
  *opMember = *lIt;
  return S_OK;
}
HRESULT LeanIntegerSet::ItemNS(KHolder::Context* ipContext, int iPosition, int* opMember) const {
  HRESULT hr = hCheckedRead(ipContext, false, opMember, 0);
  if (FAILED(hr)) return hr;
  auto lIt = hAtPosition(mSet, iPosition);
  if (lIt == mSet.end()) return DISP_E_BADINDEX;
  *opMember = *lIt;
  return S_OK;
}
