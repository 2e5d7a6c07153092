// The plain comment list: distinct comment texts kept in sorted order, as the
// change journal of an object and its entries keep them. Clients reach it
// through the comments faces; its owner persists it through the holder
// protocol.
#pragma once

#include "COM/AtlCom.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"
#include "LeanHolders/LeanMapSetHolders.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVCompositeObject.h"

class CQRVUserRuntime;
class ICQRVXMLContext;
class LeanReferenceVisitor;
class LeanUniversalVisitor;
class PopulationContext;
struct StreamSize;
namespace KGenerics {
class Map;
class Node;
}  // namespace KGenerics
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization

class CQRVComments : public IDispatchImpl<IQRVComments2, &IID_IQRVComments2>,
                     public ICQRVComments,
                     public CQRVCompositeObject {
 public:
  BEGIN_COM_MAP(CQRVComments)
    COM_INTERFACE_ENTRY(IQRVComments)
    COM_INTERFACE_ENTRY(IQRVComments2)
    COM_INTERFACE_ENTRY(ICQRVComments)
    COM_INTERFACE_ENTRY(ICQRVGovernor)
  END_COM_MAP()

  static constexpr KGenerics::SemanticTag kTag = KGenerics::TAG_STRUCTURE_COMMENTS;

  explicit CQRVComments(CQRVGovernor* ipGovernor);

  // Both faces. Item and Remove answer E_INVALIDARG, unreported, for a
  // position outside 1..Count (the live enumerator stops on it); the NS
  // twins answer DISP_E_BADINDEX.
  HRESULT Count(int* opCount) override;
  HRESULT Item(int iIndex, BSTR* opText) override;
  HRESULT Add(BSTR iText) override;
  HRESULT Remove(int iIndex) override;
  HRESULT get__NewEnum(IUnknown** oppEnum) override;
  HRESULT MultilingualItem(int iIndex, IQRVMultilingualString** oppString) override;
  HRESULT Populate(IQRVComments* ipSource) override;
  HRESULT MultilingualItem(int iIndex, ICQRVMultilingualString** oppString) override;
  HRESULT AddMultilingualComment(ICQRVMultilingualString** oppString) override;
  HRESULT Populate(ICQRVComments* ipSource) override;
  HRESULT CountNS(int* opCount) override;
  HRESULT ItemNS(int iIndex, BSTR* opText) override;
  HRESULT AddNS(BSTR iText) override;
  HRESULT RemoveNS(int iIndex) override;
  HRESULT ClearNS() override;
  // A text given by the owner's own code (the same as Add).
  HRESULT Add(const wchar_t* ipText) { return Add(const_cast<BSTR>(ipText)); }

  const IID& HolderContextGetIID() override { return IID_IQRVComments; }
  HRESULT InterfaceSupportsErrorInfo(REFIID irIID);

  // ---- lean operations, called by the owner
  void LeanDestruct() override {}
  void LeanClear();
  void LeanReset() { LeanClear(); }
  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) override;
  VisitCode VisitReferences(LeanReferenceVisitor&) override { return VISIT_CONTINUE; }
  // Replaces the comments by the source's; nothing is marked dirty.
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVComments* ipSource);
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, int iIndex);
  // Block 12161 with the count and every comment; stream failures throw.
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  // The comments are not part of the mobile form: an empty block.
  void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime, int iFlags) const;
  void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime, int iFlags);
  void WriteTree(KGenerics::Node* ipRoot, int iIndex) const;
  void ReadTree(KGenerics::Map* ipMap);
  // Light XML: the element ipTag holding "cmms" with one "e" per comment.
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iXMLFlags,
                   const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime* ipRuntime, int iXMLFlags,
                  const wchar_t* ipTag, IDispatch** oppNode, bool iBase, bool iParentTagNode);
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, int iXMLFlags, const wchar_t* ipName, bool iFirst,
                 bool iBase) const;
  // The older instance form: the element ipName with one "comment" child per
  // comment; nothing for an empty list.
  HRESULT WriteToXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipName);

  const LeanStringSet& GetComments() const { return mComments; }

 private:
  HRESULT hRemoveAt(int iIndex);

  LeanStringSet mComments;
};
