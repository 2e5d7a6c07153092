#include <cwchar>
#include <string>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KBase/Message.h"
#include "KCOMShared/JSON.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/ObjectModel.h"
#include "LeanHolders/ObjectServerServices.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

typedef KBase::ExceptionImpl<ObjectServerDisconnectedException> DisconnectedException;

KBase::Buffer* hBuffer(CQRVGovernor* ipGovernor) { return ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr; }
CQRVObjectInfo* hInfo(CQRVGovernor* ipGovernor) { return ipGovernor != nullptr ? ipGovernor->GetInfo() : nullptr; }

void hJSONText(KBase::String& ioStr, const wchar_t* ipText) {
  if (ipText == nullptr) ipText = L"";
  bool lChanged = false;
  wchar_t* lpEscaped = nullptr;
  HRESULT hr = KCOMShared::CheckValue(ipText, lChanged, lpEscaped, KCOMShared::XMLEscapeModeNodeText, true);
  ioStr += L'"';
  ioStr += SUCCEEDED(hr) && lChanged && lpEscaped != nullptr ? lpEscaped : ipText;
  ioStr += L'"';
  delete[] lpEscaped;
}

}  // namespace

// Without a governing object there is no locale to resolve: the text of the
// neutral entry stands for the reader's text, as a neutral entry read without
// a governor stays neutral.
static const KBase::String& hReaderText(const LeanMultilingualString& irHolder, CQRVGovernor* ipGovernor,
                                        CQRVUserRuntime* ipUserRuntime) {
  CQRVObjectInfo* lpInfo = hInfo(ipGovernor);
  if (lpInfo == nullptr) return irHolder.GetTranslationNV(QrvLocaleNeutral);
  return irHolder.GetEffectiveTranslation(lpInfo, ipUserRuntime);
}

void LeanMultilingualString::hStoreRead(CQRVGovernor* ipGovernor, int iLocale, const wchar_t* ipText) {
  KBase::Buffer* lpBuffer = hBuffer(ipGovernor);
  CQRVObjectInfo* lpInfo = hInfo(ipGovernor);
  if (iLocale != QrvLocaleNeutral || lpInfo == nullptr) {
    // A neutral entry without a governing object is kept as read, so that a
    // later read or clean-up with a governor can move it to the primary locale.
    hStore(iLocale, ipText, lpBuffer);
    return;
  }
  hSetTranslation(lpInfo, QrvLocalePrimary, ipText, lpBuffer, true);
}

void LeanMultilingualString::Write(KSerialization::WriteBlockStream& irWriteBlockStream, int) const {
  irWriteBlockStream << static_cast<int>(mTranslations.size());
  for (const auto& lrEntry : mTranslations) {
    irWriteBlockStream << lrEntry.first;
    irWriteBlockStream << (lrEntry.second != nullptr ? lrEntry.second->c_str() : L"");
  }
}

void LeanMultilingualString::Size(StreamSize& irStreamSize, int) const {
  irStreamSize.AccumulateIntegers(1);
  for (const auto& lrEntry : mTranslations) {
    irStreamSize.AccumulateIntegers(1);
    irStreamSize.AccumulateString(lrEntry.second != nullptr ? lrEntry.second->c_str() : nullptr);
  }
}

void LeanMultilingualString::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irReadBlockStream,
                                  int) {
  Clear(hBuffer(ipGovernor));
  int lCount = 0;
  irReadBlockStream >> lCount;
  // A negative count reads as none; a count beyond the stream ends with the
  // stream's exception at its end.
  for (int lIndex = 0; lIndex < lCount; ++lIndex) {
    int lLocale = 0;
    irReadBlockStream >> lLocale;
    std::wstring lText = irReadBlockStream.ReadWString();
    hStoreRead(ipGovernor, lLocale, lText.c_str());
  }
}

