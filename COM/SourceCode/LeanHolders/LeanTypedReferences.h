// A reference to a metadata object of one fixed type (LeanTypedReference), the
// small map value structs that wrap one (ColumnReference ... PromptReference)
// and the id vector under the typed reference lists. All are plain data and
// own nothing; the project of a reference is derived, never stored.
#pragma once

#include <vector>

#include "COM/ComTypes.h"
#include "KBase/Allocator.h"
#include "KBase/String.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/AttributeIds.h"
#include "QRVIncludes/ids/CatalogIds.h"
#include "QRVIncludes/ids/DimensionIds.h"
#include "QRVIncludes/ids/FilterIds.h"
#include "QRVIncludes/ids/PromptIds.h"
#include "QRVIncludes/ids/TableIds.h"

namespace KBase {
class Buffer;
}
namespace KHolder {
class Context;
}
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
namespace KCOMShared {
class CQRVReferenceKey;
}
namespace MSXML20 {
class IXMLDOMElement;
}
struct StreamSize;
class CQRVGovernor;
class CQRVUserRuntime;
class ICQRVObjectInfo;
class ICQRVResolutionWorkspace;
class ICQRVXMLContext;
class ICQRVPrompt;
class IDispatch;
class PopulationContext;
class LeanReferenceVisitor;
class LeanUniversalVisitor;
class IQRVColumn;
class ICQRVColumn;
class IQRVDBTable;
class ICQRVDbTable;
class IQRVTable;
class ICQRVTable;
class IQRVDimension;
class ICQRVDimension;
class IQRVAttribute;
class ICQRVAttribute;
class IQRVMetric;
class ICQRVMetric;
class IQRVPrompt;

// Header value of the block of every map value struct (layout version 1).
inline constexpr uint16_t kLeanMapStructBlock = 12161;  // 0x2F81

// The fields and type-independent operations of a typed reference; the
// template below fixes the type.
class LeanTypedReferenceFields {
 public:
  bool IsNull() const;
  // The configuration bit follows the project, or the level of the type.
  void SetID(const GUID& irID, const GUID* ipProjectID, EnumQRVObjectType iType);
  void SetFromReferenceKey(const KCOMShared::CQRVReferenceKey& irKey, EnumQRVObjectType iType);
  GUID GetProjectID(CQRVGovernor* ipGovernor) const;
  void GetAsStructure(CQRVGovernor* ipGovernor, EnumQRVObjectType iType, StructQRVObjectReference& orReference) const;
  void Reset();
  void Populate(PopulationContext& irContext, const LeanTypedReferenceFields& irSource, EnumQRVObjectType iType);
  void IterateMetadataDependents(CQRVGovernor* ipGovernor, EnumQRVObjectType iType) const;
  void IteratePromptDependents(ICQRVResolutionWorkspace* ipWorkspace, EnumQRVObjectType iType) const;
  KGenerics::VisitCode VisitReferences(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor,
                                       EnumQRVObjectType iType);

  // The holder's own operations.
  HRESULT put_IDNS(KHolder::Context* ipContext, const GUID* ipID, const GUID* ipProjectID, EnumQRVObjectType iType);
  HRESULT hSetFromReferenceKey(KHolder::Context* ipContext, const KCOMShared::CQRVReferenceKey& irKey,
                               EnumQRVObjectType iType);
  HRESULT get_ObjectNS(KHolder::Context* ipContext, int iFlags, ICQRVObjectInfo** oppObject,
                       EnumQRVObjectType iType) const;
  HRESULT GetTypedObject(KHolder::Context* ipContext, const IID& irIID, void** oppObject, int iFlags,
                         EnumQRVObjectType iType) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                   EnumQRVObjectType iType) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag);
  HRESULT SaveToXMLAsAttribute(ICQRVXMLContext* ipContext, IDispatch* ipElement, const wchar_t* ipName,
                               bool iWriteIfNull) const;
  HRESULT LoadFromXMLAttribute(MSXML20::IXMLDOMElement* ipElement, const wchar_t* ipName, bool iClearIfMissing,
                               EnumQRVObjectType iType);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst, EnumQRVObjectType iType) const;
  KGenerics::VisitCode VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor,
                                      EnumQRVObjectType iType);

  GUID mID = GUID_NULL;
  int mQualities = 0;  // EnumQRVQualities
};

template <class I, const IID& IID_I, class IC, const IID& IID_IC, EnumQRVObjectType T>
class LeanTypedReference : public LeanTypedReferenceFields {
 public:
  static constexpr EnumQRVObjectType kType = T;

