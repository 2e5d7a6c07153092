// The mechanics of the typed collections that do not depend on the item
// class: index simplification, the reports, the snapshot enumerator, the
// framing of every persistence form and the archive form (whose item calls
// are virtual on every part).
#pragma once

#include "COM/ComTypes.h"
#include "KBase/String.h"

class CQRVGovernor;
class CQRVReadArchive;
class CQRVWriteArchive;
class ICQRVXMLContext;
class IDispatch;
class LeanCollectionBase;
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
namespace MSXML20 {
class IXMLDOMNode;
class IXMLDOMNodeList;
}  // namespace MSXML20
struct StreamSize;

namespace QRVCollectionSupport {

// The variant reduced to text, integer or interface; a failure is answered.
// The copy is the caller's to clear.
HRESULT SimplifyIndex(const VARIANT* ipIndex, VARIANT* opCopy);

// Lookup misses go to the warning router, the rest to the error router;
// each answers its code.
HRESULT ReportKeyNotFound(const IID& irIID, const wchar_t* ipName);
HRESULT ReportObjectNotFound(const IID& irIID);
HRESULT ReportBadItemSpec(const IID& irIID);

// An IEnumVARIANT over its own copy of the items (one VT_DISPATCH each, one
// reference each); later changes of the collection are not seen through it.
HRESULT MakeSnapshotEnum(IDispatch* const* ipItems, int iCount, IUnknown** oppEnum);

// Block stream and mobile form: block 12161 holding the count and the items.
void WriteHeader(KSerialization::WriteBlockStream& irStream, int iCount);
void WriteFooter(KSerialization::WriteBlockStream& irStream);
void SizeHeader(StreamSize& irSize);
// Enters the collection block (its id is not compared) and answers the count.
// With iSkipExtra (the block-stream form) the blocks that a negative header
// with low bits announces are skipped first. No block at all throws the
// stream's read exception.
int ReadHeader(KSerialization::ReadBlockStream& irStream, bool iSkipExtra);
void ReadFooter(KSerialization::ReadBlockStream& irStream);
// The room worth reserving for iCount items of the rest of the stream.
int Reservation(const KSerialization::ReadBlockStream& irStream, int iCount);

// Repository archive: block 44 { count; count times block 44 { item } }.
HRESULT WriteArchive(const LeanCollectionBase& irItems, CQRVWriteArchive* ipArchive);
HRESULT ReadArchive(LeanCollectionBase& irItems, CQRVGovernor* ipGovernor, CQRVReadArchive* ipArchive);

// Light XML: the element ipTag under the parent and, when there are items,
// "it_c" under it (answered with one reference in oppItems, null otherwise).
HRESULT CreateXMLElements(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, bool iHasItems,
                          IDispatch** oppItems);
// The child nodes of ipTag/"it_c" with one reference and their number;
// S_FALSE (and a null list) when either element is missing.
HRESULT FindXMLItems(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                     MSXML20::IXMLDOMNodeList** oppChildren, int* opCount);
// The child at iIndex as IDispatch with one reference; E_NOINTERFACE when missing.
HRESULT XMLItemAt(MSXML20::IXMLDOMNodeList* ipChildren, int iIndex, IDispatch** oppChild);
// The next node of a walk over the element's children: the first child when
// ipPrevious is null, else its next sibling. S_FALSE and null at the end.
HRESULT NextXMLChild(MSXML20::IXMLDOMNode* ipElement, MSXML20::IXMLDOMNode* ipPrevious,
                     MSXML20::IXMLDOMNode** oppNext);
void Release(IUnknown* ipObject);
void Release(MSXML20::IXMLDOMNode* ipNode);
void Release(MSXML20::IXMLDOMNodeList* ipList);

// JSON: `,"name":{"it_c":[` and `]}`.
void WriteJSONHead(KBase::String& ioText, const wchar_t* ipName);
void WriteJSONTail(KBase::String& ioText);

}  // namespace QRVCollectionSupport
