#include <gtest/gtest.h>

#include <string>

#include "KResource/MessageFormatter.h"
#include "KResource/ResourceBundle.h"
#include "KResource/tests/FailingAllocations.h"

using KResource::ResourceBundle;

namespace {

const char kInternalEnglish[] = "Internal error in %1.";
const char kInternalGerman[] = "Interner Fehler in %1.";

// Holds one reference for the test.
class BundleRef {
 public:
  explicit BundleRef(bool iBuiltIn) : mpBundle(ResourceBundle::Create(iBuiltIn)) {}
  ~BundleRef() { mpBundle->Release(); }
  ResourceBundle* operator->() { return mpBundle; }

 private:
  ResourceBundle* mpBundle;
};

struct LookupCase {
  const char* mpName;
  uint32_t mID;
  LANGID mLanguage;
  const char* mpFallback;
  const char* mpExpected;  // null: no text, no fallback
};

const LookupCase kLookups[] = {
    {"english", 0x80041001u, 1033, "QRVCOM_E_INTERNAL_ERROR", kInternalEnglish},
    {"german", 0x80041001u, 1031, "QRVCOM_E_INTERNAL_ERROR", kInternalGerman},
    {"missing language falls back to english", 0x80041013u, 1031, "QRVCOM_E_UNSUPPORTED_ROLE",
     "The role %1 is not supported by this component."},
    {"unknown language falls back to english", 0x80041008u, 1036, nullptr, "The %1 object has been deleted."},
    {"standard code", 0x80070057u, 1033, "E_INVALIDARG", "One or more arguments are invalid."},
    {"unknown id takes the fallback", 0x80049999u, 1033, "SOME_E_CODE", "SOME_E_CODE"},
    {"empty fallback counts as a text", 0x80049999u, 1031, "", ""},
    {"unknown id without fallback", 0x80049999u, 1033, nullptr, nullptr},
    {"added text in its language", 500, 1036, "fb", "texte"},
    {"added text has no english row", 500, 1033, "fb", "fb"},
};

class Lookup : public testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FindsTextOrFallback) {
  const LookupCase& lrCase = GetParam();
  BundleRef lBundle(true);
  lBundle->Add(500, 1036, "texte");

  KResource::MessageTemplate lTemplate = lBundle->GetMessageTemplate(lrCase.mID, lrCase.mLanguage, lrCase.mpFallback);
  EXPECT_STREQ(lTemplate.GetText(), lrCase.mpExpected ? lrCase.mpExpected : "");

  std::string lText = "unchanged";
  bool lFound = lBundle->GetMessage(lrCase.mID, lrCase.mLanguage, lrCase.mpFallback, lText);
  EXPECT_EQ(lFound, lrCase.mpExpected != nullptr);
  EXPECT_EQ(lText, lrCase.mpExpected ? lrCase.mpExpected : "unchanged");
}

INSTANTIATE_TEST_SUITE_P(Table, Lookup, testing::ValuesIn(kLookups),
                         [](const testing::TestParamInfo<LookupCase>& irInfo) {
                           std::string lName;
                           for (const char* p = irInfo.param.mpName; *p; ++p)
                             lName += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return lName;
                         });

TEST(ResourceBundle, EmptyBundleAnswersOnlyFallbacks) {
  BundleRef lBundle(false);
  EXPECT_STREQ(lBundle->GetMessageTemplate(0x80041001u, 1033, "QRVCOM_E_INTERNAL_ERROR").GetText(),
               "QRVCOM_E_INTERNAL_ERROR");
  std::string lText;
  EXPECT_FALSE(lBundle->GetMessage(0x80041001u, 1033, nullptr, lText));
}

TEST(ResourceBundle, AddReplacesAndIgnoresNull) {
  BundleRef lBundle(false);
  lBundle->Add(7, 1033, "first");
  lBundle->Add(7, 1033, "second");
  lBundle->Add(7, 1033, nullptr);
  EXPECT_STREQ(lBundle->GetMessageTemplate(7, 1033, nullptr).GetText(), "second");
}

TEST(ResourceBundle, CountsReferences) {
  ResourceBundle* lpBundle = ResourceBundle::Create(false);
  EXPECT_EQ(lpBundle->AddRef(), 2u);
  EXPECT_EQ(lpBundle->Release(), 1u);
  EXPECT_EQ(lpBundle->Release(), 0u);  // freed; LeakSanitizer would see it otherwise
}

TEST(ResourceBundle, SameArgumentsFormatInTwoLanguages) {
  BundleRef lBundle(true);
  KResource::MessageFormatter& lrFormatter = KResource::GetMessageFormatter();
  lrFormatter << L"Catalog";
  char* lpEnglish = lrFormatter.Format(lBundle->GetMessageTemplate(0x80041001u, 1033, nullptr));
  char* lpGerman = lrFormatter.Format(lBundle->GetMessageTemplate(0x80041001u, 1031, nullptr));
  EXPECT_STREQ(lpEnglish, "Internal error in Catalog.");
  EXPECT_STREQ(lpGerman, "Interner Fehler in Catalog.");
  KResource::FreeString(lpEnglish);
  KResource::FreeString(lpGerman);
  KResource::ReleaseMessageFormatter(lrFormatter);
}

}  // namespace

TEST(ResourceBundle, CreateFreesTheBundleWhenFillingItRunsOutOfMemory) {
  const int lFailures = FailingAllocations::FailEachAllocation([] {
    KResource::ResourceBundle* lpBundle = KResource::ResourceBundle::Create(true);
    lpBundle->Release();
  });
  // The bundle, its state and at least one message were each refused once.
  EXPECT_GT(lFailures, 2);
  EXPECT_TRUE(FailingAllocations::NoLeaks());
}
