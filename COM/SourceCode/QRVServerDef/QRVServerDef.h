// The server definition class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ServerDefInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVServerDef : public CQRVObjectInfo,
                      public IDispatchImpl<IQRVServerDef4, &IID_IQRVServerDef4, &LIBID_QRVCOMMasterLib>,
                      public ICQRVServerDef {
 public:
  BEGIN_COM_MAP(CQRVServerDef)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVServerDef, IQRVServerDef, IQRVServerDef4)
    COM_INTERFACE_ENTRY(ICQRVServerDef)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVServerDef2, IQRVServerDef2, IQRVServerDef4)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVServerDef3, IQRVServerDef3, IQRVServerDef4)
    COM_INTERFACE_ENTRY(IQRVServerDef4)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVServerDef(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeServerDef, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVServerDef; }
};
