#include "QRVProperty/PropertyGroupValue.h"

#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanVariant.h"
#include "QRVProperty/PropertySetNumbers.h"
#include "QRVSerialize/StreamSize.h"

namespace {
// The block of the values inside the object header's block of the same number.
constexpr uint16_t kBlockPropertyGroupValue = 58;
}  // namespace

CQRVPropertyGroupValue::CQRVPropertyGroupValue(CQRVGovernor* ipGovernor)
    : CQRVSecondClassObject(ipGovernor), mProperties(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

void CQRVPropertyGroupValue::LeanReset() noexcept {
  mInstantiated = false;
  mProperties.clear();
}

void CQRVPropertyGroupValue::LeanDestruct() {
  mInstantiated = false;
  mProperties.LeanDestruct();
}

HRESULT CQRVPropertyGroupValue::Init(EnumQRVObjectType iType) {
  mType = iType != QrvTypeReserved ? iType : getType();
  mInstantiated = false;
  return S_OK;
}

void CQRVPropertyGroupValue::Populate(HRESULT& ioResult, PopulationContext&, const CQRVPropertyGroupValue* ipSource) {
  if (ipSource == nullptr) {
    ioResult = E_INVALIDARG;
    return;
  }
  if (ipSource == this) return;
  mInstantiated = ipSource->mInstantiated;
  mType = ipSource->mType;
  const HRESULT hr = mProperties.Populate(ipSource->mProperties, GetBuffer());
  if (FAILED(hr)) ioResult = hr;
}

HRESULT CQRVPropertyGroupValue::RemoveNS(GUID*) { return E_NOTIMPL; }

HRESULT CQRVPropertyGroupValue::GetNextValue(int, int*, VARIANT*) { return E_NOTIMPL; }

// Block 58: int32 number of sets; per set its GUID, int32 number of values
// and per value int32 property id and the variant.
void CQRVPropertyGroupValue::Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  irStream.WriteBlockHeader(kBlockPropertyGroupValue);
  irStream << mProperties.PropertySetCount();
  for (const auto& lSet : mProperties.GetPropertySets()) {
    irStream << lSet.first << static_cast<int>(lSet.second->size());
    for (const auto& lValue : *lSet.second) {
      irStream << lValue.first;
      LeanVariantBase::WriteVariant(irStream, lValue.second, iFlags);
    }
  }
  irStream.FinishWriteBlock(kBlockPropertyGroupValue);
}

void CQRVPropertyGroupValue::Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  using KSerialization::ReadStreamException;
  if (irStream.ReadBlockHeader() != kBlockPropertyGroupValue) throw ReadStreamException(L"property values expected");
  mProperties.clear();
  int lSets = 0;
  irStream >> lSets;
  if (lSets < 0) throw ReadStreamException(L"negative number of property sets");
  KBase::Buffer* lpBuffer = GetBuffer();
  for (int i = 0; i < lSets; ++i) {
    GUID lSet;
    int lValues = 0;
    irStream >> lSet >> lValues;
    // The writer never writes a set without values.
    if (lValues < 1) throw ReadStreamException(L"bad number of property values");
    for (int j = 0; j < lValues; ++j) {
      int lProperty = 0;
      irStream >> lProperty;
      CComVariant lValue;
      LeanVariantBase::ReadVariant(GetGovernor(), irStream, lValue, iFlags);
      if (lValue.vt == VT_QRVTIME) {
        // A property value is a plain variant; an embedded time is not one.
        LeanVariantBase::ClearVariant(lValue);
        throw ReadStreamException(L"time object as a property value");
      }
      mProperties.insert(lSet, lProperty, true, lValue, lpBuffer);
    }
  }
  irStream.FinishReadBlock();
}

void CQRVPropertyGroupValue::Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) {
  irSize.AccumulateBlocks(1);
  irSize.AccumulateIntegers(1 + mProperties.PropertySetCount() + mProperties.size());
  irSize.AccumulateGUID(mProperties.PropertySetCount());
  for (const auto& lSet : mProperties.GetPropertySets()) {
    for (const auto& lValue : *lSet.second) LeanVariantBase::SizeVariant(irSize, lValue.second, iFlags);
  }
}

// ---------------------------------------------------------------------------
// Mobile form

