#include "QRVProperty/PropertiesCollection.h"

#include <cstdint>
#include <cstring>

#include "COM/OleAuto.h"
#include "QRVSerialize/QRVArchive.h"

namespace {

// The four 32-bit words of an id as they lie in memory.
void hWords(const GUID& irID, uint32_t (&orWords)[4]) { std::memcpy(orWords, &irID, sizeof(orWords)); }

PropertyValueMap* hNewValueMap(KBase::Buffer* ipBuffer) {
  return new (ipBuffer) PropertyValueMap(KBase::Allocator<std::pair<const int, CComVariant>>(ipBuffer));
}

// Ends a value map: its values are released with it; its memory stays with
// its buffer or goes back to the heap.
void hDeleteValueMap(PropertyValueMap* ipMap) {
  if (ipMap == nullptr) return;
  if (ipMap->get_allocator().GetBuffer() == nullptr) {
    delete ipMap;
  } else {
    ipMap->~PropertyValueMap();
  }
}

// A double cut to a 32-bit integer; values beyond the range (and NaN) are
// pinned rather than left to an undefined conversion.
uint32_t hTruncate(double iValue) {
  if (!(iValue == iValue)) return 0;
  if (iValue <= -2147483648.0) return static_cast<uint32_t>(INT32_MIN);
  if (iValue >= 2147483647.0) return static_cast<uint32_t>(INT32_MAX);
  return static_cast<uint32_t>(static_cast<int32_t>(iValue));
}

bool hEqualValues(const VARIANT& irLeft, const VARIANT& irRight) {
  if (irLeft.vt != irRight.vt) return false;
  switch (irLeft.vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I2:
    case VT_BOOL: return irLeft.iVal == irRight.iVal;
    case VT_I4:
    case VT_ERROR: return irLeft.lVal == irRight.lVal;
    case VT_R4: return irLeft.fltVal == irRight.fltVal;
    case VT_R8: return irLeft.dblVal == irRight.dblVal;
    case VT_BSTR: {
      const UINT lBytes = SysStringByteLen(irLeft.bstrVal);
      if (lBytes != SysStringByteLen(irRight.bstrVal)) return false;
      return lBytes == 0 || std::memcmp(irLeft.bstrVal, irRight.bstrVal, lBytes) == 0;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_I8: return irLeft.llVal == irRight.llVal;
    case VT_UI1: return irLeft.bVal == irRight.bVal;
    default: return false;
  }
}

}  // namespace

bool PropertySetIDLess::operator()(const GUID& irLeft, const GUID& irRight) const noexcept {
  uint32_t lLeft[4], lRight[4];
  hWords(irLeft, lLeft);
  hWords(irRight, lRight);
  for (int i = 0; i < 4; ++i) {
    if (lLeft[i] != lRight[i]) return lLeft[i] < lRight[i];
  }
  return false;
}

CPropertiesCollection::CPropertiesCollection(KBase::Buffer* ipBuffer)
    : mPropertySetMap(KBase::Allocator<std::pair<const GUID, PropertyValueMap*>>(ipBuffer)) {}

CPropertiesCollection::~CPropertiesCollection() {
  // The owner has released the values (LeanDestruct); what is left are the maps.
  for (auto& lSet : mPropertySetMap) hDeleteValueMap(lSet.second);
}

void CPropertiesCollection::hDropSet(PropertySetMap::iterator iSet) {
  PropertyValueMap* lpValues = iSet->second;
  mSize -= lpValues != nullptr ? static_cast<int>(lpValues->size()) : 0;
  mPropertySetMap.erase(iSet);
  --mPropertySetCount;
  hDeleteValueMap(lpValues);
}

void CPropertiesCollection::clear() {
  for (auto& lSet : mPropertySetMap) hDeleteValueMap(lSet.second);
  mPropertySetMap.clear();
  mSize = 0;
  mPropertySetCount = 0;
}

int CPropertiesCollection::find(const GUID& irSet, int iProperty, CComVariant** oppValue) const {
  if (oppValue != nullptr) *oppValue = nullptr;
  const auto lSet = mPropertySetMap.find(irSet);
  if (lSet == mPropertySetMap.end()) return 0;
  const auto lValue = lSet->second->find(iProperty);
  if (lValue == lSet->second->end()) return 0;
  if (oppValue != nullptr) *oppValue = &lValue->second;
  return 1;
}

HRESULT CPropertiesCollection::insert(const GUID& irSet, int iProperty, bool iOverwrite, const CComVariant& irValue,
                                      KBase::Buffer* ipBuffer) {
  auto lSet = mPropertySetMap.find(irSet);
  if (lSet == mPropertySetMap.end()) {
    PropertyValueMap* lpValues = hNewValueMap(ipBuffer);
    try {
      lpValues->emplace(iProperty, irValue);
      mPropertySetMap.emplace(irSet, lpValues);
    } catch (...) {
      hDeleteValueMap(lpValues);
      throw;
    }
    ++mSize;
    ++mPropertySetCount;
    return S_OK;
  }
  PropertyValueMap& lrValues = *lSet->second;
  const auto lValue = lrValues.find(iProperty);
  if (lValue == lrValues.end()) {
    lrValues.emplace(iProperty, irValue);
    ++mSize;
    return S_OK;
  }
  if (!iOverwrite) return S_FALSE;
  lValue->second = irValue;
  return S_OK;
}

void CPropertiesCollection::erase(const GUID& irSet) {
  const auto lSet = mPropertySetMap.find(irSet);
  if (lSet != mPropertySetMap.end()) hDropSet(lSet);
}

HRESULT CPropertiesCollection::erase(const GUID& irSet, int iProperty) {
  const auto lSet = mPropertySetMap.find(irSet);
  if (lSet == mPropertySetMap.end()) return S_OK;
  PropertyValueMap& lrValues = *lSet->second;
  if (lrValues.erase(iProperty) != 0) --mSize;
  if (lrValues.empty()) hDropSet(lSet);
  return S_OK;
}

HRESULT CPropertiesCollection::GetNextAssignedItem(const GUID* ipBaseSet, int iBaseProperty, GUID* opNextSet,
                                                  int* opNextProperty, VARIANT* opValue) const {
  if (opNextSet == nullptr) return E_POINTER;
  PropertySetMap::const_iterator lSet;
  PropertyValueMap::const_iterator lValue;
  if (ipBaseSet == nullptr || *ipBaseSet == GUID_NULL) {
    lSet = mPropertySetMap.begin();
    if (lSet == mPropertySetMap.end()) return S_FALSE;
    lValue = lSet->second->begin();
  } else {
    lSet = mPropertySetMap.find(*ipBaseSet);
    if (lSet != mPropertySetMap.end()) {
      lValue = lSet->second->upper_bound(iBaseProperty);
    } else {
      lSet = mPropertySetMap.upper_bound(*ipBaseSet);
      if (lSet == mPropertySetMap.end()) return S_FALSE;
      lValue = lSet->second->begin();
    }
  }
  while (lSet != mPropertySetMap.end()) {
    for (; lValue != lSet->second->end(); ++lValue) {
      if (lValue->second.vt == VT_EMPTY) continue;
      *opNextSet = lSet->first;
      if (opNextProperty != nullptr) *opNextProperty = lValue->first;
      if (opValue != nullptr) return VariantCopy(opValue, &lValue->second);
      return S_OK;
    }
    if (++lSet != mPropertySetMap.end()) lValue = lSet->second->begin();
  }
  return S_FALSE;
}

bool CPropertiesCollection::operator==(const CPropertiesCollection& irOther) const {
  if (this == &irOther) return true;
  if (mSize != irOther.mSize || mPropertySetCount != irOther.mPropertySetCount) return false;
  auto lOther = irOther.mPropertySetMap.begin();
  for (const auto& lSet : mPropertySetMap) {
    if (lOther == irOther.mPropertySetMap.end() || lSet.first != lOther->first) return false;
    const PropertyValueMap& lrMine = *lSet.second;
    const PropertyValueMap& lrTheirs = *lOther->second;
    if (lrMine.size() != lrTheirs.size()) return false;
    auto lTheirs = lrTheirs.begin();
    for (const auto& lValue : lrMine) {
      if (lValue.first != lTheirs->first || !hEqualValues(lValue.second, lTheirs->second)) return false;
      ++lTheirs;
    }
    ++lOther;
  }
  return true;
}

HRESULT CPropertiesCollection::GenerateKey(int* opKey) const {
  if (opKey == nullptr) return E_POINTER;
  // Unsigned arithmetic: the combinations may pass the sign bit freely.
  uint32_t lKey = 0;
  for (const auto& lSet : mPropertySetMap) {
    for (const auto& lValue : *lSet.second) {
      lKey ^= static_cast<uint32_t>(lValue.first);
      const VARIANT& lrValue = lValue.second;
      switch (lrValue.vt) {
        case VT_R8: lKey ^= 5u ^ hTruncate(lrValue.dblVal); break;
        case VT_BSTR: lKey ^= 8u ^ SysStringLen(lrValue.bstrVal); break;
        case VT_I4: lKey ^= 3u ^ static_cast<uint32_t>(lrValue.lVal); break;
        default: break;
      }
    }
  }
  const int32_t lSigned = static_cast<int32_t>(lKey);
  *opKey = lSigned == INT32_MIN || lSigned >= 0 ? lSigned : -lSigned;
  return S_OK;
}

HRESULT CPropertiesCollection::WriteDefnToArchive(CQRVWriteArchive* ipArchive) const {
  if (ipArchive == nullptr) return E_INVALIDARG;
  HRESULT hr = ipArchive->WriteLong(mSize);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = ipArchive->WriteStartBlock(QrvBlockPropertyGroupValue3))) return hr;
  for (const auto& lSet : mPropertySetMap) {
    for (const auto& lValue : *lSet.second) {
      if (FAILED(hr = ipArchive->WriteID(lSet.first))) return hr;
      // Reserved for a later use of the value's id; readers skip it.
      if (FAILED(hr = ipArchive->WriteID(GUID_NULL))) return hr;
      if (FAILED(hr = ipArchive->WriteLong(lValue.first))) return hr;
      if (FAILED(hr = ipArchive->WriteVariant(lValue.second))) return hr;
    }
  }
  hr = ipArchive->WriteEndBlock();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CPropertiesCollection::SizeDefnArchive(CQRVSizeArchive* ipArchive) const {
  if (ipArchive == nullptr) return E_INVALIDARG;
  ipArchive->SizeItems(0, 0, 2 * mSize, mSize + 1, 1);
  for (const auto& lSet : mPropertySetMap) {
    for (const auto& lValue : *lSet.second) ipArchive->SizeVariant(lValue.second);
  }
  return S_OK;
}

