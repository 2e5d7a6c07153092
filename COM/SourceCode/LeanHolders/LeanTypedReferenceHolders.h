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
  void IterateMetadataDependents(CQRVGovernor* ipGovernor, EnumQRVObjectType iType) const;
  void IteratePromptDependents(CQRVGovernor* ipGovernor, ICQRVResolutionWorkspace* ipWorkspace,
                               EnumQRVObjectType iType) const;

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
};
