// An ordered list of object reference parts, handed to clients by interface.
// Items are added empty or from an object's identity, never by value, and
// the same object may be named several times.
#pragma once

#include "QRVIncludes/ObjectReferencesInterfaces.h"
#include "QRVObjectReference/QRVTreeObjectReference.h"
#include "QRVObjectUtil/QRVSecondClassCollection.h"

typedef CQRVSecondClassCollectionNormal<IQRVObjectReference, CQRVTreeObjectReference, &IID_IQRVObjectReference,
                                        ICQRVObjectReference, &IID_ICQRVObjectReference, IQRVObjectReferences,
                                        &IID_IQRVObjectReferences, ICQRVObjectReferences, &IID_ICQRVObjectReferences,
                                        4344>
    CQRVObjectReferencesBase;

class CQRVObjectReferences : public CQRVObjectReferencesBase {
 public:
  explicit CQRVObjectReferences(CQRVGovernor* ipGovernor) : CQRVObjectReferencesBase(ipGovernor) {}

  using CQRVObjectReferencesBase::Add;
  using CQRVObjectReferencesBase::Remove;

  HRESULT Item(int iPosition, IQRVObjectReference** oppItem) override;
  HRESULT Add(IQRVObjectInfo* ipObject, IQRVObjectReference** oppItem) override;
  HRESULT Remove(int iPosition) override;
  HRESULT AddFromRef(IQRVObjectReference* ipSource, IQRVObjectReference** oppItem) override;
  HRESULT Item(int iPosition, ICQRVObjectReference** oppItem) override;
  // A failure while the object's identity is read adds nothing. The out
  // pointer may be null.
  HRESULT Add(ICQRVObjectInfo* ipObject, ICQRVObjectReference** oppItem) override;
  // A new item naming what the source names (id and type); a source that
  // cannot be read adds nothing.
  HRESULT AddFromRef(ICQRVObjectReference* ipSource, ICQRVObjectReference** oppItem) override;

 private:
  // A new item set to the identity (checks done by the caller); a failure
  // takes it out again.
  HRESULT hAppendInitialized(const GUID* ipID, EnumQRVObjectType iType, const GUID* ipProjectID,
                             const GUID* ipContainerID, EnumQRVObjectType iContainerType,
                             ICQRVObjectReference** oppItem);
  // The public face of an internal answer; the internal reference is released.
  static HRESULT hPublicOf(HRESULT iResult, ICQRVObjectReference* ipItem, IQRVObjectReference** oppItem);
};
