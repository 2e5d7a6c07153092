#include "LeanHolders/LeanVariant.h"

#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KCOMShared/BigDecimal.h"
#include "KCOMShared/JSON.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanBytes.h"
#include "LeanHolders/QRVTime.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/IQRVBigDecimal.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

using KSerialization::ReadBlockStream;
using KSerialization::ReadStreamException;
using KSerialization::WriteBlockStream;

namespace {

constexpr int kNoArray = static_cast<int>(0x80000000u);
// Nested variant arrays inside variant arrays: deeper input is refused.
constexpr int kMaxNesting = 32;
// Dimensions of an array read from outside.
constexpr int kMaxDims = 32;

const wchar_t kAttType[] = L"vt";
const wchar_t kAttValue[] = L"vv";
const wchar_t kAttDims[] = L"vds";
const wchar_t kTagDims[] = L"vd";
const wchar_t kTagElement[] = L"e";
const wchar_t kAttLower[] = L"vdl";
const wchar_t kAttUpper[] = L"vdu";
const wchar_t kTagNested[] = L"v";
const wchar_t kTagTime[] = L"time";

bool hCarriedElement(VARTYPE iType) {
  switch (iType) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_DATE: case VT_BSTR:
    case VT_ERROR: case VT_BOOL: case VT_VARIANT: case VT_UI1:
      return true;
    default:
      return false;
  }
}

// A shallow, non-owning view of a value with its by-reference level removed.
VARIANT hView(const VARIANT& irValue) {
  VARIANT lView;
  std::memset(&lView, 0, sizeof(lView));
  lView.vt = static_cast<VARTYPE>(irValue.vt & ~VT_BYREF);
  if ((irValue.vt & VT_BYREF) == 0) {
    lView = irValue;
    return lView;
  }
  if (irValue.byref == nullptr) return lView;
  if (lView.vt & VT_ARRAY) {
    lView.parray = *irValue.pparray;
    return lView;
  }
  switch (lView.vt) {
    case VT_I2: case VT_BOOL: lView.iVal = *irValue.piVal; break;
    case VT_I4: case VT_ERROR: lView.lVal = *irValue.plVal; break;
    case VT_R4: lView.fltVal = *irValue.pfltVal; break;
    case VT_R8: case VT_DATE: lView.dblVal = *irValue.pdblVal; break;
    case VT_BSTR: lView.bstrVal = *irValue.pbstrVal; break;
    case VT_DISPATCH: case VT_UNKNOWN: lView.punkVal = *irValue.ppunkVal; break;
    case VT_UI1: lView.bVal = *irValue.pbVal; break;
    case VT_I8: lView.llVal = *irValue.pllVal; break;
    default: break;
  }
  return lView;
}

unsigned long long hElementCount(SAFEARRAY* ipArray) {
  unsigned long long lCount = 1;
  for (unsigned int i = 0; i < ipArray->cDims; ++i) lCount *= ipArray->rgsabound[i].cElements;
  return lCount;
}

// Bounds of dimension iDim (1-based).
void hBounds(SAFEARRAY* ipArray, unsigned int iDim, LONG& orLower, LONG& orUpper) {
  orLower = 0;
  orUpper = -1;
  SafeArrayGetLBound(ipArray, iDim, &orLower);
  SafeArrayGetUBound(ipArray, iDim, &orUpper);
}

// Access to an array's data for the life of the guard.
class ArrayData {
 public:
  explicit ArrayData(SAFEARRAY* ipArray) : mpArray(ipArray) {
    if (FAILED(SafeArrayAccessData(mpArray, &mpData))) mpData = nullptr;
  }
  ~ArrayData() {
    if (mpData != nullptr) SafeArrayUnaccessData(mpArray);
  }
  ArrayData(const ArrayData&) = delete;
  ArrayData& operator=(const ArrayData&) = delete;
  template <class T>
  T* As() const { return static_cast<T*>(mpData); }

 private:
  SAFEARRAY* mpArray;
  void* mpData = nullptr;
};

// Invariant text of a number: the shortest that reads back to the same value,
// never a decimal comma.
std::wstring hNumberText(double iValue) {
  char lBuffer[64];
  const auto lResult = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), iValue);
  return std::wstring(lBuffer, lResult.ptr);
}
std::wstring hNumberText(float iValue) {
  char lBuffer[64];
  const auto lResult = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), iValue);
  return std::wstring(lBuffer, lResult.ptr);
}

// Types whose zero value is a value (no pointer behind it).
bool hPointerless(VARTYPE iType) {
  return iType <= VT_I8 && iType != VT_BSTR && iType != VT_DISPATCH && iType != VT_UNKNOWN && iType != VT_VARIANT &&
         iType != 15;
}

// The string value of a VT_DISPATCH/VT_UNKNOWN value when it is a big decimal
// (orIsBigDecimal); null for another object, a null pointer or no value.
HRESULT hBigDecimalText(IUnknown* ipObject, CComBSTR& orText, bool& orIsBigDecimal) {
  orText.Empty();
  orIsBigDecimal = false;
  if (ipObject == nullptr) return S_OK;
  CComPtr<IQRVBigDecimal> lDecimal;
  if (FAILED(ipObject->QueryInterface(IID_IQRVBigDecimal, reinterpret_cast<void**>(&lDecimal))) || !lDecimal)
    return S_OK;
  orIsBigDecimal = true;
  return lDecimal->get_StringValue(&orText);
}

// A big decimal made from its persisted text, with one reference; null when
// the text is no number (an empty one included).
IUnknown* hMakeBigDecimal(const wchar_t* ipText) {
  IQRVBigDecimal* lpDecimal = nullptr;
  if (FAILED(KCOMShared::CreateBigDecimal(ipText, &lpDecimal))) return nullptr;
  return lpDecimal;
}

// --- Block form -------------------------------------------------------------

void hWriteElements(WriteBlockStream& irStream, VARTYPE iType, const ArrayData& irData, unsigned long long iCount,
                    EnumQRVSourceFlags iFlags) {
  switch (iType) {
    case VT_I2: case VT_BOOL:
      for (unsigned long long i = 0; i < iCount; ++i) irStream << irData.As<short>()[i];
      break;
    case VT_I4: case VT_ERROR:
      for (unsigned long long i = 0; i < iCount; ++i) irStream << static_cast<int>(irData.As<LONG>()[i]);
      break;
    case VT_R4:
      for (unsigned long long i = 0; i < iCount; ++i) irStream << irData.As<float>()[i];
      break;
    case VT_R8: case VT_DATE:
      for (unsigned long long i = 0; i < iCount; ++i) irStream << irData.As<double>()[i];
      break;
    case VT_BSTR:
      for (unsigned long long i = 0; i < iCount; ++i) irStream << static_cast<const wchar_t*>(irData.As<BSTR>()[i]);
      break;
    case VT_UI1:
      if (iCount > 0) irStream.WriteRaw(irData.As<unsigned char>(), iCount);
      break;
    case VT_VARIANT:
      for (unsigned long long i = 0; i < iCount; ++i)
        LeanVariantBase::WriteVariant(irStream, irData.As<VARIANT>()[i], iFlags);
      break;
    default:
      break;
  }
}

