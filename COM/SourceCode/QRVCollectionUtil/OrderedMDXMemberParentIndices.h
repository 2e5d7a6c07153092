// The parent indices of the ordered members of a multidimensional column:
// 32-bit integers in insertion order, duplicates allowed. The column creates
// the list with itself as governor and drives its persistence; the list
// attaches no meaning to the numbers.
#pragma once

#include "KGenerics/VisitCode.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanVectorHolder.h"
#include "QRVIncludes/TypeCodeCollectionInterfaces.h"
#include "QRVObject/QRVCompositeObject.h"

class CQRVUserRuntime;
class ICQRVPrompt;
class ICQRVResolutionWorkspace;
class ICQRVXMLContext;
class IDispatch;
class LeanConcreteElementsVisitor;
class LeanUniversalVisitor;
class PopulationContext;
struct StreamSize;
enum EnumQRVPromptOperation : int;
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization

class CQRVOrderedMDXMemberParentIndices : public IDispatchImpl<IQRVOrderedMDXMemberParentIndices>,
                                          public ICQRVOrderedMDXMemberParentIndices,
                                          public CQRVCompositeObject {
 public:
  BEGIN_COM_MAP(CQRVOrderedMDXMemberParentIndices)
  COM_INTERFACE_ENTRY(IQRVOrderedMDXMemberParentIndices)
  COM_INTERFACE_ENTRY(ICQRVOrderedMDXMemberParentIndices)
  COM_INTERFACE_ENTRY2_IID(IID_IDispatch, IDispatch, IQRVOrderedMDXMemberParentIndices)
  COM_INTERFACE_ENTRY(ICQRVGovernor)
  END_COM_MAP()

  // The most items the list holds.
  static constexpr int kMaxCount = 0x3FFFFFFF;

  explicit CQRVOrderedMDXMemberParentIndices(CQRVGovernor* ipGovernor);

  // ---- public face
  HRESULT Count(int* opCount) override;
  HRESULT Item(int iPosition, int* opIndex) override;
  HRESULT Add(int iIndex) override;
  HRESULT Remove(int iPosition) override;
  HRESULT Clear() override;
  // ---- internal face
  HRESULT CountNS(int* opCount) override;
  HRESULT ItemNS(int iPosition, int* opIndex) override;
  HRESULT AddNS(int iIndex) override;
  HRESULT RemoveNS(int iPosition) override;
  HRESULT ClearNS() override;
  // A count beyond kMaxCount answers E_INVALIDARG and changes nothing.
  HRESULT ReserveNS(int iCount) override;

  const IID& HolderContextGetIID() override { return IID_IQRVOrderedMDXMemberParentIndices; }
  HRESULT InterfaceSupportsErrorInfo(const IID& irIID);

  // ---- lean protocol, called by the owner
  // Both empty the list and keep its storage.
  void LeanClear() { mIndices.Clear(); }
  void LeanReset() { mIndices.Clear(); }
  void LeanDestruct() override {}
  // The source's items in order; nothing is marked dirty.
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVOrderedMDXMemberParentIndices* ipSource);
  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) override;
  VisitCode VisitReferences(LeanReferenceVisitor&) override { return VISIT_CONTINUE; }
  void IterateMetadataDependents() const {}
  void IteratePromptDependents(HRESULT&, ICQRVResolutionWorkspace*) const {}
  HRESULT IteratePromptSites(EnumQRVPromptOperation, int, ICQRVPrompt**) { return S_OK; }
  HRESULT VisitConcreteElements(LeanConcreteElementsVisitor&) { return S_OK; }
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, int iIndex);

  // Stream failures are thrown as the stream's exceptions.
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime, int iFlags) const;
  void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime, int iFlags);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iFlags,
                   const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const;
  // Replaces the items when the element has its item list.
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime* ipRuntime, int iFlags,
                  const wchar_t* ipTag, IDispatch** oppNode, bool iBase, bool iParentTagNode);
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName, bool iFirst,
                 bool iBase) const;

  LeanVector<LeanInteger> mIndices;

 private:
  HRESULT hCount(int* opCount);
  HRESULT hItem(int iPosition, int* opIndex);
  HRESULT hAdd(bool iCheckAccess, int iIndex);
  HRESULT hRemove(bool iCheckAccess, int iPosition);
  // Empties the list, then reads the count and that many items.
  void hReadItems(KSerialization::ReadBlockStream& irStream);
};
