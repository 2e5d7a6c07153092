// The resolution class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/PromptInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVResolution : public CQRVObjectInfo,
                       public IDispatchImpl<IQRVResolution5, &IID_IQRVResolution5, &LIBID_QRVCOMMasterLib>,
                       public ICQRVResolution {
 public:
  BEGIN_COM_MAP(CQRVResolution)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVResolution, IQRVResolution, IQRVResolution5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVResolution2, IQRVResolution2, IQRVResolution5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVResolution3, IQRVResolution3, IQRVResolution5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVResolution4, IQRVResolution4, IQRVResolution5)
    COM_INTERFACE_ENTRY(IQRVResolution5)
    COM_INTERFACE_ENTRY(ICQRVResolution)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVResolution(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeResolution, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVResolution; }
};
