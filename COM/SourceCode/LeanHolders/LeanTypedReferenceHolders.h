// Ordered lists of references to objects of one fixed type. Positions given
// to clients count from 1; the bodies are type-independent and live in the .cpp.
#pragma once

#include "LeanHolders/LeanTypedReferences.h"

namespace LeanTypedReferenceLists {
inline constexpr HRESULT QRVCOM_E_INDEX_OUT_OF_RANGE = static_cast<HRESULT>(0x80041018);
inline constexpr HRESULT QRVCOM_E_KEY_NOT_FOUND = static_cast<HRESULT>(0x80041019);
inline constexpr HRESULT QRVCOM_E_BAD_ITEM_SPEC = static_cast<HRESULT>(0x8004101A);
inline constexpr HRESULT QRVCOM_E_OBJECT_NOT_FOUND = static_cast<HRESULT>(0x8004101B);
HRESULT OutOfRange(KHolder::Context* ipContext);
HRESULT AddID(LeanTypedReferencesBase& irList, KHolder::Context* ipContext, const GUID& irID, int iPosition,
              bool iMove);
HRESULT AddObject(LeanTypedReferencesBase& irList, KHolder::Context* ipContext, ICQRVObjectInfo* ipObject,
                  int iPosition, bool iMove, EnumQRVObjectType iType);
HRESULT Remove(LeanTypedReferencesBase& irList, KHolder::Context* ipContext, int iPosition);
// The 1-based position an item spec (id text, object or position) names.
HRESULT VariantToIndex(const LeanTypedReferencesBase& irList, KHolder::Context* ipContext, const VARIANT* ipSpec,
                       int* opPosition);
// Throws the stream's exception for a count that is negative or beyond the bytes left.
void Read(LeanTypedReferencesBase& irList, KSerialization::ReadBlockStream& irStream);
HRESULT WriteXML(const LeanTypedReferencesBase& irList, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                 const wchar_t* ipTag, EnumQRVObjectType iType, int iQualities);
HRESULT ReadXML(LeanTypedReferencesBase& irList, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                const wchar_t* ipTag);
void WriteJSON(const LeanTypedReferencesBase& irList, KBase::String& ioOut, const wchar_t* ipName, bool iFirst,
               EnumQRVObjectType iType, int iQualities);
KGenerics::VisitCode VisitReferences(LeanTypedReferencesBase& irList, CQRVGovernor* ipGovernor,
                                     LeanReferenceVisitor& irVisitor, EnumQRVObjectType iType);
}  // namespace LeanTypedReferenceLists

template <class I, const IID& IID_I, class IC, const IID& IID_IC, EnumQRVObjectType T, int Q,
          class Base = LeanTypedReferencesBase>
class LeanTypedReferencesCommon : public Base {
 public:
  explicit LeanTypedReferencesCommon(KBase::Buffer* ipBuffer = nullptr) : Base(ipBuffer) {}

  HRESULT AddIDNV(KHolder::Context* ipContext, const GUID& irID, int iPosition, bool iMove) {
    return LeanTypedReferenceLists::AddID(*this, ipContext, irID, iPosition, iMove);
  }
  HRESULT AddNS(KHolder::Context* ipContext, ICQRVObjectInfo* ipObject, int iPosition, bool iMove) {
    return LeanTypedReferenceLists::AddObject(*this, ipContext, ipObject, iPosition, iMove, T);
  }
  HRESULT RemoveNS(KHolder::Context* ipContext, int iPosition) {
    return LeanTypedReferenceLists::Remove(*this, ipContext, iPosition);
  }
  HRESULT VariantToIndex(KHolder::Context* ipContext, const VARIANT* ipSpec, int* opPosition) const {
    return LeanTypedReferenceLists::VariantToIndex(*this, ipContext, ipSpec, opPosition);
  }
  void Read(KSerialization::ReadBlockStream& irStream, int) { LeanTypedReferenceLists::Read(*this, irStream); }
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
    return LeanTypedReferenceLists::WriteXML(*this, ipContext, ipParent, ipTag, T, Q);
  }
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) {
    return LeanTypedReferenceLists::ReadXML(*this, ipContext, ipParent, ipTag);
  }
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
    LeanTypedReferenceLists::WriteJSON(*this, ioOut, ipName, iFirst, T, Q);
  }
  KGenerics::VisitCode VisitReferences(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor) {
    return LeanTypedReferenceLists::VisitReferences(*this, ipGovernor, irVisitor, T);
  }
};

// --- Embedded typed references --------------------------------------------------------------

class LeanExternalEmbeddedReference;
namespace KGenerics {
class Node;
class Map;
}  // namespace KGenerics

namespace LeanTypedEmbedded {
HRESULT PutReferenceKey(LeanTypedReferenceFields& irValue, KHolder::Context* ipContext,
                        const KCOMShared::CQRVReferenceKey& irKey, EnumQRVObjectType iType, bool iChecks);
KGenerics::VisitCode VisitReference(LeanTypedReferenceFields& irValue, CQRVGovernor* ipGovernor,
                                    LeanReferenceVisitor& irVisitor, EnumQRVObjectType iType);
}  // namespace LeanTypedEmbedded

