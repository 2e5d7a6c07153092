// The function package definition class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/FunctionInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVFunctionPackageDefinition : public CQRVObjectInfo,
                                      public IDispatchImpl<IQRVFunctionPackageDefinition, &IID_IQRVFunctionPackageDefinition, &LIBID_QRVCOMMasterLib>,
                                      public IDispatchImpl<IQRVFunctions, &IID_IQRVFunctions, &LIBID_QRVCOMMasterLib>,
                                      public ICQRVFunctions {
 public:
  BEGIN_COM_MAP(CQRVFunctionPackageDefinition)
    COM_INTERFACE_ENTRY(IQRVFunctionPackageDefinition)
    COM_INTERFACE_ENTRY(IQRVFunctions)
    COM_INTERFACE_ENTRY(ICQRVFunctions)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVFunctionPackageDefinition(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFunctionPackageDefinition, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVFunctions; }
};
