// The errors collection: an ordered, 1-based list of error entries (code,
// description, the object concerned) that clients create by class id or
// receive, new and empty, from an object. Both classes also travel in the
// block stream and through the COM faces of the block streams.
#pragma once

#include <vector>

#include "COM/AtlBase.h"
#include "COM/AtlCom.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/ids/LibraryIds.h"

class ICQRVReadBlockStream;
class ICQRVWriteBlockStream;
class IQRVObjectReference;
struct StreamSize;
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization

class IQRVErrorInfo : public IDispatch {
 public:
  virtual HRESULT get_ErrorCode(int* opCode) = 0;
  virtual HRESULT put_ErrorCode(int iCode) = 0;
  virtual HRESULT get_Description(BSTR* opDescription) = 0;
  virtual HRESULT put_Description(BSTR iDescription) = 0;
};
QRV_DECLARE_IID(IQRVErrorInfo, IID_IQRVErrorInfo);
class IQRVErrorInfo2 : public IQRVErrorInfo {
 public:
  virtual HRESULT get_ObjectReference(IQRVObjectReference** oppReference) = 0;
  virtual HRESULT put_ObjectReference(IQRVObjectReference* ipReference) = 0;
  virtual HRESULT Populate(IQRVErrorInfo* ipSource) = 0;
};
QRV_DECLARE_IID(IQRVErrorInfo2, IID_IQRVErrorInfo2);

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

class CQRVErrorInfo : public CComObjectRootEx_NoLock<CComMultiThreadModel>,
                      public IDispatchImpl<IQRVErrorInfo2, &IID_IQRVErrorInfo2, &LIBID_QRVCOMMasterLib> {
 public:
  BEGIN_COM_MAP(CQRVErrorInfo)
    COM_INTERFACE_ENTRY2(IQRVErrorInfo, IQRVErrorInfo2)
    COM_INTERFACE_ENTRY(IQRVErrorInfo2)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVErrorInfo2)
  END_COM_MAP()

  HRESULT get_ErrorCode(int* opCode) override;
  HRESULT put_ErrorCode(int iCode) override;
  HRESULT get_Description(BSTR* opDescription) override;
  HRESULT put_Description(BSTR iDescription) override;
  HRESULT get_ObjectReference(IQRVObjectReference** oppReference) override;
  HRESULT put_ObjectReference(IQRVObjectReference* ipReference) override;
  HRESULT Populate(IQRVErrorInfo* ipSource) override;

  HRESULT InterfaceSupportsErrorInfo(const IID& irIID);
  void LeanClear();

  // Block stream: int32 code, wide-string description, the reference key.
  void Write(KSerialization::WriteBlockStream& irStream) const;
  void Read(KSerialization::ReadBlockStream& irStream);
  void Size(StreamSize& irSize) const;
  // The same fields through the COM faces; the first failure is answered and
  // a failed read changes nothing.
  HRESULT WriteToStream(ICQRVWriteBlockStream* ipStream);
  HRESULT ReadFromStream(ICQRVReadBlockStream* ipStream);

  const KCOMShared::CQRVReferenceKey& GetObjectReferenceKey() const noexcept { return mObjectReferenceKey; }

 private:
  CComBSTR mErrorDescription;
  int mErrorCode = 0;
  KCOMShared::CQRVReferenceKey mObjectReferenceKey;
};

class CQRVErrors : public CComObjectRootEx_NoLock<CComMultiThreadModel>,
                   public CComCoClass<CQRVErrors, &CLSID_QRVErrors>,
                   public IDispatchImpl<IQRVErrors2, &IID_IQRVErrors2, &LIBID_QRVCOMMasterLib> {
 public:
  BEGIN_COM_MAP(CQRVErrors)
    COM_INTERFACE_ENTRY2(IQRVErrors, IQRVErrors2)
    COM_INTERFACE_ENTRY(IQRVErrors2)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVErrors2)
  END_COM_MAP()

  CQRVErrors() = default;
  CQRVErrors(const CQRVErrors&) = delete;
  CQRVErrors& operator=(const CQRVErrors&) = delete;
  // The entries go with the collection.
  void FinalRelease() { LeanClear(); }

  HRESULT Item(int iIndex, IQRVErrorInfo** oppInfo) override;
  HRESULT Add(int iIndex, IQRVErrorInfo** oppInfo) override;
  HRESULT Count(int* opCount) override;
  HRESULT Remove(int iIndex) override;
  HRESULT Clear() override;
  HRESULT get__NewEnum(IUnknown** oppEnum) override;
  HRESULT Populate(IQRVErrors* ipSource) override;
  virtual int Count() { return static_cast<int>(mvErrorInfos.size()); }
  // COM faces of the block streams: the count as a long, then every entry.
  virtual HRESULT WriteToStream(ICQRVWriteBlockStream* ipStream);
  virtual HRESULT ReadFromStream(ICQRVReadBlockStream* ipStream);

  HRESULT InterfaceSupportsErrorInfo(const IID& irIID);
  void LeanClear();

  // Block stream: int32 count, then every entry. Stream failures are thrown;
  // a failed read keeps the entries read before the failure.
  void Write(KSerialization::WriteBlockStream& irStream) const;
  void Read(KSerialization::ReadBlockStream& irStream);
  void Size(StreamSize& irSize) const;

 private:
  std::vector<CQRVErrorInfo*> mvErrorInfos;
};
