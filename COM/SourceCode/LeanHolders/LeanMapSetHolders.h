// Small sorted collections of plain values kept as fields: integer to integer,
// string to integer, a set of strings and a set of integers. Each persists
// entry by entry in ascending order; the owner frames them in its own blocks.
#pragma once

#include <functional>
#include <map>
#include <set>

#include "COM/ComTypes.h"
#include "KBase/Allocator.h"
#include "KBase/String.h"

namespace KGenerics {
class Node;
class Map;
}  // namespace KGenerics
namespace KHolder {
class Context;
}
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
struct StreamSize;
class CQRVGovernor;
class ICQRVXMLContext;
class IDispatch;

// Orders owned strings by their contents.
struct LessPString {
  bool operator()(const KBase::String* ipLeft, const KBase::String* ipRight) const { return *ipLeft < *ipRight; }
};

class LeanIntegerMap {
 public:
  typedef std::map<int, int, std::less<int>, KBase::Allocator<std::pair<const int, int>>> MapType;

  explicit LeanIntegerMap(KBase::Buffer* ipBuffer = nullptr) : mMap(KBase::Allocator<std::pair<const int, int>>(ipBuffer)) {}

  void Clear() { mMap.clear(); }
  void Populate(CQRVGovernor* ipGovernor, const LeanIntegerMap& irSource);
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const;
  // Adds to what is there; a key already present keeps its value.
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  // A map node at the position, one integer member per key.
  void WriteTree(KGenerics::Node* ipNode, int iPosition) const;

  bool Get(int iKey, int& orValue) const;
  void Set(int iKey, int iValue) { mMap[iKey] = iValue; }
  const MapType& GetMap() const { return mMap; }
  int GetSize() const { return static_cast<int>(mMap.size()); }
  // Takes the entries of the given map, replacing what was there.
  void Update(const MapType& irMap);

  // A missing key answers S_FALSE with 0.
  HRESULT get_Value(KHolder::Context* ipContext, int iKey, int* opValue) const;
  HRESULT get_ValueNS(KHolder::Context* ipContext, int iKey, int* opValue) const;
  HRESULT get_ValueNSNoCheck(int iKey, int* opValue) const;
  HRESULT put_Value(KHolder::Context* ipContext, int iKey, int iValue);
  HRESULT put_ValueNS(KHolder::Context* ipContext, int iKey, int iValue);
  // A missing key answers S_FALSE and marks nothing.
  HRESULT Remove(KHolder::Context* ipContext, int iKey);
  HRESULT RemoveNS(KHolder::Context* ipContext, int iKey);
  HRESULT Clear(KHolder::Context* ipContext);
  HRESULT ClearNS(KHolder::Context* ipContext);
  HRESULT Update(KHolder::Context* ipContext, const MapType& irMap);
  HRESULT UpdateNS(KHolder::Context* ipContext, const MapType& irMap);

  MapType mMap;
};

class LeanStrIntMap {
 public:
  typedef std::map<KBase::String*, int, LessPString, KBase::Allocator<std::pair<KBase::String* const, int>>>
      MapType;

  explicit LeanStrIntMap(KBase::Buffer* ipBuffer = nullptr)
      : mMap(KBase::Allocator<std::pair<KBase::String* const, int>>(ipBuffer)) {}
  ~LeanStrIntMap();
  LeanStrIntMap(const LeanStrIntMap&) = delete;
  LeanStrIntMap& operator=(const LeanStrIntMap&) = delete;

  // Strings made on the heap are deleted; those of a buffer stay with it.
  void Clear(KBase::Buffer* ipBuffer);
  void Populate(CQRVGovernor* ipGovernor, const LeanStrIntMap& irSource);
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const;
  // Replaces the content.
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;

  // False (nothing changed) when the key is already there.
  bool Insert(CQRVGovernor* ipGovernor, const wchar_t* ipKey, int iValue);
  bool Erase(CQRVGovernor* ipGovernor, const wchar_t* ipKey);
  bool Exists(const wchar_t* ipKey) const;
  bool GetValueByKey(const wchar_t* ipKey, int& orValue) const;
  MapType::const_iterator GetIterator() const { return mMap.begin(); }
  MapType::const_iterator GetEnd() const { return mMap.end(); }
  int GetCount() const { return static_cast<int>(mMap.size()); }

  static void hCreateItem(KBase::Buffer* ipBuffer, const wchar_t* ipText, KBase::String*& orString);

  MapType mMap;
};