// A stand-alone object of type T, or one embedded in our container (QrvQualitiesEmbedded).
template <class I, const IID& IID_I, class IC, const IID& IID_IC, EnumQRVObjectType T>
class LeanTypedEmbeddedReference : public LeanTypedReference<I, IID_I, IC, IID_IC, T> {
 public:
  HRESULT put_ReferenceKey(KHolder::Context* ipContext, const KCOMShared::CQRVReferenceKey& irKey) {
    return LeanTypedEmbedded::PutReferenceKey(*this, ipContext, irKey, T, true);
  }
  HRESULT hSetFromReferenceKey(KHolder::Context* ipContext, const KCOMShared::CQRVReferenceKey& irKey) {
    return LeanTypedEmbedded::PutReferenceKey(*this, ipContext, irKey, T, false);
  }
  KGenerics::VisitCode VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor) {
    return LeanTypedEmbedded::VisitReference(*this, ipGovernor, irVisitor, T);
  }
};

// Fields and type-independent operations of the external embedded typed reference.
class LeanTypedExternalEmbeddedFields {
 public:
  LeanTypedExternalEmbeddedFields() = default;
  explicit LeanTypedExternalEmbeddedFields(int iQualities) : mQualities(iQualities) {}
  LeanTypedExternalEmbeddedFields(const GUID& irID, const GUID& irContainerID, EnumQRVObjectType iContainerType,
                                  int iQualities)
      : mID(irID), mQualities(iQualities), mContainerID(irContainerID), mContainerType(iContainerType) {}

  bool IsNull() const;
  HRESULT put_IDNS(KHolder::Context* ipContext, const GUID* ipID, const GUID* ipProjectID, const GUID* ipContainerID,
                   EnumQRVObjectType iContainerType, EnumQRVObjectType iType);
  HRESULT put_ReferenceKey(KHolder::Context* ipContext, const KCOMShared::CQRVReferenceKey& irKey,
                           EnumQRVObjectType iType);
  HRESULT SetFromReferenceKey(CQRVGovernor* ipGovernor, const KCOMShared::CQRVReferenceKey& irKey,
                              EnumQRVObjectType iType);
  HRESULT hSetFromReferenceKey(const GUID* ipOurContainerID, const KCOMShared::CQRVReferenceKey& irKey,
                               EnumQRVObjectType iType);
  void hSetStrength(const GUID& irOurContainerID);
  void hValidate();
  void SetNull();
  KGenerics::VisitCode VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor,
                                      EnumQRVObjectType iType);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                   EnumQRVObjectType iType) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst, EnumQRVObjectType iType) const;
  HRESULT get_ObjectNS(KHolder::Context* ipContext, int iFlags, ICQRVObjectInfo** oppObject,
                       EnumQRVObjectType iType) const;
  HRESULT GetTypedObject(KHolder::Context* ipContext, const IID& irIID, void** oppObject, int iFlags,
                         EnumQRVObjectType iType) const;
  void IterateMetadataDependents(CQRVGovernor* ipGovernor, EnumQRVObjectType iType) const;
  void IteratePromptDependents(CQRVGovernor* ipGovernor, ICQRVResolutionWorkspace* ipWorkspace,
                               EnumQRVObjectType iType) const;

  // Setters from an object: one of another type than 0 or iType is refused.
  HRESULT put_ObjectNS(KHolder::Context* ipContext, ICQRVObjectInfo* ipObject, EnumQRVObjectType iType);
  // Any face of the object; with iCheckAccess the owner's write right and
  // the object's use right are asked first.
  HRESULT PutTypedObject(KHolder::Context* ipContext, IUnknown* ipObject, bool iCheckAccess,
                         EnumQRVObjectType iType);
  HRESULT SetNullNS(KHolder::Context* ipContext);
  HRESULT get_ContainerIDNS(KHolder::Context* ipContext, GUID* opID) const;
  HRESULT get_ContainerTypeNS(KHolder::Context* ipContext, EnumQRVObjectType* opType) const;
  // For owners whose compact form keeps only the embedded flag.
  void SetSerialization(CQRVGovernor* ipGovernor, const GUID& irID, bool iIsEmbedded, EnumQRVObjectType iType);
  // Stored values; the container qualities need the governor to be derived.
  void SetFromSerialization(const GUID& irID, CQRVGovernor* ipGovernor, const GUID& irContainerID,
                            EnumQRVObjectType iContainerType, EnumQRVObjectType iType);
  HRESULT SetConsistentID(KHolder::Context* ipContext, const GUID& irID, EnumQRVObjectType iType);
  void Populate(CQRVGovernor* ipDestination, PopulationContext& irContext,
                const LeanTypedExternalEmbeddedFields& irSource, EnumQRVObjectType iType);
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags, EnumQRVObjectType iType) const;
  // Throws the stream's exception on short input; the holder is then unchanged.
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteTree(CQRVGovernor* ipGovernor, KGenerics::Node* ipNode, int iIndex, EnumQRVObjectType iType) const;
  void ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap, int iIndex);

  GUID mID = GUID_NULL;
  int mQualities = 0;  // EnumQRVQualities
  GUID mContainerID = GUID_NULL;
  EnumQRVObjectType mContainerType = QrvTypeReserved;
};

