#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Message.h"
#include "KGenerics/SemanticTag.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/ObjectServerServices.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"
#include "XMLFixture.h"

using Fakes::MakeID;

namespace {

typedef std::map<int, std::wstring> Entries;

// An object of a project whose source supports the given metadata locales.
class LocaleObject : public Fakes::FakeObject {
 public:
  LocaleObject() : Fakes::FakeObject(MakeID(1), QrvTypeReserved, MakeID(2)) {
    mServer.mpContentSource = &mContent;
    mServer.mIsProjectSource = true;
  }
  void Setup(int iSchema, bool iProject, std::initializer_list<int> iLocales, int iSourcePrimary,
             int iStoredPrimary, int iUserLocale = 0) {
    mContent.mMetadataSchemaVersion = iSchema;
    mServer.mIsProjectSource = iProject;
    for (int lLocale : iLocales) mServer.mMetadataLocales.Add(lLocale);
    mServer.mMetadataLocales.SetPrimary(iSourcePrimary);
    mStoredPrimary = iStoredPrimary;
    mServer.mUserMetadataLocale = iUserLocale;
  }
  CQRVObjectServer* GetSource() override { return &mServer; }
  EnumQRVObjectType getType() override { return mObjectType; }
  int GetStoredPrimaryLocale() override { return mStoredPrimary; }

