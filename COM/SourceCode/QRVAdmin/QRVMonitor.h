// The monitor class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/AdminInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVMonitor : public CQRVObjectInfo,
                    public IDispatchImpl<IQRVMonitor, &IID_IQRVMonitor, &LIBID_QRVCOMMasterLib>,
                    public ICQRVMonitor {
 public:
  BEGIN_COM_MAP(CQRVMonitor)
    COM_INTERFACE_ENTRY(IQRVMonitor)
    COM_INTERFACE_ENTRY(ICQRVMonitor)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVMonitor(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeMonitor, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVMonitor; }
};
