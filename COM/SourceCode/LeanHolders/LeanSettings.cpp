#include <new>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KCOMShared/JSON.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanFormatHolders.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

// The element's text must be freed by the holder only when it is on the heap.
void hFreeText(KBase::String* ipText) {
  if (ipText != nullptr && ipText->get_allocator().GetBuffer() == nullptr) delete ipText;
}

KBase::String* hNewText(const wchar_t* ipText, KBase::Buffer* ipBuffer) {
  return new (ipBuffer) KBase::String(ipText != nullptr ? ipText : L"", KBase::Allocator<wchar_t>(ipBuffer));
}

HRESULT hTypedAttribute(ICQRVXMLContext* ipContext, IDispatch* ipElement, const wchar_t* ipName, VARTYPE iType,
                        CComVariant& orValue) {
  orValue.Clear();
  return ipContext->GetTypedAttribute(ipElement, ipName, iType, &orValue);
}

}  // namespace

// --- LeanSetting --------------------------------------------------------------

LeanSetting::~LeanSetting() {
  if (mType == ZKT_STRING) hFreeText(mpString);
}

void LeanSetting::Clear(KBase::Buffer*) {
  if (mType == ZKT_STRING) hFreeText(mpString);
  mType = ZKT_INVALID;
  mInteger = 0;
}

void LeanSetting::Set(int iValue, KBase::Buffer* ipBuffer) {
  Clear(ipBuffer);
  mType = ZKT_INTEGER;
  mInteger = iValue;
}

void LeanSetting::Set(const wchar_t* ipValue, KBase::Buffer* ipBuffer) {
  // The new text is made first: the old one may be what is assigned.
  KBase::String* lpText = hNewText(ipValue, ipBuffer);
  Clear(ipBuffer);
  mType = ZKT_STRING;
  mpString = lpText;
}

void LeanSetting::Set(const LeanSetting& irSource, KBase::Buffer* ipBuffer) {
  if (&irSource == this) return;
  if (irSource.mType == ZKT_STRING) {
    Set(irSource.mpString->c_str(), ipBuffer);
  } else {
    Clear(ipBuffer);
    mType = irSource.mType;
    mInteger = irSource.mInteger;
  }
}

LeanSetting::operator KBase::String() const { return KBase::String(GetText()); }

const wchar_t* LeanSetting::GetText() const { return mType == ZKT_STRING ? mpString->c_str() : L""; }

HRESULT LeanSetting::GetAsVariant(VARIANT* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  VariantInit(opValue);
  if (mType == ZKT_INTEGER) {
    opValue->vt = VT_I4;
    opValue->lVal = mInteger;
  } else if (mType == ZKT_STRING) {
    BSTR lText = SysAllocString(mpString->c_str());
    if (lText == nullptr) return E_OUTOFMEMORY;
    opValue->vt = VT_BSTR;
    opValue->bstrVal = lText;
  } else if (mType == ZKT_INVALID) {
    return S_FALSE;
  }
  return S_OK;
}

HRESULT LeanSetting::GetAsBSTR(BSTR* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  *opValue = nullptr;
  CComVariant lValue;
  HRESULT hr = GetAsVariant(&lValue);
  if (FAILED(hr)) return hr;
  if (lValue.vt == VT_EMPTY) return hr;
  hr = lValue.ChangeType(VT_BSTR);
  if (FAILED(hr)) return hr;
  *opValue = lValue.bstrVal;
  lValue.vt = VT_EMPTY;
  return S_OK;
}

void LeanSetting::Write(KSerialization::WriteBlockStream& irStream) const {
  irStream << mType;
  if (mType == ZKT_INTEGER)
    irStream << mInteger;
  else if (mType == ZKT_STRING)
    irStream << mpString->c_str();
}

void LeanSetting::Read(KSerialization::ReadBlockStream& irStream, KBase::Buffer* ipBuffer) {
  int lType = ZKT_INVALID;
  irStream >> lType;
  if (lType == ZKT_INTEGER) {
    int lValue = 0;
    irStream >> lValue;
    Set(lValue, ipBuffer);
  } else if (lType == ZKT_STRING) {
    const std::wstring lText = irStream.ReadWString();
    Set(lText.c_str(), ipBuffer);
  } else {
    Clear(ipBuffer);
  }
}

void LeanSetting::Size(StreamSize& irSize) const {
  irSize.AccumulateIntegers(1);
  if (mType == ZKT_INTEGER)
    irSize.AccumulateIntegers(1);
  else if (mType == ZKT_STRING)
    irSize.AccumulateString(mpString->c_str());
}

HRESULT LeanSetting::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent) const {
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, Tag_Element, &lElement);
  if (FAILED(hr)) return hr;
  hr = ipContext->SetAttribute(lElement, Att_Type, CComVariant(mType));
  if (FAILED(hr)) return hr;
  if (mType == ZKT_INTEGER) return ipContext->SetAttribute(lElement, Att_LeanValue, CComVariant(mInteger));
  if (mType == ZKT_STRING) return ipContext->SetAttribute(lElement, Att_LeanValue, CComVariant(mpString->c_str()));
  return S_OK;
}

