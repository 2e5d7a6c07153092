// The id set: distinct object ids of a definition in one fixed order (the
// 16 bytes read as four little-endian 32-bit words, compared word by word).
// Internal callers use GUIDs through ICQRVIdSet; clients see the same set
// through the string-set face, every id as its text.
#pragma once

#include <set>

#include "COM/AtlCom.h"
#include "KBase/Allocator.h"
#include "KBase/String.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"
#include "QRVCollectionUtil/QRVStringSet.h"
#include "QRVIncludes/ValueCollectionInterfaces.h"
#include "QRVObject/QRVCompositeObject.h"

// The order of the id set.
struct LessIdWords {
  bool operator()(const GUID& irLeft, const GUID& irRight) const noexcept;
};

// The id-set holder: its tree nodes come from the buffer when there is one.
class LeanIdSet {
 public:
  typedef std::set<GUID, LessIdWords, KBase::Allocator<GUID>> SetType;

  explicit LeanIdSet(KBase::Buffer* ipBuffer = nullptr) : mSet(KBase::Allocator<GUID>(ipBuffer)) {}
  LeanIdSet(const LeanIdSet&) = delete;
  LeanIdSet& operator=(const LeanIdSet&) = delete;

  SetType mSet;
};

class CQRVIdSet : public IDispatchImpl<IQRVStringSet, &IID_IQRVStringSet>,
                  public ICQRVIdSet,
                  public CQRVCompositeObject {
 public:
  BEGIN_COM_MAP(CQRVIdSet)
    COM_INTERFACE_ENTRY(IQRVStringSet)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVStringSet)
    COM_INTERFACE_ENTRY(ICQRVIdSet)
    COM_INTERFACE_ENTRY(ICQRVGovernor)
  END_COM_MAP()

  CQRVIdSet(KGenerics::SemanticTag iTag, CQRVGovernor* ipGovernor);
  // The tag is not kept; this form is the one CComSubjectObject makes.
  explicit CQRVIdSet(CQRVGovernor* ipGovernor) : CQRVIdSet(TAG_STRUCTURE_ID_SET, ipGovernor) {}
  ~CQRVIdSet() override;

  // IQRVStringSet: ids as their texts.
  HRESULT get__NewEnum(IUnknown** oppEnum) override;
  HRESULT Item(int iPosition, BSTR* opValue) override;
  HRESULT Count(int* opCount) override;
  HRESULT Add(BSTR iValue) override;
  HRESULT Remove(BSTR iValue) override;
  HRESULT Clear() override;
  // ICQRVIdSet
  HRESULT ItemNS(int iPosition, GUID* opID) override;
  HRESULT CountNS(int* opCount) override;
  HRESULT AddNS(const GUID* ipID) override;
  HRESULT RemoveNS(const GUID* ipID) override;
  HRESULT ClearNS() override;

  const IID& HolderContextGetIID() override { return IID_IQRVStringSet; }
  virtual HRESULT InterfaceSupportsErrorInfo(const IID& irIID);

  // Lean operations, called by the owner and overridden by subclasses.
  // Stream failures are thrown.
  virtual void LeanClear();
  virtual void LeanReset();
  void LeanDestruct() override {}
  // Copies the source's ids unchanged: they are not remapped.
  virtual void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVIdSet* ipSource);
  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) override;
  virtual void IterateMetadataDependents() {}
  VisitCode VisitReferences(LeanReferenceVisitor&) override { return VISIT_CONTINUE; }
  virtual void IteratePromptDependents() {}
  virtual HRESULT IteratePromptSites() { return S_OK; }
  virtual VisitCode VisitAll(LeanUniversalVisitor& irVisitor, int iIndex);
  virtual void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) const;
  virtual void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  virtual void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) const;
  // The ids are not part of the tree form.
  virtual void ReadTree(KGenerics::Map*) {}
  virtual void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                          EnumQRVSourceFlags iFlags);
  virtual void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                           EnumQRVSourceFlags iFlags) const;
  // Adds the ids read to those the set has.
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
  HRESULT hCount(int* opCount);
  // The id at the position; DISP_E_BADINDEX outside 1..Count.
  HRESULT hAt(int iPosition, GUID* opID) const;
  HRESULT hAdd(const GUID& irID);
  HRESULT hRemove(const GUID& irID);
  HRESULT hClear();

  LeanIdSet mIdSet;
};