  CQRVContentServer mContent;
  QRVObjectTesting::LocalObjectServer mServer;
  int mStoredPrimary = 0;
  EnumQRVObjectType mObjectType = QrvTypeReserved;
};

typedef Fakes::FakeGovernor Governor;

Entries Contents(const LeanMultilingualString& irHolder) {
  Entries lEntries;
  for (const auto& lrEntry : irHolder.GetTranslations())
    lEntries[lrEntry.first] = lrEntry.second != nullptr ? lrEntry.second->c_str() : L"(null)";
  return lEntries;
}

void Fill(LeanMultilingualString& ioHolder, const Entries& irEntries, KBase::Buffer* ipBuffer = nullptr) {
  for (const auto& lrEntry : irEntries) ioHolder.SetTranslationNV(lrEntry.first, lrEntry.second.c_str(), ipBuffer);
}

// A project supporting English (US, primary), French (France) and French
// (Switzerland); the object stores English (US) as its primary locale.
void SetupProject(LocaleObject& ioObject, int iStoredPrimary = 1033, int iUserLocale = 1036) {
  ioObject.Setup(1, true, {1033, 1036, 4108}, 1033, iStoredPrimary, iUserLocale);
}

// --- Locale resolution --------------------------------------------------------

struct EvaluateCase {
  const char* mName;
  int mSchema;
  bool mProject;
  std::initializer_list<int> mLocales;
  int mSourcePrimary;
  int mStoredPrimary;
  int mAsked;
  bool mMap;
  int mExpected;
};

TEST(LeanMultilingualStringLocales, EvaluateLocaleTable) {
  const EvaluateCase lCases[] = {
      {"schema 0 maps real locales to neutral", 0, true, {1033}, 1033, 0, 1036, true, 0},
      {"schema 0 primary with stored neutral", 0, true, {1033}, 1033, 0, 2048, true, 0},
      {"schema 0 primary with stored real locale", 0, true, {1033}, 1033, 1036, 2048, true, 1033},
      {"supported locale maps to itself", 1, true, {1033, 1036}, 1033, 1033, 1036, true, 1036},
      {"base locale before language", 1, true, {1033, 2055, 1031}, 1033, 1033, 0x10407, true, 1031},
      {"language when no base locale", 1, true, {1033, 1036, 4108}, 1033, 1033, 3084, true, 1036},
      {"neither: supported primary", 1, true, {1033, 1036}, 1033, 1033, 1041, true, 1033},
      {"neither with unsupported stored primary", 1, true, {1033, 1036}, 1033, 2057, 1041, true, 1033},
      {"no mapping asked", 1, true, {1033}, 1033, 1033, 1041, false, 1041},
      {"primary sentinel, stored supported", 1, true, {1033, 1036}, 1033, 1036, 2048, true, 1036},
      {"primary sentinel, stored unsupported", 1, true, {1033, 1036}, 1033, 2057, 2048, false, 1033},
      {"stored primary sentinel is unchecked", 1, true, {1033, 1036}, 1033, 2057, 3072, true, 2057},
      {"configuration keeps non-zero locales", 1, false, {}, 1033, 1036, 1041, true, 1041},
      {"configuration maps neutral to primary", 1, false, {}, 1033, 1036, 0, true, 1036},
      {"configuration neutral with a neutral stored primary", 1, false, {}, 1033, 0, 0, true, 1033},
      {"schema 0 configuration maps to neutral", 0, false, {}, 1033, 0, 1036, true, 0},
      {"schema 0 stored primary sentinel is unchecked", 0, true, {1033}, 1033, 1036, 3072, true, 1036},
      {"schema 0 without mapping keeps the locale", 0, true, {1033}, 1033, 0, 1033, false, 1033},
      {"first language match ends the walk", 1, true, {1033, 4108, 1036}, 1033, 1033, 3084, true, 4108},
      {"base match on 2048 gives the supported primary", 1, true, {1033, 2048}, 1033, 1036, 0x10800, true, 1033},
      {"language match on 2048 gives the supported primary", 1, true, {1036, 2048}, 1036, 1036, 0x20000, true,
       1036},
  };
  for (const EvaluateCase& lrCase : lCases) {
    LocaleObject lObject;
    lObject.Setup(lrCase.mSchema, lrCase.mProject, lrCase.mLocales, lrCase.mSourcePrimary, lrCase.mStoredPrimary);
    LeanMultilingualString lHolder;
    EXPECT_EQ(lHolder.EvaluateLocale(&lObject, lrCase.mAsked, lrCase.mMap), lrCase.mExpected) << lrCase.mName;
  }
}

TEST(LeanMultilingualStringLocales, EffectiveSentinelFollowsTheUser) {
  const struct {
    int mUser;
    int mExpected;
  } lCases[] = {{1036, 1036}, {3084, 1036}, {1041, 1033}};
  for (const auto& lrCase : lCases) {
    LocaleObject lObject;
    SetupProject(lObject, 1033, lrCase.mUser);
    LeanMultilingualString lHolder;
    EXPECT_EQ(lHolder.EvaluateLocale(&lObject, QrvLocaleEffective, true), lrCase.mExpected) << lrCase.mUser;
  }
}

// What a reader sees: the stored entries, the stored primary locale and the
// asked locale against a project supporting 1033 (primary), 1036 and 4108.
struct ReadCase {
  const char* mName;
  int mSchema;
  Entries mStored;
  int mStoredPrimary;
  int mAsked;
  const wchar_t* mExpected;
  bool mHas;
};

TEST(LeanMultilingualStringLocales, GetTranslationFallsBackToStoredPrimary) {
  const ReadCase lCases[] = {
      {"exact", 1, {{1033, L"en"}, {1036, L"fr"}}, 1033, 1036, L"fr", true},
      {"language match", 1, {{1033, L"en"}, {1036, L"fr"}}, 1033, 3084, L"fr", true},
      {"missing: stored primary", 1, {{1033, L"en"}}, 1033, 4108, L"en", false},
      {"primary moved away: stored primary text", 1, {{2057, L"uk"}}, 2057, 2048, L"uk", false},
      {"primary moved away, supported primary has a text", 1, {{1033, L"en"}, {2057, L"uk"}}, 2057, 2048, L"en",
       true},
      {"stored primary sentinel reads the stored locale", 1, {{1033, L"en"}, {2057, L"uk"}}, 2057, 3072, L"uk",
       true},
      {"unsupported asked locale: supported primary", 1, {{1033, L"en"}, {1041, L"ja"}}, 1033, 1041, L"en", true},
      {"nothing at all", 1, {{1036, L"fr"}}, 1033, 4108, L"", false},
      {"schema 0 reads the neutral entry", 0, {{0, L"n"}, {1036, L"fr"}}, 0, 1036, L"n", true},
      {"schema 0 primary is neutral", 0, {{0, L"n"}, {1033, L"en"}}, 0, 2048, L"n", true},
      {"schema 0 without neutral entry", 0, {{1036, L"fr"}}, 1036, 1036, L"fr", false},
  };
  for (const ReadCase& lrCase : lCases) {
    LocaleObject lObject;
    lObject.Setup(lrCase.mSchema, true, {1033, 1036, 4108}, 1033, lrCase.mStoredPrimary);
    LeanMultilingualString lHolder;
    Fill(lHolder, lrCase.mStored);
    EXPECT_EQ(std::wstring(lHolder.GetTranslation(&lObject, lrCase.mAsked).c_str()), lrCase.mExpected)
        << lrCase.mName;
    EXPECT_EQ(lHolder.HasTranslation(&lObject, lrCase.mAsked), lrCase.mHas) << lrCase.mName;
  }
}

TEST(LeanMultilingualStringLocales, SchemaZeroCountsOnlyTheNeutralEntry) {
  LocaleObject lObject;
  lObject.Setup(0, true, {1033}, 1033, 0);
  LeanMultilingualString lHolder;
  Fill(lHolder, {{0, L"neutral"}, {1033, L"en"}});
  EXPECT_EQ(lHolder.Count(&lObject), 1);
  EXPECT_EQ(lHolder.Next(&lObject, QrvLocaleReserved, true), 0);
  EXPECT_EQ(lHolder.Next(&lObject, 0, true), QrvLocaleReserved);
}

// --- Setting rules ---------------------------------------------------------------

struct SetCase {
  const char* mName;
  int mAspects;
  EnumQRVObjectType mType;
  Entries mBefore;
  int mLocale;
  const wchar_t* mText;
  Entries mAfter;
};

TEST(LeanMultilingualStringSetting, SetTranslationKeepsAPrimaryText) {
  const SetCase lCases[] = {
      {"non-primary creates primary", QrvMultilingualName, QrvTypeReserved, {}, 1036, L"x", {{1033, L"x"}, {1036, L"x"}}},
      {"primary present stays", QrvMultilingualName, QrvTypeReserved, {{1033, L"en"}}, 1036, L"x",
       {{1033, L"en"}, {1036, L"x"}}},
      {"primary may stay empty", QrvMultilingualString | QrvMultilingualAllowPrimaryNull, QrvTypeReserved, {}, 1036,
       L"x", {{1036, L"x"}}},
      {"shortcuts keep no primary", QrvMultilingualName, QrvTypeShortcut, {}, 1036, L"x", {{1036, L"x"}}},
      {"mapped locale", QrvMultilingualName, QrvTypeReserved, {{1033, L"en"}}, 3084, L"x",
       {{1033, L"en"}, {1036, L"x"}}},
      {"empty text removes", QrvMultilingualName, QrvTypeReserved, {{1033, L"en"}, {1036, L"fr"}}, 1036, L"",
       {{1033, L"en"}}},
      {"null text removes", QrvMultilingualName, QrvTypeReserved, {{1033, L"en"}, {1036, L"fr"}}, 1036, nullptr,
       {{1033, L"en"}}},
      {"empty text on empty holder", QrvMultilingualName, QrvTypeReserved, {}, 1036, L"", {}},
      {"primary sentinel", QrvMultilingualName, QrvTypeReserved, {{1033, L"en"}}, 2048, L"new", {{1033, L"new"}}},
  };
  for (const SetCase& lrCase : lCases) {
    LocaleObject lObject;
    SetupProject(lObject);
    lObject.mObjectType = lrCase.mType;
    LeanMultilingualString lHolder(nullptr, static_cast<EnumQRVMultilingualStringAspects>(lrCase.mAspects));
    Fill(lHolder, lrCase.mBefore);
    EXPECT_EQ(lHolder.SetTranslation(&lObject, lrCase.mLocale, lrCase.mText, nullptr), S_OK) << lrCase.mName;
    EXPECT_EQ(Contents(lHolder), lrCase.mAfter) << lrCase.mName;
  }
}

TEST(LeanMultilingualStringSetting, EffectiveSetterIgnoresAllowPrimaryNull) {
  LocaleObject lObject;
  SetupProject(lObject, 1033, 1036);
  LeanMultilingualString lHolder(nullptr, static_cast<EnumQRVMultilingualStringAspects>(QrvMultilingualAllowPrimaryNull));
  EXPECT_EQ(lHolder.SetEffectiveTranslation(&lObject, nullptr, L"fr", nullptr), S_OK);
  EXPECT_EQ(Contents(lHolder), (Entries{{1033, L"fr"}, {1036, L"fr"}}));
  EXPECT_TRUE(lHolder.HasEffectiveTranslation(&lObject, nullptr));
  EXPECT_EQ(std::wstring(lHolder.GetEffectiveTranslation(&lObject, nullptr).c_str()), L"fr");
}

TEST(LeanMultilingualStringSetting, BufferTextsReplaceAndClearWithoutLeaks) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 4096, false);
  {
    LocaleObject lObject;
    SetupProject(lObject);
    LeanMultilingualString lHolder(lpBuffer, QrvMultilingualName);
    for (int lRound = 0; lRound < 3; ++lRound)
      EXPECT_EQ(lHolder.SetTranslation(&lObject, 1036, L"a text long enough to leave the small-string store",
                                       lpBuffer),
                S_OK);
    lHolder.InitializeKeys({1, 2}, {106, 107}, lpBuffer);
    ASSERT_NE(lHolder.GetKey(), nullptr);
    EXPECT_TRUE(lHolder.Clear(lpBuffer));
    EXPECT_FALSE(lHolder.Clear(lpBuffer));
    EXPECT_EQ(lHolder.GetKey(), nullptr);
  }
  lpBuffer->Delete();
}

