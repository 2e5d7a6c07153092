#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "COM/ComBase.h"
#include "KResource/MessageFormatter.h"
#include "KResource/MessageTemplate.h"

using KResource::MessageFormatter;

namespace {

// Formats and frees, answering the text.
std::string Text(MessageFormatter& irFormatter, const char* ipTemplate) {
  char* lpText = irFormatter.Format(KResource::GetMessageTemplate(ipTemplate));
  std::string lText = lpText ? lpText : "<null>";
  KResource::FreeString(lpText);
  return lText;
}

// A formatter for one test, released on every path.
class ScopedFormatter {
 public:
  ScopedFormatter() : mrFormatter(KResource::GetMessageFormatter()) {}
  ~ScopedFormatter() { KResource::ReleaseMessageFormatter(mrFormatter); }
  MessageFormatter& operator*() { return mrFormatter; }

 private:
  MessageFormatter& mrFormatter;
};

void Hex(MessageFormatter& irFormatter) { irFormatter.SetNumberFormat(16, 0); }

struct SubstitutionCase {
  const char* mpName;
  std::function<void(MessageFormatter&)> mArguments;
  const char* mpTemplate;
  const char* mpExpected;
};

const GUID kGuid = {0x01234567, 0x89AB, 0xCDEF, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF}};

