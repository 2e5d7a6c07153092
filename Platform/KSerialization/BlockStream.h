// The typed block stream: items (each with a type tag) in length-prefixed
// nested blocks, so that a reader can skip what it does not read. The byte
// encoding is in docs/FORMATS.md, "Block stream".
//
// Writing appends to a growable buffer; reading is pointer arithmetic over
// bytes that may come from outside: every read is bounds-checked and every
// failure throws ReadStreamException (WriteStreamException for writes).
// The hot paths are inline because objects write many small items.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "KBase/Message.h"

struct GUID;

namespace KSerialization {

// Failures of reading (truncated, corrupt or mismatched bytes).
class ReadStreamException : public KBase::Message {
 public:
  explicit ReadStreamException(const wchar_t* ipText) : KBase::Message(ipText) {}
};

// Failures of writing (misuse of blocks, a stream beyond its limits).
class WriteStreamException : public KBase::Message {
 public:
  explicit WriteStreamException(const wchar_t* ipText) : KBase::Message(ipText) {}
};

// Tags of the items and of a block; part of the stable encoding.
enum ItemTag : uint8_t {
  kTagByte = 0x01,
  kTagBool = 0x02,
  kTagShort = 0x03,
  kTagUShort = 0x04,
  kTagInt = 0x05,
  kTagUInt = 0x06,
  kTagLongLong = 0x07,
  kTagFloat = 0x08,
  kTagDouble = 0x09,
  kTagGuid = 0x0A,
  kTagWString = 0x0B,
  kTagString = 0x0C,
  kTagBlock = 0x10,
};

// Deepest nesting of blocks, for writers and readers alike.
constexpr std::size_t kMaxDepth = 128;
// Largest stream: lengths and offsets are 32-bit.
constexpr std::size_t kMaxStreamBytes = 0xFFFFFFFFu;

// Nesting of blocks: what both directions share.
class ListStream {
 public:
  // Blocks open (writer) or entered (reader) now.
  std::size_t GetDepth() const { return mDepth; }

 protected:
  std::size_t mDepth = 0;
};

// The stream's version: carried beside the bytes, not in them.
class DataStream {
 public:
  int32_t GetVersion() const { return mVersion; }
  void SetVersion(int32_t iVersion) { mVersion = iVersion; }

 private:
  int32_t mVersion = 0;
};

class WriteBlockStream : public ListStream, public DataStream {
 public:
  WriteBlockStream() = default;
  ~WriteBlockStream();
  WriteBlockStream(WriteBlockStream&& iorOther) noexcept;
  WriteBlockStream& operator=(WriteBlockStream&& iorOther) noexcept;
  WriteBlockStream(const WriteBlockStream&) = delete;
  WriteBlockStream& operator=(const WriteBlockStream&) = delete;

  // Opens a nested block; the header value 0 is refused (a reader answers 0
  // for "no block here").
  void WriteBlockHeader(uint16_t iHeader);
  // Closes the innermost open block; the second form also checks that it was
  // opened with iHeader.
  void FinishWriteBlock();
  void FinishWriteBlock(uint16_t iHeader);

  void WriteByte(int8_t iValue) { hPut(kTagByte, &iValue, 1); }
  WriteBlockStream& operator<<(bool iValue) {
    const uint8_t lByte = iValue ? 1 : 0;
    hPut(kTagBool, &lByte, 1);
    return *this;
  }
  WriteBlockStream& operator<<(short iValue) { return hPutValue(kTagShort, iValue); }
  WriteBlockStream& operator<<(unsigned short iValue) { return hPutValue(kTagUShort, iValue); }
  WriteBlockStream& operator<<(int iValue) { return hPutValue(kTagInt, iValue); }
  WriteBlockStream& operator<<(unsigned int iValue) { return hPutValue(kTagUInt, iValue); }
  WriteBlockStream& operator<<(long long iValue) { return hPutValue(kTagLongLong, iValue); }
  WriteBlockStream& operator<<(float iValue) { return hPutValue(kTagFloat, iValue); }
  WriteBlockStream& operator<<(double iValue) { return hPutValue(kTagDouble, iValue); }
  // Sixteen bytes as laid out in GUID (Data1, Data2, Data3, Data4).
  WriteBlockStream& operator<<(const GUID& irValue) {
    hPut(kTagGuid, &irValue, 16);
    return *this;
  }
  // A wide text; null is written as an empty text.
  WriteBlockStream& operator<<(const wchar_t* ipText);
  WriteBlockStream& operator<<(const std::wstring& irText) { return WriteWString(irText); }
  WriteBlockStream& WriteWString(std::wstring_view iText);
  // A narrow (UTF-8) text, such as the name of a named item; null is empty.
  WriteBlockStream& operator<<(const char* ipText);
  WriteBlockStream& WriteString(std::string_view iText);
  // Raw bytes without a tag: only a raw read of the same length reads them.
  void WriteRaw(const void* ipData, std::size_t iSize);

  // The bytes written so far (blocks still open have no length yet).
  const uint8_t* GetData() const { return mpData; }
  std::size_t GetSize() const { return static_cast<std::size_t>(mpEnd - mpData); }
  // Moves the bytes out and leaves the stream empty; throws when a block is
  // still open.
  std::vector<uint8_t> TakeBytes();
  // Empties the stream (open blocks included); the version stays.
  void Clear();