// --- Walking and maintenance ---------------------------------------------------------

TEST(LeanMultilingualStringWalk, NextShowsAMovedPrimaryOnce) {
  LocaleObject lObject;
  SetupProject(lObject, 2057);  // British English is no longer supported.
  LeanMultilingualString lHolder;
  Fill(lHolder, {{1036, L"fr"}, {2057, L"uk"}, {4108, L"ch"}});
  const struct {
    bool mValidate;
    std::vector<int> mExpected;
  } lCases[] = {{false, {1036, 2057, 4108}}, {true, {1033, 1036, 4108}}};
  for (const auto& lrCase : lCases) {
    std::vector<int> lWalk;
    for (int lLocale = lHolder.Next(&lObject, QrvLocaleReserved, lrCase.mValidate); lLocale != QrvLocaleReserved;
         lLocale = lHolder.Next(&lObject, lLocale, lrCase.mValidate))
      lWalk.push_back(lLocale);
    EXPECT_EQ(lWalk, lrCase.mExpected) << lrCase.mValidate;
  }
  EXPECT_EQ(lHolder.Count(&lObject), 2);
  lHolder.RemoveUnsupportedTranslations(&lObject, nullptr);
  EXPECT_EQ(Contents(lHolder), (Entries{{1033, L"uk"}, {1036, L"fr"}, {4108, L"ch"}}));
}

