// The field holder of an ordered map from key holders to value holders, and
// the pointer wrappers that say how a key or value is kept.
//
// The ordered-map mechanics (nodes from the owner's buffer or the heap,
// insert, replace, clear, the persistence frames and the visits) live once in
// LeanMapCore; LeanMap only adapts its key and value types. Its adapters are
// defined in LeanMapHolder.cpp and instantiated there for each map in use; a
// new map type adds its line there.
#pragma once

#include <map>
#include <vector>

#include "COM/ComTypes.h"
#include "KBase/Allocator.h"
#include "KBase/String.h"
#include "KGenerics/VisitCode.h"

namespace KHolder {
class Context;
}
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
struct StreamSize;
class CQRVGovernor;
class CQRVUserRuntime;
class ICQRVXMLContext;
class IDispatch;
class PopulationContext;
class LeanReferenceVisitor;
class LeanUniversalVisitor;
class LeanString;

// A holder or struct made in the governing object's buffer, whose operations
// take the governor explicitly.
template <class T>
struct LeanNoGovernorPtr {
  typedef T Type;
  LeanNoGovernorPtr(T* ipData = nullptr) : mpData(ipData) {}
  operator T*() const { return mpData; }
  T* operator->() const { return mpData; }
  T* mpData;
};

// A part with its own governor.
template <class T>
struct LeanPtr {
  typedef T Type;
  LeanPtr(T* ipData = nullptr) : mpData(ipData) {}
  operator T*() const { return mpData; }
  T* operator->() const { return mpData; }
  T* mpData;
};

// A part of one of several classes, without a COM interface.
template <class T>
struct LeanPolyNoInterfacePtr {
  typedef T Type;
  LeanPolyNoInterfacePtr(T* ipData = nullptr) : mpData(ipData) {}
  operator T*() const { return mpData; }
  T* operator->() const { return mpData; }
  T* mpData;
};

// Character-code order of string keys, as wcscmp.
struct LeanStringPredicate {
  bool operator()(const LeanString* ipLeft, const LeanString* ipRight) const;
};

// The map without its key and value types: entries are untyped pointers and
// every type-dependent step goes through the operation table of the instance.
class LeanMapCore {
 public:
  struct Ops {
    bool (*mLess)(const void* ipLeft, const void* ipRight);
    void* (*mNewKey)(CQRVGovernor* ipGovernor);
    void* (*mNewValue)(CQRVGovernor* ipGovernor);
    // Empties the item and ends it; an item made on the heap is also deleted.
    void (*mDisposeKey)(CQRVGovernor* ipGovernor, void* ipKey, bool iHeap);
    void (*mDisposeValue)(CQRVGovernor* ipGovernor, void* ipValue, bool iHeap);
    void (*mWriteKey)(const void* ipKey, KSerialization::WriteBlockStream& irStream, int iFlags);
    void (*mWriteValue)(const void* ipValue, KSerialization::WriteBlockStream& irStream, int iFlags);
    void (*mReadKey)(CQRVGovernor* ipGovernor, void* ipKey, KSerialization::ReadBlockStream& irStream, int iFlags);
    void (*mReadValue)(CQRVGovernor* ipGovernor, void* ipValue, KSerialization::ReadBlockStream& irStream,
                       int iFlags);
    void (*mSizeKey)(const void* ipKey, StreamSize& irSize, int iFlags);
    void (*mSizeValue)(const void* ipValue, StreamSize& irSize, int iFlags);
    // Under the entry element "e": the key as "k", the value as "v".
    HRESULT (*mWriteKeyXML)(const void* ipKey, ICQRVXMLContext* ipContext, IDispatch* ipEntry,
                            CQRVUserRuntime* ipRuntime, int iFlags);
    HRESULT (*mWriteValueXML)(const void* ipValue, ICQRVXMLContext* ipContext, IDispatch* ipEntry,
                              CQRVUserRuntime* ipRuntime, int iFlags);
    HRESULT (*mReadKeyXML)(CQRVGovernor* ipGovernor, void* ipKey, ICQRVXMLContext* ipContext, IDispatch* ipEntry,
                           CQRVUserRuntime* ipRuntime, int iFlags);
    HRESULT (*mReadValueXML)(CQRVGovernor* ipGovernor, void* ipValue, ICQRVXMLContext* ipContext,
                             IDispatch* ipEntry, CQRVUserRuntime* ipRuntime, int iFlags);
    // The members "k" (first) and "v" (not first) of one entry object.
    void (*mWriteKeyJSON)(const void* ipKey, KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags);
    void (*mWriteValueJSON)(const void* ipValue, KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags);
    void (*mPopulateKey)(HRESULT& ioResult, CQRVGovernor* ipGovernor, PopulationContext& irContext, void* ipKey,
                         const void* ipSource);
    void (*mPopulateValue)(HRESULT& ioResult, CQRVGovernor* ipGovernor, PopulationContext& irContext,
                           void* ipValue, const void* ipSource);
    VisitCode (*mVisitAllValue)(void* ipValue, LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure,
                                int iIndex);
    VisitCode (*mVisitKeyReferences)(CQRVGovernor* ipGovernor, void* ipKey, LeanReferenceVisitor& irVisitor);
    VisitCode (*mVisitValueReferences)(CQRVGovernor* ipGovernor, void* ipValue, LeanReferenceVisitor& irVisitor);
  };

