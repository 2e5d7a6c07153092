// The schema class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/SchemaInterfaces.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVSchema : public CQRVObjectInfo,
                   public IDispatchImpl<IQRVSchema5, &IID_IQRVSchema5, &LIBID_QRVCOMMasterLib>,
                   public ICQRVSchema {
 public:
  BEGIN_COM_MAP(CQRVSchema)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVSchema, IQRVSchema, IQRVSchema5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVSchema2, IQRVSchema2, IQRVSchema5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVSchema3, IQRVSchema3, IQRVSchema5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVSchema4, IQRVSchema4, IQRVSchema5)
    COM_INTERFACE_ENTRY(IQRVSchema5)
    COM_INTERFACE_ENTRY(ICQRVSchema)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVSchema5)
    COM_INTERFACE_ENTRY2(ICQRVGovernor, CQRVGovernor)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVSchema(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeSchema, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVSchema; }
};
