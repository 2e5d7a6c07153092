// The public automation face of an object reference. Declared here until the
// shared COM headers carry it; the populate adapter and the reference key
// need only this much of it.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVIncludes/ids/CoreIds.h"

// Subtypes are defined with the object model; only the name is needed here.
enum EnumQRVSubTypes : int;

class IQRVObjectReference : public IDispatch {
 public:
  virtual HRESULT get_ID(BSTR* opID) = 0;
  virtual HRESULT put_ID(BSTR iID) = 0;
  virtual HRESULT get_Type(EnumQRVObjectType* opType) = 0;
  virtual HRESULT put_Type(EnumQRVObjectType iType) = 0;
  virtual HRESULT get_ProjectID(BSTR* opProjectID) = 0;
  virtual HRESULT put_ProjectID(BSTR iProjectID) = 0;
  virtual HRESULT get_ContainerID(BSTR* opContainerID) = 0;
  virtual HRESULT put_ContainerID(BSTR iContainerID) = 0;
  virtual HRESULT get_ContainerType(EnumQRVObjectType* opType) = 0;
  virtual HRESULT put_ContainerType(EnumQRVObjectType iType) = 0;
  virtual HRESULT get_Qualities(EnumQRVReferenceQualities* opQualities) = 0;
  virtual HRESULT put_Qualities(EnumQRVReferenceQualities iQualities) = 0;
  virtual HRESULT get_Name(BSTR* opName) = 0;
  virtual HRESULT put_Name(BSTR iName) = 0;
  virtual HRESULT get_SubType(EnumQRVSubTypes* opSubType) = 0;
  virtual HRESULT put_SubType(EnumQRVSubTypes iSubType) = 0;
};
QRV_DECLARE_IID(IQRVObjectReference, IID_IQRVObjectReference);
