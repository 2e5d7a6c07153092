// A stand-alone object whose buffer the collections under test live in, an
// XML context for the light forms, and helpers for the block stream.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KLog/Sink.h"
#include "KSerialization/BlockStream.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVCollectionUtil/tests/XMLDocumentFixture.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObject/tests/StateObjectDouble.h"
#include "XMLDOM/XMLDOM.h"

namespace collectionutil_test {

constexpr HRESULT kIndexOutOfRange = static_cast<HRESULT>(0x80041018);
constexpr HRESULT kObjectDeleted = static_cast<HRESULT>(0x80041008);
constexpr HRESULT kXMLSyntax = static_cast<HRESULT>(0x80043038);
constexpr int kDirty = 0x200;
constexpr int kRead = 4;
constexpr int kWrite = 8;

// The codes of one log category while it lives.
class LogSink : public KLog::Sink {
 public:
  explicit LogSink(const char* ipCategory = "Error") : mCategory(ipCategory) { KLog::AddSink(this); }
  ~LogSink() override { KLog::RemoveSink(this); }
  void Write(const KLog::Record& irRecord) override {
    if (mCategory == irRecord.mpCategory) mCodes.push_back(irRecord.mCode);
  }
  std::string mCategory;
  std::vector<HRESULT> mCodes;
};

// Rights are granted unless a test refuses them; the rights asked are noted.
class OwnerState : public QRVObjectTesting::StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;
  // A managed populate asks for the project.
  HRESULT get_ProjectID(GUID* opID) override { return *opID = GUID{0x100, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}, S_OK; }
  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool, bool* opDenied) override {
    mRightsAsked |= iRights;
    if (opDenied != nullptr) *opDenied = FAILED(mAccessAnswer);
    return mAccessAnswer;
  }
  HRESULT mAccessAnswer = S_OK;
  int mRightsAsked = 0;
};

class CollectionTest : public ::testing::Test, protected qrv_xml_test::XMLDocumentFixture {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.mpContentSource = &mContent;
    mOwner.mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    mOwner.mpState = new (mOwner.mpBuffer) OwnerState(mOwner.mpBuffer, &mServer);
    CComObjectFirstClass<QRVObjectTesting::TestObject>::CreateInstance(&mOwner.mpObject, mOwner.mpState);
    mOwner.mpObject->SetType(QrvTypeFolder);
    mOwner.mpObject->LeanObjectInit();
    mOwner.mpObject->AddRef();
  }
  void TearDown() override {
    for (const std::function<void()>& lrFree : mHeapParts) lrFree();
    mContext.Release();
    mOwner.mpObject->Release();
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }

  CQRVObjectInfo* Owner() { return mOwner.mpObject; }
  OwnerState* State() { return static_cast<OwnerState*>(mOwner.mpState); }
  bool IsDirty() { return (mOwner.mpObject->GetState() & kDirty) != 0; }
  void CleanState() { mOwner.mpObject->SetState(mOwner.mpObject->GetState() & ~0x1F00); }

  // A collection in the owner's buffer, as owners make them.
  template <class C>
  C* Make() {
    return new (Owner()->GetBuffer()) CComSubjectObject<C>(Owner());
  }
  // A collection without a governor: its items come from the heap and are
  // freed one by one; the part itself goes at the end of the test.
  template <class C>
  C* MakeOnHeap() {
    auto* lpPart = new CComSubjectObject<C>(nullptr);
    mHeapParts.push_back([lpPart] { delete lpPart; });
    return lpPart;
  }

  // A fresh XML context and an element "mi" to write under.
  IDispatch* XMLNode() {
    OpenXMLDocument();
    return mNode;
  }
  // The document element of the given text, in the context's document.
  IDispatch* LoadXML(const wchar_t* ipText) {
    XMLNode();
    CComPtr<IDispatch> lDocument;
    EXPECT_EQ(S_OK, mContext->get_Document(&lDocument));
    CComPtr<MSXML20::IXMLDOMDocument> lDOM;
    EXPECT_EQ(S_OK, lDocument->QueryInterface(MSXML20::IID_IXMLDOMDocument, reinterpret_cast<void**>(&lDOM)));
    VARIANT_BOOL lLoaded = VARIANT_FALSE;
    EXPECT_EQ(S_OK, lDOM->loadXML(ipText, &lLoaded));
    EXPECT_EQ(lLoaded, VARIANT_TRUE);
    CComPtr<MSXML20::IXMLDOMElement> lRoot;
    EXPECT_EQ(S_OK, lDOM->get_documentElement(&lRoot));
    mNode.Release();
    mNode = lRoot.p;
    return mNode;
  }
  static std::wstring XMLOf(IDispatch* ipNode) {
    CComPtr<MSXML20::IXMLDOMNode> lNode;
    if (FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode)))) return L"?";
    CComBSTR lText;
    lNode->get_xml(&lText);
    return lText.m_str != nullptr ? std::wstring(lText.m_str) : std::wstring();
  }

  // The bytes a write leaves in a fresh block stream.
  static std::vector<uint8_t> Bytes(const std::function<void(KSerialization::WriteBlockStream&)>& irWrite) {
    KSerialization::WriteBlockStream lStream;
    irWrite(lStream);
    return lStream.TakeBytes();
  }

  CQRVContentServer mContent;
  QRVObjectTesting::LocalObjectServer mServer;
  QRVObjectTesting::StandAloneObject mOwner;
  std::vector<std::function<void()>> mHeapParts;
};

// The texts of a 1-based collection, read through Count and Item.
template <class C>
std::vector<std::wstring> Texts(C* ipCollection) {
  std::vector<std::wstring> lTexts;
  int lCount = 0;
  EXPECT_EQ(ipCollection->CountNS(&lCount), S_OK);
  for (int i = 1; i <= lCount; ++i) {
    CComBSTR lValue;
    EXPECT_EQ(ipCollection->ItemNS(i, &lValue), S_OK);
    lTexts.emplace_back(lValue.m_str != nullptr ? lValue.m_str : L"");
  }
  return lTexts;
}

// The texts an enumerator yields from where it stands.
inline std::vector<std::wstring> Enumerate(IUnknown* ipEnum) {
  std::vector<std::wstring> lTexts;
  CComPtr<IEnumVARIANT> lEnum;
  EXPECT_EQ(ipEnum->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lEnum)), S_OK);
  if (!lEnum) return lTexts;
  CComVariant lItem;
  ULONG lFetched = 0;
  while (lEnum->Next(1, &lItem, &lFetched) == S_OK && lFetched == 1) {
    lTexts.emplace_back(lItem.vt == VT_BSTR && lItem.bstrVal != nullptr ? lItem.bstrVal : L"");
    lItem.Clear();
  }
  return lTexts;
}

}  // namespace collectionutil_test
