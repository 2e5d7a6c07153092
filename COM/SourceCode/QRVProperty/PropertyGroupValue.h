// The property values of one object, a part of the object governed by it.
// What the object model needs now: the life cycle, the rebinding to a type
// and the copy; the property sets themselves come with the properties family.
#pragma once

#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVObject/QRVSecondClassObject.h"

class PopulationContext;

class ICQRVPropertyGroup : public IUnknown {};
QRV_DECLARE_IID(ICQRVPropertyGroup, IID_ICQRVPropertyGroup);

class CQRVPropertyGroupValue : public CQRVSecondClassObject, public ICQRVPropertyGroup {
 public:
  BEGIN_COM_MAP(CQRVPropertyGroupValue)
    COM_INTERFACE_ENTRY(ICQRVPropertyGroup)
  END_COM_MAP()

  explicit CQRVPropertyGroupValue(CQRVGovernor* ipGovernor) noexcept : CQRVSecondClassObject(ipGovernor) {}

  // Forgets the values so that they are instantiated again on demand.
  void LeanReset() noexcept { mInstantiated = false; }
  void LeanDestruct() override { mInstantiated = false; }
  // Rebinds the values to the object's type (0: the governor's type).
  HRESULT Init(EnumQRVObjectType iType);
  // Replaces the values by the source's; a failure is left in ioResult.
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVPropertyGroupValue* ipSource);

  bool IsInstantiated() const noexcept { return mInstantiated; }
  EnumQRVObjectType GetBoundType() const noexcept { return mType; }

 private:
  bool mInstantiated = false;
  EnumQRVObjectType mType = QrvTypeReserved;
};
