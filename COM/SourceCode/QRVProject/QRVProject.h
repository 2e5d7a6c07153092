// The project class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/ProjectInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVProject : public CQRVObjectInfo,
                    public IDispatchImpl<IQRVProject8, &IID_IQRVProject8, &LIBID_QRVCOMMasterLib>,
                    public ICQRVProject {
 public:
  BEGIN_COM_MAP(CQRVProject)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVProject, IQRVProject, IQRVProject8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVProject2, IQRVProject2, IQRVProject8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVProject3, IQRVProject3, IQRVProject8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVProject4, IQRVProject4, IQRVProject8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVProject5, IQRVProject5, IQRVProject8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVProject6, IQRVProject6, IQRVProject8)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVProject7, IQRVProject7, IQRVProject8)
    COM_INTERFACE_ENTRY(IQRVProject8)
    COM_INTERFACE_ENTRY(ICQRVProject)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVProject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeProject, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVProject; }
};
