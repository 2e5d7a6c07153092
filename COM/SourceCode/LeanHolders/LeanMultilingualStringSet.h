// A set of translatable texts addressed by a string key, such as the texts
// of the widgets of a report definition: each entry pairs a key with a
// translated string. A plain holder: its owner calls it with its holder
// context and governing object.
#pragma once

#include <vector>

#include "COM/ComTypes.h"
#include "KBase/Allocator.h"
#include "KBase/String.h"
#include "LeanHolders/LeanMultilingualString.h"

namespace KBase {
class Buffer;
}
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
struct StreamSize;
class CQRVGovernor;
class CQRVUserRuntime;
class ICQRVXMLContext;
class IDispatch;

enum MultilingualStringSetIndexes : int {
  INDEX_AFTER_LAST_NODE = 1,
  // The first map index of the entries in the tree form.
  INDEX_ACTUAL_DATA_START = 8,
};

class LeanMultilingualStringSet {
 public:
  // One entry; made on the governing object's buffer, or on the heap.
  struct KeyValue {
    KeyValue(KBase::Buffer* ipBuffer, const wchar_t* ipKey);
    KBase::String mKey;
    LeanMultilingualString mValue;
  };
  typedef std::vector<KeyValue*, KBase::Allocator<KeyValue*>> Collection;

  explicit LeanMultilingualStringSet(KBase::Buffer* ipBuffer = nullptr);
  // Releases every entry made on the heap.
  ~LeanMultilingualStringSet();
  LeanMultilingualStringSet(const LeanMultilingualStringSet&) = delete;
  LeanMultilingualStringSet& operator=(const LeanMultilingualStringSet&) = delete;

  // ---- access (the context is the owner's). Positions count from 1; keys
  // compare exactly. The translated strings handed out stay the set's.
  HRESULT Count(KHolder::Context* ipContext, int* opCount) const;
  HRESULT CountNS(KHolder::Context* ipContext, int* opCount) const;
  HRESULT Item(KHolder::Context* ipContext, int iPosition, BSTR* opKey, LeanMultilingualString** oppValue);
  HRESULT ItemNS(KHolder::Context* ipContext, int iPosition, BSTR* opKey, LeanMultilingualString** oppValue);
  // S_OK whether found or not; the last entry with the key gives the value.
  HRESULT ItemByKey(KHolder::Context* ipContext, const wchar_t* ipKey, VARIANT_BOOL* opFound,
                    LeanMultilingualString** oppValue);
  HRESULT ItemByKeyNS(KHolder::Context* ipContext, const wchar_t* ipKey, VARIANT_BOOL* opFound,
                      LeanMultilingualString** oppValue);
  // The entry of the key, made empty when there is none (then dirty).
  HRESULT Add(KHolder::Context* ipContext, const wchar_t* ipKey, LeanMultilingualString** oppValue);
  HRESULT AddNS(KHolder::Context* ipContext, const wchar_t* ipKey, LeanMultilingualString** oppValue);
  // The first entry of the key; S_FALSE when there is none.
  HRESULT Remove(KHolder::Context* ipContext, const wchar_t* ipKey);
  HRESULT RemoveNS(KHolder::Context* ipContext, const wchar_t* ipKey);
  HRESULT Clear(KHolder::Context* ipContext);
  HRESULT ClearNS(KHolder::Context* ipContext);

  // ---- holder operations, called by the owner
  // Empties the set; entries made on the heap are released.
  void Clear(KBase::Buffer* ipBuffer);
  void Clear(std::nullptr_t) { Clear(static_cast<KBase::Buffer*>(nullptr)); }
  // Copies of the source's entries, on the governor's buffer, replace the set's.
  void Populate(CQRVGovernor* ipGovernor, const LeanMultilingualStringSet& irSource);
  // The count, then per entry its key and its translated string; no block.
  // Stream failures throw.
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Size(StreamSize& irSize, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  // The map iIndex of the node (tag 114): keys and values in pairs from index 8.
  void WriteTree(KGenerics::Node* ipNode, int iIndex) const;
  void ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap, int iIndex);
  // The element ipTag with one "e" per entry: "k" the key and "v" the text
  // for the reader (an attribute) or every translation (a child element).
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, int iXMLFlags,
                   CQRVGovernor* ipGovernor, CQRVUserRuntime* ipRuntime) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag, int iXMLFlags,
                  CQRVGovernor* ipGovernor, CQRVUserRuntime* ipRuntime);
  // The older instance form: one child per entry whose text is its
  // translation for the context's user and whose attribute names the key.
  HRESULT WriteToXML(KHolder::Context* ipContext, ICQRVXMLContext* ipXMLContext, IDispatch* ipParent,
                     const wchar_t* ipParentTag, const wchar_t* ipChildTag, const wchar_t* ipKeyAttribute) const;
  void WriteJSON(KBase::String& ioText, const wchar_t* ipName, bool iFirst, int iXMLFlags, CQRVGovernor* ipGovernor,
                 CQRVUserRuntime* ipRuntime) const;

  const Collection& GetCollection() const { return mCollection; }

 private:
  KeyValue* hAppend(KBase::Buffer* ipBuffer, const wchar_t* ipKey);
  HRESULT hItem(KHolder::Context* ipContext, bool iCheckAccess, int iPosition, BSTR* opKey,
                LeanMultilingualString** oppValue);
  HRESULT hItemByKey(KHolder::Context* ipContext, bool iCheckAccess, const wchar_t* ipKey, VARIANT_BOOL* opFound,
                     LeanMultilingualString** oppValue);
  HRESULT hAdd(KHolder::Context* ipContext, bool iCheckAccess, const wchar_t* ipKey,
               LeanMultilingualString** oppValue);
  HRESULT hRemove(KHolder::Context* ipContext, bool iCheckAccess, const wchar_t* ipKey);
  HRESULT hClear(KHolder::Context* ipContext, bool iCheckAccess);
  // Takes the entry out of the list; a heap entry is kept until the set
  // ends, as its translated string may still be in use.
  void hTakeOut(Collection::iterator iEntry);

  Collection mCollection;
  Collection mRemoved;
};
