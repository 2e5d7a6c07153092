// A part that names one metadata object: its id, type and reference
// qualities, with a display name and subtype. It keeps neither the project
// nor the container of the object: the project is derived from the
// configuration bit and the governing object when a full reference is built.
#pragma once

#include "COM/AtlCom.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"
#include "LeanHolders/IQRVObjectReference.h"
#include "LeanHolders/LeanReferenceHolders.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVCompositeObject.h"

class CQRVUserRuntime;
class ICQRVResolutionWorkspace;
class ICQRVXMLContext;
class LeanReferenceVisitor;
class LeanUniversalVisitor;
struct StreamSize;
enum EnumQRVSourceFlags : int;
enum EnumQRVXMLFlags : int;
namespace KGenerics {
class Map;
class Node;
}
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}
namespace MSXML20 {
class IXMLDOMNode;
}

class CQRVTreeObjectReference : public CQRVCompositeObject,
                                public IDispatchImpl<IQRVObjectReference, &IID_IQRVObjectReference,
                                                     &LIBID_QRVCOMMasterLib>,
                                public ICQRVObjectReference {
 public:
  static constexpr KGenerics::SemanticTag kTag = 4343;  // TAG_STRUCTURE_OBJECT_REFERENCE

  // The governor face lets a managed populate reach the source part.
  BEGIN_COM_MAP(CQRVTreeObjectReference)
  COM_INTERFACE_ENTRY_IID(IID_IQRVObjectReference, IQRVObjectReference)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVObjectReference, ICQRVObjectReference)
  COM_INTERFACE_ENTRY2_IID(IID_IDispatch, IDispatch, IQRVObjectReference)
  COM_INTERFACE_ENTRY(ICQRVGovernor)
  END_COM_MAP()

  explicit CQRVTreeObjectReference(CQRVGovernor* ipGovernor);

  // --- IQRVObjectReference ---------------------------------------------------
  HRESULT get_ID(BSTR* opID) override;
  HRESULT put_ID(BSTR iID) override;
  HRESULT get_Type(EnumQRVObjectType* opType) override;
  HRESULT put_Type(EnumQRVObjectType iType) override;
  HRESULT get_ProjectID(BSTR* opProjectID) override;
  HRESULT put_ProjectID(BSTR iProjectID) override;
  HRESULT get_ContainerID(BSTR* opContainerID) override;
  HRESULT put_ContainerID(BSTR iContainerID) override;
  HRESULT get_ContainerType(EnumQRVObjectType* opType) override;
  HRESULT put_ContainerType(EnumQRVObjectType iType) override;
  HRESULT get_Qualities(EnumQRVReferenceQualities* opQualities) override;
  HRESULT put_Qualities(EnumQRVReferenceQualities iQualities) override;
  HRESULT get_Name(BSTR* opName) override;
  HRESULT put_Name(BSTR iName) override;
  HRESULT get_SubType(EnumQRVSubTypes* opSubType) override;
  HRESULT put_SubType(EnumQRVSubTypes iSubType) override;

  // --- ICQRVObjectReference --------------------------------------------------
  HRESULT get_IDNS(GUID* opID) override;
  HRESULT put_IDNS(GUID* ipID) override;
  HRESULT get_TypeNS(EnumQRVObjectType* opType) override;
  HRESULT put_TypeNS(EnumQRVObjectType iType) override;
  HRESULT get_ProjectIDNS(GUID* opID) override;
  HRESULT put_ProjectIDNS(GUID* ipID) override;
  HRESULT get_ContainerIDNS(GUID* opID) override;
  HRESULT put_ContainerIDNS(GUID* ipID) override;
  HRESULT get_ContainerTypeNS(EnumQRVObjectType* opType) override;
  HRESULT put_ContainerTypeNS(EnumQRVObjectType iType) override;
  HRESULT get_QualitiesNS(EnumQRVReferenceQualities* opQualities) override;
  HRESULT put_QualitiesNS(EnumQRVReferenceQualities iQualities) override;
  HRESULT get_NameNS(BSTR* opName) override;
  HRESULT put_NameNS(BSTR iName) override;
  HRESULT get_SubTypeNS(EnumQRVSubTypes* opSubType) override;
  HRESULT put_SubTypeNS(EnumQRVSubTypes iSubType) override;

  // Names the object; the project decides the configuration bit (null: no
  // match). The container is not kept.
  virtual HRESULT Initialize(const GUID* ipID, EnumQRVObjectType iType, const GUID* ipProjectID,
                             const GUID* ipContainerID, EnumQRVObjectType iContainerType);
  virtual HRESULT LoadItemFromXML(MSXML20::IXMLDOMNode* ipNode, ICQRVXMLContext* ipContext);
  const IID& HolderContextGetIID() override;
  HRESULT InterfaceSupportsErrorInfo(REFIID irIID);

  // --- holder protocol -------------------------------------------------------
  void LeanClear();
  void LeanReset();
  void LeanDestruct() override;
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVTreeObjectReference* ipSource);
  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) override;
  void IterateMetadataDependents();
  // Answers VISIT_ABORT or VISIT_CONTINUE: a removed reference stays, null.
  VisitCode VisitReferences(LeanReferenceVisitor& irVisitor) override;
  void IteratePromptDependents(HRESULT& ioResult, ICQRVResolutionWorkspace* ipWorkspace);
  HRESULT IteratePromptSites() { return S_OK; }
  HRESULT VisitConcreteElements() { return S_OK; }
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, int iIndex);

  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags);
  void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime, EnumQRVSourceFlags iFlags);
  void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime, EnumQRVSourceFlags iFlags);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                   EnumQRVXMLFlags iFlags, const wchar_t* ipTag, IDispatch** oppNode, bool iUnused);
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags,
                  const wchar_t* ipTag, IDispatch** oppNode, bool iUnused, bool iFindChild);
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipName,
                 bool iFirst, bool iUnused = false);
  void WriteTree(KGenerics::Node* ipRoot, int iIndex);
  void ReadTree(KGenerics::Map* ipMap);

  // Full XML: the referenced object itself when it can be found, else a
  // bare element naming it.
  HRESULT SaveDefnToXML(ICQRVXMLContext* ipContext, IDispatch* ipParent) override;

  LeanReference mObjectRef;
  LeanString mName;
  EnumQRVSubTypes mSubType;

 private:
  KHolder::Context* hContext() { return static_cast<CQRVCompositeContext*>(this); }
  HRESULT hReadChecks();
  HRESULT hWriteChecks();
  // The project of a full reference built from this part.
  GUID hProject();
};