  HRESULT put_IDNS(KHolder::Context* ipContext, const GUID* ipID, const GUID* ipProjectID) {
    return LeanTypedReferenceFields::put_IDNS(ipContext, ipID, ipProjectID, T);
  }
  HRESULT hSetFromReferenceKey(KHolder::Context* ipContext, const KCOMShared::CQRVReferenceKey& irKey) {
    return LeanTypedReferenceFields::hSetFromReferenceKey(ipContext, irKey, T);
  }
  HRESULT get_ObjectNS(KHolder::Context* ipContext, int iFlags, ICQRVObjectInfo** oppObject) const {
    return LeanTypedReferenceFields::get_ObjectNS(ipContext, iFlags, oppObject, T);
  }
  HRESULT get_TypedObjectNS(KHolder::Context* ipContext, IC** oppObject, int iFlags) const {
    return GetTypedObject(ipContext, IID_IC, reinterpret_cast<void**>(oppObject), iFlags, T);
  }
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
    return LeanTypedReferenceFields::WriteXML(ipContext, ipParent, ipTag, T);
  }
  HRESULT LoadFromXMLAttribute(MSXML20::IXMLDOMElement* ipElement, const wchar_t* ipName, bool iClearIfMissing) {
    return LeanTypedReferenceFields::LoadFromXMLAttribute(ipElement, ipName, iClearIfMissing, T);
  }
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
    LeanTypedReferenceFields::WriteJSON(ioOut, ipName, iFirst, T);
  }
  KGenerics::VisitCode VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor) {
    return LeanTypedReferenceFields::VisitReference(ipGovernor, irVisitor, T);
  }
};

// What a map struct gives the block read rule that all map structs share:
// its reset for a version-0 block, its positional fields and its named items.
class LeanMapStructReader {
 public:
  virtual void Reset() = 0;
  virtual void ReadPositional(KSerialization::ReadBlockStream& irStream) = 0;
  // Reads the item's value when the name is one of the struct's; false skips it.
  virtual bool ReadNamed(const char* ipName, KSerialization::ReadBlockStream& irStream) = 0;

 protected:
  ~LeanMapStructReader() = default;
};

// Operations of the map value structs, given the struct's type and tag.
namespace LeanTypedReferenceStructs {
// Reads one map struct block (header 12161 or an older layout) through the reader.
void ReadBlock(KSerialization::ReadBlockStream& irStream, LeanMapStructReader& irReader);
void Write(const LeanTypedReferenceFields& irValue, KSerialization::WriteBlockStream& irStream);
void Read(LeanTypedReferenceFields& orValue, KSerialization::ReadBlockStream& irStream, EnumQRVObjectType iType);
void Size(StreamSize& irSize);
void WriteMobile(const LeanTypedReferenceFields& irValue, KSerialization::WriteBlockStream& irStream);
void ReadMobile(LeanTypedReferenceFields& orValue, KSerialization::ReadBlockStream& irStream);
KGenerics::VisitCode VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex,
                              KGenerics::SemanticTag iTag);
HRESULT WriteXML(const LeanTypedReferenceFields& irValue, EnumQRVObjectType iType, ICQRVXMLContext* ipContext,
                 IDispatch* ipParent, const wchar_t* ipTag, IDispatch** oppNode);
HRESULT ReadXML(LeanTypedReferenceFields& orValue, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                const wchar_t* ipTag, IDispatch** oppNode, bool iParentTagNode);
void WriteJSON(const LeanTypedReferenceFields& irValue, EnumQRVObjectType iType, KBase::String& ioOut,
               const wchar_t* ipName, bool iFirst);
}  // namespace LeanTypedReferenceStructs

template <class TReference, KGenerics::SemanticTag TAG>
class LeanTypedReferenceStruct {
 public:
  static constexpr EnumQRVObjectType kType = TReference::kType;
  static constexpr KGenerics::SemanticTag kTag = TAG;

  explicit LeanTypedReferenceStruct(CQRVGovernor* = nullptr) {}

  GUID GetValueID() const { return mValueRef.mID; }
  void GetValueStruct(CQRVGovernor* ipGovernor, StructQRVObjectReference& orReference) const {
    mValueRef.GetAsStructure(ipGovernor, kType, orReference);
  }
  void SetValueFromReferenceKey(const KCOMShared::CQRVReferenceKey& irKey) {
    mValueRef.SetFromReferenceKey(irKey, kType);
  }
  // Takes the id as it is consistent in the owner; the level of the type sets the configuration bit.
  void SetValueConsistentID(const GUID& irID) { mValueRef.SetID(irID, nullptr, kType); }

  void LeanClear(CQRVGovernor*) {}
  void LeanReset(CQRVGovernor*) { mValueRef.Reset(); }
  void LeanDestruct() {}
  void Populate(HRESULT&, CQRVGovernor*, PopulationContext& irContext, const LeanTypedReferenceStruct* ipSource) {
    if (ipSource != nullptr) mValueRef.Populate(irContext, ipSource->mValueRef, kType);
  }
  void IterateMetadataDependents(CQRVGovernor* ipGovernor) const {
    mValueRef.IterateMetadataDependents(ipGovernor, kType);
  }
  KGenerics::VisitCode VisitReferences(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor) {
    const KGenerics::VisitCode lCode = mValueRef.VisitReferences(ipGovernor, irVisitor, kType);
    return lCode == KGenerics::VISIT_ABORT ? lCode : KGenerics::VISIT_CONTINUE;
  }
  void IteratePromptDependents(HRESULT&, CQRVGovernor*, ICQRVResolutionWorkspace* ipWorkspace) const {
    mValueRef.IteratePromptDependents(ipWorkspace, kType);
  }
  HRESULT IteratePromptSites(CQRVGovernor*, EnumQRVPromptOperation, int, ICQRVPrompt**) { return S_OK; }
  KGenerics::VisitCode VisitAll(LeanUniversalVisitor& irVisitor, KHolder::Context* ipStructure, int iIndex) {
    return LeanTypedReferenceStructs::VisitAll(irVisitor, ipStructure, iIndex, kTag);
  }

