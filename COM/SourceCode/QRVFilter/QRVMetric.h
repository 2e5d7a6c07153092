// The metric class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FilterInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVMetric : public CQRVObjectInfo,
                   public IDispatchImpl<IQRVMetric6, &IID_IQRVMetric6, &LIBID_QRVCOMMasterLib>,
                   public ICQRVMetric,
                   public IDispatchImpl<IQRVExpression2, &IID_IQRVExpression2, &LIBID_QRVCOMMasterLib>,
                   public ICQRVExpression {
 public:
  BEGIN_COM_MAP(CQRVMetric)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVMetric, IQRVMetric, IQRVMetric6)
    COM_INTERFACE_ENTRY(ICQRVMetric)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVMetric2, IQRVMetric2, IQRVMetric6)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVMetric3, IQRVMetric3, IQRVMetric6)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVMetric4, IQRVMetric4, IQRVMetric6)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVMetric5, IQRVMetric5, IQRVMetric6)
    COM_INTERFACE_ENTRY(IQRVMetric6)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVExpression, IQRVExpression, IQRVExpression2)
    COM_INTERFACE_ENTRY(ICQRVExpression)
    COM_INTERFACE_ENTRY(IQRVExpression2)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVMetric(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeMetric, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVMetric; }
};
