// The filter class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FilterInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVFilter : public CQRVObjectInfo,
                   public IDispatchImpl<IQRVFilter, &IID_IQRVFilter, &LIBID_QRVCOMMasterLib>,
                   public ICQRVFilter,
                   public IDispatchImpl<IQRVExpression2, &IID_IQRVExpression2, &LIBID_QRVCOMMasterLib>,
                   public ICQRVExpression,
                   public IDispatchImpl<IQRVCustomGroup3, &IID_IQRVCustomGroup3, &LIBID_QRVCOMMasterLib>,
                   public ICQRVCustomGroup,
                   public ICQRVSegment {
 public:
  BEGIN_COM_MAP(CQRVFilter)
    COM_INTERFACE_ENTRY(IQRVFilter)
    COM_INTERFACE_ENTRY(ICQRVFilter)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVExpression, IQRVExpression, IQRVExpression2)
    COM_INTERFACE_ENTRY(ICQRVExpression)
    COM_INTERFACE_ENTRY(IQRVExpression2)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVCustomGroup, IQRVCustomGroup, IQRVCustomGroup3)
    COM_INTERFACE_ENTRY(ICQRVCustomGroup)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVCustomGroup2, IQRVCustomGroup2, IQRVCustomGroup3)
    COM_INTERFACE_ENTRY(IQRVCustomGroup3)
    COM_INTERFACE_ENTRY(ICQRVSegment)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVFilter(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFilter, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVFilter; }
};
