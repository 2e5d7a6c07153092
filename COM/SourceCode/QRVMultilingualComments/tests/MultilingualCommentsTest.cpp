// The translated comment list: order of addition, translations kept through
// every form, dirty marking, populate that replaces, and hostile input.
#include <functional>
#include <memory>

#include "KSerialization/BlockStream.h"
#include "KSerialization/BlockStreamFaces.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "QRVCollectionUtil/tests/XMLDocumentFixture.h"
#include "QRVComments/tests/CommentsFixture.h"
#include "QRVIncludes/ICQRVBlockStream.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVMultilingualString/IQRVMultilingualString.h"
#include "QRVSerialize/QRVBlockArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace comments_test {
namespace {

constexpr int kFrench = 1036;

void AddAll(CQRVMultilingualComments& irList, std::initializer_list<const wchar_t*> iTexts) {
  for (const wchar_t* lpText : iTexts) ASSERT_EQ(irList.Add(lpText), S_OK);
}

// Gives the comment at the position a French text beside its own.
void Translate(CQRVMultilingualComments& irList, int iPosition, const wchar_t* ipFrench) {
  CComPtr<ICQRVMultilingualString> lItem;
  ASSERT_EQ(irList.MultilingualItem(iPosition, &lItem.p), S_OK);
  ASSERT_EQ(lItem->put_TranslationNV(kFrench, const_cast<BSTR>(ipFrench)), S_OK);
}

std::wstring French(CQRVMultilingualComments& irList, int iPosition) {
  return irList.GetItems().at(static_cast<size_t>(iPosition) - 1)->GetTranslationNV(kFrench).c_str();
}

using MultilingualCommentsTest = CommentsTest;

TEST_F(MultilingualCommentsTest, KeepsTheOrderOfAdditionAndAnswersEachPositionCode) {
  CQRVMultilingualComments& lList = Make()->Comments();
  AddAll(lList, {L"zeta", L"alpha", L"zeta"});
  EXPECT_EQ(Texts(&lList), (std::vector<std::wstring>{L"zeta", L"alpha", L"zeta"}));

  const std::function<HRESULT(int)> kCalls[] = {
      [&](int i) { CComBSTR s; return lList.Item(i, &s); },
      [&](int i) { CComBSTR s; return lList.ItemNS(i, &s); },
      [&](int i) { CComPtr<ICQRVMultilingualString> p; return lList.MultilingualItem(i, &p.p); },
      [&](int i) { CComPtr<IQRVMultilingualString> p; return lList.MultilingualItem(i, &p.p); },
      [&](int i) { return lList.Remove(i); },
      [&](int i) { return lList.RemoveNS(i); },
  };
  for (const auto& lCall : kCalls) {
    for (int lPosition : {0, -1, 4}) EXPECT_EQ(lCall(lPosition), E_INVALIDARG) << lPosition;
  }
  EXPECT_EQ(lList.Item(1, nullptr), E_POINTER);
  EXPECT_EQ(lList.Count(nullptr), E_POINTER);
  EXPECT_EQ(lList.MultilingualItem(1, static_cast<ICQRVMultilingualString**>(nullptr)), E_POINTER);
  EXPECT_EQ(lList.AddMultilingualComment(nullptr), E_POINTER);

  // The translated-string object is bound to the comment itself.
  CComPtr<IQRVMultilingualString> lPublic;
  ASSERT_EQ(lList.MultilingualItem(2, &lPublic.p), S_OK);
  CComBSTR lText;
  ASSERT_EQ(lPublic->get_PrimaryTranslation(&lText), S_OK);
  EXPECT_EQ(Text(lText), L"alpha");
  ASSERT_EQ(lList.RemoveNS(1), S_OK);
  EXPECT_EQ(Texts(&lList), (std::vector<std::wstring>{L"alpha", L"zeta"}));
  EXPECT_EQ(lList.InterfaceSupportsErrorInfo(IID_IQRVComments2), S_OK);
  EXPECT_EQ(lList.InterfaceSupportsErrorInfo(IID_IQRVStrings), S_FALSE);
}

TEST_F(MultilingualCommentsTest, EveryEditMarksTheObjectDirty) {
  struct Row {
    const char* mName;
    std::function<HRESULT(CQRVMultilingualComments&)> mCall;
    bool mDirty;
    size_t mCount;
  };
  const Row kRows[] = {
      {"Add", [](CQRVMultilingualComments& l) { return l.Add(L"c"); }, true, 3},
      {"AddNS empty", [](CQRVMultilingualComments& l) { return l.AddNS(nullptr); }, true, 3},
      {"AddMultilingualComment",
       [](CQRVMultilingualComments& l) {
         CComPtr<ICQRVMultilingualString> p;
         return l.AddMultilingualComment(&p.p);
       },
       true, 3},
      {"Remove", [](CQRVMultilingualComments& l) { return l.Remove(1); }, true, 1},
      {"RemoveNS", [](CQRVMultilingualComments& l) { return l.RemoveNS(2); }, true, 1},
      {"ClearNS", [](CQRVMultilingualComments& l) { return l.ClearNS(); }, true, 0},
      {"Item", [](CQRVMultilingualComments& l) { CComBSTR s; return l.Item(1, &s); }, false, 2},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.mName);
    CommentsObject* lpObject = Make();
    AddAll(lpObject->Comments(), {L"a", L"b"});
    lpObject->MakeClean();
    EXPECT_EQ(r.mCall(lpObject->Comments()), S_OK);
    EXPECT_EQ(lpObject->IsDirty(), r.mDirty);
    EXPECT_EQ(lpObject->Comments().GetItems().size(), r.mCount);
  }
}

