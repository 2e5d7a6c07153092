// The faces of the parts every stand-alone object holds: access control
// list, dependents, embedded folder and comments. Their operations come with
// the families that own the parts; the object model only hands them out.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/QRVIds.h"

class ICQRVObjectInfo;

// The runtime of a user's session, as objects pass it on.
class IQRVUserRuntime : public IDispatch {};
QRV_DECLARE_IID(IQRVUserRuntime, IID_IQRVUserRuntime);

class IQRVObjectSecurity : public IDispatch {};
QRV_DECLARE_IID(IQRVObjectSecurity, IID_IQRVObjectSecurity);
class ICQRVObjectSecurity : public IUnknown {};
QRV_DECLARE_IID(ICQRVObjectSecurity, IID_ICQRVObjectSecurity);

class IQRVDependents : public IDispatch {};
QRV_DECLARE_IID(IQRVDependents, IID_IQRVDependents);
class ICQRVDependents : public IUnknown {};
QRV_DECLARE_IID(ICQRVDependents, IID_ICQRVDependents);

class IQRVComments : public IDispatch {};
QRV_DECLARE_IID(IQRVComments, IID_IQRVComments);
class ICQRVComments : public IUnknown {};
QRV_DECLARE_IID(ICQRVComments, IID_ICQRVComments);

class IQRVEmbeddedFolder : public IDispatch {};
QRV_DECLARE_IID(IQRVEmbeddedFolder, IID_IQRVEmbeddedFolder);
class ICQRVEmbeddedFolder : public IUnknown {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  // 1-based; the object with a reference added.
  virtual HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) = 0;
  // Any type when the type is 0; null when absent.
  virtual HRESULT FindObject(const GUID& irID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) = 0;
};
QRV_DECLARE_IID(ICQRVEmbeddedFolder, IID_ICQRVEmbeddedFolder);
