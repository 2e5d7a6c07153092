#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "LeanHolders/LeanConcreteElementsVisitor.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/AttributeInterfaces.h"
#include "QRVIncludes/ObjectPartInterfaces.h"

using Fakes::MakeID;

namespace {

const HRESULT kInternal = static_cast<HRESULT>(0x80041001);
const HRESULT kOutOfRange = static_cast<HRESULT>(0x80041018);
const HRESULT kBoom = static_cast<HRESULT>(0x80049999);

const int kKeyForms = EnumQRVElementOperationMatchElementWithKeyForms;
const int kDisplay = EnumQRVElementOperationMatchElementWithDisplayName;
const int kSearch = EnumQRVElementOperationSearch;
const int kReplace = EnumQRVElementOperationReplace;

std::wstring Text(const GUID& irID) {
  const KBase::String s = KBase::Guid2String(irID);
  return std::wstring(s.begin(), s.end());
}

class FakeRuntime final : public IQRVUserRuntime, public ICQRVUserRuntime {
 public:
  HRESULT QueryInterface(REFIID riid, void** opp) override {
    *opp = nullptr;
    if (IsEqualIID(riid, IID_ICQRVUserRuntime) && mHasInternal) *opp = static_cast<ICQRVUserRuntime*>(this);
    else if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IQRVUserRuntime))
      *opp = static_cast<IQRVUserRuntime*>(this);
    if (*opp == nullptr) return E_NOINTERFACE;
    ++mRefs;
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override { return --mRefs; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_Locale2(const GUID& irProjectID, EnumQRVLocaleFor iFor, int* opLocale) override {
    mAskedProject = irProjectID;
    mAskedFor = iFor;
    *opLocale = mLocale;
    return mLocaleHR;
  }
  bool mHasInternal = true;
  int mLocale = 1036;
  HRESULT mLocaleHR = S_OK;
  GUID mAskedProject = GUID_NULL;
  int mAskedFor = 0;
  int mRefs = 0;
};

struct Item {
  std::wstring mAttribute;
  const wchar_t* mKeys;
  int mFormID;
  const wchar_t* mValue;
};

class FakeReplacementMap final : public IQRVElementReplacementMap {
 public:
  explicit FakeReplacementMap(std::vector<Item> iItems) : mItems(std::move(iItems)) {}
  HRESULT QueryInterface(REFIID, void** opp) override { return *opp = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT Count(int* opCount) override {
    *opCount = static_cast<int>(mItems.size());
    return S_OK;
  }
  HRESULT ItemByIndex(int iIndex, BSTR* opAttribute, BSTR* opKeys, int* opFormID, BSTR* opValue) override {
    mLastRead = iIndex;
    if (iIndex == mFailAt) return kBoom;
    const Item& lrItem = mItems.at(iIndex - 1);
    *opAttribute = SysAllocString(lrItem.mAttribute.c_str());
    *opKeys = lrItem.mKeys != nullptr ? SysAllocString(lrItem.mKeys) : nullptr;
    *opFormID = lrItem.mFormID;
    *opValue = lrItem.mValue != nullptr ? SysAllocString(lrItem.mValue) : nullptr;
    return S_OK;
  }
  std::vector<Item> mItems;
  int mFailAt = 0;
  int mLastRead = 0;
};

// Forms by id (-1 the display form, present only when the element has one);
// the key forms are listed separately, in key order.
class FakeElement final : public CQRVConcreteElementProxy {
 public:
  FakeElement(const GUID& irAttribute, std::map<int, std::wstring> iForms, std::vector<int> iKeyForms = {0})
      : mForms(std::move(iForms)), mKeyForms(std::move(iKeyForms)) {
    mAttributeID = irAttribute;
    mArity = static_cast<int>(mKeyForms.size());
  }
  HRESULT SetBaseFormFromText(int iFormID, const wchar_t* ipText, ICQRVAttributeForms* ipForms, int iLocale,
                              bool iFlag) override {
    EXPECT_EQ(ipForms, nullptr);
    EXPECT_TRUE(iFlag);
    mLocales.push_back(iLocale);
    if (iFormID == mFailSetForm) return kBoom;
    mWrites.emplace_back(iFormID, ipText);
    mForms[iFormID] = ipText;
    return S_OK;
  }
  HRESULT get_Text(int iFormID, const wchar_t* ipSeparator, int iLocale, BSTR* opText) override {
    EXPECT_EQ(iFormID, -1);
    EXPECT_EQ(ipSeparator, nullptr);
    mLocales.push_back(iLocale);
    const auto lIt = mForms.find(-1);
    *opText = lIt == mForms.end() ? nullptr : SysAllocString(lIt->second.c_str());
    return S_OK;
  }
  HRESULT HasBaseForm(int iFormID, bool* opHas) override {
    *opHas = mForms.count(iFormID) != 0;
    return S_OK;
  }
  HRESULT get_Value(int iFormID, VARIANT* opValue) override {
    opValue->vt = VT_BSTR;
    opValue->bstrVal = SysAllocString(mForms.at(iFormID).c_str());
    return S_OK;
  }
  HRESULT get_KeyValue(int iPosition, VARIANT* opValue) override { return get_Value(mKeyForms.at(iPosition), opValue); }

