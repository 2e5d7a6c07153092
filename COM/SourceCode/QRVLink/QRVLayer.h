// The schema layer class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/LinkInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVLayer : public CQRVObjectInfo,
                  public IDispatchImpl<IQRVLayer, &IID_IQRVLayer, &LIBID_QRVCOMMasterLib>,
                  public ICQRVLayer {
 public:
  BEGIN_COM_MAP(CQRVLayer)
    COM_INTERFACE_ENTRY(IQRVLayer)
    COM_INTERFACE_ENTRY(ICQRVLayer)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVLayer(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeLayer, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVLayer; }
};
