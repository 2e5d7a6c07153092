#include <gtest/gtest.h>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KLog/Initializer.h"
#include "LeanHolders/tests/MultilingualObjectFake.h"
#include "ObjectServer/ObjectServerModule.h"

namespace {

const HRESULT kTooLong = static_cast<HRESULT>(0x80041E6A);
const HRESULT kInvalidChars = static_cast<HRESULT>(0x80041E6D);
const HRESULT kRefused = E_ACCESSDENIED;

std::wstring hText(const CComBSTR& irText) { return irText.m_str != nullptr ? irText.m_str : L"(null)"; }

class MultilingualAccessors : public ::testing::Test {
 protected:
  void SetUp() override { ObjectServer::gModuleMainPtr.Attach(); }
  void TearDown() override { ObjectServer::gModuleMainPtr.Detach(); }

  std::wstring Get(LeanMultilingualString& irString, int iLocale) {
    CComBSTR lText;
    EXPECT_EQ(irString.get_TranslationNS(&mContext, iLocale, nullptr, &lText), S_OK);
    return hText(lText);
  }

  KLogRouter::Initializer mRouter;
  Fakes::TranslatedObject mObject;
  Fakes::FakeContext mContext{&mObject};
};

struct StoreCase {
  int mAspects;
  EnumQRVObjectType mType;
  int mMax;
  const wchar_t* mText;
  bool mSubstitute;
  HRESULT mExpected;
  const wchar_t* mStored;  // what the primary locale then reads
};

TEST_F(MultilingualAccessors, StoringValidatesCharactersTrimsAndLimitsAfterTrimming) {
  const StoreCase lCases[] = {
      {QrvMultilingualName, QrvTypeProject, 5, L"  Sales \t", false, S_OK, L"Sales"},
      {QrvMultilingualName, QrvTypeProject, 5, L"Sales", false, S_OK, L"Sales"},
      {QrvMultilingualName, QrvTypeProject, 5, L"Salesx", false, kTooLong, L"old"},
      {QrvMultilingualName, QrvTypeProject, 0, L"a name well over five", false, S_OK, L"a name well over five"},
      {QrvMultilingualName, QrvTypeProject, 50, L"Cost/Revenue", false, kInvalidChars, L"old"},
      {QrvMultilingualName, QrvTypeProject, 50, L"Cost/Revenue?", true, S_OK, L"Cost_Revenue_"},
      {QrvMultilingualName, QrvTypeExternalShortcutTarget, 50, L"Cost/Revenue", false, S_OK, L"Cost/Revenue"},
      {QrvMultilingualDescription, QrvTypeProject, 50, L" Cost/Revenue ", false, S_OK, L"Cost/Revenue"},
      {QrvMultilingualName, QrvTypeProject, 5, L" \x85\r\n ", false, S_OK, L""},
      {QrvMultilingualString, QrvTypeProject, 5, L"  padded  ", false, S_OK, L"  padded  "},
      {QrvMultilingualName, QrvTypeProject, 5, nullptr, false, S_OK, L""},
  };
  for (const StoreCase& c : lCases) {
    SCOPED_TRACE(c.mText != nullptr ? c.mText : L"(null)");
    LeanMultilingualString lString(nullptr, static_cast<EnumQRVMultilingualStringAspects>(c.mAspects));
    mObject.mType = c.mType;
    mObject.mContent.mMaxNameLength = 50;
    ASSERT_EQ(lString.put_TranslationNS(&mContext, 1033, nullptr, L"old", VARIANT_FALSE), S_OK);
    mObject.mContent.mMaxNameLength = c.mMax;
    mContext.mDirtyBits = 0;
    EXPECT_EQ(lString.put_TranslationNS(&mContext, 2048, nullptr, c.mText, c.mSubstitute ? VARIANT_TRUE : 0),
              c.mExpected);
    EXPECT_EQ(Get(lString, 2048), c.mStored);
    // Every successful store marks the owner, even one that removes the text.
    EXPECT_EQ(mContext.mDirtyBits, c.mExpected == S_OK ? 0x200 : 0);
  }
}

TEST_F(MultilingualAccessors, CheckedAccessorsAskAccessAndNSOnesOnlyTheState) {
  LeanMultilingualString lAlias(nullptr, QrvMultilingualString);  // definition part: reads are checked
  LeanMultilingualString lName(nullptr, QrvMultilingualName);     // browser part: only writes are
  ASSERT_EQ(lAlias.put_TranslationNS(&mContext, 1033, nullptr, L"Alias", 0), S_OK);
  ASSERT_EQ(lName.put_TranslationNS(&mContext, 1033, nullptr, L"Name", 0), S_OK);

  mContext.mRefusedRights = 4 | 8;
  CComBSTR lText;
  EXPECT_EQ(lAlias.get_Translation(&mContext, 1033, &lText), kRefused);
  EXPECT_EQ(lText.m_str, nullptr);
  EXPECT_EQ(lName.get_Translation(&mContext, 1033, &lText), S_OK);
  EXPECT_EQ(hText(lText), L"Name");
  int lCount = -1;
  EXPECT_EQ(lAlias.get_TranslationCount(&mContext, &lCount), kRefused);
  EXPECT_EQ(lCount, 0);
  EXPECT_EQ(lName.put_Translation(&mContext, 1033, L"Other"), kRefused);
  EXPECT_EQ(lName.Clear(&mContext), kRefused);
  EXPECT_EQ(lName.put_HasTranslation(&mContext, 1033, 0), kRefused);
  EXPECT_EQ(Get(lName, 1033), L"Name");
  EXPECT_EQ(lName.put_TranslationNS(&mContext, 1033, nullptr, L"Other", 0), S_OK);
  EXPECT_EQ(Get(lName, 1033), L"Other");

  mContext.mRefusedRights = 0;
  mContext.mChecksResult = static_cast<HRESULT>(0x80041008);
  lText.Empty();
  EXPECT_EQ(lName.get_TranslationNS(&mContext, 1033, nullptr, &lText), mContext.mChecksResult);
  EXPECT_EQ(lName.put_TranslationNS(&mContext, 1033, nullptr, L"Third", 0), mContext.mChecksResult);
  EXPECT_EQ(lName.put_TranslationNV(&mContext, 1033, L"Third"), mContext.mChecksResult);
  int lLocale = 127;
  EXPECT_EQ(lName.NextTranslation(&mContext, &lLocale, VARIANT_TRUE, nullptr), mContext.mChecksResult);
}

TEST_F(MultilingualAccessors, ArgumentsAreCheckedBeforeAnythingElse) {
  LeanMultilingualString lString;
  CComBSTR lText;
  int lValue = -1;
  VARIANT_BOOL lHas = VARIANT_TRUE;
  EXPECT_EQ(lString.get_Translation(&mContext, 1033, nullptr), E_POINTER);
  EXPECT_EQ(lString.get_Translation(nullptr, 1033, &lText), E_INVALIDARG);
  EXPECT_EQ(lString.get_HasTranslation(nullptr, 1033, &lHas), E_INVALIDARG);
  EXPECT_EQ(lHas, VARIANT_FALSE);
  EXPECT_EQ(lString.get_PrimaryLocale(nullptr, &lValue), E_INVALIDARG);
  EXPECT_EQ(lValue, 127);
  EXPECT_EQ(lString.put_Translation(nullptr, 1033, L"x"), E_INVALIDARG);
  EXPECT_EQ(lString.NextTranslation(&mContext, nullptr, 0, nullptr), E_INVALIDARG);
  // Position 0 is refused even on an empty holder, before the access check.
  mContext.mRefusedRights = 4;
  EXPECT_EQ(lString.get_TranslationLocale(&mContext, 0, &lValue), E_INVALIDARG);
  EXPECT_EQ(lString.get_TranslationString(&mContext, 0, &lText), E_INVALIDARG);
  EXPECT_EQ(mContext.mRightsAsked, 0);
}

TEST_F(MultilingualAccessors, ValidatedWalkCountsAndPositions) {
  LeanMultilingualString lString;
  int lLocale = 127;
  int lCount = -1;
  EXPECT_EQ(lString.NextTranslation(&mContext, &lLocale, VARIANT_TRUE, nullptr), S_FALSE);
  EXPECT_EQ(lLocale, 127);
  EXPECT_EQ(lString.get_TranslationCount(&mContext, &lCount), S_OK);
  EXPECT_EQ(lCount, 0);

  ASSERT_EQ(lString.put_TranslationNS(&mContext, 1036, nullptr, L"Ventes", 0), S_OK);  // also makes 1033
  ASSERT_EQ(lString.put_TranslationNV(&mContext, 5555, L"Unsupported"), S_OK);
  EXPECT_EQ(lString.get_TranslationCount(&mContext, &lCount), S_OK);
  EXPECT_EQ(lCount, 2);
  const struct {
    int mIndex;
    HRESULT mExpected;
    int mLocale;
    const wchar_t* mText;
  } lCases[] = {{1, S_OK, 1033, L"Ventes"}, {2, S_OK, 1036, L"Ventes"}, {3, E_INVALIDARG, 0, L"(null)"}};
  for (const auto& c : lCases) {
    int lFound = -1;
    CComBSTR lText;
    EXPECT_EQ(lString.get_TranslationLocale(&mContext, c.mIndex, &lFound), c.mExpected);
    EXPECT_EQ(lFound, c.mLocale);
    EXPECT_EQ(lString.get_TranslationString(&mContext, c.mIndex, &lText), c.mExpected);
    EXPECT_EQ(hText(lText), c.mText);
  }
  // Without validation the walk sees the unsupported entry too.
  lLocale = 1036;
  CComBSTR lText;
  EXPECT_EQ(lString.NextTranslation(&mContext, &lLocale, VARIANT_FALSE, &lText), S_OK);
  EXPECT_EQ(lLocale, 5555);
}

TEST_F(MultilingualAccessors, HasTranslationSetterOnlyRemovesExactlyThatLocale) {
  LeanMultilingualString lString;
  ASSERT_EQ(lString.put_TranslationNS(&mContext, 1036, nullptr, L"Ventes", 0), S_OK);
  mContext.mDirtyBits = 0;
  VARIANT_BOOL lHas = 0;
  EXPECT_EQ(lString.put_HasTranslation(&mContext, 1031, VARIANT_TRUE), S_OK);
  EXPECT_EQ(lString.get_HasTranslationNV(&mContext, 1031, &lHas), S_OK);
  EXPECT_EQ(lHas, VARIANT_FALSE);
  EXPECT_EQ(mContext.mDirtyBits, 0x200);
  // 2048 is not mapped here: it names no stored entry.
  EXPECT_EQ(lString.put_HasTranslation(&mContext, 2048, 0), S_OK);
  EXPECT_EQ(lString.get_HasTranslation(&mContext, 1033, &lHas), S_OK);
  EXPECT_EQ(lHas, VARIANT_TRUE);
  EXPECT_EQ(lString.put_HasTranslation(&mContext, 1036, 0), S_OK);
  EXPECT_EQ(lString.get_HasTranslation(&mContext, 1036, &lHas), S_OK);
  EXPECT_EQ(lHas, VARIANT_FALSE);
}

TEST_F(MultilingualAccessors, EffectiveLocaleIsTheUsersOwnWhenItsMappedTextExists) {
  LeanMultilingualString lString;
  ASSERT_EQ(lString.put_TranslationNS(&mContext, 1036, nullptr, L"Ventes", 0), S_OK);
  mObject.mServer.mUserMetadataLocale = 3084;  // French (Canada), not a metadata locale
  int lLocale = 0;
  EXPECT_EQ(lString.get_EffectiveLocale(&mContext, &lLocale), S_OK);
  EXPECT_EQ(lLocale, 1036);
  mObject.mServer.mUserMetadataLocale = 1031;
  EXPECT_EQ(lString.get_EffectiveLocale(&mContext, &lLocale), S_OK);
  EXPECT_EQ(lLocale, 1033);
  EXPECT_EQ(lString.get_PrimaryLocale(&mContext, &lLocale), S_OK);
  EXPECT_EQ(lLocale, 1033);
}

TEST_F(MultilingualAccessors, ADisconnectedServerIsAnAnswerNotAnException) {
  LeanMultilingualString lString(nullptr, QrvMultilingualName);
  ASSERT_EQ(lString.put_TranslationNS(&mContext, 1033, nullptr, L"Sales", 0), S_OK);
  mObject.Disconnect();
  CComBSTR lText;
  int lValue = 0;
  EXPECT_EQ(lString.get_Translation(&mContext, 1036, &lText), RPC_E_DISCONNECTED);
  EXPECT_EQ(lString.put_Translation(&mContext, 1036, L"Ventes"), RPC_E_DISCONNECTED);
  EXPECT_EQ(lString.get_TranslationCount(&mContext, &lValue), RPC_E_DISCONNECTED);
  EXPECT_EQ(lString.get_EffectiveLocale(&mContext, &lValue), RPC_E_DISCONNECTED);
  EXPECT_EQ(lString.get_TranslationNV(&mContext, 1033, &lText), S_OK);
  EXPECT_EQ(hText(lText), L"Sales");
}

TEST_F(MultilingualAccessors, KeysAreBuiltOnDemandAndWrittenAsText) {
  LeanMultilingualString lString;
  mObject.mpKeyed = &lString;
  mObject.mKey = {2, 0, 0, 1};
  mObject.mSemanticKey = {25088, 101, 1, 106};
  CComBSTR lKey, lTags;
  EXPECT_EQ(lString.get_Key(&mContext, &lKey), S_OK);
  EXPECT_EQ(hText(lKey), L"2:0:0:1:");
  EXPECT_EQ(lString.get_SemanticTagKey(&mContext, &lTags), S_OK);
  EXPECT_EQ(hText(lTags), L"6200:65:1:6a:");
  EXPECT_EQ(mObject.mKeyBuilds, 1);

  // An object that never builds keys leaves an empty text.
  LeanMultilingualString lOther;
  lKey.Empty();
  EXPECT_EQ(lOther.get_Key(&mContext, &lKey), S_OK);
  EXPECT_EQ(hText(lKey), L"");
  EXPECT_EQ(lOther.get_Key(&mContext, nullptr), E_POINTER);
}

struct NameCase {
  std::vector<int> mKey;
  std::vector<int> mSemanticKey;
  int mLocale;
  const wchar_t* mExpected;
};

TEST_F(MultilingualAccessors, ReadableFieldNamesComeFromResourceMessages) {
  const NameCase lCases[] = {
      {{2, 0, 0, 0}, {25088, 101, 1, 106}, 1033, L"Comment"},
      {{2, 0, 0, 3}, {25088, 101, 1, 106}, 1033, L"Comment 3"},
      {{2, 0, 0, 0}, {25088, 101, 1, 106}, 2048, L"Kommentar"},  // interface locale 1031
      {{4, 1, 7}, {24576, 114, 106}, 1033, L"Text 7"},
      {{1, 3, 1}, {24832, 4146, 106}, 1033, L"Form name"},
      {{1, 3, 2}, {24832, 4146, 106}, 1033, L"Form description"},
      {{1, 3, 9}, {24832, 4146, 106}, 1033, L"(null)"},
      {{1}, {106}, 1033, L"(null)"},
      {{}, {}, 1033, L"(null)"},
  };
  mObject.mInterfaceLocale = 1031;
  for (const NameCase& c : lCases) {
    LeanMultilingualString lString;
    lString.InitializeKeys(c.mKey, c.mSemanticKey, nullptr);
    CComBSTR lName;
    EXPECT_EQ(lString.get_HumanReadableKey(&mContext, c.mLocale, &lName), S_OK);
    EXPECT_EQ(hText(lName), c.mExpected) << c.mKey.size();
  }
  // The interface locale's failure is the answer.
  mObject.mLocaleResult = E_FAIL;
  LeanMultilingualString lString;
  lString.InitializeKeys({2, 0, 0, 0}, {25088, 101, 1, 106}, nullptr);
  CComBSTR lName;
  EXPECT_EQ(lString.get_HumanReadableKey(&mContext, 1024, &lName), E_FAIL);
}

TEST_F(MultilingualAccessors, ErrorMessagesNameTheFieldInTheObjectsMessageLocale) {
  LeanMultilingualString lString(nullptr, QrvMultilingualName);
  lString.InitializeKeys({1, 3, 1}, {24832, 4146, 106}, nullptr);
  EXPECT_EQ(lString.put_TranslationNS(&mContext, 1033, nullptr, L"a|b", 0), kInvalidChars);
  ASSERT_FALSE(mObject.mLocaleForAsked.empty());
  EXPECT_EQ(mObject.mLocaleForAsked.front(), 1);
  GUID lID = GUID_NULL;
  int lType = 0;
  KBase::String lName, lReadable;
  EXPECT_EQ(lString.GetStringContext(&mContext, 1033, lID, lType, lName, lReadable), S_OK);
  EXPECT_EQ(lID, mObject.mID);
  EXPECT_EQ(lType, QrvTypeProject);
  EXPECT_EQ(lName, L"Revenue");
  EXPECT_EQ(lReadable, L"Form name");
  // A failing message locale is answered instead of the validation error.
  mObject.mLocaleResult = E_FAIL;
  EXPECT_EQ(lString.put_TranslationNS(&mContext, 1033, nullptr, L"a|b", 0), E_FAIL);
}

}  // namespace
