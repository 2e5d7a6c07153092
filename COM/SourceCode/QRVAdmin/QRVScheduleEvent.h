// The schedule event class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/AdminInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVScheduleEvent : public CQRVObjectInfo,
                          public IDispatchImpl<IQRVScheduleEvent, &IID_IQRVScheduleEvent, &LIBID_QRVCOMMasterLib> {
 public:
  BEGIN_COM_MAP(CQRVScheduleEvent)
    COM_INTERFACE_ENTRY(IQRVScheduleEvent)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVScheduleEvent(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeScheduleEvent, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVObjectInfo; }
};
