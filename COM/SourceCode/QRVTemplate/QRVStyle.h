// The style class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/TemplateInterfaces.h"
#include "QRVTemplate/QRVTemplate.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVStyle : public CQRVTemplate,
                  public IDispatchImpl<IQRVStyle, &IID_IQRVStyle, &LIBID_QRVCOMMasterLib>,
                  public ICQRVStyle {
 public:
  BEGIN_COM_MAP(CQRVStyle)
    COM_INTERFACE_ENTRY(IQRVStyle)
    COM_INTERFACE_ENTRY(ICQRVStyle)
    COM_INTERFACE_ENTRY_CHAIN(CQRVTemplate)
  END_COM_MAP()

  // A style is a template that reads as a style.
  explicit CQRVStyle(CQRVObjectBase* ipBase) : CQRVTemplate(ipBase) { SetType(QrvTypeStyle); }

  const IID& HolderContextGetIID() override { return IID_ICQRVStyle; }
};
