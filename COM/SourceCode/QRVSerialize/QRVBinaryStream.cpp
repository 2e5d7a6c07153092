#include "QRVSerialize/QRVBinaryStream.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <new>

#include "COM/OleAuto.h"
#include "COM/Unknwn.h"
#include "QRVSerialize/ArchiveReport.h"
#include "QRVSerialize/ArchiveVariant.h"

static_assert(std::endian::native == std::endian::little, "the binary archive is little-endian as it lies in memory");

using QRVSerialize::hReport;

namespace {

// Assumed left to read when the stream cannot tell its size.
constexpr unsigned long long kUnknownAvailable = 4ull << 20;
// Characters taken per read of a binary string: memory grows with the data
// actually present, never with the length field alone.
constexpr unsigned int kStringChunk = 16384;

}  // namespace

// --- CQRVReadStream -------------------------------------------------------

CQRVReadStream::CQRVReadStream() : mStream(nullptr), mSeek(0) {}

CQRVReadStream::~CQRVReadStream() { NewStream(nullptr); }

HRESULT CQRVReadStream::NewStream(IStream* ipStream) {
  if (ipStream != mStream) {
    if (ipStream != nullptr) ipStream->AddRef();
    if (mStream != nullptr) mStream->Release();
    mStream = ipStream;
  }
  mSeek = 0;
  mEndBlocks.clear();
  return S_OK;
}

HRESULT CQRVReadStream::Seek(unsigned int iPos) {
  if (mStream == nullptr) return E_UNEXPECTED;
  // Signed, so that a target behind the current offset moves backwards.
  LARGE_INTEGER lMove;
  lMove.QuadPart = static_cast<long long>(iPos) - static_cast<long long>(mSeek);
  HRESULT hr = mStream->Seek(lMove, STREAM_SEEK_CUR, nullptr);
  if (hr == S_OK) mSeek = iPos;
  return hr;
}

unsigned long long CQRVReadStream::hAvailableBytes() {
  if (mStream == nullptr) return 0;
  STATSTG lStat;
  ULARGE_INTEGER lPosition;
  LARGE_INTEGER lZero;
  lZero.QuadPart = 0;
  if (mStream->Stat(&lStat, STATFLAG_NONAME) != S_OK) return kUnknownAvailable;
  if (mStream->Seek(lZero, STREAM_SEEK_CUR, &lPosition) != S_OK) return kUnknownAvailable;
  return lStat.cbSize.QuadPart > lPosition.QuadPart ? lStat.cbSize.QuadPart - lPosition.QuadPart : 0;
}

HRESULT CQRVReadStream::ReadStartBlock(short iWanted, short* opFound) {
  HRESULT hr = FindStartBlock(iWanted, opFound);
  if (FAILED(hr)) return hr;
  if (hr == S_FALSE) return hReport(SER_E_BLOCK_NOT_FOUND, "SER_E_BLOCK_NOT_FOUND", static_cast<int>(iWanted));
  return S_OK;
}

HRESULT CQRVReadStream::ReadEndBlock() {
  if (mEndBlocks.empty()) return E_FAIL;
  HRESULT hr = Seek(mEndBlocks.back());
  if (hr != S_OK) return hr;
  mEndBlocks.pop_back();
  return S_OK;
}

HRESULT CQRVReadStream::ReadVariant(VARIANT& orValue) {
  return QRVSerialize::hReadVariant(*this, orValue, [this] { return hAvailableBytes(); });
}

// --- CQRVWriteStream ------------------------------------------------------

CQRVWriteStream::CQRVWriteStream() : mStream(nullptr), mOffset(0) {}

// The concrete writer has closed the open blocks; only the reference is left.
CQRVWriteStream::~CQRVWriteStream() {
  if (mStream != nullptr) mStream->Release();
}

HRESULT CQRVWriteStream::NewStream(IStream* ipStream) {
  HRESULT hr = S_OK;
  while (!mStartBlocks.empty()) {
    hr = WriteEndBlock();
    if (hr != S_OK) break;
  }
  mStartBlocks.clear();
  if (ipStream != mStream) {
    if (ipStream != nullptr) ipStream->AddRef();
    if (mStream != nullptr) mStream->Release();
    mStream = ipStream;
  }
  mOffset = 0;
  return hr;
}

HRESULT CQRVWriteStream::hWriteStreamBytes(const void* ipData, unsigned int iBytes) {
  if (mStream == nullptr) return E_UNEXPECTED;
  ULONG lWritten = 0;
  HRESULT hr = mStream->Write(ipData, iBytes, &lWritten);
  mOffset += lWritten;
  return hr;
}

HRESULT CQRVWriteStream::WriteVariant(const VARIANT& irValue) { return QRVSerialize::hWriteVariant(*this, irValue); }

// --- CQRVReadBinaryStream -------------------------------------------------

