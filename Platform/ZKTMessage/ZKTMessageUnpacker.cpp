#include "ZKTMessage/ZKTMessageUnpacker.h"

#include <cstring>
#include <new>

#include "COM/ComBase.h"
#include "KLog/LogRouter.h"
#include "KResource/Language.h"
#include "KResource/MessageFormatter.h"
#include "KResource/MessageTemplate.h"
#include "KResource/ResourceBundle.h"
#include "QRVIncludes/ICQRVMessage.h"
#include "ZKTMessage/EntryFormat.h"

struct ZKTMessageUnpacker::Record {
  uint8_t mTag = 0;
  uint64_t mNumber = 0;  // integers, bits of a double, pointer, bool; base and width of a number format
  GUID mGuid = GUID_NULL;
  std::string mText;
  std::wstring mWideText;
};

namespace {

// Reads the body of one entry; every read is checked against its end.
class hReader {
 public:
  hReader(const uint8_t* ipData, std::size_t iSize) : mpData(ipData), mLeft(iSize) {}
  bool Get(uint64_t& orValue, std::size_t iBytes) {
    if (mLeft < iBytes) return false;
    orValue = 0;
    for (std::size_t i = 0; i < iBytes; ++i) orValue |= static_cast<uint64_t>(mpData[i]) << (8 * i);
    mpData += iBytes;
    mLeft -= iBytes;
    return true;
  }
  bool Bytes(const uint8_t*& orData, std::size_t iBytes) {
    if (mLeft < iBytes) return false;
    orData = mpData;
    mpData += iBytes;
    mLeft -= iBytes;
    return true;
  }
  std::size_t Left() const { return mLeft; }

