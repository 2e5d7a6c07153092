#include "QRVObject/ReferenceKeySet.h"

#include <new>

#include "COM/OleAuto.h"
#include "QRVIncludes/ICQRVVisitReference.h"

namespace KCOMShared {

namespace {
bool hKeyLess(const CQRVReferenceKey& irLeft, const CQRVReferenceKey& irRight) {
  return irLeft.Compare(irRight) < 0;
}

// A plain value object: callers may change it, nothing is tied to it.
class ObjectReferenceValue final : public ICQRVObjectReference {
 public:
  explicit ObjectReferenceValue(const StructQRVObjectReference& irValue) : mValue(irValue) {}

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
    if (ppvObject == nullptr) return E_POINTER;
    *ppvObject = nullptr;
    if (!InlineIsEqualGUID(riid, IID_IUnknown) && !InlineIsEqualGUID(riid, IID_ICQRVObjectReference))
      return E_NOINTERFACE;
    *ppvObject = static_cast<ICQRVObjectReference*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override {
    const ULONG lRefs = --mRefs;
    if (lRefs == 0) delete this;
    return lRefs;
  }

  HRESULT get_IDNS(GUID* opID) override { return hGet(mValue.mID, opID); }
  HRESULT put_IDNS(GUID* ipID) override { return hPut(mValue.mID, ipID); }
  HRESULT get_TypeNS(EnumQRVObjectType* opType) override { return hGet(mValue.mType, opType); }
  HRESULT put_TypeNS(EnumQRVObjectType iType) override { mValue.mType = iType; return S_OK; }
  HRESULT get_ProjectIDNS(GUID* opID) override { return hGet(mValue.mProjectID, opID); }
  HRESULT put_ProjectIDNS(GUID* ipID) override { return hPut(mValue.mProjectID, ipID); }
  HRESULT get_ContainerIDNS(GUID* opID) override { return hGet(mValue.mContainerID, opID); }
  HRESULT put_ContainerIDNS(GUID* ipID) override { return hPut(mValue.mContainerID, ipID); }
  HRESULT get_ContainerTypeNS(EnumQRVObjectType* opType) override { return hGet(mValue.mContainerType, opType); }
  HRESULT put_ContainerTypeNS(EnumQRVObjectType iType) override { mValue.mContainerType = iType; return S_OK; }
  HRESULT get_QualitiesNS(EnumQRVReferenceQualities* opQualities) override {
    return hGet(static_cast<EnumQRVReferenceQualities>(mValue.mQualities), opQualities);
  }
  HRESULT put_QualitiesNS(EnumQRVReferenceQualities iQualities) override {
    mValue.mQualities = iQualities;
    return S_OK;
  }
  // A bare reference carries no name or subtype.
  HRESULT get_NameNS(BSTR* opName) override {
    if (opName == nullptr) return E_POINTER;
    *opName = SysAllocString(L"");
    return *opName != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT put_NameNS(BSTR) override { return E_NOTIMPL; }
  HRESULT get_SubTypeNS(EnumQRVSubTypes* opSubType) override {
    return hGet(static_cast<EnumQRVSubTypes>(0), opSubType);
  }
  HRESULT put_SubTypeNS(EnumQRVSubTypes) override { return E_NOTIMPL; }

 private:
  ~ObjectReferenceValue() = default;
  template <class T>
  static HRESULT hGet(T iValue, T* opValue) {
    if (opValue == nullptr) return E_POINTER;
    *opValue = iValue;
    return S_OK;
  }
  static HRESULT hPut(GUID& orField, const GUID* ipValue) {
    if (ipValue == nullptr) return E_POINTER;
    orField = *ipValue;
    return S_OK;
  }

  StructQRVObjectReference mValue;
  ULONG mRefs = 1;
};
}  // namespace

CQRVReferenceKeySet::CQRVReferenceKeySet() : mKeys(&hKeyLess) {}

const CQRVReferenceKey& CQRVReferenceKeySet::Add(const CQRVReferenceKey& irKey) { return *mKeys.insert(irKey).first; }

EnumQRVObjectLevel ObjectLevelFromType(EnumQRVObjectType iType) {
  switch (iType) {
    case QrvTypeDBRole:
    case QrvTypeDBLogin:
    case QrvTypeDBConnection:
    case QrvTypeProject:
    case QrvTypeServerDef:
    case QrvTypeUser:
    case QrvTypeTransmitter:
    case QrvTypeConfiguration:
    case QrvTypeScheduleEvent:
    case QrvTypeSecurityRole:
    case QrvTypeLocale:
    case QrvTypeDBMS:
      return QrvObjectLevelConfiguration;
    default:
      return QrvObjectLevelProject;
  }
}

HRESULT CreateObjectReference(const GUID& irID, EnumQRVObjectType iType, const GUID& irContainerID,
                              EnumQRVObjectType iContainerType, const GUID& irProjectID, int iQualities,
                              ICQRVObjectReference** oppReference) {
  if (oppReference == nullptr) return E_POINTER;
  const StructQRVObjectReference lValue{irID, iType, irProjectID, irContainerID, iContainerType, iQualities};
  *oppReference = new (std::nothrow) ObjectReferenceValue(lValue);
  return *oppReference != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT AssignReference(CQRVReferenceKey& orKey, ICQRVObjectReference* ipReference) {
  orKey = CQRVReferenceKey();
  if (ipReference == nullptr) return E_INVALIDARG;
  CQRVReferenceKey lKey;
  EnumQRVReferenceQualities lQualities = static_cast<EnumQRVReferenceQualities>(0);
  HRESULT hr = ipReference->get_IDNS(&lKey.mID);
  if (SUCCEEDED(hr)) hr = ipReference->get_TypeNS(&lKey.mType);
  if (SUCCEEDED(hr)) hr = ipReference->get_ProjectIDNS(&lKey.mProjectID);
  if (SUCCEEDED(hr)) hr = ipReference->get_ContainerIDNS(&lKey.mContainerID);
  if (SUCCEEDED(hr)) hr = ipReference->get_ContainerTypeNS(&lKey.mContainerType);
  if (SUCCEEDED(hr)) hr = ipReference->get_QualitiesNS(&lQualities);
  if (FAILED(hr)) return hr;
  lKey.mQualities = lQualities;
  orKey = lKey;
  return S_OK;
}

}  // namespace KCOMShared
