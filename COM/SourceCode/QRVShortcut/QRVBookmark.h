// The bookmark class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ShortcutInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVBookmark : public CQRVObjectInfo,
                     public IDispatchImpl<IQRVBookmark, &IID_IQRVBookmark, &LIBID_QRVCOMMasterLib>,
                     public ICQRVBookmark {
 public:
  BEGIN_COM_MAP(CQRVBookmark)
    COM_INTERFACE_ENTRY(IQRVBookmark)
    COM_INTERFACE_ENTRY(ICQRVBookmark)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVBookmark(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeBookmark, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVBookmark; }
};