TEST(LeanMultilingualStringWalk, RemoveUnsupportedKeepsOnePrimaryText) {
  const struct {
    const char* mName;
    int mSchema;
    Entries mBefore;
    int mStoredPrimary;
    Entries mAfter;
  } lCases[] = {
      {"stored primary text moves", 1, {{2057, L"uk"}, {4108, L"ch"}}, 2057, {{1033, L"uk"}, {4108, L"ch"}}},
      {"supported primary text wins", 1, {{1033, L"en"}, {2057, L"uk"}}, 2057, {{1033, L"en"}}},
      {"other unsupported texts go", 1, {{1036, L"fr"}, {1041, L"ja"}}, 1033, {{1036, L"fr"}}},
      {"schema 0 keeps only the neutral text", 0, {{0, L"n"}, {1033, L"en"}}, 0, {{0, L"n"}}},
  };
  for (const auto& lrCase : lCases) {
    LocaleObject lObject;
    lObject.Setup(lrCase.mSchema, true, {1033, 1036, 4108}, 1033, lrCase.mStoredPrimary);
    LeanMultilingualString lHolder;
    Fill(lHolder, lrCase.mBefore);
    lHolder.RemoveUnsupportedTranslations(&lObject, nullptr);
    EXPECT_EQ(Contents(lHolder), lrCase.mAfter) << lrCase.mName;
  }
}

TEST(LeanMultilingualStringWalk, EmptyHolderEndsAtOnce) {
  LocaleObject lObject;
  SetupProject(lObject);
  LeanMultilingualString lHolder;
  EXPECT_EQ(lHolder.Next(&lObject, QrvLocaleReserved, false), QrvLocaleReserved);
  EXPECT_EQ(lHolder.Next(&lObject, QrvLocaleReserved, true), QrvLocaleReserved);
  EXPECT_EQ(lHolder.Count(&lObject), 0);
}

// --- Persistence forms ------------------------------------------------------------------

KSerialization::ReadBlockStream Written(const LeanMultilingualString& irHolder) {
  KSerialization::WriteBlockStream lOut;
  irHolder.Write(lOut, QrvSourceDefn);
  return KSerialization::ReadBlockStream(lOut.TakeBytes());
}

TEST(LeanMultilingualStringForms, BlockStreamRoundTripWithAndWithoutBuffer) {
  LocaleObject lObject;
  SetupProject(lObject);
  const Entries lEntries = {{1033, L"en"}, {1036, L"fr \"q\""}, {4108, L""}};
  for (bool lWithBuffer : {false, true}) {
    KBase::Buffer* lpBuffer = lWithBuffer ? KBase::CreateBuffer(1, 1, 4096, false) : nullptr;
    {
      Governor lGovernor(&lObject, lpBuffer);
      LeanMultilingualString lSource;
      lSource.SetTranslationNV(1033, L"en", nullptr);
      lSource.SetTranslationNV(1036, L"fr \"q\"", nullptr);
      LeanMultilingualString lRead(lpBuffer, QrvMultilingualName);
      lRead.SetTranslationNV(2057, L"stale", lpBuffer);
      KSerialization::ReadBlockStream lIn = Written(lSource);
      lRead.Read(&lGovernor, lIn, QrvSourceDefn);
      EXPECT_EQ(Contents(lRead), Contents(lSource)) << lWithBuffer;
    }
    if (lpBuffer != nullptr) lpBuffer->Delete();
  }
}

