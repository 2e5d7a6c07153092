// The consolidation element class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FilterInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVConsolidationElement : public CQRVObjectInfo,
                                 public IDispatchImpl<IQRVExpression2, &IID_IQRVExpression2, &LIBID_QRVCOMMasterLib>,
                                 public ICQRVExpression,
                                 public IDispatchImpl<IQRVConsolidationElement5, &IID_IQRVConsolidationElement5, &LIBID_QRVCOMMasterLib>,
                                 public ICQRVConsolidationElement {
 public:
  BEGIN_COM_MAP(CQRVConsolidationElement)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVExpression, IQRVExpression, IQRVExpression2)
    COM_INTERFACE_ENTRY(ICQRVExpression)
    COM_INTERFACE_ENTRY(IQRVExpression2)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVConsolidationElement, IQRVConsolidationElement, IQRVConsolidationElement5)
    COM_INTERFACE_ENTRY(ICQRVConsolidationElement)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVConsolidationElement2, IQRVConsolidationElement2, IQRVConsolidationElement5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVConsolidationElement3, IQRVConsolidationElement3, IQRVConsolidationElement5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVConsolidationElement4, IQRVConsolidationElement4, IQRVConsolidationElement5)
    COM_INTERFACE_ENTRY(IQRVConsolidationElement5)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVConsolidationElement(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeConsolidationElement, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVConsolidationElement; }
};
