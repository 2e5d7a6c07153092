// The shortcut class: a first-class object that points at one other object,
// its target, by id and type, and keeps a copy of the target's name. Its
// persistence forms and bookmarks come with its family; until then it holds
// the target and answers the target operations of its internal face.
#pragma once

#include "COM/OleAuto.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/LeanReferenceHolders.h"
#include "QRVIncludes/ShortcutInterfaces.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/ReferenceKeySet.h"

// Stand-in for its family's class: holds the target and its operations; lacks the forms, bookmarks, other methods.
class CQRVShortcutObject : public CQRVObjectInfo,
                           public IDispatchImpl<IQRVShortcutObject2, &IID_IQRVShortcutObject2, &LIBID_QRVCOMMasterLib>,
                           public ICQRVShortcutObject {
 public:
  BEGIN_COM_MAP(CQRVShortcutObject)
    COM_INTERFACE_ENTRY(IQRVShortcutObject2)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVShortcutObject, IQRVShortcutObject, IQRVShortcutObject2)
    COM_INTERFACE_ENTRY(ICQRVShortcutObject)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  // The target name lives in the object's buffer, as the object's own texts do.
  explicit CQRVShortcutObject(CQRVObjectBase* ipBase)
      : CQRVObjectInfo(QrvTypeShortcut, ipBase), mTargetName(ipBase != nullptr ? ipBase->GetBuffer() : nullptr) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVShortcutObject; }
  void LeanDestruct() override { mTargetName.Clear(GetBuffer()); }

  // ---- internal face
  HRESULT get_Target(ICQRVObjectInfo** oppTarget) override {
    if (oppTarget == nullptr) return E_POINTER;
    *oppTarget = nullptr;
    HRESULT hr = Checks(false, QrvStateDefnLoaded, CHECKS_UNSPECIFIED);
    if (FAILED(hr)) return hr;
    if (mTargetRef.mID == GUID_NULL) return S_OK;
    return mTargetRef.get_ObjectNS(this, 0, oppTarget);
  }

  // A shortcut never points at another shortcut. The target's name is taken
  // first and stays even when the reference is then refused.
  HRESULT put_Target(ICQRVObjectInfo* ipTarget) override {
    if (ipTarget != nullptr) {
      EnumQRVObjectType lType = QrvTypeReserved;
      HRESULT hr = ipTarget->get_TypeNS(&lType);
      if (FAILED(hr)) return hr;
      if (lType == QrvTypeShortcut) {
        return QRVObjectErrors::Report(IID_IQRVShortcutObject, kShortcutToShortcut, "OBJSVR_E_SHORTCUT_TO_SHORTCUT");
      }
      BSTR lName = nullptr;
      hr = ipTarget->get_NameNS(&lName);
      if (FAILED(hr)) return hr;
      hr = mTargetName.SetTranslation(this, QrvLocaleEffective, lName != nullptr ? lName : L"", GetBuffer());
      SysFreeString(lName);
      if (FAILED(hr)) return hr;
    }
    const HRESULT hr = Checks(false, QrvStateDefnLoaded, CHECKS_UNSPECIFIED);
    if (FAILED(hr)) return hr;
    return mTargetRef.put_ObjectNS(this, ipTarget);
  }

  HRESULT get_Info(ICQRVObjectInfo** oppInfo) override {
    if (oppInfo == nullptr) return E_POINTER;
    *oppInfo = static_cast<ICQRVObjectInfo*>(this);
    (*oppInfo)->AddRef();
    return S_OK;
  }

  HRESULT GetTargetInfo(GUID* opID, EnumQRVObjectType* opType, wchar_t** opName) override {
    if (opID != nullptr) *opID = GUID_NULL;
    if (opType != nullptr) *opType = QrvTypeReserved;
    if (opName != nullptr) *opName = nullptr;
    const HRESULT hr = Checks(false, QrvStateDefnLoaded, CHECKS_UNSPECIFIED);
    if (FAILED(hr)) return hr;
    if (opID != nullptr) *opID = mTargetRef.mID;
    if (opType != nullptr) *opType = mTargetRef.mType;
    if (opName != nullptr) {
      *opName = SysAllocString(mTargetName.GetTranslation(this, QrvLocaleEffective).c_str());
      if (*opName == nullptr) return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  HRESULT PutTargetInfo(GUID* ipID, EnumQRVObjectType iType, wchar_t* ipName) override {
    if (ipID == nullptr || ipName == nullptr) return E_INVALIDARG;
    HRESULT hr = Checks(false, QrvStateDefnLoaded, CHECKS_UNSPECIFIED);
    if (FAILED(hr)) return hr;
    mTargetRef.mID = *ipID;
    mTargetRef.mType = iType;
    if (KCOMShared::ObjectLevelFromType(iType) == KCOMShared::QrvObjectLevelConfiguration) {
      mTargetRef.mQualities |= QrvQualitiesConfiguration;
    } else {
      mTargetRef.mQualities &= ~QrvQualitiesConfiguration;
    }
    MakeDirty(QrvStateDirty | QrvStateDependentsDirty);
    hr = mTargetName.SetTranslation(this, QrvLocaleEffective, ipName, GetBuffer());
    return FAILED(hr) ? hr : S_OK;
  }

  static constexpr HRESULT kShortcutToShortcut = static_cast<HRESULT>(0x80041144);

  LeanMultilingualString mTargetName;
  LeanReference mTargetRef;
};
