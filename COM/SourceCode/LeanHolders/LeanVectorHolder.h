// The ordered list of one holder type kept as a field, and the visitor
// through which an ordered map visits the references inside its keys.
//
// The template's bodies live in LeanVectorHolder.cpp and are instantiated
// there for each item type in use; a new item type adds its line there.
#pragma once

#include <type_traits>
#include <vector>

#include "COM/ComTypes.h"
#include "KBase/Allocator.h"
#include "KBase/String.h"
#include "LeanHolders/LeanReferenceVisitor.h"

namespace KGenerics {
class Map;
}
namespace KHolder {
class Context;
}
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
struct StreamSize;
class IUnknown;
class CQRVGovernor;
class ICQRVXMLContext;
class IDispatch;

// How AddAtBack treats a value the list already holds.
enum EnumQRVInsertUnique : int {
  QrvInsertUniqueNone = 0,
  QrvInsertUniqueKeep = 1,
  QrvInsertUniqueMove = 2,
};

// Item types that own storage are kept as pointers to separate items; plain
// values are kept in place. The item type's hooks tell which.
template <class T>
concept LeanPointerItem = requires(T*& orItem, KBase::Buffer* ipBuffer) { T::CreateVectorItem(orItem, ipBuffer); };

template <class T>
class LeanVector {
 public:
  typedef typename T::MemberType MemberType;
  typedef std::conditional_t<LeanPointerItem<T>, T*, T> ItemType;
  typedef std::vector<ItemType, KBase::Allocator<ItemType>> VectorType;

  explicit LeanVector(KBase::Buffer* ipBuffer = nullptr);
  LeanVector(int iCount, KBase::Buffer* ipBuffer);
  ~LeanVector();
  LeanVector(const LeanVector&) = delete;
  LeanVector& operator=(const LeanVector&) = delete;

  // Plain access, 0-based.
  int size() const { return static_cast<int>(mVector.size()); }
  T& operator[](int iIndex) { return GetItem(iIndex); }
  const T& operator[](int iIndex) const { return const_cast<LeanVector*>(this)->GetItem(iIndex); }
  T& GetItem(int iIndex);
  void push_back(const MemberType& irValue);
  // Before the index; the size appends.
  void insert(int iIndex, const MemberType& irValue);
  void assign(int iIndex, const MemberType& irValue);
  void erase(int iIndex);
  // Grows to the count with empty items; never shortens.
  void SetSize(int iCount);
  void Reserve(int iCount);
  // In a list kept sorted: whether the value is there, and its index or the
  // index where it belongs.
  bool FindOrdered(const MemberType& irValue, int* opIndex) const;
  // Keeps the list sorted; a value already there is not added again.
  bool InsertOrdered(const MemberType& irValue);
  // Every item back to its empty value; the length stays.
  void ResetAll();
  // Releases every item; the storage is kept.
  void Clear();

  // Accessors with the owner as holder context; positions count from 1.
  HRESULT get__NewEnum(KHolder::Context* ipContext, IUnknown** oppEnum) const;
  HRESULT Count(KHolder::Context* ipContext, int* opCount) const;
  HRESULT CountNS(KHolder::Context* ipContext, int* opCount) const;
  HRESULT ItemByIndex(KHolder::Context* ipContext, int iPosition, MemberType* opValue) const;
  HRESULT ItemByIndexNS(KHolder::Context* ipContext, int iPosition, MemberType* opValue) const;
  HRESULT AddAtBack(KHolder::Context* ipContext, const MemberType& irValue, EnumQRVInsertUnique iMode);
  HRESULT AddAtBackNS(KHolder::Context* ipContext, const MemberType& irValue, EnumQRVInsertUnique iMode);
  HRESULT Clear(KHolder::Context* ipContext);
  HRESULT ClearNS(KHolder::Context* ipContext);
  HRESULT RemoveByIndex(KHolder::Context* ipContext, int iPosition);
  HRESULT RemoveByIndexNS(KHolder::Context* ipContext, int iPosition);
  HRESULT RemoveByValue(KHolder::Context* ipContext, const MemberType& irValue);
  HRESULT RemoveByValueNS(KHolder::Context* ipContext, const MemberType& irValue);

  // Persistence: a count, then every item in its own form.
  void Populate(CQRVGovernor* ipGovernor, const LeanVector& irSource);
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  // For lists whose length the owner fixes: stored items beyond it are
  // consumed and dropped, missing ones keep their present value.
  void ReadFixedSize(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  // The tag's element with one "e" per item, its value in attribute "v".
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  // A vector node at the position with the items under keys 0, 1, ...
  void WriteTree(KGenerics::Map* ipMap, int iPosition) const;
  void ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap, int iPosition);

  // 0-based index of the first item equal to the value, or -1.
  int hIndexByValue(const MemberType& irValue) const;
  int hBinarySearch(const MemberType& irValue, bool* opFound) const;

  VectorType mVector;

 private:
  KBase::Buffer* hBuffer() const { return mVector.get_allocator().GetBuffer(); }
  void hRelease(ItemType& irItem) { T::DeleteVectorItem(irItem, hBuffer()); }
  void hEraseAt(int iIndex);
};

// Visits the references inside one key of an ordered map without changing
// the key: a wanted change is only noted, so that the map can take the entry
// out of its ordering before the change is made.
class LeanMapReferenceVisitor : public LeanReferenceVisitor {
 public:
  explicit LeanMapReferenceVisitor(LeanReferenceVisitor& irVisitor);
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override;

  bool mMakeChange = false;
  bool mAbort = false;
  LeanReferenceVisitor& mVisitor;
};
