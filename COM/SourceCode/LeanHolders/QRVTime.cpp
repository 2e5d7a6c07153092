#include "LeanHolders/QRVTime.h"

#include <charconv>
#include <new>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "KCOMShared/JSON.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVSerialize/StreamSize.h"

namespace {

constexpr unsigned short kTimeBlock = 12161;

void hAppendDouble(KBase::String& ioOut, double iValue) {
  char lBuffer[64];
  const auto lResult = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), iValue);
  for (const char* p = lBuffer; p != lResult.ptr; ++p) ioOut += static_cast<wchar_t>(*p);
}

}  // namespace

HRESULT CQRVTime::get_Name(BSTR* opName) {
  if (opName == nullptr) return E_POINTER;
  *opName = mName != nullptr ? SysAllocString(mName) : nullptr;
  return mName != nullptr && *opName == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CQRVTime::put_Name(const wchar_t* ipName) {
  BSTR lName = nullptr;
  if (ipName != nullptr && *ipName != 0 && (lName = SysAllocString(ipName)) == nullptr) return E_OUTOFMEMORY;
  SysFreeString(mName);
  mName = lName;
  return S_OK;
}

HRESULT CQRVTime::get_DateTime(DATE* opValue) {
  if (opValue == nullptr) return E_POINTER;
  *opValue = mValue;
  return S_OK;
}

HRESULT CQRVTime::put_DateTime(DATE iValue) {
  mValue = iValue;
  return S_OK;
}

HRESULT CQRVTime::get_IsGMT(VARIANT_BOOL* opValue) {
  if (opValue == nullptr) return E_POINTER;
  *opValue = mGMT ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CQRVTime::put_IsGMT(VARIANT_BOOL iValue) {
  mGMT = iValue != VARIANT_FALSE;
  return S_OK;
}

void CQRVTime::LeanReset() {
  SysFreeString(mName);
  mName = nullptr;
  mValue = 0;
  mGMT = false;
}

void CQRVTime::LeanDestruct() {
  LeanReset();
  if (mHeap) delete this;
}

HRESULT CQRVTime::PopulateDefn(IQRVTime* ipSource) {
  if (ipSource == nullptr) return E_INVALIDARG;
  if (ipSource == static_cast<IQRVTime*>(this)) return S_OK;
  LeanReset();
  CComBSTR lName;
  HRESULT hr = ipSource->get_Name(&lName);
  if (FAILED(hr)) return hr;
  DATE lValue = 0;
  if (FAILED(hr = ipSource->get_DateTime(&lValue))) return hr;
  VARIANT_BOOL lGMT = VARIANT_FALSE;
  if (FAILED(hr = ipSource->get_IsGMT(&lGMT))) return hr;
  mName = lName.Detach();
  mValue = lValue;
  mGMT = lGMT != VARIANT_FALSE;
  return S_OK;
}

void CQRVTime::Populate(HRESULT* opResult, PopulationContext*, const CQRVTime* ipSource) {
  // A time holds no references, so the context has nothing to remap.
  const HRESULT hr = PopulateDefn(const_cast<CQRVTime*>(ipSource));
  if (opResult != nullptr) *opResult = hr;
}

void CQRVTime::Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags) const {
  irStream.WriteBlockHeader(kTimeBlock);
  irStream << static_cast<const wchar_t*>(mName) << static_cast<double>(mValue) << mGMT << 0 << 0;
  irStream.FinishWriteBlock(kTimeBlock);
}

void CQRVTime::Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags) {
  LeanReset();
  if (irStream.ReadBlockHeader() != kTimeBlock) throw KSerialization::ReadStreamException(L"time block missing");
  std::wstring lName;
  double lValue = 0;
  bool lGMT = false;
  int lReserved = 0;
  irStream >> lName >> lValue >> lGMT >> lReserved >> lReserved;
  irStream.FinishReadBlock();
  if (!lName.empty() && (mName = SysAllocStringLen(lName.data(), static_cast<UINT>(lName.size()))) == nullptr)
    throw std::bad_alloc();
  mValue = lValue;
  mGMT = lGMT;
}

void CQRVTime::Size(StreamSize& irSize, EnumQRVSourceFlags) const {
  irSize.AccumulateBlocks(1);
  irSize.AccumulateString(mName);
  irSize.AccumulateDoubles(1);
  irSize.AccumulateBoolean(1);
  irSize.AccumulateIntegers(2);
}

HRESULT CQRVTime::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, EnumQRVXMLFlags,
                           const wchar_t* ipTag, IDispatch** oppNode, bool) const {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (mName != nullptr && FAILED(hr = ipContext->SetAttribute(lElement, L"n", CComVariant(mName)))) return hr;
  KBase::String lText;
  hAppendDouble(lText, mValue);
  if (FAILED(hr = ipContext->SetAttribute(lElement, L"v", CComVariant(lText.c_str())))) return hr;
  if (mGMT && FAILED(hr = ipContext->SetAttribute(lElement, L"g", CComVariant(L"1")))) return hr;
  if (oppNode != nullptr) *oppNode = lElement.Detach();
  return S_OK;
}

HRESULT CQRVTime::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, EnumQRVXMLFlags,
                          const wchar_t* ipTag, bool, bool) {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  LeanReset();
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lElement) return S_OK;
  CComVariant lName, lValue, lGMT;
  if (FAILED(hr = ipContext->GetAttribute(lElement, L"n", &lName))) return hr;
  if (FAILED(hr = ipContext->GetAttribute(lElement, L"v", &lValue))) return hr;
  if (FAILED(hr = ipContext->GetAttribute(lElement, L"g", &lGMT))) return hr;
  if (lName.vt == VT_BSTR && FAILED(hr = put_Name(lName.bstrVal))) return hr;
  if (lValue.vt != VT_EMPTY) {
    if (FAILED(hr = lValue.ChangeType(VT_R8))) return hr;
    mValue = lValue.dblVal;
  }
  mGMT = lGMT.vt != VT_EMPTY;
  return S_OK;
}

void CQRVTime::WriteJSON(KBase::String& ioOut, CQRVUserRuntime*, EnumQRVXMLFlags, const wchar_t* ipName, bool iFirst,
                         bool) const {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
  ioOut += L"{\"n\":\"";
  KCOMShared::AppendJSONEscaped(ioOut, mName);
  ioOut += L"\",\"v\":";
  hAppendDouble(ioOut, mValue);
  ioOut += L",\"g\":";
  ioOut += mGMT ? L'1' : L'0';
  ioOut += L'}';
}

CQRVTime* CreateTime(CQRVGovernor* ipGovernor) {
  KBase::Buffer* lpBuffer = ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr;
  try {
    using Made = CComObjectOwned<CQRVTime>;
    if (lpBuffer != nullptr) return new (lpBuffer->Allocate(sizeof(Made), alignof(Made))) Made();
    CQRVTime* lpTime = new Made();
    lpTime->mHeap = true;
    return lpTime;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