const SubstitutionCase kCases[] = {
    {"bool", [](MessageFormatter& f) { f << true << false; }, "%1/%2", "true/false"},
    {"int", [](MessageFormatter& f) { f << -42; }, "[%1]", "[-42]"},
    {"long", [](MessageFormatter& f) { f << -9000000000L; }, "%1", "-9000000000"},
    {"unsigned int", [](MessageFormatter& f) { f << 4294967295u; }, "%1", "4294967295"},
    {"unsigned long", [](MessageFormatter& f) { f << 18446744073709551615ul; }, "%1", "18446744073709551615"},
    {"long long min", [](MessageFormatter& f) { f << static_cast<long long>(-9223372036854775807LL - 1); }, "%1",
     "-9223372036854775808"},
    {"unsigned long long", [](MessageFormatter& f) { f << 12345ull; }, "%1", "12345"},
    {"double shortest", [](MessageFormatter& f) { f << 0.1 << 2.5 << 1e300 << -0.0; }, "%1 %2 %3 %4",
     "0.1 2.5 1e+300 -0"},
    {"pointer", [](MessageFormatter& f) { f << reinterpret_cast<void*>(0xabcdef) << static_cast<void*>(nullptr); },
     "%1 %2", "0xabcdef 0x0"},
    {"wide text", [](MessageFormatter& f) { f << L"caf\u00e9 \u20ac \U0001F600"; }, "%1",
     "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
    {"wide text not a character",
     [](MessageFormatter& f) {
       const wchar_t lText[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
       f << lText;
     },
     "%1", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"null texts", [](MessageFormatter& f) { f << static_cast<const wchar_t*>(nullptr) << static_cast<const char*>(nullptr); },
     "<%1><%2>", "<><>"},
    {"narrow text", [](MessageFormatter& f) { f << "gel\xC3\xB6scht"; }, "%1", "gel\xC3\xB6scht"},
    {"guid", [](MessageFormatter& f) { f << kGuid; }, "%1", "0123456789ABCDEF00010203040506FF"},
    {"out of order", [](MessageFormatter& f) { f << "a" << "b" << "c"; }, "%3%2%1", "cba"},
    {"repeated", [](MessageFormatter& f) { f << "x"; }, "%1-%1", "x-x"},
    {"argument texts are not read as templates", [](MessageFormatter& f) { f << "%2" << "x"; }, "%1", "%2"},
    {"missing argument", [](MessageFormatter& f) { f << "x"; }, "%1[%2]", "x[]"},
    {"no arguments", [](MessageFormatter&) {}, "plain %1 text", "plain  text"},
    {"literal percent", [](MessageFormatter& f) { f << 5; }, "%%1 is %1%%", "%1 is 5%"},
    {"lone percent", [](MessageFormatter& f) { f << 5; }, "100% %x %0 %", "100% %x %0 %"},
    {"two digit placeholder",
     [](MessageFormatter& f) {
       for (int i = 1; i <= 10; ++i) f << i;
     },
     "%10|%1|%100", "10|1|100"},
    {"hex keeps the bit pattern",
     [](MessageFormatter& f) {
       f.SetNumberFormat(16, 8);
       f << static_cast<int>(0x80041001u) << 255 << static_cast<long>(-1);
     },
     "0x%1 %2 %3", "0x80041001 000000FF FFFFFFFFFFFFFFFF"},
    {"binary width", [](MessageFormatter& f) { f.SetNumberFormat(2, 8); f << 5u; }, "%1", "00000101"},
    {"decimal width", [](MessageFormatter& f) { f.SetNumberFormat(10, 4); f << -7; }, "%1", "-0007"},
    {"invalid base is decimal", [](MessageFormatter& f) { f.SetNumberFormat(1, 0); f << 255; }, "%1", "255"},
    {"format applies from its point on", [](MessageFormatter& f) { f << 10 << Hex << 10 << true; }, "%1 %2 %3",
     "10 A true"},
    {"clear drops arguments and number format",
     [](MessageFormatter& f) {
       f.SetNumberFormat(16, 4);
       f << 1;
       f.Clear();
       f << 26;
     },
     "%1|%2", "26|"},
};

class Substitution : public testing::TestWithParam<SubstitutionCase> {};

TEST_P(Substitution, FormatsAsExpected) {
  ScopedFormatter lFormatter;
  GetParam().mArguments(*lFormatter);
  EXPECT_EQ(Text(*lFormatter, GetParam().mpTemplate), GetParam().mpExpected);
}

INSTANTIATE_TEST_SUITE_P(Table, Substitution, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SubstitutionCase>& irInfo) {
                           std::string lName;
                           for (const char* p = irInfo.param.mpName; *p; ++p)
                             lName += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return lName;
                         });

TEST(MessageFormatter, FormatsTheSameArgumentsTwice) {
  ScopedFormatter lFormatter;
  *lFormatter << L"Catalog" << 7;
  EXPECT_EQ(Text(*lFormatter, "%1 #%2"), "Catalog #7");
  EXPECT_EQ(Text(*lFormatter, "%1 #%2"), "Catalog #7");
  EXPECT_EQ(Text(*lFormatter, "Nr. %2 (%1)"), "Nr. 7 (Catalog)");
}

TEST(MessageFormatter, NestedFormattersKeepTheirOwnArguments) {
  MessageFormatter& lrOuter = KResource::GetMessageFormatter();
  lrOuter << "outer";
  MessageFormatter& lrInner = KResource::GetMessageFormatter();
  EXPECT_NE(&lrOuter, &lrInner);
  EXPECT_EQ(Text(lrInner, "[%1]"), "[]");
  lrInner << "inner";
  EXPECT_EQ(Text(lrOuter, "%1 %2"), "outer ");
  KResource::ReleaseMessageFormatter(lrInner);
  lrOuter << 2;
  EXPECT_EQ(Text(lrOuter, "%1 %2"), "outer 2");
  KResource::ReleaseMessageFormatter(lrOuter);
}

TEST(MessageFormatter, ThreadsHaveTheirOwnFormattersAndFreeThemAtTheEnd) {
  MessageFormatter& lrMine = KResource::GetMessageFormatter();
  lrMine << "main";
  MessageFormatter* lpOther = nullptr;
  std::thread lThread([&] {
    // Left unreleased on purpose: the thread's end frees it.
    lpOther = &KResource::GetMessageFormatter();
    *lpOther << "worker";
    // Releasing another thread's formatter does nothing.
    KResource::ReleaseMessageFormatter(lrMine);
  });
  lThread.join();
  EXPECT_NE(lpOther, &lrMine);
  EXPECT_EQ(Text(lrMine, "%1"), "main");
  KResource::ReleaseMessageFormatter(lrMine);
}

}  // namespace
