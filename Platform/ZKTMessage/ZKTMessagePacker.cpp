#include "ZKTMessage/ZKTMessagePacker.h"

#include <cstring>
#include <new>

#include "COM/ComBase.h"
#include "QRVIncludes/ICQRVMessage.h"
#include "ZKTMessage/EntryFormat.h"

ZKTMessagePacker::ZKTMessagePacker(ICQRVWriteMessage* ipMessage, const char* ipModule, unsigned int iMessageID)
    : mpMessage(ipMessage) {
  if (!mpMessage) return;
  mBody.reserve(64);
  hPut(ZKTEntry::kMagic, 4);
  hPut(0, 4);  // the body length, known when the entry is complete
  hPut(ZKTEntry::kVersion, 2);
  hPut(iMessageID, 4);
  std::size_t moduleBytes = ipModule ? std::strlen(ipModule) : 0;
  if (moduleBytes > ZKTEntry::kMaxModuleBytes) moduleBytes = ZKTEntry::kMaxModuleBytes;
  hPut(moduleBytes, 2);
  mBody.insert(mBody.end(), ipModule, ipModule + moduleBytes);
  mRecordCountOffset = mBody.size();
  hPut(0, 2);
  mpMessage->AddRef();
}

ZKTMessagePacker::~ZKTMessagePacker() {
  if (!mpMessage) return;
  const std::size_t bodyBytes = mBody.size() - ZKTEntry::kHeaderBytes;
  for (int i = 0; i < 4; ++i) mBody[4 + i] = static_cast<uint8_t>(bodyBytes >> (8 * i));
  mBody[mRecordCountOffset] = static_cast<uint8_t>(mRecordCount);
  mBody[mRecordCountOffset + 1] = static_cast<uint8_t>(mRecordCount >> 8);
  // A message that refuses the entry loses it; a destructor has no one to tell.
  mpMessage->Append(mBody.data(), static_cast<ULONG>(mBody.size()));
  mpMessage->Release();
}

void ZKTMessagePacker::hPut(uint64_t iValue, std::size_t iBytes) {
  for (std::size_t i = 0; i < iBytes; ++i) mBody.push_back(static_cast<uint8_t>(iValue >> (8 * i)));
}

// Starts a record when the entry has room for it; the payload follows.
bool ZKTMessagePacker::hBegin(uint8_t iTag, std::size_t iPayloadBytes) {
  if (!mpMessage || mFull) return false;
  if (mRecordCount == ZKTEntry::kMaxRecords ||
      mBody.size() - ZKTEntry::kHeaderBytes + 1 + iPayloadBytes > ZKTEntry::kMaxBodyBytes) {
    // Later arguments would land on the wrong placeholders: stop here.
    mFull = true;
    return false;
  }
  try {
    mBody.reserve(mBody.size() + 1 + iPayloadBytes);
  } catch (const std::bad_alloc&) {
    mFull = true;
    return false;
  }
  mBody.push_back(iTag);
  ++mRecordCount;
  return true;
}

void ZKTMessagePacker::SetNumberFormat(unsigned short iBase, unsigned short iWidth) {
  if (!hBegin(ZKTEntry::kNumberFormat, 4)) return;
  hPut(iBase, 2);
  hPut(iWidth, 2);
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(bool iValue) {
  if (hBegin(ZKTEntry::kBool, 1)) hPut(iValue ? 1 : 0, 1);
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(int iValue) {
  if (hBegin(ZKTEntry::kInt, 4)) hPut(static_cast<uint32_t>(iValue), 4);
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(long iValue) {
  if (hBegin(ZKTEntry::kLong, 8)) hPut(static_cast<uint64_t>(iValue), 8);
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(unsigned int iValue) {
  if (hBegin(ZKTEntry::kUnsignedInt, 4)) hPut(iValue, 4);
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(unsigned long iValue) {
  if (hBegin(ZKTEntry::kUnsignedLong, 8)) hPut(iValue, 8);
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(double iValue) {
  uint64_t bits;
  std::memcpy(&bits, &iValue, sizeof bits);
  if (hBegin(ZKTEntry::kDouble, 8)) hPut(bits, 8);
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(void* ipValue) {
  if (hBegin(ZKTEntry::kPointer, 8)) hPut(reinterpret_cast<uintptr_t>(ipValue), 8);
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(const wchar_t* ipText) {
  std::size_t count = 0;
  if (ipText)
    while (ipText[count] && count < ZKTEntry::kMaxTextBytes / 4) ++count;
  if (hBegin(ZKTEntry::kWideText, 4 + 4 * count)) {
    hPut(count, 4);
    for (std::size_t i = 0; i < count; ++i) hPut(static_cast<uint32_t>(ipText[i]), 4);
  }
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(const char* ipText) {
  std::size_t count = 0;
  if (ipText) {
    while (ipText[count] && count < ZKTEntry::kMaxTextBytes) ++count;
    // A cut text ends on a whole UTF-8 character.
    if (ipText[count])
      while (count > 0 && (static_cast<unsigned char>(ipText[count]) & 0xC0) == 0x80) --count;
  }
  if (hBegin(ZKTEntry::kText, 4 + count)) {
    hPut(count, 4);
    mBody.insert(mBody.end(), ipText, ipText + count);
  }
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(const GUID& irGuid) {
  if (hBegin(ZKTEntry::kGuid, 16)) {
    hPut(irGuid.Data1, 4);
    hPut(irGuid.Data2, 2);
    hPut(irGuid.Data3, 2);
    mBody.insert(mBody.end(), irGuid.Data4, irGuid.Data4 + 8);
  }
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(long long iValue) {
  if (hBegin(ZKTEntry::kLongLong, 8)) hPut(static_cast<uint64_t>(iValue), 8);
  return *this;
}

ZKTMessagePacker& ZKTMessagePacker::operator<<(unsigned long long iValue) {
  if (hBegin(ZKTEntry::kUnsignedLongLong, 8)) hPut(iValue, 8);
  return *this;
}
