// The catalog definition class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/CatalogInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVCatalogDefn : public CQRVObjectInfo,
                        public IDispatchImpl<IQRVCatalogDefn5, &IID_IQRVCatalogDefn5, &LIBID_QRVCOMMasterLib>,
                        public ICQRVCatalogDefn {
 public:
  BEGIN_COM_MAP(CQRVCatalogDefn)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVCatalogDefn, IQRVCatalogDefn, IQRVCatalogDefn5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVCatalogDefn2, IQRVCatalogDefn2, IQRVCatalogDefn5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVCatalogDefn3, IQRVCatalogDefn3, IQRVCatalogDefn5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVCatalogDefn4, IQRVCatalogDefn4, IQRVCatalogDefn5)
    COM_INTERFACE_ENTRY(IQRVCatalogDefn5)
    COM_INTERFACE_ENTRY(ICQRVCatalogDefn)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVCatalogDefn(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeCatalogDefn, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVCatalogDefn; }
};
