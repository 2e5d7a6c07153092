// The transmitter class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/AdminInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVTransmitter : public CQRVObjectInfo,
                        public IDispatchImpl<IQRVTransmitter, &IID_IQRVTransmitter, &LIBID_QRVCOMMasterLib>,
                        public ICQRVTransmitter {
 public:
  BEGIN_COM_MAP(CQRVTransmitter)
    COM_INTERFACE_ENTRY(IQRVTransmitter)
    COM_INTERFACE_ENTRY(ICQRVTransmitter)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVTransmitter(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeTransmitter, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVTransmitter; }
};
