// The security role class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/UserInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVSecurityRole : public CQRVObjectInfo,
                         public IDispatchImpl<IQRVSecurityRole, &IID_IQRVSecurityRole, &LIBID_QRVCOMMasterLib>,
                         public ICQRVSecurityRole {
 public:
  BEGIN_COM_MAP(CQRVSecurityRole)
    COM_INTERFACE_ENTRY(IQRVSecurityRole)
    COM_INTERFACE_ENTRY(ICQRVSecurityRole)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVSecurityRole(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeSecurityRole, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVSecurityRole; }
};
