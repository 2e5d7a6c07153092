#include "LeanHolders/LeanMapHolder.h"

#include <cwchar>
#include <new>
#include <type_traits>
#include <utility>

#include "COM/Atl.h"
#include "KBase/Buffer.h"
#include "KCOMShared/JSON.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMapStructs.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanTypedReferences.h"
#include "LeanHolders/LeanUniversalVisitor.h"
#include "LeanHolders/LeanVectorHolder.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

const wchar_t kTagEntry[] = L"e";
// Smallest stored entry: a key and a value of at least one text item (a tag
// and a 4-byte length) each; a block is larger.
const std::size_t kEntryBytes = 10;

KBase::Buffer* hBufferOf(CQRVGovernor* ipGovernor) { return ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr; }

}  // namespace

bool LeanStringPredicate::operator()(const LeanString* ipLeft, const LeanString* ipRight) const {
  return std::wcscmp(ipLeft->Get(), ipRight->Get()) < 0;
}

// --- LeanMapCore ------------------------------------------------------------------------

LeanMapCore::LeanMapCore(const Ops& irOps, KBase::Buffer* ipBuffer)
    : mMap(Less{&irOps}, MapType::allocator_type(ipBuffer)), mrOps(irOps) {}

// Entries from a buffer go with it; heap entries are the map's to free.
LeanMapCore::~LeanMapCore() {
  for (auto& [lpKey, lrItem] : mMap)
    if (lrItem.mHeap) hDisposeEntry(nullptr, lpKey, lrItem);
  mMap.clear();
}

void LeanMapCore::hDisposeEntry(CQRVGovernor* ipGovernor, void* ipKey, const Item& irItem) const {
  CQRVGovernor* lpGovernor = irItem.mHeap ? nullptr : ipGovernor;
  mrOps.mDisposeKey(lpGovernor, ipKey, irItem.mHeap);
  if (irItem.mpValue != nullptr) mrOps.mDisposeValue(lpGovernor, irItem.mpValue, irItem.mHeap);
}

void LeanMapCore::hRemoveEntry(CQRVGovernor* ipGovernor, void* ipKey, const Item& irItem,
                               std::vector<void*>* opRemoved) const {
  if (opRemoved == nullptr) return hDisposeEntry(ipGovernor, ipKey, irItem);
  mrOps.mDisposeKey(irItem.mHeap ? nullptr : ipGovernor, ipKey, irItem.mHeap);
  if (irItem.mpValue != nullptr) opRemoved->push_back(irItem.mpValue);
}

void LeanMapCore::DisposeValue(CQRVGovernor* ipGovernor, void* ipValue) const {
  if (ipValue == nullptr) return;
  const bool lHeap = hBufferOf(ipGovernor) == nullptr;
  mrOps.mDisposeValue(lHeap ? nullptr : ipGovernor, ipValue, lHeap);
}

void LeanMapCore::Clear(CQRVGovernor* ipGovernor) {
  for (auto& [lpKey, lrItem] : mMap) hDisposeEntry(ipGovernor, lpKey, lrItem);
  mMap.clear();
}

void LeanMapCore::Insert(CQRVGovernor* ipGovernor, void* ipKey, void* ipValue) {
  const Item lItem{ipValue, hBufferOf(ipGovernor) == nullptr};
  auto lFound = mMap.find(ipKey);
  if (lFound != mMap.end()) {
    // The old entry's key may be the new one's twin, never the same object.
    if (lFound->first == ipKey) {
      const Item lOld = lFound->second;
      if (lOld.mpValue != ipValue && lOld.mpValue != nullptr)
        mrOps.mDisposeValue(lOld.mHeap ? nullptr : ipGovernor, lOld.mpValue, lOld.mHeap);
      lFound->second.mpValue = ipValue;
      return;
    }
    void* lpOldKey = lFound->first;
    const Item lOld = lFound->second;
    mMap.erase(lFound);
    hDisposeEntry(ipGovernor, lpOldKey, lOld);
  }
  mMap.emplace(ipKey, lItem);
}

