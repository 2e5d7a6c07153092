// The dimension class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/DimensionInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDimension : public CQRVObjectInfo,
                      public IDispatchImpl<IQRVDimension5, &IID_IQRVDimension5, &LIBID_QRVCOMMasterLib>,
                      public ICQRVDimension {
 public:
  BEGIN_COM_MAP(CQRVDimension)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDimension, IQRVDimension, IQRVDimension5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDimension2, IQRVDimension2, IQRVDimension5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDimension3, IQRVDimension3, IQRVDimension5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDimension4, IQRVDimension4, IQRVDimension5)
    COM_INTERFACE_ENTRY(IQRVDimension5)
    COM_INTERFACE_ENTRY(ICQRVDimension)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDimension(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDimension, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDimension; }
};
