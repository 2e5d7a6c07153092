#include "LeanHolders/LeanScalarHolders.h"

#include <cwchar>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KCOMShared/JSON.h"
#include "KGenerics/Tree.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

const int kRightRead = 4;
const int kRightWrite = 8;
const LCID kUserLocale = 1024;

// The checked getter's order: empty out, rights, empty again, state.
template <class T>
HRESULT hCheckedGet(KHolder::Context* ipContext, T* opValue, const T& irEmpty, bool iCheckAccess) {
  if (opValue == nullptr) return E_POINTER;
  *opValue = irEmpty;
  if (ipContext != nullptr && iCheckAccess) {
    HRESULT hr = ipContext->HolderContextCheckAccess(kRightRead, true, true);
    if (FAILED(hr)) return hr;
    *opValue = irEmpty;
  }
  return ipContext != nullptr ? ipContext->HolderContextChecks(QrvSourceDefn) : S_OK;
}

HRESULT hCheckedPut(KHolder::Context* ipContext, bool iCheckAccess) {
  if (ipContext == nullptr) return S_OK;
  if (iCheckAccess) {
    HRESULT hr = ipContext->HolderContextCheckAccess(kRightWrite, true, true);
    if (FAILED(hr)) return hr;
  }
  return ipContext->HolderContextChecks(QrvSourceDefn);
}

void hMakeDirty(KHolder::Context* ipContext) {
  if (ipContext != nullptr) ipContext->HolderContextMakeDirty(QrvStateDirty);
}

// A checked read of a plain value: a failure, or the value and S_OK.
template <class T, class V>
HRESULT hGetValue(KHolder::Context* ipContext, T* opValue, const T& irEmpty, bool iCheckAccess, const V& irValue) {
  HRESULT hr = hCheckedGet(ipContext, opValue, irEmpty, iCheckAccess);
  if (FAILED(hr)) return hr;
  *opValue = irValue;
  return S_OK;
}

BSTR hAllocBSTR(const KBase::String& irText) {
  return SysAllocStringLen(irText.c_str(), static_cast<UINT>(irText.size()));
}

