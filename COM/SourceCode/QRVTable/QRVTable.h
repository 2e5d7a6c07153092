// The logical table class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/TableInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVTable : public CQRVObjectInfo,
                  public IDispatchImpl<IQRVTable8, &IID_IQRVTable8, &LIBID_QRVCOMMasterLib>,
                  public ICQRVTable,
                  public IDispatchImpl<IQRVAttributeInfos, &IID_IQRVAttributeInfos, &LIBID_QRVCOMMasterLib>,
                  public ICQRVAttributeInfos {
 public:
  BEGIN_COM_MAP(CQRVTable)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTable, IQRVTable, IQRVTable8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTable2, IQRVTable2, IQRVTable8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTable3, IQRVTable3, IQRVTable8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTable4, IQRVTable4, IQRVTable8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTable5, IQRVTable5, IQRVTable8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTable6, IQRVTable6, IQRVTable8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTable7, IQRVTable7, IQRVTable8)
    COM_INTERFACE_ENTRY(IQRVTable8)
    COM_INTERFACE_ENTRY(ICQRVTable)
    COM_INTERFACE_ENTRY(IQRVAttributeInfos)
    COM_INTERFACE_ENTRY(ICQRVAttributeInfos)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVTable(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeTable, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVTable; }
};
