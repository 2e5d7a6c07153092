// The request class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/AdminInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVRequest : public CQRVObjectInfo,
                    public IDispatchImpl<IQRVRequest2, &IID_IQRVRequest2, &LIBID_QRVCOMMasterLib>,
                    public ICQRVRequest {
 public:
  BEGIN_COM_MAP(CQRVRequest)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVRequest, IQRVRequest, IQRVRequest2)
    COM_INTERFACE_ENTRY(IQRVRequest2)
    COM_INTERFACE_ENTRY(ICQRVRequest)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVRequest(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeRequest, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVRequest; }
};
