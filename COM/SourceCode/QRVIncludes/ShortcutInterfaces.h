// The interfaces of the shortcut family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/ShortcutIds.h"

class IQRVBookmark : public IDispatch {};
QRV_DECLARE_IID(IQRVBookmark, IID_IQRVBookmark);

class IQRVPersonalView : public IDispatch {};
QRV_DECLARE_IID(IQRVPersonalView, IID_IQRVPersonalView);

class IQRVShortcutObject : public IDispatch {};
QRV_DECLARE_IID(IQRVShortcutObject, IID_IQRVShortcutObject);
class IQRVShortcutObject2 : public IQRVShortcutObject {};
QRV_DECLARE_IID(IQRVShortcutObject2, IID_IQRVShortcutObject2);

class ICQRVBookmark : public IUnknown {};
QRV_DECLARE_IID(ICQRVBookmark, IID_ICQRVBookmark);

class ICQRVPersonalView : public IUnknown {};
QRV_DECLARE_IID(ICQRVPersonalView, IID_ICQRVPersonalView);

class ICQRVObjectInfo;
// The shortcut's internal face, in slot order as far as its operations are
// served.
class ICQRVShortcutObject : public IUnknown {
 public:
  // The target object, found; null when the shortcut has no target.
  virtual HRESULT get_Target(ICQRVObjectInfo** oppTarget) = 0;
  // Points the shortcut at the object (null: at nothing).
  virtual HRESULT put_Target(ICQRVObjectInfo* ipTarget) = 0;
  virtual HRESULT get_Info(ICQRVObjectInfo** oppInfo) = 0;
  // The target's id, type and name; each out may be null.
  virtual HRESULT GetTargetInfo(GUID* opID, EnumQRVObjectType* opType, wchar_t** opName) = 0;
  // Points the shortcut at the id and type, with the target's name.
  virtual HRESULT PutTargetInfo(GUID* ipID, EnumQRVObjectType iType, wchar_t* ipName) = 0;
};
QRV_DECLARE_IID(ICQRVShortcutObject, IID_ICQRVShortcutObject);
