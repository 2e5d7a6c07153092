// The dashboard template class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/DashboardTemplateInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDashboardTemplate : public CQRVObjectInfo,
                              public ICQRVDashboardTemplate,
                              public IDispatchImpl<IQRVDashboardTemplate, &IID_IQRVDashboardTemplate, &LIBID_QRVCOMMasterLib> {
 public:
  BEGIN_COM_MAP(CQRVDashboardTemplate)
    COM_INTERFACE_ENTRY(ICQRVDashboardTemplate)
    COM_INTERFACE_ENTRY(IQRVDashboardTemplate)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDashboardTemplate(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDashboardTemplate, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDashboardTemplate; }
};