void LeanMultilingualString::WriteMobile(CQRVGovernor* ipGovernor, KSerialization::WriteBlockStream& irWriteBlockStream,
                                         CQRVUserRuntime* ipUserRuntime) const {
  irWriteBlockStream << hReaderText(*this, ipGovernor, ipUserRuntime).c_str();
}

void LeanMultilingualString::ReadMobile(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irReadBlockStream,
                                        CQRVUserRuntime* ipUserRuntime) {
  std::wstring lText = irReadBlockStream.ReadWString();
  CQRVObjectInfo* lpInfo = hInfo(ipGovernor);
  if (lpInfo == nullptr) {
    SetTranslationNV(QrvLocaleNeutral, lText.c_str(), hBuffer(ipGovernor));
    return;
  }
  hSetEffectiveTranslation(lpInfo, ipUserRuntime, lText.c_str(), hBuffer(ipGovernor));
}

HRESULT LeanMultilingualString::WriteXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipParentTagNode,
                                         const wchar_t* iTag, int iXMLFlags, CQRVGovernor* ipGovernor,
                                         CQRVUserRuntime* ipUserRuntime) const {
  if (mTranslations.empty()) return S_OK;
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  try {
    CComPtr<IDispatch> lElement;
    HRESULT hr = ipXMLContext->CreateChildElement(ipParentTagNode, iTag, &lElement);
    if (FAILED(hr)) return hr;
    if ((iXMLFlags & QrvXMLAllTranslations) == 0)
      return ipXMLContext->SetNodeText(lElement, hReaderText(*this, ipGovernor, ipUserRuntime).c_str(), 0);
    for (const auto& lrEntry : mTranslations) {
      CComPtr<IDispatch> lItem;
      hr = ipXMLContext->CreateChildElement(lElement, Tag_Element, &lItem);
      if (FAILED(hr)) return hr;
      CComVariant lLocale(lrEntry.first);
      hr = ipXMLContext->SetAttribute(lItem, Att_Locale, lLocale);
      if (FAILED(hr)) return hr;
      CComVariant lText(lrEntry.second != nullptr ? lrEntry.second->c_str() : L"");
      hr = ipXMLContext->SetAttribute(lItem, Att_Name, lText);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  } catch (const DisconnectedException&) {
    return RPC_E_DISCONNECTED;
  }
}

HRESULT LeanMultilingualString::ReadXML(ICQRVXMLContext*, IDispatch* ipParentTagNode, const wchar_t* iTag,
                                        int iXMLFlags, CQRVGovernor* ipGovernor, CQRVUserRuntime* ipUserRuntime,
                                        bool iParentTagNode) {
  KBase::Buffer* lpBuffer = hBuffer(ipGovernor);
  Clear(lpBuffer);
  if (ipParentTagNode == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipParentTagNode->QueryInterface(QRV_IID_OF(MSXML20::IXMLDOMNode), reinterpret_cast<void**>(&lNode))) ||
      !lNode)
    return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lElement;
  if (iParentTagNode) {
    HRESULT hr = lNode->selectSingleNode(iTag, &lElement);
    if (FAILED(hr)) return hr;
    if (!lElement) return S_OK;
  } else {
    lElement = lNode;
  }
  try {
    if ((iXMLFlags & QrvXMLAllTranslations) == 0) {
      CComBSTR lText;
      HRESULT hr = lElement->get_text(&lText);
      if (FAILED(hr)) return hr;
      CQRVObjectInfo* lpInfo = hInfo(ipGovernor);
      const wchar_t* lpText = lText.m_str != nullptr ? lText.m_str : L"";
      if (lpInfo == nullptr)
        SetTranslationNV(QrvLocaleNeutral, lpText, lpBuffer);
      else
        hSetEffectiveTranslation(lpInfo, ipUserRuntime, lpText, lpBuffer);
      return S_OK;
    }
    CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
    if (lElement->get_childNodes(&lChildren) != S_OK || !lChildren) return E_ZKT_XML_SYNTAX_ERROR;
    LONG lLength = 0;
    HRESULT hr = lChildren->get_length(&lLength);
    if (FAILED(hr)) return hr;
    for (LONG lIndex = 0; lIndex < lLength; ++lIndex) {
      CComPtr<MSXML20::IXMLDOMNode> lChild;
      if (lChildren->get_item(lIndex, &lChild) != S_OK) return E_ZKT_XML_SYNTAX_ERROR;
      if (!lChild) return E_NOINTERFACE;
      CComPtr<MSXML20::IXMLDOMElement> lItem;
      if (FAILED(lChild->QueryInterface(QRV_IID_OF(MSXML20::IXMLDOMElement), reinterpret_cast<void**>(&lItem))) ||
          !lItem)
        return E_NOINTERFACE;
      CComBSTR lName;
      hr = lItem->get_tagName(&lName);
      if (FAILED(hr)) return hr;
      if (lName.m_str == nullptr || std::wcscmp(lName.m_str, Tag_Element) != 0) return E_ZKT_XML_SYNTAX_ERROR;
      CComVariant lLocale;
      hr = lItem->getAttribute(Att_Locale, &lLocale);
      if (FAILED(hr)) return hr;
      // An entry without its locale has the wrong shape.
      if (hr != S_OK) return E_ZKT_XML_SYNTAX_ERROR;
      hr = lLocale.ChangeType(VT_I4);
      if (FAILED(hr)) return hr;
      CComVariant lText;
      hr = lItem->getAttribute(Att_Name, &lText);
      if (FAILED(hr)) return hr;
      if (hr != S_OK) continue;
      hr = lText.ChangeType(VT_BSTR);
      if (FAILED(hr)) return hr;
      hStore(lLocale.lVal, lText.bstrVal != nullptr ? lText.bstrVal : L"", lpBuffer);
    }
    return S_OK;
  } catch (const DisconnectedException&) {
    return RPC_E_DISCONNECTED;
  }
}