void hWriteArray(WriteBlockStream& irStream, VARTYPE iElement, SAFEARRAY* ipArray, EnumQRVSourceFlags iFlags) {
  if (!hCarriedElement(iElement)) return;
  if (ipArray == nullptr || ipArray->cDims == 0) {
    irStream << kNoArray;
    return;
  }
  const unsigned int lDims = ipArray->cDims;
  LONG lLower = 0, lUpper = -1;
  hBounds(ipArray, 1, lLower, lUpper);
  ArrayData lData(ipArray);
  const unsigned long long lCount = hElementCount(ipArray);
  if (lCount > 0 && lData.As<void>() == nullptr) return;
  // The short and two-dimensional forms begin with a lower bound, which the
  // reader takes for a dimension count when it is negative: such arrays go
  // into the dimension list.
  if (lDims == 1 && iElement == VT_UI1 && lLower >= 0) {
    irStream << static_cast<int>(lLower) << static_cast<int>(lUpper);
  } else if (lDims == 1 && (iElement == VT_I4 || iElement == VT_R8) && lLower == 0 && lUpper >= 0) {
    // The short form has no lower bound: only zero-based arrays fit it. An
    // empty one would write -1, which reads as a dimension count.
    irStream << static_cast<int>(lUpper);
  } else if (lDims == 2 && iElement == VT_VARIANT && lLower >= 0) {
    LONG lLower2 = 0, lUpper2 = -1;
    hBounds(ipArray, 2, lLower2, lUpper2);
    irStream << static_cast<int>(lLower) << static_cast<int>(lUpper) << static_cast<int>(lLower2)
             << static_cast<int>(lUpper2);
  } else {
    irStream << -static_cast<int>(lDims);
    for (unsigned int d = 1; d <= lDims; ++d) {
      LONG lL = 0, lU = -1;
      hBounds(ipArray, d, lL, lU);
      irStream << static_cast<int>(lL) << static_cast<int>(lU);
    }
  }
  hWriteElements(irStream, iElement, lData, lCount, iFlags);
}

std::size_t hRoom(const ReadBlockStream& irStream) { return irStream.GetSize() - irStream.GetPosition(); }

// Reads the elements of a fresh array; each takes at least one byte of the
// stream, so a count beyond the stream is refused before anything is made.
void hReadElements(CQRVGovernor* ipGovernor, ReadBlockStream& irStream, VARTYPE iElement, SAFEARRAY* ipArray,
                   unsigned long long iCount, EnumQRVSourceFlags iFlags, int iDepth);

void hReadVariantAt(CQRVGovernor* ipGovernor, ReadBlockStream& irStream, VARIANT& irValue, EnumQRVSourceFlags iFlags,
                    int iDepth);

SAFEARRAY* hCreateArray(VARTYPE iElement, const std::vector<SAFEARRAYBOUND>& irBounds) {
  // SAFEARRAYBOUND lists dimension 1 first here; SafeArrayCreate takes them in that order.
  return SafeArrayCreate(iElement, static_cast<UINT>(irBounds.size()),
                         const_cast<SAFEARRAYBOUND*>(irBounds.data()));
}

void hReadArray(CQRVGovernor* ipGovernor, ReadBlockStream& irStream, VARIANT& irValue, VARTYPE iTag,
                EnumQRVSourceFlags iFlags, int iDepth) {
  const VARTYPE lElement = static_cast<VARTYPE>(iTag & ~VT_ARRAY);
  if (!hCarriedElement(lElement)) {
    irValue.vt = iTag;
    irValue.parray = nullptr;
    return;
  }
  int lFirst = 0;
  irStream >> lFirst;
  std::vector<std::pair<long long, long long>> lBounds;  // (lower, upper) of dimensions 1..n
  if (lFirst == kNoArray) {
    irValue.vt = iTag;
    irValue.parray = nullptr;
    return;
  }
  if (lFirst >= 0) {
    if (lElement == VT_VARIANT) {
      int lU1 = 0, lL2 = 0, lU2 = 0;
      irStream >> lU1 >> lL2 >> lU2;
      lBounds = {{lFirst, lU1}, {lL2, lU2}};
    } else if (lElement == VT_UI1) {
      int lUpper = 0;
      irStream >> lUpper;
      lBounds = {{lFirst, lUpper}};
    } else if (lElement == VT_I4 || lElement == VT_R8) {
      lBounds = {{0, lFirst}};
    } else {
      throw ReadStreamException(L"variant array without its dimension list");
    }
  } else {
    const int lDims = -lFirst;
    if (lDims > kMaxDims) throw ReadStreamException(L"variant array with too many dimensions");
    for (int d = 0; d < lDims; ++d) {
      int lL = 0, lU = 0;
      irStream >> lL >> lU;
      lBounds.emplace_back(lL, lU);
    }
  }
  std::vector<SAFEARRAYBOUND> lArrayBounds;
  unsigned long long lCount = 1;
  for (const auto& [lL, lU] : lBounds) {
    const long long lExtent = lU - lL + 1;
    if (lExtent < 0) throw ReadStreamException(L"variant array with negative extent");
    lCount *= static_cast<unsigned long long>(lExtent);
    if (lCount > hRoom(irStream)) throw ReadStreamException(L"variant array longer than its stream");
    lArrayBounds.push_back({static_cast<ULONG>(lExtent), static_cast<LONG>(lL)});
  }
  SAFEARRAY* lpArray = hCreateArray(lElement, lArrayBounds);
  if (lpArray == nullptr) throw std::bad_alloc();
  irValue.vt = iTag;
  irValue.parray = lpArray;
  hReadElements(ipGovernor, irStream, lElement, lpArray, lCount, iFlags, iDepth);
}

void hReadElements(CQRVGovernor* ipGovernor, ReadBlockStream& irStream, VARTYPE iElement, SAFEARRAY* ipArray,
                   unsigned long long iCount, EnumQRVSourceFlags iFlags, int iDepth) {
  if (iCount == 0) return;
  ArrayData lData(ipArray);
  if (lData.As<void>() == nullptr) throw std::bad_alloc();
  switch (iElement) {
    case VT_I2: case VT_BOOL:
      for (unsigned long long i = 0; i < iCount; ++i) irStream >> lData.As<short>()[i];
      break;
    case VT_I4: case VT_ERROR:
      for (unsigned long long i = 0; i < iCount; ++i) {
        int lValue = 0;
        irStream >> lValue;
        lData.As<LONG>()[i] = lValue;
      }
      break;
    case VT_R4:
      for (unsigned long long i = 0; i < iCount; ++i) irStream >> lData.As<float>()[i];
      break;
    case VT_R8: case VT_DATE:
      for (unsigned long long i = 0; i < iCount; ++i) irStream >> lData.As<double>()[i];
      break;
    case VT_BSTR:
      for (unsigned long long i = 0; i < iCount; ++i) {
        std::wstring lText;
        irStream >> lText;
        BSTR lValue = SysAllocStringLen(lText.data(), static_cast<UINT>(lText.size()));
        if (lValue == nullptr) throw std::bad_alloc();
        lData.As<BSTR>()[i] = lValue;
      }
      break;
    case VT_UI1:
      if (irStream.ReadRaw(lData.As<unsigned char>(), iCount) != iCount)
        throw ReadStreamException(L"byte array longer than its block");
      break;
    case VT_VARIANT:
      for (unsigned long long i = 0; i < iCount; ++i)
        hReadVariantAt(ipGovernor, irStream, lData.As<VARIANT>()[i], iFlags, iDepth + 1);
      break;
    default:
      break;
  }
}

