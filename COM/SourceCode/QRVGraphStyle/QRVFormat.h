// The format class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "LeanHolders/FormatServices.h"
#include "QRVIncludes/GraphStyleInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVFormat : public CQRVObjectInfo,
                   public IDispatchImpl<IQRVFormat, &IID_IQRVFormat, &LIBID_QRVCOMMasterLib>,
                   public ICQRVFormat {
 public:
  BEGIN_COM_MAP(CQRVFormat)
    COM_INTERFACE_ENTRY(IQRVFormat)
    COM_INTERFACE_ENTRY(ICQRVFormat)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVFormat(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFormat, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVFormat; }

  // ---- internal format interface: served once the format family is here
  HRESULT get_FormatID(QRV_ID*) override { return E_NOTIMPL; }
  HRESULT put_FormatID(const QRV_ID&) override { return E_NOTIMPL; }
  HRESULT CopyAssignedPropertiesTo(CQRVFormatPropertyValues*) override { return E_NOTIMPL; }
};