// A checked read into a new BSTR made by iMake; S_OK once the copy exists.
template <class Make>
HRESULT hGetBSTR(KHolder::Context* ipContext, BSTR* opValue, bool iCheckAccess, Make iMake) {
  HRESULT hr = hCheckedGet(ipContext, opValue, BSTR(nullptr), iCheckAccess);
  if (FAILED(hr)) return hr;
  *opValue = iMake();
  return *opValue != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A checked write: the checks, the store, then the owner is marked dirty.
template <class Store>
HRESULT hPut(KHolder::Context* ipContext, bool iCheckAccess, Store iStore) {
  HRESULT hr = hCheckedPut(ipContext, iCheckAccess);
  if (FAILED(hr)) return hr;
  iStore();
  hMakeDirty(ipContext);
  return S_OK;
}

void hJSONName(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
}

void hJSONQuoted(KBase::String& ioOut, const wchar_t* ipName, bool iFirst, const wchar_t* ipText) {
  hJSONName(ioOut, ipName, iFirst);
  ioOut += L'"';
  ioOut += ipText;
  ioOut += L'"';
}

template <class T>
T* hAddMember(KGenerics::Node* ipNode, int iKey, KGenerics::NodeType iType) {
  if (ipNode == nullptr) return nullptr;
  return static_cast<T*>(ipNode->AddMember(iKey, iType, 0, 0));
}

template <class T>
T* hGetMember(KGenerics::Map* ipMap, int iKey, KGenerics::NodeType iType) {
  if (ipMap == nullptr) return nullptr;
  KGenerics::Node* lpNode = ipMap->GetMember(iKey);
  return lpNode != nullptr && lpNode->GetNodeType() == iType ? static_cast<T*>(lpNode) : nullptr;
}

// Reads the attribute through the context; S_FALSE when it is missing.
HRESULT hReadAttribute(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, CComVariant& orValue) {
  if (ipContext == nullptr || ipNode == nullptr) return E_INVALIDARG;
  orValue.Clear();
  return ipContext->GetAttribute(ipNode, ipName, &orValue);
}

// Hands a present attribute to iConvert; a missing one leaves the value as it is.
template <class Convert>
HRESULT hReadPresent(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, Convert iConvert) {
  CComVariant lValue;
  HRESULT hr = hReadAttribute(ipContext, ipNode, ipName, lValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  return iConvert(lValue);
}

HRESULT hWriteAttribute(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName,
                        const VARIANT& irValue) {
  if (ipContext == nullptr || ipNode == nullptr) return E_INVALIDARG;
  return ipContext->SetAttribute(ipNode, ipName, irValue);
}

// The double's text in the user's locale; false when the conversion fails.
bool hDoubleText(double iValue, CComVariant& orText) {
  CComVariant lValue(iValue);
  orText.Clear();
  return SUCCEEDED(VariantChangeTypeEx(&orText, &lValue, kUserLocale, 0, VT_BSTR));
}

}  // namespace

// --- LeanInteger -------------------------------------------------------------------

void LeanInteger::Write(KSerialization::WriteBlockStream& irStream, int) const { irStream << mValue; }
void LeanInteger::Read(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, int) { irStream >> mValue; }
void LeanInteger::Size(StreamSize& irSize, int) const { irSize.AccumulateIntegers(1); }

void LeanInteger::WriteTree(KGenerics::Node* ipNode, int iKey) const {
  if (auto* lp = hAddMember<KGenerics::Integer>(ipNode, iKey, KGenerics::NODE_INTEGER)) lp->Set(mValue);
}

void LeanInteger::ReadTree(KGenerics::Map* ipMap, int iKey, int) {
  if (auto* lp = hGetMember<KGenerics::Integer>(ipMap, iKey, KGenerics::NODE_INTEGER)) mValue = lp->Get();
}

HRESULT LeanInteger::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const {
  return hWriteAttribute(ipContext, ipNode, ipName, CComVariant(mValue));
}

HRESULT LeanInteger::ReadXML(CQRVGovernor*, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) {
  return hReadPresent(ipContext, ipNode, ipName, [&](CComVariant& irValue) -> HRESULT {
    HRESULT hr = irValue.ChangeType(VT_I4);
    if (FAILED(hr)) return hr;
    mValue = irValue.lVal;
    return S_OK;
  });
}

void LeanInteger::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  hJSONName(ioOut, ipName, iFirst);
  ioOut += KBase::ToDecimalWString(mValue);
}

HRESULT LeanInteger::get_Value(KHolder::Context* ipContext, int* opValue) const {
  return hGetValue(ipContext, opValue, int(0), true, mValue);
}
HRESULT LeanInteger::get_ValueNS(KHolder::Context* ipContext, int* opValue) const {
  return hGetValue(ipContext, opValue, int(0), false, mValue);
}
HRESULT LeanInteger::put_Value(KHolder::Context* ipContext, int iValue) {
  return hPut(ipContext, true, [&] { mValue = iValue; });
}
HRESULT LeanInteger::put_ValueNS(KHolder::Context* ipContext, int iValue) {
  return hPut(ipContext, false, [&] { mValue = iValue; });
}

// --- LeanBoolean -----------------------------------------------------------------

void LeanBoolean::Write(KSerialization::WriteBlockStream& irStream, int) const { irStream << mValue; }
void LeanBoolean::Read(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, int) { irStream >> mValue; }
void LeanBoolean::Size(StreamSize& irSize, int) const { irSize.AccumulateBoolean(1); }

void LeanBoolean::WriteTree(KGenerics::Node* ipNode, int iKey) const {
  if (auto* lp = hAddMember<KGenerics::Boolean>(ipNode, iKey, KGenerics::NODE_BOOLEAN)) lp->Set(mValue);
}

void LeanBoolean::ReadTree(KGenerics::Map* ipMap, int iKey, bool iDefault) {
  mValue = iDefault;
  if (auto* lp = hGetMember<KGenerics::Boolean>(ipMap, iKey, KGenerics::NODE_BOOLEAN)) mValue = lp->Get();
}

HRESULT LeanBoolean::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const {
  return hWriteAttribute(ipContext, ipNode, ipName, CComVariant(mValue));
}

