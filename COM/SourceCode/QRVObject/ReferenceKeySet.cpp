#include "QRVObject/ReferenceKeySet.h"

#include <new>
#include <vector>

#include "COM/AtlCom.h"
#include "COM/OleAuto.h"
#include "QRVIncludes/ExtendedReferenceInterfaces.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVMultilingualString/IQRVMultilingualString.h"
#include "QRVIncludes/ICQRVVisitReference.h"

namespace KCOMShared {

namespace {
bool hKeyLess(const CQRVReferenceKey& irLeft, const CQRVReferenceKey& irRight) {
  return irLeft.Compare(irRight) < 0;
}

// The fields of a reference and their readers and writers, for any face
// derived from the internal reference. The objects are made as CComObject
// and given their fields afterwards.
template <class Face>
class ReferenceFields : public Face, public CComObjectRootEx<CComSingleThreadModel> {
 public:
  void SetValue(const StructQRVObjectReference& irValue) { mValue = irValue; }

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
  // A bare reference carries no name.
  HRESULT get_NameNS(BSTR* opName) override {
    if (opName == nullptr) return E_POINTER;
    *opName = SysAllocString(L"");
    return *opName != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT put_NameNS(BSTR) override { return E_NOTIMPL; }
  HRESULT get_SubTypeNS(EnumQRVSubTypes* opSubType) override { return hGet(mSubType, opSubType); }
  HRESULT put_SubTypeNS(EnumQRVSubTypes) override { return E_NOTIMPL; }

 protected:
  ~ReferenceFields() = default;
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

  StructQRVObjectReference mValue{};
  EnumQRVSubTypes mSubType = static_cast<EnumQRVSubTypes>(0);
};

// A plain value object: callers may change it, nothing is tied to it.
class ObjectReferenceValue : public ReferenceFields<ICQRVObjectReference> {
 public:
  BEGIN_COM_MAP(ObjectReferenceValue)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVObjectReference, ICQRVObjectReference)
  END_COM_MAP()
};

// A value object that also keeps the names, primary locale and folder path
// of the object it names. It answers the public face too, which has no
// operations of its own yet.
class ExtendedReferenceValue : public ReferenceFields<ICQRVExtendedReference>,
                               public IDispatchImpl<IQRVExtendedReference, &IID_IQRVExtendedReference> {
 public:
  BEGIN_COM_MAP(ExtendedReferenceValue)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVExtendedReference, ICQRVExtendedReference)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVObjectReference, ICQRVExtendedReference)
  COM_INTERFACE_ENTRY_IID(IID_IDispatch, IQRVExtendedReference)
  COM_INTERFACE_ENTRY_IID(IID_IQRVExtendedReference, IQRVExtendedReference)
  END_COM_MAP()

  // Takes its own references on the strings and the path.
  void SetNames(EnumQRVSubTypes iSubType, ICQRVMultilingualString* ipName, ICQRVMultilingualString* ipDescription,
                int iPrimaryLocale, ICQRVExtendedReferences* ipPath) {
    mSubType = iSubType;
    mpName = hHold(ipName);
    mpDescription = hHold(ipDescription);
    mPrimaryLocale = iPrimaryLocale;
    mpPath = hHold(ipPath);
  }

 protected:
  ~ExtendedReferenceValue() {
    if (mpName != nullptr) mpName->Release();
    if (mpDescription != nullptr) mpDescription->Release();
    if (mpPath != nullptr) mpPath->Release();
  }
  template <class T>
  static T* hHold(T* ipValue) {
    if (ipValue != nullptr) ipValue->AddRef();
    return ipValue;
  }

  ICQRVMultilingualString* mpName = nullptr;
  ICQRVMultilingualString* mpDescription = nullptr;
  int mPrimaryLocale = 0;
  ICQRVExtendedReferences* mpPath = nullptr;
};

// Folders of a path, in the order given.
class ExtendedReferencesValue : public ICQRVExtendedReferences, public CComObjectRootEx<CComSingleThreadModel> {
 public:
  BEGIN_COM_MAP(ExtendedReferencesValue)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVExtendedReferences, ICQRVExtendedReferences)
  END_COM_MAP()

  HRESULT get_Count(int* opCount) override {
    if (opCount == nullptr) return E_POINTER;
    *opCount = static_cast<int>(mItems.size());
    return S_OK;
  }
  HRESULT get_Item(int iIndex, ICQRVExtendedReference** oppItem) override {
    if (oppItem == nullptr) return E_POINTER;
    *oppItem = nullptr;
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= mItems.size()) return E_INVALIDARG;
    *oppItem = mItems[static_cast<size_t>(iIndex)];
    (*oppItem)->AddRef();
    return S_OK;
  }
  // Takes its own reference on the item.
  void Append(ICQRVExtendedReference* ipItem) {
    mItems.push_back(ipItem);
    ipItem->AddRef();
  }

 protected:
  ~ExtendedReferencesValue() {
    for (ICQRVExtendedReference* lpItem : mItems) lpItem->Release();
  }

 private:
  std::vector<ICQRVExtendedReference*> mItems;
};

// A new object holding the caller's first reference; null when it cannot be made.
template <class T>
CComObject<T>* hNewObject() {
  CComObject<T>* lpObject = nullptr;
  if (FAILED(CComObject<T>::CreateInstance(&lpObject))) return nullptr;
  lpObject->AddRef();
  return lpObject;
}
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
  CComObject<ObjectReferenceValue>* lpObject = hNewObject<ObjectReferenceValue>();
  *oppReference = lpObject;
  if (lpObject == nullptr) return E_OUTOFMEMORY;
  lpObject->SetValue(lValue);
  return S_OK;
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

HRESULT CreateExtendedReference(const GUID& irID, EnumQRVObjectType iType, const GUID& irContainerID,
                                EnumQRVObjectType iContainerType, const GUID& irProjectID,
                                ICQRVMultilingualString* ipName, EnumQRVSubTypes iSubType,
                                ICQRVMultilingualString* ipDescription, int iPrimaryLocale,
                                ICQRVExtendedReferences* ipPath, int iQualities,
                                ICQRVExtendedReference** oppReference) {
  if (oppReference == nullptr) return E_POINTER;
  const StructQRVObjectReference lValue{irID, iType, irProjectID, irContainerID, iContainerType, iQualities};
  CComObject<ExtendedReferenceValue>* lpObject = hNewObject<ExtendedReferenceValue>();
  *oppReference = lpObject;
  if (lpObject == nullptr) return E_OUTOFMEMORY;
  lpObject->SetValue(lValue);
  lpObject->SetNames(iSubType, ipName, ipDescription, iPrimaryLocale, ipPath);
  return S_OK;
}

HRESULT CreateExtendedReferences(ICQRVExtendedReference* const* ipItems, int iCount,
                                 ICQRVExtendedReferences** oppReferences) {
  if (oppReferences == nullptr) return E_POINTER;
  *oppReferences = nullptr;
  if (iCount < 0 || (iCount > 0 && ipItems == nullptr)) return E_INVALIDARG;
  for (int i = 0; i < iCount; ++i)
    if (ipItems[i] == nullptr) return E_INVALIDARG;
  CComObject<ExtendedReferencesValue>* lpResult = hNewObject<ExtendedReferencesValue>();
  if (lpResult == nullptr) return E_OUTOFMEMORY;
  try {
    for (int i = 0; i < iCount; ++i) lpResult->Append(ipItems[i]);
  } catch (...) {
    lpResult->Release();
    return E_OUTOFMEMORY;
  }
  *oppReferences = lpResult;
  return S_OK;
}

}  // namespace KCOMShared
