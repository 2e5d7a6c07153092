// The internal face of an object reference and the visitors that callers hand
// to the reference iteration of objects. Slot order is fixed.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/CoreIds.h"

enum EnumQRVSubTypes : int;
enum EnumQRVReconciliationOptions : int;

class ICQRVObjectReference : public IUnknown {
 public:
  virtual HRESULT get_IDNS(GUID* opID) = 0;
  virtual HRESULT put_IDNS(GUID* ipID) = 0;
  virtual HRESULT get_TypeNS(EnumQRVObjectType* opType) = 0;
  virtual HRESULT put_TypeNS(EnumQRVObjectType iType) = 0;
  virtual HRESULT get_ProjectIDNS(GUID* opID) = 0;
  virtual HRESULT put_ProjectIDNS(GUID* ipID) = 0;
  virtual HRESULT get_ContainerIDNS(GUID* opID) = 0;
  virtual HRESULT put_ContainerIDNS(GUID* ipID) = 0;
  virtual HRESULT get_ContainerTypeNS(EnumQRVObjectType* opType) = 0;
  virtual HRESULT put_ContainerTypeNS(EnumQRVObjectType iType) = 0;
  virtual HRESULT get_QualitiesNS(EnumQRVReferenceQualities* opQualities) = 0;
  virtual HRESULT put_QualitiesNS(EnumQRVReferenceQualities iQualities) = 0;
  virtual HRESULT get_NameNS(BSTR* opName) = 0;
  virtual HRESULT put_NameNS(BSTR iName) = 0;
  virtual HRESULT get_SubTypeNS(EnumQRVSubTypes* opSubType) = 0;
  virtual HRESULT put_SubTypeNS(EnumQRVSubTypes iSubType) = 0;
};
QRV_DECLARE_IID(ICQRVObjectReference, IID_ICQRVObjectReference);

class ICQRVVisitReference : public IUnknown {
 public:
  // Without a replacement slot the visitor only looks; with one it may answer
  // null or the same reference (no change) or another reference.
  virtual HRESULT Visit(ICQRVObjectReference* ipReference, ICQRVObjectReference** oppReplacement) = 0;
};
QRV_DECLARE_IID(ICQRVVisitReference, IID_ICQRVVisitReference);

class ICQRVVisitReferenceScoped : public ICQRVVisitReference {
 public:
  // The first reported reference of a newly opened scope; as Visit.
  virtual HRESULT VisitScopeStart(ICQRVObjectReference* ipReference, ICQRVObjectReference** oppReplacement) = 0;
  // Closes the scope that began with a reported reference.
  virtual HRESULT EndScope() = 0;
};
QRV_DECLARE_IID(ICQRVVisitReferenceScoped, IID_ICQRVVisitReferenceScoped);

class ICQRVVisitReferenceScopedWithOptions : public ICQRVVisitReferenceScoped {
 public:
  virtual HRESULT QueryReconciliationOptions(EnumQRVReconciliationOptions* opOptions) = 0;
};
QRV_DECLARE_IID(ICQRVVisitReferenceScopedWithOptions, IID_ICQRVVisitReferenceScopedWithOptions);
