#include <new>

#include "COM/Atl.h"
#include "KBase/Buffer.h"
#include "KHolder/Context.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/FormatServices.h"
#include "LeanHolders/LeanFormatHolders.h"
#include "LeanHolders/ObjectModel.h"
#include "LeanHolders/ObjectServerServices.h"
#include "QRVIncludes/GraphStyleInterfaces.h"
#include "QRVIncludes/PropertyInterfaces.h"
#include "QRVIncludes/ids/GraphStyleIds.h"
#include "QRVObject/QRVObjectInfo.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVSerialize/StreamSize.h"

namespace {

// The format lives in its governor's buffer, or on the heap without one.
void hEndFormat(CQRVLightFormat* ipFormat) {
  CQRVGovernor* lpGovernor = ipFormat->mpGovernor;
  if (lpGovernor != nullptr && lpGovernor->GetBuffer() != nullptr)
    ipFormat->LeanDestruct();
  else
    delete ipFormat;
}

}  // namespace

HRESULT LeanFormat::EnsureFormat(CQRVGovernor* ipGovernor) {
  if (mpFormat != nullptr) return S_OK;
  KBase::Buffer* lpBuffer = ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr;
  CQRVLightFormat* lpFormat = nullptr;
  try {
    lpFormat = new (lpBuffer) CComObjectOwned<CQRVLightFormat>(ipGovernor);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  HRESULT hr = lpFormat->FinalConstruct();
  if (FAILED(hr)) {
    hEndFormat(lpFormat);
    return hr;
  }
  mpFormat = lpFormat;
  // Properties are read through the object server of the governing object.
  CQRVObjectInfo* lpInfo = ipGovernor != nullptr ? ipGovernor->GetInfo() : nullptr;
  if (lpInfo != nullptr) mpFormat->mpPropertySource = lpInfo->GetSource();
  return S_OK;
}

CQRVFormatPropertyValues* LeanFormat::GetValues(CQRVGovernor* ipGovernor) {
  return SUCCEEDED(EnsureFormat(ipGovernor)) ? &mpFormat->mValues : nullptr;
}

void LeanFormat::Clear() {
  if (mpFormat == nullptr) return;
  CQRVLightFormat* lpFormat = mpFormat;
  lpFormat->MakeCleanDefn();
  mpFormat = nullptr;
  hEndFormat(lpFormat);
}

void LeanFormat::LeanDestruct() {
  if (mpFormat == nullptr) return;
  CQRVLightFormat* lpFormat = mpFormat;
  mpFormat = nullptr;
  hEndFormat(lpFormat);
}

HRESULT LeanFormat::get_Format(KHolder::Context* ipContext, ICQRVFormat** oppFormat) {
  if (oppFormat == nullptr) return E_POINTER;
  *oppFormat = nullptr;
  if (ipContext == nullptr) return E_INVALIDARG;
  if (mpFormat != nullptr) {
    *oppFormat = mpFormat;
    mpFormat->AddRef();
  }
  return S_OK;
}

HRESULT LeanFormat::get_FormatNS(KHolder::Context* ipContext, IQRVFormat** oppFormat) {
  if (oppFormat == nullptr) return E_POINTER;
  *oppFormat = nullptr;
  if (mpFormat == nullptr) return S_OK;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<ICQRVObjectInfo> lGovernor;
  HRESULT hr = ipContext->HolderContextGetGovernor(&lGovernor);
  if (FAILED(hr)) return hr;
  if (!lGovernor) return E_UNEXPECTED;
  // An object without a source is one whose server is gone.
  CQRVObjectServer* lpSource = hObjectInfoFromInterface(lGovernor)->GetSource();
  if (lpSource == nullptr) return RPC_E_DISCONNECTED;
  CComPtr<IQRVObjectInfo> lObject;
  hr = lpSource->NewObject(QrvTypeFormat, QrvSourceDoNotCache, nullptr, &lObject);
  if (FAILED(hr)) return hr;
  if (!lObject) return E_UNEXPECTED;
  CComPtr<IQRVPropertyGroup> lGroup;
  hr = lObject->get_PropertySets(&lGroup);
  if (FAILED(hr)) return hr;
  CComPtr<ICQRVPropertyGroupValue> lValues;
  if (!lGroup ||
      FAILED(lGroup->QueryInterface(IID_ICQRVPropertyGroupValue, reinterpret_cast<void**>(&lValues))) || !lValues)
    return E_NOINTERFACE;
  hr = mpFormat->CopyAssignedPropertiesTo(lValues, nullptr);
  if (FAILED(hr)) return hr;
  CComPtr<ICQRVFormat> lInternal;
  hr = lObject->QueryInterface(IID_ICQRVFormat, reinterpret_cast<void**>(&lInternal));
  if (FAILED(hr)) return hr;
  if (!lInternal) return E_NOINTERFACE;
  hr = lInternal->put_FormatID(mpFormat->mID);
  if (FAILED(hr)) return hr;
  return lObject->QueryInterface(IID_IQRVFormat, reinterpret_cast<void**>(oppFormat));
}

HRESULT LeanFormat::get_Format(KHolder::Context* ipContext, IQRVFormat** oppFormat) {
  if (oppFormat == nullptr) return E_POINTER;
  *oppFormat = nullptr;
  if (ipContext == nullptr) return E_INVALIDARG;
  HRESULT hr = ipContext->HolderContextCheckAccess(4, true, true);
  if (FAILED(hr)) return hr;
  return get_FormatNS(ipContext, oppFormat);
}

HRESULT LeanFormat::put_Format(KHolder::Context* ipContext, ICQRVFormat* ipFormat) {
  if (ipContext == nullptr) return E_INVALIDARG;
  if (ipFormat != nullptr && ipFormat == static_cast<ICQRVFormat*>(mpFormat)) return S_OK;
  if (ipFormat == nullptr) {
    Clear();
    return S_OK;
  }
  CComPtr<ICQRVObjectInfo> lGovernor;
  HRESULT hr = ipContext->HolderContextGetGovernor(&lGovernor);
  if (FAILED(hr)) return hr;
  CQRVGovernor* lpGovernor = lGovernor ? hObjectInfoGovernor(hObjectInfoFromInterface(lGovernor)) : nullptr;
  hr = EnsureFormat(lpGovernor);
  if (FAILED(hr)) return hr;
  mpFormat->MakeCleanDefn();
  hr = mpFormat->CopyAssignedPropertiesFrom(ipFormat);
  if (FAILED(hr)) return hr;
  ipContext->HolderContextMakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT LeanFormat::put_Format(KHolder::Context* ipContext, IQRVFormat* ipFormat) {
  if (ipContext == nullptr) return E_INVALIDARG;
  HRESULT hr = ipContext->HolderContextCheckAccess(8, true, true);
  if (FAILED(hr)) return hr;
  CComPtr<ICQRVFormat> lFormat;
  if (ipFormat != nullptr &&
      (FAILED(ipFormat->QueryInterface(IID_ICQRVFormat, reinterpret_cast<void**>(&lFormat))) || !lFormat))
    return E_NOINTERFACE;
  return put_Format(ipContext, lFormat.p);
}

HRESULT LeanFormat::get_FormatID(KHolder::Context*, QRV_ID* opID) const {
  if (opID == nullptr) return E_POINTER;
  *opID = mpFormat != nullptr ? mpFormat->mID : GUID_NULL;
  return S_OK;
}

void LeanFormat::Write(KSerialization::WriteBlockStream& irStream, int iFlags) const {
  if (mpFormat != nullptr)
    mpFormat->mValues.Write(irStream, iFlags);
  else
    irStream << 0;
}

void LeanFormat::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags) {
  if (FAILED(EnsureFormat(ipGovernor))) throw std::bad_alloc();
  int lCount = 0;
  irStream >> lCount;
  if (lCount != 0)
    mpFormat->mValues.Read(irStream, iFlags, lCount);
  else
    mpFormat->mValues.Clear();
}

void LeanFormat::ReadSkip(KSerialization::ReadBlockStream& irStream, int iFlags) {
  int lCount = 0;
  irStream >> lCount;
  if (lCount == 0) return;
  CQRVFormatPropertyValues lDropped;
  lDropped.Read(irStream, iFlags, lCount);
}

void LeanFormat::Size(StreamSize& irSize, int iFlags) const {
  if (mpFormat != nullptr)
    mpFormat->mValues.Size(irSize, iFlags);
  else
    irSize.AccumulateIntegers(1);
}

HRESULT LeanFormat::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag) const {
  if (mpFormat == nullptr) return E_UNEXPECTED;
  return mpFormat->mValues.WriteXML(ipContext, ipNode, ipTag);
}

