// The warehouse catalog class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/CatalogInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVCatalog : public CQRVObjectInfo,
                    public IDispatchImpl<IQRVCatalog3, &IID_IQRVCatalog3, &LIBID_QRVCOMMasterLib>,
                    public ICQRVCatalog {
 public:
  BEGIN_COM_MAP(CQRVCatalog)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVCatalog, IQRVCatalog, IQRVCatalog3)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVCatalog2, IQRVCatalog2, IQRVCatalog3)
    COM_INTERFACE_ENTRY(IQRVCatalog3)
    COM_INTERFACE_ENTRY(ICQRVCatalog)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVCatalog(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeCatalog, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVCatalog; }
};