void hReadVariantAt(CQRVGovernor* ipGovernor, ReadBlockStream& irStream, VARIANT& irValue, EnumQRVSourceFlags iFlags,
                    int iDepth) {
  if (iDepth > kMaxNesting) throw ReadStreamException(L"variants nested too deep");
  unsigned short lTag = 0;
  irStream >> lTag;
  const VARTYPE lType = lTag;
  if (lType & VT_ARRAY) {
    if (lType & VT_BYREF) throw ReadStreamException(L"by-reference variant in a stream");
    hReadArray(ipGovernor, irStream, irValue, lType, iFlags, iDepth);
    return;
  }
  switch (lType) {
    case VT_I2: case VT_BOOL: irStream >> irValue.iVal; break;
    case VT_I4: case VT_ERROR: {
      int lValue = 0;
      irStream >> lValue;
      irValue.lVal = lValue;
      break;
    }
    case VT_R4: irStream >> irValue.fltVal; break;
    case VT_R8: case VT_DATE: irStream >> irValue.dblVal; break;
    case VT_UI1: irValue.bVal = static_cast<BYTE>(irStream.ReadByte()); break;
    case VT_I8: {
      long long lValue = 0;
      irStream >> lValue;
      irValue.llVal = lValue;
      break;
    }
    case VT_BSTR: {
      std::wstring lText;
      irStream >> lText;
      BSTR lValue = SysAllocStringLen(lText.data(), static_cast<UINT>(lText.size()));
      if (lValue == nullptr) throw std::bad_alloc();
      irValue.bstrVal = lValue;
      break;
    }
    case VT_DISPATCH: case VT_UNKNOWN: {
      std::wstring lText;
      irStream >> lText;
      irValue.punkVal = hMakeBigDecimal(lText.c_str());
      break;
    }
    case VT_QRVTIME: {
      CQRVTime* lpTime = CreateTime(ipGovernor);
      if (lpTime == nullptr) throw std::bad_alloc();
      try {
        lpTime->Read(irStream, iFlags);
      } catch (...) {
        lpTime->LeanDestruct();
        throw;
      }
      irValue.byref = lpTime;
      break;
    }
    default:
      if (lType & VT_BYREF) throw ReadStreamException(L"by-reference variant in a stream");
      // Types without a value in this form read as their type alone; one
      // that would need a pointer to be a value reads as empty.
      if (!hPointerless(lType)) return;
      break;
  }
  irValue.vt = lType;
}

// --- XML ----------------------------------------------------------------------

HRESULT hSetText(ICQRVXMLContext* ipContext, IDispatch* ipElement, const wchar_t* ipName, const std::wstring& irText) {
  CComVariant lValue(irText.c_str());
  return ipContext->SetAttribute(ipElement, ipName, lValue);
}

// The text of one array element, as VariantChangeType to VT_BSTR gives it,
// with numbers in their invariant form.
HRESULT hElementText(VARTYPE iElement, const ArrayData& irData, unsigned long long i, std::wstring& orText) {
  switch (iElement) {
    case VT_I2: case VT_BOOL: orText = std::to_wstring(irData.As<short>()[i]); return S_OK;
    case VT_I4: case VT_ERROR: orText = std::to_wstring(irData.As<LONG>()[i]); return S_OK;
    case VT_R4: orText = hNumberText(irData.As<float>()[i]); return S_OK;
    case VT_R8: case VT_DATE: orText = hNumberText(irData.As<double>()[i]); return S_OK;
    case VT_BSTR: {
      const BSTR lValue = irData.As<BSTR>()[i];
      orText = lValue != nullptr ? std::wstring(lValue, SysStringLen(lValue)) : std::wstring();
      return S_OK;
    }
    default: return E_INVALIDARG;
  }
}

HRESULT hChildElements(IDispatch* ipNode, std::vector<CComPtr<MSXML20::IXMLDOMNode>>& orChildren) {
  orChildren.clear();
  if (ipNode == nullptr) return S_OK;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNodeList> lList;
  if (FAILED(lNode->get_childNodes(&lList)) || !lList) return E_ZKT_XML_SYNTAX_ERROR;
  LONG lLength = 0;
  HRESULT hr = lList->get_length(&lLength);
  if (FAILED(hr)) return hr;
  for (LONG i = 0; i < lLength; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    hr = lList->get_item(i, &lChild);
    if (FAILED(hr)) return hr;
    MSXML20::DOMNodeType lType = MSXML20::NODE_INVALID;
    if (!lChild || FAILED(lChild->get_nodeType(&lType)) || lType != MSXML20::NODE_ELEMENT) return E_NOINTERFACE;
    CComBSTR lName;
    hr = lChild->get_nodeName(&lName);
    if (FAILED(hr)) return hr;
    if (lName.m_str == nullptr || std::wcscmp(lName.m_str, kTagElement) != 0) return E_ZKT_XML_SYNTAX_ERROR;
    orChildren.push_back(lChild);
  }
  return S_OK;
}

HRESULT hReadIntAttribute(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipName, int& orValue) {
  CComVariant lValue;
  HRESULT hr = ipContext->GetAttribute(ipNode, ipName, &lValue);
  if (FAILED(hr)) return hr;
  hr = VariantChangeType(&lValue, &lValue, 0, VT_I4);
  if (FAILED(hr)) return hr;
  orValue = lValue.lVal;
  return S_OK;
}

HRESULT hReadXMLAt(CQRVGovernor* ipGovernor, VARIANT& irValue, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                   CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipTag, int iDepth);

