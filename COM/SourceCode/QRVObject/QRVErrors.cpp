#include "QRVObject/QRVErrors.h"

#include <new>

#include "COM/AtlEnum.h"
#include "COM/OleAuto.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/IQRVObjectReference.h"
#include "QRVIncludes/ICQRVBlockStream.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVSerialize/StreamSize.h"

namespace {

const HRESULT QRVCOM_E_INDEX_OUTOFRANGE = QRV_HR(0x80041005);

typedef CComEnum<IEnumVARIANT, &IID_IEnumVARIANT, VARIANT, _Copy<VARIANT>> ErrorEnumerator;

// Bytes an entry takes at least in the block stream: the tagged code, an
// empty description and the key's three ids and three integers. A count
// read from a stream is checked against this before anything is reserved.
constexpr std::size_t kMinEntryBytes = 5 + 5 + 3 * 17 + 3 * 5;

HRESULT hOutOfRange(const wchar_t* ipOperation) {
  return QRVObjectErrors::Report(IID_IQRVErrors, QRVCOM_E_INDEX_OUTOFRANGE, "QRVCOM_E_INDEX_OUTOFRANGE", ipOperation);
}

IQRVErrorInfo* hFace(CQRVErrorInfo* ipInfo) { return static_cast<IQRVErrorInfo2*>(ipInfo); }

// A new entry with one reference for the caller.
HRESULT hNewEntry(CQRVErrorInfo** oppInfo) {
  CComObject<CQRVErrorInfo>* lpInfo = nullptr;
  const HRESULT hr = CComObject<CQRVErrorInfo>::CreateInstance(&lpInfo);
  if (FAILED(hr)) return hr;
  lpInfo->AddRef();
  *oppInfo = lpInfo;
  return S_OK;
}

// The reference key's block-stream form: id, type, project id, container id,
// container type, qualities.
void hWriteKey(KSerialization::WriteBlockStream& irStream, const KCOMShared::CQRVReferenceKey& irKey) {
  irStream << irKey.mID << static_cast<int>(irKey.mType) << irKey.mProjectID << irKey.mContainerID
           << static_cast<int>(irKey.mContainerType) << irKey.mQualities;
}

void hReadKey(KSerialization::ReadBlockStream& irStream, KCOMShared::CQRVReferenceKey& orKey) {
  int lType = 0, lContainerType = 0;
  irStream >> orKey.mID >> lType >> orKey.mProjectID >> orKey.mContainerID >> lContainerType >> orKey.mQualities;
  orKey.mType = static_cast<EnumQRVObjectType>(lType);
  orKey.mContainerType = static_cast<EnumQRVObjectType>(lContainerType);
}

void hSizeKey(StreamSize& irSize) {
  irSize.AccumulateGUID(3);
  irSize.AccumulateIntegers(3);
}

// The same fields through the COM face of the streams.
HRESULT hSaveKey(ICQRVWriteBlockStream* ipStream, const KCOMShared::CQRVReferenceKey& irKey) {
  HRESULT hr;
  if (FAILED(hr = ipStream->WriteGUID(&irKey.mID))) return hr;
  if (FAILED(hr = ipStream->WriteLong(irKey.mType))) return hr;
  if (FAILED(hr = ipStream->WriteGUID(&irKey.mProjectID))) return hr;
  if (FAILED(hr = ipStream->WriteGUID(&irKey.mContainerID))) return hr;
  if (FAILED(hr = ipStream->WriteLong(irKey.mContainerType))) return hr;
  return ipStream->WriteLong(irKey.mQualities);
}

HRESULT hLoadKey(ICQRVReadBlockStream* ipStream, KCOMShared::CQRVReferenceKey& orKey) {
  LONG lType = 0, lContainerType = 0, lQualities = 0;
  HRESULT hr;
  if (FAILED(hr = ipStream->ReadGUID(&orKey.mID))) return hr;
  if (FAILED(hr = ipStream->ReadLong(&lType))) return hr;
  if (FAILED(hr = ipStream->ReadGUID(&orKey.mProjectID))) return hr;
  if (FAILED(hr = ipStream->ReadGUID(&orKey.mContainerID))) return hr;
  if (FAILED(hr = ipStream->ReadLong(&lContainerType))) return hr;
  if (FAILED(hr = ipStream->ReadLong(&lQualities))) return hr;
  orKey.mType = static_cast<EnumQRVObjectType>(lType);
  orKey.mContainerType = static_cast<EnumQRVObjectType>(lContainerType);
  orKey.mQualities = lQualities;
  return S_OK;
}

// The key of a reference given through its internal face; E_NOINTERFACE for
// null or a reference without that face.
HRESULT hKeyFromReference(IQRVObjectReference* ipReference, KCOMShared::CQRVReferenceKey& orKey) {
  if (ipReference == nullptr) return E_NOINTERFACE;
  ICQRVObjectReference* lpInternal = nullptr;
  if (FAILED(ipReference->QueryInterface(IID_ICQRVObjectReference, reinterpret_cast<void**>(&lpInternal))) ||
      lpInternal == nullptr)
    return E_NOINTERFACE;
  KCOMShared::CQRVReferenceKey lKey;
  EnumQRVReferenceQualities lQualities = static_cast<EnumQRVReferenceQualities>(0);
  HRESULT hr;
  if (SUCCEEDED(hr = lpInternal->get_IDNS(&lKey.mID)) && SUCCEEDED(hr = lpInternal->get_TypeNS(&lKey.mType)) &&
      SUCCEEDED(hr = lpInternal->get_ProjectIDNS(&lKey.mProjectID)) &&
      SUCCEEDED(hr = lpInternal->get_ContainerIDNS(&lKey.mContainerID)) &&
      SUCCEEDED(hr = lpInternal->get_ContainerTypeNS(&lKey.mContainerType)) &&
      SUCCEEDED(hr = lpInternal->get_QualitiesNS(&lQualities))) {
    lKey.mQualities = lQualities;
    orKey = lKey;
    hr = S_OK;
  }
  lpInternal->Release();
  return hr;
}

}  // namespace

