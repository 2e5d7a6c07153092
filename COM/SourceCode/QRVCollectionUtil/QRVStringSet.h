// The string set: distinct strings of a definition kept in exact code-unit
// order (case, accents and blanks all count), for example the machine names
// a change-journal search is restricted to. Positions follow that order.
#pragma once

#include "COM/AtlCom.h"
#include "KBase/String.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"
#include "LeanHolders/LeanMapSetHolders.h"
#include "QRVIncludes/ValueCollectionInterfaces.h"
#include "QRVObject/QRVCompositeObject.h"

class CQRVUserRuntime;
class ICQRVXMLContext;
class LeanReferenceVisitor;
class LeanUniversalVisitor;
class PopulationContext;
struct StreamSize;
enum EnumQRVSourceFlags : int;
enum EnumQRVXMLFlags : int;
namespace KGenerics {
class Map;
class Node;
}  // namespace KGenerics
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization

// The structure tag of the string set and of the id set, whatever tag they
// were made with.
constexpr KGenerics::SemanticTag TAG_STRUCTURE_ID_SET = 4433;

class CQRVStringSet : public IDispatchImpl<IQRVStringSet, &IID_IQRVStringSet>,
                      public ICQRVStringSet,
                      public CQRVCompositeObject {
 public:
  BEGIN_COM_MAP(CQRVStringSet)
    COM_INTERFACE_ENTRY(IQRVStringSet)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVStringSet)
    COM_INTERFACE_ENTRY(ICQRVStringSet)
    COM_INTERFACE_ENTRY(ICQRVGovernor)
  END_COM_MAP()

  CQRVStringSet(KGenerics::SemanticTag iTag, CQRVGovernor* ipGovernor);
  // The tag is not kept; this form is the one CComSubjectObject makes.
  explicit CQRVStringSet(CQRVGovernor* ipGovernor) : CQRVStringSet(TAG_STRUCTURE_ID_SET, ipGovernor) {}
  ~CQRVStringSet() override;

  // IQRVStringSet
  HRESULT get__NewEnum(IUnknown** oppEnum) override;
  HRESULT Item(int iPosition, BSTR* opValue) override;
  HRESULT Count(int* opCount) override;
  HRESULT Add(BSTR iValue) override;
  HRESULT Remove(BSTR iValue) override;
  HRESULT Clear() override;
  // ICQRVStringSet
  HRESULT ItemNS(int iPosition, BSTR* opValue) override;
  HRESULT CountNS(int* opCount) override;
  HRESULT AddNS(BSTR iValue) override;
  HRESULT RemoveNS(BSTR iValue) override;
  HRESULT ClearNS() override;

  const IID& HolderContextGetIID() override { return IID_IQRVStringSet; }
  virtual HRESULT InterfaceSupportsErrorInfo(const IID& irIID);

  // Lean operations, called by the owner. Stream failures are thrown.
  virtual void LeanClear();
  virtual void LeanReset();
  void LeanDestruct() override {}
  // Copies the source's members as they are; ioResult and the context are
  // not used.
  virtual void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVStringSet* ipSource);
  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) override;
  virtual void IterateMetadataDependents() {}
  VisitCode VisitReferences(LeanReferenceVisitor&) override { return VISIT_CONTINUE; }
  virtual void IteratePromptDependents() {}
  virtual HRESULT IteratePromptSites() { return S_OK; }
  virtual VisitCode VisitAll(LeanUniversalVisitor& irVisitor, int iIndex);
  virtual void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) const;
  virtual void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  virtual void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) const;
  virtual void ReadTree(KGenerics::Map* ipMap);
  virtual void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                          EnumQRVSourceFlags iFlags);
  virtual void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                           EnumQRVSourceFlags iFlags) const;
  virtual HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime* ipRuntime,
                          EnumQRVXMLFlags iFlags, const wchar_t* ipTag, IDispatch** oppNode, bool iBase,
                          bool iParentTagNode);
  virtual HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                           EnumQRVXMLFlags iFlags, const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const;
  virtual void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags,
                         const wchar_t* ipName, bool iFirst, bool iBase) const;
  virtual HRESULT VisitConcreteElements() { return S_OK; }
  virtual void WriteTree(KGenerics::Node* ipRoot, int iIndex) const;

 private:
  HRESULT hItem(int iPosition, BSTR* opValue);
  HRESULT hCount(int* opCount);
  HRESULT hAdd(BSTR iValue);
  HRESULT hRemove(BSTR iValue);
  HRESULT hClear();
  // Members from the heap are freed; buffer ones go with the buffer.
  void hEmpty() { mStringSet.Clear(static_cast<KBase::Buffer*>(nullptr)); }

  LeanStringSet mStringSet;
};