HRESULT hReadXMLArray(CQRVGovernor* ipGovernor, VARIANT& irValue, ICQRVXMLContext* ipContext, IDispatch* ipElement,
                      CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, VARTYPE iType, int iDepth) {
  const VARTYPE lElement = static_cast<VARTYPE>(iType & ~VT_ARRAY);
  int lDims = 0;
  HRESULT hr = hReadIntAttribute(ipContext, ipElement, kAttDims, lDims);
  if (FAILED(hr)) return hr;
  irValue.vt = iType;
  irValue.parray = nullptr;
  if (lDims == 0) return S_OK;
  if (lDims < 0 || lDims > kMaxDims) return E_ZKT_XML_SYNTAX_ERROR;
  CComPtr<IDispatch> lDimsNode;
  hr = ipContext->FindChildElement(ipElement, kTagDims, &lDimsNode);
  if (FAILED(hr)) return hr;
  std::vector<CComPtr<MSXML20::IXMLDOMNode>> lDimNodes;
  if (lDimsNode && FAILED(hr = hChildElements(lDimsNode, lDimNodes))) return hr;
  if (static_cast<int>(lDimNodes.size()) < lDims) return E_ZKT_XML_SYNTAX_ERROR;
  std::vector<SAFEARRAYBOUND> lBounds;
  unsigned long long lCount = 1;
  for (int d = 0; d < lDims; ++d) {
    int lL = 0, lU = 0;
    if (FAILED(hr = hReadIntAttribute(ipContext, lDimNodes[d], kAttLower, lL))) return hr;
    if (FAILED(hr = hReadIntAttribute(ipContext, lDimNodes[d], kAttUpper, lU))) return hr;
    const long long lExtent = static_cast<long long>(lU) - lL + 1;
    if (lExtent < 0) return E_ZKT_XML_SYNTAX_ERROR;
    lCount *= static_cast<unsigned long long>(lExtent);
    // No array element exists without its "e" (or its base64 byte): a count
    // beyond any document is refused before memory is taken for it.
    if (lCount > 0x10000000ull) return E_ZKT_XML_SYNTAX_ERROR;
    lBounds.push_back({static_cast<ULONG>(lExtent), static_cast<LONG>(lL)});
  }
  CComPtr<IDispatch> lValuesNode;
  hr = ipContext->FindChildElement(ipElement, kAttValue, &lValuesNode);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lValuesNode) return E_NOINTERFACE;
  if (lElement == VT_UI1) {
    CComPtr<MSXML20::IXMLDOMNode> lNode;
    if (FAILED(lValuesNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
      return E_NOINTERFACE;
    CComBSTR lText;
    if (FAILED(hr = lNode->get_text(&lText))) return hr;
    return LeanHolders::BinaryVariantFromBase64String(lText.m_str, irValue);
  }
  std::vector<CComPtr<MSXML20::IXMLDOMNode>> lItems;
  if (FAILED(hr = hChildElements(lValuesNode, lItems))) return hr;
  if (lItems.size() < lCount) return E_ZKT_XML_SYNTAX_ERROR;
  SAFEARRAY* lpArray = hCreateArray(lElement, lBounds);
  if (lpArray == nullptr) return S_OK;
  irValue.parray = lpArray;
  if (lCount == 0) return S_OK;
  ArrayData lData(lpArray);
  if (lData.As<void>() == nullptr) return E_OUTOFMEMORY;
  for (unsigned long long i = 0; i < lCount; ++i) {
    if (lElement == VT_VARIANT) {
      hr = hReadXMLAt(ipGovernor, lData.As<VARIANT>()[i], ipContext, lItems[i], ipRuntime, iFlags, kTagNested,
                      iDepth + 1);
      if (FAILED(hr)) return hr;
      continue;
    }
    CComBSTR lText;
    if (FAILED(hr = lItems[i]->get_text(&lText))) return hr;
    CComVariant lSource(lText.m_str != nullptr ? lText.m_str : L"");
    CComVariant lConverted;
    // Dates are written as their number.
    const VARTYPE lTarget = lElement == VT_ERROR ? static_cast<VARTYPE>(VT_I4) : lElement == VT_DATE ? static_cast<VARTYPE>(VT_R8) : lElement;
    if (FAILED(hr = VariantChangeType(&lConverted, &lSource, 0, lTarget))) return hr;
    switch (lElement) {
      case VT_I2: lData.As<short>()[i] = lConverted.iVal; break;
      case VT_BOOL: lData.As<short>()[i] = lConverted.boolVal; break;
      case VT_I4: case VT_ERROR: lData.As<LONG>()[i] = lConverted.lVal; break;
      case VT_R4: lData.As<float>()[i] = lConverted.fltVal; break;
      case VT_R8: case VT_DATE: lData.As<double>()[i] = lConverted.dblVal; break;
      case VT_BSTR:
        lData.As<BSTR>()[i] = lConverted.bstrVal;
        lConverted.vt = VT_EMPTY;
        break;
      default: break;
    }
  }
  return S_OK;
}

HRESULT hReadXMLScalar(CQRVGovernor* ipGovernor, VARIANT& irValue, ICQRVXMLContext* ipContext, IDispatch* ipElement,
                       CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, VARTYPE iType) {
  HRESULT hr = S_OK;
  switch (iType) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_DATE: case VT_BOOL: case VT_I8:
    case VT_BSTR: case VT_ERROR: case VT_UI1: {
      CComVariant lValue;
      if (FAILED(hr = ipContext->GetAttribute(ipElement, kAttValue, &lValue))) return hr;
      if (iType == VT_UI1) {
        if (FAILED(hr = lValue.ChangeType(VT_BSTR))) return hr;
        // One character per byte: the character is the byte.
        const wchar_t lChar = lValue.bstrVal != nullptr ? lValue.bstrVal[0] : 0;
        if (static_cast<unsigned int>(lChar) > 0xFF) return E_ZKT_XML_SYNTAX_ERROR;
        irValue.bVal = static_cast<BYTE>(lChar);
        irValue.vt = VT_UI1;
        return S_OK;
      }
      const VARTYPE lTarget = iType == VT_ERROR ? static_cast<VARTYPE>(VT_I4) : iType;
      CComVariant lConverted;
      if (FAILED(hr = VariantChangeType(&lConverted, &lValue, 0, lTarget))) return hr;
      std::memcpy(&irValue, &lConverted, sizeof(VARIANT));
      lConverted.vt = VT_EMPTY;
      irValue.vt = iType;
      return S_OK;
    }
    case VT_DISPATCH: case VT_UNKNOWN: {
      // No "vv" (another object was written) leaves a null value.
      CComVariant lValue;
      if (FAILED(hr = ipContext->GetAttribute(ipElement, kAttValue, &lValue))) return hr;
      irValue.punkVal = lValue.vt == VT_BSTR ? hMakeBigDecimal(lValue.bstrVal) : nullptr;
      irValue.vt = iType;
      return S_OK;
    }
    case VT_QRVTIME: {
      CQRVTime* lpTime = CreateTime(ipGovernor);
      if (lpTime == nullptr) return E_OUTOFMEMORY;
      hr = lpTime->ReadXML(ipContext, ipElement, ipRuntime, iFlags, kTagTime, false, false);
      if (FAILED(hr)) {
        lpTime->LeanDestruct();
        return hr;
      }
      irValue.byref = lpTime;
      irValue.vt = VT_QRVTIME;
      return S_OK;
    }
    default:
      // Other types come back as their type alone; pointer types among them
      // would point nowhere, so they read as empty.
      if (iType & VT_BYREF) return E_ZKT_XML_SYNTAX_ERROR;
      irValue.vt = (iType == VT_EMPTY || iType == VT_NULL || iType == VT_CY) ? iType : static_cast<VARTYPE>(VT_EMPTY);
      return S_OK;
  }
}

HRESULT hReadXMLAt(CQRVGovernor* ipGovernor, VARIANT& irValue, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                   CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipTag, int iDepth) {
  if (ipParent == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipParent->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  if (ipContext == nullptr) return E_INVALIDARG;
  if (iDepth > kMaxNesting) return E_ZKT_XML_SYNTAX_ERROR;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lElement) return S_OK;
  int lType = 0;
  if (FAILED(hr = hReadIntAttribute(ipContext, lElement, kAttType, lType))) return hr;
  if (lType < 0 || lType > 0xFFFF) return E_ZKT_XML_SYNTAX_ERROR;
  const VARTYPE lVT = static_cast<VARTYPE>(lType);
  if (lVT & VT_ARRAY) {
    if ((lVT & VT_BYREF) || !hCarriedElement(static_cast<VARTYPE>(lVT & ~VT_ARRAY))) {
      irValue.vt = (lVT & VT_BYREF) ? static_cast<VARTYPE>(VT_EMPTY) : lVT;
      irValue.parray = nullptr;
      return (lVT & VT_BYREF) ? E_ZKT_XML_SYNTAX_ERROR : S_OK;
    }
    hr = hReadXMLArray(ipGovernor, irValue, ipContext, lElement, ipRuntime, iFlags, lVT, iDepth);
  } else {
    hr = hReadXMLScalar(ipGovernor, irValue, ipContext, lElement, ipRuntime, iFlags, lVT);
  }
  if (FAILED(hr)) LeanVariantBase::ClearVariant(irValue);
  return hr;
}

// --- JSON ---------------------------------------------------------------------

void hAppendQuoted(KBase::String& ioOut, const wchar_t* ipText) {
  ioOut += L'"';
  if (ipText != nullptr) KCOMShared::AppendJSONEscaped(ioOut, ipText);
  ioOut += L'"';
}

}  // namespace

// --- Base64 of a byte-array variant --------------------------------------------