HRESULT LeanSetting::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                             KBase::Buffer* ipBuffer, bool iSelectChild) {
  if (ipParent == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipParent->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  if (iSelectChild) {
    HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
    if (FAILED(hr)) return hr;
    if (hr != S_OK || !lElement) return S_OK;
  } else {
    lElement = ipParent;
  }
  CComVariant lType;
  HRESULT hr = hTypedAttribute(ipContext, lElement, Att_Type, VT_I4, lType);
  if (FAILED(hr)) return hr;
  const int lCode = lType.vt == VT_I4 ? lType.lVal : ZKT_INVALID;
  CComVariant lValue;
  if (lCode == ZKT_INTEGER) {
    hr = hTypedAttribute(ipContext, lElement, Att_LeanValue, VT_I4, lValue);
    if (FAILED(hr)) return hr;
    Set(lValue.vt == VT_I4 ? static_cast<int>(lValue.lVal) : 0, ipBuffer);
  } else if (lCode == ZKT_STRING) {
    hr = hTypedAttribute(ipContext, lElement, Att_LeanValue, VT_BSTR, lValue);
    if (FAILED(hr)) return hr;
    Set(lValue.vt == VT_BSTR ? lValue.bstrVal : nullptr, ipBuffer);
  } else {
    Clear(ipBuffer);
  }
  return S_OK;
}

void LeanSetting::WriteJSON(KBase::String& ioOut) const {
  ioOut += L"{\"tp\":";
  ioOut += KBase::ToDecimalWString(mType);
  if (mType == ZKT_INTEGER) {
    ioOut += L",\"v\":";
    ioOut += KBase::ToDecimalWString(mInteger);
  } else if (mType == ZKT_STRING) {
    ioOut += L",\"v\":\"";
    KCOMShared::AppendJSONEscaped(ioOut, mpString->c_str());
    ioOut += L'"';
  }
  ioOut += L'}';
}

bool LeanSetting::operator==(const LeanSetting& irOther) const {
  if (mType != irOther.mType) return false;
  if (mType == ZKT_STRING) return *mpString == *irOther.mpString;
  return mType != ZKT_INTEGER || mInteger == irOther.mInteger;
}

// --- LeanSettings<N> -----------------------------------------------------------

namespace LeanSettingsImpl {

KBase::Buffer* BufferOf(CQRVGovernor* ipGovernor) { return ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr; }

HRESULT GetAsVariant(const LeanSetting* ipValues, int iCount, KHolder::Context* ipContext, int iIndex,
                     VARIANT* opValue) {
  if (opValue == nullptr) return E_POINTER;
  VariantInit(opValue);
  if (ipContext != nullptr) {
    HRESULT hr = ipContext->HolderContextCheckAccess(4, true, true);
    if (FAILED(hr)) return hr;
    hr = ipContext->HolderContextChecks(QrvSourceDefn);
    if (FAILED(hr)) return hr;
  }
  if (iIndex < 0 || iIndex >= iCount) return E_INVALIDARG;
  return ipValues[iIndex].GetAsVariant(opValue);
}

void Write(const LeanSetting* ipValues, int iCount, KSerialization::WriteBlockStream& irStream) {
  irStream << iCount;
  for (int i = 0; i < iCount; ++i) ipValues[i].Write(irStream);
}

void Read(LeanSetting* ipValues, int iCount, KSerialization::ReadBlockStream& irStream, KBase::Buffer* ipBuffer) {
  int lStored = 0;
  irStream >> lStored;
  for (int i = 0; i < lStored && i < iCount; ++i) ipValues[i].Read(irStream, ipBuffer);
  // Settings this class no longer has are consumed and dropped; a count
  // beyond the stream ends with the stream's read exception.
  for (int i = iCount; i < lStored; ++i) {
    LeanSetting lDropped;
    lDropped.Read(irStream, nullptr);
  }
}

void Size(const LeanSetting* ipValues, int iCount, StreamSize& irSize) {
  irSize.AccumulateIntegers(1);
  for (int i = 0; i < iCount; ++i) ipValues[i].Size(irSize);
}

HRESULT WriteXML(const LeanSetting* ipValues, int iCount, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                 const wchar_t* ipTag) {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  for (int i = 0; SUCCEEDED(hr) && i < iCount; ++i) hr = ipValues[i].WriteXML(ipContext, lElement);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT ReadXML(LeanSetting* ipValues, int iCount, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                const wchar_t* ipTag, KBase::Buffer* ipBuffer) {
  if (ipParent == nullptr) return E_NOINTERFACE;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lElement) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(lElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  hr = lNode->get_childNodes(&lChildren);
  if (FAILED(hr) || !lChildren) return E_ZKT_XML_SYNTAX_ERROR;
  LONG lLength = 0;
  hr = lChildren->get_length(&lLength);
  if (FAILED(hr)) return hr;
  for (LONG i = 0; i < lLength && i < iCount; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    if (FAILED(lChildren->get_item(i, &lChild)) || !lChild) return E_ZKT_XML_SYNTAX_ERROR;
    CComPtr<MSXML20::IXMLDOMElement> lChildElement;
    if (FAILED(lChild->QueryInterface(MSXML20::IID_IXMLDOMElement, reinterpret_cast<void**>(&lChildElement))) ||
        !lChildElement)
      return E_NOINTERFACE;
    CComBSTR lName;
    hr = lChildElement->get_tagName(&lName);
    if (FAILED(hr)) return hr;
    if (lName.m_str == nullptr || std::wcscmp(lName.m_str, Tag_Element) != 0) return E_ZKT_XML_SYNTAX_ERROR;
    hr = ipValues[i].ReadXML(ipContext, lChildElement, nullptr, ipBuffer, false);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void WriteJSON(const LeanSetting* ipValues, int iCount, KBase::String& ioOut, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
  ioOut += L'[';
  for (int i = 0; i < iCount; ++i) {
    if (i > 0) ioOut += L',';
    ipValues[i].WriteJSON(ioOut);
  }
  ioOut += L']';
}

}  // namespace LeanSettingsImpl