bool LeanMapCore::hInsertFirst(CQRVGovernor* ipGovernor, void* ipKey, void* ipValue, bool iHeap) {
  const Item lItem{ipValue, iHeap};
  if (mMap.emplace(ipKey, lItem).second) return true;
  hDisposeEntry(ipGovernor, ipKey, lItem);
  return false;
}

void* LeanMapCore::Find(const void* ipKey) const {
  auto lFound = mMap.find(const_cast<void*>(ipKey));
  return lFound != mMap.end() ? lFound->second.mpValue : nullptr;
}

void LeanMapCore::Write(KSerialization::WriteBlockStream& irStream, int iFlags) const {
  irStream << Count();
  for (const auto& [lpKey, lrItem] : mMap) {
    mrOps.mWriteKey(lpKey, irStream, iFlags);
    mrOps.mWriteValue(lrItem.mpValue, irStream, iFlags);
  }
}

void LeanMapCore::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags) {
  Clear(ipGovernor);
  const bool lHeap = hBufferOf(ipGovernor) == nullptr;
  const int lCount = irStream.ReadCount(kEntryBytes);
  for (int i = 0; i < lCount; ++i) {
    Item lItem{nullptr, lHeap};
    void* lpKey = mrOps.mNewKey(ipGovernor);
    try {
      mrOps.mReadKey(ipGovernor, lpKey, irStream, iFlags);
      lItem.mpValue = mrOps.mNewValue(ipGovernor);
      mrOps.mReadValue(ipGovernor, lItem.mpValue, irStream, iFlags);
    } catch (...) {
      hDisposeEntry(ipGovernor, lpKey, lItem);
      throw;
    }
    // Entries come in key order: each goes next to the previous one.
    auto lHint = mMap.end();
    if (mMap.empty() || mrOps.mLess(std::prev(lHint)->first, lpKey)) {
      mMap.emplace_hint(lHint, lpKey, lItem);
    } else {
      hInsertFirst(ipGovernor, lpKey, lItem.mpValue, lHeap);
    }
  }
}

void LeanMapCore::Size(StreamSize& irSize, int iFlags) const {
  irSize.AccumulateIntegers(1);
  for (const auto& [lpKey, lrItem] : mMap) {
    mrOps.mSizeKey(lpKey, irSize, iFlags);
    mrOps.mSizeValue(lrItem.mpValue, irSize, iFlags);
  }
}

HRESULT LeanMapCore::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                              int iFlags, const wchar_t* ipTag) const {
  if (mMap.empty()) return S_OK;
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  for (const auto& [lpKey, lrItem] : mMap) {
    CComPtr<IDispatch> lEntry;
    if (FAILED(hr = ipContext->CreateChildElement(lElement, kTagEntry, &lEntry))) return hr;
    if (FAILED(hr = mrOps.mWriteKeyXML(lpKey, ipContext, lEntry, ipRuntime, iFlags))) return hr;
    if (FAILED(hr = mrOps.mWriteValueXML(lrItem.mpValue, ipContext, lEntry, ipRuntime, iFlags))) return hr;
  }
  return S_OK;
}

HRESULT LeanMapCore::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                             CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipTag) {
  Clear(ipGovernor);
  if (ipParent == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lParent;
  if (FAILED(ipParent->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lParent))) || !lParent)
    return E_NOINTERFACE;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (!lElement) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(lElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNodeList> lList;
  if (FAILED(lNode->get_childNodes(&lList)) || !lList) return E_ZKT_XML_SYNTAX_ERROR;
  LONG lLength = 0;
  if (FAILED(lList->get_length(&lLength))) return E_ZKT_XML_SYNTAX_ERROR;
  const bool lHeap = hBufferOf(ipGovernor) == nullptr;
  for (LONG i = 0; i < lLength; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    if (FAILED(lList->get_item(i, &lChild))) return E_ZKT_XML_SYNTAX_ERROR;
    MSXML20::DOMNodeType lType = MSXML20::NODE_INVALID;
    if (!lChild || FAILED(lChild->get_nodeType(&lType)) || lType != MSXML20::NODE_ELEMENT) return E_NOINTERFACE;
    CComBSTR lName;
    if (FAILED(lChild->get_nodeName(&lName)) || lName.m_str == nullptr || std::wcscmp(lName.m_str, kTagEntry) != 0)
      return E_ZKT_XML_SYNTAX_ERROR;
    Item lItem{nullptr, lHeap};
    void* lpKey = mrOps.mNewKey(ipGovernor);
    hr = mrOps.mReadKeyXML(ipGovernor, lpKey, ipContext, lChild, ipRuntime, iFlags);
    if (SUCCEEDED(hr)) {
      lItem.mpValue = mrOps.mNewValue(ipGovernor);
      hr = mrOps.mReadValueXML(ipGovernor, lItem.mpValue, ipContext, lChild, ipRuntime, iFlags);
    }
    if (FAILED(hr)) {
      hDisposeEntry(ipGovernor, lpKey, lItem);
      return hr;
    }
    hInsertFirst(ipGovernor, lpKey, lItem.mpValue, lHeap);
  }
  return S_OK;
}