namespace LeanHolders {

// Layout: the dimension count, then per dimension (1 first) its lower bound
// and element count, 32-bit little-endian each, then the bytes.
HRESULT BinaryVariantToBase64String(const VARIANT& irValue, KBase::String& orText) {
  orText.clear();
  const VARIANT lView = hView(irValue);
  if (lView.vt != (VT_ARRAY | VT_UI1)) return E_INVALIDARG;
  SAFEARRAY* lpArray = lView.parray;
  std::vector<unsigned char> lBytes;
  auto lPut = [&lBytes](uint32_t iValue) {
    for (int i = 0; i < 4; ++i) lBytes.push_back(static_cast<unsigned char>(iValue >> (8 * i)));
  };
  const unsigned int lDims = lpArray != nullptr ? lpArray->cDims : 0;
  lPut(lDims);
  for (unsigned int d = 1; d <= lDims; ++d) {
    LONG lL = 0, lU = -1;
    hBounds(lpArray, d, lL, lU);
    lPut(static_cast<uint32_t>(lL));
    lPut(static_cast<uint32_t>(static_cast<long long>(lU) - lL + 1));
  }
  if (lDims > 0) {
    const unsigned long long lCount = hElementCount(lpArray);
    ArrayData lData(lpArray);
    if (lCount > 0 && lData.As<void>() == nullptr) return E_UNEXPECTED;
    if (lCount > 0) lBytes.insert(lBytes.end(), lData.As<unsigned char>(), lData.As<unsigned char>() + lCount);
  }
  BytesToBase64(lBytes.data(), static_cast<unsigned int>(lBytes.size()), orText);
  return S_OK;
}

HRESULT BinaryVariantFromBase64String(const wchar_t* ipText, VARIANT& irValue) {
  std::vector<unsigned char> lBytes;
  if (ipText == nullptr || !BytesFromBase64(ipText, lBytes)) return E_ZKT_XML_SYNTAX_ERROR;
  std::size_t lAt = 0;
  auto lGet = [&](uint32_t& orValue) {
    if (lBytes.size() - lAt < 4) return false;
    orValue = 0;
    for (int i = 0; i < 4; ++i) orValue |= static_cast<uint32_t>(lBytes[lAt + i]) << (8 * i);
    lAt += 4;
    return true;
  };
  uint32_t lDims = 0;
  if (!lGet(lDims) || lDims > static_cast<uint32_t>(kMaxDims)) return E_ZKT_XML_SYNTAX_ERROR;
  std::vector<SAFEARRAYBOUND> lBounds;
  unsigned long long lCount = 1;
  for (uint32_t d = 0; d < lDims; ++d) {
    uint32_t lL = 0, lN = 0;
    if (!lGet(lL) || !lGet(lN)) return E_ZKT_XML_SYNTAX_ERROR;
    lCount *= lN;
    if (lCount > lBytes.size()) return E_ZKT_XML_SYNTAX_ERROR;
    lBounds.push_back({lN, static_cast<LONG>(lL)});
  }
  if (lDims > 0 && lBytes.size() - lAt != lCount) return E_ZKT_XML_SYNTAX_ERROR;
  LeanVariantBase::ClearVariant(irValue);
  irValue.vt = VT_ARRAY | VT_UI1;
  irValue.parray = nullptr;
  if (lDims == 0) return S_OK;
  SAFEARRAY* lpArray = hCreateArray(VT_UI1, lBounds);
  if (lpArray == nullptr) return E_OUTOFMEMORY;
  irValue.parray = lpArray;
  if (lCount > 0) {
    ArrayData lData(lpArray);
    if (lData.As<void>() == nullptr) return E_OUTOFMEMORY;
    std::memcpy(lData.As<unsigned char>(), lBytes.data() + lAt, lCount);
  }
  return S_OK;
}

}  // namespace LeanHolders

// --- LeanVariantBase -------------------------------------------------------------

LeanVariantBase::LeanVariantBase() { std::memset(static_cast<VARIANT*>(this), 0, sizeof(VARIANT)); }

HRESULT LeanVariantBase::ClearVariant(VARIANT& irValue) {
  if (irValue.vt == VT_QRVTIME) {
    // A mobile read or a failed creation can leave the type without a time.
    if (irValue.byref != nullptr) static_cast<CQRVTime*>(irValue.byref)->LeanDestruct();
    irValue.byref = nullptr;
    irValue.vt = VT_EMPTY;
    return S_OK;
  }
  return VariantClear(&irValue);
}

HRESULT LeanVariantBase::Clear() { return ClearVariant(*this); }

namespace {

// The time behind a VT_DISPATCH or VT_UNKNOWN source, with a reference; null
// when the source is no time.
CComPtr<IQRVTime> hSourceTime(const VARIANT& irSource) {
  CComPtr<IQRVTime> lTime;
  if ((irSource.vt == VT_DISPATCH || irSource.vt == VT_UNKNOWN) && irSource.punkVal != nullptr)
    irSource.punkVal->QueryInterface(IID_IQRVTime, reinterpret_cast<void**>(&lTime));
  return lTime;
}

}  // namespace

HRESULT LeanVariantBase::SetValue(CQRVGovernor* ipGovernor, const VARIANT* ipSource) {
  Clear();
  if (ipSource == nullptr) return S_OK;
  CComPtr<IQRVTime> lSourceTime = hSourceTime(*ipSource);
  if (lSourceTime) {
    CQRVTime* lpTime = CreateTime(ipGovernor);
    if (lpTime == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = lpTime->PopulateDefn(lSourceTime);
    if (FAILED(hr)) {
      lpTime->LeanDestruct();
      return hr;
    }
    byref = lpTime;
    vt = VT_QRVTIME;
    return S_OK;
  }
  if (ipSource->vt == VT_QRVTIME) return InternalPopulate(ipSource, ipGovernor, nullptr);
  return VariantCopy(this, ipSource);
}

HRESULT LeanVariantBase::InternalPopulate(const VARIANT* ipSource, CQRVGovernor* ipGovernor,
                                          PopulationContext* ipContext) {
  HRESULT hr = Clear();
  if (FAILED(hr)) return hr;
  if (ipSource == nullptr) return S_OK;
  if (ipSource->vt != VT_QRVTIME) return VariantCopy(this, ipSource);
  const CQRVTime* lpSource = static_cast<const CQRVTime*>(ipSource->byref);
  if (ipGovernor == nullptr || lpSource == nullptr) return S_OK;
  CQRVTime* lpTime = CreateTime(ipGovernor);
  if (lpTime == nullptr) return E_OUTOFMEMORY;
  if (ipContext != nullptr) {
    HRESULT lIgnored = S_OK;
    lpTime->Populate(&lIgnored, ipContext, lpSource);
  } else if (FAILED(hr = lpTime->PopulateDefn(const_cast<CQRVTime*>(lpSource)))) {
    lpTime->LeanDestruct();
    return hr;
  }
  byref = lpTime;
  vt = VT_QRVTIME;
  return S_OK;
}

HRESULT LeanVariantBase::GetValue(VARIANT* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  VariantInit(opValue);
  if (vt == VT_QRVTIME) {
    if (byref == nullptr) return S_OK;
    opValue->pdispVal = static_cast<IQRVTime*>(static_cast<CQRVTime*>(byref));
    opValue->pdispVal->AddRef();
    opValue->vt = VT_DISPATCH;
    return S_OK;
  }
  return VariantCopy(opValue, this);
}

HRESULT LeanVariantBase::ChangeType(LCID iLocale, USHORT iFlags, VARTYPE iType) {
  if (vt == VT_QRVTIME) return DISP_E_TYPEMISMATCH;
  return VariantChangeTypeEx(this, this, iLocale, iFlags, iType);
}

HRESULT LeanVariantBase::ChangeType(VARTYPE iType, const VARIANT* ipSource) {
  if (ipSource == nullptr) return E_POINTER;
  if (ipSource->vt == VT_QRVTIME) return DISP_E_TYPEMISMATCH;
  VARIANT lResult;
  std::memset(&lResult, 0, sizeof(lResult));
  const HRESULT hr = VariantChangeType(&lResult, ipSource, 0, iType);
  if (FAILED(hr)) return hr;
  Clear();
  std::memcpy(static_cast<VARIANT*>(this), &lResult, sizeof(VARIANT));
  return S_OK;
}

void LeanVariantBase::Write(WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) const {
  WriteVariant(irStream, *this, iFlags);
}

void LeanVariantBase::Read(CQRVGovernor* ipGovernor, ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  Clear();
  ReadVariant(ipGovernor, irStream, *this, iFlags);
}

void LeanVariantBase::Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) const { SizeVariant(irSize, *this, iFlags); }

