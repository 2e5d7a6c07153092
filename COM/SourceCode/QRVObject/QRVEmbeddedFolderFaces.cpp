// The embedded folder's public face over its internal one, its enumerator,
// and the folder operations that have no meaning for members of an object.
#include <new>

#include "COM/AtlEnum.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ObjectModelForward.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVEmbeddedFolderShared.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVSource/ObjectServer.h"

namespace {
const HRESULT kPropertyNotSupported = QRV_HR(0x80041003);
const HRESULT kMethodNotSupported = QRV_HR(0x80041004);

typedef CComEnum<IEnumVARIANT, &IID_IEnumVARIANT, VARIANT, _Copy<VARIANT>> MemberEnumerator;

HRESULT hMethodNotSupported(const IID& irIID, const wchar_t* ipMethod, const wchar_t* ipInterface) {
  return QRVObjectErrors::Report(irIID, kMethodNotSupported, "QRVCOM_E_METHOD_NOTSUPPORT", ipMethod, ipInterface);
}

HRESULT hPropertyNotSupported(const wchar_t* ipProperty) {
  return QRVObjectErrors::Report(IID_IQRVFolder, kPropertyNotSupported, "QRVCOM_E_PROPERTY_NOTSUPPORT", ipProperty,
                                 L"IQRVFolder");
}

// The public face of an internal object face; consumes the internal reference.
// Without an out-pointer the reference is only given back.
HRESULT hToPublic(ICQRVObjectInfo* ipObject, IQRVObjectInfo** oppObject) {
  if (ipObject == nullptr) return S_OK;
  if (oppObject == nullptr) {
    ipObject->Release();
    return S_OK;
  }
  const HRESULT hr = ipObject->QueryInterface(IID_IQRVObjectInfo, reinterpret_cast<void**>(oppObject));
  ipObject->Release();
  return hr;
}
}  // namespace

// ---------------------------------------------------------------------------
// Public face

HRESULT CQRVEmbeddedFolder::SubfoldersCount(int* opCount) { return SubfoldersCountNS(opCount); }

HRESULT CQRVEmbeddedFolder::get_FolderType(EnumQRVFolderType* opType) { return get_FolderTypeNS(opType); }

HRESULT CQRVEmbeddedFolder::get_Types(IQRVTypes** oppTypes) {
  if (oppTypes == nullptr) return E_POINTER;
  *oppTypes = nullptr;
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::FindTypedObjects(EnumQRVObjectType, EnumQRVSourceFlags, IQRVFolder**) { return E_NOTIMPL; }

HRESULT CQRVEmbeddedFolder::get_Info(IQRVObjectInfo** oppInfo) {
  if (oppInfo == nullptr) return E_POINTER;
  *oppInfo = nullptr;
  const HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  return hToPublic(hObjectInfoInterface(GetGovernor()->GetInfo()), oppInfo);
}

HRESULT CQRVEmbeddedFolder::Add(EnumQRVObjectType iType, BSTR iName, IQRVObjectInfo** oppObject) {
  if (oppObject != nullptr) *oppObject = nullptr;
  ICQRVObjectInfo* lpMember = nullptr;
  const HRESULT hr = Add(iType, iName, &lpMember);
  if (FAILED(hr)) return hr;
  return hToPublic(lpMember, oppObject);
}

HRESULT CQRVEmbeddedFolder::AddCopy(IQRVObjectInfo* ipOriginal, BSTR iName, IQRVObjectInfo** oppCopy) {
  if (oppCopy != nullptr) *oppCopy = nullptr;
  ICQRVObjectInfo* lpOriginal = nullptr;
  if (ipOriginal == nullptr ||
      FAILED(ipOriginal->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lpOriginal))) ||
      lpOriginal == nullptr) {
    return E_NOINTERFACE;
  }
  HRESULT hr = hPreCopy(lpOriginal);
  if (SUCCEEDED(hr)) hr = Checks(IID_IQRVFolder);
  ICQRVObjectInfo* lpCopy = nullptr;
  if (SUCCEEDED(hr)) hr = hAddCopy(lpOriginal, iName, &lpCopy);
  lpOriginal->Release();
  if (FAILED(hr)) {
    if (lpCopy != nullptr) lpCopy->Release();
    return hr;
  }
  return hToPublic(lpCopy, oppCopy);
}

