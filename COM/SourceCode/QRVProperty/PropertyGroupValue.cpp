#include "QRVProperty/PropertyGroupValue.h"

#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanVariant.h"
#include "QRVSerialize/StreamSize.h"

namespace {
// The block of the values inside the object header's block of the same number.
constexpr uint16_t kBlockPropertyGroupValue = 58;
}  // namespace

CQRVPropertyGroupValue::CQRVPropertyGroupValue(CQRVGovernor* ipGovernor)
    : CQRVSecondClassObject(ipGovernor), mProperties(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

void CQRVPropertyGroupValue::LeanReset() noexcept {
  mInstantiated = false;
  mProperties.clear();
}

void CQRVPropertyGroupValue::LeanDestruct() {
  mInstantiated = false;
  mProperties.LeanDestruct();
}

HRESULT CQRVPropertyGroupValue::Init(EnumQRVObjectType iType) {
  mType = iType != QrvTypeReserved ? iType : getType();
  mInstantiated = false;
  return S_OK;
}

void CQRVPropertyGroupValue::Populate(HRESULT& ioResult, PopulationContext&, const CQRVPropertyGroupValue* ipSource) {
  if (ipSource == nullptr) {
    ioResult = E_INVALIDARG;
    return;
  }
  if (ipSource == this) return;
  mInstantiated = ipSource->mInstantiated;
  mType = ipSource->mType;
  const HRESULT hr = mProperties.Populate(ipSource->mProperties, GetBuffer());
  if (FAILED(hr)) ioResult = hr;
}

HRESULT CQRVPropertyGroupValue::RemoveNS(GUID*) { return E_NOTIMPL; }

HRESULT CQRVPropertyGroupValue::GetNextValue(int, int*, VARIANT*) { return E_NOTIMPL; }

// Block 58: int32 number of sets; per set its GUID, int32 number of values
// and per value int32 property id and the variant.
void CQRVPropertyGroupValue::Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  irStream.WriteBlockHeader(kBlockPropertyGroupValue);
  irStream << mProperties.PropertySetCount();
  for (const auto& lSet : mProperties.GetPropertySets()) {
    irStream << lSet.first << static_cast<int>(lSet.second->size());
    for (const auto& lValue : *lSet.second) {
      irStream << lValue.first;
      LeanVariantBase::WriteVariant(irStream, lValue.second, iFlags);
    }
  }
  irStream.FinishWriteBlock(kBlockPropertyGroupValue);
}

void CQRVPropertyGroupValue::Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  using KSerialization::ReadStreamException;
  if (irStream.ReadBlockHeader() != kBlockPropertyGroupValue) throw ReadStreamException(L"property values expected");
  mProperties.clear();
  int lSets = 0;
  irStream >> lSets;
  if (lSets < 0) throw ReadStreamException(L"negative number of property sets");
  KBase::Buffer* lpBuffer = GetBuffer();
  for (int i = 0; i < lSets; ++i) {
    GUID lSet;
    int lValues = 0;
    irStream >> lSet >> lValues;
    // The writer never writes a set without values.
    if (lValues < 1) throw ReadStreamException(L"bad number of property values");
    for (int j = 0; j < lValues; ++j) {
      int lProperty = 0;
      irStream >> lProperty;
      CComVariant lValue;
      LeanVariantBase::ReadVariant(GetGovernor(), irStream, lValue, iFlags);
      if (lValue.vt == VT_QRVTIME) {
        // A property value is a plain variant; an embedded time is not one.
        LeanVariantBase::ClearVariant(lValue);
        throw ReadStreamException(L"time object as a property value");
      }
      mProperties.insert(lSet, lProperty, true, lValue, lpBuffer);
    }
  }
  irStream.FinishReadBlock();
}

void CQRVPropertyGroupValue::Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) {
  irSize.AccumulateBlocks(1);
  irSize.AccumulateIntegers(1 + mProperties.PropertySetCount() + mProperties.size());
  irSize.AccumulateGUID(mProperties.PropertySetCount());
  for (const auto& lSet : mProperties.GetPropertySets()) {
    for (const auto& lValue : *lSet.second) LeanVariantBase::SizeVariant(irSize, lValue.second, iFlags);
  }
}

HRESULT CQRVPropertyGroupValue::WriteDefnToArchive(CQRVWriteArchive* ipArchive) {
  return mProperties.WriteDefnToArchive(ipArchive);
}

HRESULT CQRVPropertyGroupValue::SizeDefnArchive(CQRVSizeArchive* ipArchive) {
  return mProperties.SizeDefnArchive(ipArchive);
}

HRESULT CQRVPropertyGroupValue::ReadDefnFromArchive(CQRVReadArchive* ipArchive, int iCount) {
  return mProperties.ReadDefnFromArchive(ipArchive, iCount, GetBuffer());
}