  std::map<int, std::wstring> mForms;
  std::vector<int> mKeyForms;
  std::vector<std::pair<int, std::wstring>> mWrites;
  std::vector<int> mLocales;
  int mFailSetForm = 99;
};

class FakeElementVisitor final : public IQRVElementVisitor {
 public:
  HRESULT QueryInterface(REFIID, void** opp) override { return *opp = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override { return --mRefs; }
  HRESULT VisitElement(CQRVObjectInfo* ipObject, CQRVConcreteElementProxy* ipElement) override {
    mSeen.emplace_back(ipObject, ipElement);
    return mAnswer;
  }
  int mRefs = 0;
  HRESULT mAnswer = S_FALSE;
  std::vector<std::pair<CQRVObjectInfo*, CQRVConcreteElementProxy*>> mSeen;
};

const GUID kAttribute = MakeID(7);
const GUID kOther = MakeID(8);
const GUID kProject = MakeID(0x900);

struct World {
  FakeRuntime mRuntime;
  LeanConcreteElementsVisitor mVisitor;
  HRESULT Init(std::vector<Item> iItems, int iOptions, IQRVElementVisitor* ipElementVisitor = nullptr) {
    FakeReplacementMap lMap(std::move(iItems));
    return mVisitor.Init(ipElementVisitor, &lMap, &mRuntime, kProject,
                         static_cast<EnumQRVElementOperationOptions>(iOptions));
  }
};

// --- Search ----------------------------------------------------------------

struct SearchCase {
  const char* mName;
  int mOptions;
  std::vector<Item> mItems;
  GUID mElementAttribute;
  bool mMatched;
};

class ConcreteSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ConcreteSearch, MatchesTheListedElements) {
  const SearchCase& c = GetParam();
  World w;
  ASSERT_EQ(w.Init(c.mItems, c.mOptions), S_OK);
  FakeElement lElement(c.mElementAttribute, {{0, L"10"}, {-1, L"Paris"}});
  w.mVisitor.StartVisitObject(nullptr);
  EXPECT_EQ(w.mVisitor.VisitConcreteElement(&lElement), S_OK);
  EXPECT_EQ(w.mVisitor.MatchedForCurrentObject(), c.mMatched);
  EXPECT_TRUE(lElement.mWrites.empty());
}

const std::wstring A = Text(kAttribute);

INSTANTIATE_TEST_SUITE_P(
    Cases, ConcreteSearch,
    ::testing::Values(
        SearchCase{"EmptyListMatchesEveryElement", kSearch, {}, kAttribute, true},
        SearchCase{"EmptyListSkipsElementWithoutAttribute", kSearch, {}, GUID_NULL, false},
        SearchCase{"EmptyKeysMatchEveryElementOfTheAttribute", kSearch, {{A, L"", 0, nullptr}}, kAttribute, true},
        SearchCase{"NullKeysMatchEveryElementOfTheAttribute", kSearch | kDisplay, {{A, nullptr, 0, nullptr}},
                   kAttribute, true},
        SearchCase{"EmptyKeysOfAnotherAttribute", kSearch | kKeyForms, {{Text(kOther), L"", 0, nullptr}},
                   kAttribute, false},
        SearchCase{"KeyFormsMatch", kSearch | kKeyForms, {{A, L"10", 0, nullptr}}, kAttribute, true},
        SearchCase{"KeyFormsMiss", kSearch | kKeyForms, {{A, L"11", 0, nullptr}}, kAttribute, false},
        SearchCase{"DisplayMatch", kSearch | kDisplay, {{A, L"Paris", 0, nullptr}}, kAttribute, true},
        SearchCase{"DisplayTextIsNotAKey", kSearch | kKeyForms, {{A, L"Paris", 0, nullptr}}, kAttribute, false},
        SearchCase{"BothFlagsMatchByKeyForms", kSearch | kKeyForms | kDisplay, {{A, L"10", 0, nullptr}},
                   kAttribute, true},
        SearchCase{"BothFlagsIgnoreDisplay", kSearch | kKeyForms | kDisplay, {{A, L"Paris", 0, nullptr}},
                   kAttribute, false},
        SearchCase{"NoMatchFlagFindsNothing", kSearch, {{A, L"10", 0, nullptr}}, kAttribute, false},
        SearchCase{"SearchWinsOverReplace", kSearch | kReplace | kKeyForms, {{A, L"10", 2, L"New"}}, kAttribute,
                   true},
        SearchCase{"NeitherModeMatchesNothing", kKeyForms, {{A, L"10", 0, nullptr}}, kAttribute, false}),
    [](const auto& info) { return std::string(info.param.mName); });

TEST(ConcreteElementsVisitor, KeyTextsOfSeveralKeysAreEscapedAndJoined) {
  World w;
  ASSERT_EQ(w.Init({{A, L"a\\;b;c", 0, nullptr}}, kSearch | kKeyForms), S_OK);
  FakeElement lElement(kAttribute, {{0, L"a;b"}, {1, L"c"}}, {0, 1});
  w.mVisitor.StartVisitObject(nullptr);
  ASSERT_EQ(w.mVisitor.VisitConcreteElement(&lElement), S_OK);
  EXPECT_TRUE(w.mVisitor.MatchedForCurrentObject());
  // The same characters split differently are another element.
  FakeElement lOther(kAttribute, {{0, L"a"}, {1, L"b;c"}}, {0, 1});
  w.mVisitor.StartVisitObject(nullptr);
  ASSERT_EQ(w.mVisitor.VisitConcreteElement(&lOther), S_OK);
  EXPECT_FALSE(w.mVisitor.MatchedForCurrentObject());
}

TEST(ConcreteElementsVisitor, ElementWithoutKeysCannotBeMatchedByKeyForms) {
  World w;
  ASSERT_EQ(w.Init({{A, L"10", 0, nullptr}}, kSearch | kKeyForms), S_OK);
  FakeElement lElement(kAttribute, {{0, L"10"}}, {});
  EXPECT_EQ(w.mVisitor.VisitConcreteElement(&lElement), kInternal);
}

TEST(ConcreteElementsVisitor, StartVisitObjectClearsTheMatchAndTheElementVisitorSeesEachMatch) {
  FakeElementVisitor lSeen;
  {
    World w;
    ASSERT_EQ(w.Init({}, kSearch, &lSeen), S_OK);
    EXPECT_EQ(lSeen.mRefs, 1);
    int lFirst = 0, lSecond = 0;
    auto* lpFirst = reinterpret_cast<CQRVObjectInfo*>(&lFirst);
    auto* lpSecond = reinterpret_cast<CQRVObjectInfo*>(&lSecond);
    FakeElement lElement(kAttribute, {{0, L"10"}});
    w.mVisitor.StartVisitObject(lpFirst);
    ASSERT_EQ(w.mVisitor.VisitConcreteElement(&lElement), S_OK);  // S_FALSE of the visitor becomes S_OK
    EXPECT_TRUE(w.mVisitor.MatchedForCurrentObject());
    w.mVisitor.StartVisitObject(lpSecond);
    EXPECT_FALSE(w.mVisitor.MatchedForCurrentObject());
    EXPECT_EQ(w.mVisitor.GetCurrentObject(), lpSecond);
    lSeen.mAnswer = kBoom;
    EXPECT_EQ(w.mVisitor.VisitConcreteElement(&lElement), kBoom);
    ASSERT_EQ(lSeen.mSeen.size(), 2u);
    EXPECT_EQ(lSeen.mSeen[0], std::make_pair(lpFirst, static_cast<CQRVConcreteElementProxy*>(&lElement)));
    EXPECT_EQ(lSeen.mSeen[1].first, lpSecond);
  }
  EXPECT_EQ(lSeen.mRefs, 0);
}

// --- Replace ---------------------------------------------------------------

struct ReplaceCase {
  const char* mName;
  int mOptions;
  std::vector<Item> mItems;
  std::map<int, std::wstring> mForms;
  std::vector<std::pair<int, std::wstring>> mWrites;  // empty: no match
};

class ConcreteReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ConcreteReplace, RewritesTheBaseFormsOfMatchingElements) {
  const ReplaceCase& c = GetParam();
  World w;
  ASSERT_EQ(w.Init(c.mItems, c.mOptions), S_OK);
  FakeElement lElement(kAttribute, c.mForms);
  w.mVisitor.StartVisitObject(nullptr);
  ASSERT_EQ(w.mVisitor.VisitConcreteElement(&lElement), S_OK);
  EXPECT_EQ(w.mVisitor.MatchedForCurrentObject(), !c.mWrites.empty());
  EXPECT_EQ(lElement.mWrites, c.mWrites);
  for (int lLocale : lElement.mLocales) EXPECT_EQ(lLocale, 1036);
}

const std::map<int, std::wstring> kWithDisplay{{0, L"10"}, {2, L"Old"}, {-1, L"Shown"}};
const std::map<int, std::wstring> kWithoutDisplay{{0, L"10"}, {2, L"Old"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ConcreteReplace,
    ::testing::Values(
        ReplaceCase{"ByKeyFormsWithoutDisplay", kReplace | kKeyForms, {{A, L"10", 2, L"New"}}, kWithoutDisplay,
                    {{2, L"New"}}},
        ReplaceCase{"DisplayFormFollowsTheBaseForms", kReplace | kKeyForms, {{A, L"10", 2, L"New"}}, kWithDisplay,
                    {{2, L"New"}, {-1, L"Shown"}}},
        ReplaceCase{"ListedDisplayFormIsNotRewrittenAgain",
                    kReplace | kKeyForms,
                    {{A, L"10", 2, L"New"}, {A, L"10", -1, L"Told"}},
                    kWithDisplay,
                    {{-1, L"Told"}, {2, L"New"}}},
        ReplaceCase{"ByDisplayName", kReplace | kDisplay, {{A, L"Shown", 2, L"New"}}, kWithDisplay,
                    {{2, L"New"}, {-1, L"Shown"}}},
        ReplaceCase{"BothFlagsMatchByKeyForms", kReplace | kKeyForms | kDisplay, {{A, L"Shown", 2, L"New"}},
                    kWithDisplay, {}},
        ReplaceCase{"SameFormAgainReplacesAndFormsAccumulate",
                    kReplace | kKeyForms,
                    {{A, L"10", 3, L"First"}, {A, L"10", 2, L"Two"}, {A, L"10", 3, L"Three"}},
                    kWithoutDisplay,
                    {{2, L"Two"}, {3, L"Three"}}},
        ReplaceCase{"OtherElementUntouched", kReplace | kKeyForms, {{A, L"11", 2, L"New"}}, kWithDisplay, {}},
        ReplaceCase{"OtherAttributeUntouched", kReplace | kKeyForms, {{Text(kOther), L"10", 2, L"New"}},
                    kWithDisplay, {}}),
    [](const auto& info) { return std::string(info.param.mName); });

struct ElementIDCase {
  const char* mName;
  const wchar_t* mElementID;
  int mFormID;
  std::wstring mExpected;
};

class ConcreteReplaceElementID : public ::testing::TestWithParam<ElementIDCase> {};

TEST_P(ConcreteReplaceElementID, FollowsTheKeysOnlyWhenTheyChanged) {
  const ElementIDCase& c = GetParam();
  World w;
  ASSERT_EQ(w.Init({{A, L"10", c.mFormID, L"11"}}, kReplace | kKeyForms), S_OK);
  FakeElement lElement(kAttribute, kWithoutDisplay);
  lElement.mElementID = c.mElementID;
  ASSERT_EQ(w.mVisitor.VisitConcreteElement(&lElement), S_OK);
  EXPECT_EQ(std::wstring(lElement.mElementID.begin(), lElement.mElementID.end()), c.mExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConcreteReplaceElementID,
                         ::testing::Values(ElementIDCase{"KeyChanged", L"old", 0, A + L":11"},
                                           ElementIDCase{"KeyUnchanged", L"old", 2, L"old"},
                                           ElementIDCase{"EmptyStaysEmpty", L"", 0, L""}),
                         [](const auto& info) { return std::string(info.param.mName); });

TEST(ConcreteElementsVisitor, FirstFailedWriteIsReturnedAndEarlierWritesStay) {
  World w;
  ASSERT_EQ(w.Init({{A, L"10", 2, L"Two"}, {A, L"10", 3, L"Three"}}, kReplace | kKeyForms), S_OK);
  FakeElement lElement(kAttribute, kWithDisplay);
  lElement.mFailSetForm = 3;
  EXPECT_EQ(w.mVisitor.VisitConcreteElement(&lElement), kBoom);
  EXPECT_EQ(lElement.mWrites, (std::vector<std::pair<int, std::wstring>>{{2, L"Two"}}));
}

// --- Init and the attribute list --------------------------------------------

struct InitCase {
  const char* mName;
  int mOptions;
  std::vector<Item> mItems;
  HRESULT mExpected;
  int mLastRead;
  int mEntries;  // entries in the map afterwards
};

class ConcreteInit : public ::testing::TestWithParam<InitCase> {};

TEST_P(ConcreteInit, RejectsBadItemsAndStopsAtTheFirst) {
  const InitCase& c = GetParam();
  World w;
  FakeReplacementMap lMap(c.mItems);
  EXPECT_EQ(w.mVisitor.Init(nullptr, &lMap, &w.mRuntime, kProject, static_cast<EnumQRVElementOperationOptions>(c.mOptions)),
            c.mExpected);
  EXPECT_EQ(lMap.mLastRead, c.mLastRead);
  EXPECT_EQ(w.mVisitor.GetAttributesCountNS(), c.mEntries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConcreteInit,
    ::testing::Values(
        InitCase{"SearchNeedsNoValues", kSearch, {{A, L"1", -5, nullptr}, {A, L"2", 0, nullptr}}, S_OK, 2, 2},
        InitCase{"BadAttributeID", kSearch, {{L"not-a-guid", L"1", 0, nullptr}, {A, L"2", 0, nullptr}}, kInternal, 1, 0},
        InitCase{"ReplaceWithEmptyKeys", kReplace | kKeyForms, {{A, L"", 2, L"v"}, {A, L"2", 2, L"v"}}, kInternal, 1, 1},
        InitCase{"ReplaceWithNullKeys", kReplace | kKeyForms, {{A, nullptr, 2, L"v"}}, kInternal, 1, 1},
        InitCase{"ReplaceWithEmptyValue", kReplace | kKeyForms, {{A, L"1", 2, L""}}, kInternal, 1, 1},
        InitCase{"ReplaceWithNullValue", kReplace | kKeyForms, {{A, L"1", 2, nullptr}}, kInternal, 1, 1},
        InitCase{"ReplaceWithFormBelowDisplay", kReplace | kKeyForms, {{A, L"1", -2, L"v"}}, kInternal, 1, 1},
        InitCase{"ReplaceWithDisplayForm", kReplace | kDisplay, {{A, L"1", -1, L"v"}}, S_OK, 1, 1},
        InitCase{"ReplaceWithoutMatchFlag", kReplace, {{A, L"1", 2, L"v"}}, kInternal, 1, 1}),
    [](const auto& info) { return std::string(info.param.mName); });

TEST(ConcreteElementsVisitor, InitChecksItsArgumentsAndAsksTheDataLocale) {
  FakeReplacementMap lMap({});
  FakeRuntime lRuntime;
  const auto lOptions = static_cast<EnumQRVElementOperationOptions>(kSearch);
  {
    LeanConcreteElementsVisitor v;
    EXPECT_EQ(v.Init(nullptr, nullptr, &lRuntime, kProject, lOptions), E_INVALIDARG);
    EXPECT_EQ(v.Init(nullptr, &lMap, nullptr, kProject, lOptions), E_INVALIDARG);
  }
  {
    LeanConcreteElementsVisitor v;
    lRuntime.mHasInternal = false;
    EXPECT_EQ(v.Init(nullptr, &lMap, &lRuntime, kProject, lOptions), E_NOINTERFACE);
    lRuntime.mHasInternal = true;
    lRuntime.mLocaleHR = kBoom;
    EXPECT_EQ(v.Init(nullptr, &lMap, &lRuntime, kProject, lOptions), kBoom);
    lRuntime.mLocaleHR = S_OK;
    ASSERT_EQ(v.Init(nullptr, &lMap, &lRuntime, kProject, lOptions), S_OK);
    EXPECT_EQ(lRuntime.mAskedProject, kProject);
    EXPECT_EQ(lRuntime.mAskedFor, QrvLocaleForData);
  }
  EXPECT_EQ(lRuntime.mRefs, 0);
  FakeReplacementMap lFailing({{A, L"1", 0, nullptr}, {A, L"2", 0, nullptr}});
  lFailing.mFailAt = 2;
  LeanConcreteElementsVisitor v;
  EXPECT_EQ(v.Init(nullptr, &lFailing, &lRuntime, kProject, lOptions), kBoom);
}

TEST(ConcreteElementsVisitor, MatchWithoutChangedFormsIsAnError) {
  // A rejected replace item leaves its key behind; an element matching it has nothing to write.
  World w;
  EXPECT_EQ(w.Init({{A, L"", 2, L"v"}}, kReplace | kDisplay), kInternal);
  FakeElement lElement(kAttribute, {{0, L"10"}});
  EXPECT_EQ(w.mVisitor.VisitConcreteElement(&lElement), kInternal);
  EXPECT_TRUE(lElement.mWrites.empty());
}

TEST(ConcreteElementsVisitor, ItemAttributeIDFollowsTheIdWordOrder) {
  // 0x100 sorts after 1 as a 32-bit word, though its first byte is smaller.
  World w;
  ASSERT_EQ(w.Init({{Text(MakeID(0x100)), L"", 0, nullptr},
                    {Text(MakeID(1)), L"b", 0, nullptr},
                    {Text(MakeID(1)), L"a", 0, nullptr}},
                   kSearch),
            S_OK);
  ASSERT_EQ(w.mVisitor.GetAttributesCountNS(), 3);
  const GUID lExpected[] = {MakeID(1), MakeID(1), MakeID(0x100)};
  for (int i = 1; i <= 3; ++i) {
    GUID lID = GUID_NULL;
    ASSERT_EQ(w.mVisitor.ItemAttributeID(i, &lID), S_OK);
    EXPECT_EQ(lID, lExpected[i - 1]) << i;
  }
  EXPECT_EQ(w.mVisitor.ItemAttributeID(1, nullptr), E_POINTER);
  for (int lIndex : {0, 4}) {
    GUID lID = kOther;
    EXPECT_EQ(w.mVisitor.ItemAttributeID(lIndex, &lID), kOutOfRange);
    EXPECT_EQ(lID, GUID_NULL);
  }
}

}  // namespace
