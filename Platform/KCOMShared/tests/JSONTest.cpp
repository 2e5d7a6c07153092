#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "KCOMShared/JSON.h"

using namespace KCOMShared;

namespace {

std::wstring hStr(const KBase::String& irText) { return std::wstring(irText.begin(), irText.end()); }

struct EscapeCase {
  std::wstring mIn;
  std::wstring mOut;
};

TEST(CheckValueTest, EscapesJSONStringText) {
  const EscapeCase cases[] = {
      {L"plain text", L"plain text"},
      {L"say \"hi\"", L"say \\\"hi\\\""},
      {L"C:\\dir", L"C:\\\\dir"},
      {L"a\nb\rc\td\be\ff", L"a\\nb\\rc\\td\\be\\ff"},
      {std::wstring(L"x") + wchar_t(1) + L"y" + wchar_t(0x1F), L"x\\u0001y\\u001F"},
      {std::wstring(1, wchar_t(0x7F)), L"\\u007F"},
      {std::wstring(1, wchar_t(0x2028)) + wchar_t(0x2029), L"\\u2028\\u2029"},
      {std::wstring(1, wchar_t(0xD800)), L"\\uFFFD"},
      {std::wstring(1, wchar_t(0x110000)), L"\\uFFFD"},
      {L"</script> & é \U0001F600", L"</script> & é \U0001F600"},
  };
  for (const EscapeCase& c : cases) {
    bool bChanged = true;
    wchar_t* pNew = reinterpret_cast<wchar_t*>(1);
    ASSERT_EQ(S_OK, CheckValue(c.mIn.c_str(), bChanged, pNew, XMLEscapeModeNodeText, true));
    EXPECT_EQ(bChanged, c.mIn != c.mOut);
    std::wstring sOut = bChanged ? std::wstring(pNew) : c.mIn;
    EXPECT_EQ(sOut, c.mOut);
    if (bChanged)
      delete[] pNew;
    else
      EXPECT_EQ(nullptr, pNew);
  }
}

TEST(CheckValueTest, NullTextAndOtherModes) {
  bool bChanged = true;
  wchar_t* pNew = nullptr;
  EXPECT_EQ(S_OK, CheckValue(nullptr, bChanged, pNew, XMLEscapeModeNodeText, true));
  EXPECT_FALSE(bChanged);
  EXPECT_EQ(E_INVALIDARG, CheckValue(L"a", bChanged, pNew, XMLEscapeModeNone, true));
  EXPECT_EQ(E_INVALIDARG, CheckValue(L"a", bChanged, pNew, XMLEscapeModeNodeText, false));
  EXPECT_EQ(nullptr, pNew);
}

TEST(CJSONTest, NestedMembersPunctuation) {
  CJSON json;
  json.Start(JSONStandardObject);
  json.StartNameValue(L"did", L"ABC", true);
  json.StartNameValue(L"t", int32_t(8));
  json.Start(JSONArray, L"items");
  json.StartNameValue(nullptr, int32_t(1));
  json.Start(JSONStandardObject);
  json.StartNameValue(L"n", L"a\"b", true);
  json.End();
  json.Start(JSONArray);
  json.End();
  json.End();
  json.Start(JSONStandardObject, L"empty");
  json.End();
  json.StartNameValue(L"b", true);
  json.StartNameValue(L"f", false);
  json.StartNameValue(L"raw", L"{\"x\":1}", false);
  json.StartNameValue(L"nul", nullptr, true);
  json.End();
  EXPECT_FALSE(json.End());
  EXPECT_EQ(hStr(json.Text()),
            L"{\"did\":\"ABC\",\"t\":8,\"items\":[1,{\"n\":\"a\\\"b\"},[]],\"empty\":{},\"b\":1,\"f\":0,"
            L"\"raw\":{\"x\":1},\"nul\":null}");
}

TEST(CJSONTest, NumbersAndIds) {
  CJSON json;
  SmartJSONObject object(json, JSONStandardObject);
  json.StartNameValue(L"min", int32_t(INT32_MIN));
  json.StartNameValue(L"big", int64_t(1) << 40);
  json.StartNameValue(L"u", uint32_t(4000000000u));
  json.StartNameValue(L"half", 2.5);
  json.StartNameValue(L"tenth", 0.1);
  json.StartNameValue(L"inf", 1.0 / 0.0);
  GUID id = {0x8107C327, 0xDD99, 0x11D3, {0xB9, 0x81, 0x00, 0xC0, 0x4F, 0x22, 0x33, 0xEA}};
  json.StartNameValue(L"id", id);
  EXPECT_EQ(hStr(json.Text()),
            L"{\"min\":-2147483648,\"big\":1099511627776,\"u\":4000000000,\"half\":2.5,\"tenth\":0.1,"
            L"\"inf\":null,\"id\":\"8107C327DD9911D3B98100C04F2233EA\"");
}

TEST(CJSONTest, DoublesReadBackExactly) {
  const double values[] = {1.0 / 3.0, 1e300, -4.9e-324, 123456789.125, 0.0};
  for (double d : values) {
    CJSON json;
    json.StartNameValue(nullptr, d);
    std::string s(json.Text().begin(), json.Text().end());
    EXPECT_EQ(d, std::strtod(s.c_str(), nullptr)) << s;
  }
}

TEST(CJSONTest, CallerWrittenMembersAndTargetString) {
  KBase::String text = L"{";
  CJSON json(text);
  // The caller opened the outer object itself.
  EXPECT_TRUE(json.IsFirst());
  json.Start(JSONStandardObject, L"oi");
  EXPECT_TRUE(json.IsFirst());
  EXPECT_EQ(1, json.Depth());
  // A holder appends its own member and tells the writer.
  json.Text().append(L"\"k\":7");
  json.MarkMemberWritten();
  json.StartMember(L"v");
  json.Text().append(L"[]");
  json.End();
  EXPECT_EQ(hStr(text), L"{\"oi\":{\"k\":7,\"v\":[]}");
}

TEST(JSONContextTest, CarriesWriterAndSettings) {
  KBase::String text;
  JSONContext context(text);
  context->Start(JSONStandardObject);
  context.GetJSON().StartNameValue(L"a", int32_t(1));
  context->End();
  context.SetXMLFlags(2);
  context.SetFlags(0x80);
  EXPECT_EQ(hStr(text), L"{\"a\":1}");
  EXPECT_EQ(2, context.GetXMLFlags());
  EXPECT_EQ(0x80, context.GetFlags());
  EXPECT_EQ(nullptr, context.GetUserRuntime());
  EXPECT_EQ(1, context->GetJSONFlag());
}

}  // namespace