HRESULT LeanBoolean::ReadXML(CQRVGovernor*, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) {
  CComVariant lValue;
  if (ipContext == nullptr || ipNode == nullptr) return E_INVALIDARG;
  // Whatever the read answers, an empty value converts to false.
  hReadAttribute(ipContext, ipNode, ipName, lValue);
  HRESULT hr = lValue.ChangeType(VT_BOOL);
  if (FAILED(hr)) return hr;
  mValue = lValue.boolVal != 0;
  return S_OK;
}

void LeanBoolean::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  hJSONName(ioOut, ipName, iFirst);
  ioOut += mValue ? L'1' : L'0';
}

HRESULT LeanBoolean::get_Value(KHolder::Context* ipContext, bool* opValue) const {
  return hGetValue(ipContext, opValue, bool(false), true, mValue);
}
HRESULT LeanBoolean::get_ValueNS(KHolder::Context* ipContext, bool* opValue) const {
  return hGetValue(ipContext, opValue, bool(false), false, mValue);
}
HRESULT LeanBoolean::put_Value(KHolder::Context* ipContext, bool iValue) {
  return hPut(ipContext, true, [&] { mValue = iValue; });
}
HRESULT LeanBoolean::put_ValueNS(KHolder::Context* ipContext, bool iValue) {
  return hPut(ipContext, false, [&] { mValue = iValue; });
}
HRESULT LeanBoolean::get_Value(KHolder::Context* ipContext, VARIANT_BOOL* opValue) const {
  return hGetValue(ipContext, opValue, VARIANT_BOOL(VARIANT_FALSE), true, GetVB());
}
HRESULT LeanBoolean::get_ValueNS(KHolder::Context* ipContext, VARIANT_BOOL* opValue) const {
  return hGetValue(ipContext, opValue, VARIANT_BOOL(VARIANT_FALSE), false, GetVB());
}
HRESULT LeanBoolean::put_Value(KHolder::Context* ipContext, VARIANT_BOOL iValue) {
  return put_Value(ipContext, iValue != 0);
}
HRESULT LeanBoolean::put_ValueNS(KHolder::Context* ipContext, VARIANT_BOOL iValue) {
  return put_ValueNS(ipContext, iValue != 0);
}

// --- LeanDouble ------------------------------------------------------------------

void LeanDouble::Write(KSerialization::WriteBlockStream& irStream, int) const { irStream << mValue; }
void LeanDouble::Read(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, int) { irStream >> mValue; }
void LeanDouble::Size(StreamSize& irSize, int) const { irSize.AccumulateDoubles(1); }

HRESULT LeanDouble::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const {
  CComVariant lText;
  if (!hDoubleText(mValue, lText)) lText = mValue;
  return hWriteAttribute(ipContext, ipNode, ipName, lText);
}

HRESULT LeanDouble::ReadXML(CQRVGovernor*, ICQRVXMLContext*, IDispatch* ipNode, const wchar_t* ipName) {
  if (ipNode == nullptr) return E_INVALIDARG;
  CComPtr<MSXML20::IXMLDOMElement> lElement;
  if (FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&lElement))) ||
      !lElement)
    return E_NOINTERFACE;
  CComVariant lValue;
  HRESULT hr = lElement->getAttribute(ipName, &lValue);
  if (FAILED(hr)) return hr;
  // A missing attribute leaves the value as it is.
  if (hr == S_FALSE) return S_OK;
  CComVariant lDouble;
  hr = VariantChangeTypeEx(&lDouble, &lValue, kUserLocale, 0, VT_R8);
  if (FAILED(hr)) return hr;
  mValue = lDouble.dblVal;
  return S_OK;
}

void LeanDouble::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  CComVariant lText;
  wchar_t lBuffer[64];
  const wchar_t* lpText = lBuffer;
  if (hDoubleText(mValue, lText) && lText.bstrVal != nullptr)
    lpText = lText.bstrVal;
  else
    std::swprintf(lBuffer, 64, L"%.17g", mValue);
  hJSONQuoted(ioOut, ipName, iFirst, lpText);
}

HRESULT LeanDouble::get_Value(KHolder::Context* ipContext, double* opValue) const {
  return hGetValue(ipContext, opValue, double(0.0), true, mValue);
}
HRESULT LeanDouble::get_ValueNS(KHolder::Context* ipContext, double* opValue) const {
  return hGetValue(ipContext, opValue, double(0.0), false, mValue);
}
HRESULT LeanDouble::put_Value(KHolder::Context* ipContext, double iValue) {
  return hPut(ipContext, true, [&] { mValue = iValue; });
}
HRESULT LeanDouble::put_ValueNS(KHolder::Context* ipContext, double iValue) {
  return hPut(ipContext, false, [&] { mValue = iValue; });
}