void LeanMapCore::WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName,
                            bool iFirst) const {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
  ioOut += L'[';
  bool lFirst = true;
  for (const auto& [lpKey, lrItem] : mMap) {
    if (!lFirst) ioOut += L',';
    lFirst = false;
    ioOut += L'{';
    mrOps.mWriteKeyJSON(lpKey, ioOut, ipRuntime, iFlags);
    mrOps.mWriteValueJSON(lrItem.mpValue, ioOut, ipRuntime, iFlags);
    ioOut += L'}';
  }
  ioOut += L']';
}

void LeanMapCore::Populate(HRESULT& ioResult, CQRVGovernor* ipGovernor, PopulationContext& irContext,
                           const LeanMapCore& irSource) {
  // Clearing first would empty the source too.
  if (&irSource == this) return;
  Clear(ipGovernor);
  const bool lHeap = hBufferOf(ipGovernor) == nullptr;
  for (const auto& [lpSourceKey, lrSource] : irSource.mMap) {
    Item lItem{nullptr, lHeap};
    void* lpKey = mrOps.mNewKey(ipGovernor);
    try {
      mrOps.mPopulateKey(ioResult, ipGovernor, irContext, lpKey, lpSourceKey);
      lItem.mpValue = mrOps.mNewValue(ipGovernor);
      mrOps.mPopulateValue(ioResult, ipGovernor, irContext, lItem.mpValue, lrSource.mpValue);
    } catch (...) {
      hDisposeEntry(ipGovernor, lpKey, lItem);
      throw;
    }
    mMap.emplace_hint(mMap.end(), lpKey, lItem);
  }
}

VisitCode LeanMapCore::VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex) {
  VisitCode lCode = irVisitor.BeginVisitCollection(iIndex);
  if (lCode != VISIT_CONTINUE) return lCode == VISIT_PRUNE ? VISIT_CONTINUE : lCode;
  int lPosition = 0;
  for (auto& [lpKey, lrItem] : mMap) {
    lCode = mrOps.mVisitAllValue(lrItem.mpValue, irVisitor, ipStructure, lPosition++);
    if (lCode == VISIT_PRUNE) break;
    if (lCode != VISIT_CONTINUE) return lCode;
  }
  return irVisitor.EndVisitCollection(iIndex);
}

