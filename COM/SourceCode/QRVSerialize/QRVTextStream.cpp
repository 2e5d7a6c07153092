#include "QRVSerialize/QRVTextStream.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "COM/Unknwn.h"
#include "KBase/Conversions.h"
#include "QRVSerialize/ArchiveReport.h"

using QRVSerialize::hReport;

namespace {

constexpr unsigned int kCharBytes = 4;
// Header: 8 length digits, ':', two type characters.
constexpr unsigned int kHeaderChars = 11;
// Offsets are 32-bit byte counts: longer texts are read up to this many characters.
constexpr unsigned int kMaxChars = 0x3FFFFFFF;

HRESULT hNullStream() {
  return hReport(QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR", "CQRVWriteTextStream:: write to NULL stream");
}

int hHexDigit(wchar_t iChar) {
  if (iChar >= L'0' && iChar <= L'9') return iChar - L'0';
  if (iChar >= L'A' && iChar <= L'F') return iChar - L'A' + 10;
  return -1;
}

void hHex8(uint32_t iValue, wchar_t* opOut) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  for (int i = 7; i >= 0; --i) {
    opOut[i] = kDigits[iValue & 0xF];
    iValue >>= 4;
  }
}

}  // namespace

// --- CQRVWriteTextStream --------------------------------------------------

CQRVWriteTextStream::CQRVWriteTextStream() : mBuffer(), mAfterBlock(false) {}

CQRVWriteTextStream::~CQRVWriteTextStream() { NewStream(nullptr); }

HRESULT CQRVWriteTextStream::NewStream(IStream* ipStream) {
  HRESULT hr = CQRVWriteStream::NewStream(ipStream);
  mAfterBlock = false;
  mCountOfEscapes.clear();
  if (ipStream == nullptr) return hr;
  return hWriteChars(L"~", 1);
}

HRESULT CQRVWriteTextStream::hWriteChars(const wchar_t* ipText, unsigned int iCount) {
  return hWriteStreamBytes(ipText, iCount * kCharBytes);
}

void CQRVWriteTextStream::hCountEscapes(unsigned int iCount) {
  if (!mCountOfEscapes.empty()) mCountOfEscapes.back() += iCount;
}

