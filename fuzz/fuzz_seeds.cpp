// Writes the seed corpora of the fuzz targets from real round trips:
//   fuzz_seeds <corpus directory>
// Each seed is small; the fuzzers grow their own corpora from them.
#include <cstdio>
#include <string>
#include <vector>

#include "COM/ComBase.h"
#include "KSerialization/BlockStream.h"
#include "QRVIncludes/ICQRVMessage.h"
#include "QRVIncludes/QRVIds.h"
#include "ZKTMessage/Message.h"
#include "ZKTMessage/ZKTMessagePacker.h"

namespace {

bool hSave(const std::string& irPath, const void* ipData, std::size_t iSize) {
  std::FILE* lpFile = std::fopen(irPath.c_str(), "wb");
  if (!lpFile) return false;
  const bool lOk = std::fwrite(ipData, 1, iSize, lpFile) == iSize;
  return std::fclose(lpFile) == 0 && lOk;
}

bool hSaveAll(const std::string& irPath, const std::vector<uint8_t>& irBytes) {
  return hSave(irPath, irBytes.data(), irBytes.size());
}

// An object-shaped stream: header block, named items, nested collection.
std::vector<uint8_t> hObjectStream() {
  const GUID lGuid = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(1211);
  lStream << 590368;
  lStream.FinishWriteBlock(1211);
  lStream.WriteBlockHeader(0x8041);
  lStream.WriteByte(0);
  lStream << lGuid << true << 2.5 << 1.5f << static_cast<short>(-3) << static_cast<unsigned short>(4) << 5u
          << static_cast<long long>(-6) << L"Name \u00E9";
  lStream.WriteBlockHeader(12161);
  lStream << 2 << L"one" << L"two";
  lStream.FinishWriteBlock(12161);
  lStream.WriteBlockHeader(1);
  lStream << "Fences" << 7;
  lStream.FinishWriteBlock(1);
  lStream.FinishWriteBlock(0x8041);
  return lStream.TakeBytes();
}

std::vector<uint8_t> hSimpleStream() {
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(12161);
  lStream << 0;
  lStream.FinishWriteBlock(12161);
  return lStream.TakeBytes();
}

// An object's dependents: a count, then id, type and configuration flag.
std::vector<uint8_t> hDependentsStream() {
  const GUID lFirst = {0x0A, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const GUID lSecond = {0x0B, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  KSerialization::WriteBlockStream lStream;
  lStream << 2 << lFirst << 12 << false << lSecond << 34 << true;
  return lStream.TakeBytes();
}

bool hMessage(const std::string& irPath, bool iTwo) {
  KMessage::CQRVWriteMessage* lpMessage = nullptr;
  if (FAILED(KMessage::CQRVWriteMessage::Create(&lpMessage))) return false;
  {
    const GUID lGuid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    ZKTMessagePacker lPacker(lpMessage, "MODULE", 0x80041001);
    lPacker.SetNumberFormat(16, 8);
    lPacker << true << 1 << 2L << 3u << 4UL << 5.5 << L"wide" << "narrow" << lGuid << 6LL << 7ULL;
  }
  if (iTwo) {
    ZKTMessagePacker lPacker(lpMessage, "OTHER", 42);
    lPacker << L"second";
  }
  ICQRVReadMessage* lpRead = nullptr;
  bool lOk = SUCCEEDED(lpMessage->ToReadMessage(&lpRead));
  if (lOk) {
    ICQRVReadBlockStream* lpStream = nullptr;
    lOk = SUCCEEDED(lpRead->QueryInterface(IID_ICQRVReadBlockStream, reinterpret_cast<void**>(&lpStream)));
    if (lOk) {
      std::vector<uint8_t> lBytes(lpMessage->GetSize());
      ULONG lRead = 0;
      lOk = lpStream->Read(lBytes.data(), static_cast<ULONG>(lBytes.size()), &lRead) == S_OK &&
            hSave(irPath, lBytes.data(), lBytes.size());
      lpStream->Release();
    }
    lpRead->Release();
  }
  lpMessage->Release();
  return lOk;
}

const char kRegistryText[] =
    "# seed\n"
    "[KEY_CURRENT_USER\\SOFTWARE\\Quorlandex\\Language]\n"
    "@=409\n"
    "Name = Some text\n"
    "; comment\n"
    "[KEY_LOCAL_MACHINE\\SOFTWARE\\Quorlandex]\n"
    "@=default\n"
    "Name=x=y\n";

// Reader 0 of fuzz_variant, then a two-dimensional variant array holding an
// integer, a text, a zero-based double array and a byte array with bounds 5..6.
std::vector<uint8_t> hVariantStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << static_cast<unsigned short>(0x200C) << 0 << 1 << 0 << 1;
  lStream << static_cast<unsigned short>(3) << 7;
  lStream << static_cast<unsigned short>(8) << L"text";
  lStream << static_cast<unsigned short>(0x2005) << 1 << 0.5 << -2.0;
  lStream << static_cast<unsigned short>(0x2011) << 5 << 6;
  const unsigned char lBytes[2] = {0x10, 0xE9};
  lStream.WriteRaw(lBytes, 2);
  std::vector<uint8_t> lOut = lStream.TakeBytes();
  lOut.insert(lOut.begin(), 0);
  return lOut;
}

// A block-form seed: the selector byte of its fuzz target, then the stream.
std::vector<uint8_t> hSelected(uint8_t iSelector, KSerialization::WriteBlockStream& irStream) {
  std::vector<uint8_t> lOut = irStream.TakeBytes();
  lOut.insert(lOut.begin(), iSelector);
  return lOut;
}

// Reader 0 of fuzz_variant: a big decimal, its tag and its text.
std::vector<uint8_t> hBigDecimalStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << static_cast<unsigned short>(9) << L"-12345678901234567890.125e-3";
  return hSelected(0, lStream);
}

// fuzz_reference_holders: a LeanReference (id, type byte, qualities) and a
// LeanExternalEmbeddedReference (id, type byte, container id, container type
// byte, qualities), as their Write lays them out.
std::vector<uint8_t> hReferenceStream() {
  const GUID lID = {0x00000014, 0, 0, {0, 0, 0, 0, 0, 0, 0, 20}};
  KSerialization::WriteBlockStream lStream;
  lStream << lID;
  lStream.WriteByte(1);
  lStream << 0x4002;
  return hSelected(0, lStream);
}

// The typed form keeps the same layout, its type byte being the fixed type.
std::vector<uint8_t> hExternalReferenceStream(uint8_t iSelector = 1) {
  const GUID lID = {0x0000000C, 0, 0, {0, 0, 0, 0, 0, 0, 0, 12}};
  const GUID lContainer = {0x00000003, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
  KSerialization::WriteBlockStream lStream;
  lStream << lID;
  lStream.WriteByte(4);
  lStream << lContainer;
  lStream.WriteByte(3);
  lStream << 6;
  return hSelected(iSelector, lStream);
}

// The light XML of both references under one root, as WriteXML makes it.
const char kReferenceXML[] =
    "\x02<mi><r did=\"00000014000000000000000000000014\" tp=\"1\" ql=\"16386\"/>"
    "<e did=\"0000000C00000000000000000000000C\" tp=\"4\" ctid=\"00000003000000000000000000000003\" "
    "cttp=\"3\" ql=\"6\"/></mi>";

// fuzz_map_set_holders: the selector's low two bits pick the holder, bit 4
// a memory buffer; the streams are the holders' Write layouts.
std::vector<uint8_t> hIntegerMapStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 2 << -1 << 10 << 3 << 30;
  return hSelected(0, lStream);
}

std::vector<uint8_t> hStrIntMapStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 2 << L"alpha" << 1 << L"b\u00e9ta" << 2;
  return hSelected(1 | 4, lStream);
}

