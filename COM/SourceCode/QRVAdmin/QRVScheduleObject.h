// The schedule class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/AdminInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVScheduleObject : public CQRVObjectInfo,
                           public IDispatchImpl<IQRVScheduleObject, &IID_IQRVScheduleObject, &LIBID_QRVCOMMasterLib>,
                           public ICQRVScheduleObject {
 public:
  BEGIN_COM_MAP(CQRVScheduleObject)
    COM_INTERFACE_ENTRY(IQRVScheduleObject)
    COM_INTERFACE_ENTRY(ICQRVScheduleObject)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVScheduleObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeScheduleObject, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVScheduleObject; }
};
