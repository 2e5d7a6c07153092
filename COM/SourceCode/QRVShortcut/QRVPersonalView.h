// The personal view class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ShortcutInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVPersonalView : public CQRVObjectInfo,
                         public IDispatchImpl<IQRVPersonalView, &IID_IQRVPersonalView, &LIBID_QRVCOMMasterLib>,
                         public ICQRVPersonalView {
 public:
  BEGIN_COM_MAP(CQRVPersonalView)
    COM_INTERFACE_ENTRY(IQRVPersonalView)
    COM_INTERFACE_ENTRY(ICQRVPersonalView)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVPersonalView(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypePersonalView, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVPersonalView; }
};
