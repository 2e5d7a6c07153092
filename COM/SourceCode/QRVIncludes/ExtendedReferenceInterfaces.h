// An object reference that also carries the object's names, subtype, primary
// locale and folder path, and the collection that holds such a path. The
// extra readers come with the reference family; the object model only makes
// and hands on these references.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVIncludes/ids/CoreIds.h"

class ICQRVExtendedReference : public ICQRVObjectReference {};
QRV_DECLARE_IID(ICQRVExtendedReference, IID_ICQRVExtendedReference);

class IQRVExtendedReference : public IDispatch {};
QRV_DECLARE_IID(IQRVExtendedReference, IID_IQRVExtendedReference);

// Folders from the root down, each an extended reference without a path.
class ICQRVExtendedReferences : public IUnknown {
 public:
  virtual HRESULT get_Count(int* opCount) = 0;
  // Zero-based; the item with one reference.
  virtual HRESULT get_Item(int iIndex, ICQRVExtendedReference** oppItem) = 0;
};
QRV_DECLARE_IID(ICQRVExtendedReferences, IID_ICQRVExtendedReferences);
