// The committed fuzz seeds that are plain block streams, written again: the
// writer must produce them byte for byte, item by item and in runs, so that
// no change to its fast paths changes a stored form. (The seeds that objects
// write are checked where those objects live.)
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "COM/ComBase.h"
#include "KSerialization/BlockStream.h"

namespace {

using KSerialization::WriteBlockStream;

std::vector<uint8_t> hSeed(const std::string& irName) {
  std::ifstream lFile(std::string(QRV_SEED_DIR) + "/" + irName, std::ios::binary);
  EXPECT_TRUE(lFile.good()) << irName;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

// A seed of a target whose first byte picks a reader.
std::vector<uint8_t> hSelected(int iSelector, WriteBlockStream& irStream) {
  std::vector<uint8_t> lBytes = irStream.TakeBytes();
  if (iSelector >= 0) lBytes.insert(lBytes.begin(), static_cast<uint8_t>(iSelector));
  return lBytes;
}

struct SeedCase {
  const char* mName;
  int mSelector;  // -1: none
  // Writes the seed's stream, in runs of items where iRuns is set.
  std::function<void(WriteBlockStream&, bool iRuns)> mWrite;
};

uint8_t hMapReader(int iReader, bool iBuffer) {
  return static_cast<uint8_t>((iReader & 3) | (iReader >> 2) << 3 | (iBuffer ? 4 : 0));
}

const std::vector<SeedCase>& hCases() {
  static const std::vector<SeedCase> sCases = {
      {"fuzz_blockstream/object.bin", -1,
       [](WriteBlockStream& s, bool iRuns) {
         const GUID lGuid = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
         s.WriteBlockHeader(1211);
         s << 590368;
         s.FinishWriteBlock(1211);
         s.WriteBlockHeader(0x8041);
         s.WriteByte(0);
         if (iRuns)
           s.WriteItems(lGuid, true, 2.5, 1.5f, static_cast<short>(-3), static_cast<unsigned short>(4), 5u,
                        static_cast<long long>(-6));
         else
           s << lGuid << true << 2.5 << 1.5f << static_cast<short>(-3) << static_cast<unsigned short>(4) << 5u
             << static_cast<long long>(-6);
         s << L"Name \u00E9";
         s.WriteBlockHeader(12161);
         s << 2 << L"one" << L"two";
         s.FinishWriteBlock(12161);
         s.WriteBlockHeader(1);
         s << "Fences" << 7;
         s.FinishWriteBlock(1);
         s.FinishWriteBlock(0x8041);
       }},
      {"fuzz_blockstream/collection.bin", -1,
       [](WriteBlockStream& s, bool) {
         s.WriteBlockHeader(12161);
         s << 0;
         s.FinishWriteBlock(12161);
       }},
      {"fuzz_dependents/two_dependents.bin", -1,
       [](WriteBlockStream& s, bool iRuns) {
         const GUID lFirst = {0x0A, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
         const GUID lSecond = {0x0B, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
         if (iRuns)
           s.WriteItems(2, lFirst, 12, false, lSecond, 34, true);
         else
           s << 2 << lFirst << 12 << false << lSecond << 34 << true;
       }},
      {"fuzz_variant/array.bin", 0,
       [](WriteBlockStream& s, bool iRuns) {
         if (iRuns)
           s.WriteItems(static_cast<unsigned short>(0x200C), 0, 1, 0, 1, static_cast<unsigned short>(3), 7,
                        static_cast<unsigned short>(8));
         else
           s << static_cast<unsigned short>(0x200C) << 0 << 1 << 0 << 1 << static_cast<unsigned short>(3) << 7
             << static_cast<unsigned short>(8);
         s << L"text";
         s << static_cast<unsigned short>(0x2005) << 1 << 0.5 << -2.0;
         s << static_cast<unsigned short>(0x2011) << 5 << 6;
         const unsigned char lBytes[2] = {0x10, 0xE9};
         s.WriteRaw(lBytes, 2);
       }},
      {"fuzz_variant/big_decimal.bin", 0,
       [](WriteBlockStream& s, bool) { s << static_cast<unsigned short>(9) << L"-12345678901234567890.125e-3"; }},
      {"fuzz_reference_holders/reference.bin", 0,
       [](WriteBlockStream& s, bool) {
         s << GUID{0x00000014, 0, 0, {0, 0, 0, 0, 0, 0, 0, 20}};
         s.WriteByte(1);
         s << 0x4002;
       }},
      {"fuzz_reference_holders/external.bin", 1,
       [](WriteBlockStream& s, bool) {
         s << GUID{0x0000000C, 0, 0, {0, 0, 0, 0, 0, 0, 0, 12}};
         s.WriteByte(4);
         s << GUID{0x00000003, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
         s.WriteByte(3);
         s << 6;
       }},
      {"fuzz_reference_holders/typed_external.bin", 3,
       [](WriteBlockStream& s, bool) {
         s << GUID{0x0000000C, 0, 0, {0, 0, 0, 0, 0, 0, 0, 12}};
         s.WriteByte(4);
         s << GUID{0x00000003, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
         s.WriteByte(3);
         s << 6;
       }},
      {"fuzz_reference_holders/prompt_site.bin", 4,
       [](WriteBlockStream& s, bool iRuns) {
         if (iRuns)
           s.WriteItems(1, 0);
         else
           s << 1 << 0;
       }},
      {"fuzz_map_set_holders/integer_map.bin", 0,
       [](WriteBlockStream& s, bool iRuns) {
         if (iRuns)
           s.WriteItems(2, -1, 10, 3, 30);
         else
           s << 2 << -1 << 10 << 3 << 30;
       }},
      {"fuzz_map_set_holders/string_integer_map.bin", 1 | 4,
       [](WriteBlockStream& s, bool) { s << 2 << L"alpha" << 1 << L"b\u00e9ta" << 2; }},
      {"fuzz_map_set_holders/string_set.bin", 2, [](WriteBlockStream& s, bool) { s << 3 << L"" << L"one" << L"two"; }},
      {"fuzz_map_set_holders/integer_set.bin", 3 | 4,
       [](WriteBlockStream& s, bool iRuns) {
         if (iRuns)
           s.WriteItems(3, -5, 0, 7);
         else
           s << 3 << -5 << 0 << 7;
       }},
      {"fuzz_map_set_holders/string_integer_key.bin", hMapReader(5, false),
       [](WriteBlockStream& s, bool) {
         s.WriteBlockHeader(12161);
         s << L"key" << -7;
         s.FinishWriteBlock(12161);
       }},
      {"fuzz_map_set_holders/integer_set_struct.bin", hMapReader(6, true),
       [](WriteBlockStream& s, bool iRuns) {
         s.WriteBlockHeader(12161);
         if (iRuns)
           s.WriteItems(2, 1, 9);
         else
           s << 2 << 1 << 9;
         s.FinishWriteBlock(12161);
       }},
      {"fuzz_map_set_holders/table_map.bin", hMapReader(11, true),
       [](WriteBlockStream& s, bool) {
         const GUID lGuid = {0x0000000F, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
         s << 2;
         for (const wchar_t* lpName : {L"a", L"b"}) {
           s << lpName;
           s.WriteBlockHeader(12161);
           s.WriteByte(0);
           s << lGuid;
           s.FinishWriteBlock(12161);
         }
       }},
      {"fuzz_map_set_holders/set_map.bin", hMapReader(15, false),
       [](WriteBlockStream& s, bool iRuns) {
         s << 1 << L"node";
         s.WriteBlockHeader(12161);
         if (iRuns)
           s.WriteItems(3, -1, 0, 4);
         else
           s << 3 << -1 << 0 << 4;
         s.FinishWriteBlock(12161);
       }},
      {"fuzz_embedded_object/two_members.bin", -1,
       [](WriteBlockStream& s, bool iRuns) {
         s << 2;
         const GUID lIDs[] = {GUID{0xE1, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, GUID{0xE2, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}};
         const int lTypes[] = {4, 10};
         for (int i = 0; i < 2; ++i) {
           s.WriteBlockHeader(174);
           if (iRuns)
             s.WriteItems(lIDs[i], lTypes[i]);
           else
             s << lIDs[i] << lTypes[i];
           s.FinishWriteBlock();
         }
       }},
  };
  return sCases;
}

TEST(BlockStreamSeeds, WriterReproducesTheCommittedSeeds) {
  for (const SeedCase& c : hCases()) {
    SCOPED_TRACE(c.mName);
    const std::vector<uint8_t> lSeed = hSeed(c.mName);
    ASSERT_FALSE(lSeed.empty());
    for (bool lRuns : {false, true}) {
      WriteBlockStream lStream;
      c.mWrite(lStream, lRuns);
      EXPECT_EQ(hSelected(c.mSelector, lStream), lSeed) << (lRuns ? "in runs" : "item by item");
    }
  }
}

}  // namespace
