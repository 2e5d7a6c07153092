// The holders through which an object definition names another metadata
// object: LeanReference for a stand-alone object, LeanExternalEmbeddedReference
// also for an object embedded in our container or in another object's. They
// live inline in their owners and own nothing; the project is never stored
// but derived from the configuration bit and the governing object.
#pragma once

#include "COM/ComTypes.h"
#include "KBase/String.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace KGenerics {
class Node;
class Map;
}  // namespace KGenerics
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
struct StreamSize;
class CQRVGovernor;
class ICQRVObjectInfo;
class ICQRVResolutionWorkspace;
class ICQRVXMLContext;
class IDispatch;
class PopulationContext;
class LeanReferenceVisitor;

// Quality bits these holders derive again on every setter, populate and visit.
inline constexpr int kLeanContainerQualities = QrvQualitiesEmbedded | QrvQualitiesExternalEmbedded |
                                               QrvQualitiesConfiguration;  // 0x4404
// What a removal clears in a stand-alone reference.
inline constexpr int kLeanRemovedQualities = QrvQualitiesWeak | QrvQualitiesConfiguration;  // 0x4002

// Reported when a stand-alone reference is given an embedded object.
inline constexpr HRESULT kLeanEmbeddedObjectRefused = static_cast<HRESULT>(0x80041FAA);

class LeanEmbeddedReference {
 public:
  bool IsNull() const;

  GUID mID = GUID_NULL;
  EnumQRVObjectType mType = QrvTypeReserved;
  int mQualities = 0;  // EnumQRVQualities
};

class LeanReference {
 public:
  HRESULT put_IDNS(KHolder::Context* ipContext, const GUID* ipID, EnumQRVObjectType iType, const GUID* ipProjectID);
  HRESULT put_ObjectNS(KHolder::Context* ipContext, ICQRVObjectInfo* ipObject);
  HRESULT get_ObjectNS(KHolder::Context* ipContext, int iFlags, ICQRVObjectInfo** oppObject) const;
  KGenerics::VisitCode VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor);
  void Clear();
  void Populate(PopulationContext& irContext, const LeanReference& irSource);
  void IterateMetadataDependents(CQRVGovernor* ipGovernor) const;
  void IteratePromptDependents(CQRVGovernor* ipGovernor, ICQRVResolutionWorkspace* ipWorkspace) const;

  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag, bool iNodeIsParent);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  void WriteTree(CQRVGovernor* ipGovernor, KGenerics::Node* ipNode, int iIndex) const;
  void ReadTree(KGenerics::Map* ipMap, KGenerics::SemanticTag iAcceptedTag);

  bool IsNull() const;

  GUID mID = GUID_NULL;
  EnumQRVObjectType mType = QrvTypeReserved;
  int mQualities = 0;  // EnumQRVQualities
};

class LeanExternalEmbeddedReference : public LeanEmbeddedReference {
 public:
  HRESULT put_IDNS(KHolder::Context* ipContext, const GUID* ipID, EnumQRVObjectType iType, const GUID* ipProjectID,
                   const GUID* ipContainerID, EnumQRVObjectType iContainerType);
  HRESULT put_ObjectNS(KHolder::Context* ipContext, ICQRVObjectInfo* ipObject);
  HRESULT SetNullNS(KHolder::Context* ipContext);
  HRESULT get_ObjectNS(KHolder::Context* ipContext, int iFlags, ICQRVObjectInfo** oppObject) const;
  // A new key on the heap; the caller deletes it.
  KCOMShared::CQRVReferenceKey* GetAsReferenceKey(CQRVGovernor* ipGovernor) const;
  // For owners whose block form keeps only the two flags.
  void SetSerialization(CQRVGovernor* ipGovernor, const GUID& irID, EnumQRVObjectType iType, bool iIsEmbedded,
                        bool iIsConfiguration);
  HRESULT SetConsistentID(KHolder::Context* ipContext, const GUID& irID, EnumQRVObjectType iType);
  KGenerics::VisitCode VisitReference(CQRVGovernor* ipGovernor, LeanReferenceVisitor& irVisitor);
  void Populate(CQRVGovernor* ipDestination, PopulationContext& irContext,
                const LeanExternalEmbeddedReference& irSource);
  void IterateMetadataDependents(CQRVGovernor* ipGovernor) const;
  void IteratePromptDependents(CQRVGovernor* ipGovernor, ICQRVResolutionWorkspace* ipWorkspace) const;

  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  void WriteTree(CQRVGovernor* ipGovernor, KGenerics::Node* ipNode, int iIndex) const;
  void ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap, int iIndex);

  // Null id and container, no types, derived qualities cleared; weak bits stay.
  void SetNull();

  GUID mContainerID = GUID_NULL;
  EnumQRVObjectType mContainerType = QrvTypeReserved;

 private:
  // Derives the container qualities against our container's id.
  void hApplyContainer(const GUID& irOurContainerID);
  void hValidate();
};
