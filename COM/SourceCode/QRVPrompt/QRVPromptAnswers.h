// The prompt answers class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/PromptInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVPromptAnswers : public CQRVObjectInfo,
                          public IDispatchImpl<IQRVPromptAnswers, &IID_IQRVPromptAnswers, &LIBID_QRVCOMMasterLib>,
                          public ICQRVPromptAnswers {
 public:
  BEGIN_COM_MAP(CQRVPromptAnswers)
    COM_INTERFACE_ENTRY(IQRVPromptAnswers)
    COM_INTERFACE_ENTRY(ICQRVPromptAnswers)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVPromptAnswers(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypePromptAnswers, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVPromptAnswers; }
};