// Reads one value's variant and inserts it with overwrite.
static HRESULT hReadValue(CQRVReadArchive& irArchive, CPropertiesCollection& irCollection, const GUID& irSet,
                          int iProperty, KBase::Buffer* ipBuffer) {
  CComVariant lValue;
  const HRESULT hr = irArchive.ReadVariant(lValue);
  if (FAILED(hr)) return hr;
  return irCollection.insert(irSet, iProperty, true, lValue, ipBuffer);
}

HRESULT CPropertiesCollection::hReadValues(CQRVReadArchive& irArchive, int iCount, bool iReserved,
                                           KBase::Buffer* ipBuffer) {
  for (int i = 0; i < iCount; ++i) {
    GUID lSet;
    HRESULT hr = irArchive.ReadID(lSet);
    if (FAILED(hr)) return hr;
    if (iReserved) {
      GUID lReserved;
      if (FAILED(hr = irArchive.ReadID(lReserved))) return hr;
    }
    int lProperty = 0;
    if (FAILED(hr = irArchive.ReadLong(lProperty))) return hr;
    if (FAILED(hr = hReadValue(irArchive, *this, lSet, lProperty, ipBuffer))) return hr;
  }
  return S_OK;
}

HRESULT CPropertiesCollection::hReadSets(CQRVReadArchive& irArchive, int iCount, KBase::Buffer* ipBuffer) {
  for (int lDone = 0; lDone < iCount; ++lDone) {
    HRESULT hr;
    if (lDone > 0) {
      short lFound = 0;
      if (FAILED(hr = irArchive.ReadStartBlock(QrvBlockPropertySetValue, &lFound))) return hr;
    }
    GUID lSet;
    int lValues = 0;
    if (FAILED(hr = irArchive.ReadID(lSet)) || FAILED(hr = irArchive.ReadLong(lValues))) return hr;
    for (int i = 0; i < lValues; ++i) {
      short lFound = 0;
      if (FAILED(hr = irArchive.ReadStartBlock(QrvBlockPropertyValue, &lFound))) return hr;
      int lProperty = 0;
      if (FAILED(hr = irArchive.ReadLong(lProperty))) return hr;
      if (FAILED(hr = hReadValue(irArchive, *this, lSet, lProperty, ipBuffer))) return hr;
      if (FAILED(hr = irArchive.ReadEndBlock())) return hr;
    }
    if (FAILED(hr = irArchive.ReadEndBlock())) return hr;
  }
  return S_OK;
}

