// The internal face of a list of units named by (object type, object id).
// Positions are 1-based; a position outside the list answers E_INVALIDARG.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/CoreIds.h"

class ICQRVUnitIDCollection : public IUnknown {
 public:
  // A pair equal in type and id to one present is not added again.
  virtual HRESULT Add(EnumQRVObjectType iType, GUID* ipID) = 0;
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT ItemTypeByIndex(int iPosition, EnumQRVObjectType* opType) = 0;
  virtual HRESULT ItemIDByIndex(int iPosition, GUID* opID) = 0;
  virtual HRESULT ItemTypeIDByIndex(int iPosition, EnumQRVObjectType* opType, GUID* opID) = 0;
  virtual HRESULT Remove(int iPosition) = 0;
  virtual HRESULT Clear() = 0;
};
QRV_DECLARE_IID(ICQRVUnitIDCollection, IID_ICQRVUnitIDCollection);
