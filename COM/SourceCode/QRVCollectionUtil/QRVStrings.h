// The string list: an ordered list of strings of a definition (duplicates
// and empty strings allowed), for example the column names of a table key.
// Its owner makes it on the governing object's buffer and drives its
// persistence through the lean operations below.
#pragma once

#include "COM/AtlCom.h"
#include "KBase/String.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanVectorHolder.h"
#include "QRVIncludes/ValueCollectionInterfaces.h"
#include "QRVObject/QRVCompositeObject.h"

class CQRVReadArchive;
class CQRVUserRuntime;
class CQRVWriteArchive;
class ICQRVXMLContext;
class LeanReferenceVisitor;
class LeanUniversalVisitor;
class PopulationContext;
struct StreamSize;
enum EnumQRVSourceFlags : int;
enum EnumQRVXMLFlags : int;
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization

constexpr KGenerics::SemanticTag TAG_STRUCTURE_STRINGS = 4376;

class CQRVStrings : public IDispatchImpl<IQRVStrings2, &IID_IQRVStrings2>,
                    public ICQRVStrings,
                    public CQRVCompositeObject {
 public:
  BEGIN_COM_MAP(CQRVStrings)
    COM_INTERFACE_ENTRY2(IQRVStrings, IQRVStrings2)
    COM_INTERFACE_ENTRY(IQRVStrings2)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVStrings2)
    COM_INTERFACE_ENTRY(ICQRVStrings)
    COM_INTERFACE_ENTRY(ICQRVGovernor)
  END_COM_MAP()

  explicit CQRVStrings(CQRVGovernor* ipGovernor);
  CQRVStrings(KGenerics::SemanticTag iTag, CQRVGovernor* ipGovernor);
  ~CQRVStrings() override;

  // IQRVStrings2
  HRESULT Count(int* opCount) override;
  HRESULT Item(int iPosition, BSTR* opValue) override;
  HRESULT Add(BSTR iValue) override;
  HRESULT Remove(int iPosition) override;
  HRESULT Clear() override;
  // ICQRVStrings
  HRESULT CountNS(int* opCount) override;
  HRESULT ItemNS(int iPosition, BSTR* opValue) override;
  HRESULT AddNS(BSTR iValue) override;
  HRESULT RemoveNS(int iPosition) override;
  HRESULT ClearNS() override;
  HRESULT ReserveNS(int iCount) override;

  const IID& HolderContextGetIID() override { return IID_IQRVStrings; }
  HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive) override;
  HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive) override;
  virtual HRESULT InterfaceSupportsErrorInfo(const IID& irIID);
  void LeanDestruct() override {}
  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) override;
  VisitCode VisitReferences(LeanReferenceVisitor&) override { return VISIT_CONTINUE; }

  // Lean operations, called by the owner. Stream failures are thrown.
  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) const;
  void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) const;
  // The items are not part of the mobile form.
  void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                   EnumQRVSourceFlags iFlags) const;
  void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime, EnumQRVSourceFlags iFlags);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                   EnumQRVXMLFlags iFlags, const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags,
                  const wchar_t* ipTag, IDispatch** oppNode, bool iBase, bool iParentTagNode);
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipName,
                 bool iFirst, bool iBase) const;
  // Strings hold no references: the context and ioResult are left alone.
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVStrings* ipSource);
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, int iIndex);
  void IterateMetadataDependents() {}
  void IteratePromptDependents() {}
  HRESULT IteratePromptSites() { return S_OK; }
  HRESULT VisitConcreteElements() { return S_OK; }
  void LeanClear() { hEmpty(); }
  void LeanReset() { hEmpty(); }

 private:
  HRESULT hItem(int iPosition, BSTR* opValue);
  HRESULT hAdd(BSTR iValue);
  HRESULT hRemove(int iPosition);
  HRESULT hClear();
  // Empties the list; heap items are freed.
  void hEmpty() { mStrings.Clear(); }

  LeanVector<LeanString> mStrings;
};
