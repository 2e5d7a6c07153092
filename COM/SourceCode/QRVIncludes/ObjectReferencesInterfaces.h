// The faces of an ordered list of object references. Positions are 1-based;
// the same object may be named by several items.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

class IQRVObjectInfo;
class ICQRVObjectInfo;
class IQRVObjectReference;
class ICQRVObjectReference;

class IQRVObjectReferences : public IDispatch {
 public:
  virtual HRESULT get__NewEnum(IUnknown** oppEnum) = 0;
  virtual HRESULT Item(int iPosition, IQRVObjectReference** oppItem) = 0;
  virtual HRESULT Count(int* opCount) = 0;
  // A new item naming the object; without an object the item is empty.
  virtual HRESULT Add(IQRVObjectInfo* ipObject, IQRVObjectReference** oppItem) = 0;
  virtual HRESULT Remove(int iPosition) = 0;
  virtual HRESULT Clear() = 0;
  // A new item naming what the source names; without a source it is empty.
  virtual HRESULT AddFromRef(IQRVObjectReference* ipSource, IQRVObjectReference** oppItem) = 0;
};
QRV_DECLARE_IID(IQRVObjectReferences, IID_IQRVObjectReferences);

class ICQRVObjectReferences : public IUnknown {
 public:
  virtual HRESULT Item(int iPosition, ICQRVObjectReference** oppItem) = 0;
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Add(ICQRVObjectInfo* ipObject, ICQRVObjectReference** oppItem) = 0;
  virtual HRESULT Remove(int iPosition) = 0;
  virtual HRESULT Clear() = 0;
  virtual HRESULT AddFromRef(ICQRVObjectReference* ipSource, ICQRVObjectReference** oppItem) = 0;
};
QRV_DECLARE_IID(ICQRVObjectReferences, IID_ICQRVObjectReferences);