 private:
  const uint8_t* mpData;
  std::size_t mLeft;
};

// Reads exactly iSize bytes; false on a failure or an early end.
bool hReadAll(ICQRVReadBlockStream* ipStream, void* opBuffer, std::size_t iSize, ULONG& orRead) {
  orRead = 0;
  const HRESULT hr = ipStream->Read(opBuffer, static_cast<ULONG>(iSize), &orRead);
  return SUCCEEDED(hr) && orRead == iSize;
}

bool hParseRecord(hReader& irReader, ZKTMessageUnpacker::Record& orRecord) {
  uint64_t tag;
  if (!irReader.Get(tag, 1)) return false;
  orRecord.mTag = static_cast<uint8_t>(tag);
  switch (orRecord.mTag) {
    case ZKTEntry::kBool:
      return irReader.Get(orRecord.mNumber, 1) && orRecord.mNumber <= 1;
    case ZKTEntry::kInt:
    case ZKTEntry::kUnsignedInt:
    case ZKTEntry::kNumberFormat:
      return irReader.Get(orRecord.mNumber, 4);
    case ZKTEntry::kLong:
    case ZKTEntry::kUnsignedLong:
    case ZKTEntry::kDouble:
    case ZKTEntry::kPointer:
    case ZKTEntry::kLongLong:
    case ZKTEntry::kUnsignedLongLong:
      return irReader.Get(orRecord.mNumber, 8);
    case ZKTEntry::kGuid: {
      uint64_t d1, d2, d3;
      const uint8_t* d4;
      if (!irReader.Get(d1, 4) || !irReader.Get(d2, 2) || !irReader.Get(d3, 2) || !irReader.Bytes(d4, 8)) return false;
      orRecord.mGuid.Data1 = static_cast<uint32_t>(d1);
      orRecord.mGuid.Data2 = static_cast<uint16_t>(d2);
      orRecord.mGuid.Data3 = static_cast<uint16_t>(d3);
      std::memcpy(orRecord.mGuid.Data4, d4, 8);
      return true;
    }
    case ZKTEntry::kText: {
      uint64_t count;
      const uint8_t* bytes;
      if (!irReader.Get(count, 4) || count > ZKTEntry::kMaxTextBytes || !irReader.Bytes(bytes, count)) return false;
      // Zeros would cut the text short when it is handed on: refuse them.
      if (std::memchr(bytes, 0, count)) return false;
      orRecord.mText.assign(reinterpret_cast<const char*>(bytes), count);
      return true;
    }
    case ZKTEntry::kWideText: {
      uint64_t count;
      if (!irReader.Get(count, 4) || count > ZKTEntry::kMaxTextBytes / 4 || irReader.Left() < 4 * count) return false;
      orRecord.mWideText.reserve(count);
      for (uint64_t i = 0; i < count; ++i) {
        uint64_t unit;
        irReader.Get(unit, 4);
        if (unit == 0) return false;
        orRecord.mWideText.push_back(static_cast<wchar_t>(static_cast<uint32_t>(unit)));
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

ZKTMessageUnpacker::ZKTMessageUnpacker() = default;
ZKTMessageUnpacker::~ZKTMessageUnpacker() = default;

std::unique_ptr<ZKTMessageUnpacker> ZKTMessageUnpacker::Create(ICQRVReadBlockStream* ipStream,
                                                               unsigned int iLanguageId) {
  if (!ipStream) return nullptr;
  try {
    std::unique_ptr<ZKTMessageUnpacker> unpacker(new ZKTMessageUnpacker());
    unpacker->mLanguageId = iLanguageId;

    uint8_t header[ZKTEntry::kHeaderBytes];
    ULONG got;
    if (!hReadAll(ipStream, header, sizeof header, got)) {
      VARIANT_BOOL end = VARIANT_FALSE;
      // Nothing at all left: no more entries. Anything else is a torn entry.
      if (got == 0 && SUCCEEDED(ipStream->IsEnd(&end)) && end == VARIANT_TRUE) return unpacker;
      return nullptr;
    }
    hReader headerReader(header, sizeof header);
    uint64_t magic, bodyBytes;
    headerReader.Get(magic, 4);
    headerReader.Get(bodyBytes, 4);
    if (magic != ZKTEntry::kMagic || bodyBytes > ZKTEntry::kMaxBodyBytes) return nullptr;

    std::vector<uint8_t> body(bodyBytes);
    if (bodyBytes > 0 && !hReadAll(ipStream, body.data(), body.size(), got)) return nullptr;

    hReader reader(body.data(), body.size());
    uint64_t version, id, moduleBytes, count;
    const uint8_t* module;
    if (!reader.Get(version, 2) || version != ZKTEntry::kVersion || !reader.Get(id, 4) || !reader.Get(moduleBytes, 2) ||
        moduleBytes > ZKTEntry::kMaxModuleBytes || !reader.Bytes(module, moduleBytes) || !reader.Get(count, 2) ||
        count > ZKTEntry::kMaxRecords)
      return nullptr;
    unpacker->mModule.assign(reinterpret_cast<const char*>(module), moduleBytes);
    unpacker->mMessageID = static_cast<unsigned int>(id);
    unpacker->mRecords.resize(count);
    for (Record& record : unpacker->mRecords)
      if (!hParseRecord(reader, record)) return nullptr;
    if (reader.Left() != 0) return nullptr;

    VARIANT_BOOL end = VARIANT_FALSE;
    if (FAILED(ipStream->IsEnd(&end))) return nullptr;
    unpacker->mEmpty = false;
    unpacker->mLast = end == VARIANT_TRUE;
    return unpacker;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::string ZKTMessageUnpacker::Build() const {
  if (mEmpty) return std::string();
  const LANGID language =
      mLanguageId <= 0xFFFF && mLanguageId != 0 ? static_cast<LANGID>(mLanguageId) : KLogRouter::GetDefaultLanguageID();
  KResource::ResourceBundle* bundle = KLogRouter::GetResourceBundle();
  const char kUnknown[] = "-?- ";
  const KResource::MessageTemplate messageTemplate =
      bundle ? bundle->GetMessageTemplate(mMessageID, language, kUnknown) : KResource::GetMessageTemplate(kUnknown);
  if (bundle) bundle->Release();

  KResource::MessageFormatter& formatter = KResource::GetMessageFormatter();
  std::string text;
  try {
    for (const Record& record : mRecords) {
      switch (record.mTag) {
        case ZKTEntry::kBool:
          formatter << (record.mNumber != 0);
          break;
        case ZKTEntry::kInt:
          formatter << static_cast<int>(static_cast<uint32_t>(record.mNumber));
          break;
        case ZKTEntry::kLong:
          formatter << static_cast<long>(record.mNumber);
          break;
        case ZKTEntry::kUnsignedInt:
          formatter << static_cast<unsigned int>(record.mNumber);
          break;
        case ZKTEntry::kUnsignedLong:
          formatter << static_cast<unsigned long>(record.mNumber);
          break;
        case ZKTEntry::kDouble: {
          double value;
          std::memcpy(&value, &record.mNumber, sizeof value);
          formatter << value;
          break;
        }
        case ZKTEntry::kPointer:
          formatter << reinterpret_cast<void*>(static_cast<uintptr_t>(record.mNumber));
          break;
        case ZKTEntry::kWideText:
          formatter << record.mWideText.c_str();
          break;
        case ZKTEntry::kText:
          formatter << record.mText.c_str();
          break;
        case ZKTEntry::kGuid:
          formatter << record.mGuid;
          break;
        case ZKTEntry::kLongLong:
          formatter << static_cast<long long>(record.mNumber);
          break;
        case ZKTEntry::kUnsignedLongLong:
          formatter << static_cast<unsigned long long>(record.mNumber);
          break;
        case ZKTEntry::kNumberFormat:
          formatter.SetNumberFormat(static_cast<unsigned short>(record.mNumber),
                                    static_cast<unsigned short>(record.mNumber >> 16));
          break;
      }
    }
    char* formatted = formatter.Format(messageTemplate);
    if (formatted) text = formatted;
    KResource::FreeString(formatted);
  } catch (...) {
    KResource::ReleaseMessageFormatter(formatter);
    throw;
  }
  KResource::ReleaseMessageFormatter(formatter);
  return text;
}
