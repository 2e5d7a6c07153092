// The table source class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/CatalogInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVTableSource : public CQRVObjectInfo,
                        public IDispatchImpl<IQRVTableSource, &IID_IQRVTableSource, &LIBID_QRVCOMMasterLib>,
                        public ICQRVTableSource {
 public:
  BEGIN_COM_MAP(CQRVTableSource)
    COM_INTERFACE_ENTRY(IQRVTableSource)
    COM_INTERFACE_ENTRY(ICQRVTableSource)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVTableSource(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeTableSource, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVTableSource; }
};
