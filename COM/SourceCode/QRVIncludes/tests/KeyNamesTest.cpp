#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
#include <string_view>

#include "KCOMShared/GatewayJSONConstants.h"
#include "KCOMShared/JSONConstants.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "QRVIncludes/XML_Constants.h"

namespace {

// Constant-initialised tables: thousands of entries must not turn into code.
struct ExportedKey {
  const char* mpName;
  const wchar_t* const* mppText;
  bool mCommon;
};

constexpr bool common = true;
constexpr bool metacore = false;

constexpr ExportedKey kExportedKeys[] = {
#define QRV_EXPORTED_KEY(id, set) {#id, &id, set},
#define QRV_CLIENT_KEY(id)
#define QRV_CLIENT_KEY_ARRAY(id)
#include "QRVIncludes/KeyNamesList.inc"
#undef QRV_EXPORTED_KEY
#undef QRV_CLIENT_KEY
#undef QRV_CLIENT_KEY_ARRAY
};

struct ClientKey {
  const char* mpName;
  std::wstring_view mText;
};

constexpr ClientKey kClientKeys[] = {
#define QRV_EXPORTED_KEY(id, set)
#define QRV_CLIENT_KEY(id) {#id, id},
#define QRV_CLIENT_KEY_ARRAY(id) {#id, id[0]},
#include "QRVIncludes/KeyNamesList.inc"
#undef QRV_EXPORTED_KEY
#undef QRV_CLIENT_KEY
#undef QRV_CLIENT_KEY_ARRAY
};

// Texts that stored XML and JSON and their readers already use.
TEST(KeyNames, ExportedConstantsHaveTheirKnownTexts) {
  const struct {
    const wchar_t* mpText;
    const wchar_t* mpExpected;
  } cases[] = {
      {Att_Acl, L"acl"},
      {Att_QRVID, L"did"},
      {Att_Type, L"tp"},
      {Att_LeanKey, L"k"},
      {Tag_LeanValue, L"v"},
      {Tag_QRVObject_Project, L"pj"},
      {Tag_QRVObject_Schema, L"sch"},
      {Tag_QRVObject_DBTable, L"dbt"},
      {Att_CQRVTemplateUnit_IsGroupByUnit, L"igbu"},
      {Tag_CQRVFunction_InParameterType, L"ipt"},
      {Tag_CQRVMetricSubtotals_COL_Collection, L"c_c"},
      {Tag_CQRVTemplateMetrics_COL_DisabledMetrics, L"dm_c"},
      {Att_Quotes_Long, L"quotes"},
      {Att_RecordDelimiter_Long, L"recordDelimiter"},
      {Att_FirstDataRowNumber_Long, L"firstDataRowNumber"},
      {Att_SheetName_Long, L"sheetName"},
      {Att_DBRoleID_Long, L"dbRoleId"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.mpText, c.mpExpected);
}

TEST(KeyNames, ClientKeysHaveTheirKnownTexts) {
  const struct {
    std::wstring_view mText;
    std::wstring_view mExpected;
  } cases[] = {
      {GLP_SLICE, L"sl c"},  // with the blank
      {GLP_DID, L"did"},
      {GLP_CONSOLIDATION_TYPE, L"ndetype"},
      {GLP_FORMATS, L"fmt"},
      {BLK_RWINSTANCE, L"RWInstance"},
      {BLK_RWROOT_DEF, L"root"},
      {BLK_HEADER_PROPERTIES, L"GridHeaderProperties"},
      {GTWT_NULL, L"NULL"},
      {GTWT_AUX_ROWS, L"rowCount"},
      {GTWT_DATA_ELEMENTS, L"elements"},
      {ID_SEPARATOR, L"\x1E"},
      {ITEM_SEPARATOR, L"\x1E"},
      {NUM_INFINITY_NEGTIVE, L"-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.mText, c.mExpected);
}

TEST(KeyNames, GatewayArraysAreIndexedAsTheirEnumerations) {
  ASSERT_EQ(std::size(GATEWAY_ALL_OBJ_TYPES), 75u);  // object types 0 to 74
  EXPECT_EQ(GATEWAY_ALL_OBJ_TYPES[0], L"Reserved");
  EXPECT_EQ(GATEWAY_ALL_OBJ_TYPES[4], L"Metric");
  EXPECT_EQ(GATEWAY_ALL_OBJ_TYPES[12], L"Attribute");
  EXPECT_EQ(GATEWAY_ALL_OBJ_TYPES[55], L"DocumentDefinition");
  EXPECT_EQ(GATEWAY_ALL_OBJ_TYPES[74], L"ReservedLastOne");
  ASSERT_EQ(std::size(GATEWAY_ALL_DATA_SOURCES), 6u);
  EXPECT_EQ(GATEWAY_ALL_DATA_SOURCES[1], L"report");
  EXPECT_EQ(GATEWAY_ALL_DATA_SOURCES[5], L"cube");
}

// Readers must match these exactly: each text is a prefix of the next one.
TEST(KeyNames, SerializationReferenceSeriesIsExact) {
  const wchar_t* const expected[] = {L"refe", L"refer", L"refere", L"referen", L"referenc", L"reference", L"references"};
  const wchar_t* const plain[] = {Tag_CQRVSerialization_Reference1, Tag_CQRVSerialization_Reference2,
                                  Tag_CQRVSerialization_Reference3, Tag_CQRVSerialization_Reference4,
                                  Tag_CQRVSerialization_Reference5, Tag_CQRVSerialization_Reference6,
                                  Tag_CQRVSerialization_References1};
  const wchar_t* const tp[] = {Tag_CQRVSerializationTP_Reference1, Tag_CQRVSerializationTP_Reference2,
                               Tag_CQRVSerializationTP_Reference3, Tag_CQRVSerializationTP_Reference4,
                               Tag_CQRVSerializationTP_Reference5, Tag_CQRVSerializationTP_Reference6,
                               Tag_CQRVSerializationTP_References1};
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(plain[i], expected[i]);
    EXPECT_STREQ(tp[i], expected[i]);
    for (int j = 0; j < i; ++j) EXPECT_STRNE(plain[i], plain[j]);
  }
}

// The exported vocabulary: 5,287 constants for libmetacore, of which the common set is
// what the other three libraries export.
TEST(KeyNames, ExportedVocabularyHasItsSize) {
  size_t att = 0, tag = 0, inCommon = 0;
  for (const ExportedKey& k : kExportedKeys) {
    ASSERT_NE(*k.mppText, nullptr) << k.mpName;
    EXPECT_GT(std::wcslen(*k.mppText), 0u) << k.mpName;
    att += std::string_view(k.mpName).substr(0, 4) == "Att_";
    tag += std::string_view(k.mpName).substr(0, 4) == "Tag_";
    inCommon += k.mCommon;
  }
  EXPECT_EQ(std::size(kExportedKeys), 5287u);
  EXPECT_EQ(att, 2443u);
  EXPECT_EQ(tag, 2844u);
  EXPECT_EQ(inCommon, 3113u);
}

TEST(KeyNames, ClientKeysHaveTheirSize) {
  for (const ClientKey& k : kClientKeys) EXPECT_FALSE(k.mText.empty()) << k.mpName;
  EXPECT_EQ(std::size(kClientKeys), 955u);
}

}  // namespace
