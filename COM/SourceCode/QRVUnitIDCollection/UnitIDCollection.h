// The units of a document field-group node, named by (object type, object
// id) pairs in insertion order. The node drives persistence, copy and visits
// and marks itself dirty; the collection checks no rights and reports
// nothing. The pairs are names, not references: a copy keeps them as they
// are and reference visits pass them by.
#pragma once

#include <vector>

#include "KBase/Allocator.h"
#include "KGenerics/VisitCode.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "QRVIncludes/UnitIDCollectionInterfaces.h"
#include "QRVObject/QRVCompositeObject.h"

class CQRVUserRuntime;
class ICQRVPrompt;
class ICQRVResolutionWorkspace;
class ICQRVXMLContext;
class IDispatch;
class LeanConcreteElementsVisitor;
class LeanUniversalVisitor;
class PopulationContext;
enum EnumQRVPromptOperation : int;
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization
namespace MSXML20 {
class IXMLDOMNode;
}

// One unit; lives in the governing object's buffer.
struct CQRVTypeIDPair {
  EnumQRVObjectType mType = static_cast<EnumQRVObjectType>(0);
  LeanId mID;
};

class CQRVUnitIDCollection : public ICQRVUnitIDCollection, public CQRVCompositeObject {
 public:
  BEGIN_COM_MAP(CQRVUnitIDCollection)
  COM_INTERFACE_ENTRY(ICQRVUnitIDCollection)
  END_COM_MAP()

  explicit CQRVUnitIDCollection(CQRVGovernor* ipGovernor);
  ~CQRVUnitIDCollection() override;

  // ---- internal face
  HRESULT Add(EnumQRVObjectType iType, GUID* ipID) override;
  HRESULT Count(int* opCount) override;
  HRESULT ItemTypeByIndex(int iPosition, EnumQRVObjectType* opType) override;
  HRESULT ItemIDByIndex(int iPosition, GUID* opID) override;
  HRESULT ItemTypeIDByIndex(int iPosition, EnumQRVObjectType* opType, GUID* opID) override;
  HRESULT Remove(int iPosition) override;
  HRESULT Clear() override;

  const IID& HolderContextGetIID() override { return IID_ICQRVUnitIDCollection; }
  HRESULT InterfaceSupportsErrorInfo(const IID&) { return E_NOTIMPL; }

  // ---- lean protocol, called by the owner
  void LeanClear() { LeanReset(); }
  void LeanReset();
  void LeanDestruct() override {}
  // Resizes to the source and copies its pairs unchanged (no id remapping).
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVUnitIDCollection* ipSource);
  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) override;
  VisitCode VisitReferences(LeanReferenceVisitor&) override { return VISIT_CONTINUE; }
  void IterateMetadataDependents() const {}
  void IteratePromptDependents(HRESULT&, ICQRVResolutionWorkspace*) const {}
  HRESULT IteratePromptSites(EnumQRVPromptOperation, int, ICQRVPrompt**) { return S_OK; }
  HRESULT VisitConcreteElements(LeanConcreteElementsVisitor&) { return S_OK; }
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, int iIndex);

  // Stream failures are thrown as the stream's exceptions; pairs read before
  // a failure keep their new values.
  void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime, int iFlags) const;
  void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime, int iFlags);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iFlags,
                   const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iFlags,
                  const wchar_t* ipTag, IDispatch** oppNode, bool iBase, bool iFindChild);
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName, bool iFirst,
                 bool iBase) const;

  typedef std::vector<CQRVTypeIDPair*, KBase::Allocator<CQRVTypeIDPair*>> PairVector;
  PairVector mCollection;

 private:
  bool hIsPosition(int iPosition) const {
    return iPosition >= 1 && static_cast<size_t>(iPosition) <= mCollection.size();
  }
  // A new pair in the governing object's buffer (the heap without one).
  CQRVTypeIDPair* hNewPair();
  // Pairs of the buffer stay there; heap pairs are freed.
  void hRelease(CQRVTypeIDPair* ipPair);
  // Drops pairs from the end until at most iCount remain.
  void hTrimTo(int iCount);
  // Appends new pairs until there are iCount, each given its values by irFill.
  template <class F>
  void hGrowTo(int iCount, F&& irFill);
  HRESULT hReadPair(ICQRVXMLContext* ipContext, MSXML20::IXMLDOMNode* ipElement, CQRVTypeIDPair& orPair);
  VisitCode hVisitPair(LeanUniversalVisitor& irVisitor, int iIndex, const CQRVTypeIDPair& irPair);
};
