// The external shortcut class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/ShortcutInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVExternalShortcut : public CQRVObjectInfo,
                             public IDispatchImpl<IQRVExternalShortcut, &IID_IQRVExternalShortcut, &LIBID_QRVCOMMasterLib>,
                             public IDispatchImpl<IQRVShortcutObject2, &IID_IQRVShortcutObject2, &LIBID_QRVCOMMasterLib> {
 public:
  BEGIN_COM_MAP(CQRVExternalShortcut)
    COM_INTERFACE_ENTRY(IQRVExternalShortcut)
    COM_INTERFACE_ENTRY(IQRVShortcutObject2)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVShortcutObject, IQRVShortcutObject, IQRVShortcutObject2)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVExternalShortcut(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeExternalShortcut, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVObjectInfo; }
};
