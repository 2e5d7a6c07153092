// The DBMS class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/DBRoleInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDBMS : public CQRVObjectInfo,
                 public IDispatchImpl<IQRVDBMS, &IID_IQRVDBMS, &LIBID_QRVCOMMasterLib>,
                 public ICQRVDBMS {
 public:
  BEGIN_COM_MAP(CQRVDBMS)
    COM_INTERFACE_ENTRY(IQRVDBMS)
    COM_INTERFACE_ENTRY(ICQRVDBMS)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDBMS(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDBMS, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDBMS; }
};
