// The faces of the small value collections of strings and ids: the string
// list, the string set and the id set (which clients see as a string set of
// id texts). Positions are 1-based; a null BSTR stands for the empty string.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

class IQRVStrings : public IDispatch {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Item(int iPosition, BSTR* opValue) = 0;
  virtual HRESULT Add(BSTR iValue) = 0;
  virtual HRESULT Remove(int iPosition) = 0;
};
QRV_DECLARE_IID(IQRVStrings, IID_IQRVStrings);
class IQRVStrings2 : public IQRVStrings {
 public:
  virtual HRESULT Clear() = 0;
};
QRV_DECLARE_IID(IQRVStrings2, IID_IQRVStrings2);
class ICQRVStrings : public IUnknown {
 public:
  virtual HRESULT CountNS(int* opCount) = 0;
  virtual HRESULT ItemNS(int iPosition, BSTR* opValue) = 0;
  virtual HRESULT AddNS(BSTR iValue) = 0;
  virtual HRESULT RemoveNS(int iPosition) = 0;
  virtual HRESULT ClearNS() = 0;
  virtual HRESULT ReserveNS(int iCount) = 0;
};
QRV_DECLARE_IID(ICQRVStrings, IID_ICQRVStrings);

class IQRVStringSet : public IDispatch {
 public:
  virtual HRESULT get__NewEnum(IUnknown** oppEnum) = 0;
  virtual HRESULT Item(int iPosition, BSTR* opValue) = 0;
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Add(BSTR iValue) = 0;
  virtual HRESULT Remove(BSTR iValue) = 0;
  virtual HRESULT Clear() = 0;
};
QRV_DECLARE_IID(IQRVStringSet, IID_IQRVStringSet);
class ICQRVStringSet : public IUnknown {
 public:
  virtual HRESULT ItemNS(int iPosition, BSTR* opValue) = 0;
  virtual HRESULT CountNS(int* opCount) = 0;
  virtual HRESULT AddNS(BSTR iValue) = 0;
  virtual HRESULT RemoveNS(BSTR iValue) = 0;
  virtual HRESULT ClearNS() = 0;
};
QRV_DECLARE_IID(ICQRVStringSet, IID_ICQRVStringSet);

class ICQRVIdSet : public IUnknown {
 public:
  virtual HRESULT ItemNS(int iPosition, GUID* opID) = 0;
  virtual HRESULT CountNS(int* opCount) = 0;
  virtual HRESULT AddNS(const GUID* ipID) = 0;
  virtual HRESULT RemoveNS(const GUID* ipID) = 0;
  virtual HRESULT ClearNS() = 0;
};
QRV_DECLARE_IID(ICQRVIdSet, IID_ICQRVIdSet);