TEST_F(MultilingualCommentsTest, RefusedAddsLeaveNoEmptyComment) {
  CommentsObject* lpObject = Make();
  AddAll(lpObject->Comments(), {L"kept"});
  lpObject->Comments().SetDeleted();
  lpObject->MakeClean();
  CComPtr<ICQRVMultilingualString> lItem;
  const std::function<HRESULT()> kCalls[] = {
      [&] { return lpObject->Comments().Add(L"refused"); },
      [&] { return lpObject->Comments().AddNS(const_cast<BSTR>(L"refused")); },
  };
  for (const auto& lCall : kCalls) {
    EXPECT_EQ(lCall(), static_cast<HRESULT>(0x80041008));
    EXPECT_EQ(lpObject->Comments().GetItems().size(), 1u);
  }
  EXPECT_FALSE(lpObject->IsDirty());
}

TEST_F(MultilingualCommentsTest, PopulateReplacesTheCommentsWithTheirTranslations) {
  CommentsObject* lpSource = Make();
  CommentsObject* lpTarget = Make();
  AddAll(lpSource->Comments(), {L"one", L"two"});
  Translate(lpSource->Comments(), 1, L"un");
  AddAll(lpTarget->Comments(), {L"stale"});
  lpTarget->MakeClean();
  ASSERT_EQ(lpTarget->Comments().Populate(static_cast<IQRVComments*>(&lpSource->Comments())), S_OK);
  EXPECT_EQ(Texts(&lpTarget->Comments()), (std::vector<std::wstring>{L"one", L"two"}));
  EXPECT_EQ(French(lpTarget->Comments(), 1), L"un");
  EXPECT_TRUE(lpTarget->IsDirty());
  // The copies are the target's own.
  Translate(lpTarget->Comments(), 1, L"une");
  EXPECT_EQ(French(lpSource->Comments(), 1), L"un");

  // A plain list cannot give translated comments: nothing changes.
  ASSERT_EQ(lpSource->Journal().Add(L"journal"), S_OK);
  EXPECT_EQ(lpTarget->Comments().Populate(static_cast<ICQRVComments*>(&lpSource->Journal())), E_NOTIMPL);
  EXPECT_EQ(Texts(&lpTarget->Comments()), (std::vector<std::wstring>{L"one", L"two"}));
  EXPECT_EQ(lpTarget->Comments().Populate(static_cast<ICQRVComments*>(nullptr)), E_INVALIDARG);
  EXPECT_EQ(lpTarget->Comments().Populate(static_cast<IQRVComments*>(nullptr)), E_NOINTERFACE);
  EXPECT_EQ(lpTarget->Comments().Populate(static_cast<ICQRVComments*>(&lpTarget->Comments())), S_OK);
  EXPECT_EQ(Texts(&lpTarget->Comments()).size(), 2u);

  // The owner's copy of a part.
  CommentsObject* lpCopy = Make();
  lpCopy->Comments().Populate(&lpSource->Comments());
  EXPECT_EQ(Texts(&lpCopy->Comments()), (std::vector<std::wstring>{L"one", L"two"}));
  EXPECT_EQ(French(lpCopy->Comments(), 1), L"un");
}

TEST_F(MultilingualCommentsTest, EnumeratorReadsTheListAsItGoes) {
  CQRVMultilingualComments& lList = Make()->Comments();
  AddAll(lList, {L"b", L"a"});
  CComPtr<IUnknown> lUnknown;
  ASSERT_EQ(lList.get__NewEnum(&lUnknown), S_OK);
  CComPtr<IEnumVARIANT> lEnum;
  ASSERT_EQ(lUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&lEnum.p)), S_OK);
  AddAll(lList, {L"c"});
  VARIANT lItems[4];
  ULONG lFetched = 0;
  EXPECT_EQ(lEnum->Next(4, lItems, &lFetched), S_FALSE);
  ASSERT_EQ(lFetched, 3u);
  std::vector<std::wstring> lSeen;
  for (ULONG i = 0; i < lFetched; ++i) {
    lSeen.push_back(Text(lItems[i].bstrVal));
    VariantClear(&lItems[i]);
  }
  EXPECT_EQ(lSeen, (std::vector<std::wstring>{L"b", L"a", L"c"}));
}