namespace {

// The types whose mobile payload is empty but whose value with a zeroed
// payload is still a plain value: read back with that zero.
bool hZeroIsAValue(VARTYPE iType) {
  switch (iType) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_CY:
    case VT_DATE:
    case VT_ERROR:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

}  // namespace

void CQRVPropertyGroupValue::WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*,
                                         EnumQRVSourceFlags) {
  int lSets = 0;
  for (const auto& lSet : mProperties.GetPropertySets()) lSets += lSet.second->empty() ? 0 : 1;
  irStream << lSets;
  for (const auto& lSet : mProperties.GetPropertySets()) {
    if (lSet.second->empty()) continue;
    irStream << QRVPropertySetNumbers::LookupSystemPropertySetByID(lSet.first) << static_cast<int>(lSet.second->size());
    // The map keeps the property ids ascending.
    for (const auto& lValue : *lSet.second) {
      const VARIANT& lrValue = lValue.second;
      irStream << lValue.first << static_cast<unsigned short>(lrValue.vt);
      switch (lrValue.vt) {
        case VT_I2: irStream << lrValue.iVal; break;
        case VT_I4: irStream << static_cast<int>(lrValue.lVal); break;
        case VT_R4: irStream << lrValue.fltVal; break;
        case VT_R8: irStream << lrValue.dblVal; break;
        case VT_BSTR:
          irStream.WriteWString(lrValue.bstrVal != nullptr
                                    ? std::wstring_view(lrValue.bstrVal, SysStringLen(lrValue.bstrVal))
                                    : std::wstring_view());
          break;
        case VT_BOOL: irStream << (lrValue.boolVal == VARIANT_TRUE); break;
        case VT_I1: irStream.WriteByte(static_cast<int8_t>(lrValue.cVal)); break;
        case VT_UI1: irStream.WriteByte(static_cast<int8_t>(lrValue.bVal)); break;
        case VT_I8: irStream << static_cast<long long>(lrValue.llVal); break;
        default: break;
      }
    }
  }
}

void CQRVPropertyGroupValue::ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*,
                                        EnumQRVSourceFlags) {
  using KSerialization::ReadStreamException;
  int lSets = 0;
  irStream >> lSets;
  if (lSets < 0) throw ReadStreamException(L"negative number of property sets");
  // Without a governor (a scratch reader) the values go to the heap.
  KBase::Buffer* lpBuffer = GetGovernor() != nullptr ? GetBuffer() : nullptr;
  for (int i = 0; i < lSets; ++i) {
    int lNumber = 0;
    int lValues = 0;
    irStream >> lNumber >> lValues;
    if (lValues < 0) throw ReadStreamException(L"negative number of property values");
    GUID lSet = GUID_NULL;
    const bool lKnown = QRVPropertySetNumbers::LookupSystemPropertySetID(lNumber, lSet);
    for (int j = 0; j < lValues; ++j) {
      int lProperty = 0;
      unsigned short lType = 0;
      irStream >> lProperty >> lType;
      CComVariant lValue;
      bool lKeep = true;
      switch (lType) {
        case VT_I2: {
          short lShort = 0;
          irStream >> lShort;
          lValue = lShort;
          break;
        }
        case VT_I4: {
          int lInt = 0;
          irStream >> lInt;
          lValue = CComVariant(lInt, VT_I4);
          break;
        }
        case VT_R4: {
          float lFloat = 0;
          irStream >> lFloat;
          lValue = lFloat;
          break;
        }
        case VT_R8: {
          double lDouble = 0;
          irStream >> lDouble;
          lValue = lDouble;
          break;
        }
        case VT_BSTR: {
          std::wstring lText;
          irStream >> lText;
          lValue = lText.c_str();
          break;
        }
        case VT_BOOL: {
          bool lBool = false;
          irStream >> lBool;
          lValue.vt = VT_BOOL;
          lValue.boolVal = lBool ? VARIANT_TRUE : VARIANT_FALSE;
          break;
        }
        case VT_I1:
          lValue.vt = VT_I1;
          lValue.cVal = static_cast<char>(irStream.ReadByte());
          break;
        case VT_UI1:
          lValue.vt = VT_UI1;
          lValue.bVal = static_cast<unsigned char>(irStream.ReadByte());
          break;
        case VT_I8: {
          long long lLong = 0;
          irStream >> lLong;
          lValue.vt = VT_I8;
          lValue.llVal = lLong;
          break;
        }
        default:
          lKeep = hZeroIsAValue(lType);
          if (lKeep) lValue.vt = lType;
          break;
      }
      if (lKeep && lKnown) mProperties.insert(lSet, lProperty, true, lValue, lpBuffer);
    }
  }
}

