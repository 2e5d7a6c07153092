// The consolidation class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FilterInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVConsolidation : public CQRVObjectInfo,
                          public IDispatchImpl<IQRVConsolidation2, &IID_IQRVConsolidation2, &LIBID_QRVCOMMasterLib>,
                          public ICQRVConsolidation {
 public:
  BEGIN_COM_MAP(CQRVConsolidation)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVConsolidation, IQRVConsolidation, IQRVConsolidation2)
    COM_INTERFACE_ENTRY(ICQRVConsolidation)
    COM_INTERFACE_ENTRY(IQRVConsolidation2)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVConsolidation(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeConsolidation, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVConsolidation; }
};