// ---------------------------------------------------------------------------
// CQRVErrorInfo

HRESULT CQRVErrorInfo::get_ErrorCode(int* opCode) {
  if (opCode == nullptr) return E_POINTER;
  *opCode = mErrorCode;
  return S_OK;
}

HRESULT CQRVErrorInfo::put_ErrorCode(int iCode) {
  mErrorCode = iCode;
  return S_OK;
}

HRESULT CQRVErrorInfo::get_Description(BSTR* opDescription) {
  if (opDescription == nullptr) return E_POINTER;
  *opDescription = mErrorDescription.Copy();
  return S_OK;
}

HRESULT CQRVErrorInfo::put_Description(BSTR iDescription) { return mErrorDescription.AssignBSTR(iDescription); }

HRESULT CQRVErrorInfo::get_ObjectReference(IQRVObjectReference** oppReference) {
  if (oppReference == nullptr) return E_POINTER;
  *oppReference = nullptr;
  return mObjectReferenceKey.GetObjectReference(oppReference);
}

HRESULT CQRVErrorInfo::put_ObjectReference(IQRVObjectReference* ipReference) {
  return hKeyFromReference(ipReference, mObjectReferenceKey);
}

HRESULT CQRVErrorInfo::Populate(IQRVErrorInfo* ipSource) {
  if (ipSource == nullptr) return E_INVALIDARG;
  int lCode = 0;
  HRESULT hr = ipSource->get_ErrorCode(&lCode);
  if (FAILED(hr)) return hr;
  CComBSTR lDescription;
  if (FAILED(hr = ipSource->get_Description(&lDescription))) return hr;
  IQRVErrorInfo2* lpSource2 = nullptr;
  if (FAILED(ipSource->QueryInterface(IID_IQRVErrorInfo2, reinterpret_cast<void**>(&lpSource2))) ||
      lpSource2 == nullptr)
    return E_NOINTERFACE;
  IQRVObjectReference* lpReference = nullptr;
  hr = lpSource2->get_ObjectReference(&lpReference);
  lpSource2->Release();
  if (FAILED(hr)) return hr;
  KCOMShared::CQRVReferenceKey lKey;
  hr = hKeyFromReference(lpReference, lKey);
  if (lpReference != nullptr) lpReference->Release();
  if (FAILED(hr)) return hr;
  // Only now is anything changed.
  mErrorCode = lCode;
  mErrorDescription.Empty();
  mErrorDescription.Attach(lDescription.Detach());
  mObjectReferenceKey = lKey;
  return S_OK;
}

