// The physical table class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/CatalogInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVDbTable : public CQRVObjectInfo,
                    public IDispatchImpl<IQRVDBTable7, &IID_IQRVDBTable7, &LIBID_QRVCOMMasterLib>,
                    public ICQRVDbTable {
 public:
  BEGIN_COM_MAP(CQRVDbTable)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBTable, IQRVDBTable, IQRVDBTable7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBTable2, IQRVDBTable2, IQRVDBTable7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBTable3, IQRVDBTable3, IQRVDBTable7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBTable4, IQRVDBTable4, IQRVDBTable7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBTable5, IQRVDBTable5, IQRVDBTable7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDBTable6, IQRVDBTable6, IQRVDBTable7)
    COM_INTERFACE_ENTRY(IQRVDBTable7)
    COM_INTERFACE_ENTRY(ICQRVDbTable)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDbTable(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDbTable, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDbTable; }
};
