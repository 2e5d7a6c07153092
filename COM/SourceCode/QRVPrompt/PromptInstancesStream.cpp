// The prompt instances in the block-stream and archive forms.
#include <new>

#include "KSerialization/BlockStream.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"

namespace {

constexpr uint16_t kBlockCollection = 12161;

struct hFields {
  GUID mID = GUID_NULL;
  GUID mContainerID = GUID_NULL;
  int mContainerType = 0;
  int mQualities = 0;
  int mPromptType = 0;
  bool mIsDormant = false;
};

hFields hGetFields(CQRVPromptInstance* ipInstance) {
  hFields lFields;
  EnumQRVObjectType lContainerType = QrvTypeReserved;
  ipInstance->GetPromptReference(lFields.mID, lFields.mContainerID, lContainerType, lFields.mQualities);
  lFields.mContainerType = lContainerType;
  lFields.mPromptType = ipInstance->GetPromptType();
  lFields.mIsDormant = ipInstance->mIsDormant;
  return lFields;
}

}  // namespace

void CQRVPromptInstance::RestoreReference(const GUID& irID, const GUID& irContainerID,
                                          EnumQRVObjectType iContainerType, int iQualities, int iPromptType) {
  mPromptID = irID;
  mContainerID = irContainerID;
  mContainerType = iContainerType;
  mQualities = iQualities;
  mPromptType = iPromptType;
}

// Replaces the instances by the fields read; fails without a buffer to hold them.
static HRESULT hRebuild(CQRVPromptInstances* ipInstances, const std::vector<hFields>& irFields) {
  ipInstances->LeanReset();
  for (const hFields& rFields : irFields) {
    KCOMShared::CQRVReferenceKey lKey(rFields.mID, QrvTypePrompt, rFields.mContainerID,
                                      static_cast<EnumQRVObjectType>(rFields.mContainerType), GUID_NULL, 0);
    CQRVPromptInstance* lpInstance = ipInstances->MakeInstance(lKey, rFields.mPromptType);
    if (lpInstance == nullptr) return E_OUTOFMEMORY;
    lpInstance->RestoreReference(rFields.mID, rFields.mContainerID,
                                 static_cast<EnumQRVObjectType>(rFields.mContainerType), rFields.mQualities,
                                 rFields.mPromptType);
    lpInstance->mIsDormant = rFields.mIsDormant;
    ipInstances->AttachInstance(lpInstance);
  }
  return S_OK;
}

void CQRVPromptInstances::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream.WriteBlockHeader(kBlockCollection);
  irStream << Count();
  for (CQRVPromptInstance* lpInstance : mInstances) {
    const hFields lFields = hGetFields(lpInstance);
    irStream << lFields.mID << lFields.mContainerID << lFields.mContainerType << lFields.mQualities
             << lFields.mPromptType << lFields.mIsDormant;
  }
  irStream.FinishWriteBlock(kBlockCollection);
}

void CQRVPromptInstances::Read(KSerialization::ReadBlockStream& irStream, int) {
  if (irStream.ReadBlockHeader() != kBlockCollection) throw KSerialization::ReadStreamException(L"unexpected block");
  int lCount = 0;
  irStream >> lCount;
  // Each instance takes well over one byte: the count is bounded by the rest.
  if (lCount < 0 || static_cast<std::size_t>(lCount) > irStream.GetSize() - irStream.GetPosition()) {
    throw KSerialization::ReadStreamException(L"bad count");
  }
  std::vector<hFields> lRead;
  for (int i = 0; i < lCount; ++i) {
    hFields lFields;
    irStream >> lFields.mID >> lFields.mContainerID >> lFields.mContainerType >> lFields.mQualities >>
        lFields.mPromptType >> lFields.mIsDormant;
    lRead.push_back(lFields);
  }
  irStream.FinishReadBlock();
  if (FAILED(hRebuild(this, lRead))) throw KSerialization::ReadStreamException(L"no room for prompt instances");
}

void CQRVPromptInstances::Size(StreamSize& irSize, int) const {
  irSize.AccumulateBlocks(1);
  irSize.AccumulateIntegers(1 + 3 * Count());
  irSize.AccumulateGUID(2 * Count());
  irSize.AccumulateBoolean(Count());
}

HRESULT CQRVPromptInstances::WriteDefnToArchive(CQRVWriteArchive* ipArchive) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  HRESULT hr = ipArchive->WriteLong(Count());
  for (CQRVPromptInstance* lpInstance : mInstances) {
    if (FAILED(hr)) break;
    const hFields lFields = hGetFields(lpInstance);
    hr = ipArchive->WriteID(lFields.mID);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteID(lFields.mContainerID);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(lFields.mContainerType);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(lFields.mQualities);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteLong(lFields.mPromptType);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteChar(lFields.mIsDormant ? L'Y' : L'N');
  }
  return hr;
}

HRESULT CQRVPromptInstances::ReadDefnFromArchive(CQRVReadArchive* ipArchive) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  int lCount = 0;
  HRESULT hr = ipArchive->ReadLong(lCount);
  if (FAILED(hr)) return hr;
  if (lCount < 0) return E_INVALIDARG;
  try {
    // Grown one read at a time: the count comes from outside.
    std::vector<hFields> lRead;
    for (int i = 0; i < lCount; ++i) {
      hFields lFields;
      wchar_t lDormant = 0;
      hr = ipArchive->ReadID(lFields.mID);
      if (SUCCEEDED(hr)) hr = ipArchive->ReadID(lFields.mContainerID);
      if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lFields.mContainerType);
      if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lFields.mQualities);
      if (SUCCEEDED(hr)) hr = ipArchive->ReadLong(lFields.mPromptType);
      if (SUCCEEDED(hr)) hr = ipArchive->ReadChar(lDormant);
      if (FAILED(hr)) return hr;
      lFields.mIsDormant = lDormant == L'Y';
      lRead.push_back(lFields);
    }
    return hRebuild(this, lRead);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
