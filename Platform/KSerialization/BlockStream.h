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
#include <type_traits>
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

// Nonzero when one of iCount characters (UTF-32LE, unaligned) cannot be in a
// wide text: 0, a surrogate, or beyond 0x10FFFF (negative ones included).
// Four characters at a time, the last four overlapping, branch-free within.
inline uint32_t hBadWideChars(const void* ipChars, std::size_t iCount) {
  typedef uint32_t hFour __attribute__((vector_size(16)));
  const uint8_t* lpChars = static_cast<const uint8_t*>(ipChars);
  if (iCount < 4) {
    uint32_t lBad = 0;
    for (std::size_t i = 0; i < iCount; ++i) {
      uint32_t lChar;
      std::memcpy(&lChar, lpChars + i * 4, 4);
      lBad |= (lChar - 1u >= 0x10FFFFu) | (lChar - 0xD800u < 0x800u);
    }
    return lBad;
  }
  hFour lBad = {0, 0, 0, 0};
  const auto hCheck = [&lBad](const uint8_t* ipFour) {
    hFour lChars;
    std::memcpy(&lChars, ipFour, 16);
    lBad |= (hFour)((lChars - 1u >= 0x10FFFFu) | (lChars - 0xD800u < 0x800u));
  };
  for (std::size_t i = 0; i + 4 <= iCount; i += 4) hCheck(lpChars + i * 4);
  if (iCount % 4 != 0) hCheck(lpChars + (iCount - 4) * 4);
  return lBad[0] | lBad[1] | lBad[2] | lBad[3];
}

// Whether iCount bytes hold a zero byte. A short text is read in at most two
// overlapping words and tested without a branch per byte; memchr only pays
// for itself on longer ones.
inline bool hHasZeroByte(const void* ipBytes, std::size_t iCount) {
  const uint8_t* lpBytes = static_cast<const uint8_t*>(ipBytes);
  // Nonzero when a byte of the word is zero (exactly then).
  const auto hZeroIn = [](uint64_t iWord) { return (iWord - 0x0101010101010101ull) & ~iWord & 0x8080808080808080ull; };
  if (iCount >= 8) {
    if (iCount > 16) return std::memchr(lpBytes, 0, iCount) != nullptr;
    uint64_t lFirst, lLast;
    std::memcpy(&lFirst, lpBytes, 8);
    std::memcpy(&lLast, lpBytes + iCount - 8, 8);
    return (hZeroIn(lFirst) | hZeroIn(lLast)) != 0;
  }
  if (iCount >= 4) {
    uint32_t lFirst, lLast;
    std::memcpy(&lFirst, lpBytes, 4);
    std::memcpy(&lLast, lpBytes + iCount - 4, 4);
    return hZeroIn(static_cast<uint64_t>(lFirst) << 32 | lLast) != 0;
  }
  // 0 to 3 bytes: the first, middle and last cover them all.
  if (iCount == 0) return false;
  const uint64_t lThree = 0xFFFFFFFFFF000000ull | lpBytes[0] | static_cast<uint64_t>(lpBytes[iCount / 2]) << 8 |
                          static_cast<uint64_t>(lpBytes[iCount - 1]) << 16;
  return hZeroIn(lThree) != 0;
}

// Copies the bytes of a text. Texts are mostly short, and a call of memcpy
// for a few bytes costs more than moving them: up to 64 bytes move in
// overlapping words of the widest size that fits, without a branch per byte.
inline void hCopyText(void* opTarget, const void* ipSource, std::size_t iBytes) {
  uint8_t* lpTarget = static_cast<uint8_t*>(opTarget);
  const uint8_t* lpSource = static_cast<const uint8_t*>(ipSource);
  const auto hMove = [&]<std::size_t tBytes>(std::size_t iAt) {
    uint8_t lWord[tBytes];
    std::memcpy(lWord, lpSource + iAt, tBytes);
    std::memcpy(lpTarget + iAt, lWord, tBytes);
  };
  if (iBytes >= 16) {
    if (iBytes > 64) {
      std::memcpy(lpTarget, lpSource, iBytes);
    } else if (iBytes > 32) {
      hMove.template operator()<16>(0);
      hMove.template operator()<16>(16);
      hMove.template operator()<16>(iBytes - 32);
      hMove.template operator()<16>(iBytes - 16);
    } else {
      hMove.template operator()<16>(0);
      hMove.template operator()<16>(iBytes - 16);
    }
  } else if (iBytes >= 8) {
    hMove.template operator()<8>(0);
    hMove.template operator()<8>(iBytes - 8);
  } else if (iBytes >= 4) {
    hMove.template operator()<4>(0);
    hMove.template operator()<4>(iBytes - 4);
  } else if (iBytes > 0) {
    // 1 to 3 bytes: the first, middle and last cover them all.
    lpTarget[0] = lpSource[0];
    lpTarget[iBytes / 2] = lpSource[iBytes / 2];
    lpTarget[iBytes - 1] = lpSource[iBytes - 1];
  }
}