void LeanVariantBase::WriteVariant(WriteBlockStream& irStream, const VARIANT& irValue, EnumQRVSourceFlags iFlags) {
  const VARIANT lValue = hView(irValue);
  irStream << static_cast<unsigned short>(lValue.vt);
  if (lValue.vt & VT_ARRAY) {
    hWriteArray(irStream, static_cast<VARTYPE>(lValue.vt & ~VT_ARRAY), lValue.parray, iFlags);
    return;
  }
  switch (lValue.vt) {
    case VT_I2: case VT_BOOL: irStream << static_cast<short>(lValue.iVal); break;
    case VT_I4: case VT_ERROR: irStream << static_cast<int>(lValue.lVal); break;
    case VT_R4: irStream << lValue.fltVal; break;
    case VT_R8: case VT_DATE: irStream << lValue.dblVal; break;
    case VT_BSTR: irStream << static_cast<const wchar_t*>(lValue.bstrVal); break;
    case VT_DISPATCH: case VT_UNKNOWN: {
      // Only a big decimal has a value; anything else is the empty text.
      CComBSTR lText;
      bool lIsBigDecimal = false;
      if (FAILED(hBigDecimalText(lValue.punkVal, lText, lIsBigDecimal))) lText.Empty();
      irStream << (lText.m_str != nullptr ? static_cast<const wchar_t*>(lText.m_str) : L"");
      break;
    }
    case VT_UI1: irStream.WriteByte(static_cast<int8_t>(lValue.bVal)); break;
    case VT_I8: irStream << static_cast<long long>(lValue.llVal); break;
    case VT_QRVTIME:
      if (lValue.byref == nullptr) throw KSerialization::WriteStreamException(L"time variant without its time");
      static_cast<const CQRVTime*>(lValue.byref)->Write(irStream, iFlags);
      break;
    default: break;
  }
}

void LeanVariantBase::ReadVariant(CQRVGovernor* ipGovernor, ReadBlockStream& irStream, VARIANT& irValue,
                                  EnumQRVSourceFlags iFlags) {
  try {
    hReadVariantAt(ipGovernor, irStream, irValue, iFlags, 0);
  } catch (...) {
    // What was made before the failure goes; the variant is left empty.
    ClearVariant(irValue);
    std::memset(&irValue, 0, sizeof(VARIANT));
    throw;
  }
}

void LeanVariantBase::SizeVariant(StreamSize& irSize, const VARIANT& irValue, EnumQRVSourceFlags iFlags) {
  const VARIANT lValue = hView(irValue);
  irSize.AccumulateIntegers(1);
  if (lValue.vt & VT_ARRAY) {
    SAFEARRAY* lpArray = lValue.parray;
    if (lpArray == nullptr || lpArray->cDims == 0) return;
    const VARTYPE lElement = static_cast<VARTYPE>(lValue.vt & ~VT_ARRAY);
    const int lCount = static_cast<int>(hElementCount(lpArray));
    if (lElement == VT_I4) {
      irSize.AccumulateIntegers(lCount);
    } else if (lElement == VT_R8) {
      irSize.AccumulateDoubles(lCount);
    } else if (lElement == VT_UI1 && lpArray->cDims == 1) {
      irSize.AccumulateBytes(lCount);
    } else if (lElement == VT_VARIANT && lpArray->cDims == 2) {
      irSize.AccumulateIntegers(4);
      ArrayData lData(lpArray);
      if (lData.As<void>() != nullptr)
        for (int i = 0; i < lCount; ++i) SizeVariant(irSize, lData.As<VARIANT>()[i], iFlags);
    }
    return;
  }
  switch (lValue.vt) {
    case VT_I2: case VT_BOOL: irSize.AccumulateBytes(2); break;
    case VT_I4: case VT_R4: case VT_ERROR: case VT_I8: irSize.AccumulateIntegers(1); break;
    case VT_R8: case VT_DATE: irSize.AccumulateDoubles(1); break;
    case VT_BSTR: irSize.AccumulateString(lValue.bstrVal); break;
    case VT_DISPATCH: case VT_UNKNOWN: {
      CComBSTR lText;
      bool lIsBigDecimal = false;
      if (FAILED(hBigDecimalText(lValue.punkVal, lText, lIsBigDecimal))) lText.Empty();
      if (lIsBigDecimal) irSize.AccumulateString(lText.m_str);
      break;
    }
    case VT_UI1: irSize.AccumulateBytes(1); break;
    case VT_QRVTIME:
      if (lValue.byref != nullptr) static_cast<const CQRVTime*>(lValue.byref)->Size(irSize, iFlags);
      break;
    default: break;
  }
}

void LeanVariantBase::WriteVariantToMobile(WriteBlockStream& irStream, const VARIANT& irValue) {
  irStream << static_cast<unsigned short>(irValue.vt);
  switch (irValue.vt) {
    case VT_I2: irStream << static_cast<short>(irValue.iVal); break;
    case VT_I4: irStream << static_cast<int>(irValue.lVal); break;
    case VT_R4: irStream << irValue.fltVal; break;
    case VT_R8: irStream << irValue.dblVal; break;
    case VT_BSTR: irStream << static_cast<const wchar_t*>(irValue.bstrVal); break;
    case VT_BOOL: irStream << (irValue.boolVal == VARIANT_TRUE); break;
    case VT_I1: case VT_UI1: irStream.WriteByte(static_cast<int8_t>(irValue.bVal)); break;
    case VT_I8: irStream << static_cast<long long>(irValue.llVal); break;
    default: break;
  }
}