HRESULT LeanFormat::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipNode,
                            const wchar_t* ipTag) {
  HRESULT hr = EnsureFormat(ipGovernor);
  if (FAILED(hr)) return hr;
  return mpFormat->mValues.ReadXML(ipContext, ipNode, ipTag);
}

void LeanFormat::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  if (mpFormat != nullptr) mpFormat->mValues.WriteJSON(ioOut, ipName, iFirst);
}

void LeanFormat::Populate(HRESULT& ioResult, PopulationContext& irContext, const LeanFormat* ipSource) {
  HRESULT hr = InnerPopulate(irContext.GetDestinationGovernor(), ipSource);
  if (FAILED(hr) && SUCCEEDED(ioResult)) ioResult = hr;
}

HRESULT LeanFormat::InnerPopulate(CQRVGovernor* ipGovernor, const LeanFormat* ipSource) {
  if (ipSource == this) return S_OK;
  if (ipSource == nullptr || ipSource->mpFormat == nullptr) {
    Clear();
    return S_OK;
  }
  HRESULT hr = EnsureFormat(ipGovernor);
  if (FAILED(hr)) return hr;
  mpFormat->mValues = ipSource->mpFormat->mValues;
  mpFormat->mID = ipSource->mpFormat->mID;
  return S_OK;
}
