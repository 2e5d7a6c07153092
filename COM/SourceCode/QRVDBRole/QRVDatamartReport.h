// The datamart report class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/DBRoleInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDatamartReport : public CQRVObjectInfo,
                           public IDispatchImpl<IQRVDatamartReport, &IID_IQRVDatamartReport, &LIBID_QRVCOMMasterLib>,
                           public ICQRVDatamartReport {
 public:
  BEGIN_COM_MAP(CQRVDatamartReport)
    COM_INTERFACE_ENTRY(IQRVDatamartReport)
    COM_INTERFACE_ENTRY(ICQRVDatamartReport)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDatamartReport(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDatamartReport, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDatamartReport; }
};
