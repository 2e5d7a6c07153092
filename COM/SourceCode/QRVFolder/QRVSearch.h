// The search class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVSearch : public CQRVObjectInfo,
                   public IDispatchImpl<IQRVSearch5, &IID_IQRVSearch5, &LIBID_QRVCOMMasterLib>,
                   public ICQRVSearch {
 public:
  BEGIN_COM_MAP(CQRVSearch)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVSearch, IQRVSearch, IQRVSearch5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVSearch2, IQRVSearch2, IQRVSearch5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVSearch3, IQRVSearch3, IQRVSearch5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVSearch4, IQRVSearch4, IQRVSearch5)
    COM_INTERFACE_ENTRY(IQRVSearch5)
    COM_INTERFACE_ENTRY(ICQRVSearch)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVSearch(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeSearch, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVSearch; }
};
