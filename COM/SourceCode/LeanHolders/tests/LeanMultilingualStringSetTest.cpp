// The keyed set of translated strings: keyed access with its checks and dirty
// marking, and every persistence form with hostile input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMultilingualStringSet.h"
#include "LeanHolders/tests/MultilingualObjectFake.h"
#include "LeanHolders/tests/XMLFixture.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

constexpr HRESULT kOutOfRange = static_cast<HRESULT>(0x80041018);
constexpr HRESULT kSyntaxError = static_cast<HRESULT>(0x80043038);

typedef std::vector<std::pair<std::wstring, std::vector<std::pair<int, std::wstring>>>> Contents;

Contents ContentsOf(const LeanMultilingualStringSet& irSet) {
  Contents lResult;
  for (const LeanMultilingualStringSet::KeyValue* lp : irSet.GetCollection()) {
    std::vector<std::pair<int, std::wstring>> lTexts;
    for (const auto& lr : lp->mValue.GetTranslations()) lTexts.emplace_back(lr.first, lr.second->c_str());
    lResult.emplace_back(lp->mKey.c_str(), lTexts);
  }
  return lResult;
}

class MultilingualStringSetTest : public XMLContextTest {
 protected:
  // Two keys, one of them translated twice.
  void Fill(LeanMultilingualStringSet& irSet) {
    LeanMultilingualString* lpValue = nullptr;
    ASSERT_EQ(irSet.AddNS(&mContext2, L"title", &lpValue), S_OK);
    lpValue->SetTranslationNV(1033, L"Sales \"Q1\"", nullptr);
    lpValue->SetTranslationNV(1036, L"Ventes", nullptr);
    ASSERT_EQ(irSet.AddNS(&mContext2, L"footer", &lpValue), S_OK);
    lpValue->SetTranslationNV(1036, L"Pied", nullptr);
    mContext2.mDirtyBits = 0;
  }
  std::wstring Markup() {
    CComPtr<MSXML20::IXMLDOMNode> lNode;
    mNode->QueryInterface(QRV_IID_OF(MSXML20::IXMLDOMNode), reinterpret_cast<void**>(&lNode.p));
    CComBSTR lXml;
    lNode->get_xml(&lXml);
    return lXml.m_str != nullptr ? lXml.m_str : L"";
  }

  Fakes::TranslatedObject mObject;
  Fakes::FakeContext mContext2{&mObject};
  Fakes::FakeGovernor mGovernor{&mObject, nullptr};
};

