// The property group class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/PropertyInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVProperty/PropertyGroupValue.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVPropertyGroup : public CQRVObjectInfo,
                          public IDispatchImpl<IQRVPropertyGroup2, &IID_IQRVPropertyGroup2, &LIBID_QRVCOMMasterLib>,
                          public ICQRVPropertyGroup {
 public:
  BEGIN_COM_MAP(CQRVPropertyGroup)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVPropertyGroup, IQRVPropertyGroup, IQRVPropertyGroup2)
    COM_INTERFACE_ENTRY(IQRVPropertyGroup2)
    COM_INTERFACE_ENTRY(ICQRVPropertyGroup)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVPropertyGroup(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypePropertyGroup, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVPropertyGroup; }
};