template <class I, const IID& IID_I, class IC, const IID& IID_IC, EnumQRVObjectType T>
class LeanTypedExternalEmbeddedReference : public LeanTypedExternalEmbeddedFields {
 public:
  using LeanTypedExternalEmbeddedFields::LeanTypedExternalEmbeddedFields;

  HRESULT put_IDNS(KHolder::Context* ipContext, const GUID* ipID, const GUID* ipProjectID, const GUID* ipContainerID,
                   EnumQRVObjectType iContainerType) {
    return LeanTypedExternalEmbeddedFields::put_IDNS(ipContext, ipID, ipProjectID, ipContainerID, iContainerType, T);
  }
  HRESULT put_ReferenceKey(KHolder::Context* ipContext, const KCOMShared::CQRVReferenceKey& irKey) {
    return LeanTypedExternalEmbeddedFields::put_ReferenceKey(ipContext, irKey, T);
  }
  HRESULT SetFromReferenceKey(CQRVGovernor* ipGovernor, const KCOMShared::CQRVReferenceKey& irKey) {
    return LeanTypedExternalEmbeddedFields::SetFromReferenceKey(ipGovernor, irKey, T);
  }
  HRESULT hSetFromReferenceKey(const GUID* ipOurContainerID, const KCOMShared::CQRVReferenceKey& irKey) {
    return LeanTypedExternalEmbeddedFields::hSetFromReferenceKey(ipOurContainerID, irKey, T);
  }
  KGenerics::VisitCode VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor) {
    return LeanTypedExternalEmbeddedFields::VisitReference(ipGovernor, irVisitor, T);
  }
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
    return LeanTypedExternalEmbeddedFields::WriteXML(ipContext, ipParent, ipTag, T);
  }
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
    LeanTypedExternalEmbeddedFields::WriteJSON(ioOut, ipName, iFirst, T);
  }
  HRESULT get_ObjectNS(KHolder::Context* ipContext, int iFlags, ICQRVObjectInfo** oppObject) const {
    return LeanTypedExternalEmbeddedFields::get_ObjectNS(ipContext, iFlags, oppObject, T);
  }
  void IterateMetadataDependents(CQRVGovernor* ipGovernor) const {
    LeanTypedExternalEmbeddedFields::IterateMetadataDependents(ipGovernor, T);
  }
  void IteratePromptDependents(CQRVGovernor* ipGovernor, ICQRVResolutionWorkspace* ipWorkspace) const {
    LeanTypedExternalEmbeddedFields::IteratePromptDependents(ipGovernor, ipWorkspace, T);
  }
  HRESULT get_TypedObjectNS(KHolder::Context* ipContext, IC** oppObject, int iFlags) const {
    return GetTypedObject(ipContext, IID_IC, reinterpret_cast<void**>(oppObject), iFlags, T);
  }
  HRESULT put_ObjectNS(KHolder::Context* ipContext, ICQRVObjectInfo* ipObject) {
    return LeanTypedExternalEmbeddedFields::put_ObjectNS(ipContext, ipObject, T);
  }
  HRESULT put_TypedObject(KHolder::Context* ipContext, I* ipObject) {
    return PutTypedObject(ipContext, ipObject, true, T);
  }
  HRESULT put_TypedObjectNS(KHolder::Context* ipContext, IC* ipObject) {
    return PutTypedObject(ipContext, ipObject, false, T);
  }
  void SetSerialization(CQRVGovernor* ipGovernor, const GUID& irID, bool iIsEmbedded) {
    LeanTypedExternalEmbeddedFields::SetSerialization(ipGovernor, irID, iIsEmbedded, T);
  }
  void SetFromSerialization(const GUID& irID, CQRVGovernor* ipGovernor, const GUID& irContainerID,
                            EnumQRVObjectType iContainerType) {
    LeanTypedExternalEmbeddedFields::SetFromSerialization(irID, ipGovernor, irContainerID, iContainerType, T);
  }
  HRESULT SetConsistentID(KHolder::Context* ipContext, const GUID& irID) {
    return LeanTypedExternalEmbeddedFields::SetConsistentID(ipContext, irID, T);
  }
  void Populate(CQRVGovernor* ipDestination, PopulationContext& irContext,
                const LeanTypedExternalEmbeddedReference& irSource) {
    LeanTypedExternalEmbeddedFields::Populate(ipDestination, irContext, irSource, T);
  }
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const {
    LeanTypedExternalEmbeddedFields::Write(irStream, iFlags, T);
  }
  void WriteTree(CQRVGovernor* ipGovernor, KGenerics::Node* ipNode, int iIndex) const {
    LeanTypedExternalEmbeddedFields::WriteTree(ipGovernor, ipNode, iIndex, T);
  }
};
