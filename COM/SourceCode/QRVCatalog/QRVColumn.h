// The column class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/CatalogInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVColumn : public CQRVObjectInfo,
                   public IDispatchImpl<IQRVColumn3, &IID_IQRVColumn3, &LIBID_QRVCOMMasterLib>,
                   public ICQRVColumn {
 public:
  BEGIN_COM_MAP(CQRVColumn)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVColumn, IQRVColumn, IQRVColumn3)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVColumn2, IQRVColumn2, IQRVColumn3)
    COM_INTERFACE_ENTRY(IQRVColumn3)
    COM_INTERFACE_ENTRY(ICQRVColumn)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVColumn(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeColumn, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVColumn; }
};
