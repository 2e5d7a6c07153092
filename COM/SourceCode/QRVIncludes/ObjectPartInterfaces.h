// The faces of the parts every stand-alone object holds: access control
// list, dependents, embedded folder and comments. Their operations come with
// the families that own the parts; the object model only hands them out.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/FolderInterfaces.h"

class ICQRVObjectInfo;

// The runtime of a user's session, as objects pass it on.
class IQRVUserRuntime : public IDispatch {};
QRV_DECLARE_IID(IQRVUserRuntime, IID_IQRVUserRuntime);

class IQRVObjectSecurity : public IDispatch {};
QRV_DECLARE_IID(IQRVObjectSecurity, IID_IQRVObjectSecurity);
class ICQRVObjectSecurity : public IUnknown {};
QRV_DECLARE_IID(ICQRVObjectSecurity, IID_ICQRVObjectSecurity);

class IQRVObjectInfo;

// Positions are 1-based.
class IQRVDependents : public IDispatch {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Item(int iIndex, IQRVObjectInfo** oppObject) = 0;
  virtual HRESULT get__NewEnum(IUnknown** oppEnum) = 0;
};
QRV_DECLARE_IID(IQRVDependents, IID_IQRVDependents);
class ICQRVDependents : public IUnknown {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) = 0;
  virtual HRESULT AddDependent(GUID* ipID, EnumQRVObjectType iType) = 0;
  virtual HRESULT GetDependent(int iIndex, GUID* opID, EnumQRVObjectType* opType) = 0;
  virtual HRESULT AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID) = 0;
  virtual HRESULT GetDependentEx(int iIndex, GUID* opID, EnumQRVObjectType* opType, GUID* opProjectID) = 0;
};
QRV_DECLARE_IID(ICQRVDependents, IID_ICQRVDependents);

class IQRVMultilingualString;
class ICQRVMultilingualString;

// Positions are 1-based; past the last comment Item answers E_INVALIDARG.
class IQRVComments : public IDispatch {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Item(int iIndex, BSTR* opText) = 0;
};
QRV_DECLARE_IID(IQRVComments, IID_IQRVComments);
// The rest of the public comments face, in slot order after Item.
class IQRVComments2 : public IQRVComments {
 public:
  virtual HRESULT Add(BSTR iText) = 0;
  virtual HRESULT Remove(int iIndex) = 0;
  virtual HRESULT get__NewEnum(IUnknown** oppEnum) = 0;
  virtual HRESULT MultilingualItem(int iIndex, IQRVMultilingualString** oppString) = 0;
  virtual HRESULT Populate(IQRVComments* ipSource) = 0;
};
QRV_DECLARE_IID(IQRVComments2, IID_IQRVComments2);
class ICQRVComments : public IUnknown {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Item(int iIndex, BSTR* opText) = 0;
  virtual HRESULT Add(BSTR iText) = 0;
  virtual HRESULT Remove(int iIndex) = 0;
  virtual HRESULT MultilingualItem(int iIndex, ICQRVMultilingualString** oppString) = 0;
  virtual HRESULT AddMultilingualComment(ICQRVMultilingualString** oppString) = 0;
  virtual HRESULT Populate(ICQRVComments* ipSource) = 0;
  virtual HRESULT CountNS(int* opCount) = 0;
  virtual HRESULT ItemNS(int iIndex, BSTR* opText) = 0;
  virtual HRESULT AddNS(BSTR iText) = 0;
  virtual HRESULT RemoveNS(int iIndex) = 0;
  virtual HRESULT ClearNS() = 0;
};
QRV_DECLARE_IID(ICQRVComments, IID_ICQRVComments);

// IQRVEmbeddedFolder, IQRVEmbeddedFolder2, ICQRVEmbeddedFolder: QRVIncludes/FolderInterfaces.h.
