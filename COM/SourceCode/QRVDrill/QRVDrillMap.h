// The drill map class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/DrillInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDrillMap : public CQRVObjectInfo,
                     public IDispatchImpl<IQRVDrillMap, &IID_IQRVDrillMap, &LIBID_QRVCOMMasterLib>,
                     public ICQRVDrillMap {
 public:
  BEGIN_COM_MAP(CQRVDrillMap)
    COM_INTERFACE_ENTRY(IQRVDrillMap)
    COM_INTERFACE_ENTRY(ICQRVDrillMap)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDrillMap(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDrillMap, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDrillMap; }
};
