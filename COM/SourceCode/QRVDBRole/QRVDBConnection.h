// The database connection class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/DBRoleInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDBConnection : public CQRVObjectInfo,
                         public IDispatchImpl<IQRVDBConnection4, &IID_IQRVDBConnection4, &LIBID_QRVCOMMasterLib>,
                         public ICQRVDBConnection {
 public:
  BEGIN_COM_MAP(CQRVDBConnection)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBConnection, IQRVDBConnection, IQRVDBConnection4)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBConnection2, IQRVDBConnection2, IQRVDBConnection4)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBConnection3, IQRVDBConnection3, IQRVDBConnection4)
    COM_INTERFACE_ENTRY(IQRVDBConnection4)
    COM_INTERFACE_ENTRY(ICQRVDBConnection)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDBConnection(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDBConnection, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDBConnection; }
};