TEST_F(MultilingualStringSetTest, KeyedAccessFindsAddsAndRemovesByExactKey) {
  LeanMultilingualStringSet lSet;
  LeanMultilingualString* lpFirst = nullptr;
  LeanMultilingualString* lpAgain = nullptr;
  ASSERT_EQ(lSet.Add(&mContext2, L"Key", &lpFirst), S_OK);
  EXPECT_EQ(mContext2.mDirtyBits, QrvStateDirty);
  mContext2.mDirtyBits = 0;
  ASSERT_EQ(lSet.Add(&mContext2, L"Key", &lpAgain), S_OK);
  EXPECT_EQ(lpAgain, lpFirst);
  EXPECT_EQ(mContext2.mDirtyBits, 0);
  ASSERT_EQ(lSet.Add(&mContext2, L"key", &lpAgain), S_OK);
  EXPECT_NE(lpAgain, lpFirst);
  int lCount = 0;
  ASSERT_EQ(lSet.Count(&mContext2, &lCount), S_OK);
  EXPECT_EQ(lCount, 2);

  for (int lPosition : {0, -1, 3}) {
    CComBSTR lKey;
    EXPECT_EQ(lSet.ItemNS(&mContext2, lPosition, &lKey, nullptr), kOutOfRange) << lPosition;
    EXPECT_EQ(lKey.m_str, nullptr);
  }
  CComBSTR lKey;
  LeanMultilingualString* lpValue = nullptr;
  ASSERT_EQ(lSet.Item(&mContext2, 2, &lKey, &lpValue), S_OK);
  EXPECT_STREQ(lKey.m_str, L"key");
  EXPECT_EQ(lpValue, lpAgain);

  VARIANT_BOOL lFound = VARIANT_TRUE;
  EXPECT_EQ(lSet.ItemByKey(&mContext2, L"KEY", &lFound, &lpValue), S_OK);
  EXPECT_EQ(lFound, VARIANT_FALSE);
  EXPECT_EQ(lSet.ItemByKey(&mContext2, L"Key", &lFound, &lpValue), S_OK);
  EXPECT_EQ(lFound, VARIANT_TRUE);
  EXPECT_EQ(lpValue, lpFirst);

  // Null arguments.
  EXPECT_EQ(lSet.Add(&mContext2, nullptr, &lpValue), E_INVALIDARG);
  EXPECT_EQ(lSet.Remove(&mContext2, nullptr), E_INVALIDARG);
  EXPECT_EQ(lSet.ItemByKey(&mContext2, nullptr, &lFound, &lpValue), E_INVALIDARG);
  EXPECT_EQ(lSet.ItemByKey(&mContext2, L"Key", nullptr, &lpValue), E_POINTER);
  EXPECT_EQ(lSet.Item(&mContext2, 1, nullptr, &lpValue), E_POINTER);
  EXPECT_EQ(lSet.Count(&mContext2, nullptr), E_POINTER);

  mContext2.mDirtyBits = 0;
  EXPECT_EQ(lSet.Remove(&mContext2, L"absent"), S_FALSE);
  EXPECT_EQ(mContext2.mDirtyBits, 0);
  EXPECT_EQ(lSet.Remove(&mContext2, L"Key"), S_OK);
  EXPECT_EQ(mContext2.mDirtyBits, QrvStateDirty);
  EXPECT_EQ(ContentsOf(lSet).size(), 1u);
  mContext2.mDirtyBits = 0;
  EXPECT_EQ(lSet.Clear(&mContext2), S_OK);
  EXPECT_EQ(mContext2.mDirtyBits, QrvStateDirty);
  EXPECT_TRUE(lSet.GetCollection().empty());
}

TEST_F(MultilingualStringSetTest, RefusedChecksChangeNothing) {
  LeanMultilingualStringSet lSet;
  Fill(lSet);
  struct Row {
    const char* mName;
    std::function<HRESULT()> mCall;
    int mRefused;
  };
  LeanMultilingualString* lpValue = nullptr;
  VARIANT_BOOL lFound = VARIANT_FALSE;
  const Row kRows[] = {
      {"Add", [&] { return lSet.Add(&mContext2, L"new", &lpValue); }, 8},
      {"Remove", [&] { return lSet.Remove(&mContext2, L"title"); }, 8},
      {"Clear", [&] { return lSet.Clear(&mContext2); }, 8},
      {"Count", [&] { int c = 0; return lSet.Count(&mContext2, &c); }, 4},
      {"Item", [&] { CComBSTR k; return lSet.Item(&mContext2, 1, &k, &lpValue); }, 4},
      {"ItemByKey", [&] { return lSet.ItemByKey(&mContext2, L"title", &lFound, &lpValue); }, 4},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.mName);
    mContext2.mRefusedRights = r.mRefused;
    EXPECT_EQ(r.mCall(), E_ACCESSDENIED);
    mContext2.mRefusedRights = 0;
    mContext2.mChecksResult = E_FAIL;
    EXPECT_EQ(r.mCall(), E_FAIL);
    mContext2.mChecksResult = S_OK;
    EXPECT_EQ(ContentsOf(lSet).size(), 2u);
    EXPECT_EQ(mContext2.mDirtyBits, 0);
  }
}

