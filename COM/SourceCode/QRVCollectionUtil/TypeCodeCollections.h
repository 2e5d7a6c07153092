// Sets of distinct 32-bit type codes: the client applications, repository
// transaction kinds and change kinds a change-journal search is restricted
// to, and the kinds of data source a search is restricted to. One class
// built four times; only the faces, the code enumeration, the structure tag
// and the older full-XML names differ. The codes are not checked against
// their enumeration: any value is kept.
//
// Bodies live in TypeCodeCollections.cpp, instantiated there for the four
// kinds.
#pragma once

#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"
#include "LeanHolders/LeanMapSetHolders.h"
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
namespace KGenerics {
class Map;
class Node;
}  // namespace KGenerics
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization

// What tells the four kinds apart.
struct QRVApplicationTypesKind {
  typedef IQRVApplicationTypes Public;
  typedef ICQRVApplicationTypes Internal;
  typedef EnumQRVApplicationType Code;
  static constexpr KGenerics::SemanticTag kTag = KGenerics::TAG_STRUCTURE_TRANSACTION_SOURCES;
  static constexpr bool kOlderXML = true;
  static const IID& PublicIID();
  static const IID& InternalIID();
  // The key of the codes in the light XML and JSON forms.
  static const wchar_t* SetTag();
  static const wchar_t* OlderElement();
  static const wchar_t* OlderChild();
};
struct QRVTransactionTypesKind {
  typedef IQRVTransactionTypes Public;
  typedef ICQRVTransactionTypes Internal;
  typedef EnumQRVTransactionType Code;
  static constexpr KGenerics::SemanticTag kTag = KGenerics::TAG_STRUCTURE_TRANSACTION_SOURCES;
  static constexpr bool kOlderXML = true;
  static const IID& PublicIID();
  static const IID& InternalIID();
  // The key of the codes in the light XML and JSON forms.
  static const wchar_t* SetTag();
  static const wchar_t* OlderElement();
  static const wchar_t* OlderChild();
};
struct QRVChangeTypesKind {
  typedef IQRVChangeTypes Public;
  typedef ICQRVChangeTypes Internal;
  typedef EnumQRVChangeType Code;
  static constexpr KGenerics::SemanticTag kTag = KGenerics::TAG_STRUCTURE_TRANSACTION_SOURCES;
  static constexpr bool kOlderXML = true;
  static const IID& PublicIID();
  static const IID& InternalIID();
  // The key of the codes in the light XML and JSON forms.
  static const wchar_t* SetTag();
  static const wchar_t* OlderElement();
  static const wchar_t* OlderChild();
};
// The search's collection has no older full-XML form.
struct QRVExtendedTypesKind {
  typedef IQRVExtendedTypes Public;
  typedef ICQRVExtendedTypes Internal;
  typedef EnumQRVExtendedType Code;
  static constexpr KGenerics::SemanticTag kTag = KGenerics::TAG_STRUCTURE_EXTENDED_TYPES;
  static constexpr bool kOlderXML = false;
  static const IID& PublicIID();
  static const IID& InternalIID();
  // The key of the codes in the light XML and JSON forms.
  static const wchar_t* SetTag();
};

template <class K>
class CQRVTypeCodeCollection : public CQRVCompositeObject,
                               public K::Internal,
                               public IDispatchImpl<typename K::Public> {
 public:
  typedef typename K::Code Code;
  typedef typename K::Public Public;
  typedef typename K::Internal Internal;

  BEGIN_COM_MAP(CQRVTypeCodeCollection)
  COM_INTERFACE_ENTRY_IID(K::PublicIID(), Public)
  COM_INTERFACE_ENTRY_IID(K::InternalIID(), Internal)
  COM_INTERFACE_ENTRY2_IID(IID_IDispatch, IDispatch, Public)
  COM_INTERFACE_ENTRY(ICQRVGovernor)
  END_COM_MAP()

  explicit CQRVTypeCodeCollection(CQRVGovernor* ipGovernor);

  // ---- public face (Item and Count also serve the internal face)
  HRESULT get__NewEnum(IUnknown** oppEnum) override;
  HRESULT Item(int iPosition, Code* opCode) override;
  HRESULT Count(int* opCount) override;
  HRESULT Add(Code iCode) override;
  HRESULT Remove(Code iCode) override;
  HRESULT Clear() override;
  // ---- internal face
  HRESULT AddNS(Code iCode) override;
  HRESULT RemoveNS(Code iCode) override;
  HRESULT ClearNS() override;
  // For owners that read the count without the access check.
  HRESULT CountNS(int* opCount);

  const IID& HolderContextGetIID() override { return K::PublicIID(); }
  HRESULT InterfaceSupportsErrorInfo(const IID& irIID);

  // ---- lean protocol, called by the owner
  void LeanClear() { mIntegerSet.Clear(); }
  void LeanReset() { mIntegerSet.Clear(); }
  void LeanDestruct() override {}
  // The source's codes, unchanged; nothing is marked dirty.
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVTypeCodeCollection* ipSource);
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
  void WriteTree(KGenerics::Node* ipRoot, int iIndex) const;
  void ReadTree(KGenerics::Map* ipMap);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iFlags,
                   const wchar_t* ipTag, IDispatch** oppNode, bool iBase) const;
  // Adds the codes read to those present.
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime* ipRuntime, int iFlags,
                  const wchar_t* ipTag, IDispatch** oppNode, bool iBase, bool iParentTagNode);
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, int iFlags, const wchar_t* ipName, bool iFirst,
                 bool iBase) const;
  // The older full-XML form; an empty set writes nothing. Reading adds to
  // the codes present and marks nothing dirty.
  HRESULT WriteToXML(ICQRVXMLContext* ipContext, IDispatch* ipParent)
    requires(K::kOlderXML);
  HRESULT LoadFromXML(ICQRVXMLContext* ipContext, IDispatch* ipNode)
    requires(K::kOlderXML);

  LeanIntegerSet mIntegerSet;

 private:
  // The code at the 1-based position in ascending order.
  HRESULT hItem(int iPosition, Code* opCode) const;
  HRESULT hCount(int* opCount);
  HRESULT hChange(bool iCheckAccess, void (*ipChange)(LeanIntegerSet::SetType&, int), int iCode);
};

class CQRVApplicationTypes : public CQRVTypeCodeCollection<QRVApplicationTypesKind> {
 public:
  using CQRVTypeCodeCollection::CQRVTypeCodeCollection;
};
class CQRVTransactionTypes : public CQRVTypeCodeCollection<QRVTransactionTypesKind> {
 public:
  using CQRVTypeCodeCollection::CQRVTypeCodeCollection;
};
class CQRVChangeTypes : public CQRVTypeCodeCollection<QRVChangeTypesKind> {
 public:
  using CQRVTypeCodeCollection::CQRVTypeCodeCollection;
};
class CQRVExtendedTypes : public CQRVTypeCodeCollection<QRVExtendedTypesKind> {
 public:
  using CQRVTypeCodeCollection::CQRVTypeCodeCollection;
};