TEST(LeanMultilingualStringForms, BlockStreamItemsAreCountThenLocaleAndTextInLocaleOrder) {
  LeanMultilingualString lHolder;
  Fill(lHolder, {{4108, L"ch"}, {1033, L"en"}, {1036, L"fr"}});
  KSerialization::ReadBlockStream lIn = Written(lHolder);
  int lCount = -1;
  lIn >> lCount;
  EXPECT_EQ(lCount, 3);
  std::vector<std::pair<int, std::wstring>> lItems;
  for (int lIndex = 0; lIndex < lCount; ++lIndex) {
    int lLocale = 0;
    lIn >> lLocale;
    std::wstring lText = lIn.ReadWString();
    lItems.emplace_back(lLocale, lText);
  }
  EXPECT_EQ(lItems, (std::vector<std::pair<int, std::wstring>>{{1033, L"en"}, {1036, L"fr"}, {4108, L"ch"}}));
  EXPECT_FALSE(lIn.MoreDataInBlock());

  LeanMultilingualString lEmpty;
  KSerialization::ReadBlockStream lEmptyIn = Written(lEmpty);
  lEmptyIn >> lCount;
  EXPECT_EQ(lCount, 0);
  EXPECT_FALSE(lEmptyIn.MoreDataInBlock());
}

// Hand-made block streams: neutral entries, repeats and a count larger than
// what follows.
KSerialization::ReadBlockStream Stream(int iCount, const std::vector<std::pair<int, const wchar_t*>>& irItems) {
  KSerialization::WriteBlockStream lOut;
  lOut << iCount;
  for (const auto& lrItem : irItems) lOut << lrItem.first << lrItem.second;
  return KSerialization::ReadBlockStream(lOut.TakeBytes());
}

TEST(LeanMultilingualStringForms, BlockStreamReadRules) {
  LocaleObject lObject;
  SetupProject(lObject, 0);  // Stored before translations existed.
  Governor lGovernor(&lObject, nullptr);
  const struct {
    const char* mName;
    int mCount;
    std::vector<std::pair<int, const wchar_t*>> mItems;
    bool mWithGovernor;
    Entries mExpected;
  } lCases[] = {
      {"neutral goes to the primary", 1, {{0, L"old"}}, true, {{1033, L"old"}}},
      {"later repeat wins", 2, {{1036, L"a"}, {1036, L"b"}}, true, {{1036, L"b"}}},
      {"empty texts are kept", 1, {{1036, L""}}, true, {{1036, L""}}},
      {"negative count reads nothing", -5, {}, true, {}},
      // Without a governor there is no primary locale: the neutral entry stays
      // neutral instead of being dereferenced through a missing object.
      {"neutral without governor stays", 1, {{0, L"old"}}, false, {{0, L"old"}}},
  };
  for (const auto& lrCase : lCases) {
    LeanMultilingualString lHolder;
    KSerialization::ReadBlockStream lIn = Stream(lrCase.mCount, lrCase.mItems);
    lHolder.Read(lrCase.mWithGovernor ? &lGovernor : nullptr, lIn, QrvSourceDefn);
    EXPECT_EQ(Contents(lHolder), lrCase.mExpected) << lrCase.mName;
  }
  // A neutral entry read later through a governor still reaches the primary.
  LeanMultilingualString lHolder;
  KSerialization::ReadBlockStream lIn = Stream(1, {{0, L"old"}});
  lHolder.Read(nullptr, lIn, QrvSourceDefn);
  lHolder.RemoveUnsupportedTranslations(&lObject, nullptr);
  EXPECT_EQ(Contents(lHolder), (Entries{{1033, L"old"}}));
}

TEST(LeanMultilingualStringForms, TruncatedBlockStreamThrowsTheStreamException) {
  LeanMultilingualString lHolder;
  KSerialization::ReadBlockStream lIn = Stream(1000000, {{1036, L"only one"}});
  EXPECT_THROW(lHolder.Read(nullptr, lIn, QrvSourceDefn), KSerialization::ReadStreamException);
}

TEST(LeanMultilingualStringForms, SizeCountsWhatWriteWrites) {
  LeanMultilingualString lHolder;
  Fill(lHolder, {{1033, L"abc"}, {1036, L"de"}, {4108, L"f"}});
  StreamSize lSize;
  lHolder.Size(lSize, QrvSourceDefn);
  EXPECT_EQ(lSize.mIntegerCount, 4);
  EXPECT_EQ(lSize.mStringCount, 3);
  EXPECT_EQ(lSize.mStringLength, 6);
}

