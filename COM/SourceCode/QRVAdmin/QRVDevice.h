// The device class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/AdminInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDevice : public CQRVObjectInfo,
                   public IDispatchImpl<IQRVDevice, &IID_IQRVDevice, &LIBID_QRVCOMMasterLib>,
                   public ICQRVDevice {
 public:
  BEGIN_COM_MAP(CQRVDevice)
    COM_INTERFACE_ENTRY(IQRVDevice)
    COM_INTERFACE_ENTRY(ICQRVDevice)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDevice(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDevice, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDevice; }
};
