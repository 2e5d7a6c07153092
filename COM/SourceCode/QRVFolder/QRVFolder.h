// The folder class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FolderInterfaceStubs.h"
#include "QRVIncludes/FolderInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVFolder : public CQRVObjectInfo,
                   public IDispatchImpl<TQRVFolderStubs<IQRVFolder2>, &IID_IQRVFolder2, &LIBID_QRVCOMMasterLib>,
                   public TCQRVFolderStubs<ICQRVFolder> {
 public:
  BEGIN_COM_MAP(CQRVFolder)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVFolder, IQRVFolder, IQRVFolder2)
    COM_INTERFACE_ENTRY(IQRVFolder2)
    COM_INTERFACE_ENTRY(ICQRVFolder)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVFolder(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFolder, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVFolder; }
};