std::vector<uint8_t> BlockBytes(const CQRVMultilingualComments& irList) {
  KSerialization::WriteBlockStream lWrite;
  irList.Write(lWrite, 0);
  return lWrite.TakeBytes();
}

TEST_F(MultilingualCommentsTest, BlockFormKeepsEveryTranslationAndRefusesBrokenInput) {
  CommentsObject* lpSource = Make();
  AddAll(lpSource->Comments(), {L"one", L"two"});
  Translate(lpSource->Comments(), 2, L"deux");
  const std::vector<uint8_t> lBytes = BlockBytes(lpSource->Comments());

  // The count, then each translated string's own form, no block around them.
  KSerialization::ReadBlockStream lRaw(lBytes.data(), lBytes.size());
  int lCount = 0;
  lRaw >> lCount;
  EXPECT_EQ(lCount, 2);
  StreamSize lSize;
  lpSource->Comments().Size(lSize, 0);
  EXPECT_EQ(lSize.mBlockCount, 0);
  EXPECT_EQ(lSize.mIntegerCount, 1 + (1 + 1) + (1 + 2));

  CommentsObject* lpTarget = Make();
  AddAll(lpTarget->Comments(), {L"x", L"y", L"z", L"w", L"v"});
  KSerialization::ReadBlockStream lRead(lBytes.data(), lBytes.size());
  lpTarget->Comments().Read(lRead, 0);
  EXPECT_EQ(Texts(&lpTarget->Comments()), (std::vector<std::wstring>{L"one", L"two"}));
  EXPECT_EQ(French(lpTarget->Comments(), 2), L"deux");

  // Every cut short of the whole, and a count beyond the bytes: the stream's
  // exception, the list as it was.
  for (size_t lKeep = 0; lKeep < lBytes.size(); ++lKeep) {
    SCOPED_TRACE(lKeep);
    KSerialization::ReadBlockStream lCut(lBytes.data(), lKeep);
    EXPECT_THROW(lpTarget->Comments().Read(lCut, 0), KSerialization::ReadStreamException);
    EXPECT_EQ(lpTarget->Comments().GetItems().size(), 2u);
  }
  KSerialization::WriteBlockStream lHuge;
  lHuge << 0x7FFFFFFF << 0;
  std::vector<uint8_t> lHugeBytes = lHuge.TakeBytes();
  KSerialization::ReadBlockStream lHugeRead(lHugeBytes.data(), lHugeBytes.size());
  EXPECT_THROW(lpTarget->Comments().Read(lHugeRead, 0), KSerialization::ReadStreamException);

  // Without a governor the items live on the heap and go with the list.
  CComSubjectObject<CQRVMultilingualComments> lHeap(nullptr);
  KSerialization::ReadBlockStream lHeapRead(lBytes.data(), lBytes.size());
  lHeap.Read(lHeapRead, 0);
  EXPECT_EQ(lHeap.GetItems().size(), 2u);
}

// The archive form through the block archive.
struct Archive {
  Archive() {
    KSerialization::CreateWriteBlockStream(&mpWrite);
    mWriter.SetStream(mpWrite);
  }
  ~Archive() {
    if (mpRead != nullptr) mpRead->Release();
    mpWrite->Release();
  }
  CQRVReadArchive& Reader(size_t iKeep) {
    KSerialization::WriteBlockStream* lpStream = nullptr;
    mpWrite->GetStream(&lpStream);
    mBytes.assign(lpStream->GetData(), lpStream->GetData() + lpStream->GetSize());
    if (mpRead != nullptr) mpRead->Release();
    KSerialization::CreateReadBlockStream(mBytes.data(), std::min(iKeep, mBytes.size()), &mpRead);
    mReader = std::make_unique<CQRVReadBlockArchive>();
    mReader->SetStream(mpRead);
    return *mReader;
  }
  ICQRVWriteBlockStream* mpWrite = nullptr;
  ICQRVReadBlockStream* mpRead = nullptr;
  CQRVWriteBlockArchive mWriter;
  std::unique_ptr<CQRVReadBlockArchive> mReader;
  std::vector<uint8_t> mBytes;
};