TEST(LeanMultilingualStringForms, MobileCarriesTheReadersText) {
  LocaleObject lObject;
  SetupProject(lObject, 1033, 1036);
  Governor lGovernor(&lObject, nullptr);
  LeanMultilingualString lSource;
  Fill(lSource, {{1033, L"en"}, {1036, L"fr"}});
  KSerialization::WriteBlockStream lOut;
  lSource.WriteMobile(&lGovernor, lOut, nullptr);
  std::vector<uint8_t> lBytes = lOut.TakeBytes();
  {
    // One string: the text of the reader's effective locale.
    KSerialization::ReadBlockStream lPeek(lBytes.data(), lBytes.size());
    EXPECT_EQ(lPeek.ReadWString(), L"fr");
    EXPECT_FALSE(lPeek.MoreDataInBlock());
  }
  KSerialization::ReadBlockStream lIn(std::move(lBytes));

  LeanMultilingualString lRead;
  Fill(lRead, {{4108, L"ch"}});
  lRead.ReadMobile(&lGovernor, lIn, nullptr);
  // Only the effective locale changes; the missing primary is filled in too.
  EXPECT_EQ(Contents(lRead), (Entries{{1033, L"fr"}, {1036, L"fr"}, {4108, L"ch"}}));
}

TEST(LeanMultilingualStringForms, JSONForms) {
  LocaleObject lObject;
  SetupProject(lObject, 1033, 1036);
  Governor lGovernor(&lObject, nullptr);
  LeanMultilingualString lHolder;
  Fill(lHolder, {{1033, L"a\"b"}, {1036, L"fr"}});
  LeanMultilingualString lEmpty;
  const struct {
    const LeanMultilingualString* mpHolder;
    const wchar_t* mName;
    bool mFirst;
    int mFlags;
    const wchar_t* mExpected;
  } lCases[] = {
      {&lHolder, L"n", true, QrvXMLAllTranslations, L"\"n\":[{\"lcl\":1033,\"n\":\"a\\\"b\"},{\"lcl\":1036,\"n\":\"fr\"}]"},
      {&lHolder, nullptr, false, 0, L",\"fr\""},
      {&lEmpty, L"d", false, QrvXMLAllTranslations, L",\"d\":[]"},
      {&lEmpty, L"d", true, 0, L"\"d\":\"\""},
  };
  for (const auto& lrCase : lCases) {
    KBase::String lOut;
    lrCase.mpHolder->WriteJSON(lOut, lrCase.mName, lrCase.mFirst, lrCase.mFlags, &lGovernor, nullptr);
    EXPECT_EQ(std::wstring(lOut.c_str()), lrCase.mExpected);
  }
}

TEST(LeanMultilingualStringForms, TreeRoundTripAndOlderLayout) {
  LocaleObject lObject;
  SetupProject(lObject);
  Governor lGovernor(&lObject, nullptr);
  LeanMultilingualString lSource;
  Fill(lSource, {{1033, L"en"}, {1036, L"fr"}});
  KGenerics::Map lRoot;
  lSource.WriteTree(&lRoot, 5);
  LeanMultilingualString lRead;
  lRead.ReadTree(&lGovernor, &lRoot, 5);
  EXPECT_EQ(Contents(lRead), Contents(lSource));

  LeanMultilingualString lEmpty;
  lEmpty.WriteTree(&lRoot, 6);
  auto* lpNode = static_cast<KGenerics::Map*>(lRoot.GetMember(6));
  ASSERT_NE(lpNode, nullptr);
  EXPECT_EQ(lpNode->GetSemanticTag(), KGenerics::TAG_MULTILINGUAL_STRING);
  ASSERT_NE(lpNode->GetMember(1), nullptr);
  EXPECT_EQ(static_cast<KGenerics::Map*>(lpNode->GetMember(1))->Count(), 0u);

  // The older layout: a collection at key 0 whose children hold their text at key 0.
  KGenerics::Map lOld;
  KGenerics::Node* lpHolder = lOld.AddMember(2, KGenerics::NODE_MAP, 0, KGenerics::TAG_MULTILINGUAL_STRING);
  KGenerics::Node* lpList = lpHolder->AddMember(0, KGenerics::NODE_VECTOR, 0, 0);
  static_cast<KGenerics::String*>(lpList->AddMember(0, KGenerics::NODE_MAP, 0, 0)->AddMember(0, KGenerics::NODE_STRING, 0, 0))
      ->Set(L"neutral");
  static_cast<KGenerics::String*>(lpList->AddMember(1036, KGenerics::NODE_MAP, 0, 0)->AddMember(0, KGenerics::NODE_STRING, 0, 0))
      ->Set(L"fr");
  lpList->AddMember(4108, KGenerics::NODE_MAP, 0, 0);  // no text: skipped
  lRead.ReadTree(&lGovernor, &lOld, 2);
  EXPECT_EQ(Contents(lRead), (Entries{{1033, L"neutral"}, {1036, L"fr"}}));

  // A node of another kind leaves the holder as it was.
  lOld.AddMember(3, KGenerics::NODE_MAP, 0, KGenerics::TAG_TRANSLATIONS);
  lRead.ReadTree(&lGovernor, &lOld, 3);
  EXPECT_EQ(Contents(lRead), (Entries{{1033, L"neutral"}, {1036, L"fr"}}));
}

