// The prompt answer class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/PromptInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVPromptAnswer : public CQRVObjectInfo,
                         public IDispatchImpl<IQRVPromptAnswer, &IID_IQRVPromptAnswer, &LIBID_QRVCOMMasterLib>,
                         public ICQRVPromptAnswer {
 public:
  BEGIN_COM_MAP(CQRVPromptAnswer)
    COM_INTERFACE_ENTRY(IQRVPromptAnswer)
    COM_INTERFACE_ENTRY(ICQRVPromptAnswer)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVPromptAnswer(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypePromptAnswer, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVPromptAnswer; }
};
