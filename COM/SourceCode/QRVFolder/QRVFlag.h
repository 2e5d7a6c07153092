// The flag class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVFlag : public CQRVObjectInfo,
                 public IDispatchImpl<IQRVFlag, &IID_IQRVFlag, &LIBID_QRVCOMMasterLib>,
                 public ICQRVFlag {
 public:
  BEGIN_COM_MAP(CQRVFlag)
    COM_INTERFACE_ENTRY(IQRVFlag)
    COM_INTERFACE_ENTRY(ICQRVFlag)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVFlag(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFlag, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVFlag; }
};