VisitCode LeanMapCore::hVisitReferences(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor,
                                        std::vector<void*>* opRemoved, bool iIncludeKeys) {
  // Entries whose key changes wait outside the ordering until the walk ends,
  // so that none is met twice.
  std::vector<MapType::node_type> lMoved;
  bool lAbort = false;
  for (auto lIt = mMap.begin(); lIt != mMap.end() && !lAbort;) {
    void* lpKey = lIt->first;
    const Item lItem = lIt->second;
    bool lKeyChanges = false;
    if (iIncludeKeys) {
      LeanMapReferenceVisitor lKeyVisitor(irVisitor);
      mrOps.mVisitKeyReferences(ipGovernor, lpKey, lKeyVisitor);
      if (lKeyVisitor.mAbort) {
        lAbort = true;
        break;
      }
      lKeyChanges = lKeyVisitor.mMakeChange;
    }
    auto lNext = std::next(lIt);
    if (lKeyChanges) {
      lMoved.push_back(mMap.extract(lIt));
      // Out of the ordering, the caller's visitor may now change the key.
      if (mrOps.mVisitKeyReferences(ipGovernor, lpKey, irVisitor) == VISIT_ABORT) lAbort = true;
    }
    if (!lAbort && lItem.mpValue != nullptr) {
      const VisitCode lCode = mrOps.mVisitValueReferences(ipGovernor, lItem.mpValue, irVisitor);
      if (lCode == VISIT_REMOVE) {
        if (lKeyChanges)
          lMoved.pop_back();
        else
          mMap.erase(lIt);
        hRemoveEntry(ipGovernor, lpKey, lItem, opRemoved);
      } else if (lCode == VISIT_ABORT) {
        lAbort = true;
      }
    }
    lIt = lNext;
  }
  // A moved key that meets an entry with its new key gives way to it. After
  // an abort the moved entries still go back: nothing is lost by stopping.
  for (MapType::node_type& lrNode : lMoved) {
    auto lResult = mMap.insert(std::move(lrNode));
    if (!lResult.inserted) hRemoveEntry(ipGovernor, lResult.node.key(), lResult.node.mapped(), opRemoved);
  }
  return lAbort ? VISIT_ABORT : VISIT_CONTINUE;
}

// --- The key and value adapters ---------------------------------------------------------

namespace {

// How a key or value of type T, kept through the wrapper W, does each step.
// A string is written as itself (an attribute, a quoted text); every other
// type is a struct with the full holder operation set.
template <class W>
struct LeanMapItem {
  typedef typename W::Type T;
  static constexpr bool kString = std::is_same_v<T, LeanString>;
  static T* Cast(void* ip) { return static_cast<T*>(ip); }
  static const T* Cast(const void* ip) { return static_cast<const T*>(ip); }

  static void* New(CQRVGovernor* ipGovernor) { return new (hBufferOf(ipGovernor)) T(ipGovernor); }
  static void Dispose(CQRVGovernor* ipGovernor, void* ip, bool iHeap) {
    T* lp = Cast(ip);
    lp->LeanClear(ipGovernor);
    lp->LeanDestruct();
    // What lives in a buffer is never deleted; its memory goes with the buffer.
    if (iHeap) delete lp;
  }
  static void Write(const void* ip, KSerialization::WriteBlockStream& irStream, int iFlags) {
    Cast(ip)->Write(irStream, iFlags);
  }
  static void Read(CQRVGovernor* ipGovernor, void* ip, KSerialization::ReadBlockStream& irStream, int iFlags) {
    Cast(ip)->Read(ipGovernor, irStream, iFlags);
  }
  static void Size(const void* ip, StreamSize& irSize, int iFlags) { Cast(ip)->Size(irSize, iFlags); }
  template <bool IsKey>
  static HRESULT WriteXML(const void* ip, ICQRVXMLContext* ipContext, IDispatch* ipEntry, CQRVUserRuntime* ipRuntime,
                          int iFlags) {
    if constexpr (kString)
      return Cast(ip)->WriteXML(ipContext, ipEntry, IsKey ? Att_LeanKey : Att_LeanValue);
    else
      return Cast(ip)->WriteXML(ipContext, ipEntry, ipRuntime, iFlags,
                                const_cast<wchar_t*>(IsKey ? Tag_LeanKey : Tag_LeanValue), nullptr, false);
  }
  template <bool IsKey>
  static HRESULT ReadXML(CQRVGovernor* ipGovernor, void* ip, ICQRVXMLContext* ipContext, IDispatch* ipEntry,
                         CQRVUserRuntime* ipRuntime, int iFlags) {
    if constexpr (kString)
      return Cast(ip)->ReadXML(ipGovernor, ipContext, ipEntry, IsKey ? Att_LeanKey : Att_LeanValue);
    else
      return Cast(ip)->ReadXML(ipGovernor, ipContext, ipEntry, ipRuntime, iFlags,
                               const_cast<wchar_t*>(IsKey ? Tag_LeanKey : Tag_LeanValue), nullptr, false, true);
  }
  template <bool IsKey>
  static void WriteJSON(const void* ip, KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags) {
    if constexpr (kString)
      Cast(ip)->WriteJSON(ioOut, IsKey ? Att_LeanKey : Att_LeanValue, IsKey);
    else
      Cast(ip)->WriteJSON(ioOut, ipRuntime, iFlags, IsKey ? Tag_LeanKey : Tag_LeanValue, IsKey, false);
  }
  static void Populate(HRESULT& ioResult, CQRVGovernor* ipGovernor, PopulationContext& irContext, void* ip,
                       const void* ipSource) {
    Cast(ip)->Populate(ioResult, ipGovernor, irContext, Cast(ipSource));
  }
  static VisitCode VisitAll(void* ip, LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex) {
    return Cast(ip)->VisitAll(irVisitor, ipStructure, iIndex);
  }
  static VisitCode VisitReferences(CQRVGovernor* ipGovernor, void* ip, LeanReferenceVisitor& irVisitor) {
    return Cast(ip)->VisitReferences(ipGovernor, irVisitor);
  }
};

template <class K, class Predicate>
bool hLess(const void* ipLeft, const void* ipRight) {
  typedef typename K::Type T;
  return Predicate()(K(static_cast<T*>(const_cast<void*>(ipLeft))), K(static_cast<T*>(const_cast<void*>(ipRight))));
}

}  // namespace