HRESULT CQRVErrorInfo::InterfaceSupportsErrorInfo(const IID& irIID) {
  return irIID == IID_IQRVErrorInfo || irIID == IID_IQRVErrorInfo2 ? S_OK : S_FALSE;
}

void CQRVErrorInfo::LeanClear() {
  mErrorCode = 0;
  mErrorDescription.Empty();
  mObjectReferenceKey = KCOMShared::CQRVReferenceKey();
}

void CQRVErrorInfo::Write(KSerialization::WriteBlockStream& irStream) const {
  irStream << mErrorCode << static_cast<const wchar_t*>(mErrorDescription.m_str);
  hWriteKey(irStream, mObjectReferenceKey);
}

void CQRVErrorInfo::Read(KSerialization::ReadBlockStream& irStream) {
  int lCode = 0;
  std::wstring lDescription;
  KCOMShared::CQRVReferenceKey lKey;
  irStream >> lCode >> lDescription;
  hReadKey(irStream, lKey);
  // An empty text is kept as no text, as a new entry has it.
  CComBSTR lText;
  if (!lDescription.empty()) {
    lText.Attach(SysAllocStringLen(lDescription.c_str(), static_cast<UINT>(lDescription.size())));
    if (!lText) throw std::bad_alloc();
  }
  mErrorCode = lCode;
  mErrorDescription.Empty();
  mErrorDescription.Attach(lText.Detach());
  mObjectReferenceKey = lKey;
}

void CQRVErrorInfo::Size(StreamSize& irSize) const {
  irSize.AccumulateIntegers(1);
  irSize.AccumulateString(mErrorDescription.m_str);
  hSizeKey(irSize);
}

HRESULT CQRVErrorInfo::WriteToStream(ICQRVWriteBlockStream* ipStream) {
  if (ipStream == nullptr) return E_INVALIDARG;
  HRESULT hr = ipStream->WriteLong(mErrorCode);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = ipStream->WriteWString(mErrorDescription.m_str))) return hr;
  hr = hSaveKey(ipStream, mObjectReferenceKey);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVErrorInfo::ReadFromStream(ICQRVReadBlockStream* ipStream) {
  if (ipStream == nullptr) return E_INVALIDARG;
  LONG lCode = 0;
  HRESULT hr = ipStream->ReadLong(&lCode);
  if (FAILED(hr)) return hr;
  CComBSTR lDescription;
  if (FAILED(hr = ipStream->ReadWString(&lDescription))) return hr;
  KCOMShared::CQRVReferenceKey lKey;
  if (FAILED(hr = hLoadKey(ipStream, lKey))) return hr;
  mErrorCode = lCode;
  mErrorDescription.Empty();
  mErrorDescription.Attach(lDescription.Detach());
  mObjectReferenceKey = lKey;
  return S_OK;
}

// ---------------------------------------------------------------------------
// CQRVErrors

HRESULT CQRVErrors::Item(int iIndex, IQRVErrorInfo** oppInfo) {
  if (oppInfo == nullptr) return E_POINTER;
  *oppInfo = nullptr;
  if (iIndex < 1 || iIndex > Count()) return hOutOfRange(L"IQRVErrors::Item");
  CQRVErrorInfo* lpInfo = mvErrorInfos[static_cast<size_t>(iIndex - 1)];
  lpInfo->AddRef();
  *oppInfo = hFace(lpInfo);
  return S_OK;
}

