// The collection of objects that the host supplies, created by class id
// (CLSID_QRVCollection, in process): objects are added one by one and read
// back by position. Positions are 1-based.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

class IQRVCollection : public IDispatch {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  // The item's dispatch face, with a reference added.
  virtual HRESULT Item(int iIndex, IDispatch** oppItem) = 0;
  // Appends the item; the collection takes its own reference.
  virtual HRESULT Add(IDispatch* ipItem) = 0;
};
QRV_DECLARE_IID(IQRVCollection, IID_IQRVCollection);

class ICQRVCollection : public IUnknown {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  // The item as it was added, with a reference added.
  virtual HRESULT Item(int iIndex, IUnknown** oppItem) = 0;
  // Appends the item; the collection takes its own reference.
  virtual HRESULT Add(IUnknown* ipItem) = 0;
};
QRV_DECLARE_IID(ICQRVCollection, IID_ICQRVCollection);

namespace QRVCollection {
// Makes CLSID_QRVCollection creatable in this process (CoCreateInstance).
// Defined by the qrvcollection library.
QRV_EXPORT HRESULT RegisterClassObjects();
QRV_EXPORT void RevokeClassObjects();
}  // namespace QRVCollection
