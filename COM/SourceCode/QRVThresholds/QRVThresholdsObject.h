// The thresholds class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ThresholdsInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVThresholdsObject : public CQRVObjectInfo,
                             public IDispatchImpl<IQRVThresholds, &IID_IQRVThresholds, &LIBID_QRVCOMMasterLib>,
                             public ICQRVThresholds {
 public:
  BEGIN_COM_MAP(CQRVThresholdsObject)
    COM_INTERFACE_ENTRY(IQRVThresholds)
    COM_INTERFACE_ENTRY(ICQRVThresholds)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVThresholds)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVThresholdsObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeThresholds, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVThresholds; }
};
