// Packs one error entry (a module name, a message id and typed message
// arguments) into a write message, so that the receiver can format the
// message in its own language with ZKTMessageUnpacker.
#pragma once

#include <cstdint>
#include <vector>

struct GUID;
class ICQRVWriteMessage;

class ZKTMessagePacker {
 public:
  // Holds a reference on the message (null: nothing is packed). The entry is
  // appended to the message, whole, when the packer is destroyed.
  ZKTMessagePacker(ICQRVWriteMessage* ipMessage, const char* ipModule, unsigned int iMessageID);
  ~ZKTMessagePacker();
  ZKTMessagePacker(const ZKTMessagePacker&) = delete;
  ZKTMessagePacker& operator=(const ZKTMessagePacker&) = delete;

  // Recorded in order, so that the arguments after it are formatted in it.
  void SetNumberFormat(unsigned short iBase, unsigned short iWidth);

  // Arguments in the order of the template's placeholders. A null text packs
  // as an empty one; texts longer than the entry allows are cut, and once the
  // entry is full further arguments are dropped. None of these throws.
  ZKTMessagePacker& operator<<(bool iValue);
  ZKTMessagePacker& operator<<(int iValue);
  ZKTMessagePacker& operator<<(long iValue);
  ZKTMessagePacker& operator<<(unsigned int iValue);
  ZKTMessagePacker& operator<<(unsigned long iValue);
  ZKTMessagePacker& operator<<(double iValue);
  ZKTMessagePacker& operator<<(void* ipValue);
  ZKTMessagePacker& operator<<(const wchar_t* ipText);
  ZKTMessagePacker& operator<<(const char* ipText);
  ZKTMessagePacker& operator<<(const GUID& irGuid);
  ZKTMessagePacker& operator<<(long long iValue);
  ZKTMessagePacker& operator<<(unsigned long long iValue);

 private:
  bool hBegin(uint8_t iTag, std::size_t iPayloadBytes);
  void hPut(uint64_t iValue, std::size_t iBytes);

  ICQRVWriteMessage* mpMessage;
  std::vector<uint8_t> mBody;
  std::size_t mRecordCountOffset = 0;
  uint16_t mRecordCount = 0;
  bool mFull = false;
};