HRESULT CQRVWriteTextStream::WriteValid() {
  if (mStream == nullptr) return hNullStream();
  if (mAfterBlock)
    return hReport(QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR", "CQRVWriteTextStream: Write after block");
  return S_OK;
}

HRESULT CQRVWriteTextStream::WriteLong(int iValue) {
  HRESULT hr = WriteValid();
  if (FAILED(hr)) return hr;
  const int lCount = std::swprintf(mBuffer, 64, L"%d:", iValue);
  return hWriteChars(mBuffer, static_cast<unsigned int>(lCount));
}

HRESULT CQRVWriteTextStream::WriteLong64(long long iValue) {
  HRESULT hr = WriteValid();
  if (FAILED(hr)) return hr;
  KBase::String lText = KBase::ToDecimal64WString(iValue);
  lText.push_back(L'!');
  return hWriteChars(lText.data(), static_cast<unsigned int>(lText.size()));
}

HRESULT CQRVWriteTextStream::WriteDouble(double iValue) {
  HRESULT hr = WriteValid();
  if (FAILED(hr)) return hr;
  const uint64_t lBits = std::bit_cast<uint64_t>(iValue);
  mBuffer[0] = L'X';
  hHex8(static_cast<uint32_t>(lBits), mBuffer + 1);
  hHex8(static_cast<uint32_t>(lBits >> 32), mBuffer + 9);
  mBuffer[17] = L':';
  return hWriteChars(mBuffer, 18);
}

HRESULT CQRVWriteTextStream::WriteID(const QRV_ID& irValue) {
  HRESULT hr = WriteValid();
  if (FAILED(hr)) return hr;
  const KBase::String lText = KBase::Guid2String(irValue);
  return hWriteChars(lText.data(), static_cast<unsigned int>(lText.size()));
}

HRESULT CQRVWriteTextStream::WriteChar(wchar_t iValue) {
  HRESULT hr = WriteValid();
  if (FAILED(hr)) return hr;
  if (iValue == 0)
    return hReport(QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR", "CQRVWriteTextStream::WriteChar: 0 char");
  if (iValue == L' ' || iValue == L'~') {
    hr = hWriteChars(iValue == L' ' ? L"~S" : L"~T", 2);
    hCountEscapes(1);
    return hr;
  }
  return hWriteChars(&iValue, 1);
}

HRESULT CQRVWriteTextStream::WriteString(const wchar_t* ipValue) {
  const size_t lLength = ipValue == nullptr ? 0 : std::wcslen(ipValue);
  if (lLength > 0x7FFFFFFF / (2 * kCharBytes)) return E_INVALIDARG;
  HRESULT hr = WriteLong(static_cast<int>(lLength));
  if (FAILED(hr)) return hr;
  unsigned int lEscapes = 0;
  size_t lRun = 0;
  for (size_t i = 0; i < lLength && SUCCEEDED(hr); ++i) {
    const wchar_t lChar = ipValue[i];
    if (lChar != L' ' && lChar != L'~') continue;
    if (i > lRun) hr = hWriteChars(ipValue + lRun, static_cast<unsigned int>(i - lRun));
    if (SUCCEEDED(hr)) {
      hr = hWriteChars(lChar == L' ' ? L"~S" : L"~T", 2);
      ++lEscapes;
    }
    lRun = i + 1;
  }
  if (SUCCEEDED(hr) && lLength > lRun) hr = hWriteChars(ipValue + lRun, static_cast<unsigned int>(lLength - lRun));
  hCountEscapes(lEscapes);
  return hr;
}

HRESULT CQRVWriteTextStream::WriteStartBlock(short iType) {
  if (mStream == nullptr) return hNullStream();
  const unsigned int lType = static_cast<uint16_t>(iType);
  wchar_t lHeader[kHeaderChars] = {L'0', L'0', L'0', L'0', L'0', L'0', L'0', L'0', L':',
                                   static_cast<wchar_t>(lType % 64 + 33), static_cast<wchar_t>(lType / 64 + 33)};
  const unsigned int lStart = mOffset;
  HRESULT hr = hWriteChars(lHeader, kHeaderChars);
  if (hr == S_OK) {
    mStartBlocks.push_back(lStart);
    mCountOfEscapes.push_back(0);
    mAfterBlock = false;
  }
  return hr;
}

HRESULT CQRVWriteTextStream::WriteEndBlock() {
  if (mStream == nullptr) return hNullStream();
  if (mStartBlocks.empty()) return E_FAIL;
  const unsigned int lSpan = mOffset - mStartBlocks.back();
  const unsigned int lEscapes = mCountOfEscapes.back();
  // Two units per unescaped character of content.
  const uint32_t lLength = (lSpan - kHeaderChars * kCharBytes - kCharBytes * lEscapes) / 2;
  wchar_t lDigits[8];
  hHex8(lLength, lDigits);
  LARGE_INTEGER lMove;
  lMove.QuadPart = -static_cast<long long>(lSpan);
  HRESULT hr = mStream->Seek(lMove, STREAM_SEEK_CUR, nullptr);
  if (hr != S_OK) return hr;
  hr = mStream->Write(lDigits, sizeof(lDigits), nullptr);
  if (hr != S_OK) return hr;
  lMove.QuadPart = static_cast<long long>(lSpan) - 8 * kCharBytes;
  hr = mStream->Seek(lMove, STREAM_SEEK_CUR, nullptr);
  mStartBlocks.pop_back();
  mAfterBlock = true;
  mCountOfEscapes.pop_back();
  hCountEscapes(lEscapes);
  return hr;
}

// --- CQRVReadTextStream ---------------------------------------------------

CQRVReadTextStream::CQRVReadTextStream(const wchar_t* ipBuffer, int iLength)
    : mBuffer(ipBuffer),
      mBufferLength(ipBuffer == nullptr || iLength <= 0 ? 0u : std::min(static_cast<unsigned int>(iLength), kMaxChars)) {
  mSeek = kCharBytes;  // behind the leading '~'
}

CQRVReadTextStream::~CQRVReadTextStream() = default;

unsigned long long CQRVReadTextStream::hAvailableBytes() {
  const unsigned int lIndex = mSeek / kCharBytes;
  return lIndex < mBufferLength ? static_cast<unsigned long long>(mBufferLength - lIndex) * kCharBytes : 0;
}

void CQRVReadTextStream::hCountEscapes(unsigned int iCount) {
  if (!mCountOfEscapes.empty()) mCountOfEscapes.back() += iCount;
}

HRESULT CQRVReadTextStream::Seek(unsigned int iPos) {
  if (iPos > mBufferLength * kCharBytes) return STG_E_INVALIDFUNCTION;
  mSeek = iPos;
  return S_OK;
}

HRESULT CQRVReadTextStream::Read(void* opOut, unsigned int iBytes, unsigned int* opGot) {
  const unsigned int lWanted = iBytes / kCharBytes;
  const unsigned int lIndex = mSeek / kCharBytes;
  const unsigned int lLeft = lIndex < mBufferLength ? mBufferLength - lIndex : 0;
  const unsigned int lCount = std::min(lWanted, lLeft);
  wchar_t* lpOut = static_cast<wchar_t*>(opOut);
  if (lCount > 0) std::memcpy(lpOut, mBuffer + lIndex, lCount * sizeof(wchar_t));
  lpOut[lCount] = 0;
  mSeek += lCount * kCharBytes;
  if (opGot != nullptr) {
    *opGot = lCount * kCharBytes;
    return lCount < lWanted ? S_FALSE : S_OK;
  }
  if (lCount < lWanted) return hReport(SER_E_UNEXPECTED_END, "SER_E_UNEXPECTED_END");
  return S_OK;
}

HRESULT CQRVReadTextStream::ReadToChar(wchar_t* opOut, unsigned int iMax, wchar_t iDelimiter) {
  for (unsigned int i = 0;; ++i) {
    const unsigned int lIndex = mSeek / kCharBytes;
    if (lIndex >= mBufferLength) return hReport(SER_E_UNEXPECTED_END, "SER_E_UNEXPECTED_END");
    const wchar_t lChar = mBuffer[lIndex];
    if (lChar == iDelimiter) {
      mSeek += kCharBytes;
      opOut[i] = 0;
      return S_OK;
    }
    if (i >= iMax) return hReport(SER_E_CORRUPT_TEXT_STREAM, "SER_E_CORRUPT_TEXT_STREAM", "LIMIT");
    opOut[i] = lChar;
    mSeek += kCharBytes;
  }
}

HRESULT CQRVReadTextStream::ReadLong(int& orValue) {
  orValue = 0;
  wchar_t lText[33];
  HRESULT hr = ReadToChar(lText, 32, L':');
  if (FAILED(hr)) return hr;
  // A long is 64 bits here: out-of-range text saturates as a 32-bit wcstol
  // does, so a corrupt count stays huge instead of wrapping to a small one.
  const long lValue = std::wcstol(lText, nullptr, 10);
  orValue = static_cast<int>(std::clamp<long>(lValue, INT_MIN, INT_MAX));
  return S_OK;
}

HRESULT CQRVReadTextStream::ReadLong64(long long& orValue) {
  orValue = 0;
  wchar_t lText[65];
  HRESULT hr = ReadToChar(lText, 64, L'!');
  if (FAILED(hr)) return hr;
  int64_t lValue = 0;
  if (!KBase::DecimalToInt64(lText, lValue))
    return hReport(SER_E_READ_EXCEPTION_W_PARAM, "SER_E_READ_EXCEPTION_W_PARAM", "LONG64");
  orValue = lValue;
  return S_OK;
}

HRESULT CQRVReadTextStream::ReadDouble(double& orValue) {
  orValue = 0;
  wchar_t lText[33];
  HRESULT hr = ReadToChar(lText, 32, L':');
  if (FAILED(hr)) return hr;
  if (lText[0] != L'X') {
    double lValue = 0;
    if (std::swscanf(lText, L"%lf", &lValue) == 1) orValue = lValue;
    return S_OK;
  }
  // Low 32 bits, then high; a group stops at its first non-digit. The text
  // is zero-terminated, so a short group stops at the terminator.
  uint32_t lHalves[2] = {0, 0};
  const wchar_t* lpNext = lText + 1;
  for (uint32_t& rHalf : lHalves) {
    const wchar_t* lpGroup = lpNext;
    for (int i = 0; i < 8; ++i) {
      const int lDigit = hHexDigit(lpGroup[i]);
      if (lDigit < 0) break;
      rHalf = rHalf * 16 + static_cast<uint32_t>(lDigit);
    }
    // The next group starts 8 characters on, unless the text ended before.
    int lAdvance = 0;
    while (lAdvance < 8 && lpGroup[lAdvance] != 0) ++lAdvance;
    lpNext = lpGroup + lAdvance;
  }
  orValue = std::bit_cast<double>(static_cast<uint64_t>(lHalves[1]) << 32 | lHalves[0]);
  return S_OK;
}

HRESULT CQRVReadTextStream::ReadID(QRV_ID& orValue) {
  orValue = GUID_NULL;
  wchar_t lText[33];
  HRESULT hr = Read(lText, 32 * kCharBytes, nullptr);
  if (FAILED(hr)) return hr;
  if (!KBase::String2Guid(lText, orValue)) return hReport(SER_E_CORRUPT_TEXT_STREAM, "SER_E_CORRUPT_TEXT_STREAM", "ID");
  return S_OK;
}

HRESULT CQRVReadTextStream::ReadChar(wchar_t& orValue) {
  orValue = 0;
  wchar_t lText[2];
  HRESULT hr = Read(lText, kCharBytes, nullptr);
  if (FAILED(hr)) return hr;
  if (lText[0] != L'~') {
    orValue = lText[0];
    return S_OK;
  }
  hr = Read(lText, kCharBytes, nullptr);
  if (FAILED(hr)) return hr;
  if (lText[0] == L'T' || lText[0] == L'S') {
    orValue = lText[0] == L'T' ? L'~' : L' ';
    hCountEscapes(1);
  } else {
    orValue = L'~';
  }
  return S_OK;
}

HRESULT CQRVReadTextStream::ReadString(KBase::String& orValue) {
  orValue.clear();
  int lLength = 0;
  HRESULT hr = ReadLong(lLength);
  if (FAILED(hr)) return hr;
  if (lLength < 0) return hReport(SER_E_CORRUPT_TEXT_STREAM, "SER_E_CORRUPT_TEXT_STREAM", "STRING");
  if (lLength == 0) return S_OK;
  const unsigned int lStart = mSeek / kCharBytes;
  const unsigned int lRemaining = lStart < mBufferLength ? mBufferLength - lStart : 0;
  const unsigned int lWanted = static_cast<unsigned int>(lLength);
  if (lRemaining < lWanted) return hReport(SER_E_UNEXPECTED_END, "SER_E_UNEXPECTED_END");
  orValue.reserve(lWanted);
  unsigned int lIndex = lStart;
  unsigned int lEscapes = 0;
  while (orValue.size() < lWanted) {
    if (lIndex >= mBufferLength) return hReport(SER_E_UNEXPECTED_END, "SER_E_UNEXPECTED_END");
    if (mBuffer[lIndex] != L'~') {
      // The run without escapes, up to what the string still needs.
      const unsigned int lNeed = lWanted - static_cast<unsigned int>(orValue.size());
      const unsigned int lEnd = std::min(mBufferLength, lIndex + lNeed);
      unsigned int lStop = lIndex;
      while (lStop < lEnd && mBuffer[lStop] != L'~') ++lStop;
      orValue.append(mBuffer + lIndex, lStop - lIndex);
      lIndex = lStop;
      continue;
    }
    if (static_cast<unsigned long long>(lWanted) + lEscapes >= lRemaining)
      return hReport(SER_E_UNEXPECTED_END, "SER_E_UNEXPECTED_END");
    const wchar_t lNext = mBuffer[lIndex + 1];
    if (lNext == L'S' || lNext == L'T') {
      orValue.push_back(lNext == L'S' ? L' ' : L'~');
      ++lEscapes;
      lIndex += 2;
    } else {
      orValue.push_back(L'~');
      lIndex += 1;
    }
  }
  hCountEscapes(lEscapes);
  mSeek = lIndex * kCharBytes;
  return S_OK;
}

HRESULT CQRVReadTextStream::FindStartBlock(short iWanted, short* opFound) {
  if (opFound == nullptr) return E_POINTER;
  *opFound = 0;
  const unsigned long long lLimit =
      mEndBlocks.empty() ? static_cast<unsigned long long>(mBufferLength) * kCharBytes
                         : mEndBlocks.back() + static_cast<unsigned long long>(kCharBytes) * mCountOfEscapes.back();
  if (mSeek >= lLimit) return S_FALSE;
  const unsigned int lStart = mSeek;
  wchar_t lHeader[kHeaderChars + 1];
  HRESULT hr = Read(lHeader, kHeaderChars * kCharBytes, nullptr);
  if (FAILED(hr)) return hr;
  uint32_t lLength = 0;
  bool lValid = lHeader[8] == L':';
  for (int i = 0; i < 8 && lValid; ++i) {
    const int lDigit = hHexDigit(lHeader[i]);
    lValid = lDigit >= 0;
    lLength = lLength * 16 + static_cast<uint32_t>(lDigit);
  }
  // Lengths count two units per character, so an odd one cannot be ours.
  if (!lValid || lLength % 2 != 0) return hReport(SER_E_CORRUPT_TEXT_STREAM, "SER_E_CORRUPT_TEXT_STREAM", "SBLOCK");
  const unsigned long long lEnd = mSeek + 2ull * lLength;
  if (lEnd > static_cast<unsigned long long>(mBufferLength) * kCharBytes)
    return hReport(SER_E_UNEXPECTED_END, "SER_E_UNEXPECTED_END");
  const uint16_t lType = static_cast<uint16_t>((static_cast<unsigned int>(lHeader[9]) - 33u) +
                                               64u * (static_cast<unsigned int>(lHeader[10]) - 33u));
  if (static_cast<short>(lType) == iWanted || iWanted == 0) {
    mEndBlocks.push_back(static_cast<unsigned int>(lEnd));
    mCountOfEscapes.push_back(0);
    *opFound = static_cast<short>(lType);
    return S_OK;
  }
  mSeek = lStart;
  return S_FALSE;
}

HRESULT CQRVReadTextStream::ReadEndBlock() {
  if (mEndBlocks.empty()) return E_FAIL;
  const unsigned long long lEnd = mEndBlocks.back();
  unsigned long long lEscapes = mCountOfEscapes.back();
  const unsigned long long lBufferEnd = static_cast<unsigned long long>(mBufferLength) * kCharBytes;
  unsigned long long lTarget = lEnd + kCharBytes * lEscapes;
  while (mSeek < lTarget) {
    if (lTarget > lBufferEnd) return hReport(SER_E_UNEXPECTED_END, "SER_E_UNEXPECTED_END");
    // Each '~' in the skipped rest starts an escape pair, one character
    // longer than the unit the length counted for it.
    for (unsigned long long i = mSeek / kCharBytes; i < lTarget / kCharBytes; ++i)
      if (mBuffer[i] == L'~') ++lEscapes;
    mSeek = static_cast<unsigned int>(lTarget);
    lTarget = lEnd + kCharBytes * lEscapes;
  }
  mEndBlocks.pop_back();
  mCountOfEscapes.pop_back();
  hCountEscapes(static_cast<unsigned int>(lEscapes));
  return S_OK;
}