// --- LeanString ------------------------------------------------------------------

LeanString::LeanString(const wchar_t* ipText, KBase::Buffer* ipBuffer) : LeanString(ipBuffer) { Set(ipText); }

LeanString::LeanString(CQRVGovernor* ipGovernor)
    : LeanString(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

void LeanString::Write(KSerialization::WriteBlockStream& irStream, int) const { irStream << mValue.c_str(); }

void LeanString::Read(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, int) {
  std::wstring lText = irStream.ReadWString();
  mValue.assign(lText.c_str(), lText.size());
}

void LeanString::Size(StreamSize& irSize, int) const { irSize.AccumulateString(mValue.c_str()); }

void LeanString::WriteTree(KGenerics::Node* ipNode, int iKey) const {
  if (auto* lp = hAddMember<KGenerics::String>(ipNode, iKey, KGenerics::NODE_STRING)) lp->Set(mValue.c_str());
}

void LeanString::ReadTree(KGenerics::Map* ipMap, int iKey) {
  if (auto* lp = hGetMember<KGenerics::String>(ipMap, iKey, KGenerics::NODE_STRING)) Set(lp->Get());
}

HRESULT LeanString::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const {
  CComVariant lValue;
  lValue.vt = VT_BSTR;
  lValue.bstrVal = hAllocBSTR(mValue);
  if (lValue.bstrVal == nullptr) {
    lValue.vt = VT_ERROR;
    lValue.scode = E_OUTOFMEMORY;
  }
  return hWriteAttribute(ipContext, ipNode, ipName, lValue);
}

HRESULT LeanString::ReadXML(CQRVGovernor*, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) {
  // No text, the attribute missing included, is the empty string.
  CComVariant lValue;
  HRESULT hr = hReadAttribute(ipContext, ipNode, ipName, lValue);
  if (FAILED(hr)) return hr;
  Set(hr == S_OK && lValue.vt == VT_BSTR ? lValue.bstrVal : nullptr);
  return S_OK;
}

HRESULT LeanString::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, CQRVUserRuntime*,
                            int) {
  if (ipContext == nullptr) return E_INVALIDARG;
  return ReadXML(nullptr, ipContext, ipNode, ipName);
}

void LeanString::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  bool lChanged = false;
  wchar_t* lpEscaped = nullptr;
  HRESULT hr = KCOMShared::CheckValue(mValue.c_str(), lChanged, lpEscaped, KCOMShared::XMLEscapeModeNodeText, true);
  hJSONQuoted(ioOut, ipName, iFirst,
              SUCCEEDED(hr) && lChanged && lpEscaped != nullptr ? lpEscaped : mValue.c_str());
  delete[] lpEscaped;
}

HRESULT LeanString::get_Value(KHolder::Context* ipContext, BSTR* opValue) const {
  return hGetBSTR(ipContext, opValue, true, [&] { return hAllocBSTR(mValue); });
}
HRESULT LeanString::get_ValueNS(KHolder::Context* ipContext, BSTR* opValue) const {
  return hGetBSTR(ipContext, opValue, false, [&] { return hAllocBSTR(mValue); });
}
HRESULT LeanString::put_Value(KHolder::Context* ipContext, BSTR iValue) {
  return hPut(ipContext, true, [&] { Set(iValue); });
}
HRESULT LeanString::put_ValueNS(KHolder::Context* ipContext, BSTR iValue) {
  return hPut(ipContext, false, [&] { Set(iValue); });
}

// --- LeanId ------------------------------------------------------------------------

void LeanId::Write(KSerialization::WriteBlockStream& irStream, int) const { irStream << mValue; }
void LeanId::Read(CQRVGovernor*, KSerialization::ReadBlockStream& irStream, int) { irStream >> mValue; }
void LeanId::Size(StreamSize& irSize, int) const { irSize.AccumulateGUID(1); }

