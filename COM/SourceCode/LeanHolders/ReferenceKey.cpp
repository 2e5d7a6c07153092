#include "LeanHolders/ReferenceKey.h"

#include <new>

#include "COM/AtlCom.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KHolder/Context.h"
#include "LeanHolders/IQRVObjectReference.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVIncludes/ids/KnownObjectIds.h"

namespace KCOMShared {

CQRVReferenceKey::CQRVReferenceKey()
    : StructQRVObjectReference{GUID_NULL, QrvTypeReserved, GUID_NULL, GUID_NULL, QrvTypeReserved, 0} {}

CQRVReferenceKey::CQRVReferenceKey(const GUID& irID, EnumQRVObjectType iType, const GUID& irProjectID,
                                   int iQualities)
    : StructQRVObjectReference{irID, iType, irProjectID, GUID_NULL, QrvTypeReserved, iQualities} {}

CQRVReferenceKey::CQRVReferenceKey(const GUID& irID, EnumQRVObjectType iType, const GUID& irContainerID,
                                   EnumQRVObjectType iContainerType, const GUID& irProjectID, int iQualities)
    : StructQRVObjectReference{irID, iType, irProjectID, irContainerID, iContainerType, iQualities} {}

CQRVReferenceKey::CQRVReferenceKey(const StructQRVObjectReference& irReference)
    : StructQRVObjectReference(irReference) {}

HRESULT CQRVReferenceKey::AssignObject(ICQRVObjectInfo* ipObject) {
  *this = CQRVReferenceKey();
  if (ipObject == nullptr) return E_INVALIDARG;
  HRESULT hr = ipObject->get_ID(&mID);
  if (SUCCEEDED(hr)) hr = ipObject->get_TypeNS(&mType);
  if (SUCCEEDED(hr)) hr = ipObject->get_ProjectID(&mProjectID);
  ICQRVObjectInfo* lpContainer = nullptr;
  if (SUCCEEDED(hr)) hr = ipObject->get_Container(&lpContainer);
  if (SUCCEEDED(hr) && lpContainer != nullptr) {
    hr = lpContainer->get_ID(&mContainerID);
    if (SUCCEEDED(hr)) hr = lpContainer->get_TypeNS(&mContainerType);
  }
  if (lpContainer != nullptr) lpContainer->Release();
  if (FAILED(hr)) *this = CQRVReferenceKey();
  // A stand-alone object answers S_FALSE for its container; the key is whole.
  return FAILED(hr) ? hr : S_OK;
}

void CQRVReferenceKey::AssignContainer(const CQRVReferenceKey& irKey) {
  if (irKey.IsEmbedded())
    *this = CQRVReferenceKey(irKey.mContainerID, irKey.mContainerType, irKey.mProjectID, irKey.mQualities);
  else
    *this = irKey;
}

namespace {
// The visited object's id and its container's id (itself when stand-alone).
void hGovernorIDs(KHolder::Context* ipContext, GUID& oID, GUID& oContainerID) {
  oID = GUID_NULL;
  oContainerID = GUID_NULL;
  ICQRVObjectInfo* lpGovernor = nullptr;
  if (ipContext == nullptr || FAILED(ipContext->HolderContextGetGovernor(&lpGovernor)) || lpGovernor == nullptr)
    return;
  CQRVReferenceKey lKey;
  if (SUCCEEDED(lKey.AssignObject(lpGovernor))) {
    oID = lKey.mID;
    oContainerID = lKey.IsEmbedded() ? lKey.mContainerID : lKey.mID;
  }
  lpGovernor->Release();
}
}  // namespace

namespace {
// The reference handed to callers, with the public and the internal face
// (callers read the full key back through the internal one): read-only,
// since a change could not reach the key it was made from.
class KeyObjectReference : public IQRVObjectReference,
                           public ICQRVObjectReference,
                           public CComObjectRootEx<CComSingleThreadModel> {
 public:
  BEGIN_COM_MAP(KeyObjectReference)
  COM_INTERFACE_ENTRY_IID(IID_IQRVObjectReference, IQRVObjectReference)
  COM_INTERFACE_ENTRY_IID(IID_IDispatch, IQRVObjectReference)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVObjectReference, ICQRVObjectReference)
  END_COM_MAP()