HRESULT CQRVPropertyGroupValue::WriteDefnToArchive(CQRVWriteArchive* ipArchive) {
  return mProperties.WriteDefnToArchive(ipArchive);
}

HRESULT CQRVPropertyGroupValue::SizeDefnArchive(CQRVSizeArchive* ipArchive) {
  return mProperties.SizeDefnArchive(ipArchive);
}

HRESULT CQRVPropertyGroupValue::ReadDefnFromArchive(CQRVReadArchive* ipArchive, int iCount) {
  return mProperties.ReadDefnFromArchive(ipArchive, iCount, GetBuffer());
}

// ---------------------------------------------------------------------------
// Light XML and JSON

#include <cwchar>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KCOMShared/JSON.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "XMLDOM/XMLDOM.h"

namespace {

const HRESULT kXMLSyntaxError = static_cast<HRESULT>(0x80043038);
// Far more values than any object carries: a larger count is refused before
// anything is read for it.
constexpr int kMaxXMLValues = 65536;

// The value types that have a text form both ways.
bool hHasTextForm(VARTYPE iType) {
  switch (iType) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_BSTR:
    case VT_UI1:
    case VT_I8:
    case VT_DATE: return true;
    default: return false;
  }
}

int hTextValueCount(const CPropertiesCollection& irProperties) {
  int lCount = 0;
  for (const auto& lSet : irProperties.GetPropertySets()) {
    for (const auto& lValue : *lSet.second) {
      if (hHasTextForm(lValue.second.vt)) ++lCount;
    }
  }
  return lCount;
}

HRESULT hSetInt(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int iValue) {
  return ipContext->SetAttribute(ipNode, ipName, CComVariant(iValue));
}

// S_OK with the value; S_FALSE and 0 when missing.
HRESULT hGetInt(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int& orValue) {
  orValue = 0;
  CComVariant lValue;
  const HRESULT hr = ipContext->GetTypedAttribute(ipNode, ipName, VT_I4, &lValue);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  orValue = lValue.lVal;
  return S_OK;
}

bool hIsElement(MSXML20::IXMLDOMNode* ipNode, const wchar_t* ipTag) {
  CComBSTR lName;
  return SUCCEEDED(ipNode->get_nodeName(&lName)) && lName.m_str != nullptr && std::wcscmp(lName.m_str, ipTag) == 0;
}

void hJSONName(KBase::String& ioText, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioText += L',';
  ioText += L'"';
  ioText += ipName;
  ioText += L"\":";
}

struct hValue {
  GUID mSet = GUID_NULL;
  int mProperty = 0;
  CComVariant mValue;
};

HRESULT hReadValueXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, hValue& orValue) {
  CComVariant lSet;
  HRESULT hr = ipContext->GetAttribute(ipNode, Att_PropertySetId, &lSet);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || lSet.vt != VT_BSTR || lSet.bstrVal == nullptr || !KBase::String2Guid(lSet.bstrVal, orValue.mSet))
    return kXMLSyntaxError;
  hr = hGetInt(ipContext, ipNode, Att_PropertyID, orValue.mProperty);
  if (FAILED(hr)) return hr;
  if (hr != S_OK) return kXMLSyntaxError;
  int lType = 0;
  hr = hGetInt(ipContext, ipNode, Att_DataType, lType);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || lType < 0 || lType > 0xFFFF || !hHasTextForm(static_cast<VARTYPE>(lType))) return kXMLSyntaxError;
  hr = ipContext->GetTypedAttribute(ipNode, Att_Value, static_cast<VARTYPE>(lType), &orValue.mValue);
  if (FAILED(hr)) return hr;
  if (hr != S_OK) return kXMLSyntaxError;
  return S_OK;
}

}  // namespace

HRESULT CQRVPropertyGroupValue::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, int,
                                         const wchar_t* ipTag) const {
  if (ipContext == nullptr || ipTag == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lList;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lList.p);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = hSetInt(ipContext, lList, Att_Count, hTextValueCount(mProperties)))) return hr;
  for (const auto& lSet : mProperties.GetPropertySets()) {
    const CComVariant lSetID(KBase::Guid2String(lSet.first).c_str());
    for (const auto& lValue : *lSet.second) {
      if (!hHasTextForm(lValue.second.vt)) continue;
      CComPtr<IDispatch> lItem;
      if (FAILED(hr = ipContext->CreateChildElement(lList, Tag_Property, &lItem.p))) return hr;
      if (FAILED(hr = ipContext->SetAttribute(lItem, Att_PropertySetId, lSetID))) return hr;
      if (FAILED(hr = hSetInt(ipContext, lItem, Att_PropertyID, lValue.first))) return hr;
      if (FAILED(hr = hSetInt(ipContext, lItem, Att_DataType, lValue.second.vt))) return hr;
      if (FAILED(hr = ipContext->SetAttribute(lItem, Att_Value, lValue.second))) return hr;
    }
  }
  return S_OK;
}

