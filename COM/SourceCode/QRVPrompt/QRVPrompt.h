// The prompt class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/PromptInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVPrompt : public CQRVObjectInfo,
                   public IDispatchImpl<IQRVPrompt4, &IID_IQRVPrompt4, &LIBID_QRVCOMMasterLib>,
                   public ICQRVPrompt {
 public:
  BEGIN_COM_MAP(CQRVPrompt)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVPrompt, IQRVPrompt, IQRVPrompt4)
    COM_INTERFACE_ENTRY(ICQRVPrompt)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVPrompt2, IQRVPrompt2, IQRVPrompt4)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVPrompt3, IQRVPrompt3, IQRVPrompt4)
    COM_INTERFACE_ENTRY(IQRVPrompt4)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVPrompt(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypePrompt, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVPrompt; }

  HRESULT get_PromptObjectType(EnumQRVPromptObjectType* opType) override;
  // The prompt is its own object.
  HRESULT get_Info(ICQRVObjectInfo** oppObject) override;
};
