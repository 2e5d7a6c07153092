// The link class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/LinkInterfaces.h"
#include "QRVIncludes/PropertyInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVProperty/PropertyGroupValue.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVLink : public CQRVObjectInfo,
                 public IDispatchImpl<IQRVLink2, &IID_IQRVLink2, &LIBID_QRVCOMMasterLib>,
                 public ICQRVLink,
                 public IDispatchImpl<IQRVPropertyGroup2, &IID_IQRVPropertyGroup2, &LIBID_QRVCOMMasterLib>,
                 public ICQRVPropertyGroup,
                 public IDispatchImpl<IQRVCacheAdmin, &IID_IQRVCacheAdmin, &LIBID_QRVCOMMasterLib>,
                 public ICQRVCacheAdmin {
 public:
  BEGIN_COM_MAP(CQRVLink)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVLink, IQRVLink, IQRVLink2)
    COM_INTERFACE_ENTRY(ICQRVLink)
    COM_INTERFACE_ENTRY(IQRVLink2)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVPropertyGroup, IQRVPropertyGroup, IQRVPropertyGroup2)
    COM_INTERFACE_ENTRY(IQRVPropertyGroup2)
    COM_INTERFACE_ENTRY(ICQRVPropertyGroup)
    COM_INTERFACE_ENTRY(IQRVCacheAdmin)
    COM_INTERFACE_ENTRY(ICQRVCacheAdmin)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVLink(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeLink, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVLink; }
};
