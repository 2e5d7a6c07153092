// A collection of objects handed between the object model and its sources.
// Only what its callers use so far is declared.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

class ICQRVObjectInfo;

class ICQRVObjectCollection : public IUnknown {
 public:
  // Appends the object; the collection takes its own reference.
  virtual HRESULT Add(ICQRVObjectInfo* ipObject) = 0;
};
QRV_DECLARE_IID(ICQRVObjectCollection, IID_ICQRVObjectCollection);
