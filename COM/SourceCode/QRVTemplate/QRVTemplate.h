// The template class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/TemplateInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code, map and population flag; lacks the definition, its forms, the methods.
class CQRVTemplate : public CQRVObjectInfo,
                     public IDispatchImpl<IQRVTemplate6, &IID_IQRVTemplate6, &LIBID_QRVCOMMasterLib>,
                     public ICQRVTemplate,
                     public IDispatchImpl<IQRVAxes, &IID_IQRVAxes, &LIBID_QRVCOMMasterLib>,
                     public ICQRVAxes {
 public:
  BEGIN_COM_MAP(CQRVTemplate)
    COM_INTERFACE_ENTRY(IQRVTemplate6)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTemplate5, IQRVTemplate5, IQRVTemplate6)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTemplate4, IQRVTemplate4, IQRVTemplate6)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTemplate3, IQRVTemplate3, IQRVTemplate6)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTemplate2, IQRVTemplate2, IQRVTemplate6)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVTemplate, IQRVTemplate, IQRVTemplate6)
    COM_INTERFACE_ENTRY(ICQRVTemplate)
    COM_INTERFACE_ENTRY(IQRVAxes)
    COM_INTERFACE_ENTRY(ICQRVAxes)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVTemplate(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeTemplate, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVTemplate; }
  void SetPopulating(bool iOn) override { mIsInPopulationOrSetPromptLayoutProcess = iOn; }

  // Set while the template is being populated, so that work its definition
  // would do on a change waits for the copy to end.
  bool mIsInPopulationOrSetPromptLayoutProcess = false;
};