  // Made as CComObject, then given the key it reads.
  void SetKey(const StructQRVObjectReference& irKey) { mKey = irKey; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  HRESULT get_ID(BSTR* opID) override { return hText(mKey.mID, opID); }
  HRESULT get_Type(EnumQRVObjectType* opType) override { return hValue(mKey.mType, opType); }
  HRESULT get_ProjectID(BSTR* opProjectID) override { return hText(mKey.mProjectID, opProjectID); }
  HRESULT get_ContainerID(BSTR* opContainerID) override { return hText(mKey.mContainerID, opContainerID); }
  HRESULT get_ContainerType(EnumQRVObjectType* opType) override { return hValue(mKey.mContainerType, opType); }
  HRESULT get_Qualities(EnumQRVReferenceQualities* opQualities) override {
    return hValue(static_cast<EnumQRVReferenceQualities>(mKey.mQualities), opQualities);
  }
  // A key carries no name or subtype.
  HRESULT get_Name(BSTR* opName) override {
    if (opName == nullptr) return E_POINTER;
    *opName = SysAllocString(L"");
    return *opName != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT get_SubType(EnumQRVSubTypes* opSubType) override {
    return hValue(static_cast<EnumQRVSubTypes>(0), opSubType);
  }
  HRESULT put_ID(BSTR) override { return E_NOTIMPL; }
  HRESULT put_Type(EnumQRVObjectType) override { return E_NOTIMPL; }
  HRESULT put_ProjectID(BSTR) override { return E_NOTIMPL; }
  HRESULT put_ContainerID(BSTR) override { return E_NOTIMPL; }
  HRESULT put_ContainerType(EnumQRVObjectType) override { return E_NOTIMPL; }
  HRESULT put_Qualities(EnumQRVReferenceQualities) override { return E_NOTIMPL; }
  HRESULT put_Name(BSTR) override { return E_NOTIMPL; }
  HRESULT put_SubType(EnumQRVSubTypes) override { return E_NOTIMPL; }

  HRESULT get_IDNS(GUID* opID) override { return hValue(mKey.mID, opID); }
  HRESULT get_TypeNS(EnumQRVObjectType* opType) override { return hValue(mKey.mType, opType); }
  HRESULT get_ProjectIDNS(GUID* opID) override { return hValue(mKey.mProjectID, opID); }
  HRESULT get_ContainerIDNS(GUID* opID) override { return hValue(mKey.mContainerID, opID); }
  HRESULT get_ContainerTypeNS(EnumQRVObjectType* opType) override { return hValue(mKey.mContainerType, opType); }
  HRESULT get_QualitiesNS(EnumQRVReferenceQualities* opQualities) override { return get_Qualities(opQualities); }
  HRESULT get_NameNS(BSTR* opName) override { return get_Name(opName); }
  HRESULT get_SubTypeNS(EnumQRVSubTypes* opSubType) override { return get_SubType(opSubType); }
  HRESULT put_IDNS(GUID*) override { return E_NOTIMPL; }
  HRESULT put_TypeNS(EnumQRVObjectType) override { return E_NOTIMPL; }
  HRESULT put_ProjectIDNS(GUID*) override { return E_NOTIMPL; }
  HRESULT put_ContainerIDNS(GUID*) override { return E_NOTIMPL; }
  HRESULT put_ContainerTypeNS(EnumQRVObjectType) override { return E_NOTIMPL; }
  HRESULT put_QualitiesNS(EnumQRVReferenceQualities) override { return E_NOTIMPL; }
  HRESULT put_NameNS(BSTR) override { return E_NOTIMPL; }
  HRESULT put_SubTypeNS(EnumQRVSubTypes) override { return E_NOTIMPL; }

 private:
  template <class T>
  static HRESULT hValue(T iValue, T* opValue) {
    if (opValue == nullptr) return E_POINTER;
    *opValue = iValue;
    return S_OK;
  }
  static HRESULT hText(const GUID& irID, BSTR* opText) {
    if (opText == nullptr) return E_POINTER;
    *opText = SysAllocString(KBase::Guid2String(irID).c_str());
    return *opText != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  StructQRVObjectReference mKey{};

 protected:
  ~KeyObjectReference() = default;
};
}  // namespace

HRESULT CQRVReferenceKey::GetObjectReference(IQRVObjectReference** oppReference) const {
  if (oppReference == nullptr) return E_POINTER;
  *oppReference = nullptr;
  if (mID == GUID_NULL) return S_FALSE;
  CComObject<KeyObjectReference>* lpObject = nullptr;
  if (FAILED(CComObject<KeyObjectReference>::CreateInstance(&lpObject))) return E_OUTOFMEMORY;
  lpObject->SetKey(*this);
  lpObject->AddRef();
  *oppReference = lpObject;
  return S_OK;
}

bool CQRVReferenceKey::IsSelfReference(KHolder::Context* ipContext) const {
  GUID lID, lContainerID;
  hGovernorIDs(ipContext, lID, lContainerID);
  return lID != GUID_NULL && lID == mID;
}

bool CQRVReferenceKey::IsSelfContainer(KHolder::Context* ipContext) const {
  GUID lID, lContainerID;
  hGovernorIDs(ipContext, lID, lContainerID);
  return lContainerID != GUID_NULL && lContainerID == mID;
}

bool CQRVReferenceKey::IsExternal(KHolder::Context* ipContext) const {
  GUID lID, lContainerID;
  hGovernorIDs(ipContext, lID, lContainerID);
  return lContainerID != mContainerID;
}

bool CQRVReferenceKey::IsWeak(KHolder::Context*) const { return (mQualities & QrvReferenceWeak) != 0; }

int CQRVReferenceKey::Compare(const CQRVReferenceKey& irOther) const {
  if (int c = KBase::CompareGUID(mID, irOther.mID)) return c;
  if (mType != irOther.mType) return mType < irOther.mType ? -1 : 1;
  if (int c = KBase::CompareGUID(mContainerID, irOther.mContainerID)) return c;
  if (mContainerType != irOther.mContainerType) return mContainerType < irOther.mContainerType ? -1 : 1;
  return KBase::CompareGUID(mProjectID, irOther.mProjectID);
}

}  // namespace KCOMShared
