// The palette class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/GraphStyleInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVPalette : public CQRVObjectInfo,
                    public IDispatchImpl<IQRVPalette, &IID_IQRVPalette, &LIBID_QRVCOMMasterLib>,
                    public ICQRVPalette {
 public:
  BEGIN_COM_MAP(CQRVPalette)
    COM_INTERFACE_ENTRY(IQRVPalette)
    COM_INTERFACE_ENTRY(ICQRVPalette)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVPalette(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypePalette, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVPalette; }
};