TEST(LeanMultilingualStringForms, PopulateCopiesEntriesAndKeys) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 4096, false);
  {
    LocaleObject lObject;
    Governor lGovernor(&lObject, lpBuffer);
    LeanMultilingualString lSource(nullptr, QrvMultilingualName);
    Fill(lSource, {{1033, L"en"}, {1036, L"fr"}});
    lSource.InitializeKeys({3, 4}, {106, 2}, nullptr);
    LeanMultilingualString lCopy(lpBuffer, QrvMultilingualComment);
    Fill(lCopy, {{2057, L"old"}}, lpBuffer);
    lCopy.Populate(&lGovernor, lSource);
    EXPECT_EQ(Contents(lCopy), Contents(lSource));
    ASSERT_NE(lCopy.GetKey(), nullptr);
    EXPECT_EQ(std::vector<int>(lCopy.GetKey()->begin(), lCopy.GetKey()->end()), (std::vector<int>{3, 4}));
    EXPECT_EQ(lCopy.GetAspects(), QrvMultilingualComment);

    // Populating from itself must not clear it.
    lSource.Populate(nullptr, lSource);
    EXPECT_EQ(Contents(lSource), (Entries{{1033, L"en"}, {1036, L"fr"}}));
    EXPECT_NE(lSource.GetKey(), nullptr);
  }
  lpBuffer->Delete();
}

// --- The disconnected object server ----------------------------------------------------

TEST(LeanMultilingualStringDisconnected, InterfaceEntryPointsAnswerAnHRESULT) {
  LocaleObject lObject;
  SetupProject(lObject);
  Governor lGovernor(&lObject, nullptr);
  LeanMultilingualString lHolder;
  Fill(lHolder, {{1033, L"en"}});
  lObject.mServer.mpContentSource = nullptr;

  EXPECT_EQ(lHolder.SetTranslation(&lObject, 1036, L"fr", nullptr), RPC_E_DISCONNECTED);
  EXPECT_EQ(lHolder.SetEffectiveTranslation(&lObject, nullptr, L"fr", nullptr), RPC_E_DISCONNECTED);
  EXPECT_EQ(lHolder.SetTranslation(nullptr, 1036, L"fr", nullptr), RPC_E_DISCONNECTED);
  EXPECT_EQ(Contents(lHolder), (Entries{{1033, L"en"}}));
  // The forms that need the source report through their own means.
  EXPECT_THROW(lHolder.Count(&lObject), KBase::ExceptionImpl<ObjectServerDisconnectedException>);
  KSerialization::ReadBlockStream lIn = Stream(1, {{0, L"old"}});
  EXPECT_THROW(lHolder.Read(&lGovernor, lIn, QrvSourceDefn), KBase::ExceptionImpl<ObjectServerDisconnectedException>);
}

// --- Light XML ---------------------------------------------------------------------------

class LeanMultilingualStringXML : public XMLContextTest {
 protected:
  void SetUp() override {
    XMLContextTest::SetUp();
    if (HasFatalFailure()) return;
    SetupProject(mObject, 1033, 1036);
  }
  void AddItem(IDispatch* ipParent, const wchar_t* ipTag, int iLocale, const wchar_t* ipText) {
    CComPtr<IDispatch> lItem;
    ASSERT_EQ(S_OK, mContext->CreateChildElement(ipParent, ipTag, &lItem));
    ASSERT_EQ(S_OK, mContext->SetAttribute(lItem, L"lcl", CComVariant(iLocale)));
    if (ipText != nullptr) {
      ASSERT_EQ(S_OK, mContext->SetAttribute(lItem, L"n", CComVariant(ipText)));
    }
  }
  LocaleObject mObject;
  Governor mGovernor{&mObject, nullptr};
};