void LeanVariantBase::ReadVariantFromMobile(ReadBlockStream& irStream, VARIANT& irValue) {
  unsigned short lTag = 0;
  irStream >> lTag;
  VARIANT lValue;
  std::memset(&lValue, 0, sizeof(lValue));
  switch (lTag) {
    case VT_I2: irStream >> lValue.iVal; break;
    case VT_I4: {
      int lRead = 0;
      irStream >> lRead;
      lValue.lVal = lRead;
      break;
    }
    case VT_R4: irStream >> lValue.fltVal; break;
    case VT_R8: irStream >> lValue.dblVal; break;
    case VT_BSTR: {
      std::wstring lText;
      irStream >> lText;
      lValue.bstrVal = SysAllocStringLen(lText.data(), static_cast<UINT>(lText.size()));
      if (lValue.bstrVal == nullptr) throw std::bad_alloc();
      break;
    }
    case VT_BOOL: {
      bool lRead = false;
      irStream >> lRead;
      lValue.boolVal = lRead ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    }
    case VT_I1: case VT_UI1: lValue.bVal = static_cast<BYTE>(irStream.ReadByte()); break;
    case VT_I8: {
      long long lRead = 0;
      irStream >> lRead;
      lValue.llVal = lRead;
      break;
    }
    default: break;
  }
  // The form carries no time, object, array or referred value: a type that
  // needs one (type 64 first) would hold a null pointer, so it reads empty.
  lValue.vt = (lTag == VT_BSTR || lTag == VT_DISPATCH || lTag == VT_UNKNOWN || hPointerless(lTag))
                  ? lTag
                  : static_cast<VARTYPE>(VT_EMPTY);
  ClearVariant(irValue);
  std::memcpy(&irValue, &lValue, sizeof(VARIANT));
}

HRESULT LeanVariantBase::WriteVariantToXML(const VARIANT& irValue, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                                           CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipTag) {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  const VARTYPE lType = static_cast<VARTYPE>(irValue.vt & ~VT_BYREF);
  if (FAILED(hr = ipContext->SetAttribute(lElement, kAttType, CComVariant(static_cast<int>(lType))))) return hr;
  if ((irValue.vt & VT_BYREF) && !(irValue.vt & VT_ARRAY)) return S_OK;
  const VARIANT lValue = hView(irValue);
  switch (lType) {
    case VT_I2: case VT_BOOL: hr = hSetText(ipContext, lElement, kAttValue, std::to_wstring(lValue.iVal)); break;
    case VT_I4: case VT_ERROR: hr = hSetText(ipContext, lElement, kAttValue, std::to_wstring(lValue.lVal)); break;
    case VT_I8: hr = hSetText(ipContext, lElement, kAttValue, std::to_wstring(lValue.llVal)); break;
    case VT_R4: hr = hSetText(ipContext, lElement, kAttValue, hNumberText(lValue.fltVal)); break;
    case VT_R8: hr = hSetText(ipContext, lElement, kAttValue, hNumberText(lValue.dblVal)); break;
    case VT_DATE: case VT_BSTR: {
      CComVariant lCopy;
      hr = lCopy.Copy(&lValue);
      if (FAILED(hr)) {
        lCopy.Clear();
        lCopy.vt = VT_ERROR;
        lCopy.scode = hr;
      }
      hr = ipContext->SetAttribute(lElement, kAttValue, lCopy);
      break;
    }
    case VT_DISPATCH: case VT_UNKNOWN: {
      // Only a big decimal has a value here.
      CComBSTR lText;
      bool lIsBigDecimal = false;
      if (FAILED(hr = hBigDecimalText(lValue.punkVal, lText, lIsBigDecimal))) return hr;
      if (lIsBigDecimal)
        hr = hSetText(ipContext, lElement, kAttValue,
                      lText.m_str != nullptr ? std::wstring(lText.m_str, lText.Length()) : std::wstring());
      break;
    }
    case VT_UI1: hr = hSetText(ipContext, lElement, kAttValue, std::wstring(1, static_cast<wchar_t>(lValue.bVal))); break;
    case VT_QRVTIME:
      if (lValue.byref == nullptr) return S_OK;
      hr = static_cast<const CQRVTime*>(lValue.byref)->WriteXML(ipContext, lElement, ipRuntime, iFlags, kTagTime,
                                                                 nullptr, false);
      break;
    default: {
      if (!(lType & VT_ARRAY)) break;
      const VARTYPE lElementType = static_cast<VARTYPE>(lType & ~VT_ARRAY);
      if (!hCarriedElement(lElementType)) break;
      SAFEARRAY* lpArray = lValue.parray;
      const unsigned int lDims = lpArray != nullptr ? lpArray->cDims : 0;
      if (FAILED(hr = ipContext->SetAttribute(lElement, kAttDims, CComVariant(static_cast<int>(lDims))))) return hr;
      if (lDims == 0) break;
      CComPtr<IDispatch> lDimsNode;
      if (FAILED(hr = ipContext->CreateChildElement(lElement, kTagDims, &lDimsNode))) return hr;
      for (unsigned int d = 1; d <= lDims; ++d) {
        LONG lL = 0, lU = -1;
        hBounds(lpArray, d, lL, lU);
        CComPtr<IDispatch> lDim;
        if (FAILED(hr = ipContext->CreateChildElement(lDimsNode, kTagElement, &lDim))) return hr;
        if (FAILED(hr = ipContext->SetAttribute(lDim, kAttLower, CComVariant(static_cast<int>(lL))))) return hr;
        if (FAILED(hr = ipContext->SetAttribute(lDim, kAttUpper, CComVariant(static_cast<int>(lU))))) return hr;
      }
      CComPtr<IDispatch> lValues;
      if (FAILED(hr = ipContext->CreateChildElement(lElement, kAttValue, &lValues))) return hr;
      if (lElementType == VT_UI1) {
        KBase::String lText;
        if (FAILED(hr = LeanHolders::BinaryVariantToBase64String(lValue, lText))) return hr;
        hr = ipContext->SetNodeText(lValues, lText.c_str(), 0);
        break;
      }
      const unsigned long long lCount = hElementCount(lpArray);
      ArrayData lData(lpArray);
      if (lCount > 0 && lData.As<void>() == nullptr) return E_UNEXPECTED;
      for (unsigned long long i = 0; i < lCount && SUCCEEDED(hr); ++i) {
        CComPtr<IDispatch> lItem;
        if (FAILED(hr = ipContext->CreateChildElement(lValues, kTagElement, &lItem))) return hr;
        if (lElementType == VT_VARIANT) {
          hr = WriteVariantToXML(lData.As<VARIANT>()[i], ipContext, lItem, ipRuntime, iFlags, kTagNested);
          continue;
        }
        std::wstring lText;
        if (FAILED(hr = hElementText(lElementType, lData, i, lText))) return hr;
        hr = ipContext->SetNodeText(lItem, lText.c_str(), 0);
      }
      break;
    }
  }
  return FAILED(hr) ? hr : S_OK;
}

HRESULT LeanVariantBase::ReadVariantFromXML(CQRVGovernor* ipGovernor, VARIANT& irValue, ICQRVXMLContext* ipContext,
                                            IDispatch* ipParent, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags,
                                            const wchar_t* ipTag) {
  return hReadXMLAt(ipGovernor, irValue, ipContext, ipParent, ipRuntime, iFlags, ipTag, 0);
}

