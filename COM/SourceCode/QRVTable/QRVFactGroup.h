// The fact group class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/TableInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVFactGroup : public CQRVObjectInfo,
                      public IDispatchImpl<IQRVFactGroup, &IID_IQRVFactGroup, &LIBID_QRVCOMMasterLib>,
                      public ICQRVFactGroup {
 public:
  BEGIN_COM_MAP(CQRVFactGroup)
    COM_INTERFACE_ENTRY(IQRVFactGroup)
    COM_INTERFACE_ENTRY(ICQRVFactGroup)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVFactGroup(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFactGroup, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVFactGroup; }
};
