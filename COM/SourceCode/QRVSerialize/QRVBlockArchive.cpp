#include "QRVSerialize/QRVBlockArchive.h"

#include <cstdint>

#include "COM/OleAuto.h"
#include "KSerialization/BlockStream.h"
#include "QRVIncludes/ICQRVBlockStream.h"
#include "QRVSerialize/ArchiveReport.h"
#include "QRVSerialize/ArchiveVariant.h"

using QRVSerialize::hReport;

namespace {

// Assumed left to read when the block stream does not show its bytes.
constexpr unsigned long long kUnknownAvailable = 4ull << 20;

}  // namespace

// --- CQRVReadBlockArchive -------------------------------------------------

CQRVReadBlockArchive::CQRVReadBlockArchive() : mpReadBlockStream(nullptr), mInternalBlockType(0) {}

CQRVReadBlockArchive::~CQRVReadBlockArchive() {
  if (mpReadBlockStream != nullptr) mpReadBlockStream->Release();
}

HRESULT CQRVReadBlockArchive::SetStream(ICQRVReadBlockStream* ipStream) {
  if (ipStream == nullptr) return E_INVALIDARG;
  ipStream->AddRef();
  if (mpReadBlockStream != nullptr) mpReadBlockStream->Release();
  mpReadBlockStream = ipStream;
  mInternalBlockType = 0;
  return S_OK;
}

HRESULT CQRVReadBlockArchive::hCanRead() const {
  return mpReadBlockStream == nullptr || mInternalBlockType != 0 ? E_UNEXPECTED : S_OK;
}

HRESULT CQRVReadBlockArchive::ReadChar(wchar_t& orValue) {
  orValue = 0;
  HRESULT hr = hCanRead();
  if (FAILED(hr)) return hr;
  LONG lValue = 0;
  hr = mpReadBlockStream->ReadLong(&lValue);
  if (SUCCEEDED(hr)) orValue = static_cast<wchar_t>(lValue);
  return hr;
}

HRESULT CQRVReadBlockArchive::ReadDouble(double& orValue) {
  orValue = 0;
  HRESULT hr = hCanRead();
  if (FAILED(hr)) return hr;
  double lValue = 0;
  hr = mpReadBlockStream->ReadDouble(&lValue);
  if (SUCCEEDED(hr)) orValue = lValue;
  return hr;
}

HRESULT CQRVReadBlockArchive::ReadID(QRV_ID& orValue) {
  orValue = GUID_NULL;
  HRESULT hr = hCanRead();
  if (FAILED(hr)) return hr;
  GUID lValue = GUID_NULL;
  hr = mpReadBlockStream->ReadGUID(&lValue);
  if (SUCCEEDED(hr)) orValue = lValue;
  return hr;
}

HRESULT CQRVReadBlockArchive::ReadLong(int& orValue) {
  orValue = 0;
  HRESULT hr = hCanRead();
  if (FAILED(hr)) return hr;
  LONG lValue = 0;
  hr = mpReadBlockStream->ReadLong(&lValue);
  if (SUCCEEDED(hr)) orValue = lValue;
  return hr;
}

HRESULT CQRVReadBlockArchive::ReadLong64(long long& orValue) {
  orValue = 0;
  HRESULT hr = hCanRead();
  if (FAILED(hr)) return hr;
  LONG lLow = 0;
  LONG lHigh = 0;
  hr = mpReadBlockStream->ReadLong(&lLow);
  if (FAILED(hr)) return hr;
  hr = mpReadBlockStream->ReadLong(&lHigh);
  if (FAILED(hr)) return hr;
  // The low half is unsigned: its top bit is a value bit, not a sign.
  orValue = static_cast<long long>((static_cast<uint64_t>(static_cast<uint32_t>(lHigh)) << 32) |
                                   static_cast<uint32_t>(lLow));
  return hr;
}

// The length travels with the characters in one text item, whose count the
// block stream checks against the bytes of the block before it copies
// anything: a negative or oversized length fails there and nothing is sized.
HRESULT CQRVReadBlockArchive::ReadString(KBase::String& orValue) {
  orValue.clear();
  HRESULT hr = hCanRead();
  if (FAILED(hr)) return hr;
  BSTR lText = nullptr;
  hr = mpReadBlockStream->ReadWString(&lText);
  if (FAILED(hr)) return hr;
  if (lText != nullptr) {
    // Up to the first NUL character.
    try {
      orValue.assign(lText);
    } catch (...) {
      SysFreeString(lText);
      return E_OUTOFMEMORY;
    }
    SysFreeString(lText);
  }
  return hr;
}

HRESULT CQRVReadBlockArchive::ReadVariant(VARIANT& orValue) {
  VariantInit(&orValue);
  HRESULT hr = hCanRead();
  if (FAILED(hr)) return hr;
  ICQRVReadBlockStream* lpStream = mpReadBlockStream;
  return QRVSerialize::hReadVariant(*this, orValue, [lpStream]() -> unsigned long long {
    KSerialization::ReadBlockStream* lpRaw = nullptr;
    if (lpStream->GetStream(&lpRaw) != S_OK || lpRaw == nullptr) return kUnknownAvailable;
    return lpRaw->GetSize() - lpRaw->GetPosition();
  });
}