class LeanStringSet {
 public:
  typedef std::set<KBase::String*, LessPString, KBase::Allocator<KBase::String*>> SetType;

  explicit LeanStringSet(KBase::Buffer* ipBuffer = nullptr) : mSet(KBase::Allocator<KBase::String*>(ipBuffer)) {}
  ~LeanStringSet();
  LeanStringSet(const LeanStringSet&) = delete;
  LeanStringSet& operator=(const LeanStringSet&) = delete;

  void Clear(KBase::Buffer* ipBuffer);
  void Populate(CQRVGovernor* ipGovernor, const LeanStringSet& irSource);
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const;
  // Replaces the content.
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  // The "e" children straight under the given element, and back.
  HRESULT WriteToXML(ICQRVXMLContext* ipContext, IDispatch* ipElement) const;
  HRESULT LoadFromXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipElement);
  void WriteTree(KGenerics::Node* ipNode, int iPosition) const;
  void ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap, int iPosition);

  // The member at a 0-based index in set order, or null.
  const wchar_t* GetValue(int iIndex) const;
  int Count() const { return static_cast<int>(mSet.size()); }
  bool Insert(CQRVGovernor* ipGovernor, const wchar_t* ipText);

  // Positions count from 1; one outside the set answers DISP_E_BADINDEX.
  HRESULT Count(KHolder::Context* ipContext, int* opCount) const;
  HRESULT CountNS(KHolder::Context* ipContext, int* opCount) const;
  HRESULT Add(KHolder::Context* ipContext, const wchar_t* ipText);
  HRESULT AddNS(KHolder::Context* ipContext, const wchar_t* ipText);
  HRESULT Remove(KHolder::Context* ipContext, const wchar_t* ipText);
  HRESULT RemoveNS(KHolder::Context* ipContext, const wchar_t* ipText);
  HRESULT Clear(KHolder::Context* ipContext);
  HRESULT ClearNS(KHolder::Context* ipContext);
  HRESULT Exists(KHolder::Context* ipContext, const wchar_t* ipText, VARIANT_BOOL* opExists) const;
  HRESULT ExistsNS(KHolder::Context* ipContext, const wchar_t* ipText, VARIANT_BOOL* opExists) const;
  HRESULT Item(KHolder::Context* ipContext, int iPosition, BSTR* opText) const;
  HRESULT ItemNS(KHolder::Context* ipContext, int iPosition, BSTR* opText) const;

  SetType mSet;
};

class LeanIntegerSet {
 public:
  typedef std::set<int, std::less<int>, KBase::Allocator<int>> SetType;

  explicit LeanIntegerSet(KBase::Buffer* ipBuffer = nullptr) : mSet(KBase::Allocator<int>(ipBuffer)) {}

  void Clear() { mSet.clear(); }
  void Populate(CQRVGovernor* ipGovernor, const LeanIntegerSet& irSource);
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const;
  // Adds to what is there.
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  HRESULT WriteToXML(ICQRVXMLContext* ipContext, IDispatch* ipElement) const;
  HRESULT LoadFromXML(ICQRVXMLContext* ipContext, IDispatch* ipElement);
  void WriteTree(KGenerics::Node* ipNode, int iPosition) const;
  void ReadTree(KGenerics::Map* ipMap, int iPosition);

  // The member at a 0-based index in set order (0 when outside).
  int GetValue(int iIndex) const;
  int Count() const { return static_cast<int>(mSet.size()); }

  HRESULT Count(KHolder::Context* ipContext, int* opCount) const;
  HRESULT CountNS(KHolder::Context* ipContext, int* opCount) const;
  HRESULT Add(KHolder::Context* ipContext, int iMember);
  HRESULT AddNS(KHolder::Context* ipContext, int iMember);
  HRESULT Remove(KHolder::Context* ipContext, int iMember);
  HRESULT RemoveNS(KHolder::Context* ipContext, int iMember);
  HRESULT Clear(KHolder::Context* ipContext);
  HRESULT ClearNS(KHolder::Context* ipContext);
  HRESULT Exists(KHolder::Context* ipContext, int iMember, VARIANT_BOOL* opExists) const;
  HRESULT ExistsNS(KHolder::Context* ipContext, int iMember, VARIANT_BOOL* opExists) const;
  HRESULT Item(KHolder::Context* ipContext, int iPosition, int* opMember) const;
  HRESULT ItemNS(KHolder::Context* ipContext, int iPosition, int* opMember) const;

  SetType mSet;
};
