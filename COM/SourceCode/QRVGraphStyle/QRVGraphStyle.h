// The graph style class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/GraphStyleInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVGraphStyle : public CQRVObjectInfo,
                       public IDispatchImpl<IQRVGraphStyle7, &IID_IQRVGraphStyle7, &LIBID_QRVCOMMasterLib>,
                       public ICQRVGraphStyle {
 public:
  BEGIN_COM_MAP(CQRVGraphStyle)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVGraphStyle, IQRVGraphStyle, IQRVGraphStyle7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVGraphStyle2, IQRVGraphStyle2, IQRVGraphStyle7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVGraphStyle3, IQRVGraphStyle3, IQRVGraphStyle7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVGraphStyle4, IQRVGraphStyle4, IQRVGraphStyle7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVGraphStyle5, IQRVGraphStyle5, IQRVGraphStyle7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVGraphStyle6, IQRVGraphStyle6, IQRVGraphStyle7)
    COM_INTERFACE_ENTRY(IQRVGraphStyle7)
    COM_INTERFACE_ENTRY(ICQRVGraphStyle)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVGraphStyle(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeGraphStyle, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVGraphStyle; }
};
