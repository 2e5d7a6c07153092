// The time value a variant holder embeds (its private type 64): a named
// date-time, static or GMT. Only what the variant holders rely on: made by
// CreateTime, copied, persisted in every form, released by LeanDestruct.
#pragma once

#include "COM/AtlCom.h"
#include "COM/ComBase.h"
#include "COM/ComTypes.h"
#include "COM/Unknwn.h"
#include "KBase/String.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
struct StreamSize;
class CQRVGovernor;
class CQRVUserRuntime;
class ICQRVXMLContext;
class PopulationContext;
enum EnumQRVSourceFlags : int;
enum EnumQRVXMLFlags : int;

class IQRVTime : public IDispatch {
 public:
  virtual HRESULT get_Name(BSTR* opName) = 0;
  virtual HRESULT put_Name(const wchar_t* ipName) = 0;
  virtual HRESULT get_DateTime(DATE* opValue) = 0;
  virtual HRESULT put_DateTime(DATE iValue) = 0;
  virtual HRESULT get_IsGMT(VARIANT_BOOL* opValue) = 0;
  virtual HRESULT put_IsGMT(VARIANT_BOOL iValue) = 0;
};
QRV_DECLARE_IID(IQRVTime, IID_IQRVTime);

// It lives in the governor's buffer and the holder that made it ends it
// (LeanDestruct); it is made as CComObjectOwned<CQRVTime>, whose count never
// frees it.
class CQRVTime : public IQRVTime, public CComObjectRootEx<CComSingleThreadModel> {
 public:
  BEGIN_COM_MAP(CQRVTime)
  COM_INTERFACE_ENTRY_IID(IID_IQRVTime, IQRVTime)
  COM_INTERFACE_ENTRY_IID(IID_IDispatch, IQRVTime)
  END_COM_MAP()

  virtual ~CQRVTime() = default;
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  HRESULT get_Name(BSTR* opName) override;
  HRESULT put_Name(const wchar_t* ipName) override;
  HRESULT get_DateTime(DATE* opValue) override;
  HRESULT put_DateTime(DATE iValue) override;
  HRESULT get_IsGMT(VARIANT_BOOL* opValue) override;
  HRESULT put_IsGMT(VARIANT_BOOL iValue) override;

  // Releases what the time holds. Memory of the governor's buffer stays with
  // the buffer; a time made without a buffer frees itself here.
  void LeanDestruct();
  void LeanReset();
  HRESULT PopulateDefn(IQRVTime* ipSource);
  void Populate(HRESULT* opResult, PopulationContext* ipContext, const CQRVTime* ipSource);

  // One block (header 12161): name, date-time, GMT flag, two reserved integers.
  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) const;
  void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags);
  void Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) const;
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                   EnumQRVXMLFlags iFlags, const wchar_t* ipTag, IDispatch** oppNode, bool iFlag) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                  EnumQRVXMLFlags iFlags, const wchar_t* ipTag, bool iFlag, bool iFlag2);
  void WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipName,
                 bool iFirst, bool iFlag) const;

  BSTR mName = nullptr;
  DATE mValue = 0;
  bool mGMT = false;
  bool mHeap = false;
};

// A new time in the governor's buffer (on the heap without one), reference
// count 0; null when it cannot be made.
CQRVTime* CreateTime(CQRVGovernor* ipGovernor);