std::vector<uint8_t> hStringSetStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 3 << L"" << L"one" << L"two";
  return hSelected(2, lStream);
}

std::vector<uint8_t> hIntegerSetStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 3 << -5 << 0 << 7;
  return hSelected(3 | 4, lStream);
}

// The map structs and map holders of fuzz_map_set_holders: the reader number
// k goes into the selector as (k & 3) | (k >> 2) << 3, bit 4 a memory buffer.
uint8_t hMapReader(int iReader, bool iBuffer) {
  return static_cast<uint8_t>((iReader & 3) | (iReader >> 2) << 3 | (iBuffer ? 4 : 0));
}

std::vector<uint8_t> hStringIntegerKeyStream() {
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(12161);
  lStream << L"key" << -7;
  lStream.FinishWriteBlock(12161);
  return hSelected(hMapReader(5, false), lStream);
}

std::vector<uint8_t> hIntegerSetStructStream() {
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(12161);
  lStream << 2 << 1 << 9;
  lStream.FinishWriteBlock(12161);
  return hSelected(hMapReader(6, true), lStream);
}

// A name-to-table map of two entries.
std::vector<uint8_t> hTableMapStream() {
  const GUID lGuid = {0x0000000F, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  KSerialization::WriteBlockStream lStream;
  lStream << 2;
  for (const wchar_t* lpName : {L"a", L"b"}) {
    lStream << lpName;
    lStream.WriteBlockHeader(12161);
    lStream.WriteByte(0);
    lStream << lGuid;
    lStream.FinishWriteBlock(12161);
  }
  return hSelected(hMapReader(11, true), lStream);
}

// A name-to-integer-set map of one entry.
std::vector<uint8_t> hSetMapStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 1 << L"node";
  lStream.WriteBlockHeader(12161);
  lStream << 3 << -1 << 0 << 4;
  lStream.FinishWriteBlock(12161);
  return hSelected(hMapReader(15, false), lStream);
}