void LeanMultilingualString::WriteJSON(KBase::String& ioStr, const wchar_t* iName, bool iIsFirst, int iXMLFlags,
                                       CQRVGovernor* ipGovernor, CQRVUserRuntime* ipUserRuntime) const {
  if (!iIsFirst) ioStr += L',';
  if (iName != nullptr) {
    ioStr += L'"';
    ioStr += iName;
    ioStr += L"\":";
  }
  if ((iXMLFlags & QrvXMLAllTranslations) == 0) {
    hJSONText(ioStr, hReaderText(*this, ipGovernor, ipUserRuntime).c_str());
    return;
  }
  ioStr += L'[';
  bool lFirst = true;
  for (const auto& lrEntry : mTranslations) {
    if (!lFirst) ioStr += L',';
    lFirst = false;
    ioStr += L"{\"";
    ioStr += Att_Locale;
    ioStr += L"\":";
    ioStr += KBase::ToDecimalWString(lrEntry.first);
    ioStr += L",\"";
    ioStr += Att_Name;
    ioStr += L"\":";
    hJSONText(ioStr, lrEntry.second != nullptr ? lrEntry.second->c_str() : L"");
    ioStr += L'}';
  }
  ioStr += L']';
}

void LeanMultilingualString::WriteTree(KGenerics::Node* ipRoot, int iIndex) const {
  if (ipRoot == nullptr) return;
  KGenerics::Node* lpHolder = ipRoot->AddMember(iIndex, KGenerics::NODE_MAP, 0, KGenerics::TAG_MULTILINGUAL_STRING);
  if (lpHolder == nullptr) return;
  KGenerics::Node* lpTranslations = lpHolder->AddMember(1, KGenerics::NODE_MAP, 0, KGenerics::TAG_TRANSLATIONS);
  if (lpTranslations == nullptr) return;
  for (const auto& lrEntry : mTranslations) {
    KGenerics::Node* lpText = lpTranslations->AddMember(lrEntry.first, KGenerics::NODE_STRING, 0, 0);
    if (lpText != nullptr && lpText->GetNodeType() == KGenerics::NODE_STRING)
      static_cast<KGenerics::String*>(lpText)->Set(lrEntry.second != nullptr ? lrEntry.second->c_str() : L"");
  }
}

