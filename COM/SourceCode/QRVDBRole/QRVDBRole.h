// The database instance class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/DBRoleInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDBRole : public CQRVObjectInfo,
                   public IDispatchImpl<IQRVDBRole4, &IID_IQRVDBRole4, &LIBID_QRVCOMMasterLib>,
                   public ICQRVDBRole {
 public:
  BEGIN_COM_MAP(CQRVDBRole)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBRole, IQRVDBRole, IQRVDBRole4)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBRole2, IQRVDBRole2, IQRVDBRole4)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBRole3, IQRVDBRole3, IQRVDBRole4)
    COM_INTERFACE_ENTRY(IQRVDBRole4)
    COM_INTERFACE_ENTRY(ICQRVDBRole)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDBRole(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDBRole, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDBRole; }
};
