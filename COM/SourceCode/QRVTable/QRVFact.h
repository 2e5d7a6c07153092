// The fact class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/TableInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVFact : public CQRVObjectInfo,
                 public IDispatchImpl<IQRVFact, &IID_IQRVFact, &LIBID_QRVCOMMasterLib>,
                 public ICQRVFact,
                 public IDispatchImpl<IQRVTables, &IID_IQRVTables, &LIBID_QRVCOMMasterLib>,
                 public ICQRVTables {
 public:
  BEGIN_COM_MAP(CQRVFact)
    COM_INTERFACE_ENTRY(IQRVFact)
    COM_INTERFACE_ENTRY(ICQRVFact)
    COM_INTERFACE_ENTRY(IQRVTables)
    COM_INTERFACE_ENTRY(ICQRVTables)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVFact(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFact, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVFact; }
};
