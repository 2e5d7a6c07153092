// The property values of one object, a part of the object governed by it.
// The values themselves live in a properties collection in the object's
// buffer; this part writes and reads their block-stream form itself and
// hands the archive form, the copy and the comparison to the collection.
#pragma once

#include "KBase/String.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/ids/PropertyIds.h"
#include "QRVObject/QRVSecondClassObject.h"
#include "QRVProperty/PropertiesCollection.h"

class CQRVUserRuntime;
class ICQRVXMLContext;
class PopulationContext;
struct StreamSize;
class CQRVReadArchive;
class CQRVSizeArchive;
class CQRVWriteArchive;
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization

class ICQRVPropertyGroup : public IUnknown {};
QRV_DECLARE_IID(ICQRVPropertyGroup, IID_ICQRVPropertyGroup);

// Stand-in for the properties family's property values: stored values and their forms; lacks full XML, binary, defaults.
class CQRVPropertyGroupValue : public CQRVSecondClassObject, public ICQRVPropertyGroup {
 public:
  BEGIN_COM_MAP(CQRVPropertyGroupValue)
    COM_INTERFACE_ENTRY(ICQRVPropertyGroup)
  END_COM_MAP()

  explicit CQRVPropertyGroupValue(CQRVGovernor* ipGovernor);

  // Forgets the values so that they are instantiated again on demand.
  void LeanReset() noexcept;
  void LeanDestruct() override;
  // Rebinds the values to the object's type (0: the governor's type).
  HRESULT Init(EnumQRVObjectType iType);
  // Replaces the values by the source's; a failure is left in ioResult.
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVPropertyGroupValue* ipSource);

  const IID& HolderContextGetIID() { return IID_IQRVPropertyGroup; }
  // Stand-ins: both answer E_NOTIMPL; they lack the property family's set definitions.
  HRESULT RemoveNS(GUID* ipSetID);
  HRESULT GetNextValue(int iProperty, int* opNextProperty, VARIANT* opValue);

  // Block stream: block 58 with the property sets and their values, inside
  // the caller's block. Stream failures are thrown.
  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags);
  // Mobile form, inside the caller's block, no block of its
  // own: the number of sets; per set its system property set number
  // (PropertySetNumbers.h), the number of its values and per value the
  // property id, the VARIANT type as a 16-bit number and the payload (2 a
  // short, 3 an int, 4 a float, 5 a double, 8 a wide string, 11 a bool, 16
  // and 17 a byte, 20 a 64-bit integer, nothing for any other type). Reading
  // adds to the values (replacing assigned ones); a set whose number names
  // no set, and a value of a type that has no payload and no null form, are
  // read and dropped. The user runtime is not consulted. Stream failures are
  // thrown.
  void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime, EnumQRVSourceFlags iFlags);
  void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime, EnumQRVSourceFlags iFlags);

  // Archive: the count and block 241 of the collection; the reader is given
  // the count the caller read ahead of the block.
  HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive) override;
  HRESULT SizeDefnArchive(CQRVSizeArchive* ipArchive);
  HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive, int iCount);

  // Light XML: the element ipTag under ipParent with the count "cn" and one
  // "pr" per assigned value (set "psi", property "pri", variant type "dt",
  // value "v"). Values of a type without a text form are left out. The
  // reader takes the element ipTag under ipNode; without one nothing
  // changes, and the values are replaced only when the whole element reads.
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iXMLFlags,
                   const wchar_t* ipTag) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime* ipRuntime, int iXMLFlags,
                  const wchar_t* ipTag);
  // The member ipTag: the count "cn" and an array "pr" of the same values,
  // each value as its text.
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, int iXMLFlags, const wchar_t* ipTag,
                 bool iFirst) const;

  bool IsInstantiated() const noexcept { return mInstantiated; }
  EnumQRVObjectType GetBoundType() const noexcept { return mType; }
  CPropertiesCollection& GetProperties() noexcept { return mProperties; }
  const CPropertiesCollection& GetProperties() const noexcept { return mProperties; }

 private:
  // The values cannot be read without the count read ahead of them.
  using CQRVSecondClassObject::ReadDefnFromArchive;

  bool mInstantiated = false;
  EnumQRVObjectType mType = QrvTypeReserved;
  CPropertiesCollection mProperties;
};
