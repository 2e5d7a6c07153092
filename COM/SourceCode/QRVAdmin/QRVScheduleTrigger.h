// The schedule trigger class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/AdminInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVScheduleTrigger : public CQRVObjectInfo,
                            public IDispatchImpl<IQRVScheduleTrigger, &IID_IQRVScheduleTrigger, &LIBID_QRVCOMMasterLib>,
                            public ICQRVScheduleTrigger {
 public:
  BEGIN_COM_MAP(CQRVScheduleTrigger)
    COM_INTERFACE_ENTRY(IQRVScheduleTrigger)
    COM_INTERFACE_ENTRY(ICQRVScheduleTrigger)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVScheduleTrigger(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeScheduleTrigger, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVScheduleTrigger; }
};