// The member list of a container: two members (a metric and a prompt),
// each id and type in its own block.
std::vector<uint8_t> hEmbeddedMembersStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 2;
  const GUID lIDs[] = {GUID{0xE1, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, GUID{0xE2, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}};
  const int lTypes[] = {4, 10};
  for (int i = 0; i < 2; ++i) {
    lStream.WriteBlockHeader(174);
    lStream << lIDs[i] << lTypes[i];
    lStream.FinishWriteBlock();
  }
  return lStream.TakeBytes();
}

}  // namespace

int main(int iArgc, char** ipArgv) {
  if (iArgc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus directory>\n");
    return 2;
  }
  const std::string lDir = ipArgv[1];
  const std::vector<uint8_t> lObject = hObjectStream();
  const std::vector<uint8_t> lSimple = hSimpleStream();
  const std::vector<uint8_t> lDependents = hDependentsStream();
  const std::vector<uint8_t> lVariant = hVariantStream();
  const bool lOk = hSave(lDir + "/fuzz_blockstream/object.bin", lObject.data(), lObject.size()) &&
                   hSave(lDir + "/fuzz_blockstream/collection.bin", lSimple.data(), lSimple.size()) &&
                   hMessage(lDir + "/fuzz_message_unpacker/one_entry.bin", false) &&
                   hMessage(lDir + "/fuzz_message_unpacker/two_entries.bin", true) &&
                   hSave(lDir + "/fuzz_registry_file/registry.txt", kRegistryText, sizeof(kRegistryText) - 1) &&
                   hSave(lDir + "/fuzz_dependents/two_dependents.bin", lDependents.data(), lDependents.size()) &&
                   hSave(lDir + "/fuzz_variant/array.bin", lVariant.data(), lVariant.size()) &&
                   hSaveAll(lDir + "/fuzz_variant/big_decimal.bin", hBigDecimalStream()) &&
                   hSaveAll(lDir + "/fuzz_reference_holders/reference.bin", hReferenceStream()) &&
                   hSaveAll(lDir + "/fuzz_reference_holders/external.bin", hExternalReferenceStream()) &&
                   hSaveAll(lDir + "/fuzz_reference_holders/typed_external.bin", hExternalReferenceStream(3)) &&
                   hSave(lDir + "/fuzz_reference_holders/references.xml", kReferenceXML, sizeof(kReferenceXML) - 1) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/integer_map.bin", hIntegerMapStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/string_integer_map.bin", hStrIntMapStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/string_set.bin", hStringSetStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/integer_set.bin", hIntegerSetStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/string_integer_key.bin", hStringIntegerKeyStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/integer_set_struct.bin", hIntegerSetStructStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/table_map.bin", hTableMapStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/set_map.bin", hSetMapStream()) &&
                   hSaveAll(lDir + "/fuzz_embedded_object/two_members.bin", hEmbeddedMembersStream());
  if (!lOk) std::fprintf(stderr, "fuzz_seeds: could not write the seeds under %s\n", lDir.c_str());
  return lOk ? 0 : 1;
}
