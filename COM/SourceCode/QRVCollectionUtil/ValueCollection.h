// What every small value collection (string list, string set, id set,
// type-code sets, ...) does the same way: the checks in front of its methods,
// the out-of-range report of list positions, the snapshot enumerator, the
// block framing of its block-stream and mobile forms, the structure visit and
// tree node, and the common steps of its light XML and JSON forms.
//
// A collection class derives from IDispatchImpl<public face>, its internal
// face and CQRVCompositeObject, and calls these helpers with itself as the
// holder context; the helpers report under HolderContextGetIID().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "COM/ComTypes.h"
#include "KBase/String.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"

class IDispatch;
class IQRVComments;
class IUnknown;
class ICQRVXMLContext;
class LeanUniversalVisitor;
namespace KGenerics {
class Map;
class Node;
}  // namespace KGenerics
namespace KHolder {
class Context;
}
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization
namespace MSXML20 {
class IXMLDOMNode;
}

namespace QRVValueCollection {

// The header value of the block every collection writes.
constexpr uint16_t kBlockHeader = 12161;
// List positions outside 1..Count (sets answer DISP_E_BADINDEX unreported).
constexpr HRESULT QRVCOM_E_INDEX_OUT_OF_RANGE = static_cast<HRESULT>(0x80041018);
constexpr HRESULT E_ZKT_XML_SYNTAX_ERROR = static_cast<HRESULT>(0x80043038);

// ---- checks (the context is the collection itself)
// Definition check: the deleted check, then the governing object's state checks.
HRESULT CheckDefinition(KHolder::Context* ipContext);
// Read (4) or write (8) access, all rights required, the refusal reported.
HRESULT CheckRead(KHolder::Context* ipContext);
HRESULT CheckWrite(KHolder::Context* ipContext);
// Marks the governing object dirty.
void MakeDirty(KHolder::Context* ipContext);
// Reports "QRVCOM_E_INDEX_OUT_OF_RANGE" (no message argument) under the
// context's interface id and answers it.
HRESULT ReportIndexOutOfRange(KHolder::Context* ipContext);
// S_OK for the collection's public or internal interface id, S_FALSE otherwise.
HRESULT SupportsErrorInfo(const IID& irAsked, const IID& irPublic, const IID& irInternal);
// The managed populate of a collection whose source must be of its own class:
// without one (iHasSource false) notes E_NOINTERFACE, else runs irPopulate
// and notes a failed allocation as E_OUTOFMEMORY. A failure noted before stays.
void ManagedPopulate(HRESULT& ioResult, bool iHasSource, const std::function<void()>& irPopulate);

// ---- text
// A new BSTR copy of the text; null for an empty or null text. E_OUTOFMEMORY
// when the copy cannot be made.
HRESULT CopyText(const wchar_t* ipText, std::size_t iLength, BSTR* opText);

// ---- enumerators
// The live enumerator of a comment list: it reads the list through Count and
// Item as it goes, so later changes reach it. One reference in oppEnum.
HRESULT MakeCommentsEnum(IQRVComments* ipComments, IUnknown** oppEnum);

// Item callback: fills the VT_EMPTY variant with the item at the 1-based
// position; a failure ends the enumerator's making.
using SnapshotItem = std::function<HRESULT(int iPosition, VARIANT* opItem)>;
// Makes the definition check before each of the iCount items, copies them in
// order into a vector that an IEnumVARIANT takes over, and answers it in
// oppEnum with one reference. Later changes of the collection do not reach it.
HRESULT MakeSnapshotEnum(KHolder::Context* ipContext, int iCount, const SnapshotItem& irItem, IUnknown** oppEnum);

// ---- block stream (failures throw the stream's exceptions)
void WriteBlockStart(KSerialization::WriteBlockStream& irStream);
void WriteBlockEnd(KSerialization::WriteBlockStream& irStream);
// Enters the collection block (its header is not compared) and skips the
// extra blocks a header with bit 15 and low bits announces. No block at all
// throws: the count would otherwise be read from the enclosing block.
void ReadBlockStart(KSerialization::ReadBlockStream& irStream);
void ReadBlockEnd(KSerialization::ReadBlockStream& irStream);
// The item count: 0 for a negative one; one the bytes left in the block
// cannot hold (each item takes at least iMinItemBytes) throws.
int ReadCount(KSerialization::ReadBlockStream& irStream, std::size_t iMinItemBytes);
// Bytes an item takes at least in the stream: a wide string (tag and
// length), a GUID (tag and 16 bytes).
constexpr std::size_t kMinStringBytes = 5;
constexpr std::size_t kMinGUIDBytes = 17;
// Mobile form: an empty block; reading it changes nothing.
void WriteMobile(KSerialization::WriteBlockStream& irStream);
void ReadMobile(KSerialization::ReadBlockStream& irStream);

// ---- visits and the generic tree
// BeginVisitStructure, then EndVisitStructure when it answered VISIT_CONTINUE;
// VISIT_PRUNE becomes VISIT_CONTINUE. The items are not visited.
VisitCode VisitStructure(LeanUniversalVisitor& irVisitor, int iIndex, KHolder::Context* ipContext,
                         KGenerics::SemanticTag iTag);
// The collection's NODE_MAP node under the root: appended with the tag for a
// negative index, else the root's node at the index asked with that type and
// tag. Null when there is none.
KGenerics::Node* TreeStructureNode(KGenerics::Node* ipRoot, int iIndex, KGenerics::SemanticTag iTag);

// ---- light XML
// The collection's element to write in: the parent itself for a base write,
// else a new child of it named by the tag, with one reference. E_INVALIDARG
// for a null context or parent.
HRESULT CreateElement(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, bool iBase,
                      IDispatch** oppElement);
// Appends an entry "e" holding the text to the list element.
HRESULT AppendTextEntry(ICQRVXMLContext* ipContext, IDispatch* ipList, const wchar_t* ipText);
// Calls irEach with the text (null for none) of every entry of the list
// element, in document order. A child that is no element answers
// E_NOINTERFACE, one of another name than "e" E_ZKT_XML_SYNTAX_ERROR; the
// first failure ends the walk and is answered.
HRESULT ForEachTextEntry(MSXML20::IXMLDOMNode* ipList, const std::function<HRESULT(const wchar_t*)>& irEach);
// E_INVALIDARG for a null context or node, E_NOINTERFACE for a node that is
// no DOM node; S_OK otherwise.
HRESULT CheckXMLNode(ICQRVXMLContext* ipContext, IDispatch* ipNode);
// The collection's element to read: with iUseChild the child of the node
// named by the tag (S_FALSE and null when there is none), else the node
// itself. The element comes with one reference.
HRESULT FindElement(IDispatch* ipNode, const wchar_t* ipTag, bool iUseChild, MSXML20::IXMLDOMNode** oppElement);
// The element's child of that name with one reference; S_FALSE and null when
// there is none.
HRESULT FindChild(MSXML20::IXMLDOMNode* ipElement, const wchar_t* ipName, MSXML20::IXMLDOMNode** oppChild);
// Calls irEach with every child node of the element in document order, after
// asking the DOM for the list and its length (failures answered) and then
// calling irStart when given (a reader empties its collection there); the
// first failure of irEach ends the walk and is answered.
HRESULT ForEachChild(MSXML20::IXMLDOMNode* ipElement, const std::function<HRESULT(MSXML20::IXMLDOMNode*)>& irEach,
                     const std::function<void()>& irStart = {});
// The node's name and text (for element children of a set's list).
HRESULT NodeName(MSXML20::IXMLDOMNode* ipNode, BSTR* opName);
HRESULT NodeText(MSXML20::IXMLDOMNode* ipNode, BSTR* opText);
// Hands the element to the caller's out node (one reference added) when given.
void GiveNode(IDispatch* ipElement, IDispatch** oppNode);
void GiveNode(MSXML20::IXMLDOMNode* ipElement, IDispatch** oppNode);

// ---- JSON (no white space)
// "," unless first, then `"name":` when a name is given.
void AppendJSONMember(KBase::String& ioText, const wchar_t* ipName, bool iFirst);
// The text between double quotes; escaped for node text when iEscape.
void AppendJSONString(KBase::String& ioText, const wchar_t* ipValue, bool iEscape);

}  // namespace QRVValueCollection
