// The property set class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/PropertyInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVPropertySet : public CQRVObjectInfo,
                        public IDispatchImpl<IQRVPropertySet, &IID_IQRVPropertySet, &LIBID_QRVCOMMasterLib>,
                        public ICQRVPropertySet {
 public:
  BEGIN_COM_MAP(CQRVPropertySet)
    COM_INTERFACE_ENTRY(IQRVPropertySet)
    COM_INTERFACE_ENTRY(ICQRVPropertySet)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVPropertySet(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypePropertySet, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVPropertySet; }
};
