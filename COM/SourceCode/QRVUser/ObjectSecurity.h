// The access control list of a stand-alone object, a part governed by it.
// What the object model needs now: its faces and its life cycle; the owner
// and the entries come with the security family.
#pragma once

#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVSecondClassObject.h"

class PopulationContext;

class CQRVObjectSecurity : public CQRVSecondClassObject,
                           public ICQRVObjectSecurity,
                           public IDispatchImpl<IQRVObjectSecurity, &IID_IQRVObjectSecurity> {
 public:
  BEGIN_COM_MAP(CQRVObjectSecurity)
    COM_INTERFACE_ENTRY(ICQRVObjectSecurity)
    COM_INTERFACE_ENTRY(IQRVObjectSecurity)
  END_COM_MAP()

  explicit CQRVObjectSecurity(CQRVGovernor* ipGovernor) noexcept : CQRVSecondClassObject(ipGovernor) {}

  // Empties the list (owner and entries) so that it is loaded again.
  void LeanClear();
  void LeanDestruct() override;
  // Takes over the source's owner and entries; failures are left in ioResult.
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVObjectSecurity* ipSource);
};
