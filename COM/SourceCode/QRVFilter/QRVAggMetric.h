// The aggregate metric class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FilterInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVAggMetric : public CQRVObjectInfo,
                      public IDispatchImpl<IQRVAggMetric, &IID_IQRVAggMetric, &LIBID_QRVCOMMasterLib>,
                      public ICQRVAggMetric,
                      public IDispatchImpl<IQRVExpression2, &IID_IQRVExpression2, &LIBID_QRVCOMMasterLib>,
                      public ICQRVExpression {
 public:
  BEGIN_COM_MAP(CQRVAggMetric)
    COM_INTERFACE_ENTRY(IQRVAggMetric)
    COM_INTERFACE_ENTRY(ICQRVAggMetric)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVExpression, IQRVExpression, IQRVExpression2)
    COM_INTERFACE_ENTRY(ICQRVExpression)
    COM_INTERFACE_ENTRY(IQRVExpression2)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVAggMetric(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeAggMetric, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVAggMetric; }
};
