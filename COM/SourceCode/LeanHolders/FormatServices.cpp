#include "LeanHolders/FormatServices.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "COM/Atl.h"
#include "KBase/Conversions.h"
#include "KCOMShared/JSON.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

// --- CQRVFormatPropertyValues ------------------------------------------------------

void CQRVFormatPropertyValues::Set(int iProperty, const wchar_t* ipValue) {
  if (ipValue == nullptr)
    mValues.erase(iProperty);
  else
    mValues[iProperty] = ipValue;
}

const wchar_t* CQRVFormatPropertyValues::Get(int iProperty) const {
  auto lIt = mValues.find(iProperty);
  return lIt != mValues.end() ? lIt->second.c_str() : nullptr;
}

void CQRVFormatPropertyValues::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << Count();
  for (const auto& lr : mValues) irStream << lr.first << lr.second;
}

void CQRVFormatPropertyValues::Read(KSerialization::ReadBlockStream& irStream, int, int iCount) {
  mValues.clear();
  // A count beyond the stream ends with the stream's read exception.
  for (int i = 0; i < iCount; ++i) {
    int lProperty = 0;
    irStream >> lProperty;
    mValues[lProperty] = irStream.ReadWString();
  }
}

void CQRVFormatPropertyValues::Size(StreamSize& irSize, int) const {
  irSize.AccumulateIntegers(1 + Count());
  for (const auto& lr : mValues) irSize.AccumulateString(lr.second.c_str());
}

HRESULT CQRVFormatPropertyValues::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag) const {
  if (ipContext == nullptr || ipNode == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipNode, ipTag, &lElement);
  for (auto lIt = mValues.begin(); SUCCEEDED(hr) && lIt != mValues.end(); ++lIt) {
    CComPtr<IDispatch> lEntry;
    hr = ipContext->CreateChildElement(lElement, Tag_Element, &lEntry);
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lEntry, Att_LeanKey, CComVariant(lIt->first));
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lEntry, Att_LeanValue, CComVariant(lIt->second.c_str()));
  }
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVFormatPropertyValues::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag) {
  if (ipContext == nullptr || ipNode == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->FindChildElement(ipNode, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lElement) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(lElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  if (FAILED(lNode->get_childNodes(&lChildren)) || !lChildren) return E_ZKT_XML_SYNTAX_ERROR;
  LONG lLength = 0;
  hr = lChildren->get_length(&lLength);
  if (FAILED(hr)) return hr;
  mValues.clear();
  for (LONG i = 0; i < lLength; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    if (FAILED(lChildren->get_item(i, &lChild)) || !lChild) return E_ZKT_XML_SYNTAX_ERROR;
    CComVariant lKey, lValue;
    hr = ipContext->GetTypedAttribute(lChild, Att_LeanKey, VT_I4, &lKey);
    if (FAILED(hr)) return hr;
    hr = ipContext->GetTypedAttribute(lChild, Att_LeanValue, VT_BSTR, &lValue);
    if (FAILED(hr)) return hr;
    if (lKey.vt != VT_I4) return E_ZKT_XML_SYNTAX_ERROR;
    mValues[lKey.lVal] = lValue.vt == VT_BSTR && lValue.bstrVal != nullptr ? lValue.bstrVal : L"";
  }
  return S_OK;
}

namespace LeanFormatJSON {

// Writes `"name":[{"k":K,"v":V},...]`; each holder renders its own value text
// (quoted string, number), so only that part differs between them.
void WriteKeyedArray(KBase::String& ioOut, const wchar_t* ipName, bool iFirst,
                     const std::vector<std::pair<int, KBase::String>>& irEntries) {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
  ioOut += L'[';
  bool lFirst = true;
  for (const auto& lr : irEntries) {
    if (!lFirst) ioOut += L',';
    lFirst = false;
    ioOut += L"{\"k\":";
    ioOut += KBase::ToDecimalWString(lr.first);
    ioOut += L",\"v\":";
    ioOut += lr.second;
    ioOut += L'}';
  }
  ioOut += L']';
}

}  // namespace LeanFormatJSON

void CQRVFormatPropertyValues::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  std::vector<std::pair<int, KBase::String>> lEntries;
  lEntries.reserve(mValues.size());
  for (const auto& lr : mValues) {
    KBase::String lText(1, L'"');
    KCOMShared::AppendJSONEscaped(lText, lr.second.c_str());
    lText += L'"';
    lEntries.emplace_back(lr.first, std::move(lText));
  }
  LeanFormatJSON::WriteKeyedArray(ioOut, ipName, iFirst, lEntries);
}

// --- CQRVLightFormat -------------------------------------------------------------------

HRESULT CQRVLightFormat::get_FormatID(QRV_ID* opID) {
  if (opID == nullptr) return E_POINTER;
  *opID = mID;
  return S_OK;
}

HRESULT CQRVLightFormat::CopyAssignedPropertiesTo(CQRVFormatPropertyValues* opValues) {
  if (opValues == nullptr) return E_POINTER;
  for (const auto& lr : mValues.mValues) opValues->mValues[lr.first] = lr.second;
  return S_OK;
}

HRESULT CQRVLightFormat::CopyAssignedPropertiesTo(ICQRVPropertyGroupValue* ipTarget, void*) {
  if (ipTarget == nullptr) return E_POINTER;
  for (const auto& lr : mValues.mValues) {
    HRESULT hr = ipTarget->SetAssignedItem(lr.first, lr.second.c_str());
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVLightFormat::CopyAssignedPropertiesFrom(ICQRVFormat* ipFormat) {
  if (ipFormat == nullptr) return E_INVALIDARG;
  return ipFormat->CopyAssignedPropertiesTo(&mValues);
}