void LeanId::WriteTree(KGenerics::Node* ipNode, int iKey) const {
  if (auto* lp = hAddMember<KGenerics::Guid>(ipNode, iKey, KGenerics::NODE_GUID)) lp->Set(mValue);
}

void LeanId::ReadTree(KGenerics::Map* ipMap, int iKey) {
  mValue = GUID_NULL;
  if (auto* lp = hGetMember<KGenerics::Guid>(ipMap, iKey, KGenerics::NODE_GUID)) mValue = lp->Get();
}

HRESULT LeanId::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) const {
  return hWriteAttribute(ipContext, ipNode, ipName, CComVariant(KBase::Guid2String(mValue).c_str()));
}

HRESULT LeanId::ReadXML(CQRVGovernor*, ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName) {
  return hReadPresent(ipContext, ipNode, ipName, [&](CComVariant& irValue) -> HRESULT {
    GUID lID;
    if (irValue.vt != VT_BSTR || !KBase::String2Guid(irValue.bstrVal, lID)) return E_ZKT_XML_SYNTAX_ERROR;
    mValue = lID;
    return S_OK;
  });
}

void LeanId::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  hJSONQuoted(ioOut, ipName, iFirst, KBase::Guid2String(mValue).c_str());
}

HRESULT LeanId::get_Value(KHolder::Context* ipContext, QRV_ID* opValue) const {
  return hGetValue(ipContext, opValue, QRV_ID(GUID_NULL), true, mValue);
}
HRESULT LeanId::get_ValueNS(KHolder::Context* ipContext, QRV_ID* opValue) const {
  return hGetValue(ipContext, opValue, QRV_ID(GUID_NULL), false, mValue);
}
HRESULT LeanId::put_Value(KHolder::Context* ipContext, const QRV_ID* ipValue) {
  if (ipValue == nullptr) return E_POINTER;
  return hPut(ipContext, true, [&] { mValue = *ipValue; });
}
HRESULT LeanId::put_ValueNS(KHolder::Context* ipContext, const QRV_ID* ipValue) {
  if (ipValue == nullptr) return E_POINTER;
  return hPut(ipContext, false, [&] { mValue = *ipValue; });
}
HRESULT LeanId::get_Value(KHolder::Context* ipContext, BSTR* opValue) const {
  return hGetBSTR(ipContext, opValue, true, [&] { return SysAllocString(KBase::Guid2String(mValue).c_str()); });
}
HRESULT LeanId::get_ValueNS(KHolder::Context* ipContext, BSTR* opValue) const {
  return hGetBSTR(ipContext, opValue, false, [&] { return SysAllocString(KBase::Guid2String(mValue).c_str()); });
}
HRESULT LeanId::put_Value(KHolder::Context* ipContext, BSTR iValue) {
  // Text that is no id is refused before anything is asked of the owner.
  GUID lID;
  if (!KBase::String2Guid(iValue, lID)) return E_INVALIDARG;
  return put_Value(ipContext, &lID);
}
HRESULT LeanId::put_ValueNS(KHolder::Context* ipContext, BSTR iValue) {
  GUID lID;
  if (!KBase::String2Guid(iValue, lID)) return E_INVALIDARG;
  return put_ValueNS(ipContext, &lID);
}

bool LeanId::operator<(const LeanId& irOther) const { return KBase::CompareGUID(mValue, irOther.mValue) < 0; }

void LeanString::CreateVectorItem(LeanString*& orItem, KBase::Buffer* ipBuffer) {
  orItem = new (ipBuffer) LeanString(ipBuffer);
}

void LeanString::CreateVectorItem(LeanString*& orItem, const MemberType& irValue, KBase::Buffer* ipBuffer) {
  orItem = new (ipBuffer) LeanString(irValue, ipBuffer);
}

void LeanString::DeleteVectorItem(LeanString*& ioItem, KBase::Buffer* ipBuffer) {
  // Items from a buffer go with the buffer.
  if (ipBuffer != nullptr || ioItem == nullptr) return;
  ioItem->mValue.clear();
  delete ioItem;
  ioItem = nullptr;
}

HRESULT LeanString::GetAsMember(MemberType* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  *opValue = nullptr;
  if (mValue.empty()) return S_OK;
  *opValue = hAllocBSTR(mValue);
  return *opValue != nullptr ? S_OK : E_OUTOFMEMORY;
}