TEST_F(MultilingualStringSetTest, BlockAndTreeFormsKeepEveryTranslation) {
  LeanMultilingualStringSet lEmpty;
  KSerialization::WriteBlockStream lEmptyWrite;
  lEmpty.Write(lEmptyWrite, 0);
  KSerialization::WriteBlockStream lZero;
  lZero << 0;
  EXPECT_EQ(lEmptyWrite.TakeBytes(), lZero.TakeBytes());

  LeanMultilingualStringSet lSource;
  Fill(lSource);
  KSerialization::WriteBlockStream lWrite;
  lSource.Write(lWrite, 0);
  StreamSize lSize;
  lSource.Size(lSize, 0);
  EXPECT_EQ(lSize.mIntegerCount, 1 + (1 + 2) + (1 + 1));
  EXPECT_EQ(lSize.mStringCount, 2 + 3);
  const std::vector<uint8_t> lBytes = lWrite.TakeBytes();
  LeanMultilingualStringSet lRead;
  Fill(lRead);
  KSerialization::ReadBlockStream lStream(lBytes.data(), lBytes.size());
  lRead.Read(nullptr, lStream, 0);
  EXPECT_EQ(ContentsOf(lRead), ContentsOf(lSource));

  KGenerics::Map lRoot;
  lSource.WriteTree(&lRoot, 10);
  auto* lpSet = static_cast<KGenerics::Map*>(lRoot.GetMember(10));
  ASSERT_NE(lpSet, nullptr);
  EXPECT_EQ(lpSet->GetSemanticTag(), 114);
  for (int lIndex : {8, 9, 10, 11}) ASSERT_NE(lpSet->GetMember(lIndex), nullptr) << lIndex;
  EXPECT_STREQ(static_cast<KGenerics::String*>(lpSet->GetMember(10))->Get(), L"footer");
  LeanMultilingualStringSet lFromTree;
  lFromTree.ReadTree(nullptr, &lRoot, 10);
  EXPECT_EQ(ContentsOf(lFromTree), ContentsOf(lSource));
  // Another tag or no map: empty.
  lFromTree.ReadTree(nullptr, &lRoot, 11);
  EXPECT_TRUE(lFromTree.GetCollection().empty());
}

TEST_F(MultilingualStringSetTest, BrokenBlockStreamsThrowWithoutLeaking) {
  LeanMultilingualStringSet lSource;
  Fill(lSource);
  KSerialization::WriteBlockStream lWrite;
  lSource.Write(lWrite, 0);
  const std::vector<uint8_t> lBytes = lWrite.TakeBytes();
  for (size_t lKeep = 0; lKeep < lBytes.size(); ++lKeep) {
    SCOPED_TRACE(lKeep);
    LeanMultilingualStringSet lTarget;
    KSerialization::ReadBlockStream lStream(lBytes.data(), lKeep);
    EXPECT_THROW(lTarget.Read(nullptr, lStream, 0), KSerialization::ReadStreamException);
    EXPECT_LE(lTarget.GetCollection().size(), 2u);
  }
  KSerialization::WriteBlockStream lHuge;
  lHuge << 0x7FFFFFFF << L"k" << 0;
  std::vector<uint8_t> lHugeBytes = lHuge.TakeBytes();
  LeanMultilingualStringSet lTarget;
  KSerialization::ReadBlockStream lStream(lHugeBytes.data(), lHugeBytes.size());
  EXPECT_THROW(lTarget.Read(nullptr, lStream, 0), KSerialization::ReadStreamException);
  EXPECT_TRUE(lTarget.GetCollection().empty());
}