namespace {

KGenerics::Map* hAsMap(KGenerics::Node* ipNode) {
  if (ipNode == nullptr) return nullptr;
  const KGenerics::NodeType lType = ipNode->GetNodeType();
  return lType == KGenerics::NODE_MAP || lType == KGenerics::NODE_VECTOR ? static_cast<KGenerics::Map*>(ipNode)
                                                                          : nullptr;
}

const wchar_t* hAsText(KGenerics::Node* ipNode) {
  if (ipNode == nullptr || ipNode->GetNodeType() != KGenerics::NODE_STRING) return nullptr;
  return static_cast<KGenerics::String*>(ipNode)->Get();
}

}  // namespace

void LeanMultilingualString::ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipRoot, int iIndex) {
  if (ipRoot == nullptr) return;
  KGenerics::Node* lpChild = ipRoot->GetMember(iIndex);
  if (lpChild == nullptr || lpChild->GetNodeType() != KGenerics::NODE_MAP ||
      lpChild->GetSemanticTag() != KGenerics::TAG_MULTILINGUAL_STRING)
    return;
  KGenerics::Map* lpHolder = static_cast<KGenerics::Map*>(lpChild);
  Clear(hBuffer(ipGovernor));
  if (KGenerics::Map* lpTranslations = hAsMap(lpHolder->GetMember(1))) {
    for (KGenerics::Node* lpText = lpTranslations->NextMember(-1); lpText != nullptr;
         lpText = lpTranslations->NextMember(lpText->GetIndex())) {
      const wchar_t* lpValue = hAsText(lpText);
      hStoreRead(ipGovernor, lpText->GetIndex(), lpValue != nullptr ? lpValue : L"");
    }
    return;
  }
  KGenerics::Map* lpOlder = hAsMap(lpHolder->GetMember(0));
  if (lpOlder == nullptr) return;
  for (KGenerics::Node* lpItem = lpOlder->NextMember(-1); lpItem != nullptr;
       lpItem = lpOlder->NextMember(lpItem->GetIndex())) {
    KGenerics::Map* lpItemMap = hAsMap(lpItem);
    if (lpItemMap == nullptr) continue;
    KGenerics::Node* lpTextNode = lpItemMap->GetMember(0);
    if (lpTextNode == nullptr || lpTextNode->GetNodeType() != KGenerics::NODE_STRING) continue;
    const wchar_t* lpValue = hAsText(lpTextNode);
    hStoreRead(ipGovernor, lpItem->GetIndex(), lpValue != nullptr ? lpValue : L"");
  }
}

void LeanMultilingualString::Populate(CQRVGovernor* ipGovernor, const LeanMultilingualString& irSource) {
  if (&irSource == this) return;
  KBase::Buffer* lpBuffer = hBuffer(ipGovernor);
  Clear(lpBuffer);
  for (const auto& lrEntry : irSource.mTranslations) {
    if (lrEntry.second == nullptr)
      mTranslations.emplace(lrEntry.first, nullptr);
    else
      hStore(lrEntry.first, lrEntry.second->c_str(), lpBuffer);
  }
  if (irSource.mpKey != nullptr)
    mpKey = new (lpBuffer) KeyVector(irSource.mpKey->begin(), irSource.mpKey->end(), KBase::Allocator<int>(lpBuffer));
  if (irSource.mpSemanticKey != nullptr)
    mpSemanticKey = new (lpBuffer) KeyVector(irSource.mpSemanticKey->begin(), irSource.mpSemanticKey->end(),
                                             KBase::Allocator<int>(lpBuffer));
}
