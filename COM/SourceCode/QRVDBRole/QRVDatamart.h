// The datamart class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/DBRoleInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDatamart : public CQRVObjectInfo,
                     public IDispatchImpl<IQRVDatamart, &IID_IQRVDatamart, &LIBID_QRVCOMMasterLib>,
                     public ICQRVDatamart {
 public:
  BEGIN_COM_MAP(CQRVDatamart)
    COM_INTERFACE_ENTRY(IQRVDatamart)
    COM_INTERFACE_ENTRY(ICQRVDatamart)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDatamart(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDatamart, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDatamart; }
};