template <class K, class V, class Predicate>
const LeanMapCore::Ops& LeanMap<K, V, Predicate>::hOps() {
  typedef LeanMapItem<K> Key;
  typedef LeanMapItem<V> Value;
  static const LeanMapCore::Ops sOps = {
      .mLess = &hLess<K, Predicate>,
      .mNewKey = &Key::New,
      .mNewValue = &Value::New,
      .mDisposeKey = &Key::Dispose,
      .mDisposeValue = &Value::Dispose,
      .mWriteKey = &Key::Write,
      .mWriteValue = &Value::Write,
      .mReadKey = &Key::Read,
      .mReadValue = &Value::Read,
      .mSizeKey = &Key::Size,
      .mSizeValue = &Value::Size,
      .mWriteKeyXML = &Key::template WriteXML<true>,
      .mWriteValueXML = &Value::template WriteXML<false>,
      .mReadKeyXML = &Key::template ReadXML<true>,
      .mReadValueXML = &Value::template ReadXML<false>,
      .mWriteKeyJSON = &Key::template WriteJSON<true>,
      .mWriteValueJSON = &Value::template WriteJSON<false>,
      .mPopulateKey = &Key::Populate,
      .mPopulateValue = &Value::Populate,
      .mVisitAllValue = &Value::VisitAll,
      .mVisitKeyReferences = &Key::VisitReferences,
      .mVisitValueReferences = &Value::VisitReferences,
  };
  return sOps;
}

// The maps whose keys and values belong to this library.
template class LeanMap<LeanNoGovernorPtr<LeanString>, LeanNoGovernorPtr<TableReference>, LeanStringPredicate>;
template class LeanMap<LeanNoGovernorPtr<LeanString>, LeanNoGovernorPtr<DimensionReference>, LeanStringPredicate>;
template class LeanMap<LeanNoGovernorPtr<LeanString>, LeanNoGovernorPtr<AttributeReference>, LeanStringPredicate>;
template class LeanMap<LeanNoGovernorPtr<LeanString>, LeanNoGovernorPtr<DbTableReference>, LeanStringPredicate>;
template class LeanMap<LeanNoGovernorPtr<StringPairKey>, LeanNoGovernorPtr<MetricReference>, StringPairKey::Predicate>;
template class LeanMap<LeanNoGovernorPtr<StringPairKey>, LeanNoGovernorPtr<PromptReference>, StringPairKey::Predicate>;
template class LeanMap<LeanNoGovernorPtr<StringIntegerKey>, LeanNoGovernorPtr<VariantMapStruct>,
                       StringIntegerKey::Predicate>;
template class LeanMap<LeanNoGovernorPtr<StringIntegerKey>, LeanNoGovernorPtr<LeanString>,
                       StringIntegerKey::Predicate>;
template class LeanMap<LeanNoGovernorPtr<LeanString>, LeanNoGovernorPtr<IntergerSetStruct>, LeanStringPredicate>;
