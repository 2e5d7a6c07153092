// The comments of a stand-alone object: a list, in the order of addition, of
// translated strings with one text per locale. Clients read a comment in
// their locale or take its translated-string object; the object persists the
// list inside its own comments blocks.
#pragma once

#include <vector>

#include "COM/AtlCom.h"
#include "KBase/Allocator.h"
#include "KGenerics/SemanticTag.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVCompositeObject.h"

class CQRVReadArchive;
class CQRVUserRuntime;
class CQRVWriteArchive;
class ICQRVXMLContext;
class LeanMultilingualString;
class LeanUniversalVisitor;
struct StreamSize;
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization

class CQRVMultilingualComments : public IDispatchImpl<IQRVComments2, &IID_IQRVComments2>,
                                 public ICQRVComments,
                                 public CQRVCompositeObject {
 public:
  typedef std::vector<LeanMultilingualString*, KBase::Allocator<LeanMultilingualString*>> ItemVector;

  BEGIN_COM_MAP(CQRVMultilingualComments)
    COM_INTERFACE_ENTRY(IQRVComments)
    COM_INTERFACE_ENTRY(IQRVComments2)
    COM_INTERFACE_ENTRY(ICQRVComments)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVComments2)
  END_COM_MAP()

  static constexpr KGenerics::SemanticTag kTag = KGenerics::TAG_STRUCTURE_MULTILINGUAL_COMMENTS;

  explicit CQRVMultilingualComments(CQRVGovernor* ipGovernor);
  // Frees the items made on the heap (a list without a buffer).
  ~CQRVMultilingualComments() override;
  CQRVMultilingualComments(const CQRVMultilingualComments&) = delete;
  CQRVMultilingualComments& operator=(const CQRVMultilingualComments&) = delete;

  // Both faces. Positions outside 1..Count answer E_INVALIDARG, unreported.
  // The items make their own checks; edits mark the object dirty. A refused
  // add leaves no comment behind.
  HRESULT Count(int* opCount) override;
  HRESULT Item(int iIndex, BSTR* opText) override;
  HRESULT Add(BSTR iText) override;
  HRESULT Remove(int iIndex) override;
  HRESULT get__NewEnum(IUnknown** oppEnum) override;
  HRESULT MultilingualItem(int iIndex, IQRVMultilingualString** oppString) override;
  HRESULT Populate(IQRVComments* ipSource) override;
  HRESULT MultilingualItem(int iIndex, ICQRVMultilingualString** oppString) override;
  HRESULT AddMultilingualComment(ICQRVMultilingualString** oppString) override;
  // Replaces the comments by copies of the source's; on a failure the list
  // stays as it was.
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

  // ---- lean operations, called by the owning object
  void LeanDestruct() override {}
  // Empties the list (the items stay where they were made).
  void LeanReset();
  // Copies of the source's items take the place of the list's; a null
  // source empties it. Nothing is marked dirty.
  void Populate(const CQRVMultilingualComments* ipSource);
  void IterateMultilingualStrings(LeanUniversalVisitor& irVisitor);
  // The count and each item's own form, inside the caller's block; stream
  // failures throw and leave the list as it was.
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  // One text per comment, its primary-locale one; the owner writes the count
  // ahead of them and passes it back on reading. Reading appends.
  HRESULT WriteToArchive(CQRVWriteArchive* ipArchive);
  HRESULT ReadFromArchive(CQRVReadArchive* ipArchive, int iCount);
  // The element ipTag with one "e" per comment.
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, int iXMLFlags,
                   CQRVGovernor* ipGovernor, CQRVUserRuntime* ipRuntime) const;
  // Replaces the list by the "e" children of the element ipTag.
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, int iXMLFlags,
                  CQRVGovernor* ipGovernor, CQRVUserRuntime* ipRuntime);
  // A JSON array of the items' own forms.
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, int iXMLFlags, const wchar_t* ipName,
                 bool iFirst) const;

  const ItemVector& GetItems() const { return mMultilingualComments; }

 private:
  KBase::Buffer* hBuffer() const;
  // The governor the items read with: this list, when it has a governor.
  CQRVGovernor* hItemGovernor();
  // A new empty comment, on the buffer or recorded for freeing.
  LeanMultilingualString* hNewItem();
  // A new empty comment appended to the list; E_OUTOFMEMORY when it cannot be.
  HRESULT hAppendNewItem(LeanMultilingualString** oppItem);
  // A translated-string object bound to the item, with one reference.
  HRESULT hMakeFace(LeanMultilingualString* ipItem, ICQRVMultilingualString** oppString);

  ItemVector mMultilingualComments;
  // Without a buffer: every item ever made, so that the list frees them when
  // it ends, never while a translated-string object may still use one.
  ItemVector mHeapItems;
};