HRESULT CPropertiesCollection::ReadDefnFromArchive(CQRVReadArchive* ipArchive, int iCount, KBase::Buffer* ipBuffer) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  short lFound = 0;
  HRESULT hr = ipArchive->FindStartBlock(0, &lFound);
  if (FAILED(hr)) return hr;
  if (hr == S_FALSE) return S_OK;
  switch (lFound) {
    case QrvBlockPropertyGroupValue3:
    case QrvBlockPropertyGroupValue2:
      if (iCount > 0 && FAILED(hr = hReadValues(*ipArchive, iCount, lFound == QrvBlockPropertyGroupValue3, ipBuffer)))
        return hr;
      break;
    case QrvBlockPropertySetValue:
      if (iCount > 0) return hReadSets(*ipArchive, iCount, ipBuffer);
      break;
    default: break;
  }
  // A block not read (or read to its count) is closed here, so that the
  // caller's own block is the one its close ends.
  hr = ipArchive->ReadEndBlock();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CPropertiesCollection::Populate(const CPropertiesCollection& irOther, KBase::Buffer* ipBuffer) {
  if (&irOther == this) return S_OK;
  clear();
  for (const auto& lSet : irOther.mPropertySetMap) {
    for (const auto& lValue : *lSet.second) {
      const HRESULT hr = insert(lSet.first, lValue.first, true, lValue.second, ipBuffer);
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}
