// The function class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FunctionInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVFunction : public CQRVObjectInfo,
                     public IDispatchImpl<IQRVFunction4, &IID_IQRVFunction4, &LIBID_QRVCOMMasterLib>,
                     public ICQRVFunction,
                     public IDispatchImpl<IQRVFunctionParameters, &IID_IQRVFunctionParameters, &LIBID_QRVCOMMasterLib> {
 public:
  BEGIN_COM_MAP(CQRVFunction)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVFunction, IQRVFunction, IQRVFunction4)
    COM_INTERFACE_ENTRY(ICQRVFunction)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVFunction2, IQRVFunction2, IQRVFunction4)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVFunction3, IQRVFunction3, IQRVFunction4)
    COM_INTERFACE_ENTRY(IQRVFunction4)
    COM_INTERFACE_ENTRY(IQRVFunctionParameters)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVFunction(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFunction, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVFunction; }
};