  struct Less {
    const Ops* mpOps;
    bool operator()(const void* ipLeft, const void* ipRight) const { return mpOps->mLess(ipLeft, ipRight); }
  };
  struct Item {
    void* mpValue;
    // Key and value were made on the heap (no buffer): the map deletes them.
    bool mHeap;
  };
  typedef std::map<void*, Item, Less, KBase::Allocator<std::pair<void* const, Item>>> MapType;

  LeanMapCore(const Ops& irOps, KBase::Buffer* ipBuffer);
  ~LeanMapCore();
  LeanMapCore(const LeanMapCore&) = delete;
  LeanMapCore& operator=(const LeanMapCore&) = delete;

  void Clear(CQRVGovernor* ipGovernor);
  // An entry with an equal key is disposed of first.
  void Insert(CQRVGovernor* ipGovernor, void* ipKey, void* ipValue);
  void* Find(const void* ipKey) const;
  int Count() const { return static_cast<int>(mMap.size()); }
  // Takes the value of the removed entry through the removed list, or disposes of it.
  void DisposeValue(CQRVGovernor* ipGovernor, void* ipValue) const;

  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iFlags,
                   const wchar_t* ipTag) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                  CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName,
                 bool iFirst) const;
  void Populate(HRESULT& ioResult, CQRVGovernor* ipGovernor, PopulationContext& irContext,
                const LeanMapCore& irSource);
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex);
  // VISIT_ABORT when the visitor aborted, else VISIT_CONTINUE.
  VisitCode hVisitReferences(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor,
                             std::vector<void*>* opRemoved, bool iIncludeKeys);

  MapType mMap;

 private:
  // A new entry that finds its key present is disposed of; false then.
  bool hInsertFirst(CQRVGovernor* ipGovernor, void* ipKey, void* ipValue, bool iHeap);
  void hDisposeEntry(CQRVGovernor* ipGovernor, void* ipKey, const Item& irItem) const;
  void hRemoveEntry(CQRVGovernor* ipGovernor, void* ipKey, const Item& irItem, std::vector<void*>* opRemoved) const;

  const Ops& mrOps;
};

// K and V are pointer wrappers (LeanNoGovernorPtr<T>, ...); Predicate orders
// pointers to keys.
template <class K, class V, class Predicate>
class LeanMap {
 public:
  typedef typename K::Type KeyType;
  typedef typename V::Type ValueType;

  explicit LeanMap(KBase::Buffer* ipBuffer = nullptr) : mCore(hOps(), ipBuffer) {}

  void Clear(CQRVGovernor* ipGovernor) { mCore.Clear(ipGovernor); }
  // Key and value come from the governor's buffer (the heap without one); the map owns them now.
  void Insert(CQRVGovernor* ipGovernor, K iKey, V iValue) { mCore.Insert(ipGovernor, iKey.mpData, iValue.mpData); }
  ValueType* Find(const KeyType* ipKey) const { return static_cast<ValueType*>(mCore.Find(ipKey)); }
  int Count() const { return mCore.Count(); }
  // Entries in key order.
  template <class Each>
  void ForEach(Each iEach) const {
    for (const auto& lr : mCore.mMap)
      iEach(static_cast<const KeyType*>(lr.first), static_cast<const ValueType*>(lr.second.mpValue));
  }
  // For the caller of hVisitReferences: ends a value of the removed list.
  void DisposeValue(CQRVGovernor* ipGovernor, V iValue) const { mCore.DisposeValue(ipGovernor, iValue.mpData); }

  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const { mCore.Write(irStream, iFlags); }
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags) {
    mCore.Read(ipGovernor, irStream, iFlags);
  }
  void Size(StreamSize& irSize, int iFlags) const { mCore.Size(irSize, iFlags); }
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iFlags,
                   const wchar_t* ipTag) const {
    return mCore.WriteXML(ipContext, ipParent, ipRuntime, iFlags, ipTag);
  }
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                  CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipTag) {
    return mCore.ReadXML(ipGovernor, ipContext, ipParent, ipRuntime, iFlags, ipTag);
  }
  void WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName,
                 bool iFirst) const {
    mCore.WriteJSON(ioOut, ipRuntime, iFlags, ipName, iFirst);
  }
  void Populate(HRESULT& ioResult, CQRVGovernor* ipGovernor, PopulationContext& irContext, const LeanMap& irSource) {
    mCore.Populate(ioResult, ipGovernor, irContext, irSource.mCore);
  }
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex) {
    return mCore.VisitAll(irVisitor, ipStructure, iIndex);
  }
  // Removed values go to the list when one is given (the caller ends them
  // with DisposeValue), else they are disposed of here.
  VisitCode hVisitReferences(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor, std::vector<V>* opRemoved,
                             bool iIncludeKeys) {
    std::vector<void*> lRemoved;
    const VisitCode lCode =
        mCore.hVisitReferences(ipGovernor, irVisitor, opRemoved != nullptr ? &lRemoved : nullptr, iIncludeKeys);
    if (opRemoved != nullptr)
      for (void* lp : lRemoved) opRemoved->push_back(V(static_cast<ValueType*>(lp)));
    return lCode;
  }

  LeanMapCore mCore;

 private:
  static const LeanMapCore::Ops& hOps();
};
