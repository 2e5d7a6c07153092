// The reconciliation class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ReconciliationInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVReconciliation : public CQRVObjectInfo,
                           public IDispatchImpl<IQRVReconciliation, &IID_IQRVReconciliation, &LIBID_QRVCOMMasterLib>,
                           public ICQRVReconciliation {
 public:
  BEGIN_COM_MAP(CQRVReconciliation)
    COM_INTERFACE_ENTRY(IQRVReconciliation)
    COM_INTERFACE_ENTRY(ICQRVReconciliation)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVReconciliation(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeReconciliation, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVReconciliation; }
};