// The tag and the value bytes of the fixed-size items that runs of items
// (WriteItems, ReadItems) may hold.
template <class T>
constexpr uint8_t hFixedItemTag() {
  if constexpr (std::is_same_v<T, bool>) return kTagBool;
  else if constexpr (std::is_same_v<T, short>) return kTagShort;
  else if constexpr (std::is_same_v<T, unsigned short>) return kTagUShort;
  else if constexpr (std::is_same_v<T, int>) return kTagInt;
  else if constexpr (std::is_same_v<T, unsigned int>) return kTagUInt;
  else if constexpr (std::is_same_v<T, long long>) return kTagLongLong;
  else if constexpr (std::is_same_v<T, float>) return kTagFloat;
  else if constexpr (std::is_same_v<T, double>) return kTagDouble;
  else {
    static_assert(std::is_same_v<T, GUID>, "not a fixed-size item");
    return kTagGuid;
  }
}
// Tag and value.
template <class T>
constexpr std::size_t hItemBytes() {
  if constexpr (std::is_same_v<T, bool>)
    return 2;
  else
    return 1 + sizeof(T);
}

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
  void WriteBlockHeader(uint16_t iHeader) {
    uint8_t* lpOut = mpEnd;
    if (iHeader == 0 || mDepth == kMaxDepth || !(lpOut < mpFastEnd)) [[unlikely]] {
      hOpenBlockSlow(iHeader);
      return;
    }
    // Tag, header and a zero length, filled in by FinishWriteBlock.
    hStore(lpOut, kTagBlock | static_cast<uint64_t>(iHeader) << 8);
    lpOut += kBlockPrefixBytes;
    mpEnd = lpOut;
    mOpen[mDepth++] = {static_cast<std::size_t>(lpOut - mpData), iHeader};
  }
  // Closes the innermost open block; the second form also checks that it was
  // opened with iHeader.
  void FinishWriteBlock() {
    if (mDepth == 0) [[unlikely]] hNoBlockOpen();
    const std::size_t lOffset = mOpen[--mDepth].mOffset;
    // By memcpy, which keeps it after the word that wrote the placeholder.
    // (Reading that word back to merge the length in would span two stores
    // and stall on store forwarding.)
    const uint32_t lLength = static_cast<uint32_t>(GetSize() - lOffset);
    std::memcpy(mpData + (lOffset - 4), &lLength, 4);
  }
  void FinishWriteBlock(uint16_t iHeader) {
    if (mDepth > 0 && mOpen[mDepth - 1].mHeader != iHeader) [[unlikely]] hOtherHeader();
    FinishWriteBlock();
  }

  void WriteByte(int8_t iValue) { hPutValue(kTagByte, iValue); }
  WriteBlockStream& operator<<(bool iValue) { return hPutValue(kTagBool, static_cast<uint8_t>(iValue ? 1 : 0)); }
  WriteBlockStream& operator<<(short iValue) { return hPutValue(kTagShort, iValue); }
  WriteBlockStream& operator<<(unsigned short iValue) { return hPutValue(kTagUShort, iValue); }
  WriteBlockStream& operator<<(int iValue) { return hPutValue(kTagInt, iValue); }
  WriteBlockStream& operator<<(unsigned int iValue) { return hPutValue(kTagUInt, iValue); }
  WriteBlockStream& operator<<(long long iValue) { return hPutValue(kTagLongLong, iValue); }
  WriteBlockStream& operator<<(float iValue) { return hPutValue(kTagFloat, iValue); }
  WriteBlockStream& operator<<(double iValue) { return hPutValue(kTagDouble, iValue); }
  // Sixteen bytes as laid out in GUID (Data1, Data2, Data3, Data4).
  WriteBlockStream& operator<<(const GUID& irValue) {
    uint8_t* lpOut = mpEnd;
    if (!(lpOut < mpFastEnd)) [[unlikely]] {
      hPutBytesSlow(kTagGuid, &irValue, 16);
      return *this;
    }
    mpEnd = hPutUnchecked(lpOut, irValue);
    return *this;
  }
  // A run of fixed-size items, written as `<<` writes them one by one, with
  // one check of the room for all of them.
  template <class... T>
  WriteBlockStream& WriteItems(const T&... iValues) {
    constexpr std::size_t lBytes = (hItemBytes<T>() + ...);
    // (Items are stored as whole words, which may run 7 bytes past the last.)
    if (hRoom() < lBytes + 8) [[unlikely]] {
      (*this << ... << iValues);
      return *this;
    }
    uint8_t* lpOut = mpEnd;
    ((lpOut = hPutUnchecked(lpOut, iValues)), ...);
    mpEnd = lpOut;
    return *this;
  }

  // A wide text; null is written as an empty text.
  WriteBlockStream& operator<<(const wchar_t* ipText) {
    return WriteWString(ipText ? std::wstring_view(ipText) : std::wstring_view());
  }
  WriteBlockStream& operator<<(const std::wstring& irText) { return WriteWString(irText); }
  WriteBlockStream& WriteWString(std::wstring_view iText) {
    static_assert(sizeof(wchar_t) == 4, "wide texts are written as UTF-32");
    const std::size_t lCount = iText.size();
    uint8_t* lpOut = mpEnd;
    // (The prefix is stored as a whole word, which may run past the text.)
    if (hRoom() < lCount * 4 + kTextPrefixBytes + 8) [[unlikely]] {
      hPutWideSlow(iText);
      return *this;
    }
    hStore(lpOut, kTagWString | static_cast<uint64_t>(lCount) << 8);
    // Checked, then copied whole: memcpy moves a short text in a few wide
    // stores (and aliases everything, so it stays after the word above).
    const wchar_t* lpIn = iText.data();
    uint8_t* lpChars = lpOut + kTextPrefixBytes;
    hCopyText(lpChars, lpIn, lCount * 4);  // (a null text has no data, and copies none)
    // The text checked where it came from: loads over the bytes just stored
    // would stall on store forwarding.
    if (hBadWideChars(lpIn, lCount) != 0) [[unlikely]] hBadWideText();
    mpEnd = lpChars + lCount * 4;
    return *this;
  }
  // A narrow (UTF-8) text, such as the name of a named item; null is empty.
  WriteBlockStream& operator<<(const char* ipText) {
    return WriteString(ipText ? std::string_view(ipText) : std::string_view());
  }
  WriteBlockStream& WriteString(std::string_view iText) {
    const std::size_t lCount = iText.size();
    uint8_t* lpOut = mpEnd;
    if (hRoom() < lCount + kTextPrefixBytes + 8) [[unlikely]] {
      hPutNarrowSlow(iText);
      return *this;
    }
    hStore(lpOut, kTagString | static_cast<uint64_t>(lCount) << 8);
    uint8_t* lpChars = lpOut + kTextPrefixBytes;
    hCopyText(lpChars, iText.data(), lCount);
    // (Checked where it came from, as above.)
    if (hHasZeroByte(iText.data(), lCount)) [[unlikely]] hZeroInText();
    mpEnd = lpChars + lCount;
    return *this;
  }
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
    std::size_t mOffset;  // of the block's first content byte
    uint16_t mHeader;
  };

  static constexpr std::size_t kBlockPrefixBytes = 1 + 2 + 4;  // tag, header, length
  static constexpr std::size_t kTextPrefixBytes = 1 + 4;       // tag, count
  // Free room the fast paths ask for: the widest item (a GUID, 17 bytes) with
  // the word stores that run past its end. The slow paths write exactly.
  static constexpr std::size_t kSlack = 32;

  // The fast paths store whole little-endian words of this type, never single
  // bytes: a byte store may alias anything, the stream's own pointers
  // included, so the compiler would reload mpEnd after every item and chain
  // consecutive items through memory. No member of the stream has this type.
  // Other stores into the buffer are bytes or memcpy, which alias
  // everything, so the order of overlapping stores is kept.
  typedef unsigned long long hWord __attribute__((aligned(1)));
  static void hStore(uint8_t* opTarget, uint64_t iValue) { *reinterpret_cast<hWord*>(opTarget) = iValue; }

  std::size_t hRoom() const { return static_cast<std::size_t>(mpCapacity - mpEnd); }
  void hSetCapacity(uint8_t* ipData, std::size_t iSize, std::size_t iCapacity) {
    mpData = ipData;
    mpEnd = ipData + iSize;
    mpCapacity = ipData + iCapacity;
    mpFastEnd = mpCapacity - (kSlack - 1);
  }

  // One fixed-size item at ipOut, whose room the caller has checked; answers
  // the end of the item.
  template <class T>
  static uint8_t* hPutUnchecked(uint8_t* ipOut, const T& irValue) {
    if constexpr (std::is_same_v<T, GUID>) {
      // Data1 apart from the rest: it is often just set on its own, and a
      // wider load over it would stall on store forwarding.
      const uint8_t* lpIn = reinterpret_cast<const uint8_t*>(&irValue);
      uint32_t lData1, lData23;
      uint64_t lData4;
      std::memcpy(&lData1, lpIn, 4);
      std::memcpy(&lData23, lpIn + 4, 4);
      std::memcpy(&lData4, lpIn + 8, 8);
      hStore(ipOut, kTagGuid | static_cast<uint64_t>(lData1) << 8);
      hStore(ipOut + 5, lData23);
      hStore(ipOut + 9, lData4);
      return ipOut + 17;
    } else if constexpr (std::is_same_v<T, bool>) {
      hStore(ipOut, kTagBool | static_cast<uint64_t>(irValue ? 1 : 0) << 8);
      return ipOut + 2;
    } else {
      static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
      uint64_t lBits;
      if constexpr (sizeof(T) == 8) {
        lBits = std::bit_cast<uint64_t>(irValue);
        hStore(ipOut, hFixedItemTag<T>());
        hStore(ipOut + 1, lBits);
      } else {
        if constexpr (sizeof(T) == 4)
          lBits = std::bit_cast<uint32_t>(irValue);
        else
          lBits = std::bit_cast<uint16_t>(irValue);
        hStore(ipOut, hFixedItemTag<T>() | lBits << 8);
      }
      return ipOut + 1 + sizeof(T);
    }
  }

  template <class T>
  WriteBlockStream& hPutValue(uint8_t iTag, T iValue) {
    static_assert(std::endian::native == std::endian::little, "the encoding is little-endian");
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    uint64_t lBits;
    if constexpr (sizeof(T) == 8) {
      lBits = std::bit_cast<uint64_t>(iValue);
    } else if constexpr (sizeof(T) == 4) {
      lBits = std::bit_cast<uint32_t>(iValue);
    } else if constexpr (sizeof(T) == 2) {
      lBits = std::bit_cast<uint16_t>(iValue);
    } else {
      lBits = std::bit_cast<uint8_t>(iValue);
    }
    uint8_t* lpOut = mpEnd;
    if (!(lpOut < mpFastEnd)) [[unlikely]] {
      hPutSlow(iTag, lBits, sizeof(T));
      return *this;
    }
    if constexpr (sizeof(T) == 8) {
      hStore(lpOut, iTag);
      hStore(lpOut + 1, lBits);
    } else {
      hStore(lpOut, iTag | lBits << 8);
    }
    mpEnd = lpOut + 1 + sizeof(T);
    return *this;
  }

  // Slow paths: growth, limits and failures.
  // (The value's bits by value, so that the fast path keeps it in a register.)
  [[gnu::cold, gnu::noinline]] void hPutSlow(uint8_t iTag, uint64_t iBits, std::size_t iSize);
  [[gnu::cold, gnu::noinline]] void hPutBytesSlow(uint8_t iTag, const void* ipValue, std::size_t iSize);
  [[gnu::cold, gnu::noinline]] void hOpenBlockSlow(uint16_t iHeader);
  [[gnu::noinline]] void hPutWideSlow(std::wstring_view iText);
  [[gnu::noinline]] void hPutNarrowSlow(std::string_view iText);
  void hPutText(uint8_t iTag, const void* ipText, std::size_t iCount, std::size_t iUnitBytes);
  void hMakeRoom(std::size_t iBytes);
  void hGrow(std::size_t iMore);
  [[noreturn, gnu::cold, gnu::noinline]] static void hNoBlockOpen();
  [[noreturn, gnu::cold, gnu::noinline]] static void hOtherHeader();
  [[noreturn, gnu::cold, gnu::noinline]] static void hBadWideText();
  [[noreturn, gnu::cold, gnu::noinline]] static void hZeroInText();

  uint8_t* mpData = nullptr;
  uint8_t* mpEnd = nullptr;
  uint8_t* mpCapacity = nullptr;
  // Where the fast paths stop: they write while mpEnd < mpFastEnd, that is,
  // while kSlack bytes are free (null, like the others, without a buffer).
  uint8_t* mpFastEnd = nullptr;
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
  uint16_t ReadBlockHeader() {
    const uint8_t* lpIn = mpCursor;
    const std::size_t lRoom = static_cast<std::size_t>(mpLimit - lpIn);
    if (lRoom == 0 || *lpIn != kTagBlock) return 0;
    if (lRoom >= kBlockPrefixBytes && mDepth < kMaxDepth) [[likely]] {
      uint16_t lHeader;
      uint32_t lLength;
      std::memcpy(&lHeader, lpIn + 1, 2);
      std::memcpy(&lLength, lpIn + 3, 4);
      if (lHeader != 0 && lLength <= lRoom - kBlockPrefixBytes) [[likely]] {
        mLimits[mDepth++] = mpLimit;
        mpCursor = lpIn + kBlockPrefixBytes;
        mpLimit = lpIn + kBlockPrefixBytes + lLength;
        return lHeader;
      }
    }
    return hEnterBlockSlow();
  }
  // The header value that ReadBlockHeader would answer, without entering.
  uint16_t PeekBlockHeader() const;
  // Leaves the innermost entered block, skipping its unread rest.
  void FinishReadBlock() {
    if (mDepth == 0) [[unlikely]] hNoBlockEntered();
    mpCursor = mpLimit;
    mpLimit = mLimits[--mDepth];
  }
  // Whether unread content remains in the innermost entered block (in the
  // whole stream when no block is entered).
  bool MoreDataInBlock() const { return mpCursor < mpLimit; }

  int8_t ReadByte() {
    int8_t lValue;
    hGet(kTagByte, &lValue, 1);
    return lValue;
  }
  ReadBlockStream& operator>>(bool& orValue) {
    uint8_t lByte;
    hGet(kTagBool, &lByte, 1);
    if (lByte > 1) [[unlikely]] hBadBool();
    orValue = lByte == 1;
    return *this;
  }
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
  // A run of fixed-size items, read as `>>` reads them one by one, with one
  // check of the room for all of them. Each item's tag (and a boolean's
  // value) is still checked; on any mismatch the run is read item by item,
  // so that it fails where and as that would.
  template <class... T>
  ReadBlockStream& ReadItems(T&... orValues) {
    constexpr std::size_t lBytes = (hItemBytes<T>() + ...);
    const uint8_t* lpIn = mpCursor;
    if (static_cast<std::size_t>(mpLimit - lpIn) >= lBytes) [[likely]] {
      uint32_t lWrong = 0;
      std::size_t lAt = 0;
      ((lWrong |= hWrongItem<T>(lpIn + lAt), lAt += hItemBytes<T>()), ...);
      if (lWrong == 0) [[likely]] {
        lAt = 0;
        ((hTakeUnchecked(lpIn + lAt, orValues), lAt += hItemBytes<T>()), ...);
        mpCursor = lpIn + lBytes;
        return *this;
      }
    }
    (*this >> ... >> orValues);
    return *this;
  }

  // Texts into the caller's string, reusing its room.
  ReadBlockStream& operator>>(std::wstring& orText) {
    ReadWString(orText);
    return *this;
  }
  void ReadWString(std::wstring& orText) {
    const uint8_t* lpIn = mpCursor;
    const std::size_t lCount = hTextCount(lpIn, kTagWString, 4);
    const uint8_t* lpChars = lpIn + kTextPrefixBytes;
    // Checked in place, before anything is allocated or the text is touched.
    if (hBadWideChars(lpChars, lCount) != 0) [[unlikely]] hTextFail(kTagWString, 4);
    orText.resize(lCount);
    hCopyText(orText.data(), lpChars, lCount * 4);
    mpCursor = lpChars + lCount * 4;
  }
  void ReadString(std::string& orText) {
    const uint8_t* lpIn = mpCursor;
    const std::size_t lCount = hTextCount(lpIn, kTagString, 1);
    const uint8_t* lpChars = lpIn + kTextPrefixBytes;
    if (hHasZeroByte(lpChars, lCount)) [[unlikely]] hTextFail(kTagString, 1);
    orText.resize(lCount);
    hCopyText(orText.data(), lpChars, lCount);
    mpCursor = lpChars + lCount;
  }
  std::wstring ReadWString() {
    std::wstring lText;
    ReadWString(lText);
    return lText;
  }
  std::string ReadString() {
    std::string lText;
    ReadString(lText);
    return lText;
  }
  // Up to iSize raw bytes of the current block; answers the number copied.
  std::size_t ReadRaw(void* opData, std::size_t iSize);

  // Bytes consumed so far, and whether the whole stream has been consumed.
  std::size_t GetPosition() const { return static_cast<std::size_t>(mpCursor - mpBegin); }
  bool IsEnd() const { return mpCursor == mpEnd; }
  std::size_t GetSize() const { return static_cast<std::size_t>(mpEnd - mpBegin); }
  // A stored count of entries of at least iEntryBytes each: a negative count,
  // or one the bytes left cannot hold, throws, so that no reader loops or
  // reserves room on a corrupt count.
  int ReadCount(std::size_t iEntryBytes) {
    int lCount;
    hGet(kTagInt, &lCount, sizeof lCount);
    const std::size_t lEntryBytes = iEntryBytes + (iEntryBytes == 0);
    std::size_t lNeeded;
    // (count > left / entry, without the division)
    if (lCount < 0 || __builtin_mul_overflow(static_cast<std::size_t>(lCount), lEntryBytes, &lNeeded) ||
        lNeeded > static_cast<std::size_t>(mpEnd - mpCursor)) [[unlikely]]
      hBadCount(lCount);
    return lCount;
  }
  // Back to the first byte, with no block entered.
  void Rewind();

 private:
  static constexpr std::size_t kBlockPrefixBytes = 1 + 2 + 4;  // tag, header, length
  static constexpr std::size_t kTextPrefixBytes = 1 + 4;       // tag, count

  template <class T>
  ReadBlockStream& hGetValue(uint8_t iTag, T& orValue) {
    hGet(iTag, &orValue, sizeof(T));
    return *this;
  }
  void hGet(uint8_t iTag, void* opValue, std::size_t iSize) {
    const uint8_t* lpIn = mpCursor;
    // The tag and iSize bytes must lie before the limit (compared as
    // addresses: the cursor never passes the limit, and iSize is small).
    if (reinterpret_cast<uintptr_t>(lpIn) + iSize >= reinterpret_cast<uintptr_t>(mpLimit) || *lpIn != iTag) [[unlikely]] {
      hFail(iTag, iSize);
    }
    std::memcpy(opValue, lpIn + 1, iSize);
    mpCursor = lpIn + iSize + 1;
  }
  [[noreturn, gnu::cold, gnu::noinline]] void hFail(uint8_t iTag, std::size_t iSize) const;
  // The failure of the text at the cursor, found again in the order of the
  // checks: the tag, the count, then the characters.
  [[noreturn, gnu::cold, gnu::noinline]] void hTextFail(uint8_t iTag, std::size_t iUnitBytes) const;
  [[noreturn, gnu::cold, gnu::noinline]] static void hBadCount(int iCount);
  // The count of the text at ipIn, checked against the room in the block.
  std::size_t hTextCount(const uint8_t* ipIn, uint8_t iTag, std::size_t iUnitBytes) const {
    const std::size_t lRoom = static_cast<std::size_t>(mpLimit - ipIn);
    if (lRoom < kTextPrefixBytes || *ipIn != iTag) [[unlikely]] hTextFail(iTag, iUnitBytes);
    uint32_t lCount;
    std::memcpy(&lCount, ipIn + 1, 4);
    if (lCount > (lRoom - kTextPrefixBytes) / iUnitBytes) [[unlikely]] hTextFail(iTag, iUnitBytes);
    return lCount;
  }
  // Nonzero when the item at ipIn is not a T (or not a valid boolean).
  template <class T>
  static uint32_t hWrongItem(const uint8_t* ipIn) {
    if constexpr (std::is_same_v<T, bool>)
      return static_cast<uint32_t>(ipIn[0] ^ kTagBool) | (ipIn[1] > 1);
    else
      return static_cast<uint32_t>(ipIn[0] ^ hFixedItemTag<T>());
  }
  template <class T>
  static void hTakeUnchecked(const uint8_t* ipIn, T& orValue) {
    if constexpr (std::is_same_v<T, bool>)
      orValue = ipIn[1] == 1;
    else
      std::memcpy(&orValue, ipIn + 1, sizeof(T));
  }
  [[gnu::noinline]] uint16_t hEnterBlockSlow();
  [[noreturn, gnu::cold, gnu::noinline]] static void hNoBlockEntered();
  [[noreturn, gnu::cold, gnu::noinline]] static void hBadBool();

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