HRESULT CQRVErrors::Add(int iIndex, IQRVErrorInfo** oppInfo) {
  if (oppInfo == nullptr) return E_POINTER;
  *oppInfo = nullptr;
  if (iIndex < 0 || iIndex > Count()) return hOutOfRange(L"IQRVErrors::Add");
  CQRVErrorInfo* lpInfo = nullptr;
  const HRESULT hr = hNewEntry(&lpInfo);
  if (FAILED(hr)) return hr;
  try {
    if (iIndex == 0) {
      mvErrorInfos.push_back(lpInfo);
    } else {
      mvErrorInfos.insert(mvErrorInfos.begin() + (iIndex - 1), lpInfo);
    }
  } catch (const std::bad_alloc&) {
    lpInfo->Release();
    return E_OUTOFMEMORY;
  }
  // The collection's reference was taken at creation; one more for the caller.
  lpInfo->AddRef();
  *oppInfo = hFace(lpInfo);
  return S_OK;
}

HRESULT CQRVErrors::Count(int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = Count();
  return S_OK;
}

HRESULT CQRVErrors::Remove(int iIndex) {
  if (iIndex < 1 || iIndex > Count()) return hOutOfRange(L"IQRVErrors::Remove");
  const auto lPosition = mvErrorInfos.begin() + (iIndex - 1);
  CQRVErrorInfo* lpInfo = *lPosition;
  mvErrorInfos.erase(lPosition);
  lpInfo->Release();
  return S_OK;
}

HRESULT CQRVErrors::Clear() {
  LeanClear();
  return S_OK;
}

void CQRVErrors::LeanClear() {
  // Emptied first, so that a release reaching back here finds no entry.
  std::vector<CQRVErrorInfo*> lEntries;
  lEntries.swap(mvErrorInfos);
  for (CQRVErrorInfo* lpInfo : lEntries) lpInfo->Release();
}

HRESULT CQRVErrors::get__NewEnum(IUnknown** oppEnum) {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  const size_t lCount = mvErrorInfos.size();
  // An empty collection still gets one (empty) element to own.
  VARIANT* lpItems = new (std::nothrow) VARIANT[lCount == 0 ? 1 : lCount];
  if (lpItems == nullptr) return E_OUTOFMEMORY;
  lpItems[0].vt = VT_EMPTY;
  for (size_t i = 0; i < lCount; ++i) {
    lpItems[i].vt = VT_DISPATCH;
    lpItems[i].pdispVal = hFace(mvErrorInfos[i]);
    lpItems[i].pdispVal->AddRef();
  }
  CComObject<ErrorEnumerator>* lpEnum = nullptr;
  HRESULT hr = CComObject<ErrorEnumerator>::CreateInstance(&lpEnum);
  if (SUCCEEDED(hr)) {
    lpEnum->AddRef();
    hr = lpEnum->Init(lpItems, lpItems + lCount, nullptr, AtlFlagTakeOwnership);
  }
  if (FAILED(hr)) {
    for (size_t i = 0; i < lCount; ++i) VariantClear(&lpItems[i]);
    delete[] lpItems;
    if (lpEnum != nullptr) lpEnum->Release();
    return hr;
  }
  hr = lpEnum->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(oppEnum));
  lpEnum->Release();
  return hr;
}

