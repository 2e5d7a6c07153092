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
                   hSave(lDir + "/fuzz_variant/array.bin", lVariant.data(), lVariant.size());
  if (!lOk) std::fprintf(stderr, "fuzz_seeds: could not write the seeds under %s\n", lDir.c_str());
  return lOk ? 0 : 1;
}
