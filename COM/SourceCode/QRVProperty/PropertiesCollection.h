// The property values assigned to one object: per property set (a GUID) the
// values that differ from their defaults, keyed by property id. The maps draw
// their nodes from the owning object's buffer; the values are owned here and
// released on erase and clear (the destructor leaves them to LeanDestruct).
#pragma once

#include <map>

#include "COM/AtlBase.h"
#include "COM/ComTypes.h"
#include "KBase/Allocator.h"

class CQRVReadArchive;
class CQRVSizeArchive;
class CQRVWriteArchive;

// Property sets are ordered by their id read as four unsigned 32-bit words,
// the first 32 bits first; this is neither byte order nor field order.
struct PropertySetIDLess {
  bool operator()(const GUID& irLeft, const GUID& irRight) const noexcept;
};

using PropertyValueMap =
    std::map<int, CComVariant, std::less<int>, KBase::Allocator<std::pair<const int, CComVariant>>>;
using PropertySetMap = std::map<GUID, PropertyValueMap*, PropertySetIDLess,
                                KBase::Allocator<std::pair<const GUID, PropertyValueMap*>>>;

class CPropertiesCollection {
 public:
  // Block types of the archive form.
  enum : short {
    QrvBlockPropertySetValue = 59,
    QrvBlockPropertyValue = 60,
    QrvBlockPropertyGroupValue2 = 231,
    QrvBlockPropertyGroupValue3 = 241,
  };

  explicit CPropertiesCollection(KBase::Buffer* ipBuffer);
  ~CPropertiesCollection();
  CPropertiesCollection(const CPropertiesCollection&) = delete;
  CPropertiesCollection& operator=(const CPropertiesCollection&) = delete;

  int size() const noexcept { return mSize; }
  int PropertySetCount() const noexcept { return mPropertySetCount; }

  void clear();
  void LeanDestruct() { clear(); }

  // 1 with opValue at the stored value when both exist; else 0 and null.
  int find(const GUID& irSet, int iProperty, CComVariant** oppValue) const;
  // 0 when added or replaced; S_FALSE when a value exists and iOverwrite is
  // false. A new set's value map comes from ipBuffer.
  HRESULT insert(const GUID& irSet, int iProperty, bool iOverwrite, const CComVariant& irValue,
                 KBase::Buffer* ipBuffer);
  void erase(const GUID& irSet);
  HRESULT erase(const GUID& irSet, int iProperty);

  // The next assigned (non-empty) value after (ipBaseSet, iBaseProperty);
  // a missing or null base set starts at the first value. 0 with a result,
  // S_FALSE at the end, E_POINTER without opNextSet.
  HRESULT GetNextAssignedItem(const GUID* ipBaseSet, int iBaseProperty, GUID* opNextSet, int* opNextProperty,
                              VARIANT* opValue) const;

  bool operator==(const CPropertiesCollection& irOther) const;
  bool operator!=(const CPropertiesCollection& irOther) const { return !(*this == irOther); }
  HRESULT GenerateKey(int* opKey) const;

  HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive) const;
  HRESULT SizeDefnArchive(CQRVSizeArchive* ipArchive) const;
  HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive, int iCount, KBase::Buffer* ipBuffer);

  HRESULT Populate(const CPropertiesCollection& irOther, KBase::Buffer* ipBuffer);

  const PropertySetMap& GetPropertySets() const noexcept { return mPropertySetMap; }

 private:
  void hDropSet(PropertySetMap::iterator iSet);
  HRESULT hReadValues(CQRVReadArchive& irArchive, int iCount, bool iReserved, KBase::Buffer* ipBuffer);
  HRESULT hReadSets(CQRVReadArchive& irArchive, int iCount, KBase::Buffer* ipBuffer);

  int mSize = 0;
  PropertySetMap mPropertySetMap;
  int mPropertySetCount = 0;
};
