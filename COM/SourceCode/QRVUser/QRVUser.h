// The user class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/UserInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVUser : public CQRVObjectInfo,
                 public IDispatchImpl<IQRVUser, &IID_IQRVUser, &LIBID_QRVCOMMasterLib>,
                 public ICQRVUser,
                 public IDispatchImpl<IQRVUserAccount5, &IID_IQRVUserAccount5, &LIBID_QRVCOMMasterLib>,
                 public ICQRVUserAccount {
 public:
  BEGIN_COM_MAP(CQRVUser)
    COM_INTERFACE_ENTRY(IQRVUser)
    COM_INTERFACE_ENTRY(ICQRVUser)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVUserAccount, IQRVUserAccount, IQRVUserAccount5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVUserAccount2, IQRVUserAccount2, IQRVUserAccount5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVUserAccount3, IQRVUserAccount3, IQRVUserAccount5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVUserAccount4, IQRVUserAccount4, IQRVUserAccount5)
    COM_INTERFACE_ENTRY(IQRVUserAccount5)
    COM_INTERFACE_ENTRY(ICQRVUserAccount)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVUser(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeUser, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVUser; }
};
