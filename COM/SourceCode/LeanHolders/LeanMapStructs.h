// The small keys and values of the map holders: two keys with an ordering of
// their own (a pair of strings; a string and an integer) and two values that
// let a collection stand as a map value (a set of integers; a map from integer
// to variant). Plain values without virtual operations; the map holder calls
// their holder operations on every entry. Their strings and collections use
// the governing object's buffer.
#pragma once

#include "COM/ComTypes.h"
#include "KBase/String.h"
#include "KGenerics/VisitCode.h"
#include "LeanHolders/LeanMapSetHolders.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanVariantMap.h"
#include "QRVIncludes/ObjectModelTypes.h"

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
class ICQRVResolutionWorkspace;
class ICQRVXMLContext;
class ICQRVPrompt;
class IDispatch;
class PopulationContext;
class LeanReferenceVisitor;
class LeanUniversalVisitor;
class LeanConcreteElementsVisitor;

// Operations without effect, shared by the four structs: they hold no object
// references and no prompts.
class LeanMapStructNoReferences {
 public:
  void IterateMetadataDependents(CQRVGovernor*) const {}
  VisitCode VisitReferences(CQRVGovernor*, LeanReferenceVisitor&) { return VISIT_CONTINUE; }
  void IteratePromptDependents(HRESULT&, CQRVGovernor*, ICQRVResolutionWorkspace*) const {}
  HRESULT IteratePromptSites(CQRVGovernor*, EnumQRVPromptOperation, int, ICQRVPrompt**) { return S_OK; }
};

class StringPairKey : public LeanMapStructNoReferences {
 public:
  // Character-code order of the first strings, then of the second.
  struct Predicate {
    bool operator()(const StringPairKey* ipLeft, const StringPairKey* ipRight) const;
  };

  explicit StringPairKey(CQRVGovernor* ipGovernor);
  StringPairKey(CQRVGovernor* ipGovernor, const wchar_t* ipStr1, const wchar_t* ipStr2);
  // Heap strings, for keys made outside any object.
  StringPairKey(const wchar_t* ipStr1, const wchar_t* ipStr2);
  ~StringPairKey();

  const wchar_t* GetStr1() const { return mStr1.Get(); }
  const wchar_t* GetStr2() const { return mStr2.Get(); }
  void SetStr1(const wchar_t* ipText) { mStr1.Set(ipText); }
  void SetStr2(const wchar_t* ipText) { mStr2.Set(ipText); }

  void LeanClear(CQRVGovernor* ipGovernor);
  void LeanReset(CQRVGovernor* ipGovernor);
  void LeanDestruct() {}
  void Populate(HRESULT& ioResult, CQRVGovernor* ipGovernor, PopulationContext& irContext,
                const StringPairKey* ipSource);
  HRESULT VisitConcreteElements(LeanConcreteElementsVisitor&) { return S_OK; }
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex);

  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteMobile(CQRVGovernor* ipGovernor, KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                   int iFlags) const;
  void ReadMobile(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                  int iFlags);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iFlags,
                   const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                  CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipTag, IDispatch** oppNode, bool iBase,
                  bool iParentTagNode);
  void WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName, bool iFirst,
                 bool iBase) const;

  LeanString mStr1;
  LeanString mStr2;
};

class StringIntegerKey : public LeanMapStructNoReferences {
 public:
  // Character-code order of the strings, then the integers as signed values.
  struct Predicate {
    bool operator()(const StringIntegerKey* ipLeft, const StringIntegerKey* ipRight) const;
  };

  explicit StringIntegerKey(CQRVGovernor* ipGovernor);
  StringIntegerKey(CQRVGovernor* ipGovernor, const wchar_t* ipStr, int iInt);
  // A heap string, for keys made outside any object.
  StringIntegerKey(const wchar_t* ipStr, int iInt);

  const wchar_t* GetStr() const { return mStr.Get(); }
  int GetInt() const { return mInt; }
  void SetStr(const wchar_t* ipText) { mStr.Set(ipText); }
  void SetInt(int iInt) { mInt = iInt; }

  // Clear keeps the integer; reset zeroes it.
  void LeanClear(CQRVGovernor* ipGovernor);
  void LeanReset(CQRVGovernor* ipGovernor);
  void LeanDestruct() {}
  void Populate(HRESULT& ioResult, CQRVGovernor* ipGovernor, PopulationContext& irContext,
                const StringIntegerKey* ipSource);
  HRESULT VisitConcreteElements(LeanConcreteElementsVisitor&) { return S_OK; }
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex);

  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteMobile(CQRVGovernor* ipGovernor, KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                   int iFlags) const;
  void ReadMobile(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                  int iFlags);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iFlags,
                   const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                  CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipTag, IDispatch** oppNode, bool iBase,
                  bool iParentTagNode);
  void WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName, bool iFirst,
                 bool iBase) const;

  LeanString mStr;
  int mInt = 0;
};

class IntergerSetStruct : public LeanMapStructNoReferences {
 public:
  explicit IntergerSetStruct(CQRVGovernor* ipGovernor);

  int GetValueCount() const { return mValue.Count(); }
  bool IsValueExists(int iValue) const { return mValue.mSet.count(iValue) != 0; }

  void LeanClear(CQRVGovernor*) { mValue.Clear(); }
  void LeanReset(CQRVGovernor*) { mValue.Clear(); }
  void LeanDestruct() {}
  void Populate(HRESULT& ioResult, CQRVGovernor* ipGovernor, PopulationContext& irContext,
                const IntergerSetStruct* ipSource);
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex);

  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  // The mobile block is empty: reading leaves the set as it was.
  void WriteMobile(CQRVGovernor* ipGovernor, KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                   int iFlags) const;
  void ReadMobile(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                  int iFlags);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iFlags,
                   const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const;
  // The elements read join those already present.
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                  CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipTag, IDispatch** oppNode, bool iBase,
                  bool iParentTagNode);
  void WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName, bool iFirst,
                 bool iBase) const;

  LeanIntegerSet mValue;
};

class VariantMapStruct : public LeanMapStructNoReferences {
 public:
  explicit VariantMapStruct(CQRVGovernor* ipGovernor);

  int GetValueCount() const { return mValue.size(); }

  void LeanClear(CQRVGovernor* ipGovernor);
  void LeanReset(CQRVGovernor* ipGovernor);
  // The values are released with their entries: an entry kept without its
  // value would point at freed memory in heap mode.
  void LeanDestruct() { mValue.LeanDestruct(); }
  void Populate(HRESULT& ioResult, CQRVGovernor* ipGovernor, PopulationContext& irContext,
                const VariantMapStruct* ipSource);
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex);

  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteMobile(CQRVGovernor* ipGovernor, KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                   int iFlags) const;
  void ReadMobile(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                  int iFlags);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iFlags,
                   const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const;
  // Replaces the whole map.
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                  CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipTag, IDispatch** oppNode, bool iBase,
                  bool iParentTagNode);
  void WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName, bool iFirst,
                 bool iBase) const;

  LeanVariantMap mValue;
};