HRESULT CQRVPropertyGroupValue::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*, int,
                                        const wchar_t* ipTag) {
  if (ipContext == nullptr || ipTag == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lList;
  HRESULT hr = ipContext->FindChildElement(ipNode, ipTag, &lList.p);
  if (FAILED(hr)) return hr;
  if (lList.p == nullptr) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lListNode;
  if (FAILED(lList->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lListNode.p))) ||
      lListNode.p == nullptr)
    return E_NOINTERFACE;
  int lCount = 0;
  hr = hGetInt(ipContext, lList, Att_Count, lCount);
  if (FAILED(hr)) return hr;
  // Without "cn" every entry counts, up to the bound.
  const bool lCounted = hr == S_OK;
  if (!lCounted) lCount = kMaxXMLValues;
  if (lCount < 0 || lCount > kMaxXMLValues) return kXMLSyntaxError;
  // Read aside first: a malformed value leaves the values as they were.
  std::vector<hValue> lRead;
  CComPtr<MSXML20::IXMLDOMNode> lChild;
  if (FAILED(hr = lListNode->get_firstChild(&lChild.p))) return hr;
  while (lChild.p != nullptr) {
    if (hIsElement(lChild, Tag_Property)) {
      if (static_cast<int>(lRead.size()) == lCount) return kXMLSyntaxError;
      lRead.emplace_back();
      if (FAILED(hr = hReadValueXML(ipContext, static_cast<IDispatch*>(lChild.p), lRead.back()))) return hr;
    }
    CComPtr<MSXML20::IXMLDOMNode> lNext;
    if (FAILED(hr = lChild->get_nextSibling(&lNext.p))) return hr;
    lChild = lNext;
  }
  if (lCounted && static_cast<int>(lRead.size()) != lCount) return kXMLSyntaxError;
  mProperties.clear();
  KBase::Buffer* lpBuffer = GetBuffer();
  for (const hValue& lrValue : lRead) {
    if (FAILED(hr = mProperties.insert(lrValue.mSet, lrValue.mProperty, true, lrValue.mValue, lpBuffer))) return hr;
  }
  return S_OK;
}

void CQRVPropertyGroupValue::WriteJSON(KBase::String& ioText, CQRVUserRuntime*, int, const wchar_t* ipTag,
                                       bool iFirst) const {
  KBase::String lItems;
  int lCount = 0;
  for (const auto& lSet : mProperties.GetPropertySets()) {
    const KBase::String lSetID = KBase::Guid2String(lSet.first);
    for (const auto& lValue : *lSet.second) {
      if (!hHasTextForm(lValue.second.vt)) continue;
      CComVariant lText;
      if (FAILED(VariantChangeType(&lText, &lValue.second, 0, VT_BSTR)) || lText.vt != VT_BSTR) continue;
      if (lCount++ != 0) lItems += L',';
      lItems += L'{';
      hJSONName(lItems, Att_PropertySetId, true);
      lItems += L'"';
      lItems += lSetID;
      lItems += L'"';
      hJSONName(lItems, Att_PropertyID, false);
      lItems += KBase::ToDecimalWString(lValue.first);
      hJSONName(lItems, Att_DataType, false);
      lItems += KBase::ToDecimalWString(lValue.second.vt);
      hJSONName(lItems, Att_Value, false);
      lItems += L'"';
      KCOMShared::AppendJSONEscaped(lItems, lText.bstrVal != nullptr ? lText.bstrVal : L"");
      lItems += L"\"}";
    }
  }
  hJSONName(ioText, ipTag != nullptr ? ipTag : Tag_PropertyGroupValue, iFirst);
  ioText += L'{';
  hJSONName(ioText, Att_Count, true);
  ioText += KBase::ToDecimalWString(lCount);
  hJSONName(ioText, Tag_Property, false);
  ioText += L'[';
  ioText += lItems;
  ioText += L"]}";
}
