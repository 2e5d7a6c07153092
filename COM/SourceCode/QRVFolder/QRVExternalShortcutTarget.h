// The external shortcut target class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVExternalShortcutTarget : public CQRVObjectInfo,
                                   public IDispatchImpl<IQRVExternalShortcutTarget, &IID_IQRVExternalShortcutTarget, &LIBID_QRVCOMMasterLib>,
                                   public ICQRVExternalShortcutTarget {
 public:
  BEGIN_COM_MAP(CQRVExternalShortcutTarget)
    COM_INTERFACE_ENTRY(IQRVExternalShortcutTarget)
    COM_INTERFACE_ENTRY(ICQRVExternalShortcutTarget)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVExternalShortcutTarget(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeExternalShortcutTarget, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVExternalShortcutTarget; }
};
