// The attribute class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/AttributeInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"

// Stand-in for its family's class: type code and interface map; lacks the definition, its forms, the methods.
class CQRVAttribute : public CQRVObjectInfo,
                      public IDispatchImpl<IQRVAttributeForms, &IID_IQRVAttributeForms, &LIBID_QRVCOMMasterLib>,
                      public ICQRVAttributeForms,
                      public IDispatchImpl<IQRVAttribute5, &IID_IQRVAttribute5, &LIBID_QRVCOMMasterLib>,
                      public ICQRVAttribute,
                      public IDispatchImpl<IQRVAttributeDefn3, &IID_IQRVAttributeDefn3, &LIBID_QRVCOMMasterLib>,
                      public ICQRVAttributeDefn {
 public:
  BEGIN_COM_MAP(CQRVAttribute)
    COM_INTERFACE_ENTRY(IQRVAttributeForms)
    COM_INTERFACE_ENTRY(ICQRVAttributeForms)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVAttribute, IQRVAttribute, IQRVAttribute5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVAttribute2, IQRVAttribute2, IQRVAttribute5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVAttribute3, IQRVAttribute3, IQRVAttribute5)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVAttribute4, IQRVAttribute4, IQRVAttribute5)
    COM_INTERFACE_ENTRY(IQRVAttribute5)
    COM_INTERFACE_ENTRY(ICQRVAttribute)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVAttributeDefn, IQRVAttributeDefn, IQRVAttributeDefn3)
    COM_INTERFACE_ENTRY(ICQRVAttributeDefn)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVAttributeDefn2, IQRVAttributeDefn2, IQRVAttributeDefn3)
    COM_INTERFACE_ENTRY(IQRVAttributeDefn3)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVAttribute(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeAttribute, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVAttribute; }
};
