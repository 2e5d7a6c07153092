// The blob class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVBlob : public CQRVObjectInfo,
                 public IDispatchImpl<IQRVBlob, &IID_IQRVBlob, &LIBID_QRVCOMMasterLib>,
                 public ICQRVBlob {
 public:
  BEGIN_COM_MAP(CQRVBlob)
    COM_INTERFACE_ENTRY(IQRVBlob)
    COM_INTERFACE_ENTRY(ICQRVBlob)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVBlob(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeBlob, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVBlob; }
};