HRESULT CQRVReadBinaryStream::hRead(void* opData, unsigned int iBytes) {
  if (mStream == nullptr) return E_UNEXPECTED;
  ULONG lRead = 0;
  HRESULT hr = mStream->Read(opData, iBytes, &lRead);
  mSeek += lRead;
  if (FAILED(hr)) return hr;
  if (lRead < iBytes) return hReport(SER_E_UNEXPECTED_END, "SER_E_UNEXPECTED_END");
  return S_OK;
}

HRESULT CQRVReadBinaryStream::ReadChar(wchar_t& orValue) {
  orValue = 0;
  return hRead(&orValue, 4);
}

HRESULT CQRVReadBinaryStream::ReadDouble(double& orValue) {
  orValue = 0;
  return hRead(&orValue, 8);
}

HRESULT CQRVReadBinaryStream::ReadID(QRV_ID& orValue) {
  orValue = GUID_NULL;
  return hRead(&orValue, 16);
}

HRESULT CQRVReadBinaryStream::ReadLong(int& orValue) {
  orValue = 0;
  return hRead(&orValue, 4);
}

HRESULT CQRVReadBinaryStream::ReadLong64(long long& orValue) {
  orValue = 0;
  return hRead(&orValue, 8);
}

HRESULT CQRVReadBinaryStream::ReadString(KBase::String& orValue) {
  orValue.clear();
  int lLength = 0;
  HRESULT hr = ReadLong(lLength);
  if (FAILED(hr)) return hr;
  if (lLength == 0) return S_OK;
  if (lLength < 0) return hReport(SER_E_CORRUPT_TEXT_STREAM, "SER_E_CORRUPT_TEXT_STREAM", "STRING");
  try {
    unsigned int lDone = 0;
    while (lDone < static_cast<unsigned int>(lLength)) {
      const unsigned int lPart = std::min(kStringChunk, static_cast<unsigned int>(lLength) - lDone);
      orValue.resize(lDone + lPart);
      hr = hRead(orValue.data() + lDone, lPart * 4);
      if (FAILED(hr)) {
        orValue.clear();
        return hr;
      }
      lDone += lPart;
    }
  } catch (const std::bad_alloc&) {
    orValue.clear();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CQRVReadBinaryStream::FindStartBlock(short iWanted, short* opFound) {
  if (opFound == nullptr) return E_POINTER;
  *opFound = 0;
  if (mStream == nullptr) return E_UNEXPECTED;
  const bool lTopLevel = mEndBlocks.empty();
  const unsigned int lLimit = lTopLevel ? 0x7FFFFFFFu : mEndBlocks.back();
  const unsigned int lStart = mSeek;
  while (mSeek < lLimit) {
    uint32_t lLength = 0;
    uint16_t lType = 0;
    ULONG lGot = 0;
    HRESULT hr = mStream->Read(&lLength, 4, &lGot);
    mSeek += lGot;
    if (FAILED(hr)) return hr;
    // Outside every block the stream's end is where its blocks end: no block
    // follows, as at the end of an enclosing block. A header cut short is not.
    if (lGot == 0 && lTopLevel) break;
    if (lGot < 4) return hReport(SER_E_UNEXPECTED_END, "SER_E_UNEXPECTED_END");
    hr = hRead(&lType, 2);
    if (FAILED(hr)) return hr;
    const unsigned long long lEnd = static_cast<unsigned long long>(mSeek) + lLength;
    // A block reaching past its enclosing block (or past 2 GiB) is corrupt.
    if (lEnd > lLimit) return hReport(SER_E_READ_EXCEPTION_W_PARAM, "SER_E_READ_EXCEPTION_W_PARAM", "block length");
    mEndBlocks.push_back(static_cast<unsigned int>(lEnd));
    if (static_cast<short>(lType) == iWanted || iWanted == 0) {
      *opFound = static_cast<short>(lType);
      return S_OK;
    }
    hr = ReadEndBlock();
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = Seek(lStart);
  if (FAILED(hr)) return hr;
  return S_FALSE;
}

// --- CQRVWriteBinaryStream ------------------------------------------------

CQRVWriteBinaryStream::~CQRVWriteBinaryStream() { NewStream(nullptr); }

HRESULT CQRVWriteBinaryStream::WriteChar(wchar_t iValue) { return hWriteStreamBytes(&iValue, 4); }

HRESULT CQRVWriteBinaryStream::WriteDouble(double iValue) { return hWriteStreamBytes(&iValue, 8); }

HRESULT CQRVWriteBinaryStream::WriteID(const QRV_ID& irValue) { return hWriteStreamBytes(&irValue, 16); }

HRESULT CQRVWriteBinaryStream::WriteLong(int iValue) { return hWriteStreamBytes(&iValue, 4); }

HRESULT CQRVWriteBinaryStream::WriteLong64(long long iValue) { return hWriteStreamBytes(&iValue, 8); }

HRESULT CQRVWriteBinaryStream::WriteString(const wchar_t* ipValue) {
  const size_t lLength = ipValue == nullptr ? 0 : std::wcslen(ipValue);
  if (lLength > 0x7FFFFFFF / 4) return E_INVALIDARG;
  HRESULT hr = WriteLong(static_cast<int>(lLength));
  if (FAILED(hr) || lLength == 0) return hr;
  return hWriteStreamBytes(ipValue, static_cast<unsigned int>(lLength * 4));
}

HRESULT CQRVWriteBinaryStream::WriteStartBlock(short iType) {
  const uint32_t lZero = 0;
  const uint16_t lType = static_cast<uint16_t>(iType);
  HRESULT hr = hWriteStreamBytes(&lZero, 4);
  if (hr == S_OK) hr = hWriteStreamBytes(&lType, 2);
  mStartBlocks.push_back(mOffset);
  return hr;
}

HRESULT CQRVWriteBinaryStream::WriteEndBlock() {
  if (mStream == nullptr) return E_UNEXPECTED;
  if (mStartBlocks.empty()) return E_FAIL;
  const uint32_t lLength = mOffset - mStartBlocks.back();
  LARGE_INTEGER lMove;
  lMove.QuadPart = -(static_cast<long long>(lLength) + 6);
  HRESULT hr = mStream->Seek(lMove, STREAM_SEEK_CUR, nullptr);
  if (hr != S_OK) return hr;
  hr = mStream->Write(&lLength, 4, nullptr);
  if (hr != S_OK) return hr;
  lMove.QuadPart = static_cast<long long>(lLength) + 2;
  hr = mStream->Seek(lMove, STREAM_SEEK_CUR, nullptr);
  mStartBlocks.pop_back();
  return hr;
}

// --- Size counters --------------------------------------------------------

namespace {

// One code for both counters, so each applies its own weights.
void hSizeVariant(CQRVSizeArchive& irSize, unsigned int& iorSize, const VARIANT& irValue) {
  switch (irValue.vt) {
    case VT_EMPTY:
    case VT_NULL:
      irSize.SizeItems(0, 0, 0, 1, 0);
      return;
    case VT_I2:
    case VT_I4:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UI1:
      irSize.SizeItems(0, 0, 0, 2, 0);
      return;
    case VT_R4:
    case VT_R8:
    case VT_DATE:
      irSize.SizeItems(0, 1, 0, 1, 0);
      return;
    case VT_BSTR:
      irSize.SizeItems(0, 0, 0, 1, 0);
      irSize.SizeString(static_cast<const wchar_t*>(irValue.bstrVal));
      return;
    case VT_I8:
      // The type, then the 64-bit value as two long words.
      irSize.SizeItems(0, 0, 0, 3, 0);
      return;
    case VT_ARRAY | VT_UI1:
      iorSize += 4 * QRVSerialize::SizeBinaryVariantAsString(irValue) + 112;
      return;
    case VT_ARRAY | VT_VARIANT: {
      // The writer takes two-dimensional arrays only: the type, four bounds,
      // then each element as a variant of its own.
      SAFEARRAY* lpArray = irValue.parray;
      if (lpArray != nullptr && SafeArrayGetDim(lpArray) == 2) {
        irSize.SizeItems(0, 0, 0, 5, 0);
        const unsigned long long lCount =
            static_cast<unsigned long long>(lpArray->rgsabound[0].cElements) * lpArray->rgsabound[1].cElements;
        void* lpData = nullptr;
        if (lCount > 0 && SUCCEEDED(SafeArrayAccessData(lpArray, &lpData))) {
          const VARIANT* lpElements = static_cast<const VARIANT*>(lpData);
          for (unsigned long long i = 0; i < lCount; ++i) irSize.SizeVariant(lpElements[i]);
          SafeArrayUnaccessData(lpArray);
        }
        return;
      }
      hReport(QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR", "ReadTextStream: unsupported variant type");
      return;
    }
    default:
      hReport(QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR", "ReadTextStream: unsupported variant type");
      return;
  }
}

unsigned int hLength(const wchar_t* ipValue) {
  return ipValue == nullptr ? 0 : static_cast<unsigned int>(std::wcslen(ipValue));
}

}  // namespace

void CQRVSizeBinaryStream::SizeItems(int iChars, int iDoubles, int iIDs, int iLongs, int iBlocks) {
  mSize += 4u * iChars + 8u * iDoubles + 16u * iIDs + 4u * iLongs + 6u * iBlocks;
}

void CQRVSizeBinaryStream::SizeString(const wchar_t* ipValue) { mSize += 4 + 4 * hLength(ipValue); }

void CQRVSizeBinaryStream::SizeVariant(const VARIANT& irValue) { hSizeVariant(*this, mSize, irValue); }

void CQRVSizeTextStream::SizeItems(int iChars, int iDoubles, int iIDs, int iLongs, int iBlocks) {
  mSize += 4u * iChars + 128u * iDoubles + 128u * iIDs + 56u * iLongs + 44u * iBlocks;
}

void CQRVSizeTextStream::SizeString(const wchar_t* ipValue) { mSize += 56 + 4 * hLength(ipValue); }

void CQRVSizeTextStream::SizeVariant(const VARIANT& irValue) { hSizeVariant(*this, mSize, irValue); }