TEST_F(MultilingualStringSetTest, XMLFormsRoundTripAndRefuseStrangeChildren) {
  LeanMultilingualStringSet lSource;
  Fill(lSource);
  ASSERT_EQ(lSource.WriteXML(mContext, mNode, L"all", QrvXMLAllTranslations, &mGovernor, nullptr), S_OK);
  ASSERT_EQ(lSource.WriteXML(mContext, mNode, L"one", 0, &mGovernor, nullptr), S_OK);
  // The reader's locale (1033), else the stored primary (1033), else empty.
  EXPECT_NE(Markup().find(L"<one><e k=\"title\" v=\"Sales &quot;Q1&quot;\"/><e k=\"footer\" v=\"\"/></one>"),
            std::wstring::npos)
      << Markup();

  LeanMultilingualStringSet lAll;
  ASSERT_EQ(lAll.ReadXML(mContext, mNode, L"all", QrvXMLAllTranslations, &mGovernor, nullptr), S_OK);
  EXPECT_EQ(ContentsOf(lAll), ContentsOf(lSource));
  LeanMultilingualStringSet lOne;
  ASSERT_EQ(lOne.ReadXML(mContext, mNode, L"one", 0, &mGovernor, nullptr), S_OK);
  ASSERT_EQ(lOne.GetCollection().size(), 2u);
  EXPECT_STREQ(lOne.GetCollection()[0]->mValue.GetTranslationNV(1033).c_str(), L"Sales \"Q1\"");

  // No such element: empty and fine. Nothing to write for an empty set.
  EXPECT_EQ(lOne.ReadXML(mContext, mNode, L"absent", 0, &mGovernor, nullptr), S_OK);
  EXPECT_TRUE(lOne.GetCollection().empty());
  EXPECT_EQ(lOne.ReadXML(mContext, nullptr, L"all", 0, &mGovernor, nullptr), E_NOINTERFACE);
  const std::wstring lBefore = Markup();
  EXPECT_EQ(lOne.WriteXML(mContext, mNode, L"none", 0, &mGovernor, nullptr), S_OK);
  EXPECT_EQ(Markup(), lBefore);

  CComPtr<IDispatch> lBad, lItem;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"bad", &lBad), S_OK);
  ASSERT_EQ(mContext->CreateChildElement(lBad, L"e", &lItem), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lItem, L"k", CComVariant(L"kept")), S_OK);
  ASSERT_EQ(mContext->AddChildWithValue(lBad, L"x", CComVariant(L"odd"), nullptr), S_OK);
  EXPECT_EQ(lOne.ReadXML(mContext, mNode, L"bad", 0, &mGovernor, nullptr), kSyntaxError);
  ASSERT_EQ(lOne.GetCollection().size(), 1u);
  EXPECT_STREQ(lOne.GetCollection()[0]->mKey.c_str(), L"kept");

  LeanMultilingualStringSet lEmpty;
  EXPECT_EQ(lEmpty.WriteToXML(&mContext2, mContext, mNode, L"texts", L"text", L"key"), S_OK);
  EXPECT_EQ(Markup().find(L"<texts"), std::wstring::npos);
  EXPECT_EQ(lSource.WriteToXML(&mContext2, mContext, mNode, L"texts", L"text", L"key"), S_OK);
  EXPECT_NE(Markup().find(L"<texts><text key=\"title\">Sales \"Q1\"</text><text key=\"footer\"/></texts>"),
            std::wstring::npos)
      << Markup();
}

TEST_F(MultilingualStringSetTest, JSONFormsEscapeKeysAndTexts) {
  LeanMultilingualStringSet lSource;
  Fill(lSource);
  struct Row {
    const wchar_t* mName;
    bool mFirst;
    int mFlags;
    const wchar_t* mExpected;
  };
  const Row kRows[] = {
      {L"w", true, 0, L"\"w\":[{\"k\":\"title\",\"v\":\"Sales \\\"Q1\\\"\"},{\"k\":\"footer\",\"v\":\"\"}]"},
      {nullptr, false, QrvXMLAllTranslations,
       L",[{\"k\":\"title\",\"v\":[{\"lcl\":1033,\"n\":\"Sales \\\"Q1\\\"\"},{\"lcl\":1036,\"n\":\"Ventes\"}]},"
       L"{\"k\":\"footer\",\"v\":[{\"lcl\":1036,\"n\":\"Pied\"}]}]"},
  };
  for (const Row& r : kRows) {
    KBase::String lText;
    lSource.WriteJSON(lText, r.mName, r.mFirst, r.mFlags, &mGovernor, nullptr);
    EXPECT_EQ(std::wstring(lText.c_str()), r.mExpected);
  }
}

TEST_F(MultilingualStringSetTest, PopulateCopiesEveryEntryOntoTheGovernorsBuffer) {
  LeanMultilingualStringSet lSource;
  Fill(lSource);
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  {
    Fakes::FakeGovernor lBufferGovernor(&mObject, lpBuffer);
    LeanMultilingualStringSet lCopy(lpBuffer);
    lCopy.Populate(&lBufferGovernor, lSource);
    lCopy.Populate(&lBufferGovernor, lCopy);
    EXPECT_EQ(ContentsOf(lCopy), ContentsOf(lSource));
    EXPECT_EQ(lCopy.GetCollection()[0]->mKey.get_allocator().GetBuffer(), lpBuffer);
  }
  lpBuffer->Delete();
}

}  // namespace
