#include "QRVUser/ObjectSecurity.h"

// The entries live in the object itself: clearing forgets them, ending has
// nothing to give back.
void CQRVObjectSecurity::LeanClear() { mEntryCount = 0; }
void CQRVObjectSecurity::LeanDestruct() {}
void CQRVObjectSecurity::Populate(HRESULT& ioResult, PopulationContext&, const CQRVObjectSecurity* ipSource) {
  if (ipSource == nullptr) {
    ioResult = E_INVALIDARG;
    return;
  }
  mEntryCount = ipSource->mEntryCount;
  for (int i = 0; i < mEntryCount; ++i) mEntries[i] = ipSource->mEntries[i];
}

HRESULT CQRVObjectSecurity::AddEntry(const GUID& irTrustee, int iGranted, int iDenied) {
  if (mEntryCount == kMaxEntries) return E_OUTOFMEMORY;
  mEntries[mEntryCount++] = Entry{irTrustee, iGranted, iDenied};
  return S_OK;
}

void CQRVObjectSecurity::AccumulateRights(const GUID& irTrustee, int& iorGranted, int& iorDenied) const {
  for (int i = 0; i < mEntryCount; ++i) {
    if (mEntries[i].mTrustee != irTrustee) continue;
    iorGranted |= mEntries[i].mGranted;
    iorDenied |= mEntries[i].mDenied;
  }
}

// ---------------------------------------------------------------------------
// Persistence forms

#include "KSerialization/BlockStream.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"

namespace {
constexpr uint16_t kBlockCollection = 12161;
}

void CQRVObjectSecurity::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << true;
  irStream.WriteBlockHeader(kBlockCollection);
  irStream << mEntryCount;
  for (int i = 0; i < mEntryCount; ++i) irStream << mEntries[i].mTrustee << mEntries[i].mGranted << mEntries[i].mDenied;
  irStream.FinishWriteBlock(kBlockCollection);
}

void CQRVObjectSecurity::Read(KSerialization::ReadBlockStream& irStream, int) {
  bool lPresent = false;
  irStream >> lPresent;
  if (irStream.ReadBlockHeader() != kBlockCollection) throw KSerialization::ReadStreamException(L"unexpected block");
  int lCount = 0;
  irStream >> lCount;
  if (lCount < 0 || lCount > kMaxEntries) throw KSerialization::ReadStreamException(L"bad count");
  Entry lEntries[kMaxEntries] = {};
  for (int i = 0; i < lCount; ++i) irStream >> lEntries[i].mTrustee >> lEntries[i].mGranted >> lEntries[i].mDenied;
  irStream.FinishReadBlock();
  for (int i = 0; i < lCount; ++i) mEntries[i] = lEntries[i];
  mEntryCount = lCount;
}

void CQRVObjectSecurity::Size(StreamSize& irSize, int) const {
  irSize.AccumulateBoolean(1);
  irSize.AccumulateBlocks(1);
  irSize.AccumulateIntegers(1 + 2 * mEntryCount);
  irSize.AccumulateGUID(mEntryCount);
}

HRESULT CQRVObjectSecurity::WriteToArchive(CQRVWriteArchive* ipArchive) const {
  if (ipArchive == nullptr) return E_INVALIDARG;
  HRESULT hr = ipArchive->WriteLong(mEntryCount);
  for (int i = 0; SUCCEEDED(hr) && i < mEntryCount; ++i) {
    hr = ipArchive->WriteID(mEntries[i].mTrustee);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(mEntries[i].mGranted);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(mEntries[i].mDenied);
  }
  return hr;
}

HRESULT CQRVObjectSecurity::ReadFromArchive(CQRVReadArchive* ipArchive, int iCount) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  if (iCount < 0 || iCount > kMaxEntries) return E_INVALIDARG;
  Entry lEntries[kMaxEntries] = {};
  for (int i = 0; i < iCount; ++i) {
    HRESULT hr = ipArchive->ReadID(lEntries[i].mTrustee);
    if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lEntries[i].mGranted);
    if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lEntries[i].mDenied);
    if (FAILED(hr)) return hr;
  }
  for (int i = 0; i < iCount; ++i) mEntries[i] = lEntries[i];
  mEntryCount = iCount;
  return S_OK;
}
