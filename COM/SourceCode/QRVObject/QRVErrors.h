// The errors collection: an ordered, 1-based list of error entries that
// clients create by class id or receive, new and empty, from an object.
#pragma once

#include <vector>

#include "COM/AtlCom.h"
#include "QRVIncludes/QRVIds.h"

class IQRVErrorInfo;

class IQRVErrors : public IDispatch {
 public:
  virtual HRESULT Item(int iIndex, IQRVErrorInfo** oppInfo) = 0;
  virtual HRESULT Add(int iIndex, IQRVErrorInfo** oppInfo) = 0;
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Remove(int iIndex) = 0;
  virtual HRESULT Clear() = 0;
  virtual HRESULT get__NewEnum(IUnknown** oppEnum) = 0;
  virtual HRESULT Populate(IQRVErrors* ipSource) = 0;
};
QRV_DECLARE_IID(IQRVErrors, IID_IQRVErrors);
class IQRVErrors2 : public IQRVErrors {};
QRV_DECLARE_IID(IQRVErrors2, IID_IQRVErrors2);

class CQRVErrors : public CComObjectRootEx_NoLock<CComMultiThreadModel>,
                   public IDispatchImpl<IQRVErrors2, &IID_IQRVErrors2, &LIBID_QRVCOMMasterLib> {
 public:
  BEGIN_COM_MAP(CQRVErrors)
    COM_INTERFACE_ENTRY(IQRVErrors)
    COM_INTERFACE_ENTRY(IQRVErrors2)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVErrors2)
  END_COM_MAP()

  HRESULT Item(int iIndex, IQRVErrorInfo** oppInfo) override;
  HRESULT Add(int iIndex, IQRVErrorInfo** oppInfo) override;
  HRESULT Count(int* opCount) override;
  HRESULT Remove(int iIndex) override;
  HRESULT Clear() override;
  HRESULT get__NewEnum(IUnknown** oppEnum) override;
  HRESULT Populate(IQRVErrors* ipSource) override;
  int Count() const noexcept { return static_cast<int>(mvErrorInfos.size()); }

 private:
  std::vector<IQRVErrorInfo*> mvErrorInfos;
};
