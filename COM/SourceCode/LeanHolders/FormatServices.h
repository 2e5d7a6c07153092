// What the format holders need of the format family: an owner's format
// collection, the embedded light format with its property values, and the
// per-object maps that turn references to stand-alone format objects into
// collection indices. The format family implements the collection and the
// formats; the light format here carries only the behaviour the holders use.
#pragma once

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "COM/AtlCom.h"
#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "KBase/String.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
struct StreamSize;
class ICQRVXMLContext;
class ICQRVObjectInfo;
class CQRVGovernor;
typedef GUID QRV_ID;

class ICQRVFormat;
class ICQRVPropertyGroupValue;
class CQRVObjectServer;

// The formats an owner keeps, by 1-based index.
class CQRVFormatCollection {
 public:
  virtual ~CQRVFormatCollection() = default;
  // The format at the index with a reference added; 1 (and null) when none.
  virtual HRESULT get_Format(int iIndex, ICQRVFormat** oppFormat) = 0;
  // The id of the format at the index; the null id for an empty slot.
  virtual HRESULT get_FormatID(int iIndex, QRV_ID* opID) = 0;
  virtual void AddUseCount(int iIndex) = 0;
  // At zero uses the format is dropped and its slot freed.
  virtual void ReleaseUseCount(int iIndex) = 0;
  // Puts the format at the index; an owner that converts older references to
  // embedded format objects hands them over this way. A collection that
  // keeps no formats of its own refuses.
  virtual HRESULT SetFormat(int, ICQRVFormat*) { return E_NOTIMPL; }
};

struct hGUIDLess {
  bool operator()(const GUID& irLeft, const GUID& irRight) const {
    return std::memcmp(&irLeft, &irRight, sizeof(GUID)) < 0;
  }
};

// Shared by every holder of one object: format-object id to (collection,
// packed value: 1-based index in the low 16 bits, use count in the high 16),
// and each collection's counter of packed values handed out.
struct FormatIndexMaps {
  std::multimap<GUID, std::pair<CQRVFormatCollection*, int>, hGUIDLess> mByFormat;
  std::map<CQRVFormatCollection*, int> mCounters;
};

class CQRVFormatPropertyValues;
// Shared by every holder of one object: format-object id to the property
// values that wait for that format's assigned properties.
struct FormatIDPointersMap {
  std::multimap<GUID, CQRVFormatPropertyValues*, hGUIDLess> mByFormat;
};

// Formatting property values: (property id, text) pairs kept in id order,
// each either assigned or not present. Their stream form begins with the
// count, which a format holder's reader takes ahead of them.
class CQRVFormatPropertyValues {
 public:
  void Set(int iProperty, const wchar_t* ipValue);
  // Null when the property is not assigned.
  const wchar_t* Get(int iProperty) const;
  int Count() const { return static_cast<int>(mValues.size()); }
  void Clear() { mValues.clear(); }
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  // Reads the pairs that follow the count already taken.
  void Read(KSerialization::ReadBlockStream& irStream, int iFlags, int iCount);
  void Size(StreamSize& irSize, int iFlags) const;
  // A child element iTag with one "e" per value ("k" the property, "v" its text).
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  bool operator==(const CQRVFormatPropertyValues& irOther) const { return mValues == irOther.mValues; }

  std::map<int, std::wstring> mValues;
};

// A format as the holders see it through interfaces (stand-alone or light).
class ICQRVFormat : public IUnknown {
 public:
  virtual HRESULT get_FormatID(QRV_ID* opID) = 0;
  // A stand-alone format's id is its object's id.
  virtual HRESULT put_FormatID(const QRV_ID& irID) = 0;
  // The assigned properties, copied into the given values.
  virtual HRESULT CopyAssignedPropertiesTo(CQRVFormatPropertyValues* opValues) = 0;
};
QRV_DECLARE_IID(ICQRVFormat, IID_ICQRVFormat);

// The internal face of property values that a format copies its assigned
// properties into.
// Stand-in: keyed by property id alone; lacks the property family's sets.
class ICQRVPropertyGroupValue : public IUnknown {
 public:
  virtual HRESULT SetAssignedItem(int iProperty, const wchar_t* ipValue) = 0;
};
QRV_DECLARE_IID(ICQRVPropertyGroupValue, IID_ICQRVPropertyGroupValue);

// The embedded format of a format holder, made in the governor's buffer and
// ended by its holder (LeanDestruct); it is made as
// CComObjectOwned<CQRVLightFormat>, whose count never frees it.
class CQRVLightFormat : public ICQRVFormat, public CComObjectRootEx<CComSingleThreadModel> {
 public:
  BEGIN_COM_MAP(CQRVLightFormat)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVFormat, ICQRVFormat)
  END_COM_MAP()

  explicit CQRVLightFormat(CQRVGovernor* ipGovernor) : mpGovernor(ipGovernor), mID(GUID_NULL) {}
  virtual ~CQRVLightFormat() = default;
  HRESULT get_FormatID(QRV_ID* opID) override;
  HRESULT put_FormatID(const QRV_ID& irID) override { return mID = irID, S_OK; }
  HRESULT CopyAssignedPropertiesTo(CQRVFormatPropertyValues* opValues) override;
  // Into the property values of a stand-alone format; the second argument is
  // unused and passed as null.
  HRESULT CopyAssignedPropertiesTo(ICQRVPropertyGroupValue* ipTarget, void* ipUnused);

  HRESULT FinalConstruct() { return S_OK; }
  void MakeCleanDefn() { mValues.Clear(); }
  // Ends the format in place; its memory stays with whoever made it.
  void LeanDestruct() { this->~CQRVLightFormat(); }
  HRESULT CopyAssignedPropertiesFrom(ICQRVFormat* ipFormat);

  CQRVGovernor* mpGovernor;
  QRV_ID mID;
  CQRVFormatPropertyValues mValues;
  // The object server whose properties the format reads; kept, not owned.
  CQRVObjectServer* mpPropertySource = nullptr;
};

// Writes "name":[{"k":key,"v":value},...] for keyed values whose texts the
// caller has already formed; shared by the format values and import control.
namespace LeanFormatJSON {
void WriteKeyedArray(KBase::String& ioOut, const wchar_t* ipName, bool iFirst,
                     const std::vector<std::pair<int, KBase::String>>& irEntries);
}  // namespace LeanFormatJSON