  void Write(KSerialization::WriteBlockStream& irStream, int) const {
    LeanTypedReferenceStructs::Write(mValueRef, irStream);
  }
  void Read(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, int) {
    LeanTypedReferenceStructs::Read(mValueRef, irStream, kType);
  }
  void Size(StreamSize& irSize, int) const { LeanTypedReferenceStructs::Size(irSize); }
  void WriteMobile(CQRVGovernor*, KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*, int) const {
    LeanTypedReferenceStructs::WriteMobile(mValueRef, irStream);
  }
  void ReadMobile(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, int) {
    LeanTypedReferenceStructs::ReadMobile(mValueRef, irStream);
  }
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int, BSTR iTag,
                   IDispatch** oppNode, bool) const {
    return LeanTypedReferenceStructs::WriteXML(mValueRef, kType, ipContext, ipParent, iTag, oppNode);
  }
  HRESULT ReadXML(CQRVGovernor*, ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int, BSTR iTag,
                  IDispatch** oppNode, bool, bool iParentTagNode) {
    return LeanTypedReferenceStructs::ReadXML(mValueRef, ipContext, ipParent, iTag, oppNode, iParentTagNode);
  }
  void WriteJSON(KBase::String& ioOut, CQRVUserRuntime*, int, const wchar_t* ipName, bool iFirst, bool) const {
    LeanTypedReferenceStructs::WriteJSON(mValueRef, kType, ioOut, ipName, iFirst);
  }

  TReference mValueRef;
};

using ColumnReference =
    LeanTypedReferenceStruct<LeanTypedReference<IQRVColumn, IID_IQRVColumn, ICQRVColumn, IID_ICQRVColumn, QrvTypeColumn>,
                             KGenerics::TAG_STRUCTURE_COLUMNREFERENCE_VALUE>;
using DbTableReference = LeanTypedReferenceStruct<
    LeanTypedReference<IQRVDBTable, IID_IQRVDBTable, ICQRVDbTable, IID_ICQRVDbTable, QrvTypeDbTable>,
    KGenerics::TAG_STRUCTURE_DBTABLEREFERENCE_VALUE>;
using TableReference =
    LeanTypedReferenceStruct<LeanTypedReference<IQRVTable, IID_IQRVTable, ICQRVTable, IID_ICQRVTable, QrvTypeTable>,
                             KGenerics::TAG_STRUCTURE_TABLEREFERENCE_VALUE>;
using DimensionReference = LeanTypedReferenceStruct<
    LeanTypedReference<IQRVDimension, IID_IQRVDimension, ICQRVDimension, IID_ICQRVDimension, QrvTypeDimension>,
    KGenerics::TAG_STRUCTURE_DIMENSIONREFERENCE_VALUE>;
using AttributeReference = LeanTypedReferenceStruct<
    LeanTypedReference<IQRVAttribute, IID_IQRVAttribute, ICQRVAttribute, IID_ICQRVAttribute, QrvTypeAttribute>,
    KGenerics::TAG_STRUCTURE_ATTRIBUTEREFERENCE_VALUE>;
using MetricReference =
    LeanTypedReferenceStruct<LeanTypedReference<IQRVMetric, IID_IQRVMetric, ICQRVMetric, IID_ICQRVMetric, QrvTypeMetric>,
                             KGenerics::TAG_STRUCTURE_METRICREFERENCE_VALUE>;
using PromptReference =
    LeanTypedReferenceStruct<LeanTypedReference<IQRVPrompt, IID_IQRVPrompt, ICQRVPrompt, IID_ICQRVPrompt, QrvTypePrompt>,
                             KGenerics::TAG_STRUCTURE_PROMPTREFERENCE_VALUE>;

// The id vector under the typed reference lists; duplicates are the lists' business.
class LeanTypedReferencesBase {
 public:
  typedef std::vector<QRV_ID, KBase::Allocator<QRV_ID>> IDVector;

  explicit LeanTypedReferencesBase(KBase::Buffer* ipBuffer = nullptr);

  // Inserts before the 0-based index; -1 appends.
  void Add(const QRV_ID& irID, int iIndex);
  void Remove(int iIndex);
  void SetID(int iIndex, const QRV_ID& irID);
  void Clear();
  void swap(IDVector& iorIDs);
  bool Exist(const QRV_ID& irID) const;

  IDVector mIDs;
};
