// The locale class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ServerDefInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVLocale : public CQRVObjectInfo,
                   public IDispatchImpl<IQRVLocale, &IID_IQRVLocale, &LIBID_QRVCOMMasterLib>,
                   public ICQRVLocale {
 public:
  BEGIN_COM_MAP(CQRVLocale)
    COM_INTERFACE_ENTRY(IQRVLocale)
    COM_INTERFACE_ENTRY(ICQRVLocale)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVLocale(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeLocale, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVLocale; }
};