HRESULT CQRVEmbeddedFolder::get__NewEnum(IUnknown** oppEnum) {
  if (oppEnum == nullptr) return E_POINTER;
  *oppEnum = nullptr;
  HRESULT hr = Checks(IID_IQRVFolder);
  if (FAILED(hr)) return hr;
  const size_t lCount = mMembers.size();
  // The enumerator takes the array over: it clears the variants and frees it.
  VARIANT* lpItems = new (std::nothrow) VARIANT[lCount == 0 ? 1 : lCount];
  if (lpItems == nullptr) return E_OUTOFMEMORY;
  size_t lFilled = 0;
  for (; lFilled < lCount; ++lFilled) {
    IQRVObjectInfo* lpPublic = nullptr;
    hr = hToPublic(hObjectInfoInterface(mMembers[lFilled]), &lpPublic);
    if (FAILED(hr)) break;
    VariantInit(&lpItems[lFilled]);
    lpItems[lFilled].vt = VT_DISPATCH;
    lpItems[lFilled].pdispVal = static_cast<IDispatch*>(lpPublic);
  }
  CComObject<MemberEnumerator>* lpEnum = nullptr;
  if (SUCCEEDED(hr)) hr = CComObject<MemberEnumerator>::CreateInstance(&lpEnum);
  if (FAILED(hr)) {
    for (size_t i = 0; i < lFilled; ++i) VariantClear(&lpItems[i]);
    delete[] lpItems;
    return hr;
  }
  lpEnum->AddRef();
  hr = lpEnum->Init(lpItems, lpItems + lCount, nullptr, AtlFlagTakeOwnership);
  if (FAILED(hr)) {
    for (size_t i = 0; i < lCount; ++i) VariantClear(&lpItems[i]);
    delete[] lpItems;
    lpEnum->Release();
    return hr;
  }
  hr = lpEnum->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(oppEnum));
  lpEnum->Release();
  return hr;
}

