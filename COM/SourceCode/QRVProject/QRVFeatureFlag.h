// The feature flag class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ProjectInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVFeatureFlag : public CQRVObjectInfo,
                        public IDispatchImpl<IQRVFeatureFlag2, &IID_IQRVFeatureFlag2, &LIBID_QRVCOMMasterLib>,
                        public ICQRVFeatureFlag {
 public:
  BEGIN_COM_MAP(CQRVFeatureFlag)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVFeatureFlag, IQRVFeatureFlag, IQRVFeatureFlag2)
    COM_INTERFACE_ENTRY(IQRVFeatureFlag2)
    COM_INTERFACE_ENTRY(ICQRVFeatureFlag)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVFeatureFlag(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFeatureFlag, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVFeatureFlag; }
};
