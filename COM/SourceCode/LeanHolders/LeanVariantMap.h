// The holder of a map from 32-bit integer keys to variant values; every value
// form is the variant form inside the map's own framing, keys ascending.
#pragma once

#include <functional>
#include <map>

#include "COM/ComTypes.h"
#include "KBase/Allocator.h"
#include "KBase/String.h"

namespace KBase {
class Buffer;
}
namespace KHolder {
class Context;
}
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
struct StreamSize;
class CQRVGovernor;
class CQRVUserRuntime;
class ICQRVXMLContext;
class IDispatch;
class LeanVariant;
enum EnumQRVSourceFlags : int;
enum EnumQRVXMLFlags : int;

class LeanVariantMap {
 public:
  typedef std::map<int, LeanVariant*, std::less<int>, KBase::Allocator<std::pair<const int, LeanVariant*>>> Map;

  explicit LeanVariantMap(KBase::Buffer* ipBuffer = nullptr);
  ~LeanVariantMap();
  LeanVariantMap(const LeanVariantMap&) = delete;
  LeanVariantMap& operator=(const LeanVariantMap&) = delete;

  // The value of the key; null when the key is absent (or holds no value).
  LeanVariant* operator[](int iKey);
  const LeanVariant* operator[](int iKey) const;
  bool Remove(int iKey, KBase::Buffer* ipBuffer);
  bool Exists(int iKey) const { return mMap.find(iKey) != mMap.end(); }
  int size() const { return static_cast<int>(mMap.size()); }
  Map::const_iterator GetIterator() const { return mMap.begin(); }
  const Map& GetValue() const { return mMap; }
  // The key of the iIndex-th entry (from 1) in key order; -1 when none.
  int GetKey(int iIndex) const;
  HRESULT GetItem(int iKey, VARIANT* opValue) const;
  void Insert(CQRVGovernor* ipGovernor, int iKey, VARIANT* ipValue);
  void LeanDestruct();
  void Clear(KBase::Buffer* ipBuffer);
  void Populate(CQRVGovernor* ipGovernor, const LeanVariantMap& irSource);

  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) const;
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) const;
  void WriteMobile(KSerialization::WriteBlockStream& irStream) const;
  void ReadMobile(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                   EnumQRVXMLFlags iFlags, const wchar_t* ipTag) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                  CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipName,
                 bool iFirst) const;

  // Accessors for clients: the plain forms check the caller's rights (read 4,
  // write 8), the NS twins only the definition state. A change marks the
  // owner dirty. The governor gives the buffer and makes time values.
  HRESULT Add(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, int iKey, VARIANT* ipValue);
  HRESULT AddNS(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, int iKey, VARIANT* ipValue);
  // A missing key answers S_FALSE with an empty value.
  HRESULT Item(KHolder::Context* ipContext, int iKey, VARIANT* opValue) const;
  HRESULT ItemNS(KHolder::Context* ipContext, int iKey, VARIANT* opValue) const;
  // The iIndex-th entry (from 1) in key order; outside 1..size() answers
  // DISP_E_BADINDEX. Either out-pointer may be null, not both.
  HRESULT ItemByIndex(KHolder::Context* ipContext, int iIndex, int* opKey, VARIANT* opValue) const;
  HRESULT ItemByIndexNS(KHolder::Context* ipContext, int iIndex, int* opKey, VARIANT* opValue) const;
  // A missing key answers S_FALSE and marks nothing.
  HRESULT Remove(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, int iKey);
  HRESULT RemoveNS(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, int iKey);
  HRESULT ClearNS(KHolder::Context* ipContext, CQRVGovernor* ipGovernor);

  Map mMap;

 private:
  LeanVariant* hNewValue(KBase::Buffer* ipBuffer);
  // Empties the value; without a buffer also deletes it.
  static void hReleaseValue(LeanVariant* ipValue, KBase::Buffer* ipBuffer);
  // Adds the entry, or releases the value when the key is there already.
  void hAdd(int iKey, LeanVariant* ipValue, KBase::Buffer* ipBuffer);
};