HRESULT CQRVEmbeddedFolder::CheckSource(ICQRVSource* ipSource, VARIANT_BOOL* opSame) {
  if (opSame == nullptr) return E_POINTER;
  if (ipSource == nullptr) return E_INVALIDARG;
  CQRVObjectServer* lpServer = GetGovernor()->GetSource();
  *opSame = lpServer != nullptr && static_cast<ICQRVSource*>(lpServer) == ipSource ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// ---------------------------------------------------------------------------
// Not supported: reported with the method and the interface as arguments;
// the arguments are not looked at.

HRESULT CQRVEmbeddedFolder::AddMove(IQRVObjectInfo*, IQRVObjectInfo**) {
  return hMethodNotSupported(IID_IQRVFolder, L"CQRVEmbeddedFolder::AddMove", L"IQRVFolder");
}
HRESULT CQRVEmbeddedFolder::AddMove(ICQRVObjectInfo*, ICQRVObjectInfo**) {
  return hMethodNotSupported(IID_IQRVFolder, L"CQRVEmbeddedFolder::AddMove", L"IQRVFolder");
}
HRESULT CQRVEmbeddedFolder::NewHierarchy(IDispatch**) {
  return hMethodNotSupported(IID_IQRVFolder, L"CQRVEmbeddedFolder::NewHierarchy", L"IQRVFolder");
}
HRESULT CQRVEmbeddedFolder::Search(IDispatch*, IQRVFolder**) {
  return hMethodNotSupported(IID_IQRVFolder, L"CQRVEmbeddedFolder::Search", L"IQRVFolder");
}
HRESULT CQRVEmbeddedFolder::AddIDs(int, GUID*, EnumQRVObjectType) {
  return hMethodNotSupported(IID_IQRVFolder, L"AddIDs", L"IQRVFolder");
}
HRESULT CQRVEmbeddedFolder::get_Filtering(VARIANT_BOOL*) { return hPropertyNotSupported(L"CQRVEmbeddedFolder::Filtering"); }
HRESULT CQRVEmbeddedFolder::put_Filtering(VARIANT_BOOL) { return hPropertyNotSupported(L"CQRVEmbeddedFolder::Filtering"); }
HRESULT CQRVEmbeddedFolder::get_Root(IQRVFolder**) { return hPropertyNotSupported(L"CQRVEmbeddedFolder::Root"); }
HRESULT CQRVEmbeddedFolder::get_Root(ICQRVFolder**) { return hPropertyNotSupported(L"CQRVEmbeddedFolder::Root"); }
HRESULT CQRVEmbeddedFolder::get_Special(IDispatch**) { return hPropertyNotSupported(L"CQRVEmbeddedFolder::Special"); }
HRESULT CQRVEmbeddedFolder::get_View(IDispatch**) { return hPropertyNotSupported(L"CQRVEmbeddedFolder::View"); }
HRESULT CQRVEmbeddedFolder::get_Parent(IQRVFolder**) { return hPropertyNotSupported(L"CQRVEmbeddedFolder::Parent"); }
HRESULT CQRVEmbeddedFolder::putref_Parent(IQRVFolder*) { return hPropertyNotSupported(L"CQRVEmbeddedFolder::Parent"); }
HRESULT CQRVEmbeddedFolder::get_Parent(ICQRVFolder**) { return hPropertyNotSupported(L"CQRVEmbeddedFolder::Parent"); }
HRESULT CQRVEmbeddedFolder::put_Parent(ICQRVFolder*) { return hPropertyNotSupported(L"CQRVEmbeddedFolder::Parent"); }
HRESULT CQRVEmbeddedFolder::RemoveID(GUID*, EnumQRVObjectType) {
  return hMethodNotSupported(IID_ICQRVFolder, L"CQRVEmbeddedFolder::RemoveID", L"ICQRVFolder");
}
HRESULT CQRVEmbeddedFolder::ItemAsReference(int, StructQRVObjectReference*) {
  return hMethodNotSupported(IID_ICQRVFolder, L"CQRVEmbeddedFolder::ItemAsReference", L"ICQRVFolder");
}
HRESULT CQRVEmbeddedFolder::ItemAsStructure(int, StructQRVObjectReference*) {
  return hMethodNotSupported(IID_ICQRVFolder, L"CQRVEmbeddedFolder::ItemAsStructure", L"ICQRVFolder");
}
HRESULT CQRVEmbeddedFolder::AddReference(StructQRVObjectReference*) {
  return hMethodNotSupported(IID_ICQRVFolder, L"CQRVEmbeddedFolder::AddReference", L"ICQRVFolder");
}
HRESULT CQRVEmbeddedFolder::AddStructure(StructQRVObjectReference*) {
  return hMethodNotSupported(IID_ICQRVFolder, L"CQRVEmbeddedFolder::AddStructure", L"ICQRVFolder");
}
HRESULT CQRVEmbeddedFolder::put_ChildrenContext(ICQRVObjectContext*, int) {
  return hMethodNotSupported(IID_ICQRVFolder, L"CQRVEmbeddedFolder::put_ChildrenContext", L"ICQRVFolder");
}
HRESULT CQRVEmbeddedFolder::get_ChildrenContext(ICQRVObjectContext**, int*) {
  return hMethodNotSupported(IID_ICQRVFolder, L"CQRVEmbeddedFolder::get_ChildrenContext", L"ICQRVFolder");
}
HRESULT CQRVEmbeddedFolder::Item2(int, int, ICQRVObjectInfo**) {
  return hMethodNotSupported(IID_ICQRVFolder, L"CQRVEmbeddedFolder::Item2", L"ICQRVFolder");
}