 private:
  struct hOpenBlock {
    uint32_t mOffset;
    uint16_t mHeader;
  };

  template <class T>
  WriteBlockStream& hPutValue(uint8_t iTag, T iValue) {
    static_assert(std::endian::native == std::endian::little, "the encoding is little-endian");
    hPut(iTag, &iValue, sizeof(T));
    return *this;
  }
  void hPut(uint8_t iTag, const void* ipValue, std::size_t iSize) {
    if (static_cast<std::size_t>(mpCapacity - mpEnd) <= iSize) {
      hGrow(iSize + 1);
    }
    *mpEnd = iTag;
    std::memcpy(mpEnd + 1, ipValue, iSize);
    mpEnd += iSize + 1;
  }
  void hPutText(uint8_t iTag, const void* ipText, std::size_t iCount, std::size_t iUnitBytes);
  void hGrow(std::size_t iMore);

  uint8_t* mpData = nullptr;
  uint8_t* mpEnd = nullptr;
  uint8_t* mpCapacity = nullptr;
  hOpenBlock mOpen[kMaxDepth];
};

class ReadBlockStream : public ListStream, public DataStream {
 public:
  // Over a copy of nothing: an empty stream.
  ReadBlockStream() = default;
  // Over borrowed bytes, which must outlive the stream.
  ReadBlockStream(const void* ipData, std::size_t iSize);
  // Over owned bytes.
  explicit ReadBlockStream(std::vector<uint8_t>&& iorBytes);
  ReadBlockStream(const ReadBlockStream&) = delete;
  ReadBlockStream& operator=(const ReadBlockStream&) = delete;

  // Enters the next nested block of the current block and answers its header
  // value; 0 (nothing consumed) when the next thing is not a block or the
  // current block has no more content.
  uint16_t ReadBlockHeader();
  // The header value that ReadBlockHeader would answer, without entering.
  uint16_t PeekBlockHeader() const;
  // Leaves the innermost entered block, skipping its unread rest.
  void FinishReadBlock();
  // Whether unread content remains in the innermost entered block (in the
  // whole stream when no block is entered).
  bool MoreDataInBlock() const { return mpCursor < mpLimit; }

  int8_t ReadByte() {
    int8_t lValue;
    hGet(kTagByte, &lValue, 1);
    return lValue;
  }
  ReadBlockStream& operator>>(bool& orValue);
  ReadBlockStream& operator>>(short& orValue) { return hGetValue(kTagShort, orValue); }
  ReadBlockStream& operator>>(unsigned short& orValue) { return hGetValue(kTagUShort, orValue); }
  ReadBlockStream& operator>>(int& orValue) { return hGetValue(kTagInt, orValue); }
  ReadBlockStream& operator>>(unsigned int& orValue) { return hGetValue(kTagUInt, orValue); }
  ReadBlockStream& operator>>(long long& orValue) { return hGetValue(kTagLongLong, orValue); }
  ReadBlockStream& operator>>(float& orValue) { return hGetValue(kTagFloat, orValue); }
  ReadBlockStream& operator>>(double& orValue) { return hGetValue(kTagDouble, orValue); }
  ReadBlockStream& operator>>(GUID& orValue) {
    hGet(kTagGuid, &orValue, 16);
    return *this;
  }
  ReadBlockStream& operator>>(std::wstring& orText) {
    orText = ReadWString();
    return *this;
  }
  std::wstring ReadWString();
  std::string ReadString();
  // Up to iSize raw bytes of the current block; answers the number copied.
  std::size_t ReadRaw(void* opData, std::size_t iSize);

  // Bytes consumed so far, and whether the whole stream has been consumed.
  std::size_t GetPosition() const { return static_cast<std::size_t>(mpCursor - mpBegin); }
  bool IsEnd() const { return mpCursor == mpEnd; }
  std::size_t GetSize() const { return static_cast<std::size_t>(mpEnd - mpBegin); }
  // Back to the first byte, with no block entered.
  void Rewind();

 private:
  template <class T>
  ReadBlockStream& hGetValue(uint8_t iTag, T& orValue) {
    hGet(iTag, &orValue, sizeof(T));
    return *this;
  }
  void hGet(uint8_t iTag, void* opValue, std::size_t iSize) {
    if (static_cast<std::size_t>(mpLimit - mpCursor) <= iSize || *mpCursor != iTag) {
      hFail(iTag, iSize);
    }
    std::memcpy(opValue, mpCursor + 1, iSize);
    mpCursor += iSize + 1;
  }
  [[noreturn]] void hFail(uint8_t iTag, std::size_t iSize) const;
  std::size_t hTextCount(uint8_t iTag, std::size_t iUnitBytes);

  std::vector<uint8_t> mOwned;
  const uint8_t* mpBegin = nullptr;
  const uint8_t* mpEnd = nullptr;
  const uint8_t* mpCursor = nullptr;
  // End of the innermost entered block (mpEnd when none).
  const uint8_t* mpLimit = nullptr;
  const uint8_t* mLimits[kMaxDepth];
};

// The bytes that items counted by kind take in this encoding (an upper bound
// for texts whose characters are counted), for size estimates.
uint64_t EncodedSize(uint64_t iIntegers, uint64_t iDoubles, uint64_t iGuids, uint64_t iBooleans, uint64_t iBlocks,
                     uint64_t iStrings, uint64_t iStringLength, uint64_t iBytes);

}  // namespace KSerialization
