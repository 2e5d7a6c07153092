// The security filter class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FilterInterfaces.h"
#include "QRVIncludes/UserInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVMDSecurityFilter : public CQRVObjectInfo,
                             public IDispatchImpl<IQRVMDSecurityFilter, &IID_IQRVMDSecurityFilter, &LIBID_QRVCOMMasterLib>,
                             public ICQRVMDSecurityFilter,
                             public IDispatchImpl<IQRVExpression2, &IID_IQRVExpression2, &LIBID_QRVCOMMasterLib>,
                             public ICQRVExpression {
 public:
  BEGIN_COM_MAP(CQRVMDSecurityFilter)
    COM_INTERFACE_ENTRY(IQRVMDSecurityFilter)
    COM_INTERFACE_ENTRY(ICQRVMDSecurityFilter)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVExpression, IQRVExpression, IQRVExpression2)
    COM_INTERFACE_ENTRY(ICQRVExpression)
    COM_INTERFACE_ENTRY(IQRVExpression2)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVMDSecurityFilter(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeMDSecurityFilter, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVMDSecurityFilter; }
};
