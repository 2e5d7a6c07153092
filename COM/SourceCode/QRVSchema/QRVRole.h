// The relationship role class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/SchemaInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVRole : public CQRVObjectInfo,
                 public IDispatchImpl<IQRVRole, &IID_IQRVRole, &LIBID_QRVCOMMasterLib>,
                 public ICQRVRole {
 public:
  BEGIN_COM_MAP(CQRVRole)
    COM_INTERFACE_ENTRY(IQRVRole)
    COM_INTERFACE_ENTRY(ICQRVRole)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVRole(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeRole, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVRole; }
};
