#include "KSerialization/BlockStream.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "COM/ComBase.h"

namespace KSerialization {

namespace {

constexpr std::size_t kBlockPrefixBytes = 1 + 2 + 4;  // tag, header, length
constexpr std::size_t kTextPrefixBytes = 1 + 4;       // tag, count

void hPutLE(uint8_t* opTarget, uint32_t iValue) { std::memcpy(opTarget, &iValue, 4); }

uint32_t hGetU32(const uint8_t* ipSource) {
  uint32_t lValue;
  std::memcpy(&lValue, ipSource, 4);
  return lValue;
}

uint16_t hGetU16(const uint8_t* ipSource) {
  uint16_t lValue;
  std::memcpy(&lValue, ipSource, 2);
  return lValue;
}

[[noreturn]] void hWriteFail(const wchar_t* ipText) { throw WriteStreamException(ipText); }
[[noreturn]] void hReadFail(const wchar_t* ipText) { throw ReadStreamException(ipText); }

}  // namespace

// ---------------------------------------------------------------- writing

WriteBlockStream::~WriteBlockStream() { std::free(mpData); }

WriteBlockStream::WriteBlockStream(WriteBlockStream&& iorOther) noexcept { *this = std::move(iorOther); }

WriteBlockStream& WriteBlockStream::operator=(WriteBlockStream&& iorOther) noexcept {
  if (this != &iorOther) {
    std::free(mpData);
    mpData = std::exchange(iorOther.mpData, nullptr);
    mpEnd = std::exchange(iorOther.mpEnd, nullptr);
    mpCapacity = std::exchange(iorOther.mpCapacity, nullptr);
    mpFastEnd = std::exchange(iorOther.mpFastEnd, nullptr);
    mDepth = std::exchange(iorOther.mDepth, 0);
    std::memcpy(mOpen, iorOther.mOpen, sizeof(hOpenBlock) * mDepth);
    SetVersion(iorOther.GetVersion());
  }
  return *this;
}

void WriteBlockStream::hGrow(std::size_t iMore) {
  const std::size_t lSize = GetSize();
  if (iMore > kMaxStreamBytes - lSize) hWriteFail(L"The block stream would exceed its largest size.");
  const std::size_t lCapacity = static_cast<std::size_t>(mpCapacity - mpData);
  // One byte more than asked for (the end never reaches the capacity), and
  // the room the fast paths want after that.
  const std::size_t lWanted = lSize + iMore + 1 + kSlack;
  std::size_t lNew = lCapacity < 256 ? 256 : lCapacity * 2;
  while (lNew < lWanted) lNew *= 2;
  // The capacity bounds the stream's size; near that bound the slow paths
  // write exactly what they must.
  if (lNew > kMaxStreamBytes + 1) lNew = kMaxStreamBytes + 1;
  if (lNew <= lCapacity) return;
  uint8_t* lpData = static_cast<uint8_t*>(std::realloc(mpData, lNew));
  if (!lpData) throw std::bad_alloc();
  hSetCapacity(lpData, lSize, lNew);
}

void WriteBlockStream::hMakeRoom(std::size_t iBytes) {
  // Grows before the fast paths would have to give up, not only when iBytes
  // no longer fit, so that the next writes take the fast paths again.
  const std::size_t lRoom = static_cast<std::size_t>(mpCapacity - mpEnd);
  if (lRoom <= iBytes || lRoom - iBytes <= kSlack) hGrow(iBytes);
}

void WriteBlockStream::hPutSlow(uint8_t iTag, uint64_t iBits, std::size_t iSize) {
  static_assert(std::endian::native == std::endian::little, "the encoding is little-endian");
  hPutBytesSlow(iTag, &iBits, iSize);
}

void WriteBlockStream::hPutBytesSlow(uint8_t iTag, const void* ipValue, std::size_t iSize) {
  hMakeRoom(iSize + 1);
  mpEnd[0] = iTag;
  std::memcpy(mpEnd + 1, ipValue, iSize);
  mpEnd += iSize + 1;
}

void WriteBlockStream::hOpenBlockSlow(uint16_t iHeader) {
  if (iHeader == 0) hWriteFail(L"A block header value of 0 cannot be written.");
  if (mDepth == kMaxDepth) hWriteFail(L"Blocks are nested too deeply.");
  hMakeRoom(kBlockPrefixBytes);
  const uint32_t lLength = 0;
  mpEnd[0] = kTagBlock;
  std::memcpy(mpEnd + 1, &iHeader, 2);
  std::memcpy(mpEnd + 3, &lLength, 4);
  mpEnd += kBlockPrefixBytes;
  mOpen[mDepth++] = {GetSize(), iHeader};
}

void WriteBlockStream::hNoBlockOpen() { hWriteFail(L"No block is open."); }

void WriteBlockStream::hOtherHeader() { hWriteFail(L"The block being finished was opened with another header value."); }

void WriteBlockStream::hBadWideText() { hWriteFail(L"The wide text holds a character that cannot be written."); }

void WriteBlockStream::hZeroInText() { hWriteFail(L"The text holds a zero character."); }

static_assert(sizeof(GUID) == 16, "a GUID item is its sixteen bytes");

void WriteBlockStream::hPutText(uint8_t iTag, const void* ipText, std::size_t iCount, std::size_t iUnitBytes) {
  if (iCount > (kMaxStreamBytes - kTextPrefixBytes) / iUnitBytes) hWriteFail(L"The text is too long.");
  const std::size_t lBytes = iCount * iUnitBytes;
  hMakeRoom(lBytes + kTextPrefixBytes);
  mpEnd[0] = iTag;
  hPutLE(mpEnd + 1, static_cast<uint32_t>(iCount));
  if (lBytes > 0) std::memcpy(mpEnd + kTextPrefixBytes, ipText, lBytes);
  mpEnd += lBytes + kTextPrefixBytes;
}

void WriteBlockStream::hPutWideSlow(std::wstring_view iText) {
  if (hBadWideChars(iText.data(), iText.size()) != 0) hBadWideText();
  hPutText(kTagWString, iText.data(), iText.size(), 4);
}

void WriteBlockStream::hPutNarrowSlow(std::string_view iText) {
  if (hHasZeroByte(iText.data(), iText.size())) hZeroInText();
  hPutText(kTagString, iText.data(), iText.size(), 1);
}

void WriteBlockStream::WriteRaw(const void* ipData, std::size_t iSize) {
  if (iSize == 0) return;
  hMakeRoom(iSize);
  std::memcpy(mpEnd, ipData, iSize);
  mpEnd += iSize;
}

std::vector<uint8_t> WriteBlockStream::TakeBytes() {
  if (mDepth != 0) hWriteFail(L"A block is still open.");
  std::vector<uint8_t> lBytes(mpData, mpEnd);
  Clear();
  return lBytes;
}

void WriteBlockStream::Clear() {
  mpEnd = mpData;
  mDepth = 0;
}

// ---------------------------------------------------------------- reading

ReadBlockStream::ReadBlockStream(const void* ipData, std::size_t iSize) {
  if (!ipData) iSize = 0;
  if (iSize > kMaxStreamBytes) hReadFail(L"The block stream is too large.");
  mpBegin = static_cast<const uint8_t*>(ipData);
  mpEnd = mpBegin + iSize;
  Rewind();
}

ReadBlockStream::ReadBlockStream(std::vector<uint8_t>&& iorBytes) : mOwned(std::move(iorBytes)) {
  if (mOwned.size() > kMaxStreamBytes) hReadFail(L"The block stream is too large.");
  mpBegin = mOwned.data();
  mpEnd = mpBegin + mOwned.size();
  Rewind();
}

void ReadBlockStream::Rewind() {
  mpCursor = mpBegin;
  mpLimit = mpEnd;
  mDepth = 0;
}

void ReadBlockStream::hFail(uint8_t iTag, std::size_t iSize) const {
  if (mpCursor == mpLimit) hReadFail(L"The block stream has no more items here.");
  if (*mpCursor != iTag) hReadFail(L"The block stream holds another type of item here.");
  hReadFail(L"The item runs past the end of its block.");
}

void ReadBlockStream::hTextFail(uint8_t iTag, std::size_t iUnitBytes) const {
  const std::size_t lRoom = static_cast<std::size_t>(mpLimit - mpCursor);
  if (lRoom < kTextPrefixBytes || *mpCursor != iTag) hFail(iTag, kTextPrefixBytes);
  const std::size_t lCount = hGetU32(mpCursor + 1);
  if (lCount > (lRoom - kTextPrefixBytes) / iUnitBytes) hReadFail(L"A text runs past the end of its block.");
  if (iTag == kTagWString) hReadFail(L"A wide text holds an invalid character.");
  hReadFail(L"A text holds a zero character.");
}

void ReadBlockStream::hBadCount(int iCount) {
  if (iCount < 0) hReadFail(L"negative count");
  hReadFail(L"count beyond its stream");
}

void ReadBlockStream::hNoBlockEntered() { hReadFail(L"No block has been entered."); }

void ReadBlockStream::hBadBool() { hReadFail(L"A boolean item holds a value other than 0 and 1."); }

uint16_t ReadBlockStream::PeekBlockHeader() const {
  if (static_cast<std::size_t>(mpLimit - mpCursor) < 1 || *mpCursor != kTagBlock) return 0;
  if (static_cast<std::size_t>(mpLimit - mpCursor) < kBlockPrefixBytes) hReadFail(L"A block header runs past the end of its block.");
  const uint16_t lHeader = hGetU16(mpCursor + 1);
  if (lHeader == 0) hReadFail(L"A block has the header value 0.");
  return lHeader;
}

// What the inline ReadBlockHeader does not take: the failures, in their order.
uint16_t ReadBlockStream::hEnterBlockSlow() {
  const uint16_t lHeader = PeekBlockHeader();
  if (lHeader == 0) return 0;
  const std::size_t lLength = hGetU32(mpCursor + 3);
  const std::size_t lRoom = static_cast<std::size_t>(mpLimit - mpCursor) - kBlockPrefixBytes;
  if (lLength > lRoom) hReadFail(L"A block runs past the end of its enclosing block.");
  if (mDepth == kMaxDepth) hReadFail(L"Blocks are nested too deeply.");
  mLimits[mDepth++] = mpLimit;
  mpCursor += kBlockPrefixBytes;
  mpLimit = mpCursor + lLength;
  return lHeader;
}

std::size_t ReadBlockStream::ReadRaw(void* opData, std::size_t iSize) {
  const std::size_t lCount = std::min(iSize, static_cast<std::size_t>(mpLimit - mpCursor));
  if (lCount > 0) std::memcpy(opData, mpCursor, lCount);
  mpCursor += lCount;
  return lCount;
}

// ---------------------------------------------------------------- sizes

uint64_t EncodedSize(uint64_t iIntegers, uint64_t iDoubles, uint64_t iGuids, uint64_t iBooleans, uint64_t iBlocks,
                     uint64_t iStrings, uint64_t iStringLength, uint64_t iBytes) {
  return iIntegers * 5 + iDoubles * 9 + iGuids * 17 + iBooleans * 2 + iBlocks * kBlockPrefixBytes +
         iStrings * kTextPrefixBytes + iStringLength * 4 + iBytes * 2;
}

}  // namespace KSerialization
