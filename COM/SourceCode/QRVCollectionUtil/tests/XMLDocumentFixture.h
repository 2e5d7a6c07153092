// An XML context and an element "mi" of its document for the tests of the
// light XML forms to write under; a fixture takes it in beside its own base.
#pragma once

#include <gtest/gtest.h>

#include "COM/Atl.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"

namespace qrv_xml_test {

class XMLDocumentFixture {
 protected:
  // A fresh context; the element "mi" of its document becomes mNode.
  void OpenXMLDocument() {
    mNode.Release();
    mContext.Release();
    ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                     reinterpret_cast<void**>(&mContext)));
    CComPtr<IDispatch> lDocument;
    ASSERT_EQ(S_OK, mContext->get_Document(&lDocument));
    ASSERT_EQ(S_OK, mContext->CreateChildElement(lDocument, L"mi", &mNode));
  }
  void CloseXMLDocument() {
    mNode.Release();
    mContext.Release();
  }

  CComPtr<ICQRVXMLContext> mContext;
  CComPtr<IDispatch> mNode;
};

}  // namespace qrv_xml_test
