// The shortcut class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ObjectTypeInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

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

  explicit CQRVShortcutObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeShortcut, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVShortcutObject; }
};