HRESULT CQRVReadBlockArchive::FindStartBlock(short iWanted, short* opFound) {
  if (opFound == nullptr) return E_POINTER;
  *opFound = 0;
  if (mpReadBlockStream == nullptr) return E_UNEXPECTED;
  if (mInternalBlockType != 0) {
    const short lPending = static_cast<short>(mInternalBlockType);
    if (iWanted != 0 && iWanted != lPending) return S_FALSE;
    *opFound = lPending;
    mInternalBlockType = 0;
    return S_OK;
  }
  USHORT lHeader = 0;
  HRESULT hr = mpReadBlockStream->ReadBlockHeader(&lHeader);
  if (FAILED(hr)) return hr;
  if (lHeader == 0) return S_FALSE;
  const short lType = static_cast<short>(lHeader);
  if (iWanted != 0 && iWanted != lType) {
    // Entered but not taken: it waits for a later FindStartBlock or ReadEndBlock.
    mInternalBlockType = lHeader;
    return S_FALSE;
  }
  *opFound = lType;
  return S_OK;
}

HRESULT CQRVReadBlockArchive::ReadStartBlock(short iWanted, short* opFound) {
  if (opFound == nullptr) return E_POINTER;
  if (mpReadBlockStream == nullptr) return E_UNEXPECTED;
  HRESULT hr = FindStartBlock(iWanted, opFound);
  if (hr == S_FALSE) return hReport(SER_E_BLOCK_NOT_FOUND, "SER_E_BLOCK_NOT_FOUND", static_cast<int>(iWanted));
  return hr;
}

HRESULT CQRVReadBlockArchive::ReadEndBlock() {
  if (mpReadBlockStream == nullptr) return E_UNEXPECTED;
  if (mInternalBlockType != 0) {
    mInternalBlockType = 0;
    HRESULT hr = mpReadBlockStream->FinishReadBlock();
    if (FAILED(hr)) return hr;
  }
  return mpReadBlockStream->FinishReadBlock();
}

// --- CQRVWriteBlockArchive ------------------------------------------------

CQRVWriteBlockArchive::CQRVWriteBlockArchive() : mpWriteBlockStream(nullptr) {}

CQRVWriteBlockArchive::~CQRVWriteBlockArchive() {
  if (mpWriteBlockStream != nullptr) mpWriteBlockStream->Release();
}

HRESULT CQRVWriteBlockArchive::SetStream(ICQRVWriteBlockStream* ipStream) {
  if (ipStream == nullptr) return E_INVALIDARG;
  ipStream->AddRef();
  if (mpWriteBlockStream != nullptr) mpWriteBlockStream->Release();
  mpWriteBlockStream = ipStream;
  return S_OK;
}

HRESULT CQRVWriteBlockArchive::WriteChar(wchar_t iValue) {
  if (mpWriteBlockStream == nullptr) return E_UNEXPECTED;
  return mpWriteBlockStream->WriteLong(static_cast<LONG>(iValue));
}

HRESULT CQRVWriteBlockArchive::WriteDouble(double iValue) {
  if (mpWriteBlockStream == nullptr) return E_UNEXPECTED;
  return mpWriteBlockStream->WriteDouble(iValue);
}

HRESULT CQRVWriteBlockArchive::WriteID(const QRV_ID& irValue) {
  if (mpWriteBlockStream == nullptr) return E_UNEXPECTED;
  return mpWriteBlockStream->WriteGUID(&irValue);
}

HRESULT CQRVWriteBlockArchive::WriteLong(int iValue) {
  if (mpWriteBlockStream == nullptr) return E_UNEXPECTED;
  return mpWriteBlockStream->WriteLong(iValue);
}

HRESULT CQRVWriteBlockArchive::WriteLong64(long long iValue) {
  if (mpWriteBlockStream == nullptr) return E_UNEXPECTED;
  HRESULT hr = mpWriteBlockStream->WriteLong(static_cast<LONG>(static_cast<uint32_t>(iValue)));
  if (FAILED(hr)) return hr;
  return mpWriteBlockStream->WriteLong(static_cast<LONG>(iValue >> 32));
}

HRESULT CQRVWriteBlockArchive::WriteString(const wchar_t* ipValue) {
  if (mpWriteBlockStream == nullptr) return E_UNEXPECTED;
  return mpWriteBlockStream->WriteWString(ipValue);
}

HRESULT CQRVWriteBlockArchive::WriteVariant(const VARIANT& irValue) {
  if (mpWriteBlockStream == nullptr) return E_UNEXPECTED;
  return QRVSerialize::hWriteVariant(*this, irValue);
}

HRESULT CQRVWriteBlockArchive::WriteStartBlock(short iType) {
  if (mpWriteBlockStream == nullptr) return E_UNEXPECTED;
  return mpWriteBlockStream->WriteBlockHeader(static_cast<USHORT>(iType));
}

HRESULT CQRVWriteBlockArchive::WriteEndBlock() {
  if (mpWriteBlockStream == nullptr) return E_UNEXPECTED;
  return mpWriteBlockStream->FinishWriteBlock(0);
}
