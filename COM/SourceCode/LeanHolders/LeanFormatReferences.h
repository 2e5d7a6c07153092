// Format slots of an owner (indices into its format collection, with the
// legacy reader that converts references to stand-alone format objects) and
// the import-control map of importable objects.
#pragma once

#include <map>
#include <vector>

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
class CQRVFormatCollection;
class CQRVReadArchive;
class CQRVWriteArchive;
class ICQRVFormat;
class ICQRVXMLContext;
class IDispatch;
typedef GUID QRV_ID;

// Archive blocks of format slots, of legacy format-object references and of
// the import-control map.
enum EnumQRVFormatBlockTypes : short {
  QrvBlockFormats = 285,
  QrvBlockReportProperty = 316,
  QrvBlockDefaultFormats = 336,
  QrvBlockImportControl = 663,
  QrvBlockCompositeFormats = 1200,
  QrvBlockCompositeFormat = 1201,
};

enum EnumQRVImportControlType : int {
  QrvImportControlTypeReserved = 0,
  QrvImportControlTypeOverwriteName = 1,
  QrvImportControlTypeKeepDefaultPromptAnswer = 2,
  QrvImportControlTypeKeepPromptOptionality = 3,
  QrvImportControlTypeGetFlatHierarchyLevel00 = 4,
  QrvImportControlTypeGetFlatHierarchyLevel01Suffix = 5,
  QrvImportControlTypeGetSourceOrder = 6,
  QrvImportControlTypeGetSourceOrderForDimension = 6,
  QrvImportControlTypeGetSourceOrderForHierarchy = 7,
  QrvImportControlTypeGetMeasuresInDimension = 8,
  QrvImportControlTypeGetMeasuresInDimensionDefault = 9,
  QrvImportControlTypePromptOverwrite = 10,
  QrvImportControlTypeIsSourceOrderDynamic = 11,
  QrvImportControlTypeReservedLastOne = 12,
};

enum EnumQRVImportControl : int {
  QrvImportControlReserved = 0,
  QrvImportControlYes = 1,
  QrvImportControlNo = 2,
  QrvImportControlDefault = 3,
};

class LeanFormatReferences {
 public:
  typedef std::vector<QRV_ID, KBase::Allocator<QRV_ID>> IDVector;
  typedef std::vector<int, KBase::Allocator<int>> IndexVector;

  // iSlotCount slots holding no format.
  LeanFormatReferences(int iSlotCount, KBase::Buffer* ipBuffer);

  void SetFormats(CQRVFormatCollection* ipFormats) { mpFormats = ipFormats; }
  int SlotCount() const { return static_cast<int>(mFormatIndex.size()); }
  // The slot's 1-based collection index; -1 for none or a slot outside.
  int GetFormatIndex(int iSlot) const;
  // Use counts in the collection follow the slot: one more for the new
  // index, one less for the old.
  HRESULT SetFormatIndex(int iSlot, int iIndex);

  HRESULT get_Format(KHolder::Context* ipContext, int iSlot, ICQRVFormat** oppFormat, bool iFlag = false);
  HRESULT get_FormatID(KHolder::Context* ipContext, int iSlot, QRV_ID* opID);

  // Reads whichever slot or legacy reference block the archive has; ids and
  // indices read are also appended to the out vectors when given.
  HRESULT ReadDefnFromArchive(KHolder::Context* ipContext, CQRVReadArchive* ipArchive, std::vector<QRV_ID>* opIDs,
                              std::vector<int>* opIndices, bool iConvert);
  // Gives the slots collection indices for the format objects referenced
  // (slot i for reference i), sharing one index per format object among the
  // holders of the object that use the same collection. Without a list the
  // holder's own ids are converted.
  HRESULT ConvertFormatObjects(KHolder::Context* ipContext, const std::vector<QRV_ID>* ipReferences);

  IDVector mIDs;
  CQRVFormatCollection* mpFormats;
  IndexVector mFormatIndex;
};

class LeanImportControl {
 public:
  typedef std::map<int, int, std::less<int>, KBase::Allocator<std::pair<const int, int>>> ControlMap;

  explicit LeanImportControl(KBase::Buffer* ipBuffer = nullptr) : mImportControlTypeToValueMap(ipBuffer) {}

  HRESULT get_ImportControl(KHolder::Context* ipContext, int iType, EnumQRVImportControl* opControl) const;
  HRESULT get_ImportControlNS(KHolder::Context* ipContext, int iType, EnumQRVImportControl* opControl) const;
  HRESULT put_ImportControl(KHolder::Context* ipContext, int iType, EnumQRVImportControl iControl);
  HRESULT put_ImportControlNS(KHolder::Context* ipContext, int iType, EnumQRVImportControl iControl);
  void Clear() { mImportControlTypeToValueMap.clear(); }
  bool IsEmpty() const { return mImportControlTypeToValueMap.empty(); }
  void Populate(const LeanImportControl& irSource);

  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive) const;
  // The archive is positioned in the import-control block by the owner.
  HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const;
  // Entries read are added to those present.
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;
  bool operator==(const LeanImportControl& irOther) const {
    return mImportControlTypeToValueMap == irOther.mImportControlTypeToValueMap;
  }

  ControlMap mImportControlTypeToValueMap;
};