TEST_F(MultilingualCommentsTest, ArchiveFormKeepsThePrimaryTextOnly) {
  CommentsObject* lpSource = Make();
  AddAll(lpSource->Comments(), {L"one", L"two"});
  Translate(lpSource->Comments(), 1, L"un");
  Archive lArchive;
  ASSERT_EQ(lpSource->Comments().WriteToArchive(&lArchive.mWriter), S_OK);
  EXPECT_EQ(lpSource->Comments().WriteToArchive(nullptr), E_INVALIDARG);

  CommentsObject* lpTarget = Make();
  ASSERT_EQ(lpTarget->Comments().ReadFromArchive(&lArchive.Reader(SIZE_MAX), 2), S_OK);
  EXPECT_EQ(Texts(&lpTarget->Comments()), (std::vector<std::wstring>{L"one", L"two"}));
  EXPECT_EQ(French(lpTarget->Comments(), 1), L"");
  EXPECT_EQ(std::wstring(lpTarget->Comments().GetItems()[0]->GetTranslationNV(1033).c_str()), L"one");
  EXPECT_EQ(lpTarget->Comments().ReadFromArchive(nullptr, 1), E_INVALIDARG);

  // Truncated input, or a count beyond what was written: the archive's
  // failure, the comments read so far kept.
  struct Row {
    size_t mKeep;
    int mCount;
    size_t mRead;
  };
  const size_t lWhole = lArchive.mBytes.size();
  const Row kRows[] = {{lWhole, 5, 2}, {lWhole / 2, 2, 1}, {0, 2, 0}, {lWhole, 0, 0}, {lWhole, -3, 0}};
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.mKeep);
    CommentsObject* lpCut = Make();
    const HRESULT hr = lpCut->Comments().ReadFromArchive(&lArchive.Reader(r.mKeep), r.mCount);
    EXPECT_EQ(SUCCEEDED(hr), r.mCount <= 2 && r.mRead == static_cast<size_t>(std::max(r.mCount, 0)));
    EXPECT_EQ(lpCut->Comments().GetItems().size(), r.mRead);
  }
}

class MultilingualCommentsXMLTest : public CommentsTest, protected qrv_xml_test::XMLDocumentFixture {
 protected:
  void SetUp() override {
    CommentsTest::SetUp();
    OpenXMLDocument();
  }
  void TearDown() override {
    CloseXMLDocument();
    CommentsTest::TearDown();
  }
};

TEST_F(MultilingualCommentsXMLTest, XMLAndJSONFormsKeepEveryTranslation) {
  CommentsObject* lpSource = Make();
  AddAll(lpSource->Comments(), {L"one", L"two"});
  Translate(lpSource->Comments(), 2, L"deux");
  ASSERT_EQ(lpSource->Comments().WriteXML(mContext, mNode, L"mcom", QrvXMLAllTranslations, lpSource, nullptr), S_OK);

  CommentsObject* lpTarget = Make();
  AddAll(lpTarget->Comments(), {L"a", L"b", L"c", L"d", L"e"});
  ASSERT_EQ(lpTarget->Comments().ReadXML(mContext, mNode, L"mcom", QrvXMLAllTranslations, lpTarget, nullptr), S_OK);
  EXPECT_EQ(Texts(&lpTarget->Comments()), (std::vector<std::wstring>{L"one", L"two"}));
  EXPECT_EQ(French(lpTarget->Comments(), 2), L"deux");

  EXPECT_EQ(lpTarget->Comments().ReadXML(mContext, mNode, L"none", 0, lpTarget, nullptr), E_NOINTERFACE);
  EXPECT_EQ(lpTarget->Comments().ReadXML(mContext, nullptr, L"mcom", 0, lpTarget, nullptr), E_NOINTERFACE);
  EXPECT_EQ(Texts(&lpTarget->Comments()).size(), 2u);

  struct Row {
    const wchar_t* mName;
    bool mFirst;
    int mFlags;
    const wchar_t* mExpected;
  };
  const Row kRows[] = {
      {L"c", true, 0, L"\"c\":[\"one\",\"two\"]"},
      {nullptr, false, QrvXMLAllTranslations,
       L",[[{\"lcl\":1033,\"n\":\"one\"}],[{\"lcl\":1033,\"n\":\"two\"},{\"lcl\":1036,\"n\":\"deux\"}]]"},
  };
  for (const Row& r : kRows) {
    KBase::String lText;
    lpSource->Comments().WriteJSON(lText, nullptr, r.mFlags, r.mName, r.mFirst);
    EXPECT_EQ(std::wstring(lText.c_str()), r.mExpected);
  }
  KBase::String lEmpty;
  Make()->Comments().WriteJSON(lEmpty, nullptr, 0, L"c", true);
  EXPECT_EQ(std::wstring(lEmpty.c_str()), L"\"c\":[]");
}

}  // namespace
}  // namespace comments_test
