// Arbitrary bytes as an XML document: parsed, walked to a bounded depth
// (names, text, the attributes the readers ask for, child lists) and written
// out again.
#include <cstddef>
#include <cstdint>

#include "COM/Atl.h"
#include "XMLDOM/XMLDOM.h"

namespace {

void hWalk(MSXML20::IXMLDOMNode* ipNode, int iDepth) {
  if (!ipNode || iDepth > 64) return;
  BSTR lText = nullptr;
  if (SUCCEEDED(ipNode->get_nodeName(&lText))) SysFreeString(lText);
  lText = nullptr;
  if (SUCCEEDED(ipNode->get_text(&lText))) SysFreeString(lText);

  CComPtr<MSXML20::IXMLDOMElement> lElement;
  if (SUCCEEDED(ipNode->QueryInterface(qrv_iid_of<MSXML20::IXMLDOMElement>::value(),
                                       reinterpret_cast<void**>(&lElement))) &&
      lElement) {
    for (const OLECHAR* lpName : {L"did", L"tp", L"n", L"v"}) {
      VARIANT lValue;
      VariantInit(&lValue);
      lElement->getAttribute(lpName, &lValue);
      VariantClear(&lValue);
    }
  }
  CComPtr<MSXML20::IXMLDOMNode> lFound;
  ipNode->selectSingleNode(L"va", &lFound);

  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  if (FAILED(ipNode->get_childNodes(&lChildren)) || !lChildren) return;
  LONG lLength = 0;
  lChildren->get_length(&lLength);
  for (LONG i = 0; i < lLength && i < 256; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    if (SUCCEEDED(lChildren->get_item(i, &lChild))) hWalk(lChild, iDepth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  CComPtr<MSXML20::IXMLDOMDocument2> lDocument;
  if (FAILED(XMLDOM::CreateDocument(&lDocument)) || !lDocument) return 0;
  VARIANT_BOOL lLoaded = VARIANT_FALSE;
  if (FAILED(lDocument->loadUTF8(reinterpret_cast<const char*>(ipData), iSize, &lLoaded)) || !lLoaded) return 0;
  CComPtr<MSXML20::IXMLDOMElement> lRoot;
  if (SUCCEEDED(lDocument->get_documentElement(&lRoot)) && lRoot) hWalk(lRoot, 0);
  BSTR lXml = nullptr;
  if (SUCCEEDED(lDocument->get_xml(&lXml))) SysFreeString(lXml);
  return 0;
}
