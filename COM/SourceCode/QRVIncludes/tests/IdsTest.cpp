#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "QRVIncludes/QRVIds.h"

namespace {

struct NamedId {
  const char* mName;
  const GUID* mpId;
};

constexpr NamedId kAllIds[] = {
#define QRV_ID(name) {#name, &name},
#include "QRVIncludes/QRVIdsList.inc"
#undef QRV_ID
};

std::string ToText(const GUID& iId) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", iId.Data1, iId.Data2,
                iId.Data3, iId.Data4[0], iId.Data4[1], iId.Data4[2], iId.Data4[3], iId.Data4[4], iId.Data4[5],
                iId.Data4[6], iId.Data4[7]);
  return text;
}

// Name-based UUID, version 5 (RFC 4122 section 4.3), computed apart from the generator.
GUID NameBasedId(const unsigned char (&iNamespace)[16], const std::string& iName) {
  std::vector<unsigned char> input(iNamespace, iNamespace + 16);
  input.insert(input.end(), iName.begin(), iName.end());
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(input.data(), input.size(), digest);
  digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x50);
  digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);
  GUID id;
  id.Data1 = (uint32_t(digest[0]) << 24) | (uint32_t(digest[1]) << 16) | (uint32_t(digest[2]) << 8) | digest[3];
  id.Data2 = static_cast<uint16_t>((digest[4] << 8) | digest[5]);
  id.Data3 = static_cast<uint16_t>((digest[6] << 8) | digest[7]);
  for (int i = 0; i < 8; ++i) id.Data4[i] = digest[8 + i];
  return id;
}

TEST(QRVIds, EveryIdIsNonNullAndDistinct) {
  std::set<std::string> texts;
  for (const NamedId& id : kAllIds) {
    EXPECT_NE(*id.mpId, GUID_NULL) << id.mName;
    EXPECT_TRUE(texts.insert(ToText(*id.mpId)).second) << id.mName << " repeats another id";
  }
  // The ids the deliverables and the host are built around are all there.
  std::set<std::string> names;
  for (const NamedId& id : kAllIds) names.insert(id.mName);
  for (const char* served : {"CLSID_QRVObjectServer", "CLSID_QRVContentServer", "CLSID_QRVErrors",
                             "CLSID_QRVReportServer", "CLSID_QRVServerReportServer", "CLSID_QRVResolutionServer",
                             "CLSID_QRVReportServices", "CLSID_QRVDocumentServer", "CLSID_QRVDocumentServices",
                             "CLSID_QRVDocumentNetClient", "CLSID_QRVDocumentSourceServer", "CLSID_QRVCubeServer",
                             "CLSID_QRVCubeNetServer", "LIBID_QRVCOMMasterLib"})
    EXPECT_EQ(names.count(served), 1u) << served;
}

// Clients already know these values; the list fixes them instead of deriving them.
TEST(QRVIds, FixedValuesAreKept) {
  const struct {
    const GUID& mId;
    const char* mText;
  } cases[] = {
      {CLSID_QRVDocumentServer, "885997E0-D6FC-11D2-9998-00600835E4A4"},
      {CLSID_QRVDocumentNetClient, "1BF2E360-EB83-11D2-B7A9-00C04F58E07D"},
      {DIID_IQRVDocumentSourceEvents, "F9068E70-D01D-11D2-9997-00600835E4A4"},
      {IID_ICQRVComponent, "AA504E41-C997-11D1-AB14-00A024D1C496"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToText(c.mId), c.mText);
}

// Every other id is the name-based UUID of its name in our namespace; the namespace is
// part of every id's identity, so it is pinned here.
TEST(QRVIds, DerivedIdsAreNameBasedOnTheirNames) {
  const unsigned char ns[16] = {0xd0, 0x62, 0x21, 0xb9, 0xe5, 0xaf, 0x46, 0x61,
                                0xb5, 0x59, 0x36, 0xdf, 0x34, 0x29, 0xe3, 0x1b};
  const struct {
    const GUID& mId;
    const char* mName;
  } cases[] = {
      {CLSID_QRVObjectServer, "CLSID_QRVObjectServer"},
      {CLSID_QRVCubeNetServer, "CLSID_QRVCubeNetServer"},
      {IID_IQRVObjectInfo, "IID_IQRVObjectInfo"},
      {LIBID_QRVCOMMasterLib, "LIBID_QRVCOMMasterLib"},
      {gID_Configuration, "gID_Configuration"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToText(c.mId), ToText(NameBasedId(ns, c.mName))) << c.mName;
}

}  // namespace
