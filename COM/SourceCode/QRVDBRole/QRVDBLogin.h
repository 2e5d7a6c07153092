// The database login class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/DBRoleInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDBLogin : public CQRVObjectInfo,
                    public IDispatchImpl<IQRVDBLogin, &IID_IQRVDBLogin, &LIBID_QRVCOMMasterLib>,
                    public ICQRVDBLogin {
 public:
  BEGIN_COM_MAP(CQRVDBLogin)
    COM_INTERFACE_ENTRY(IQRVDBLogin)
    COM_INTERFACE_ENTRY(ICQRVDBLogin)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDBLogin(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDBLogin, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDBLogin; }
};
