// The attribute form class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/AttributeInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVAttributeForm : public CQRVObjectInfo,
                          public IDispatchImpl<IQRVAttributeForm4, &IID_IQRVAttributeForm4, &LIBID_QRVCOMMasterLib>,
                          public ICQRVAttributeForm {
 public:
  BEGIN_COM_MAP(CQRVAttributeForm)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVAttributeForm, IQRVAttributeForm, IQRVAttributeForm4)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVAttributeForm2, IQRVAttributeForm2, IQRVAttributeForm4)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVAttributeForm3, IQRVAttributeForm3, IQRVAttributeForm4)
    COM_INTERFACE_ENTRY(IQRVAttributeForm4)
    COM_INTERFACE_ENTRY(ICQRVAttributeForm)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVAttributeForm(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeAttributeForm, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVAttributeForm; }
};