void LeanVariantBase::WriteVariantToJSON(const VARIANT& irValue, KBase::String& ioOut, CQRVUserRuntime* ipRuntime,
                                         EnumQRVXMLFlags iFlags, const wchar_t* ipName, bool iFirst) {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
  const VARTYPE lType = static_cast<VARTYPE>(irValue.vt & ~VT_BYREF);
  ioOut += L"{\"vt\":";
  ioOut += std::to_wstring(lType);
  ioOut += L',';
  if (lType == VT_QRVTIME) {
    if (irValue.byref != nullptr)
      static_cast<const CQRVTime*>(irValue.byref)->WriteJSON(ioOut, ipRuntime, iFlags, kAttValue, true, false);
    else
      ioOut += L"\"vv\":\"\"";
    ioOut += L'}';
    return;
  }
  const VARIANT lValue = hView(irValue);
  if (!(lType & VT_ARRAY)) {
    ioOut += L"\"vv\":";
    if (irValue.vt & VT_BYREF) {
      ioOut += L"\"\"";
    } else {
      switch (lType) {
        case VT_I2: case VT_BOOL: ioOut += std::to_wstring(lValue.iVal); break;
        case VT_I4: case VT_ERROR: ioOut += std::to_wstring(lValue.lVal); break;
        case VT_I8: ioOut += std::to_wstring(lValue.llVal); break;
        case VT_R4: ioOut += L'"' + hNumberText(lValue.fltVal) + L'"'; break;
        case VT_R8: ioOut += L'"' + hNumberText(lValue.dblVal) + L'"'; break;
        case VT_DATE: {
          CComVariant lText;
          if (SUCCEEDED(VariantChangeType(&lText, &lValue, 0, VT_BSTR)))
            hAppendQuoted(ioOut, lText.bstrVal);
          else
            ioOut += L"\"\"";
          break;
        }
        case VT_BSTR: hAppendQuoted(ioOut, lValue.bstrVal); break;
        case VT_DISPATCH: case VT_UNKNOWN: {
          CComBSTR lText;
          bool lIsBigDecimal = false;
          if (FAILED(hBigDecimalText(lValue.punkVal, lText, lIsBigDecimal))) lText.Empty();
          hAppendQuoted(ioOut, lText.m_str);
          break;
        }
        case VT_UI1: {
          const wchar_t lText[2] = {static_cast<wchar_t>(lValue.bVal), 0};
          hAppendQuoted(ioOut, lText);
          break;
        }
        default: ioOut += L"\"\""; break;
      }
    }
    ioOut += L'}';
    return;
  }
  const VARTYPE lElementType = static_cast<VARTYPE>(lType & ~VT_ARRAY);
  SAFEARRAY* lpArray = lValue.parray;
  ioOut += L"\"vds\":[";
  const unsigned int lDims = lpArray != nullptr && hCarriedElement(lElementType) ? lpArray->cDims : 0;
  for (unsigned int d = 1; d <= lDims; ++d) {
    LONG lL = 0, lU = -1;
    hBounds(lpArray, d, lL, lU);
    if (d > 1) ioOut += L',';
    ioOut += L"{\"vdl\":" + std::to_wstring(lL) + L",\"vdu\":" + std::to_wstring(lU) + L'}';
  }
  ioOut += L']';
  if (lDims > 0) {
    ioOut += L",\"vv\":";
    if (lElementType == VT_UI1) {
      KBase::String lText;
      LeanHolders::BinaryVariantToBase64String(lValue, lText);
      hAppendQuoted(ioOut, lText.c_str());
    } else {
      ioOut += L'[';
      const unsigned long long lCount = hElementCount(lpArray);
      ArrayData lData(lpArray);
      for (unsigned long long i = 0; i < lCount && lData.As<void>() != nullptr; ++i) {
        if (i > 0) ioOut += L',';
        std::wstring lText;
        switch (lElementType) {
          case VT_VARIANT:
            WriteVariantToJSON(lData.As<VARIANT>()[i], ioOut, ipRuntime, iFlags, nullptr, true);
            break;
          case VT_BSTR: hAppendQuoted(ioOut, lData.As<BSTR>()[i]); break;
          case VT_R4: case VT_R8: case VT_DATE:
            hElementText(lElementType, lData, i, lText);
            ioOut += L'"' + lText + L'"';
            break;
          default:
            hElementText(lElementType, lData, i, lText);
            ioOut += lText;
            break;
        }
      }
      ioOut += L']';
    }
  }
  ioOut += L'}';
}

// --- LeanVariant -------------------------------------------------------------------

void LeanVariant::Populate(CQRVGovernor* ipGovernor, const LeanVariant& irSource, PopulationContext* ipContext) {
  if (&irSource == this) return;
  mValue.InternalPopulate(&irSource.mValue, ipGovernor, ipContext);
}

void LeanVariant::Write(WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) const {
  LeanVariantBase::WriteVariant(irStream, mValue, iFlags);
}

void LeanVariant::Read(CQRVGovernor* ipGovernor, ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  mValue.Read(ipGovernor, irStream, iFlags);
}

void LeanVariant::Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) const {
  LeanVariantBase::SizeVariant(irSize, mValue, iFlags);
}

void LeanVariant::WriteMobile(WriteBlockStream& irStream) const { LeanVariantBase::WriteVariantToMobile(irStream, mValue); }

void LeanVariant::ReadMobile(ReadBlockStream& irStream) { LeanVariantBase::ReadVariantFromMobile(irStream, mValue); }

HRESULT LeanVariant::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime,
                              EnumQRVXMLFlags iFlags, const wchar_t* ipTag) const {
  return LeanVariantBase::WriteVariantToXML(mValue, ipContext, ipParent, ipRuntime, iFlags, ipTag);
}

HRESULT LeanVariant::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                             CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags, const wchar_t* ipTag) {
  return LeanVariantBase::ReadVariantFromXML(ipGovernor, mValue, ipContext, ipParent, ipRuntime, iFlags, ipTag);
}

void LeanVariant::WriteJSON(KBase::String& ioOut, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iFlags,
                            const wchar_t* ipName, bool iFirst) const {
  LeanVariantBase::WriteVariantToJSON(mValue, ioOut, ipRuntime, iFlags, ipName, iFirst);
}

namespace {

constexpr int kRightRead = 4;
constexpr int kRightWrite = 8;

HRESULT hChecks(KHolder::Context* ipContext, int iRight, bool iCheckAccess) {
  if (ipContext == nullptr) return S_OK;
  if (iCheckAccess) {
    const HRESULT hr = ipContext->HolderContextCheckAccess(iRight, true, true);
    if (FAILED(hr)) return hr;
  }
  return ipContext->HolderContextChecks(QrvSourceDefn);
}

}  // namespace

HRESULT LeanVariant::get_Value(KHolder::Context* ipContext, VARIANT* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  VariantInit(opValue);
  const HRESULT hr = hChecks(ipContext, kRightRead, true);
  return FAILED(hr) ? hr : mValue.GetValue(opValue);
}

HRESULT LeanVariant::get_ValueNS(KHolder::Context* ipContext, VARIANT* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  VariantInit(opValue);
  const HRESULT hr = hChecks(ipContext, kRightRead, false);
  return FAILED(hr) ? hr : mValue.GetValue(opValue);
}

HRESULT LeanVariant::put_Value(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, const VARIANT& irValue) {
  HRESULT hr = hChecks(ipContext, kRightWrite, true);
  if (FAILED(hr) || FAILED(hr = mValue.SetValue(ipGovernor, &irValue))) return hr;
  if (ipContext != nullptr) ipContext->HolderContextMakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT LeanVariant::put_ValueNS(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, const VARIANT& irValue) {
  HRESULT hr = hChecks(ipContext, kRightWrite, false);
  if (FAILED(hr) || FAILED(hr = mValue.SetValue(ipGovernor, &irValue))) return hr;
  if (ipContext != nullptr) ipContext->HolderContextMakeDirty(QrvStateDirty);
  return S_OK;
}

bool LeanVariant::CompareTo(const LeanVariant& irOther) const {
  // The block form is the value: equal forms are equal values.
  WriteBlockStream lMine, lTheirs;
  const EnumQRVSourceFlags lFlags{};
  Write(lMine, lFlags);
  irOther.Write(lTheirs, lFlags);
  return lMine.GetSize() == lTheirs.GetSize() &&
         std::memcmp(lMine.GetData(), lTheirs.GetData(), lMine.GetSize()) == 0;
}