TEST_F(LeanMultilingualStringXML, RoundTripsAllTranslationsAndOneText) {
  LeanMultilingualString lSource;
  Fill(lSource, {{1033, L"en"}, {1036, L"fr <&>"}});
  ASSERT_EQ(lSource.WriteXML(mContext, mNode, L"all", QrvXMLAllTranslations, &mGovernor, nullptr), S_OK);
  ASSERT_EQ(lSource.WriteXML(mContext, mNode, L"one", 0, &mGovernor, nullptr), S_OK);

  LeanMultilingualString lAll;
  EXPECT_EQ(lAll.ReadXML(mContext, mNode, L"all", QrvXMLAllTranslations, &mGovernor, nullptr, true), S_OK);
  EXPECT_EQ(Contents(lAll), Contents(lSource));

  LeanMultilingualString lOne;
  EXPECT_EQ(lOne.ReadXML(mContext, mNode, L"one", 0, &mGovernor, nullptr, true), S_OK);
  EXPECT_EQ(Contents(lOne), (Entries{{1033, L"fr <&>"}, {1036, L"fr <&>"}}));

  // A missing element reads as an empty holder.
  EXPECT_EQ(lOne.ReadXML(mContext, mNode, L"absent", 0, &mGovernor, nullptr, true), S_OK);
  EXPECT_EQ(Contents(lOne), Entries{});
}

TEST_F(LeanMultilingualStringXML, WritesLocaleThenTextPerElementInLocaleOrder) {
  LeanMultilingualString lSource;
  Fill(lSource, {{1036, L"fr"}, {1033, L"en"}});
  ASSERT_EQ(lSource.WriteXML(mContext, mNode, L"all", QrvXMLAllTranslations, &mGovernor, nullptr), S_OK);
  ASSERT_EQ(lSource.WriteXML(mContext, mNode, L"one", 0, &mGovernor, nullptr), S_OK);
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  ASSERT_EQ(S_OK, mNode->QueryInterface(QRV_IID_OF(MSXML20::IXMLDOMNode), reinterpret_cast<void**>(&lNode)));
  CComBSTR lXML;
  ASSERT_EQ(S_OK, lNode->get_xml(&lXML));
  EXPECT_EQ(std::wstring(lXML.m_str),
            L"<mi><all><e lcl=\"1033\" n=\"en\"/><e lcl=\"1036\" n=\"fr\"/></all><one>fr</one></mi>");
}

TEST_F(LeanMultilingualStringXML, EmptyHolderWritesNothing) {
  LeanMultilingualString lEmpty;
  ASSERT_EQ(lEmpty.WriteXML(mContext, mNode, L"e0", QrvXMLAllTranslations, &mGovernor, nullptr), S_OK);
  CComPtr<IDispatch> lChild;
  EXPECT_NE(mContext->FindChildElement(mNode, L"e0", &lChild), S_OK);
  EXPECT_FALSE(lChild);
}

TEST_F(LeanMultilingualStringXML, BadShapesKeepWhatWasRead) {
  CComPtr<IDispatch> lElement;
  ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"t", &lElement));
  AddItem(lElement, L"e", 1033, L"en");
  AddItem(lElement, L"e", 1036, nullptr);  // no text: skipped
  AddItem(lElement, L"e", 4108, L"ch");
  AddItem(lElement, L"x", 2057, L"uk");    // wrong name: ends the read
  AddItem(lElement, L"e", 1031, L"de");
  LeanMultilingualString lHolder;
  EXPECT_EQ(lHolder.ReadXML(mContext, lElement, L"t", QrvXMLAllTranslations, &mGovernor, nullptr, false),
            E_ZKT_XML_SYNTAX_ERROR);
  EXPECT_EQ(Contents(lHolder), (Entries{{1033, L"en"}, {4108, L"ch"}}));
  EXPECT_EQ(lHolder.ReadXML(mContext, nullptr, L"t", QrvXMLAllTranslations, &mGovernor, nullptr, true),
            E_NOINTERFACE);
}

TEST_F(LeanMultilingualStringXML, DisconnectedOneTextWriteAnswersAnHRESULT) {
  LeanMultilingualString lHolder;
  Fill(lHolder, {{1033, L"en"}});
  mObject.mServer.mpContentSource = nullptr;
  EXPECT_EQ(lHolder.WriteXML(mContext, mNode, L"one", 0, &mGovernor, nullptr), RPC_E_DISCONNECTED);
  // All translations need no source.
  EXPECT_EQ(lHolder.WriteXML(mContext, mNode, L"all", QrvXMLAllTranslations, &mGovernor, nullptr), S_OK);
}

}  // namespace