HRESULT CQRVErrors::Populate(IQRVErrors* ipSource) {
  if (ipSource == nullptr) return E_INVALIDARG;
  if (ipSource == static_cast<IQRVErrors*>(this)) return S_OK;
  LeanClear();
  int lCount = 0;
  HRESULT hr = ipSource->Count(&lCount);
  if (FAILED(hr)) return hr;
  for (int i = 1; i <= lCount; ++i) {
    IQRVErrorInfo* lpItem = nullptr;
    if (FAILED(hr = ipSource->Item(i, &lpItem))) return hr;
    CQRVErrorInfo* lpInfo = nullptr;
    if (SUCCEEDED(hr = hNewEntry(&lpInfo))) {
      hr = lpInfo->Populate(lpItem);
      if (SUCCEEDED(hr)) {
        try {
          mvErrorInfos.push_back(lpInfo);
          lpInfo = nullptr;
        } catch (const std::bad_alloc&) {
          hr = E_OUTOFMEMORY;
        }
      }
      if (lpInfo != nullptr) lpInfo->Release();
    }
    if (lpItem != nullptr) lpItem->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVErrors::InterfaceSupportsErrorInfo(const IID& irIID) {
  return irIID == IID_IQRVErrors || irIID == IID_IQRVErrors2 ? S_OK : S_FALSE;
}

void CQRVErrors::Write(KSerialization::WriteBlockStream& irStream) const {
  irStream << static_cast<int>(mvErrorInfos.size());
  for (const CQRVErrorInfo* lpInfo : mvErrorInfos) lpInfo->Write(irStream);
}

void CQRVErrors::Read(KSerialization::ReadBlockStream& irStream) {
  LeanClear();
  int lCount = 0;
  irStream >> lCount;
  // The count comes from outside: it must be one the remaining bytes can hold
  // before room is reserved for it.
  if (lCount < 0) throw KSerialization::ReadStreamException(L"negative number of error entries");
  const std::size_t lLeft = irStream.GetSize() - irStream.GetPosition();
  if (static_cast<std::size_t>(lCount) > lLeft / kMinEntryBytes)
    throw KSerialization::ReadStreamException(L"more error entries than bytes left");
  mvErrorInfos.reserve(static_cast<std::size_t>(lCount));
  for (int i = 0; i < lCount; ++i) {
    CQRVErrorInfo* lpInfo = nullptr;
    if (FAILED(hNewEntry(&lpInfo))) throw std::bad_alloc();
    try {
      lpInfo->Read(irStream);
    } catch (...) {
      lpInfo->Release();
      throw;
    }
    // Room was reserved: this cannot throw.
    mvErrorInfos.push_back(lpInfo);
  }
}

void CQRVErrors::Size(StreamSize& irSize) const {
  irSize.AccumulateIntegers(1);
  for (const CQRVErrorInfo* lpInfo : mvErrorInfos) lpInfo->Size(irSize);
}

HRESULT CQRVErrors::WriteToStream(ICQRVWriteBlockStream* ipStream) {
  if (ipStream == nullptr) return E_INVALIDARG;
  HRESULT hr = ipStream->WriteLong(Count());
  if (FAILED(hr)) return hr;
  for (CQRVErrorInfo* lpInfo : mvErrorInfos) {
    if (FAILED(hr = lpInfo->WriteToStream(ipStream))) return hr;
  }
  return S_OK;
}

HRESULT CQRVErrors::ReadFromStream(ICQRVReadBlockStream* ipStream) {
  if (ipStream == nullptr) return E_INVALIDARG;
  LeanClear();
  LONG lCount = 0;
  HRESULT hr = ipStream->ReadLong(&lCount);
  if (FAILED(hr)) return hr;
  // Corrupt input, as the stream faces answer it.
  if (lCount < 0) return E_FAIL;
  // Nothing is reserved: every entry is read before it joins, so a count
  // beyond the bytes present ends with the first failed read.
  for (LONG i = 0; i < lCount; ++i) {
    CQRVErrorInfo* lpInfo = nullptr;
    if (FAILED(hr = hNewEntry(&lpInfo))) return hr;
    hr = lpInfo->ReadFromStream(ipStream);
    if (SUCCEEDED(hr)) {
      try {
        mvErrorInfos.push_back(lpInfo);
        lpInfo = nullptr;
      } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
      }
    }
    if (lpInfo != nullptr) lpInfo->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
