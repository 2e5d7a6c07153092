// One light-XML working node under a fresh XML context, for the holders' XML tests.
#pragma once

#include <gtest/gtest.h>

#include "COM/Atl.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"

class XMLContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                     reinterpret_cast<void**>(&mContext)));
    CComPtr<IDispatch> lDocument;
    ASSERT_EQ(S_OK, mContext->get_Document(&lDocument));
    ASSERT_EQ(S_OK, mContext->CreateChildElement(lDocument, L"mi", &mNode));
  }
  CComPtr<ICQRVXMLContext> mContext;
  CComPtr<IDispatch> mNode;
};
