// The configuration class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ServerDefInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVConfiguration : public CQRVObjectInfo,
                          public IDispatchImpl<IQRVConfiguration3, &IID_IQRVConfiguration3, &LIBID_QRVCOMMasterLib>,
                          public ICQRVConfiguration {
 public:
  BEGIN_COM_MAP(CQRVConfiguration)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVConfiguration, IQRVConfiguration, IQRVConfiguration3)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVConfiguration2, IQRVConfiguration2, IQRVConfiguration3)
    COM_INTERFACE_ENTRY(IQRVConfiguration3)
    COM_INTERFACE_ENTRY(ICQRVConfiguration)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVConfiguration(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeConfiguration, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVConfiguration; }
};
